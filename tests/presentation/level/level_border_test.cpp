/*
 * Steps a border through simulated time and reads the alpha of its line to see when it fades in or
 * out as the hero comes near or leaves. The fixture builds the border inactive, a test places the
 * hero and activates it, and the frames that follow run its distance checks and fades. Those
 * checks come about half a second apart, so waits are written as the time to the next check plus
 * the time of the fade. The hero is found through PlayerManager, which is why registering it is a
 * separate step that a test can delay.
 */
#include "presentation/level/level_border.h"

#include <gtest/gtest.h>

#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_shape.h"

namespace vostamar {
namespace {

// A wall-like border box whose inner face is at x = 9, its line, and a hero that the test moves.
class LevelBorderTest : public ::testing::Test {
 protected:
  LevelBorderTest() {
    h.scene().CreateGameObject("Managers")->AddComponent<PlayerManager>();
    hero = h.scene().CreateGameObject("Hero");
    hero->SetActive(false);  // registered by hand: no controller needed
  }
  void RegisterHero() { PlayerManager::RegisterPlayer(hero->AddComponent<PlayerMovement>()); }
  eng::BoxCollider* Box(float x) {
    eng::GameObject* go = h.scene().CreateGameObject("Border Box");
    go->transform().SetPosition({x, 0, 0});
    auto* box = go->AddComponent<eng::BoxCollider>();
    // Two wide, so the face towards the hero lies 1 before the centre: a box at x = 10 has it at x
    // = 9.
    box->size = {2, 10, 100};
    box->isTrigger = true;
    return box;
  }
  eng::LineShape* Line(eng::Color c) {
    auto* l = h.scene().CreateGameObject("Border Line")->AddComponent<eng::LineShape>();
    l->color = c;
    return l;
  }
  LevelBorder* Border(float fadeTime = 0.75f) {
    eng::GameObject* go = h.scene().CreateGameObject("Border");
    // Inactive while the fields are set, so the border first runs with the test's distance, time,
    // box and line.
    go->SetActive(false);
    auto* b = go->AddComponent<LevelBorder>();
    b->fadeInDistance = 6;
    b->fadeTime = fadeTime;
    b->boxCol = Box(10);
    b->line = line = Line(kRed);
    return b;
  }
  void HeroAt(float x) { hero->transform().SetPosition({x, 0, 0}); }

  static constexpr eng::Color kRed{1, 0, 0, 1};
  eng::EngineHarness h{0.05f};
  eng::GameObject* hero = nullptr;
  eng::LineShape* line = nullptr;
};

TEST_F(LevelBorderTest, FadesInAtExactlyTheDistanceAndOutWhenFarther) {
  RegisterHero();
  LevelBorder* b = Border();
  HeroAt(3);  // exactly 6 from the face at x = 9
  b->gameObject().SetActive(true);
  h.Step();
  EXPECT_FLOAT_EQ(line->color.a, 0) << "faded out at start";
  h.StepSeconds(0.5f);
  EXPECT_TRUE(b->fadedIn);
  h.StepSeconds(0.4f);
  EXPECT_GT(line->color.a, 0.2f);
  EXPECT_LT(line->color.a, 1);
  h.StepSeconds(0.5f);
  EXPECT_EQ(line->color, kRed);
  // Now 6.1 from the face, just past the 6 that still counted as near.
  HeroAt(2.9f);
  h.StepSeconds(0.5f + 0.9f);
  EXPECT_FALSE(b->fadedIn);
  EXPECT_FLOAT_EQ(line->color.a, 0);
}

TEST_F(LevelBorderTest, LeavingDuringAFadeInReachesFullColourFirstThenFadesOut) {
  RegisterHero();
  LevelBorder* b = Border();
  HeroAt(5);
  b->gameObject().SetActive(true);
  h.StepSeconds(0.55f);  // the first check started the fade in
  ASSERT_TRUE(b->fadedIn);
  HeroAt(-20);
  float highest = 0;
  bool fellBeforeFull = false;
  // 60 frames of 0.05 s are 3 s, enough for the rest of the fade in, the next check and a full
  // fade out of 0.75 s.
  for (int frame = 0; frame < 60; ++frame) {
    h.Step();
    // A drop counts as an interruption only before full colour was reached; after that the fall is
    // the expected fade out.
    if (line->color.a < highest && highest < 1) fellBeforeFull = true;
    highest = std::max(highest, line->color.a);
  }
  EXPECT_FALSE(b->fadedIn);
  EXPECT_FALSE(fellBeforeFull) << "the fade in was interrupted";
  EXPECT_FLOAT_EQ(highest, 1);
  EXPECT_FLOAT_EQ(line->color.a, 0);
}

TEST_F(LevelBorderTest, WithoutAHeroStaysFadedAndFindsOneRegisteredLater) {
  LevelBorder* b = Border();
  HeroAt(5);
  b->gameObject().SetActive(true);
  h.StepSeconds(1.2f);
  EXPECT_FALSE(b->fadedIn);
  EXPECT_FLOAT_EQ(line->color.a, 0);
  RegisterHero();
  h.StepSeconds(0.6f);
  EXPECT_TRUE(b->fadedIn);
  EXPECT_EQ(b->target.get(), &hero->transform());
}

TEST_F(LevelBorderTest, ArrayModeMeasuresTheNearestBoxAndFallsBackToTheFirstLinesColour) {
  RegisterHero();
  LevelBorder* b = Border(0);
  // With no single line to take the colour from, the border has to use the first entry of
  // lineArray.
  b->line = nullptr;
  b->arrayMode = true;
  b->boxColArray = {Box(40), Box(-12)};  // the second's face at x = -11
  const eng::Color green{0, 1, 0, 1};
  b->lineArray = {Line(green), Line(kRed)};
  HeroAt(-6);
  eng::ScopedLogCapture log;
  b->gameObject().SetActive(true);
  h.Step();
  EXPECT_TRUE(log.Contains("the first border line's colour is used"));
  // From x = -6 the second box's face at -11 is 5 away and the first box's face at 39 is 45 away,
  // so the smaller distance wins whatever the array order.
  EXPECT_FLOAT_EQ(b->DistanceToBorder({-6, 0, 0}), 5);
  h.StepSeconds(0.5f);
  // A zero fade time sets the colour at once, every line the same.
  EXPECT_TRUE(b->fadedIn);
  EXPECT_EQ(b->lineArray[0]->color, green);
  // This line was created red, so green here shows that the first line's colour was applied to it.
  EXPECT_EQ(b->lineArray[1]->color, green);
}

}  // namespace
}  // namespace vostamar

// The demo level with the UI scene, played headless by the scripted player: by day the coast
// lines' markers with their icons and counts, a held "Call Night" filling the button and
// starting the night with the counter on a day that waits for it, and at dawn the night score
// counting up to the match's.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/score_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"
#include "menus/hud/night_call.h"
#include "menus/hud/nightscore_ui.h"
#include "menus/hud/wave_count_pop_up.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_icon.h"
#include "tests/fixtures/game_scene_test.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

class NightHudInTheDemoLevel : public test::GameSceneTest {
 protected:
  static bool Night() {
    return DayNightCycle::instance &&
           DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night;
  }
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kStep) h_.Step();
    return done();
  }
};

TEST_F(NightHudInTheDemoLevel, MarkersByDayTheCalledNightsCounterAndTheScoreAtDawn) {
  eng::ScopedLogCapture log;
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  ASSERT_NE(h_.engine().scenes().LoadScene("_UI", eng::LoadSceneMode::Additive), nullptr);
  h_.StepSeconds(1);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  EnemySpawner* spawner = EnemySpawner::instance.get();
  ASSERT_TRUE(spawner && UIFrameManager::instance && NightCall::instance &&
              NightscoreUI::instance);

  // By day: the first night's two groups of raiders, at their lines' screen edges.
  const auto raider = ScreenMarkerIcon::OfTemplate(
                          content_->LoadTemplate("templates/waves/enemies/raider.json"))
                          ->sprite;
  ASSERT_TRUE(raider);
  const auto& markers = spawner->screenMarkersEnemySpawns;
  ASSERT_EQ(markers.size(), 2u);
  for (const auto& m : markers) {
    ASSERT_TRUE(m && m->Initialised());
    EXPECT_EQ(m->myUiMarkerGameObject->transform().parent(),
              &UIFrameManager::instance->OnScreenMarkerContainer()->transform());
    EXPECT_TRUE(m->myUiMarkerGameObject->activeSelf());
    EXPECT_EQ(m->enemyIcon->sprite, raider);
    EXPECT_LE(std::abs(m->Position().x), 640 - 28 + 0.01f);
    EXPECT_LE(std::abs(m->Position().y), 360 - 28 + 0.01f);
  }
  EXPECT_EQ(markers[0]->enemyNumber->text, "4");
  EXPECT_EQ(markers[1]->enemyNumber->text, "3");

  // The level's days end by themselves: holding "Call Night" fills nothing then.
  DayNightCycle* cycle = DayNightCycle::instance.get();
  ASSERT_TRUE(cycle && cycle->automatedDaytime);
  input_->scripted().HoldAction("Call Night");
  h_.StepSeconds(0.5f);
  EXPECT_EQ(NightCall::instance->currentFill, 0);
  // On a day that waits for the player, holding fills the button and starts the night a second
  // later.
  cycle->automatedDaytime = false;
  // The hero starts at the south gate's tower site; a step aside frees it to call the night.
  input_->scripted().ReleaseAction("Call Night");
  PlayerMovement::instance->TeleportTo({7, 0, -17});
  h_.Step(2);
  ASSERT_EQ(PlayerInteraction::instance->FocussedInteractor(), nullptr);
  input_->scripted().HoldAction("Call Night");
  h_.StepSeconds(0.5f);
  EXPECT_NEAR(NightCall::instance->currentFill, 0.5f, 0.05f);
  EXPECT_TRUE(NightCall::instance->nightCallCueText->gameObject().activeSelf());
  EXPECT_FALSE(Night());
  ASSERT_TRUE(StepUntil(Night, 1));
  input_->scripted().ReleaseAction("Call Night");
  EXPECT_TRUE(markers.empty()) << "the day's markers go at dusk";
  h_.StepSeconds(0.6f);
  const auto counters = eng::FindObjectsOfType<WaveCountPopUp>();
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_TRUE(counters[0]->popup->activeSelf());
  EXPECT_EQ(counters[0]->targetText->text, WaveCountPopUp::CounterText(1, 5));

  // Dawn: the night score opens, grows and counts up to the match's score.
  ASSERT_TRUE(StepUntil([] { return !Night(); }, 120));
  NightscoreUI* score = NightscoreUI::instance.get();
  ASSERT_TRUE(StepUntil([&] { return score->step() > 0; }, 5));
  EXPECT_TRUE(score->nightScorePanel->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return score->step() == 11; }, 15));
  EXPECT_EQ(score->overallScore->text, std::to_string(ScoreManager::instance->currentScore));
  EXPECT_FLOAT_EQ(score->content->height(), 115);
  // The next night's markers: three coast lines with their enemies and the difficulty step.
  EXPECT_EQ(markers.size(), 6u);
  EXPECT_TRUE(NightCall::instance->active) << "re-armed at sunrise";
  EXPECT_EQ(NightCall::instance->currentFill, 0);
  ASSERT_TRUE(StepUntil([&] { return score->step() == 0; }, 10));
  EXPECT_FALSE(score->nightScorePanel->activeSelf());
}

}  // namespace
}  // namespace vostamar

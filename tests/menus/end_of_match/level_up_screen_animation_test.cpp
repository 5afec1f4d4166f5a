// The level-up pop: it plays on unscaled time over a frozen game, follows its curve, ends at
// scale 1, and a second trigger restarts it from the start.
#include "menus/end_of_match/level_up_screen_animation.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

TEST(LevelUpScreenAnimation, PopsOnUnscaledTimeAndEndsAtOne) {
  eng::EngineHarness h(0.05f);
  auto* pop = h.scene().CreateGameObject("Reward")->AddComponent<LevelUpScreenAnimation>();
  eng::GameObject* card = h.scene().CreateGameObject("Card", &pop->transform());
  pop->target = eng::Ref<eng::Transform>(&card->transform());
  pop->scaleCurve = eng::AnimationCurve::Linear(0, 0, 1, 2);  // a plain ramp to 2
  pop->animationTime = 0.5f;
  h.Step();
  eng::Time::SetTimeScale(0);
  pop->Trigger();
  EXPECT_FLOAT_EQ(card->transform().localScale().x, 0);
  h.Step(5);  // 0.25 s of the 0.5
  EXPECT_NEAR(card->transform().localScale().x, 1, 0.05f);
  EXPECT_NEAR(card->transform().localScale().y, 1, 0.05f);
  pop->Trigger();  // restarts
  EXPECT_FLOAT_EQ(card->transform().localScale().x, 0);
  h.Step(20);
  EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);  // the end is 1, not the curve's 2
  EXPECT_FALSE(pop->playing());
  eng::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace vostamar

// The wave counter at dusk: its exact markup, its timeline and a dusk during the run.
#include "menus/hud/wave_count_pop_up.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

TEST(WaveCountPopUp, AtTheFirstDuskOfFiveNightsItReadsOneOfFive) {
  eng::ScopedLogCapture quiet;  // no audio manager for its sound
  eng::EngineHarness h;
  DayNightCycle* cycle;
  WaveCountPopUp* counter;
  eng::GameObject* popup;
  eng::Text* text;
  {
    eng::ActivationBatch batch(h.engine());
    cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    auto* spawner = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    spawner->waves.resize(5);
    eng::GameObject* hud = h.scene().CreateGameObject("Wave Counter");
    counter = hud->AddComponent<WaveCountPopUp>();
    popup = h.scene().CreateGameObject("Popup", &hud->transform());
    text = h.scene().CreateGameObject("Text", &popup->transform())->AddComponent<eng::Text>();
    counter->popup = popup;
    counter->targetText = text;
    counter->scaleCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  }
  h.Step();
  EXPECT_FALSE(popup->activeSelf());
  cycle->SwitchToNight();  // the spawner starts night 0 first: it registered before the counter
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->transform().localScale(), glm::vec3(0));
  h.StepSeconds(0.55f);
  EXPECT_EQ(text->text,
            "<style=Body Numerals>1</style><style=Body Bold>/</style><style=Body Numerals>5");
  h.StepSeconds(0.75f);
  EXPECT_EQ(popup->transform().localScale(), glm::vec3(1));
  counter->OnDusk();  // ignored while it runs
  h.StepSeconds(3.8f);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(counter->inAnimation);
  EXPECT_TRUE(quiet.Contains("No Audio Manager")) << "its sound was asked for";
}

}  // namespace
}  // namespace vostamar

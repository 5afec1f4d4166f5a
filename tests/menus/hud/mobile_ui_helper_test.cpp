// The touch HUD's switches: the touch controls follow the input style, a cycle's time picks the
// day or night buttons, each cycle is joined once, and unit buttons follow the registry.
#include "menus/hud/mobile_ui_helper.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "ui/input/input_style_switcher.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

// Puts a MobileUIHelper on a small HUD and checks which child objects it switches on and off.
// TouchWorld builds the tag registry, the HUD root with its children and the helper, then hands
// the children to the helper's fields. Each test changes one input (the static input priority, a
// day/night cycle or a tagged unit), steps the engine or calls the helper directly, and reads
// activeSelf. The helper's fields are filled after AddComponent, so a test has to step only once
// the world is complete.
struct TouchWorld {
  eng::EngineHarness h;
  MobileUIHelper* helper = nullptr;
  eng::GameObject *touch = nullptr, *day = nullptr, *night = nullptr, *hero = nullptr, *army = nullptr;
  TouchWorld() {
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    eng::GameObject* hud = h.scene().CreateGameObject("Hud");
    auto child = [&](const char* name) { return eng::CreateGameObject(name, &hud->transform()); };
    touch = child("Touch");
    day = child("Day Button");
    night = child("Night Button");
    hero = child("Hero Button");
    army = child("Army Button");
    helper = hud->AddComponent<MobileUIHelper>();
    helper->_mainMobileInput = touch;
    helper->_dayObjects = {day};
    helper->_nightObjects = {night};
    helper->_heroButton = hero;
    helper->_unistsButtons = {army};
  }
};

TEST(MobileUIHelper, TheTouchControlsFollowTheInputStyle) {
  TouchWorld w;
  // The priority is static and outlives this world, so the old value is put back at the end. The
  // checks are EXPECTs, which do not leave the test early, so the restoring line is still reached
  // when one fails.
  const auto before = InputStyleSwitcher::inputPriority;
  InputStyleSwitcher::inputPriority = InputActionGlyph::InputPriority::PrioritizeController;
  w.h.Step();
  EXPECT_FALSE(w.touch->activeSelf());
  InputStyleSwitcher::inputPriority = InputActionGlyph::InputPriority::PrioritizeCustom;
  // Writing the static tells nobody; the event does. No step lies between it and the check, so the
  // switch has to happen inside the handler.
  InputStyleSwitcher::OnChangeInputStyle.Invoke();
  EXPECT_TRUE(w.touch->activeSelf());
  InputStyleSwitcher::inputPriority = InputActionGlyph::InputPriority::PrioritizeController;
  InputStyleSwitcher::OnChangeInputStyle.Invoke();
  EXPECT_FALSE(w.touch->activeSelf());
  InputStyleSwitcher::inputPriority = before;
}

TEST(MobileUIHelper, ALevelLoadedByNightShowsTheNightButtonsAndEachCycleIsJoinedOnce) {
  TouchWorld w;
  w.h.Step();
  auto* cycle = w.h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  cycle->currentTimestate = DayNightCycle::Timestate::Night;
  // Counted before the next steps, so the helper's own registration during them is the one extra
  // listener expected below.
  const int before = cycle->RegisteredListenerCount();
  w.h.Step(3);
  EXPECT_FALSE(w.day->activeSelf());
  EXPECT_TRUE(w.night->activeSelf());
  w.helper->OnDayNightCycleCreated();  // announced again: no second registration
  EXPECT_EQ(cycle->RegisteredListenerCount(), before + 1);
  // The cycle itself still stands at Night, so the swap back comes from this call and not from a
  // change of time.
  w.helper->OnDawn_AfterSunrise();
  EXPECT_TRUE(w.day->activeSelf());
  EXPECT_FALSE(w.night->activeSelf());
}

TEST(MobileUIHelper, DuskSwapsTheDayAndNightButtons) {
  TouchWorld w;
  auto* cycle = w.h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  w.h.Step(2);
  EXPECT_TRUE(w.day->activeSelf());
  EXPECT_FALSE(w.night->activeSelf());
  cycle->SwitchToNight();
  w.h.StepSeconds(1);
  EXPECT_FALSE(w.day->activeSelf());
  EXPECT_TRUE(w.night->activeSelf());
}

TEST(MobileUIHelper, HeroAndArmyButtonsFollowTheUnits) {
  TouchWorld w;
  w.h.Step();
  w.helper->UpdateUnitsButtons();
  EXPECT_FALSE(w.hero->activeSelf());
  EXPECT_FALSE(w.army->activeSelf());
  {
    // The hero gets its tags within the batch's scope. This one object carries both tags, so it
    // alone must bring up the hero button and the army button.
    eng::ActivationBatch batch(w.h.engine());
    w.h.scene().CreateGameObject("Hero")->AddComponent<TaggedObject>()->tags = {ETag::PlayerUnit,
                                                                              ETag::PlayerHeroUnit};
  }
  w.h.Step();
  w.helper->UpdateUnitsButtons();
  EXPECT_TRUE(w.hero->activeSelf());
  EXPECT_TRUE(w.army->activeSelf());
}

}  // namespace
}  // namespace vostamar

// The control-group flags: the container follows the option and the running level, flags show
// and hide with their groups' units, pulses colour each flag's own icon, and the helper listens
// once however often it is switched off and on.
#include "menus/hud/control_group_ui_helper.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/core/tag_test_world.h"
#include "ui/input/input_style_switcher.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

struct GroupWorld {
  eng::ScopedSaveFolder save;
  testing::TagWorld world;
  SettingsManager* settings = nullptr;
  SceneTransitionManager* transitions = nullptr;
  ControlGroupUIHelper* helper = nullptr;
  eng::GameObject* container = nullptr;
  ControlGroupController* flags[3] = {};
  int changes = 0;
  eng::Connection changed;

  GroupWorld() {
    eng::Scene& scene = world.harness.scene();
    eng::GameObject* managers = scene.CreateGameObject("Managers");
    settings = managers->AddComponent<SettingsManager>();
    transitions = managers->AddComponent<SceneTransitionManager>();
    transitions->currentSceneState = SceneTransitionManager::SceneState::InGame;
    managers->AddComponent<LocalGamestate>();
    managers->AddComponent<DayNightCycle>();
    eng::GameObject* hud = scene.CreateGameObject("HUD");
    container = eng::CreateGameObject("Groups", &hud->transform());
    container->SetActive(false);
    const ETag tags[3] = {ETag::Group1, ETag::Group2, ETag::Group3};
    helper = hud->AddComponent<ControlGroupUIHelper>();
    helper->container = container;
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* go = eng::CreateGameObject("Flag " + std::to_string(i + 1), &container->transform());
      auto* flag = go->AddComponent<ControlGroupController>();
      flag->GroupTag = tags[i];
      flag->_rectTransform = go->AddComponent<eng::RectTransform>();
      flag->_icon = go->AddComponent<eng::Image>();
      flag->_animator = go->AddComponent<eng::Animator>();
      flag->_initialColor = eng::Color(0, 0, 1, 1);
      flag->Bindings = eng::CreateGameObject("Glyphs", &go->transform());
      flags[i] = flag;
    }
    helper->groupFlag1 = flags[0];
    helper->groupFlag2 = flags[1];
    helper->groupFlag3 = flags[2];
    changed = helper->onGroupActiveChange.Connect([this] { ++changes; });
    world.harness.Step();
  }
  TaggedObject* Unit(ETag group) { return world.Add({ETag::PlayerUnit, group}); }
};

TEST(ControlGroupUIHelper, TheOptionShowsTheContainerAndDropsInTheFlagsOfGroupsWithUnits) {
  GroupWorld w;
  w.Unit(ETag::Group2);
  w.settings->SetEnableControlGroups(false);
  w.world.harness.Step();
  EXPECT_FALSE(w.container->activeSelf());
  w.settings->SetEnableControlGroups(true);
  w.world.harness.Step();
  EXPECT_TRUE(w.container->activeSelf());
  EXPECT_TRUE(w.flags[0]->Hidden());
  EXPECT_FALSE(w.flags[1]->Hidden());
  EXPECT_FLOAT_EQ(w.flags[1]->_icon->fillAmount, 1);
  EXPECT_TRUE(w.helper->AnyGroupActive());
  EXPECT_EQ(w.changes, 1);
  // Switched off again: hidden at once, flags untouched.
  w.settings->SetEnableControlGroups(false);
  w.world.harness.Step();
  EXPECT_FALSE(w.container->activeSelf());
  // Outside a running level the container stays hidden whatever the option says.
  w.settings->SetEnableControlGroups(true);
  w.transitions->currentSceneState = SceneTransitionManager::SceneState::MainMenu;
  w.world.harness.Step();
  EXPECT_FALSE(w.container->activeSelf());
}

TEST(ControlGroupUIHelper, LosingAGroupsLastUnitHidesItsFlagAtTheNextRefresh) {
  GroupWorld w;
  w.settings->SetEnableControlGroups(true);
  TaggedObject* unit = w.Unit(ETag::Group2);
  w.helper->RefreshGroupFlags();
  ASSERT_FALSE(w.flags[1]->Hidden());
  EXPECT_EQ(w.flags[1]->_animator->playingClip(), "");  // no clips authored in this fixture
  eng::Destroy(&unit->gameObject());
  w.world.harness.Step();
  w.helper->RefreshGroupFlags();
  EXPECT_TRUE(w.flags[1]->Hidden());
  EXPECT_FALSE(w.helper->AnyGroupActive());
  EXPECT_EQ(w.changes, 2);  // dropped in, then hidden
  // Tags that name no flag do nothing.
  w.helper->ShowFlag(ETag::PlayerUnit);
  EXPECT_EQ(w.helper->GetControlGroupControllerFromTag(ETag::PlayerUnit), nullptr);
  EXPECT_FALSE(w.helper->GroupHasUnits(ETag::PlayerUnit));
  EXPECT_EQ(w.changes, 2);
}

TEST(ControlGroupUIHelper, SwitchingTheHelperOffAndOnLeavesOneSubscription) {
  GroupWorld w;
  w.settings->SetEnableControlGroups(true);
  w.world.harness.Step();
  const int listeners = w.settings->onEnableControlGroupsChange.listenerCount();
  for (int i = 0; i < 3; ++i) {
    w.helper->SetEnabled(false);
    w.world.harness.Step();
    w.helper->SetEnabled(true);
    w.world.harness.Step();
  }
  EXPECT_EQ(w.settings->onEnableControlGroupsChange.listenerCount(), listeners);
}

TEST(ControlGroupUIHelper, PulsesColourEachFlagsOwnIcon) {
  GroupWorld w;
  ControlGroupController* one = w.flags[0];
  w.settings->SetEnableControlGroups(true);
  w.world.harness.Step();
  ASSERT_TRUE(w.container->activeSelf());
  // The set pulse ends without a final write: the colour stays at the curve's last frame.
  w.helper->OnGroupSet(ETag::Group1);
  w.world.harness.StepSeconds(0.25f);
  const eng::Color mid = one->IconColor();
  EXPECT_GT(mid.r, 0.2f);
  EXPECT_LT(mid.r, 0.8f);
  w.world.harness.StepSeconds(1);
  const eng::Color end = one->IconColor();
  EXPECT_GT(end.r, 0.9f);  // near the white pulse colour, not back at blue
  EXPECT_LT(end.r, 1);
  // The other flags' icons keep their group colour, written at start.
  EXPECT_EQ(w.flags[1]->IconColor(), eng::Color(0, 0, 1, 1));
  // The clearing pulse runs on the flags whose objects are active and ends on the group colour.
  w.flags[1]->gameObject().SetActive(false);
  w.helper->RemovingPulseAllGroups();
  w.world.harness.StepSeconds(0.25f);
  EXPECT_GT(w.flags[2]->IconColor().r, 0.2f);
  EXPECT_EQ(w.flags[1]->IconColor(), eng::Color(0, 0, 1, 1));  // inactive: no pulse
  w.world.harness.StepSeconds(1);
  EXPECT_EQ(w.flags[2]->IconColor(), eng::Color(0, 0, 1, 1));
  EXPECT_EQ(w.flags[1]->IconColor(), eng::Color(0, 0, 1, 1));
}

TEST(ControlGroupController, TouchHidesTheGlyphsAndShrinksTheFlag) {
  GroupWorld w;
  ControlGroupController* flag = w.flags[0];
  w.settings->SetEnableControlGroups(true);  // the flags start once their container shows
  w.world.harness.Step(2);
  const auto before = InputStyleSwitcher::inputPriority;
  InputStyleSwitcher::inputPriority = InputActionGlyph::InputPriority::PrioritizeController;
  InputStyleSwitcher::OnChangeInputStyle.Invoke();
  EXPECT_TRUE(flag->Bindings->activeSelf());
  EXPECT_FLOAT_EQ(flag->_rectTransform->sizeDelta().y, 96);
  InputStyleSwitcher::inputPriority = InputActionGlyph::InputPriority::PrioritizeCustom;
  InputStyleSwitcher::OnChangeInputStyle.Invoke();
  EXPECT_FALSE(flag->Bindings->activeSelf());
  EXPECT_FLOAT_EQ(flag->_rectTransform->sizeDelta().y, 60);
  InputStyleSwitcher::inputPriority = before;
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

// With no controller active yet, the pop-up shows the example picture of the input style.
TEST(ControlGroupPopUp, WithoutAnActiveControllerTheInputStylePicksTheExample) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Pop-up");
  auto* popUp = go->AddComponent<ControlGroupPopUp>();
  auto image = [&](const char* name) {
    return eng::CreateGameObject(name, &go->transform())->AddComponent<eng::Image>();
  };
  eng::Image* keys = image("Keyboard");
  eng::Image* pad = image("Pad");
  eng::Image* touch = image("Touch");
  popUp->KeyboardExampleImg = keys;
  popUp->ControllerExampleImg = pad;
  popUp->CustomExampleImg = touch;
  const auto before = InputStyleSwitcher::inputPriority;
  using P = InputActionGlyph::InputPriority;
  struct Case {
    P style;
    bool keys, pad, touch;
  };
  for (Case c : {Case{P::PrioritizeKeyboardAndMouse, true, false, false},
                 Case{P::PrioritizeController, false, true, false},
                 Case{P::PrioritizeCustom, false, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    InputStyleSwitcher::inputPriority = c.style;
    h.Step();
    EXPECT_EQ(keys->enabled(), c.keys);
    EXPECT_EQ(pad->enabled(), c.pad);
    EXPECT_EQ(touch->enabled(), c.touch);
  }
  InputStyleSwitcher::inputPriority = before;
}

}  // namespace
}  // namespace vostamar

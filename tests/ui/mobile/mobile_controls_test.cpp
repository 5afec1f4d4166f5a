// When the on-screen touch controller shows, and touch buttons released when hidden.
#include "ui/mobile/mobile_controls.h"

#include "engine/input/controller.h"
#include "../ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::InputStyleSwitcher;
using vostamar::MobileControllBlocker;
using vostamar::MobileControllerActivator;
using Style = InputStyleSwitcher::InputPriority;

// Checks that the touch controller's visibility follows both the input style and a list of
// blockers: a touch style shows it, and one active blocker is enough to hide it. The activator is
// built in SetUp and gets its first Step after a test sets the style; later style and blocker
// changes must show at once, without a frame. The style is static and shared, so tests that depend
// on it set it first.
class MobileControlsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    controller = eng::CreateGameObject("Touch Controls");
    activator = eng::CreateGameObject("Activator")->AddComponent<MobileControllerActivator>();
    activator->_controller = controller;
  }
  // The value is written before the event fires, so that listeners reading it see the new style.
  void SetStyle(Style s) {
    InputStyleSwitcher::inputPriority = s;
    InputStyleSwitcher::OnChangeInputStyle.Invoke();
  }
  MobileControllBlocker* Blocker() {
    auto* go = eng::CreateGameObject("Blocker");
    go->SetActive(false);
    auto* b = go->AddComponent<MobileControllBlocker>();
    b->_mobileControllerActivator = activator;
    return b;
  }
  eng::GameObject* controller = nullptr;
  MobileControllerActivator* activator = nullptr;
};

TEST_F(MobileControlsTest, ShowsOnTouchAndHidesForAPad) {
  SetStyle(Style::PrioritizeCustom);
  Step();
  EXPECT_TRUE(controller->activeSelf());
  SetStyle(Style::PrioritizeController);
  EXPECT_FALSE(controller->activeSelf());
}

TEST_F(MobileControlsTest, EveryBlockerMustGoBeforeTheControllerShowsAgain) {
  SetStyle(Style::PrioritizeCustom);
  Step();
  MobileControllBlocker* one = Blocker();
  MobileControllBlocker* two = Blocker();
  one->gameObject().SetActive(true);
  // Activation has already listed this blocker. A second entry could keep the controller hidden
  // after the blocker is gone.
  activator->AddBlocker(one);  // listed once
  EXPECT_EQ(activator->_blockers.size(), 1u);
  two->gameObject().SetActive(true);
  EXPECT_FALSE(controller->activeSelf());
  one->gameObject().SetActive(false);
  EXPECT_FALSE(controller->activeSelf());
  // Destroying a blocker that is still active must lift its block just as deactivating it does.
  eng::Destroy(&two->gameObject());
  EXPECT_TRUE(controller->activeSelf());
}

TEST_F(MobileControlsTest, ABlockerWithKeyboardAndMouseChangesNothingVisible) {
  SetStyle(Style::PrioritizeKeyboardAndMouse);
  Step();
  EXPECT_FALSE(controller->activeSelf());
  Blocker()->gameObject().SetActive(true);
  EXPECT_FALSE(controller->activeSelf());
}

TEST_F(MobileControlsTest, ABlockerSelectsItsElementOneFrameLater) {
  vostamar::UIFrame* frame = Frame("F");
  auto* w = Widget(*frame, "W");
  frame->Activate(nullptr);
  MobileControllBlocker* b = Blocker();
  b->_frame = frame;
  b->_elementToSelect = w;
  b->gameObject().SetActive(true);
  EXPECT_EQ(frame->CurrentSelection(), nullptr);
  Step(2);
  EXPECT_EQ(frame->CurrentSelection(), w);
}

TEST_F(MobileControlsTest, AHiddenTouchButtonIsReleased) {
  eng::GameObject* go = eng::CreateGameObject("Interact Touch");
  go->AddComponent<vostamar::TouchButtonResetOnDisable>()->_button = "Interact Button";
  eng::CustomController& touch = input->custom();
  // Nothing sets this value back to false, so the release has to come from the deactivation. A
  // Step follows each change so that the player's buttons are read again.
  touch.SetButtonValue("Interact Button", true);
  Step();
  EXPECT_TRUE(eng::Input::player().GetButton("Interact"));
  go->SetActive(false);
  Step();
  EXPECT_FALSE(eng::Input::player().GetButton("Interact"));
}

}  // namespace

/*
 * Feeds scripted mouse and menu input through the real input system and counts the events that
 * reach a button. Input is only seen when the harness steps, so each state to be noticed needs a
 * step of its own.
 */
#include "engine/ui/player_input_source.h"

#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

// Counts what the event system delivers to its object, and keeps the direction of the latest move.
struct Clicks : eng::Behaviour, eng::IPointerClickHandler, eng::IMoveHandler, eng::ISubmitHandler {
  int clicks = 0, moves = 0, submits = 0;
  eng::MoveDirection last = eng::MoveDirection::None;
  void OnPointerClick(eng::PointerEventData&) override { ++clicks; }
  void OnMove(eng::AxisEventData& e) override {
    ++moves;
    last = e.moveDir;
  }
  void OnSubmit(eng::BaseEventData&) override { ++submits; }
};

// The event system without a source of its own reads the game's mouse and menu actions.
TEST_F(UiTest, TheGamesInputDrivesTheEventSystem) {
  auto& input = eng::InputSystem::Install(harness.engine(),
                                          std::string(VOSTAMAR_SOURCE_DIR) + "/content/input");
  auto* system = eng::CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
  auto* canvas = MakeCanvas();
  auto* button = Graphic(*canvas, "Button", {0, 0}, {100, 40});
  auto* c = button->gameObject().AddComponent<Clicks>();
  eng::Canvas::ForceUpdateCanvases();
  auto& s = input.scripted();
  // The middle of the screen, where the 100 by 40 button is centred.
  s.MovePointer({640, 360});
  s.PressMouseButton(0);
  harness.Step();
  s.ReleaseMouseButton(0);
  harness.Step();
  EXPECT_EQ(c->clicks, 1);
  // Navigation and submit go to the selection.
  system->SetSelectedGameObject(&button->gameObject());
  s.HoldAction("Menu Down");
  harness.Step();
  // Released before the second step, so that step delivers only the submit and the move count
  // stays at 1.
  s.ReleaseAction("Menu Down");
  s.HoldAction("Menu Apply");
  harness.Step();
  EXPECT_EQ(c->moves, 1);
  EXPECT_EQ(c->last, eng::MoveDirection::Down);
  EXPECT_EQ(c->submits, 1);
}

}  // namespace

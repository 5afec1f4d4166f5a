/*
 * Answers the event system's polling by reading the input layer afresh on each call; nothing is
 * stored between calls. The pointer queries switch to the first touch while there is one and
 * otherwise read the mouse. The navigation queries go through three helpers that check the input
 * system and the action before asking the player.
 */
#include "engine/ui/player_input_source.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/input/player.h"

namespace eng {

namespace {
// Player 0's value of an action, 0 when there is no input system or no such action.
bool Held(const char* action) {
  InputSystem* s = Input::system();
  // The order matters: the null test guards ActionIndex, and a negative index stops the lookup
  // before the player is asked.
  return s && s->ActionIndex(action) >= 0 && Input::player().GetButton(action);
}
bool Down(const char* action) {
  InputSystem* s = Input::system();
  return s && s->ActionIndex(action) >= 0 && Input::player().GetButtonDown(action);
}
float Axis(const char* action) {
  InputSystem* s = Input::system();
  return s && s->ActionIndex(action) >= 0 ? Input::player().GetAxis(action) : 0.0f;
}
bool Touching() { return Input::touchCount() > 0; }
}  // namespace

bool PlayerInputSource::pointerPresent() const { return Input::system() != nullptr; }

glm::vec2 PlayerInputSource::pointerPosition() const {
  return Touching() ? Input::GetTouch(0).position : Input::mousePosition();
}

bool PlayerInputSource::pointerButtonDown(int button) const {
  // During a touch the mouse is ignored: touch 0 stands for button 0, and other buttons read
  // false.
  if (Touching()) return button == 0 && Input::GetTouch(0).phase == TouchPhase::Began;
  return Input::GetMouseButtonDown(button);
}

bool PlayerInputSource::pointerButtonUp(int button) const {
  if (Touching()) return button == 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
  return Input::GetMouseButtonUp(button);
}

bool PlayerInputSource::pointerButtonHeld(int button) const {
  if (Touching()) return button == 0 && Input::GetTouch(0).phase != TouchPhase::Ended;
  return Input::GetMouseButton(button);
}

glm::vec2 PlayerInputSource::scrollDelta() const { return Input::mouseScrollDelta(); }

glm::vec2 PlayerInputSource::navigationMove() const {
  glm::vec2 v(Axis("Move Horizontal"), Axis("Move Vertical"));
  if (Held("Menu Right")) v.x += 1;
  if (Held("Menu Left")) v.x -= 1;
  if (Held("Menu Up")) v.y += 1;
  if (Held("Menu Down")) v.y -= 1;
  // Axes and buttons add up: an axis at 0.6 with Menu Right held gives 1.6, clamped to 1. Opposite
  // buttons cancel out.
  return glm::clamp(v, glm::vec2(-1), glm::vec2(1));
}

bool PlayerInputSource::submitPressed() const { return Down("Menu Apply"); }
bool PlayerInputSource::cancelPressed() const { return Down("Cancel"); }

}  // namespace eng

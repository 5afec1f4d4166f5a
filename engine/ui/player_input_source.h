#pragma once
// The event system's input from the game's input layer: the mouse (or the first touch) as the
// pointer, and player 0's menu actions for navigation ("Menu Up", "Menu Down", "Menu Left",
// "Menu Right" and the "Move Horizontal" and "Move Vertical" axes), "Menu Apply" to submit and
// "Cancel" to cancel. Actions the table lacks read as not pressed.
#include "engine/ui/event_system.h"

namespace eng {

class PlayerInputSource final : public UiInputSource {
 public:
  bool pointerPresent() const override;
  glm::vec2 pointerPosition() const override;
  bool pointerButtonDown(int button) const override;
  bool pointerButtonUp(int button) const override;
  bool pointerButtonHeld(int button) const override;
  glm::vec2 scrollDelta() const override;
  glm::vec2 navigationMove() const override;
  bool submitPressed() const override;
  bool cancelPressed() const override;
};

}  // namespace eng

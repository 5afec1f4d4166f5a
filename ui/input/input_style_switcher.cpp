/*
 * Chooses the input style once per frame and tells listeners when it changes. Touches and real
 * mouse use are read raw and win at once; otherwise the player's last active controller decides,
 * provided it was active after the latest raw claim. With neither, the style stays as it was.
 * Start must run before Update can see controllers, since it fetches the player.
 */
#include "ui/input/input_style_switcher.h"

#include <cmath>
#include <limits>

#include "engine/content/fields.h"
#include "engine/core/runtime_platform.h"
#include "engine/input/input_system.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

namespace {

// The input layer counts any pointer motion as mouse activity; pointer motion decides the style
// only beyond MouseMoveThreshold (the raw check), so a mouse whose only activity is a small
// motion is not taken as the last active controller.
bool MouseActiveBeyondPointer(const eng::Mouse& mouse) {
  for (int b = 0; b < eng::mouse_element::kButtonCount; ++b)
    if (mouse.GetMouseButton(b)) return true;
  return mouse.scrollDelta() != glm::vec2(0);
}

}  // namespace

void InputStyleSwitcher::Describe(eng::Fields<InputStyleSwitcher>&) {}

// Null means that no controller may decide the style, which then stays unchanged. That covers a
// mouse that has only been moved.
const eng::Controller* InputStyleSwitcher::LastActive(eng::InputSystem& input) const {
  const eng::Controller* c = player_ ? player_->GetLastActiveController() : nullptr;
  if (c && c->type() == eng::ControllerType::Mouse && !MouseActiveBeyondPointer(input.mouse()))
    return nullptr;
  return c;
}

InputStyleSwitcher::InputPriority InputStyleSwitcher::StartStyle() {
  const eng::RuntimePlatform p = eng::CurrentPlatform();
  const bool mobile = p == eng::RuntimePlatform::Android || p == eng::RuntimePlatform::IOS;
  return mobile ? InputPriority::PrioritizeCustom : InputPriority::PrioritizeKeyboardAndMouse;
}

void InputStyleSwitcher::Start() {
  player_ = &eng::Input::player();
  // The static style may come from an earlier scene, so the event fires here only if the start
  // style differs from it.
  const InputPriority previous = inputPriority;
  inputPriority = StartStyle();
  Apply(previous, false);
}

void InputStyleSwitcher::Update() {
  eng::InputSystem* input = eng::Input::system();
  if (!input) return;
  const InputPriority previous = inputPriority;
  InputPriority style = previous;
  bool claimed = false;
  if (input->touchCount() > 0) {
    style = InputPriority::PrioritizeCustom;
    // Forgetting the position means the first pointer position after a touch is only stored, so a
    // jump made meanwhile does not count as mouse movement.
    _hasMousePosition = false;
    claimed = true;
  } else {
    const eng::Mouse& mouse = input->mouse();
    bool moved = false;
    if (mouse.hasPosition()) {  // before the pointer is first seen there is nothing to compare
      const glm::vec3 position(mouse.position(), 0);
      const glm::vec3 d = position - _lastMousePosition;
      // Compares squared lengths, so the limit is 4: a step of (1, 1) gives 2 and is ignored, (2,
      // 1) gives 5 and counts. The stored position advances every frame, so a slow drift of one
      // pixel per frame never adds up.
      moved = _hasMousePosition && glm::dot(d, d) > MouseMoveThreshold * MouseMoveThreshold;
      _lastMousePosition = position;
      _hasMousePosition = true;
    }
    const bool clicked =
        mouse.GetMouseButtonDown(0) || mouse.GetMouseButtonDown(1) || mouse.GetMouseButtonDown(2);
    const bool scrolled =
        std::fabs(mouse.scrollDelta().y) > std::numeric_limits<float>::denorm_min();
    if (moved || clicked || scrolled) {
      style = InputPriority::PrioritizeKeyboardAndMouse;
      claimed = true;
    }
  }
  bool controllerChanged = false;
  if (claimed) {
    // A controller has to be active later than this moment to take the style back; activity at the
    // same time is not enough.
    _rawDeviceClaimTime = input->unscaledTime();
  } else if (const eng::Controller* c = LastActive(*input);
             c && c->lastActiveTime() > _rawDeviceClaimTime) {
    switch (c->type()) {
      case eng::ControllerType::Custom:
        style = InputPriority::PrioritizeCustom;
        break;
      case eng::ControllerType::Keyboard:
      case eng::ControllerType::Mouse:
        style = InputPriority::PrioritizeKeyboardAndMouse;
        break;
      case eng::ControllerType::Joystick:
        style = InputPriority::PrioritizeController;
        break;
    }
    const ControllerKey key{static_cast<int>(c->type()), c->id()};
    controllerChanged = !(key == _lastActiveController);
    _lastActiveController = key;
  }
  inputPriority = style;
  Apply(previous, controllerChanged);
}

// The translator gets the style before the event fires, so listeners that rebuild their texts
// already find the new one.
void InputStyleSwitcher::Apply(InputPriority previous, bool controllerChanged) {
  TextTranslator::inputPriority = inputPriority;
  if (inputPriority != previous || controllerChanged) OnChangeInputStyle.Invoke();
}

}  // namespace vostamar

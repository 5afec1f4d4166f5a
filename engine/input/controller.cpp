/*
 * Turns input events into per-frame button and axis state for keyboards, mice, joysticks and
 * custom controllers. The input setters leave a pending value in a slot; Sample then moves raw to
 * previous and the pending value to raw, and the edge queries compare the two. A press or release
 * edge lasts until the next Sample, so that call belongs once per frame. The derived constructors
 * build their element tables through AddElement, and ids reach slots through IndexOf. Mouse
 * gathers motion and scroll separately and turns them into axis input just before the shared
 * Sample.
 */
#include "engine/input/controller.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

Controller::Controller(ControllerType type, int id, std::string name)
    : type_(type), id_(id), name_(std::move(name)) {}

Controller::~Controller() = default;

// elements_ and slots_ grow together, so one index serves both. indexById_ maps an id to that
// index and holds -1 for gaps: if the first id is 5, entries 0 to 4 are -1 and entry 5 is 0.
// Negative ids are ignored.
void Controller::AddElement(ControllerElement element, float deadZone) {
  if (element.id < 0) return;
  if (element.id >= static_cast<int>(indexById_.size())) indexById_.resize(element.id + 1, -1);
  if (indexById_[element.id] >= 0) return;  // ids are unique; the first wins
  indexById_[element.id] = static_cast<int>(slots_.size());
  Slot slot;
  slot.deadZone = deadZone;
  slots_.push_back(slot);
  elements_.push_back(std::move(element));
}

int Controller::IndexOf(int elementId) const {
  if (elementId < 0 || elementId >= static_cast<int>(indexById_.size())) return -1;
  return indexById_[elementId];
}

const ControllerElement* Controller::FindElement(int elementId) const {
  int i = IndexOf(elementId);
  return i < 0 ? nullptr : &elements_[i];
}

// Full names are tried on every element before half names, so a full match wins over a half match
// earlier in the list. half is written only on success.
const ControllerElement* Controller::FindElement(std::string_view name, AxisRange* half) const {
  for (auto& e : elements_) {
    if (e.name == name) {
      if (half) *half = AxisRange::Full;
      return &e;
    }
  }
  for (auto& e : elements_) {
    if (!e.positiveName.empty() && e.positiveName == name) {
      if (half) *half = AxisRange::Positive;
      return &e;
    }
    if (!e.negativeName.empty() && e.negativeName == name) {
      if (half) *half = AxisRange::Negative;
      return &e;
    }
  }
  return nullptr;
}

bool Controller::GetButton(int elementId) const {
  int i = IndexOf(elementId);
  return i >= 0 && slots_[i].raw != 0;
}

// True from the Sample that saw raw leave 0 until the next one; holding the button makes previous
// nonzero and ends it.
bool Controller::GetButtonDown(int elementId) const {
  int i = IndexOf(elementId);
  return i >= 0 && slots_[i].raw != 0 && slots_[i].previous == 0;
}

bool Controller::GetButtonUp(int elementId) const {
  int i = IndexOf(elementId);
  return i >= 0 && slots_[i].raw == 0 && slots_[i].previous != 0;
}

float Controller::GetAxisRaw(int elementId) const {
  int i = IndexOf(elementId);
  return i < 0 ? 0.0f : slots_[i].raw;
}

float Controller::GetAxisRawPrev(int elementId) const {
  int i = IndexOf(elementId);
  return i < 0 ? 0.0f : slots_[i].previous;
}

float Controller::GetAxis(int elementId) const {
  int i = IndexOf(elementId);
  if (i < 0) return 0;
  const Slot& s = slots_[i];
  float v = s.raw;
  if (s.deadZone <= 0) return v;
  float a = std::fabs(v);
  if (a <= s.deadZone) return 0;
  // Rescaled so the output starts from 0 at the edge of the dead zone instead of jumping: with
  // 0.2, raw 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and raw 1 gives 1.
  float scaled = std::min(1.0f, (a - s.deadZone) / (1.0f - s.deadZone));
  return v < 0 ? -scaled : scaled;
}

bool Controller::GetAnyButtonDown() const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (elements_[i].type == ControllerElementType::Button && slots_[i].raw != 0 &&
        slots_[i].previous == 0)
      return true;
  return false;
}

float Controller::deadZone(int axisElementId) const {
  int i = IndexOf(axisElementId);
  return i < 0 ? 0.0f : slots_[i].deadZone;
}

void Controller::SetDeadZone(int axisElementId, float deadZone) {
  int i = IndexOf(axisElementId);
  // A non-finite value leaves the old dead zone in place; a negative one becomes 0, which makes
  // GetAxis return raw unchanged.
  if (i < 0 || !Finite(deadZone)) return;
  // Below 1 so the rescale stays finite.
  slots_[i].deadZone = std::clamp(deadZone, 0.0f, 0.99f);
}

// pulse remembers a press even if the release arrives before the next Sample: down then up leaves
// input 0 and pulse true, so raw reads 1 for one Sample and 0 at the next, giving both edges.
void Controller::SetButtonInput(int elementId, bool down) {
  int i = IndexOf(elementId);
  if (i < 0) return;
  slots_[i].input = down ? 1.0f : 0.0f;
  if (down) slots_[i].pulse = true;
}

void Controller::SetAxisInput(int elementId, float value) {
  int i = IndexOf(elementId);
  if (i < 0) return;
  // std::clamp would let NaN through, so non-finite values are turned into 0 instead.
  slots_[i].input = Finite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// Clears only pending input; raw keeps its value until the next Sample, when buttons that were
// held read as released.
void Controller::ClearInput() {
  for (auto& s : slots_) {
    s.input = 0;
    s.pulse = false;
  }
}

void Controller::Sample(double now) {
  bool active = extraActivity_;
  extraActivity_ = false;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.previous = s.raw;
    s.raw = s.pulse ? std::max(s.input, 1.0f) : s.input;
    s.pulse = false;
    if (!active && s.raw != 0) {
      // A button counts as soon as it is nonzero; an axis must leave its dead zone, so a drifting
      // stick doesn't keep the controller marked as active.
      if (elements_[i].type == ControllerElementType::Button || std::fabs(s.raw) > s.deadZone)
        active = true;
    }
  }
  if (active) lastActiveTime_ = now;
}

void Controller::SetHardware(std::string identifier, std::string typeGuid, PadFamily family) {
  hardwareIdentifier_ = std::move(identifier);
  hardwareTypeGuid_ = std::move(typeGuid);
  padFamily_ = family;
}

// ---- Keyboard ----------------------------------------------------------------------------------

Keyboard::Keyboard() : Controller(ControllerType::Keyboard, 0, "Keyboard") {
  // Element ids are the KeyCode numbers themselves, so a KeyCode cast to int can be passed to
  // GetButton. Id 0 gets no element.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    AddElement({k, std::string(KeyName(static_cast<KeyCode>(k))), "", "",
                ControllerElementType::Button});
}

KeyCode Keyboard::FirstKeyDown() const {
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (GetButtonDown(k)) return static_cast<KeyCode>(k);
  return KeyCode::None;
}

// ---- Mouse -------------------------------------------------------------------------------------

Mouse::Mouse() : Controller(ControllerType::Mouse, 0, "Mouse") {
  using namespace mouse_element;
  AddElement({kHorizontal, "Mouse Horizontal", "Mouse Right", "Mouse Left",
              ControllerElementType::Axis});
  AddElement({kVertical, "Mouse Vertical", "Mouse Up", "Mouse Down", ControllerElementType::Axis});
  AddElement({kWheel, "Mouse Wheel", "Mouse Wheel Up", "Mouse Wheel Down",
              ControllerElementType::Axis});
  AddElement({kWheelHorizontal, "Mouse Wheel Horizontal", "Mouse Wheel Right",
              "Mouse Wheel Left", ControllerElementType::Axis});
  AddElement({kLeftButton, "Left Mouse Button", "", "", ControllerElementType::Button});
  AddElement({kRightButton, "Right Mouse Button", "", "", ControllerElementType::Button});
  AddElement({kMiddleButton, "Mouse Button 3", "", "", ControllerElementType::Button});
  AddElement({kButton4, "Mouse Button 4", "", "", ControllerElementType::Button});
  AddElement({kButton5, "Mouse Button 5", "", "", ControllerElementType::Button});
}

// Relies on the button ids being consecutive from kLeftButton. The range check keeps other numbers
// from reaching a neighbouring element.
bool Mouse::GetMouseButton(int button) const {
  return button >= 0 && button < mouse_element::kButtonCount &&
         GetButton(mouse_element::kLeftButton + button);
}
bool Mouse::GetMouseButtonDown(int button) const {
  return button >= 0 && button < mouse_element::kButtonCount &&
         GetButtonDown(mouse_element::kLeftButton + button);
}
bool Mouse::GetMouseButtonUp(int button) const {
  return button >= 0 && button < mouse_element::kButtonCount &&
         GetButtonUp(mouse_element::kLeftButton + button);
}

void Mouse::SetPositionInput(glm::vec2 p) {
  if (!Finite(p.x) || !Finite(p.y)) return;
  positionInput_ = p;
  hasPositionInput_ = true;
}

// Adds up, because several wheel events may arrive between two samples; Sample takes the sum and
// resets it.
void Mouse::AddScrollInput(glm::vec2 notches) {
  if (!Finite(notches.x) || !Finite(notches.y)) return;
  scrollInput_ += notches;
}

void Mouse::SetMouseButtonInput(int button, bool down) {
  if (button < 0 || button >= mouse_element::kButtonCount) return;
  SetButtonInput(mouse_element::kLeftButton + button, down);
}

void Mouse::Sample(double now) {
  // The first known position is not a movement.
  delta_ = (hasPosition_ && hasPositionInput_) ? positionInput_ - position_ : glm::vec2(0);
  if (hasPositionInput_) {
    position_ = positionInput_;
    hasPosition_ = true;
  }
  scroll_ = scrollInput_;
  scrollInput_ = glm::vec2(0);
  // Axis elements carry this frame's motion; they are set straight into the slots (they are not
  // held values) and clamped like every axis.
  auto setAxis = [&](int id, float v) {
    // Writing the slot directly avoids the limit of 1 in SetAxisInput: a move of 15 stays 15.
    int i = IndexOf(id);
    if (i >= 0) slots_[i].input = std::clamp(v, -1e6f, 1e6f);
  };
  setAxis(mouse_element::kHorizontal, delta_.x);
  setAxis(mouse_element::kVertical, delta_.y);
  setAxis(mouse_element::kWheel, scroll_.y * 0.1f);
  setAxis(mouse_element::kWheelHorizontal, scroll_.x * 0.1f);
  // Must come last: it copies input into raw, so motion set after it would show up one Sample
  // late.
  Controller::Sample(now);
}

// ---- Joystick ----------------------------------------------------------------------------------

Joystick::Joystick(int id, std::string name)
    : Controller(ControllerType::Joystick, id, std::move(name)), standardLayout_(true) {
  using namespace pad_element;
  using T = ControllerElementType;
  // Sticks ignore the first 0.2 of their travel and triggers the first 0.1; a trigger at 0.55
  // reads (0.55 - 0.1) / 0.9 = 0.5.
  AddElement({kLeftStickX, "Left Stick X", "Left Stick Right", "Left Stick Left", T::Axis}, 0.2f);
  AddElement({kLeftStickY, "Left Stick Y", "Left Stick Up", "Left Stick Down", T::Axis}, 0.2f);
  AddElement({kRightStickX, "Right Stick X", "Right Stick Right", "Right Stick Left", T::Axis},
             0.2f);
  AddElement({kRightStickY, "Right Stick Y", "Right Stick Up", "Right Stick Down", T::Axis}, 0.2f);
  AddElement({kLeftTrigger, "Left Trigger", "", "", T::Axis}, 0.1f);
  AddElement({kRightTrigger, "Right Trigger", "", "", T::Axis}, 0.1f);
  AddElement({kActionBottom, "Action Bottom", "", "", T::Button});
  AddElement({kActionRight, "Action Right", "", "", T::Button});
  AddElement({kActionLeft, "Action Left", "", "", T::Button});
  AddElement({kActionTop, "Action Top", "", "", T::Button});
  AddElement({kLeftShoulder, "Left Shoulder", "", "", T::Button});
  AddElement({kRightShoulder, "Right Shoulder", "", "", T::Button});
  AddElement({kBack, "Back", "", "", T::Button});
  AddElement({kStart, "Start", "", "", T::Button});
  AddElement({kGuide, "Guide", "", "", T::Button});
  AddElement({kLeftStickButton, "Left Stick Button", "", "", T::Button});
  AddElement({kRightStickButton, "Right Stick Button", "", "", T::Button});
  AddElement({kDPadUp, "D-Pad Up", "", "", T::Button});
  AddElement({kDPadDown, "D-Pad Down", "", "", T::Button});
  AddElement({kDPadLeft, "D-Pad Left", "", "", T::Button});
  AddElement({kDPadRight, "D-Pad Right", "", "", T::Button});
}

Joystick::Joystick(int id, std::string name, int axes, int buttons, int hats)
    : Controller(ControllerType::Joystick, id, std::move(name)), standardLayout_(false) {
  axes = std::clamp(axes, 0, 64);
  buttons = std::clamp(buttons, 0, 256);
  hats = std::clamp(hats, 0, 16);
  // Ids run on through axes, buttons and hats: with 2 axes, 3 buttons and 1 hat, the axes are 0 to
  // 1, the buttons 2 to 4 and the hat 5 to 8, in the order up, right, down, left.
  int next = 0;
  for (int a = 0; a < axes; ++a) {
    std::string n = "Axis " + std::to_string(a + 1);
    AddElement({next++, n, n + " +", n + " -", ControllerElementType::Axis}, 0.2f);
  }
  for (int b = 0; b < buttons; ++b)
    AddElement({next++, "Button " + std::to_string(b + 1), "", "", ControllerElementType::Button});
  static const char* kDirs[4] = {"Up", "Right", "Down", "Left"};
  for (int h = 0; h < hats; ++h)
    for (int d = 0; d < 4; ++d)
      AddElement({next++, "Hat " + std::to_string(h + 1) + " " + kDirs[d], "", "",
                  ControllerElementType::Button});
}

// ---- Custom ------------------------------------------------------------------------------------

CustomController::CustomController(int id, std::string name,
                                   const std::vector<ControllerElement>& elements)
    : Controller(ControllerType::Custom, id, std::move(name)) {
  for (auto& e : elements) AddElement(e);
}

bool CustomController::SetButtonValue(std::string_view elementName, bool down) {
  const ControllerElement* e = FindElement(elementName);
  // FindElement also matches half names, so the full name is checked again; a half name gives
  // false and changes nothing.
  if (!e || e->name != elementName) return false;
  SetButtonInput(e->id, down);
  return true;
}

bool CustomController::SetAxisValue(std::string_view elementName, float value) {
  const ControllerElement* e = FindElement(elementName);
  if (!e || e->name != elementName) return false;
  SetAxisInput(e->id, value);
  return true;
}

// Takes effect at once by clearing raw as well as the pending input. previous is left alone, so a
// button held over the last two samples reads as released until the next Sample.
void CustomController::ClearButtonValue(int elementId) {
  int i = IndexOf(elementId);
  if (i < 0) return;
  slots_[i].input = 0;
  slots_[i].pulse = false;
  slots_[i].raw = 0;
}

// The views point at string literals, so callers may keep them. Generic leaves the switch and
// shares the final return with values outside the enum.
std::string_view PadFamilyGuid(PadFamily family) {
  switch (family) {
    case PadFamily::Xbox:
      return "d74a350e-fe8b-4e9e-bbcd-efff16d34115";
    case PadFamily::PlayStation:
      return "c3ad3cad-c7cf-4ca8-8c2e-e3df8d9960bb";
    case PadFamily::Switch:
      return "521b808c-0248-4526-bc10-f1d16ee76bf1";
    case PadFamily::Generic:
      break;
  }
  return "";
}

}  // namespace eng

#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {

void ScriptedInput::At(int64_t frame, Step step) {
  steps_.push_back({frame, order_++, std::move(step)});
}

int64_t ScriptedInput::frame() const { return system_.sampleCount(); }

void ScriptedInput::RunDueSteps() {
  const int64_t now = system_.sampleCount();
  // Steps may schedule more steps; those that are due run in the same pass.
  for (;;) {
    auto due = steps_.end();
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
      if (it->frame > now) continue;
      if (due == steps_.end() || std::tie(it->frame, it->order) < std::tie(due->frame, due->order))
        due = it;
    }
    if (due == steps_.end()) return;
    Step step = std::move(due->step);
    steps_.erase(due);
    if (step) step(*this);
  }
}

void ScriptedInput::PressKey(KeyCode key) { system_.keyboard().SetKeyInput(key, true); }
void ScriptedInput::ReleaseKey(KeyCode key) { system_.keyboard().SetKeyInput(key, false); }
void ScriptedInput::TapKey(KeyCode key) {
  // A press and release between two samples reads as held for one sample.
  system_.keyboard().SetKeyInput(key, true);
  system_.keyboard().SetKeyInput(key, false);
}
void ScriptedInput::PressMouseButton(int button) { system_.mouse().SetMouseButtonInput(button, true); }
void ScriptedInput::ReleaseMouseButton(int button) {
  system_.mouse().SetMouseButtonInput(button, false);
}
void ScriptedInput::MovePointer(glm::vec2 p) { system_.mouse().SetPositionInput(p); }
void ScriptedInput::Scroll(float notches) { system_.mouse().AddScrollInput({0, notches}); }

void ScriptedInput::HoldAction(std::string_view action, bool held) {
  const InputAction* a = system_.config().FindAction(action);
  Player::ActionState* s = a ? system_.player().StateOf(a->id) : nullptr;
  if (!s) {
    Log::Error("Scripted input: there is no action named '" + std::string(action) + "'.");
    return;
  }
  s->scripted = held;
}

void ScriptedInput::SetActionAxis(std::string_view action, float value) {
  const InputAction* a = system_.config().FindAction(action);
  Player::ActionState* s = a ? system_.player().StateOf(a->id) : nullptr;
  if (!s) {
    Log::Error("Scripted input: there is no action named '" + std::string(action) + "'.");
    return;
  }
  s->scriptedValue = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void ScriptedInput::BeginTouch(int fingerId, glm::vec2 p) { system_.BeginTouchInput(fingerId, p); }
void ScriptedInput::MoveTouch(int fingerId, glm::vec2 p) { system_.MoveTouchInput(fingerId, p); }
void ScriptedInput::EndTouch(int fingerId) { system_.EndTouchInput(fingerId); }

int ScriptedInput::ConnectPad(std::string name, std::string hardwareIdentifier, PadFamily family) {
  auto pad = std::make_unique<Joystick>(system_.NextJoystickId(), std::move(name));
  std::string typeGuid(PadFamilyGuid(family));
  if (typeGuid.empty()) typeGuid = hardwareIdentifier;
  pad->SetHardware(std::move(hardwareIdentifier), std::move(typeGuid), family);
  return system_.ConnectJoystick(std::move(pad)).id();
}

void ScriptedInput::DisconnectPad(int controllerId) {
  if (!system_.DisconnectJoystick(controllerId))
    Log::Error("Scripted input: there is no pad with id " + std::to_string(controllerId) + ".");
}

Joystick* ScriptedInput::Pad(int controllerId) const {
  Joystick* j = system_.FindJoystick(controllerId);
  if (!j) Log::Error("Scripted input: there is no pad with id " + std::to_string(controllerId) + ".");
  return j;
}

void ScriptedInput::PressPadButton(int controllerId, int elementId) {
  if (Joystick* j = Pad(controllerId)) j->SetButtonInput(elementId, true);
}
void ScriptedInput::ReleasePadButton(int controllerId, int elementId) {
  if (Joystick* j = Pad(controllerId)) j->SetButtonInput(elementId, false);
}
void ScriptedInput::SetPadAxis(int controllerId, int elementId, float value) {
  if (Joystick* j = Pad(controllerId)) j->SetAxisInput(elementId, value);
}

}  // namespace eng

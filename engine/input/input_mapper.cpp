/*
 * Turns the next fresh press, wheel notch or axis movement on one controller into a binding in the
 * map named by the context. Start checks and stores the context, then Update runs with every input
 * sample: it confirms the map is still held, tests the timeout, lets Poll look for input, settles
 * conflicts and writes the binding. The map is a borrowed pointer, so HoldsMap must succeed before
 * it is used and again after the conflict callback has run. Status changes before the callbacks
 * fire, so they already see the mapper as not listening.
 */
#include "engine/input/input_mapper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {

namespace {

/// An axis counts as moved for binding once it crosses this raw value.
constexpr float kAxisBindThreshold = 0.5f;

// Compares addresses only and never reads through `map`, so it can be asked about a map that no
// longer exists.
bool HoldsMap(Player& p, const ControllerMap* map) {
  for (ControllerMap* m : p.AllMaps())
    if (m == map) return true;
  return false;
}

}  // namespace

// The system is looked up once, here. Without one the mapper is not registered, gets no updates,
// and Start returns false.
InputMapper::InputMapper(InputSystem* system)
    : system_(system ? system : InputSystem::Current()) {
  if (system_) system_->AddMapper(this);
}

InputMapper::~InputMapper() {
  if (system_) system_->RemoveMapper(this);
}

// Clearing the pointer also keeps the destructor from calling RemoveMapper on a system that is
// gone.
void InputMapper::DetachFromSystem() {
  system_ = nullptr;
  if (status_ == Status::Listening) status_ = Status::Stopped;
}

bool InputMapper::Start(const Context& context) {
  // The old listen ends, onStopped included, before the new context is checked, so a refused Start
  // still leaves the mapper stopped.
  if (isListening()) Stop();
  if (!system_) {
    Log::Error("Input mapper: no input system.");
    return false;
  }
  const InputAction* action = system_->config().FindAction(context.actionId);
  if (!context.map || !action || !HoldsMap(system_->player(), context.map)) {
    Log::Error("Input mapper: cannot listen without a known action and a map of the player.");
    return false;
  }
  context_ = context;
  // A button action has no negative side, so the requested pole is overridden.
  if (action->type == InputActionType::Button) context_.pole = Pole::Positive;
  status_ = Status::Listening;
  startTime_ = now_ = system_->unscaledTime();
  return true;
}

void InputMapper::Stop() {
  if (isListening()) Finish(Status::Stopped);
}

float InputMapper::remainingTime() const {
  if (!isListening()) return 0;
  // With timeout 3, start 10.0 and last update 11.2 this gives 1.8. The clamp matters because
  // `timeout` is public and may be lowered while listening.
  return static_cast<float>(std::max(0.0, timeout - (now_ - startTime_)));
}

void InputMapper::Finish(Status status) {
  status_ = status;
  if (onStopped) onStopped();
}

// Needs a system and a map, which Update checks first. `out` is partly written even when the
// result is false, so it only counts on true.
bool InputMapper::Poll(ActionElementMap& out) const {
  Player& player = system_->player();
  Controller* c = player.FindController(context_.map->controllerType(),
                                        context_.map->controllerId());
  if (!c) return false;
  out.actionId = context_.actionId;
  out.axisContribution = context_.pole;
  out.axisRange = AxisRange::Full;
  switch (c->type()) {
    case ControllerType::Keyboard: {
      KeyCode k = static_cast<Keyboard*>(c)->FirstKeyDown();
      if (k == KeyCode::None) return false;
      out.elementType = ControllerElementType::Button;
      out.elementIdentifierId = static_cast<int>(k);
      return true;
    }
    case ControllerType::Mouse: {
      // Buttons come before the wheel, so a click wins over a notch in the same sample. Pointer
      // motion is not examined and cannot become a binding.
      for (int b = 0; b < mouse_element::kButtonCount; ++b)
        if (c->GetButtonDown(mouse_element::kLeftButton + b)) {
          out.elementType = ControllerElementType::Button;
          out.elementIdentifierId = mouse_element::kLeftButton + b;
          return true;
        }
      float wheel = c->GetAxisRaw(mouse_element::kWheel);
      if (wheel != 0) {
        out.elementType = ControllerElementType::Axis;
        out.elementIdentifierId = mouse_element::kWheel;
        out.axisRange = wheel > 0 ? AxisRange::Positive : AxisRange::Negative;
        return true;
      }
      return false;
    }
    case ControllerType::Joystick:
    case ControllerType::Custom:
      // The first matching element in list order wins when several fire in one sample.
      for (auto& e : c->elements()) {
        if (e.type == ControllerElementType::Button) {
          if (c->GetButtonDown(e.id)) {
            out.elementType = ControllerElementType::Button;
            out.elementIdentifierId = e.id;
            return true;
          }
        } else {
          // Through the axis's dead zone, so a raised dead zone keeps a drifting stick out.
          const float dz = c->deadZone(e.id);
          // Rescales what lies beyond the dead zone to start at 0. With a dead zone of 0.2, raw
          // 0.6 becomes 0.5 and does not pass the threshold, while raw 0.7 becomes 0.625 and does.
          auto calibrated = [dz](float raw) {
            float a = std::fabs(raw);
            return a <= dz ? 0.0f : (a - dz) / (1.0f - dz);
          };
          float v = c->GetAxisRaw(e.id);
          float now = calibrated(v), before = calibrated(c->GetAxisRawPrev(e.id));
          // Only the crossing counts: a stick already held over when listening starts must drop
          // back and be pushed again.
          if (now > kAxisBindThreshold && before <= kAxisBindThreshold) {
            out.elementType = ControllerElementType::Axis;
            out.elementIdentifierId = e.id;
            out.axisRange = v > 0 ? AxisRange::Positive : AxisRange::Negative;
            return true;
          }
        }
      }
      return false;
  }
  return false;
}

void InputMapper::Update(double now) {
  now_ = now;
  if (!isListening() || !system_) return;
  Player& player = system_->player();
  if (!HoldsMap(player, context_.map)) {  // its controller went away
    Finish(Status::Stopped);
    return;
  }
  // Tested before Poll, so input arriving in the sample that reaches the timeout is not bound.
  if (now - startTime_ >= timeout) {
    Finish(Status::TimedOut);
    if (onTimedOut) onTimedOut();
    return;
  }
  ActionElementMap candidate;
  if (!Poll(candidate)) return;

  ControllerMap* map = context_.map;
  const Controller* controller = player.FindController(map->controllerType(), map->controllerId());
  ConflictCheck check;
  check.candidate = candidate;
  check.candidate.controllerType = map->controllerType();
  check.candidate.controllerId = map->controllerId();
  check.candidate.mapId = map->id();
  check.candidate.mapCategoryId = map->categoryId();
  check.candidate.layoutId = map->layoutId();
  // Conflicts are stored as copies, so the list stays readable after the callback deletes
  // bindings. The binding being replaced is left out, since it cannot conflict with its own
  // successor.
  for (ControllerMap* m : player.GetMaps(map->controllerType(), map->controllerId()))
    for (const ActionElementMap* b : m->ElementMapsWithElement(candidate))
      if (!(m == map && b->id == context_.bindingIdToReplace)) check.conflicts.push_back(*b);

  if (!check.conflicts.empty()) {
    ConflictResponse response = onConflict ? onConflict(check) : ConflictResponse::Replace;
    if (response == ConflictResponse::Cancel) {
      Finish(Status::Cancelled);
      return;
    }
    // The callback may have removed the map, so it is checked again before being touched.
    if (!HoldsMap(player, map)) {
      Finish(Status::Stopped);
      return;
    }
    // Maps are looked up again by id, which skips those the callback has already removed.
    if (response == ConflictResponse::Replace)
      for (auto& c : check.conflicts)
        for (ControllerMap* m : player.GetMaps(map->controllerType(), map->controllerId()))
          if (m->id() == c.mapId) m->DeleteElementMap(c.id);
  }

  int id = -1;
  // If the callback deleted the binding to be replaced, the candidate is added under a new id
  // instead.
  if (context_.bindingIdToReplace >= 0 && map->FindElementMap(context_.bindingIdToReplace)) {
    map->ReplaceElementMap(context_.bindingIdToReplace, candidate, controller);
    id = context_.bindingIdToReplace;
  } else {
    id = map->AddElementMap(candidate, controller);
  }
  MappedEvent event;
  event.map = map;
  if (const ActionElementMap* stored = map->FindElementMap(id)) event.binding = *stored;
  // Finish is not used here because onMapped has to run before onStopped.
  status_ = Status::Mapped;
  if (onMapped) onMapped(event);
  if (onStopped) onStopped();
}

}  // namespace eng

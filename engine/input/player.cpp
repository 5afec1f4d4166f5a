/*
 * Turns controller bindings into action values and presses for one player. Sample walks the
 * enabled maps once per frame, merges what their bindings read into a positive and a negative
 * amount per action, and derives value, press, release and repeat from these. The read methods
 * only look up that stored result, so they give the same answer until the next Sample. states_
 * runs parallel to the action table and is indexed through InputSystem::ActionIndex, so
 * ResetActions must follow a change of table. maps_ owns the player's maps, with at most one for
 * each controller, category and layout.
 */
#include "engine/input/player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {

namespace {

/// Axis actions count a pole as pressed beyond this value (a resting stick does not repeat).
constexpr float kAxisButtonThreshold = 0.5f;

// Sorts by the enum's numbers: keyboard 0, mouse 1, joystick 2, custom 20. This is the same order
// in which controllers() lists them.
int KindOrder(ControllerType t) { return static_cast<int>(t); }

const Player::PoleState kIdlePole{};

}  // namespace

Player::Player(InputSystem& system, int id) : system_(system), id_(id) {}
Player::~Player() = default;

// ---- Lookup ------------------------------------------------------------------------------------

Player::ActionState* Player::StateOf(int actionId) {
  // The size test covers a table that has grown since states_ was last sized; such an action reads
  // as idle until the next Sample.
  int i = system_.ActionIndex(actionId);
  return (i < 0 || i >= static_cast<int>(states_.size())) ? nullptr : &states_[i];
}

const Player::ActionState* Player::StateOf(int actionId) const {
  int i = system_.ActionIndex(actionId);
  return (i < 0 || i >= static_cast<int>(states_.size())) ? nullptr : &states_[i];
}

// The by-name counterpart of StateOf, which also reports unknown names. Each name is logged once,
// since game code tends to ask every frame; ResetActions clears that memory.
const Player::ActionState* Player::Lookup(std::string_view action) const {
  int i = system_.ActionIndex(action);
  if (i < 0) {
    // A table-less input system (nothing installed) answers quietly.
    if (!system_.config().actions.empty() &&
        std::find(unknownLogged_.begin(), unknownLogged_.end(), action) == unknownLogged_.end()) {
      unknownLogged_.emplace_back(action);
      Log::Error("Input: there is no action named '" + std::string(action) + "'.");
    }
    return nullptr;
  }
  return i < static_cast<int>(states_.size()) ? &states_[i] : nullptr;
}

// Defines the by-name and by-id form of a press query. An unknown action reads as false in both,
// but only the by-name form logs it.
#define VOSTAMAR_POLE_READ(Name, pole, field)                                  \
  bool Player::Name(std::string_view action) const {                         \
    const ActionState* s = Lookup(action);                                   \
    return s && s->pole.field;                                               \
  }                                                                          \
  bool Player::Name(int actionId) const {                                    \
    const ActionState* s = StateOf(actionId);                                \
    return s && s->pole.field;                                               \
  }

VOSTAMAR_POLE_READ(GetButton, positive, held)
VOSTAMAR_POLE_READ(GetButtonDown, positive, down)
VOSTAMAR_POLE_READ(GetButtonUp, positive, up)
VOSTAMAR_POLE_READ(GetButtonRepeating, positive, repeating)
VOSTAMAR_POLE_READ(GetNegativeButton, negative, held)
VOSTAMAR_POLE_READ(GetNegativeButtonDown, negative, down)
VOSTAMAR_POLE_READ(GetNegativeButtonUp, negative, up)
VOSTAMAR_POLE_READ(GetNegativeButtonRepeating, negative, repeating)
#undef VOSTAMAR_POLE_READ

double Player::GetButtonTimePressed(std::string_view action) const {
  // Measured to the last sample rather than to the moment of the call, so it is 0 in the frame of
  // the press and while the button is up.
  const ActionState* s = Lookup(action);
  return (s && s->positive.held) ? now_ - s->positive.pressTime : 0.0;
}
double Player::GetButtonTimePressed(int actionId) const {
  const ActionState* s = StateOf(actionId);
  return (s && s->positive.held) ? now_ - s->positive.pressTime : 0.0;
}
double Player::GetNegativeButtonTimePressed(std::string_view action) const {
  // Sample never holds the negative pole of a button action, so for those this stays 0.
  const ActionState* s = Lookup(action);
  return (s && s->negative.held) ? now_ - s->negative.pressTime : 0.0;
}
double Player::GetNegativeButtonTimePressed(int actionId) const {
  const ActionState* s = StateOf(actionId);
  return (s && s->negative.held) ? now_ - s->negative.pressTime : 0.0;
}

float Player::GetAxis(std::string_view action) const {
  // The value lies between -1 and 1; an unknown action reads as 0.
  const ActionState* s = Lookup(action);
  return s ? s->value : 0.0f;
}
float Player::GetAxis(int actionId) const {
  const ActionState* s = StateOf(actionId);
  return s ? s->value : 0.0f;
}
float Player::GetAxisPrev(std::string_view action) const {
  // The value of the sample before, which lets callers detect a crossing between two frames.
  const ActionState* s = Lookup(action);
  return s ? s->previous : 0.0f;
}
float Player::GetAxisPrev(int actionId) const {
  const ActionState* s = StateOf(actionId);
  return s ? s->previous : 0.0f;
}

// Covers axis actions too: a stick pushed past the threshold in either direction counts as a
// press.
bool Player::GetAnyButtonDown() const {
  for (auto& s : states_)
    if (s.positive.down || s.negative.down) return true;
  return false;
}

// ---- Controllers -------------------------------------------------------------------------------

Keyboard& Player::keyboard() { return system_.keyboard(); }
Mouse& Player::mouse() { return system_.mouse(); }
CustomController& Player::custom() { return system_.custom(); }

// The pointers are borrowed from the InputSystem and end with the joystick's disconnection, so
// they should not be kept.
std::vector<Joystick*> Player::joysticks() const {
  std::vector<Joystick*> out;
  for (auto& j : system_.joysticks())
    if (j->isConnected()) out.push_back(j.get());
  return out;
}

int Player::joystickCount() const { return static_cast<int>(joysticks().size()); }

std::vector<Controller*> Player::controllers() const {
  std::vector<Controller*> out = {&system_.keyboard(), &system_.mouse()};
  for (Joystick* j : joysticks()) out.push_back(j);
  out.push_back(&system_.custom());
  return out;
}

Controller* Player::FindController(ControllerType type, int controllerId) const {
  switch (type) {
    case ControllerType::Keyboard:
      // There is a single keyboard and a single mouse, so only id 0 exists for each.
      return controllerId == 0 ? &system_.keyboard() : nullptr;
    case ControllerType::Mouse:
      return controllerId == 0 ? &system_.mouse() : nullptr;
    case ControllerType::Custom:
      return controllerId == system_.custom().id() ? &system_.custom() : nullptr;
    case ControllerType::Joystick:
      return system_.FindJoystick(controllerId);
  }
  return nullptr;
}

Controller* Player::GetLastActiveController() const {
  // Runs every frame (the input style): no allocation.
  Controller* best = nullptr;
  // The strict comparison against kNever leaves out controllers that were never used, so the
  // result is null before any input. On equal times the controller considered first wins.
  double bestTime = Controller::kNever;
  auto consider = [&](Controller* c) {
    if (c->isConnected() && c->lastActiveTime() > bestTime) {
      best = c;
      bestTime = c->lastActiveTime();
    }
  };
  consider(&system_.keyboard());
  consider(&system_.mouse());
  for (auto& j : system_.joysticks()) consider(j.get());
  consider(&system_.custom());
  return best;
}

// ---- Maps --------------------------------------------------------------------------------------

ControllerMap* Player::AddMap(const Controller& controller, std::unique_ptr<ControllerMap> map) {
  // The map is owned by this call, so a refused one is destroyed here. On success the returned
  // pointer is borrowed from maps_.
  if (!map || map->controllerType() != controller.type()) return nullptr;
  map->SetControllerId(controller.id());
  for (auto& e : maps_) {
    if (e.type == controller.type() && e.controllerId == controller.id() &&
        e.map->categoryId() == map->categoryId() && e.map->layoutId() == map->layoutId()) {
      // A map for the same controller, category and layout replaces the old one in its slot. The
      // old map is destroyed, and pointers to it become invalid.
      e.map = std::move(map);
      return e.map.get();
    }
  }
  // Kept in controller order: kind, then id, then the order added.
  auto key = std::make_pair(KindOrder(controller.type()), controller.id());
  // Finds the first entry with a greater key, which puts the new one behind its equals. With keys
  // (0,0), (2,0), (2,1), a new (2,0) goes just before (2,1).
  auto it = std::find_if(maps_.begin(), maps_.end(), [&](const MapEntry& e) {
    return std::make_pair(KindOrder(e.type), e.controllerId) > key;
  });
  it = maps_.insert(it, MapEntry{controller.type(), controller.id(), std::move(map)});
  return it->map.get();
}

ControllerMap* Player::ImportMap(const Controller& controller, std::string_view json) {
  std::string error;
  // The JSON is parsed before maps_ is touched, so a refused import leaves the present maps as
  // they are.
  auto map = ControllerMap::FromJson(json, controller.type(), system_.config(), &controller, &error);
  if (!map) {
    Log::Error("Input: a controller map for '" + controller.name() + "' is refused: " + error + ".");
    return nullptr;
  }
  return AddMap(controller, std::move(map));
}

// Destroys the map. Actions it was holding are released at the next Sample, when its bindings no
// longer contribute.
bool Player::RemoveMap(int mapId) {
  auto it = std::find_if(maps_.begin(), maps_.end(),
                         [&](const MapEntry& e) { return e.map->id() == mapId; });
  if (it == maps_.end()) return false;
  maps_.erase(it);
  return true;
}

ControllerMap* Player::GetMap(ControllerType type, int controllerId, int categoryId,
                              int layoutId) const {
  for (auto& e : maps_)
    if (e.type == type && e.controllerId == controllerId && e.map->categoryId() == categoryId &&
        e.map->layoutId() == layoutId)
      return e.map.get();
  return nullptr;
}

std::vector<ControllerMap*> Player::GetMaps(ControllerType type, int controllerId) const {
  std::vector<ControllerMap*> out;
  for (auto& e : maps_)
    if (e.type == type && e.controllerId == controllerId) out.push_back(e.map.get());
  return out;
}

std::vector<ControllerMap*> Player::AllMaps() const {
  std::vector<ControllerMap*> out;
  out.reserve(maps_.size());
  for (auto& e : maps_) out.push_back(e.map.get());
  return out;
}

void Player::SetAllMapsEnabled(bool enabled) {
  for (auto& e : maps_) e.map->SetEnabled(enabled);
}

void Player::SetMapsEnabled(bool enabled, std::string_view mapCategory) {
  // An unknown category is logged and changes nothing. Unlike action names, it is logged on every
  // call.
  const InputCategory* c = system_.config().FindMapCategory(mapCategory);
  if (!c) {
    Log::Error("Input: there is no map category named '" + std::string(mapCategory) + "'.");
    return;
  }
  for (auto& e : maps_)
    if (e.map->categoryId() == c->id) e.map->SetEnabled(enabled);
}

void Player::SetMapsEnabled(bool enabled, ControllerType type, std::string_view mapCategory) {
  const InputCategory* c = system_.config().FindMapCategory(mapCategory);
  if (!c) {
    Log::Error("Input: there is no map category named '" + std::string(mapCategory) + "'.");
    return;
  }
  for (auto& e : maps_)
    if (e.type == type && e.map->categoryId() == c->id) e.map->SetEnabled(enabled);
}

void Player::LoadDefaultMaps(const Controller& controller) {
  // The controller's maps are all dropped first, including imported or edited ones, so that none
  // outside the defaults survive.
  maps_.erase(std::remove_if(maps_.begin(), maps_.end(),
                             [&](const MapEntry& e) {
                               return e.type == controller.type() &&
                                      e.controllerId == controller.id();
                             }),
              maps_.end());
  // A raw joystick numbers its elements in its own way, so it ends up here with no maps.
  if (controller.type() == ControllerType::Joystick &&
      !static_cast<const Joystick&>(controller).standardLayout())
    return;  // default pad maps are written for the standard layout
  // Each controller gets its own clone, because AddMap writes the controller id into the map and
  // later edits must not reach the shared defaults.
  for (const ControllerMap* d : system_.DefaultMaps(controller.type())) AddMap(controller, d->Clone());
}

void Player::LoadDefaultMaps(ControllerType type) {
  for (Controller* c : controllers())
    if (c->type() == type) LoadDefaultMaps(*c);
}

std::vector<ActionElementMap> Player::ElementMapsWithAction(std::string_view action,
                                                            bool enabledOnly) const {
  int i = system_.ActionIndex(action);
  if (i < 0) {
    Lookup(action);  // logs
    return {};
  }
  // ActionIndex gives a position in the table while bindings store action ids, so the position is
  // translated here.
  return ElementMapsWithAction(system_.config().actions[i].id, enabledOnly);
}

std::vector<ActionElementMap> Player::ElementMapsWithAction(int actionId, bool enabledOnly) const {
  // Returns copies of the bindings in map order; changing them has no effect on the maps.
  std::vector<ActionElementMap> out;
  for (auto& e : maps_) {
    if (enabledOnly && !e.map->enabled()) continue;
    for (auto& b : e.map->bindings())
      if (b.actionId == actionId) out.push_back(b);
  }
  return out;
}

void Player::OnControllerRemoved(const Controller& controller) {
  // Only the maps go. The action states are kept, so a button held on the removed controller still
  // gets its release at the next Sample.
  maps_.erase(std::remove_if(maps_.begin(), maps_.end(),
                             [&](const MapEntry& e) {
                               return e.type == controller.type() &&
                                      e.controllerId == controller.id();
                             }),
              maps_.end());
}

// Starts over for a new action table. Old states would sit at the wrong indexes and old maps may
// bind ids that no longer exist. Held actions vanish without a release.
void Player::ResetActions() {
  states_.assign(system_.config().actions.size(), ActionState{});
  unknownLogged_.clear();
  maps_.clear();
}

// ---- Sampling ----------------------------------------------------------------------------------

void Player::Sample(double now) {
  // Runs in two passes: first the bindings are gathered into positive_ and negative_, then each
  // action's state is updated from them. Edges need the merged result, as two bindings may hold
  // the same action.
  now_ = now;
  const auto& actions = system_.config().actions;
  const size_t n = actions.size();
  if (states_.size() != n) states_.resize(n);
  // Cleared for each sample; the vectors are members so that their storage is reused between
  // frames.
  positive_.assign(n, 0.0f);
  negative_.assign(n, 0.0f);

  for (auto& e : maps_) {
    // A disabled map or an absent controller contributes nothing, so whatever it held is released
    // in this sample.
    if (!e.map->enabled()) continue;
    Controller* c = FindController(e.type, e.controllerId);
    if (!c || !c->isConnected()) continue;
    for (const ActionElementMap& b : e.map->bindings()) {
      int idx = system_.ActionIndex(b.actionId);
      // A binding to an action outside the table is skipped.
      if (idx < 0) continue;
      float pos = 0, neg = 0;  // what this binding gives each pole
      if (b.elementType == ControllerElementType::Button) {
        bool down = c->GetButton(b.elementIdentifierId);
        // All modifiers must be down together with the element; letting go of one ends the press.
        for (KeyCode k : b.modifierKeys) down = down && c->GetButton(static_cast<int>(k));
        if (down) (b.axisContribution == Pole::Negative ? neg : pos) = 1;
      } else {
        float a = c->GetAxis(b.elementIdentifierId);
        // A full axis feeds both poles by its sign. Invert and a negative contribution each flip
        // it and so cancel out: a reading of -0.6 with invert alone gives 0.6 on the positive
        // pole.
        if (b.axisRange == AxisRange::Full) {
          if (b.invert) a = -a;
          if (b.axisContribution == Pole::Negative) a = -a;
          if (a > 0) pos = a;
          else neg = -a;
        } else {
          // A half axis gives its distance from rest to one pole: with the Negative range a
          // reading of -0.7 gives 0.7, and 0.7 gives 0.
          float h = b.axisRange == AxisRange::Positive ? std::max(0.0f, a) : std::max(0.0f, -a);
          (b.axisContribution == Pole::Negative ? neg : pos) = h;
        }
      }
      // The strongest binding wins instead of the sum, so a key at 1 and a stick at 0.4 give 1.
      // Amounts above 1, such as pointer deltas in pixels, count as 1.
      positive_[idx] = std::max(positive_[idx], std::min(pos, 1.0f));
      negative_[idx] = std::max(negative_[idx], std::min(neg, 1.0f));
    }
  }

  // Derives the edges by comparing the new state with the one kept from the last sample, so down
  // and up last exactly one sample. p.held must be overwritten only after both are computed.
  auto updatePole = [&](PoleState& p, bool held, const InputAction& a) {
    p.down = held && !p.held;
    p.up = !held && p.held;
    p.held = held;
    p.repeating = false;
    if (p.down) {
      p.pressTime = now;
      // The press itself counts as the first repeat, and the next one waits for the action's
      // delay. A repeat rate of 0 leaves it at this single one.
      p.repeating = true;
      p.nextRepeat = now + a.repeatDelay;
    } else if (held && a.repeatRate > 0 && now + 1e-9 >= p.nextRepeat) {
      p.repeating = true;
      const double period = 1.0 / a.repeatRate;
      // Advances from the planned time, not from now, which keeps the rhythm steady when samples
      // arrive late. Pressed at 2.0 with delay 0.4 and rate 10, repeats are due at 2.4, 2.5 and
      // 2.6. The small tolerance in the test absorbs rounding.
      p.nextRepeat += period;
      // At most one repeat comes from a sample and missed ones are dropped: if 2.4 was due and the
      // sample is at 3.0, the next is due at 3.1.
      if (p.nextRepeat <= now) p.nextRepeat = now + period;  // after a long frame
    }
  };

  for (size_t i = 0; i < n; ++i) {
    ActionState& s = states_[i];
    float pos = positive_[i], neg = negative_[i];
    // Scripted input joins the device input before the edges are computed, so it presses and
    // releases like a real device and never weakens one.
    if (s.scripted) pos = 1;
    if (s.scriptedValue > 0) pos = std::max(pos, std::min(s.scriptedValue, 1.0f));
    if (s.scriptedValue < 0) neg = std::max(neg, std::min(-s.scriptedValue, 1.0f));
    s.previous = s.value;
    // Opposite poles cancel: with both fully pressed the value is 0 and neither pole is held.
    s.value = std::clamp(pos - neg, -1.0f, 1.0f);
    const bool axis = actions[i].type == InputActionType::Axis;
    // A button action is pressed by any amount above 0, an axis action only beyond 0.5, so a stick
    // at exactly 0.5 is not yet a press.
    const float threshold = axis ? kAxisButtonThreshold : 0.0f;
    updatePole(s.positive, s.value > threshold, actions[i]);
    updatePole(s.negative, axis && s.value < -threshold, actions[i]);
  }
}

}  // namespace eng

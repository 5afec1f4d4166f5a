#pragma once
// Listens for a new binding of one action and pole: the next key, mouse button or wheel notch,
// or pad button or stick movement on the map's controller becomes the binding. Bindings that
// read the same element in the player's maps of that controller are conflicts, handed to a
// callback that decides; the mapper gives up after `timeout` unscaled seconds.
//
//   eng::InputMapper mapper;
//   mapper.onConflict = [](const eng::InputMapper::ConflictCheck& c) { ...; return Add; };
//   mapper.onMapped = [](const eng::InputMapper::MappedEvent& e) { ... };
//   mapper.Start({actionId, eng::Pole::Negative, keyboardMap, bindingIdToReplace});
#include <functional>
#include <vector>

#include "engine/input/controller_map.h"

namespace eng {

class InputSystem;

class InputMapper {
 public:
  struct Context {
    int actionId = -1;
    Pole pole = Pole::Positive;
    ControllerMap* map = nullptr;   ///< Must belong to the player (Player::AddMap).
    int bindingIdToReplace = -1;    ///< A binding of `map` the new one replaces in place; -1 adds.
  };
  enum class ConflictResponse { Add, Replace, Cancel };
  struct ConflictCheck {
    ActionElementMap candidate;               ///< The binding about to be made.
    std::vector<ActionElementMap> conflicts;  ///< Placed bindings (map id, controller...).
  };
  struct MappedEvent {
    ActionElementMap binding;                 ///< As stored (with its id).
    ControllerMap* map = nullptr;
  };
  enum class Status { Idle, Listening, Mapped, TimedOut, Stopped, Cancelled };

  /// Uses the current input system (InputSystem::Current()) when none is given.
  explicit InputMapper(InputSystem* system = nullptr);
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  float timeout = 3;  ///< Unscaled seconds.
  /// Decides about conflicts. Replace deletes them all, Add keeps them, Cancel binds nothing
  /// and stops. The callback may delete bindings itself before answering Add. Without a
  /// callback, conflicts are replaced.
  std::function<ConflictResponse(const ConflictCheck&)> onConflict;
  std::function<void(const MappedEvent&)> onMapped;
  std::function<void()> onTimedOut;
  /// After every end of listening (mapped, timed out, stopped, cancelled).
  std::function<void()> onStopped;

  /// Starts listening (a running listen is stopped first). False when the context is invalid
  /// (no map, unknown action, or a map the player does not hold).
  bool Start(const Context& context);
  void Stop();
  bool isListening() const { return status_ == Status::Listening; }
  Status status() const { return status_; }
  /// Seconds left before giving up (0 when not listening).
  float remainingTime() const;

  /// Called by the input system after each sample.
  void Update(double now);
  /// Called by the input system when it goes away before the mapper (the mapper then stays
  /// idle).
  void DetachFromSystem();

 private:
  void Finish(Status status);
  bool Poll(ActionElementMap& out) const;
  InputSystem* system_;
  Context context_;
  Status status_ = Status::Idle;
  double startTime_ = 0;
  double now_ = 0;
};

}  // namespace eng

#pragma once
// The scripted input device, for tests and headless play: it presses, holds and releases keys,
// mouse buttons and actions, moves axes and the pointer, touches, and connects and disconnects
// pads. Each call takes effect at the next sample; At() schedules calls on a frame timeline.
//
//   auto& s = eng::Input::system()->scripted();
//   s.At(0, [](eng::ScriptedInput& s) { s.PressKey(eng::KeyCode::Space); });
//   s.At(30, [](eng::ScriptedInput& s) { s.ReleaseKey(eng::KeyCode::Space); });
//   s.At(5, [](eng::ScriptedInput& s) { s.HoldAction("Sprint", true); });
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_types.h"

namespace eng {

class InputSystem;
class Joystick;

class ScriptedInput {
 public:
  explicit ScriptedInput(InputSystem& system) : system_(system) {}

  using Step = std::function<void(ScriptedInput&)>;
  /// Runs `step` just before sample number `frame` (0 is the first sample after the device was
  /// made; see frame()). Steps for a frame already sampled run before the next sample.
  void At(int64_t frame, Step step);
  /// Samples taken so far.
  int64_t frame() const;
  /// Steps not yet run.
  size_t pending() const { return steps_.size(); }

  // Keyboard and mouse.
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  /// Down for the next sample, up at the one after.
  void TapKey(KeyCode key);
  void PressMouseButton(int button);
  void ReleaseMouseButton(int button);
  /// Pointer position in screen pixels, y up.
  void MovePointer(glm::vec2 screenPosition);
  void Scroll(float notches);

  // Actions, bypassing the maps (for gameplay tests). A held action stays held until released.
  void HoldAction(std::string_view action, bool held = true);
  void ReleaseAction(std::string_view action) { HoldAction(action, false); }
  /// Sets an axis action's value (-1..1); 0 lets the maps decide again.
  void SetActionAxis(std::string_view action, float value);

  // Touches (screen pixels, y up).
  void BeginTouch(int fingerId, glm::vec2 position);
  void MoveTouch(int fingerId, glm::vec2 position);
  void EndTouch(int fingerId);

  // Pads. ConnectPad returns the new pad's controller id.
  int ConnectPad(std::string name = "Scripted Pad",
                 std::string hardwareIdentifier = "00000000-0000-0000-0000-000000000001",
                 PadFamily family = PadFamily::Xbox);
  void DisconnectPad(int controllerId);
  void PressPadButton(int controllerId, int elementId);
  void ReleasePadButton(int controllerId, int elementId);
  void SetPadAxis(int controllerId, int elementId, float value);

  /// A script command this device does not know, handed to the caller while the script is
  /// read: it answers false (and may fill `error`) to refuse it, or sets `action`, which runs at
  /// the line's frame, and answers true.
  using ExtraCommand = std::function<bool(std::string_view command, std::string_view argument,
                                          std::function<void()>& action, std::string& error)>;
  /// Schedules a script: one step a line, "FRAME COMMAND ARGUMENT", '#' starts a comment.
  ///   press KEY / release KEY / tap KEY      (key names as KeyName gives them: "Space", "Up Arrow")
  ///   hold ACTION / release-action ACTION    (action names: "Call Night")
  ///   axis VALUE ACTION                      (-1..1; 0 hands the axis back to the maps)
  ///   mouse-press N / mouse-release N / pointer X Y / scroll NOTCHES
  /// Frames count samples as At() does. The whole script is checked first: on the first bad
  /// line nothing is scheduled and `error` names the line.
  bool Schedule(std::string_view script, std::string& error, const ExtraCommand& extra = {});

  /// Called by the input system before each sample.
  void RunDueSteps();

 private:
  Joystick* Pad(int controllerId) const;
  InputSystem& system_;
  struct Scheduled {
    int64_t frame;
    uint64_t order;
    Step step;
  };
  std::vector<Scheduled> steps_;
  uint64_t order_ = 0;
};

}  // namespace eng

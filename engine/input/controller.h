#pragma once
// Input devices as the action layer sees them: a controller has numbered elements (buttons and
// axes) with names, is sampled once a frame, and remembers when it was last active.
//
// Device-side writes (SetButtonInput, SetAxisInput, mouse motion) come from the platform back
// end, the scripted device and the touch controls; they take effect at the next sample. Reads
// (GetButton, GetAxis...) give the sampled state of this frame.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_types.h"

namespace eng {

struct ControllerElement {
  int id = 0;                        ///< Element identifier id (what bindings store).
  std::string name;                  ///< Element name ("Space", "Left Stick X").
  std::string positiveName;          ///< Name of the positive half of an axis ("Mouse Wheel Up").
  std::string negativeName;          ///< Name of the negative half.
  ControllerElementType type = ControllerElementType::Button;
};

class Controller {
 public:
  static constexpr double kNever = -std::numeric_limits<double>::infinity();

  Controller(ControllerType type, int id, std::string name);
  virtual ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  ControllerType type() const { return type_; }
  /// Id within its kind. Joysticks count up from 0 in connection order and an id is never given
  /// to another pad while the program runs.
  int id() const { return id_; }
  const std::string& name() const { return name_; }
  /// Joysticks: the device GUID in lower-case hyphenated text. Empty for other kinds.
  const std::string& hardwareIdentifier() const { return hardwareIdentifier_; }
  /// Joysticks: the pad family's type identifier the glyphs compare (see PadFamilyGuid), or the
  /// device GUID for pads of no known family. Empty for other kinds.
  const std::string& hardwareTypeGuid() const { return hardwareTypeGuid_; }
  PadFamily padFamily() const { return padFamily_; }
  bool isConnected() const { return connected_; }

  const std::vector<ControllerElement>& elements() const { return elements_; }
  const ControllerElement* FindElement(int elementId) const;
  /// By element name, or by the name of an axis half (then `half` says which).
  const ControllerElement* FindElement(std::string_view name, AxisRange* half = nullptr) const;

  // ---- Sampled state ----------------------------------------------------------------------
  bool GetButton(int elementId) const;
  bool GetButtonDown(int elementId) const;
  bool GetButtonUp(int elementId) const;
  /// Axis value after the dead zone (rescaled to reach 1 at full travel); buttons read 0 or 1.
  float GetAxis(int elementId) const;
  /// Axis value before the dead zone.
  float GetAxisRaw(int elementId) const;
  /// The raw value of the previous sample.
  float GetAxisRawPrev(int elementId) const;
  bool GetAnyButtonDown() const;
  /// Unscaled seconds of the last sample with any activity (a button held, an axis outside its
  /// dead zone, the pointer moving); kNever before any.
  double lastActiveTime() const { return lastActiveTime_; }

  /// Dead zone of an axis (0..1); joystick sticks start at 0.2, triggers at 0.1, others at 0.
  float deadZone(int axisElementId) const;
  void SetDeadZone(int axisElementId, float deadZone);

  // ---- Device side ------------------------------------------------------------------------
  void SetButtonInput(int elementId, bool down);
  void SetAxisInput(int elementId, float value);
  /// Releases every button and centres every axis (lost focus, a disconnect, a hidden control).
  void ClearInput();

  // ---- Used by the input system -----------------------------------------------------------
  /// Takes the device-side input as this frame's state; `now` is the unscaled clock.
  virtual void Sample(double now);
  void SetConnected(bool connected) { connected_ = connected; }
  void SetHardware(std::string identifier, std::string typeGuid, PadFamily family);
  int IndexOf(int elementId) const;

 protected:
  void AddElement(ControllerElement element, float deadZone = 0);

  struct Slot {
    float input = 0;    ///< Latest device value.
    float raw = 0;      ///< Sampled this frame.
    float previous = 0; ///< Sampled the frame before.
    float deadZone = 0;
    bool pulse = false; ///< A press that started and ended between two samples still counts.
  };
  std::vector<Slot> slots_;
  std::vector<int> indexById_;  ///< Element id -> slot index (-1 for none).
  double lastActiveTime_ = kNever;
  bool extraActivity_ = false;  ///< Set by subclasses while sampling (pointer moved).

 private:
  ControllerType type_;
  int id_;
  std::string name_;
  std::string hardwareIdentifier_;
  std::string hardwareTypeGuid_;
  PadFamily padFamily_ = PadFamily::Generic;
  bool connected_ = true;
  std::vector<ControllerElement> elements_;
};

class Keyboard final : public Controller {
 public:
  Keyboard();
  bool GetKey(KeyCode key) const { return GetButton(static_cast<int>(key)); }
  bool GetKeyDown(KeyCode key) const { return GetButtonDown(static_cast<int>(key)); }
  bool GetKeyUp(KeyCode key) const { return GetButtonUp(static_cast<int>(key)); }
  /// The first key that went down this frame, KeyCode::None when none did.
  KeyCode FirstKeyDown() const;
  void SetKeyInput(KeyCode key, bool down) { SetButtonInput(static_cast<int>(key), down); }
};

/// The mouse. Positions are screen pixels with (0, 0) at the bottom-left and y growing upwards.
class Mouse final : public Controller {
 public:
  Mouse();
  /// Pointer position this frame.
  glm::vec2 position() const { return position_; }
  /// Pointer movement since the last frame (pixels, y up).
  glm::vec2 delta() const { return delta_; }
  /// Wheel movement this frame in notches (y: up/away positive; x: right positive).
  glm::vec2 scrollDelta() const { return scroll_; }
  bool GetMouseButton(int button) const;      ///< 0 left, 1 right, 2 middle, 3-4 extra.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// True once the pointer position is known (a motion event or a scripted move).
  bool hasPosition() const { return hasPosition_; }

  // Device side.
  void SetPositionInput(glm::vec2 screenPosition);
  void AddScrollInput(glm::vec2 notches);
  void SetMouseButtonInput(int button, bool down);

  void Sample(double now) override;

 private:
  glm::vec2 positionInput_{0};
  glm::vec2 scrollInput_{0};
  glm::vec2 position_{0};
  glm::vec2 delta_{0};
  glm::vec2 scroll_{0};
  bool hasPosition_ = false;
  bool hasPositionInput_ = false;
};

/// A game pad known to the pad database (standard layout, pad_element ids) or a raw joystick
/// (its own axes, buttons and hats).
class Joystick final : public Controller {
 public:
  /// A pad with the standard layout.
  Joystick(int id, std::string name);
  /// A raw joystick with `axes` axes, `buttons` buttons and `hats` hats (4 buttons each).
  Joystick(int id, std::string name, int axes, int buttons, int hats);
  bool standardLayout() const { return standardLayout_; }
  /// The device's own instance number in the back end (-1 for scripted pads).
  int deviceInstance() const { return deviceInstance_; }
  void SetDeviceInstance(int instance) { deviceInstance_ = instance; }

 private:
  bool standardLayout_;
  int deviceInstance_ = -1;
};

/// The on-screen touch controller: its elements are authored (content/input/actions.json,
/// "customController"), and the touch controls write their values.
class CustomController final : public Controller {
 public:
  CustomController(int id, std::string name, const std::vector<ControllerElement>& elements);
  /// By element name; false when there is no such element.
  bool SetButtonValue(std::string_view elementName, bool down);
  bool SetAxisValue(std::string_view elementName, float value);
  /// Releases one button now, so a control hidden while pressed does not stay pressed.
  void ClearButtonValue(int elementId);
};

/// The type identifier of a pad family ("" for Generic).
std::string_view PadFamilyGuid(PadFamily family);

}  // namespace eng

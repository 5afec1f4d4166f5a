// The SDL side of the input layer: turns the platform's SDL events into device input.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>

#include "engine/core/log.h"
#include "engine/input/input_mapper.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hook.h"

namespace eng {

namespace {

// Maps by physical key position, not by the character the layout prints. The range tests work by
// offset, so they need both enums to list those keys consecutively: SDL_SCANCODE_C is two after
// SDL_SCANCODE_A and becomes KeyCode::A + 2, which is KeyCode::C. Reordering KeyCode inside a
// range would silently swap keys.
KeyCode KeyFromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  // SDL places 0 after 9 while KeyCode places Alpha0 before Alpha1, so 0 can't share this offset
  // and has its own case in the switch. The keypad digits below are split for the same reason.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
  switch (s) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_LGUI: return KeyCode::LeftCommand;
    case SDL_SCANCODE_RGUI: return KeyCode::RightCommand;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDL_SCANCODE_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    case SDL_SCANCODE_PRINTSCREEN: return KeyCode::Print;
    case SDL_SCANCODE_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
    case SDL_SCANCODE_APPLICATION: return KeyCode::Menu;
    // Handle drops None, so a key without a mapping produces no input at all.
    default: return KeyCode::None;
  }
}

// Translates SDL's button number to the pad_element id the default pad maps use. The result is -1
// for a button outside the standard layout, and the caller must test for it before using it as an
// element.
int PadButton(Uint8 b) {
  using namespace pad_element;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return kActionBottom;
    case SDL_CONTROLLER_BUTTON_B: return kActionRight;
    case SDL_CONTROLLER_BUTTON_X: return kActionLeft;
    case SDL_CONTROLLER_BUTTON_Y: return kActionTop;
    case SDL_CONTROLLER_BUTTON_BACK: return kBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return kGuide;
    case SDL_CONTROLLER_BUTTON_START: return kStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kLeftStickButton;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kRightStickButton;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kDPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kDPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kDPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kDPadRight;
    default: return -1;
  }
}

// Groups SDL's pad types by maker. A type not listed here still works as a pad; it is only
// reported as Generic.
PadFamily FamilyOf(SDL_GameControllerType t) {
  switch (t) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
      return PadFamily::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      return PadFamily::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      return PadFamily::Switch;
    default:
      return PadFamily::Generic;
  }
}

/// 16 GUID bytes as lower-case hyphenated text (8-4-4-4-12).
std::string GuidText(SDL_JoystickGUID guid) {
  // 32 hex digits, 4 hyphens and the terminator make exactly 37 characters.
  char out[37];
  int p = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out[p++] = '-';
    // The size 3 covers two digits and a terminator. The next write overwrites that terminator, so
    // p advances by 2 only, and after the last byte p is 36, the final slot.
    std::snprintf(out + p, 3, "%02x", guid.data[i]);
    p += 2;
  }
  out[p] = 0;
  return out;
}

// The two sides of a 16-bit axis differ in length, so each has its own divisor: -32768 gives
// exactly -1 and 32767 gives exactly 1, and neither end leaves the range.
float AxisValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

}  // namespace

// Holds the open SDL devices and turns each event into calls on the InputSystem's device side. The
// helpers are static and take the State, because the event listener reaches them through a weak
// pointer to the State rather than through the Backend.
struct InputSystem::Backend {
  // One open SDL device. Exactly one of pad and joystick is set, and Pad uses that to tell
  // recognised pads from raw joysticks.
  struct Device {
    SDL_GameController* pad = nullptr;
    SDL_Joystick* joystick = nullptr;  ///< Raw joysticks only.
    int controllerId = -1;
    // Filled for raw joysticks only, where they give the offsets at which button and hat elements
    // start.
    int axes = 0, buttons = 0;
  };
  struct State {
    InputSystem* input = nullptr;
    PlatformModule* platform = nullptr;
    // Keyed by SDL's instance id, which stays with a device while it is connected, unlike the
    // device index that the added events carry.
    std::map<SDL_JoystickID, Device> devices;
    // SDL finger ids of the touches now down, mapped to the small numbers the input layer uses.
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 0;
  };
  // The Backend holds the lasting reference; the platform's listener keeps a weak one, so
  // destroying the Backend silences the listener without having to unregister it.
  std::shared_ptr<State> state = std::make_shared<State>();
  // True only after SDL_InitSubSystem succeeded, so that the quit call in the destructor stays
  // paired with it.
  bool subsystems = false;

  ~Backend() {
    // Devices are closed before the subsystems are quit, since their handles belong to those
    // subsystems. No disconnect events are raised on this path.
    for (auto& [id, d] : state->devices) {
      if (d.pad) SDL_GameControllerClose(d.pad);
      if (d.joystick) SDL_JoystickClose(d.joystick);
    }
    state->devices.clear();
    state->input = nullptr;
    if (subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  }

  // Converts SDL window coordinates (y down) to screen pixels (y up). With an 800x600 window, a
  // 1600x1200 drawable and a screen height of 1200, the point (100, 50) becomes (200, 1100).
  static glm::vec2 ScreenPoint(State& s, int x, int y) {
    glm::ivec2 win = s.platform->window().size();
    glm::ivec2 drawable = s.platform->window().drawableSize();
    // Window and drawable sizes differ on high-density displays. A zero window size falls back to
    // a scale of 1 instead of dividing by zero.
    float sx = win.x > 0 ? float(drawable.x) / win.x : 1.0f;
    float sy = win.y > 0 ? float(drawable.y) / win.y : 1.0f;
    return {x * sx, float(Screen::height()) - y * sy};
  }

  // Opens the pad, builds a Joystick that describes it and hands that to the InputSystem. The SDL
  // handle stays here in devices, and controllerId links the two.
  static void AddPad(State& s, int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
      Log::Warning(std::string("Input: a game controller could not be opened: ") + SDL_GetError());
      return;
    }
    SDL_Joystick* js = SDL_GameControllerGetJoystick(gc);
    SDL_JoystickID instance = SDL_JoystickInstanceID(js);
    // An added event can name a pad that is already open. Closing here gives back only the extra
    // reference this open took, so the first handle stays valid.
    if (s.devices.count(instance)) {
      SDL_GameControllerClose(gc);
      return;
    }
    const char* name = SDL_GameControllerName(gc);
    auto pad = std::make_unique<Joystick>(s.input->NextJoystickId(), name ? name : "Game Controller");
    PadFamily family = FamilyOf(SDL_GameControllerGetType(gc));
    std::string guid = GuidText(SDL_JoystickGetGUID(js));
    std::string typeGuid(PadFamilyGuid(family));
    // A family without a type GUID of its own falls back to the device's GUID, so the type is
    // still filled.
    pad->SetHardware(guid, typeGuid.empty() ? guid : typeGuid, family);
    pad->SetDeviceInstance(instance);
    Device d;
    d.pad = gc;
    d.controllerId = pad->id();
    // The entry is stored before ConnectJoystick raises controllerConnected, and the controller id
    // is read earlier because the move below empties pad.
    s.devices[instance] = d;
    s.input->ConnectJoystick(std::move(pad));
  }

  static void AddRawJoystick(State& s, int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) return;  // comes as a game controller
    SDL_Joystick* js = SDL_JoystickOpen(deviceIndex);
    if (!js) return;
    SDL_JoystickID instance = SDL_JoystickInstanceID(js);
    if (s.devices.count(instance)) {
      SDL_JoystickClose(js);
      return;
    }
    const char* name = SDL_JoystickName(js);
    Device d;
    d.joystick = js;
    // Caps the element count a device may claim. SDL reports a negative count on failure, which
    // the std::max calls below turn into 0 for the Joystick.
    d.axes = std::min(SDL_JoystickNumAxes(js), 64);
    d.buttons = std::min(SDL_JoystickNumButtons(js), 256);
    int hats = std::min(SDL_JoystickNumHats(js), 16);
    auto pad = std::make_unique<Joystick>(s.input->NextJoystickId(), name ? name : "Joystick",
                                          std::max(d.axes, 0), std::max(d.buttons, 0),
                                          std::max(hats, 0));
    std::string guid = GuidText(SDL_JoystickGetGUID(js));
    // A raw joystick has no known family, so its own GUID serves as both hardware and type
    // identifier.
    pad->SetHardware(guid, guid, PadFamily::Generic);
    pad->SetDeviceInstance(instance);
    d.controllerId = pad->id();
    s.devices[instance] = d;
    s.input->ConnectJoystick(std::move(pad));
  }

  // A recognised pad can report its removal twice, as a controller and as a joystick. The first
  // event erases the entry and the second finds nothing and returns.
  static void Remove(State& s, SDL_JoystickID instance) {
    auto it = s.devices.find(instance);
    if (it == s.devices.end()) return;
    // Copied because the erase below invalidates the iterator, while the handles and the
    // controller id are still needed afterwards.
    Device d = it->second;
    s.devices.erase(it);
    s.input->DisconnectJoystick(d.controllerId);
    if (d.pad) SDL_GameControllerClose(d.pad);
    if (d.joystick) SDL_JoystickClose(d.joystick);
  }

  // Finds the Joystick for an event, but only when the device was opened the way the event
  // expects. SDL also sends plain joystick events for recognised pads; the raw test drops those,
  // which would otherwise be applied a second time with the wrong numbering.
  static Joystick* Pad(State& s, SDL_JoystickID instance, bool raw) {
    auto it = s.devices.find(instance);
    if (it == s.devices.end() || (it->second.joystick != nullptr) != raw) return nullptr;
    return s.input->FindJoystick(it->second.controllerId);
  }

  // Gives the input layer's number for an SDL finger, or -1 for an unknown finger when create is
  // false. Numbers only count up: two touches get 0 and 1, and a finger that lifts and lands again
  // gets 2.
  static int Finger(State& s, SDL_FingerID id, bool create) {
    auto it = s.fingers.find(id);
    if (it != s.fingers.end()) return it->second;
    if (!create) return -1;
    int f = s.nextFinger++;
    s.fingers[id] = f;
    return f;
  }

  // Applies one SDL event to the devices. It only records input; actions change at the next
  // InputSystem::Sample. The caller must have checked that s.input is set.
  static void Handle(State& s, const SDL_Event& e) {
    InputSystem& in = *s.input;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The system's key repeat is ignored because Player::Sample produces its own repeats from
        // each action's delay and rate.
        if (e.key.repeat) break;
        KeyCode k = KeyFromScancode(e.key.keysym.scancode);
        if (k != KeyCode::None) in.keyboard().SetKeyInput(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches are read as touches
        in.mouse().SetPositionInput(ScreenPoint(s, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Renumbers the buttons, as SDL counts left, middle, right while the input layer counts
        // left, right, middle. Other buttons keep -1 and only move the pointer.
        int b = -1;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = 0; break;
          case SDL_BUTTON_RIGHT: b = 1; break;
          case SDL_BUTTON_MIDDLE: b = 2; break;
          case SDL_BUTTON_X1: b = 3; break;
          case SDL_BUTTON_X2: b = 4; break;
          default: break;
        }
        // The position is set before the button so that a click is read at the point where it
        // happened, even without a motion event before it.
        in.mouse().SetPositionInput(ScreenPoint(s, e.button.x, e.button.y));
        if (b >= 0) in.mouse().SetMouseButtonInput(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its amounts with the opposite sign; multiplying by -1 keeps up
        // positive for either setting.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        in.mouse().AddScrollInput({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For added events, which is a device index; for the removed events below it is an
        // instance id. The two must not be mixed up.
        AddPad(s, e.cdevice.which);
        break;
      case SDL_JOYDEVICEADDED:
        AddRawJoystick(s, e.jdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        Remove(s, e.cdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        Remove(s, e.jdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (Joystick* j = Pad(s, e.cbutton.which, false)) {
          int el = PadButton(e.cbutton.button);
          if (el >= 0) j->SetButtonInput(el, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (Joystick* j = Pad(s, e.caxis.which, false)) {
          float v = AxisValue(e.caxis.value);
          using namespace pad_element;
          switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: j->SetAxisInput(kLeftStickX, v); break;
            // SDL's stick y grows downwards, so it is negated to match the up-positive elements.
            // Triggers rest at 0 and need no change.
            case SDL_CONTROLLER_AXIS_LEFTY: j->SetAxisInput(kLeftStickY, -v); break;
            case SDL_CONTROLLER_AXIS_RIGHTX: j->SetAxisInput(kRightStickX, v); break;
            case SDL_CONTROLLER_AXIS_RIGHTY: j->SetAxisInput(kRightStickY, -v); break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: j->SetAxisInput(kLeftTrigger, v); break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: j->SetAxisInput(kRightTrigger, v); break;
            default: break;
          }
        }
        break;
      case SDL_JOYAXISMOTION:
        // Axes come first in a raw joystick's numbering, so the SDL axis index already is the
        // element id.
        if (Joystick* j = Pad(s, e.jaxis.which, true)) j->SetAxisInput(e.jaxis.axis, AxisValue(e.jaxis.value));
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (Joystick* j = Pad(s, e.jbutton.which, true)) {
          // Pad has just found this entry, so the lookup can't insert an empty one.
          const Device& d = s.devices[e.jbutton.which];
          j->SetButtonInput(d.axes + e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        }
        break;
      case SDL_JOYHATMOTION:
        if (Joystick* j = Pad(s, e.jhat.which, true)) {
          const Device& d = s.devices[e.jhat.which];
          // Hats follow the axes and buttons with four elements each. With 2 axes and 12 buttons,
          // hat 1 starts at 2 + 12 + 4 = 18, so up is 18, right 19, down 20 and left 21.
          int base = d.axes + d.buttons + e.jhat.hat * 4;
          // All four directions are written on each event, so leaving a direction releases it. A
          // diagonal sets two bits and therefore holds two elements.
          j->SetButtonInput(base + 0, (e.jhat.value & SDL_HAT_UP) != 0);
          j->SetButtonInput(base + 1, (e.jhat.value & SDL_HAT_RIGHT) != 0);
          j->SetButtonInput(base + 2, (e.jhat.value & SDL_HAT_DOWN) != 0);
          j->SetButtonInput(base + 3, (e.jhat.value & SDL_HAT_LEFT) != 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger coordinates run from 0 to 1 with y down. On a 1000x500 screen, (0.25, 0.2)
        // becomes (250, 400).
        glm::vec2 p{e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height()};
        if (e.type == SDL_FINGERDOWN) {
          in.BeginTouchInput(Finger(s, e.tfinger.fingerId, true), p);
        } else if (e.type == SDL_FINGERMOTION) {
          int f = Finger(s, e.tfinger.fingerId, false);
          if (f >= 0) in.MoveTouchInput(f, p);
        } else {
          int f = Finger(s, e.tfinger.fingerId, false);
          if (f >= 0) in.EndTouchInput(f);
          // Forgetting the finger makes its next touch a new one, even if SDL uses the same id
          // again.
          s.fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus may not be delivered here, and a
        // held key would then stay down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.ClearAllInput();
        break;
      default:
        break;
    }
  }
};

// The player and the scripted device receive a reference to a system still under construction. The
// Player constructor only stores it; it must not call into the system at this point.
InputSystem::InputSystem()
    : keyboard_(std::make_unique<Keyboard>()),
      mouse_(std::make_unique<Mouse>()),
      custom_(std::make_unique<CustomController>(0, "Touch Controller",
                                                 std::vector<ControllerElement>{})),
      player_(std::make_unique<Player>(*this, 0)),
      scripted_(*this) {}

InputSystem::~InputSystem() {
  // Loops over a copy, so a mapper that takes itself off mappers_ while detaching can't invalidate
  // the iteration.
  for (InputMapper* m : std::vector<InputMapper*>(mappers_)) m->DetachFromSystem();
  ForgetCurrent(this);
  // Closes the SDL devices while the rest of the system is still alive, rather than leaving it to
  // member destruction.
  backend_.reset();
}

void InputSystem::AttachPlatform(PlatformModule& platform) {
  // A second call does nothing, even for another platform, so events are not handled twice.
  if (backend_) return;
  backend_ = std::make_unique<Backend>();
  backend_->state->input = this;
  backend_->state->platform = &platform;
  // The listener stays in the platform's list and may outlive this system. Once the Backend is
  // gone the lock fails and events are ignored.
  std::weak_ptr<Backend::State> weak = backend_->state;
  platform.hooks().listeners.push_back([weak](const SDL_Event& e) {
    auto s = weak.lock();
    if (s && s->input) Backend::Handle(*s, e);
  });
  // Pads already plugged in arrive as device-added events at the next poll.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) {
    backend_->subsystems = true;
    SDL_GameControllerEventState(SDL_ENABLE);
    SDL_JoystickEventState(SDL_ENABLE);
  } else {
    // Not fatal: the listener is already in place, so keyboard, mouse and touch events still work.
    Log::Warning(std::string("Input: game controllers are not available: ") + SDL_GetError());
  }
}

}  // namespace eng

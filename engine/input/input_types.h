#pragma once
// Shared vocabulary of the input layer: controller kinds, element kinds, axis halves and poles,
// and the element identifiers of the keyboard, the mouse and a standard game pad.
#include <cstdint>
#include <string_view>

namespace eng {

/// Controller kinds. The numbers are stored in the controls file; keep them.
enum class ControllerType : int { Keyboard = 0, Mouse = 1, Joystick = 2, Custom = 20 };

enum class InputActionType : int { Axis = 0, Button = 1 };

/// Which element of a controller a binding reads.
enum class ControllerElementType : int { Axis = 0, Button = 1 };

/// The part of an axis element a binding reads: all of it, or only its positive or negative half.
enum class AxisRange : int { Full = 0, Positive = 1, Negative = 2 };

/// The pole of an action a binding feeds (button actions always use Positive).
enum class Pole : int { Positive = 0, Negative = 1 };

/// Keyboard keys, by position on a US layout (so WASD stays WASD on other layouts). The value is
/// the keyboard's element identifier id; the name (KeyName) is its element name.
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, CapsLock,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Insert, Delete, Home, End, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma,
  Period, Slash,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
  Print, ScrollLock, Pause, Menu,
  Count
};

/// The element name of a key ("Space", "Left Shift", "A", "Up Arrow", "1"); "" for None.
std::string_view KeyName(KeyCode key);
/// The key of an element name; KeyCode::None when there is none.
KeyCode KeyFromName(std::string_view name);

/// Mouse element identifiers: axes 0-3, buttons from 4.
namespace mouse_element {
inline constexpr int kHorizontal = 0;       ///< "Mouse Horizontal": pointer delta x (pixels).
inline constexpr int kVertical = 1;         ///< "Mouse Vertical": pointer delta y (pixels, up).
inline constexpr int kWheel = 2;            ///< "Mouse Wheel": 0.1 per notch, up positive.
inline constexpr int kWheelHorizontal = 3;  ///< "Mouse Wheel Horizontal": 0.1 per notch.
inline constexpr int kLeftButton = 4;       ///< "Left Mouse Button" (mouse button 0).
inline constexpr int kRightButton = 5;      ///< "Right Mouse Button" (mouse button 1).
inline constexpr int kMiddleButton = 6;     ///< "Mouse Button 3" (mouse button 2).
inline constexpr int kButton4 = 7;          ///< "Mouse Button 4".
inline constexpr int kButton5 = 8;          ///< "Mouse Button 5".
inline constexpr int kButtonCount = 5;
}  // namespace mouse_element

/// Element identifiers of a recognised game pad (standard layout): axes 0-5, buttons from 6.
/// Raw joysticks that the pad database does not know use their own numbering: axes first
/// ("Axis 1".."Axis N"), then buttons ("Button 1".."Button M"), then hats.
namespace pad_element {
inline constexpr int kLeftStickX = 0;
inline constexpr int kLeftStickY = 1;  ///< Up positive.
inline constexpr int kRightStickX = 2;
inline constexpr int kRightStickY = 3;  ///< Up positive.
inline constexpr int kLeftTrigger = 4;
inline constexpr int kRightTrigger = 5;
inline constexpr int kAxisCount = 6;
inline constexpr int kActionBottom = 6;  ///< "A" on most pads, cross on others.
inline constexpr int kActionRight = 7;
inline constexpr int kActionLeft = 8;
inline constexpr int kActionTop = 9;
inline constexpr int kLeftShoulder = 10;
inline constexpr int kRightShoulder = 11;
inline constexpr int kBack = 12;
inline constexpr int kStart = 13;
inline constexpr int kGuide = 14;
inline constexpr int kLeftStickButton = 15;
inline constexpr int kRightStickButton = 16;
inline constexpr int kDPadUp = 17;
inline constexpr int kDPadDown = 18;
inline constexpr int kDPadLeft = 19;
inline constexpr int kDPadRight = 20;
inline constexpr int kButtonCount = 15;
inline constexpr int kElementCount = kAxisCount + kButtonCount;
}  // namespace pad_element

/// The pad families the glyphs tell apart, by hardware type identifier.
enum class PadFamily : int { Generic = 0, Xbox, PlayStation, Switch };

}  // namespace eng

/*
 * Converts between KeyCode values and their element names through one table indexed by the enum
 * value, so both directions agree.
 */
#include "engine/input/input_types.h"

#include <array>

namespace eng {

namespace {

// The order must follow KeyCode exactly, since position is the only link between them. Too many
// names fail to compile, but a missing one shifts the later names and leaves an empty one at the
// end.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kKeyNames = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Caps Lock",
    "Left Shift", "Right Shift", "Left Control", "Right Control", "Left Alt", "Right Alt",
    "Left Command", "Right Command",
    "Up Arrow", "Down Arrow", "Left Arrow", "Right Arrow",
    "Insert", "Delete", "Home", "End", "Page Up", "Page Down",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Left Bracket", "Right Bracket", "Backslash", "Semicolon", "Quote",
    "Back Quote", "Comma", "Period", "Slash",
    "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6",
    "Keypad 7", "Keypad 8", "Keypad 9",
    "Keypad Period", "Keypad Divide", "Keypad Multiply", "Keypad Minus", "Keypad Plus",
    "Keypad Enter",
    "Print", "Scroll Lock", "Pause", "Menu",
};

}  // namespace

std::string_view KeyName(KeyCode key) {
  int i = static_cast<int>(key);
  // Guards the index, so a number cast from outside the enum yields an empty name.
  if (i <= 0 || i >= static_cast<int>(KeyCode::Count)) return "";
  return kKeyNames[i];
}

KeyCode KeyFromName(std::string_view name) {
  if (name.empty()) return KeyCode::None;
  // An exact, case-sensitive linear search: "Space" is found, "space" gives None.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
    if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

}  // namespace eng

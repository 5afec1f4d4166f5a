#pragma once
// The system mouse cursor as game code sees it: shown or hidden. The window back end applies
// the state each frame; headless runs keep only the flag.
namespace eng {

class Cursor {
 public:
  /// Whether the system cursor is shown (true at start).
  static bool visible();
  static void SetVisible(bool visible);
};

}  // namespace eng

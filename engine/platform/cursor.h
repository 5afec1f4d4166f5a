#pragma once
// The mouse cursor as game code sees it: shown or hidden, and its picture. The window back end
// applies the state each frame (the picture as a colour cursor with its hot spot); headless runs
// keep only the state.
#include <cstdint>
#include <vector>

namespace eng {

class Cursor {
 public:
  /// Whether the cursor is shown (true at start).
  static bool visible();
  static void SetVisible(bool visible);

  /// The cursor's picture: RGBA8 rows from the top, `hotX`, `hotY` from the top-left corner.
  /// False (nothing changed) for an empty or inconsistent picture or a hot spot outside it.
  static bool SetImage(int width, int height, std::vector<uint8_t> rgbaTopDown, int hotX,
                       int hotY);
  /// Back to the system's arrow.
  static void ClearImage();

  struct Image {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint8_t> rgba;  ///< Rows from the top; empty for the system's arrow.
  };
  static const Image& image();
  /// Changes with every SetImage or ClearImage.
  static uint32_t imageVersion();
};

}  // namespace eng

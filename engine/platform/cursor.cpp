/*
 * Holds the process-wide cursor state; each picture change raises a version number, so a reader
 * can tell when to fetch the picture again.
 */
#include "engine/platform/cursor.h"

#include <cstddef>
#include <utility>

namespace eng {

namespace {
bool cursorVisible = true;
Cursor::Image cursorImage;
uint32_t cursorVersion = 0;
}  // namespace

bool Cursor::visible() { return cursorVisible; }
void Cursor::SetVisible(bool visible) { cursorVisible = visible; }

bool Cursor::SetImage(int width, int height, std::vector<uint8_t> rgbaTopDown, int hotX,
                      int hotY) {
  // The buffer must match exactly, so 32 by 32 needs 4096 bytes. The hot spot must lie on a pixel,
  // hence at most width - 1 and height - 1.
  if (width <= 0 || height <= 0 || width > 256 || height > 256 ||
      rgbaTopDown.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4 ||
      hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
    return false;
  cursorImage = Image{width, height, hotX, hotY, std::move(rgbaTopDown)};
  ++cursorVersion;
  return true;
}

void Cursor::ClearImage() {
  cursorImage = Image{};
  ++cursorVersion;
}

const Cursor::Image& Cursor::image() { return cursorImage; }
uint32_t Cursor::imageVersion() { return cursorVersion; }

}  // namespace eng

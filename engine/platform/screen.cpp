#include "engine/platform/screen.h"

namespace eng {
namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  bool fullScreen = false;
};
ScreenState& State() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  auto& s = State();
  if (s.width == width && s.height == height) return;
  s.width = width;
  s.height = height;
  resized().Invoke(width, height);
}

void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : kDefaultDpi; }
void Screen::SetFullScreenState(bool fullScreen) { State().fullScreen = fullScreen; }

void Screen::Reset() {
  SetSize(kDefaultWidth, kDefaultHeight);
  State().dpi = kDefaultDpi;
  State().fullScreen = false;
}

Event<int, int>& Screen::resized() {
  static Event<int, int> e;
  return e;
}

}  // namespace eng

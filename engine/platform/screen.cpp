/*
 * Keeps one process-wide screen state that starts at the headless defaults. Of the setters, only a
 * real size change notifies listeners.
 */
#include "engine/platform/screen.h"

namespace eng {
namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  bool fullScreen = false;
  glm::vec4 safeArea{0};  // width or height 0: the whole screen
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
glm::vec4 Screen::safeArea() {
  const auto& s = State();
  // Resolved on each read, so an unset area follows the size: at 1280x720 it is (0, 0, 1280, 720).
  if (s.safeArea.z <= 0 || s.safeArea.w <= 0)
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  return s.safeArea;
}

void Screen::SetSize(int width, int height) {
  // A size of zero or below keeps the last good one, and an unchanged size raises nothing, so
  // several window events for one resize notify once.
  if (width <= 0 || height <= 0) return;
  auto& s = State();
  if (s.width == width && s.height == height) return;
  // Both values are stored before the event, so listeners that read Screen see the new size.
  s.width = width;
  s.height = height;
  resized().Invoke(width, height);
}

void Screen::SetDpi(float dpi) { State().dpi = dpi > 0 ? dpi : kDefaultDpi; }
void Screen::SetFullScreenState(bool fullScreen) { State().fullScreen = fullScreen; }
void Screen::SetSafeArea(const glm::vec4& area) { State().safeArea = area; }

void Screen::Reset() {
  SetSize(kDefaultWidth, kDefaultHeight);
  State().dpi = kDefaultDpi;
  State().fullScreen = false;
  State().safeArea = glm::vec4(0);
}

Event<int, int>& Screen::resized() {
  static Event<int, int> e;
  return e;
}

}  // namespace eng

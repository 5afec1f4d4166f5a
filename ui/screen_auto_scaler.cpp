/*
 * Computes a canvas scale from the screen's pixel size and density, and separately anchors a panel
 * to the safe area. On start the scaler switches its canvas to constant pixel size and, one frame
 * later, reduces the screen size for dense displays, then turns that size into a scale factor. The
 * measured width and height and the reduced size are static, so all scalers share them. The
 * safe-area part looks up its rectangle in Awake and sets the anchors once in Start.
 */
#include "ui/screen_auto_scaler.h"

#include <algorithm>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"

namespace vostamar {

void ScreenAutoScaler::Describe(eng::Fields<ScreenAutoScaler>& f) {
  f.Field("canvasScaler", &ScreenAutoScaler::canvasScaler);
  f.Field("defaultResolution", &ScreenAutoScaler::defaultResolution);
  f.Field("enable", &ScreenAutoScaler::enable);
  f.Field("_defaultUIScaleFactor", &ScreenAutoScaler::_defaultUIScaleFactor);
  f.Field("dpi", &ScreenAutoScaler::dpi);
  f.Method("UpdateResolution", &ScreenAutoScaler::UpdateResolution);
  f.Method("RefreshDPI", &ScreenAutoScaler::RefreshDPI);
}

// Width and Height each cache on their own first call, so a later change of the screen goes
// unnoticed until ForgetScreenSize clears both.
float ScreenAutoScaler::Width() {
  if (!_width) _width = static_cast<float>(eng::Screen::width());
  return *_width;
}
float ScreenAutoScaler::Height() {
  if (!_height) _height = static_cast<float>(eng::Screen::height());
  return *_height;
}
void ScreenAutoScaler::ForgetScreenSize() {
  _width.reset();
  _height.reset();
}

glm::ivec2 ScreenAutoScaler::ScaledScreenSize(glm::vec2 size, float density, int dpi) {
  // With a limit of 190, a 1080 x 1920 screen at density 380 is halved to 540 x 960. A limit of
  // zero or less turns the reduction off and also keeps the division from using zero.
  if (dpi > 0 && density > static_cast<float>(dpi)) size /= density / static_cast<float>(dpi);
  return glm::ivec2(static_cast<int>(size.x), static_cast<int>(size.y));
}

float ScreenAutoScaler::ScaleFactorFor(glm::ivec2 screenSize, glm::ivec2 reference,
                                       float factor) {
  // A reference without a positive size can't be divided by, so the plain factor is used.
  // Otherwise the smaller ratio wins, so the layout fits on both axes: 540 x 960 against 1080 x
  // 1920 gives 0.5, times 1.65 is 0.825.
  if (reference.x <= 0 || reference.y <= 0) return factor;
  return std::min(static_cast<float>(screenSize.y) / static_cast<float>(reference.y),
                  static_cast<float>(screenSize.x) / static_cast<float>(reference.x)) *
         factor;
}

void ScreenAutoScaler::Start() {
  if (!enable) return;
  // A scaler assigned in content is kept; the lookup on the same object only fills an empty
  // reference.
  if (!canvasScaler) canvasScaler = gameObject().GetComponent<eng::CanvasScaler>();
  if (eng::CanvasScaler* scaler = canvasScaler.get())
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ConstantPixelSize;
  NextUpdate([this] { UpdateResolution(); }, 1);
}

void ScreenAutoScaler::NextUpdate(std::function<void()> action, int count) {
  StartCoroutine(WaitFrames(std::move(action), count));
}

// The action is taken by value so that the coroutine owns it across the waits. A count of zero or
// less skips the loop and awaits no frame.
eng::Coroutine ScreenAutoScaler::WaitFrames(std::function<void()> action, int count) {
  for (int i = 0; i < count; ++i) co_await eng::NextFrame{};
  // The sequence stops with its component, so reaching this line means it still exists.
  if (action) action();
}

void ScreenAutoScaler::RefreshDPI() {
  const float density = eng::Screen::dpi();
  // Only the size the canvas is scaled for changes; the display mode stays the player's.
  _screenSize = ScaledScreenSize({Width(), Height()}, density, dpi);
  eng::Log::Info(" NEW DPI " + std::to_string(density), this);
}

void ScreenAutoScaler::UpdateResolution() {
  // Must come first: it refills the shared _screenSize that the scale is computed from.
  RefreshDPI();
  if (eng::CanvasScaler* scaler = canvasScaler.get())
    scaler->SetScaleFactor(ScaleFactorFor(_screenSize, defaultResolution, _defaultUIScaleFactor));
}

void SafeAreaResizer::Describe(eng::Fields<SafeAreaResizer>&) {}

void SafeAreaResizer::Awake() { _panel = gameObject().GetComponent<eng::RectTransform>(); }

void SafeAreaResizer::Start() {
  const glm::vec4 a = eng::Screen::safeArea();
  ApplySafeArea({a.x, a.y, a.z, a.w});
}

void SafeAreaResizer::ApplySafeArea(const eng::Rect& r) {
  eng::RectTransform* panel = _panel.get();
  // The current screen size is read here, not the cached one of the scaler. On a 1000 x 2000
  // screen, a safe area at (0, 100) sized 1000 x 1800 gives anchors (0, 0.05) and (1, 0.95).
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  if (!panel || w <= 0 || h <= 0) return;
  panel->SetAnchors({r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h});
}

eng::Rect SafeAreaResizer::GetIphoneXSafeArea(bool isPortrait) {
  return isPortrait ? eng::Rect{0, 132, 1125, 2202} : eng::Rect{132, 0, 861, 2373};
}

}  // namespace vostamar

#pragma once
// Fitting the whole canvas to the screen: the auto-scaler sets a constant-pixel-size canvas's
// scale from the screen's size and density, and the safe-area resizer fits a panel into the
// part of a notched screen that shows everything.
#include <functional>
#include <optional>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {
class CanvasScaler;
}  // namespace eng

namespace vostamar {

/// Scales the canvas to the screen as if a dense screen had a density of `dpi`: its pixel size
/// is divided by (density / dpi) before the scale is taken. The display mode is never changed:
/// only the canvas's scale follows the computed size.
class ScreenAutoScaler : public eng::Behaviour {
 public:
  eng::Ref<eng::CanvasScaler> canvasScaler;  ///< The canvas scaler of the same object.
  glm::ivec2 defaultResolution{1080, 1920};  ///< The reference size, pixels (1080 x 1920).
  bool enable = true;                        ///< Off: the component does nothing (true).
  float _defaultUIScaleFactor = 1.65f;       ///< Scale at the reference size (1.65).
  int dpi = 190;                             ///< Densities above it are scaled down (190).

  // ---- Run-time state ----
  /// The screen's pixel size, taken at first use and kept for the life of the process.
  static inline std::optional<float> _width, _height;
  static inline glm::ivec2 _screenSize{0};  ///< The size the scale is computed from.

  static float Width();
  static float Height();
  /// The next use takes the screen's size again (tests, and a display that changed).
  static void ForgetScreenSize();

  /// The screen size a density is treated as: `size` divided by (density / dpi) when the
  /// density exceeds `dpi`, else unchanged; truncated to whole pixels.
  static glm::ivec2 ScaledScreenSize(glm::vec2 size, float density, int dpi);
  /// min(height / reference height, width / reference width) × factor.
  static float ScaleFactorFor(glm::ivec2 screenSize, glm::ivec2 reference, float factor);

  /// Waits `count` frames, then runs `action` (not when the component went meanwhile).
  void NextUpdate(std::function<void()> action, int count);
  void UpdateResolution();
  void RefreshDPI();

  static void Describe(eng::Fields<ScreenAutoScaler>& f);
  void Start() override;
  const char* typeName() const override { return "ScreenAutoScaler"; }

 private:
  eng::Coroutine WaitFrames(std::function<void()> action, int count);
};

/// Fits its own rectangle's anchors to the screen's safe area, once, when it starts.
class SafeAreaResizer : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> _panel;  ///< Its own rectangle, taken when created.

  /// Anchors = the safe rectangle `r` (pixels) as fractions of the screen.
  void ApplySafeArea(const eng::Rect& r);
  /// A fixed tall-phone safe area: (0, 132, 1125, 2202) in portrait, (132, 0, 861, 2373)
  /// otherwise.
  static eng::Rect GetIphoneXSafeArea(bool isPortrait);

  static void Describe(eng::Fields<SafeAreaResizer>& f);
  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "SafeAreaResizer"; }
};

}  // namespace vostamar

#pragma once
// Scene-wide lighting and the quality settings (anti-aliasing, shadows, resolution).
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Light;

struct RenderSettings {
  /// Light added to every lit surface regardless of direction (linear RGB).
  static glm::vec4 ambientLight;
  /// The light whose shadow map is drawn; when null, the brightest directional light with shadows.
  static Ref<Light> sun;
  static void Reset();
};

struct QualitySettings {
  enum class ShadowQuality {
    Off,   ///< No shadow map is drawn.
    Low,   ///< kShadowMapLow texels a side, one tap.
    High,  ///< kShadowMapHigh texels a side, filtered.
  };
  static constexpr int kShadowMapLow = 1024;
  static constexpr int kShadowMapHigh = 2048;
  static constexpr int kMaxAntiAliasing = 8;

  /// MSAA samples of the screen picture: 0 or 1 for none, 2, 4, 8.
  static int antiAliasing;
  static ShadowQuality shadows;
  /// Shadows are drawn out to this distance from the camera, units (default 80).
  static float shadowDistance;
  /// Size of the rendered picture relative to the window, 0.25..1 (default 1).
  static float resolutionScale;
  static void Reset();
};

}  // namespace eng

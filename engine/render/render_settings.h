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
  /// Multiplies the ambient light by the sun's colour and intensity, so a dim blue night sun
  /// darkens the shadows too (default false: ambient as set).
  static bool ambientTintedBySun;
  /// Linear distance fog: surfaces fade into `fogColor` from `fogStartDistance` to
  /// `fogEndDistance` units from the camera; cameras that clear to a colour clear to the fog
  /// colour. The fog colour is tinted like the ambient light (default off).
  static bool fog;
  static glm::vec4 fogColor;
  static float fogStartDistance;
  static float fogEndDistance;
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
  /// Texels a side of the shadow map; 0 (the default) takes the quality's size. Kept within
  /// kShadowMapMin..kShadowMapMax and rounded down to a power of two when drawn.
  static int shadowMapSize;
  static constexpr int kShadowMapMin = 256;
  static constexpr int kShadowMapMax = 4096;
  /// The size the shadow pass draws at now (0 when shadows are off).
  static int EffectiveShadowMapSize();
  /// Shadows are drawn out to this distance from the camera, units (default 80).
  static float shadowDistance;
  /// Size of the rendered picture relative to the window, 0.25..1 (default 1).
  static float resolutionScale;
  static void Reset();
};

}  // namespace eng

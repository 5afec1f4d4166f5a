#pragma once
// Panels and world-space labels that follow the player's interface-scale setting
// (SettingsManager::uiReferenceResolutionFactor, 0.8 to 1.2). The two handlers follow every
// change; the two adjusters read the setting only when they are enabled.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class CanvasScaler;
}  // namespace eng

namespace vostamar {

/// The interface scale as a percentage: 50 at the factor 1.2, 100 at 1.0, 150 at 0.8 (clamped);
/// 100 without a settings manager.
float UIScalePercentage();
float UIScalePercentage(float factor);
/// Where the percentage lies between two scales, 0..1 (0 when they are equal).
float UIScaleBlend(float minScale, float maxScale);

/// Takes the canvas scaler of its object and listens to scale changes; the scaler itself is
/// left as it is.
class UIScaleHandler : public eng::Behaviour {
 public:
  eng::Ref<eng::CanvasScaler> scaler;  ///< The canvas scaler of its object, taken at start.

  void Refresh() {}
  static void Describe(eng::Fields<UIScaleHandler>& f);
  void Start() override;
  void OnDestroy() override { changed_.Disconnect(); }
  const char* typeName() const override { return "UIScaleHandler"; }

 private:
  eng::Connection changed_;
};

/// Scales a world-space label: its scale at start × (2 − factor), 1.2 at 0.8 and 0.8 at 1.2.
class UIScaleHandlerWorld : public eng::Behaviour {
 public:
  float originScale = 1;  ///< The local x scale at start (1; replaced when it starts).

  void Refresh();
  static void Describe(eng::Fields<UIScaleHandlerWorld>& f);
  void Start() override;
  void OnDestroy() override { changed_.Disconnect(); }
  const char* typeName() const override { return "UIScaleHandlerWorld"; }

 private:
  eng::Connection changed_;
};

/// Sets the spacing of the vertical layout group on its object from the interface scale, each
/// time it is enabled.
class AdjustLayoutGroupSpacingBasedOnUIScale : public eng::Behaviour {
 public:
  float minSpacing = 0;  ///< Spacing at minScale, units.
  float maxSpacing = 0;  ///< Spacing at maxScale, units.
  float minScale = 100;  ///< Percentage of minSpacing (100).
  float maxScale = 100;  ///< Percentage of maxSpacing (100).

  static void Describe(eng::Fields<AdjustLayoutGroupSpacingBasedOnUIScale>& f);
  void OnEnable() override;
  const char* typeName() const override { return "AdjustLayoutGroupSpacingBasedOnUIScale"; }
};

/// Sets its object's scale and anchored x from the interface scale, each time it is enabled.
class AdjustSizeAndPositionBasedOnUIScale : public eng::Behaviour {
 public:
  bool useSize = true;   ///< Sets the local scale on all axes (true).
  float minSize = 0, maxSize = 0;  ///< Scale at minScale and maxScale.
  bool useXPos = false;  ///< Sets the anchored x (false).
  float minXPos = 0, maxXPos = 0;  ///< Anchored x at minScale and maxScale, units.
  float minScale = 100;  ///< Percentage (100).
  float maxScale = 100;  ///< Percentage (100).

  static void Describe(eng::Fields<AdjustSizeAndPositionBasedOnUIScale>& f);
  void OnEnable() override;
  const char* typeName() const override { return "AdjustSizeAndPositionBasedOnUIScale"; }
};

}  // namespace vostamar

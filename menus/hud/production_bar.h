#pragma once
// The progress bar of a building's production or charge: a small world-space canvas over the
// building with one filled image. Unit respawners, the blacksmith and forge upgrades, the shrine
// and charged attacks hand it their progress.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace vostamar {

class ProductionBar : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> canvasParent;  ///< The bar's canvas; shown while progress is above 0.
  eng::Ref<eng::Image> fill;               ///< The filled image showing the progress.
  float fillAmount = -1;  ///< The last progress shown; -1 so that the first update applies.

  static void Describe(eng::Fields<ProductionBar>& f);
  /// Shows progress 0..1: nothing happens when it equals the last value; otherwise the canvas is
  /// shown exactly when the progress is above 0 and the fill takes it.
  void UpdateVisual(float fillAmount);
  const char* typeName() const override { return "ProductionBar"; }
};

}  // namespace vostamar

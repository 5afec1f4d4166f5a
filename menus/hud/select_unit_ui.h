#pragma once
// The ring over a production building that shows the progress of choosing its unit type: the
// chosen type's picture inside a radial fill.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class Sprite;
}  // namespace eng

namespace vostamar {

class SelectUnitUI : public eng::Behaviour {
 public:
  static constexpr float kHiddenAbove = 0.99f;  ///< Progress past which the ring goes.

  eng::Ref<eng::GameObject> canvas;       ///< The ring's canvas.
  eng::Ref<eng::Image> image;             ///< Shows the unit type's picture.
  eng::Ref<eng::Image> progressRingImage;  ///< The progress ring (a radial fill).

  static void Describe(eng::Fields<SelectUnitUI>& f);
  /// Shows the canvas while `visible` and the progress is at most 0.99, with the type's picture
  /// and the ring filled to the progress.
  void UpdateState(bool visible, std::shared_ptr<eng::Sprite> sprite, float selectProgress);
  const char* typeName() const override { return "SelectUnitUI"; }
};

}  // namespace vostamar

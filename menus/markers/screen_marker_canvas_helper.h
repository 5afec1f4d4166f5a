#pragma once
// The canvas area of the screen markers, whose size in canvas units the marker manager works in.
// The first helper created is the one in use; when it goes, the oldest one left takes over.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class RectTransform;
}

namespace vostamar {

class ScreenMarkerCanvasHelper : public eng::Behaviour {
 public:
  static eng::Ref<ScreenMarkerCanvasHelper> instance;

  eng::Ref<eng::RectTransform> ownRT;  ///< The markers' canvas area, centred on the screen.

  float Height() const;  ///< The area's height in canvas units; 0 without one.
  float Width() const;   ///< The area's width in canvas units; 0 without one.

  static void Describe(eng::Fields<ScreenMarkerCanvasHelper>& f);
  const char* typeName() const override { return "ScreenMarkerCanvasHelper"; }
  void Awake() override;
  void OnDestroy() override;

 private:
  static std::vector<eng::Ref<ScreenMarkerCanvasHelper>>& Created();
};

}  // namespace vostamar

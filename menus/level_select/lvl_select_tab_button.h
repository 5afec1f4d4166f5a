#pragma once
// A tab button of the level menu: its image shows the hover colour while the pointer is over
// it, the selected colour while it is the chosen tab, and its own colour otherwise.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Image;
}  // namespace eng

namespace vostamar {

class LvlSelectTabButton : public eng::Behaviour {
 public:
  int tabNumber = 0;
  bool mouseIsOver = false;
  eng::Color colorBasic;  ///< The image's colour at start (run time).
  eng::Ref<eng::Image> image;
  eng::Color hoverColor{1, 1, 1, 1};
  eng::Color selectedColor{0.96f, 0.80f, 0.30f, 1};
  bool selected = false;

  static void Describe(eng::Fields<LvlSelectTabButton>& f);
  void OnPointerEnter() { mouseIsOver = true; }
  void OnPointerExit() { mouseIsOver = false; }
  /// The colour the image takes now.
  eng::Color CurrentColor() const;

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "LvlSelectTabButton"; }
};

}  // namespace vostamar

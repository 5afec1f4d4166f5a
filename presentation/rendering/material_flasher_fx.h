#pragma once
// The selection look of a unit's body: while selected (commanded by the hero) its renderers carry
// a bright rim; the flashes of hits are not part of it yet.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class MaterialFlasherFX : public eng::Behaviour {
 public:
  eng::Color selectedColor{1, 1, 1, 1};  ///< Outline colour while selected. Default white.
  bool selected = false;                 ///< Commanded by the hero.

  static void Describe(eng::Fields<MaterialFlasherFX>& f);
  void SetSelected(bool value);
  const char* typeName() const override { return "MaterialFlasherFX"; }
};

}  // namespace vostamar

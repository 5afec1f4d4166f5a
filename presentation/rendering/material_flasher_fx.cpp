#include "presentation/rendering/material_flasher_fx.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {

void MaterialFlasherFX::Describe(eng::Fields<MaterialFlasherFX>& f) {
  f.Field("selectedColor", &MaterialFlasherFX::selectedColor);
}

void MaterialFlasherFX::SetSelected(bool value) {
  selected = value;
  for (eng::MeshRenderer* r : gameObject().GetComponentsInChildren<eng::MeshRenderer>()) {
    eng::MaterialPropertyBlock block = r->propertyBlock();
    if (value)
      block.SetColor("_OutlineColor", selectedColor.vec4());
    else
      block.Remove("_OutlineColor");
    r->SetPropertyBlock(block);
  }
}

}  // namespace vostamar

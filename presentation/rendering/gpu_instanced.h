#pragma once
// Markers without behaviour: `GPUInstanced` names a renderer drawn instanced, and
// `GPUInstancingManager` the object that stands for the scene's instancing. The renderer
// instances every batch by itself, so neither changes how anything is drawn.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace eng {
class MeshRenderer;
}

namespace vostamar {

class GPUInstanced : public eng::Behaviour {
 public:
  eng::Ref<eng::MeshRenderer> mr;  ///< The renderer it marks.
  static void Describe(eng::Fields<GPUInstanced>& f);
  const char* typeName() const override { return "GPUInstanced"; }
};

class GPUInstancingManager : public eng::Behaviour {
 public:
  const char* typeName() const override { return "GPUInstancingManager"; }
};

}  // namespace vostamar

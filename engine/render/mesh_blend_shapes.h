#pragma once
// Blend-shape weights of the mesh drawn on this object: the MeshFilter's mesh becomes a copy of
// the shape-carrying mesh it held, re-blended on the CPU (in place, no allocation) at the end of
// a frame in which some weight changed, or at once by Apply. Weights run 0..100 by shape index;
// values outside are clamped, and an index the mesh has no shape for warns once.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshBlendShapes : public Behaviour {
 public:
  std::vector<float> weights;  ///< By shape index, 0..100 (the authored start; missing: 0).

  int blendShapeCount() const;
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  /// Blends now when some weight changed since the last blend.
  void Apply();
  /// The mesh with the shapes (the filter's mesh before this took it over); none until bound.
  const std::shared_ptr<Mesh>& sourceMesh() const { return source_; }

  void Start() override;
  void LateUpdate() override { Apply(); }
  static void Describe(Fields<MeshBlendShapes>& f);
  const char* typeName() const override { return "MeshBlendShapes"; }

 private:
  /// Takes the filter's mesh as the source and hands the filter the blended copy.
  bool Bind();
  std::shared_ptr<Mesh> source_;
  std::shared_ptr<Mesh> blended_;
  bool dirty_ = true;
  bool warned_ = false;
};

}  // namespace eng

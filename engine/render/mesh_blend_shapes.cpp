/*
 * Drives a blended copy of a filter's mesh from a list of weights. Bind swaps the copy into the
 * filter and keeps the original as the source; a changed weight marks the copy stale, and Apply
 * re-blends it from the source only when it is stale.
 */
#include "engine/render/mesh_blend_shapes.h"

#include <algorithm>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_filter.h"

namespace eng {

void MeshBlendShapes::Describe(Fields<MeshBlendShapes>& f) {
  f.Field("weights", &MeshBlendShapes::weights);
}

bool MeshBlendShapes::Bind() {
  // Binding twice would take the blended copy for the source, so the first success is final. Until
  // a filter with a mesh exists this returns false and later calls try again.
  if (blended_) return true;
  MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) return false;
  if (!filter->sharedMesh() && !filter->mesh.empty())
    filter->SetSharedMesh(MeshFilter::Builtin(filter->mesh));
  if (!filter->sharedMesh()) return false;
  source_ = filter->sharedMesh();
  blended_ = std::make_shared<Mesh>();
  blended_->SetName(source_->name() + " (blended)");
  filter->SetSharedMesh(blended_);
  // The copy is still empty here, so it must be blended once even if no weight changes.
  dirty_ = true;
  return true;
}

int MeshBlendShapes::blendShapeCount() const { return source_ ? source_->blendShapeCount() : 0; }

void MeshBlendShapes::SetBlendShapeWeight(int index, float weight) {
  Bind();
  if (index < 0 || (source_ && index >= source_->blendShapeCount())) {
    if (!warned_)
      Log::Warning("MeshBlendShapes: the mesh has no blend shape " + std::to_string(index) +
                       "; the weight is ignored",
                   this);
    warned_ = true;
    return;
  }
  weight = std::clamp(weight, 0.0f, 100.0f);
  if (static_cast<size_t>(index) >= weights.size()) weights.resize(static_cast<size_t>(index) + 1, 0);
  if (weights[static_cast<size_t>(index)] == weight) return;
  weights[static_cast<size_t>(index)] = weight;
  dirty_ = true;
}

float MeshBlendShapes::GetBlendShapeWeight(int index) const {
  return index >= 0 && static_cast<size_t>(index) < weights.size()
             ? weights[static_cast<size_t>(index)]
             : 0.0f;
}

void MeshBlendShapes::Start() {
  // Room for every shape now, so that setting a weight later never allocates.
  if (Bind() && weights.size() < static_cast<size_t>(source_->blendShapeCount()))
    weights.resize(static_cast<size_t>(source_->blendShapeCount()), 0);
  Apply();
}

void MeshBlendShapes::Apply() {
  // The dirty flag survives a failed bind, so the blend happens once a mesh turns up.
  if (!dirty_ || !Bind()) return;
  dirty_ = false;
  blended_->BlendFrom(*source_, weights);
}

}  // namespace eng

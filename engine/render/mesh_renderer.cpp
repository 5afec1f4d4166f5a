/*
 * Keeps a renderer's material list and its registration with the Renderer module. Slot 0 may hold
 * a private clone, tracked by ownsFirstMaterial_; each material setter clears that flag because
 * the list then holds what the caller passed in. Enabling registers the object and disabling
 * removes it.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace eng {

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& m) {
  sharedMaterials_ = std::move(m);
  ownsFirstMaterial_ = false;
}

void MeshRenderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& m) {
  sharedMaterials_.assign(m.begin(), m.end());
  ownsFirstMaterial_ = false;
}

void MeshRenderer::SetSharedMaterials(const std::shared_ptr<Material>& m, size_t count) {
  sharedMaterials_.assign(count, m);
  ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (sharedMaterials_.empty() || !sharedMaterials_.front()) return nullptr;
  if (!ownsFirstMaterial_) {
    // The clone takes the place of the shared material in slot 0, so sharedMaterial() returns it
    // too from here on.
    sharedMaterials_.front() = sharedMaterials_.front()->Clone();
    ownsFirstMaterial_ = true;
  }
  return sharedMaterials_.front();
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

// Replaces slot 0 alone; the materials of further sub-meshes stay.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  ownsFirstMaterial_ = false;
  if (sharedMaterials_.empty())
    sharedMaterials_.push_back(std::move(m));
  else
    sharedMaterials_[0] = std::move(m);
}

MeshFilter* MeshRenderer::filter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  if (!f || !f->sharedMesh()) return Bounds(transform().position(), glm::vec3(0));
  return TransformBounds(f->sharedMesh()->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Awake() {
  if (sharedMaterials_.empty())
    for (auto& name : materials) sharedMaterials_.push_back(MaterialLibrary::Get(name));
}

void MeshRenderer::OnEnable() {
  Engine* e = engine();
  // Kept so OnDisable removes the object from the same Renderer it joined; null without an engine
  // or module, which makes OnDisable do nothing.
  registered_ = e ? e->GetModule<Renderer>() : nullptr;
  if (registered_) registered_->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (registered_) registered_->Remove(*this);
  registered_ = nullptr;
}

}  // namespace eng

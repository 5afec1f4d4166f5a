#include "presentation/rendering/material_flasher_fx.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/rendering/building_mesh_tracker.h"

namespace vostamar {

namespace {
std::shared_ptr<eng::Material> Named(const std::string& name) {
  return name.empty() ? nullptr : eng::MaterialLibrary::Get(name);
}
}  // namespace

void MaterialFlasherFX::Describe(eng::Fields<MaterialFlasherFX>& f) {
  f.Field("targetRenderers", &MaterialFlasherFX::targetRenderers);
  f.Field("flashMaterial", &MaterialFlasherFX::flashMaterial);
  f.Field("specialFlashMaterial", &MaterialFlasherFX::specialFlashMaterial);
  f.Field("unitSelectedMaterial", &MaterialFlasherFX::unitSelectedMaterial);
  f.Field("selectedColor", &MaterialFlasherFX::selectedColor);
  f.Field("buildingMeshTracker", &MaterialFlasherFX::buildingMeshTracker);
}

void MaterialFlasherFX::Start() { MakePairs(); }

void MaterialFlasherFX::MakePairs() {
  if (paired_) return;
  paired_ = true;
  std::vector<eng::MeshRenderer*> renderers;
  if (targetRenderers.empty()) {
    renderers = gameObject().GetComponentsInChildren<eng::MeshRenderer>();
  } else {
    for (const auto& r : targetRenderers)
      if (eng::MeshRenderer* m = r.get()) renderers.push_back(m);  // empty entries are skipped
  }
  for (eng::MeshRenderer* r : renderers)
    targetRendererMaterialPairs.push_back({r, r->sharedMaterial(), r->sharedMaterials()});
}

void MaterialFlasherFX::ShowAll(const std::shared_ptr<eng::Material>& material) {
  for (RendererMaterialPair& p : targetRendererMaterialPairs)
    if (eng::MeshRenderer* r = p.renderer.get())
      r->SetSharedMaterials(material, std::max<size_t>(1, p.originalMaterials.size()));
}

void MaterialFlasherFX::ShowResting() {
  std::shared_ptr<eng::Material> selected = unitSelected ? Named(unitSelectedMaterial) : nullptr;
  for (RendererMaterialPair& p : targetRendererMaterialPairs) {
    eng::MeshRenderer* r = p.renderer.get();
    if (!r) continue;
    // In place: a flash that ends every few frames in a fight allocates nothing.
    if (selected)
      r->SetSharedMaterials(selected, std::max<size_t>(1, p.originalMaterials.size()));
    else
      r->SetSharedMaterials(p.originalMaterials);
    // Without a selected material the selection is an outline over the unit's own look.
    if (unitSelected && unitSelectedMaterial.empty())
      r->SetPropertyColor("_OutlineColor", selectedColor.vec4());
    else
      r->RemoveProperty("_OutlineColor");
  }
}

void MaterialFlasherFX::SetSelected(bool selected) {
  MakePairs();
  unitSelected = selected;
  if (!Flashing()) ShowResting();
}

void MaterialFlasherFX::TriggerFlash(bool special, float flashTime) {
  MakePairs();
  std::shared_ptr<eng::Material> m = Named(special ? specialFlashMaterial : flashMaterial);
  if (!m) return;
  // Combined meshes are drawn by the batches: the renderers show again while the flash runs.
  if (BuildingMeshTracker* tracker = buildingMeshTracker.get()) tracker->Unfreeze();
  // Showing its own look: that look is what the flash returns to, also when something else
  // dressed the unit since it started (an elite's material on a pooled enemy).
  if (!Flashing() && !(unitSelected && !unitSelectedMaterial.empty()))
    for (RendererMaterialPair& p : targetRendererMaterialPairs)
      if (eng::MeshRenderer* r = p.renderer.get()) {
        p.originalMaterials = r->sharedMaterials();
        p.originalMaterial = r->sharedMaterial();
      }
  ShowAll(m);
  flashLeft_ = flashTime > 0 ? flashTime : 0;
  if (flashLeft_ <= 0) EndFlash();
}

void MaterialFlasherFX::EndFlash() {
  flashLeft_ = 0;
  ShowResting();
  if (BuildingMeshTracker* tracker = buildingMeshTracker.get()) tracker->FreezeMeshWithDelay();
}

void MaterialFlasherFX::Update() {
  if (flashLeft_ <= 0) return;
  flashLeft_ -= eng::Time::deltaTime();
  if (flashLeft_ <= 0) EndFlash();
}

void MaterialFlasherFX::OnDisable() {
  // A flash belongs to the component and stops with it.
  if (flashLeft_ > 0) EndFlash();
}

}  // namespace vostamar

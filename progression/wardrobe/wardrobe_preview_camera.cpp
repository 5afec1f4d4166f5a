/*
 * Shows one wardrobe entry at a time in an off-screen render, and separately turns the hero by
 * swipe. Awake makes the render texture and hands it to the camera, so RenderTarget gives null
 * before then. SetMesh drives the preview: it picks the slot's filter and holder, then passes the
 * entry to SetMaterial for its look and to SetUpPreview for the zoom, while Update keeps the
 * shared parent turning. The swipe component shares no state with the preview and goes through the
 * tent transition's instance instead.
 */
#include "progression/wardrobe/wardrobe_preview_camera.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"

namespace vostamar {

// The render texture is left out here, because Awake makes it from renderTextureSize.
void WardrobePreviewCamera::Describe(eng::Fields<WardrobePreviewCamera>& f) {
  f.Field("crownMeshFilter", &WardrobePreviewCamera::crownMeshFilter);
  f.Field("armourMeshFilter", &WardrobePreviewCamera::armourMeshFilter);
  f.Field("capeMeshFilter", &WardrobePreviewCamera::capeMeshFilter);
  f.Field("mountMeshFilter", &WardrobePreviewCamera::mountMeshFilter);
  f.Field("crownParent", &WardrobePreviewCamera::crownParent);
  f.Field("armourParent", &WardrobePreviewCamera::armourParent);
  f.Field("capeParent", &WardrobePreviewCamera::capeParent);
  f.Field("mountParent", &WardrobePreviewCamera::mountParent);
  f.Field("meshParent", &WardrobePreviewCamera::meshParent);
  f.Field("camera", &WardrobePreviewCamera::camera);
  f.Field("silhouetteMat", &WardrobePreviewCamera::silhouetteMat);
  f.Field("rotSpeed", &WardrobePreviewCamera::rotSpeed);
  f.Field("crownZoomValue", &WardrobePreviewCamera::crownZoomValue);
  f.Field("armourZoomValue", &WardrobePreviewCamera::armourZoomValue);
  f.Field("capeZoomValue", &WardrobePreviewCamera::capeZoomValue);
  f.Field("mountZoomValue", &WardrobePreviewCamera::mountZoomValue);
  f.Field("renderTextureSize", &WardrobePreviewCamera::renderTextureSize);
}

void WardrobePreviewCamera::Awake() {
  // A size of zero or less falls back to 512, so the texture always has a usable side.
  const int size = renderTextureSize > 0 ? renderTextureSize : 512;
  target_ = std::make_shared<eng::RenderTexture>(size, size, true, 1);
  target_->SetName("Wardrobe Preview");
  if (eng::Camera* c = camera.get()) c->targetTexture = target_;
}

void WardrobePreviewCamera::Update() {
  // Scaling by the frame time keeps the speed the same at any frame rate; at 50 degrees per second
  // a full turn takes 7.2 seconds.
  if (eng::Transform* t = meshParent.get()) t->Rotate({0, rotSpeed * eng::Time::deltaTime(), 0});
}

void WardrobePreviewCamera::SetMesh(const std::shared_ptr<WardrobeItem>& item,
                                    const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                    bool locked) {
  // Hiding all four holders first means the previous slot's model can't stay beside the new one. A
  // null item then leaves nothing shown.
  for (const auto* p : {&crownParent, &armourParent, &capeParent, &mountParent})
    if (eng::GameObject* g = p->get()) g->SetActive(false);
  if (!item) return;
  using T = WardrobeScriptableObject::ItemType;
  eng::MeshFilter* filter = nullptr;
  eng::GameObject* holder = nullptr;
  switch (item->itemType) {
    case T::Crown: filter = crownMeshFilter.get(); holder = crownParent.get(); break;
    case T::Armour: filter = armourMeshFilter.get(); holder = armourParent.get(); break;
    case T::Cape: filter = capeMeshFilter.get(); holder = capeParent.get(); break;
    case T::Mount: filter = mountMeshFilter.get(); holder = mountParent.get(); break;
  }
  if (filter) {
    // The cape keeps the mesh already on its filter; one cape differs from another by the mask and
    // colours set in SetMaterial.
    if (item->itemType != T::Cape) filter->SetSharedMesh(item->Mesh());
    SetMaterial(filter->gameObject().GetComponent<eng::MeshRenderer>(), item.get(), wardrobeMat.get(), locked);
  }
  if (holder) holder->SetActive(true);
  SetUpPreview(item.get());
}

// An entry with a material replaces the renderer's material list, while one without (a cape's
// colour pair) recolours the material already there. With a null wardrobeMat neither happens, and
// only the lightmap settings at the end are applied.
void WardrobePreviewCamera::SetMaterial(eng::MeshRenderer* meshRenderer, const WardrobeItem* item,
                                        const WardrobeMaterial* wardrobeMat, bool locked) {
  if (!meshRenderer) return;
  const bool accent = item && item->hasAccentMat;
  if (wardrobeMat && wardrobeMat->material) {
    std::vector<std::shared_ptr<eng::Material>> mats;
    if (locked) {
      auto silhouette = eng::MaterialLibrary::Get(silhouetteMat);
      mats = {silhouette};
      // An item with an accent takes two materials, so the silhouette goes in twice; otherwise the
      // list would be one short.
      if (accent) mats.push_back(silhouette);
    } else {
      mats = {wardrobeMat->material};
      if (accent) mats.push_back(wardrobeMat->accentMat);
    }
    meshRenderer->SetSharedMaterials(std::move(mats));
  } else if (wardrobeMat) {
    if (auto m = meshRenderer->material()) {
      if (locked) {
        const glm::vec4 shade = eng::MaterialLibrary::Get(silhouetteMat)->GetColor("_BaseColor");
        // Both colours take the same shade, so a locked cape gives away neither of its two
        // colours.
        m->SetColor("_Color2", shade);
        m->SetColor("_Color1", shade);
      } else {
        // The numbering runs against the names: the main colour goes to "_Color2" and the accent
        // to "_Color1". Exchanging them would invert the cape's colours.
        m->SetColor("_Color2", wardrobeMat->capeColorCombo.mainColor.vec4());
        m->SetColor("_Color1", wardrobeMat->capeColorCombo.accentColor.vec4());
        m->SetTexture("_MaskTex", item ? item->Texture() : nullptr);
      }
    }
  }
  // The material is fetched again because the first branch may just have replaced it, and these
  // settings must land on the new one.
  if (auto m = meshRenderer->material()) {
    m->EnableKeyword("DR_ENABLE_LIGHTMAP_DIR");
    m->SetInt("_OverrideLightmapDir", 1);
  }
}

void WardrobePreviewCamera::SetUpPreview(const WardrobeItem* item) {
  eng::Camera* c = camera.get();
  if (!c) return;
  using T = WardrobeScriptableObject::ItemType;
  float size = 0;
  if (item) switch (item->itemType) {
      case T::Crown: size = crownZoomValue; break;
      case T::Armour: size = armourZoomValue; break;
      case T::Cape: size = capeZoomValue; break;
      case T::Mount: size = mountZoomValue; break;
    }
  // A larger orthographic size takes in more of the scene and so draws the model smaller, which is
  // why each slot has its own value.
  c->orthographicSize = size;
}

}  // namespace vostamar

namespace Mobile {

void WardrobeSwipeRotate::Describe(eng::Fields<WardrobeSwipeRotate>& f) {
  f.Field("fullScreenSwipeSeconds", &WardrobeSwipeRotate::fullScreenSwipeSeconds);
}

void WardrobeSwipeRotate::OnDrag(eng::PointerEventData& eventData) {
  // Each event passes on its own step only; the turn is proportional to the distance, so many
  // small steps add up to the same turn as one long one.
  Swipe(eventData.delta.x, static_cast<float>(eng::Screen::width()));
}

void WardrobeSwipeRotate::Swipe(float deltaX, float screenWidth) {
  vostamar::WardrobeTentTransition* tent = vostamar::WardrobeTentTransition::instance.get();
  // The width is a divisor below, so zero must stop here.
  if (!tent || screenWidth <= 0) return;
  // Dividing by the width makes the turn depend on the share of the screen crossed, not on pixels.
  // With 2.5 seconds, 270 pixels right on a 1080-pixel screen gives -0.625, and the same drag left
  // gives +0.625.
  tent->RotatePlayerBy(-(deltaX / screenWidth) * fullScreenSwipeSeconds);
}

}  // namespace Mobile

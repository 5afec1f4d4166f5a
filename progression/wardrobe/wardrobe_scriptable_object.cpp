/*
 * Turns loaded wardrobe entries into something that can be shown, and builds their preference
 * keys. The Describe functions bind the stored fields, and OnLoaded relies on those being filled:
 * an item without an icon gets one baked from its mesh or drawn pixel by pixel, and a material
 * entry looks up its library materials by name. MainColor depends on that lookup, since a null
 * material makes it answer with the cape's colour pair.
 */
#include "progression/wardrobe/wardrobe_scriptable_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/levels/level_progress_manager.h"
#include "engine/content/fields.h"
#include "engine/render/mask_texture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_icon.h"
#include "engine/render/primitive_mesh.h"
#include "engine/ui/sprite.h"

namespace vostamar {

void WardrobeScriptableObject::Describe(eng::Fields<WardrobeScriptableObject>& f) {
  f.Field("itemType", &WardrobeScriptableObject::itemType);
  f.Field("index", &WardrobeScriptableObject::index);
  f.Field("itemName", &WardrobeScriptableObject::itemName);
  f.Field("crownRequirment", &WardrobeScriptableObject::crownRequirment);
}

void WardrobeItem::Describe(eng::Fields<WardrobeItem>& f) {
  f.Base<WardrobeScriptableObject>();
  f.Field("mesh", &WardrobeItem::mesh);
  f.Field("hasAccentMat", &WardrobeItem::hasAccentMat);
  f.Field("icon", &WardrobeItem::icon);
  f.Field("texture", &WardrobeItem::texture);
}

void WardrobeMaterial::CapeColorCombo::Describe(eng::Fields<CapeColorCombo>& f) {
  f.Field("mainColor", &CapeColorCombo::mainColor);
  f.Field("accentColor", &CapeColorCombo::accentColor);
}

void WardrobeMaterial::Describe(eng::Fields<WardrobeMaterial>& f) {
  f.Base<WardrobeScriptableObject>();
  // The stored "material" is a name; the material pointer itself is filled from it in OnLoaded.
  f.Field("material", &WardrobeMaterial::materialName);
  f.Field("accentMat", &WardrobeMaterial::accentMatName);
  f.Field("capeColorCombo", &WardrobeMaterial::capeColorCombo);
}

const char* WardrobeScriptableObject::ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::Crown: return "Crown";
    case ItemType::Armour: return "Armour";
    case ItemType::Cape: return "Cape";
    case ItemType::Mount: return "Mount";
  }
  // Reached only by a value the switch doesn't list, which then counts as a crown.
  return "Crown";
}

std::optional<int> WardrobeScriptableObject::CrownsAchieved() {
  LevelProgressManager* levels = LevelProgressManager::instance();
  // An empty result keeps "no level manager yet" apart from a real count of zero.
  if (!levels) return std::nullopt;
  return levels->CrownsAchieved();
}

std::shared_ptr<eng::Mesh> WardrobeItem::Mesh() const { return mesh ? mesh->mesh() : nullptr; }

std::shared_ptr<eng::Texture> WardrobeItem::Texture() const {
  return texture ? texture->texture() : nullptr;
}

std::string WardrobeItem::GetPlayerPrefSelectedKey() const {
  // The slot and index make the key, so a crown with index 3 gives "Crown3_selected". Changing an
  // entry's index therefore changes its key.
  return std::string(ItemTypeName(itemType)) + std::to_string(index) + "_selected";
}

std::string WardrobeMaterial::GetPlayerPrefSelectedKey() const {
  // The "_mat" part keeps a material apart from the item of the same slot and index:
  // "Cape2_mat_selected" beside "Cape2_selected".
  return std::string(ItemTypeName(itemType)) + std::to_string(index) + "_mat_selected";
}

namespace {

constexpr int kIconSize = 96;

// A cape's tile: the cloth's outline filled with its mask, white and grey.
std::shared_ptr<eng::Texture> CapeIcon(eng::MaskTexture* mask) {
  auto t = std::make_shared<eng::Texture>(kIconSize, kIconSize, glm::u8vec4(0));
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // The half pixel samples at pixel centres, which keeps the outline symmetrical about 0.5.
      const float u = (static_cast<float>(x) + 0.5f) / kIconSize;
      const float v = (static_cast<float>(y) + 0.5f) / kIconSize;
      // Narrow at the shoulders (top), wide and rounded at the hem.
      const float half = 0.22f + 0.18f * (1 - v);
      // The cosine lifts the lower edge in the middle: 0.16 at u = 0.5, falling to about 0.10 at u
      // = 0.25.
      const float hem = 0.1f + 0.06f * std::cos((u - 0.5f) * 6.28f);
      if (std::abs(u - 0.5f) > half || v < hem || v > 0.9f) continue;
      // Stretches the mask to the cloth's width in this row: the left edge, u = 0.5 - half, gives
      // 0 and the right edge gives 1. Likewise cv runs from 0 at the hem to 1 at the top edge,
      // 0.9.
      const float cu = (u - 0.5f) / (2 * half) + 0.5f;
      const float cv = (v - hem) / (0.9f - hem);
      const float m = mask ? mask->ValueAt(cu, cv) : 0;
      // Without a mask m is 0, so the whole cape comes out grey.
      const auto g = static_cast<uint8_t>(m > 0.5f ? 255 : 150);
      t->SetPixel(x, y, glm::u8vec4(g, g, g, 255));
    }
  return t;
}

// "Nothing worn": a ring with a slash.
std::shared_ptr<eng::Texture> NoneIcon() {
  auto t = std::make_shared<eng::Texture>(kIconSize, kIconSize, glm::u8vec4(0));
  const float c = kIconSize / 2.0f;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      // With 96 pixels a side, the ring lies between radii of about 28.8 and 36.5 pixels.
      const bool ring = r > 0.3f * kIconSize && r < 0.38f * kIconSize;
      // dx + dy is zero along one diagonal, so this keeps a thin band around it. The band ends at
      // about 32.6 pixels, past the ring's inner edge, so the two join without a gap.
      const bool slash = std::abs(dx + dy) < 0.05f * kIconSize && r < 0.34f * kIconSize;
      if (ring || slash) t->SetPixel(x, y, glm::u8vec4(235, 235, 235, 255));
    }
  return t;
}

}  // namespace

void WardrobeItem::OnLoaded() {
  // An icon supplied with the entry wins over a generated one.
  if (icon) return;
  std::shared_ptr<eng::Texture> picture;
  // The mesh is tried before the slot is looked at, so the drawn cape and the "nothing worn" ring
  // serve only items without one.
  if (auto m = Mesh()) {
    eng::MeshIconSettings settings;
    settings.size = kIconSize;
    picture = eng::MeshIcon::Bake(
        *m, {glm::vec4(0.95f, 0.95f, 0.95f, 1), glm::vec4(0.62f, 0.62f, 0.68f, 1)}, settings);
  } else if (itemType == ItemType::Cape)
    picture = CapeIcon(texture.get());
  else
    picture = NoneIcon();
  icon = std::make_shared<eng::Sprite>(picture);
  icon->SetName(itemName);
}

void WardrobeMaterial::OnLoaded() {
  // An empty name must stay null, because both MainColor and the preview take a null material as
  // the sign to use the colour pair.
  material = materialName.empty() ? nullptr : eng::MaterialLibrary::Get(materialName);
  accentMat = accentMatName.empty() ? nullptr : eng::MaterialLibrary::Get(accentMatName);
}

glm::vec4 WardrobeMaterial::MainColor() const {
  if (!material) return capeColorCombo.mainColor.vec4();
  return material->HasProperty("_BaseColor") ? material->GetColor("_BaseColor") : material->color();
}

}  // namespace vostamar

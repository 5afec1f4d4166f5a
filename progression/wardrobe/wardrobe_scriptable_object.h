#pragma once
// The wardrobe's catalogue entries: items (a mesh, or for the cape a mask texture) and materials
// (for the cape: a colour pair), each in one of the hero's four cosmetic slots and unlocked by a
// number of crowns.
#include <memory>
#include <optional>
#include <string>

#include "engine/content/asset.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"

namespace eng {
class Material;
class MaskTexture;
class PrimitiveMesh;
class Sprite;
class Texture;
class Mesh;
}  // namespace eng

namespace vostamar {

class WardrobeScriptableObject : public eng::Asset {
 public:
  /// The slot; the names are part of the stored keys.
  enum class ItemType { Crown = 0, Armour = 1, Cape = 2, Mount = 3 };

  ItemType itemType = ItemType::Crown;  ///< The slot (Crown).
  int index = 0;  ///< Identity within its list: the value stored in the preferences (0).
  std::string itemName;  ///< Translation key of the name; + " Description" for the text.
  int crownRequirment = 0;  ///< Crowns needed to unlock (0).

  /// The key of the entry's seen flag; "" for the base.
  virtual std::string GetPlayerPrefSelectedKey() const { return ""; }

  static const char* ItemTypeName(ItemType type);
  /// The crowns the player has: none without a LevelProgressManager; a negative count means the
  /// count is not known yet (the level catalogue is not there), never "fewer than 0".
  static std::optional<int> CrownsAchieved();
  /// Unlocked for `crowns` (as CrownsAchieved answers): an unknown count locks nothing.
  bool IsUnlockedFor(std::optional<int> crowns) const {
    return !crowns || *crowns < 0 || *crowns >= crownRequirment;
  }

  static void Describe(eng::Fields<WardrobeScriptableObject>& f);
};

class WardrobeItem : public WardrobeScriptableObject {
 public:
  std::shared_ptr<eng::PrimitiveMesh> mesh;  ///< The worn mesh; none: nothing is worn (none).
  bool hasAccentMat = false;  ///< The mesh's sub-mesh 1 takes the material's accent (false).
  std::shared_ptr<eng::Sprite> icon;  ///< Tile picture; baked from the mesh or mask when none.
  std::shared_ptr<eng::MaskTexture> texture;  ///< The cape's mask (none).

  /// The mesh to wear (null for none).
  std::shared_ptr<eng::Mesh> Mesh() const;
  /// The cape's mask texture (null for none).
  std::shared_ptr<eng::Texture> Texture() const;
  /// "<Type><index>_selected".
  std::string GetPlayerPrefSelectedKey() const override;
  /// Bakes the icon when none is authored.
  void OnLoaded() override;
  static void Describe(eng::Fields<WardrobeItem>& f);
};

class WardrobeMaterial : public WardrobeScriptableObject {
 public:
  struct CapeColorCombo {
    eng::Color mainColor = eng::Color::White();
    eng::Color accentColor = eng::Color::White();
    static void Describe(eng::Fields<CapeColorCombo>& f);
  };

  std::string materialName;   ///< Authored as "material": a library material; "" for a pair.
  std::string accentMatName;  ///< Authored as "accentMat": the accent sub-mesh's material.
  std::shared_ptr<eng::Material> material;   ///< Resolved on load; none for a cape pair.
  std::shared_ptr<eng::Material> accentMat;  ///< Resolved on load; none.
  CapeColorCombo capeColorCombo;

  /// The swatch colour: the material's main colour, or the pair's main colour.
  glm::vec4 MainColor() const;
  /// "<Type><index>_mat_selected".
  std::string GetPlayerPrefSelectedKey() const override;
  void OnLoaded() override;
  static void Describe(eng::Fields<WardrobeMaterial>& f);
};

}  // namespace vostamar

#pragma once
// The wardrobe screen's two panels: the description of the focused tile (name, text, crowns
// needed, progress, the preview) and the next unlock (the locked tile needing fewest crowns).
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace eng

namespace vostamar {

class VOUIWardrobeElement;
class VOUIWardrobeItemElement;
class VOUIWardrobeMaterialElement;
class WardrobeItem;
class WardrobeMaterial;
class WardrobeScriptableObject;

class WardrobeInfo : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> itemName, itemDesc, crownRequirment;
  eng::Ref<eng::RawImage> itemImage;  ///< Shows the preview render; code leaves it alone.
  eng::Ref<VOUIWardrobeMaterialElement> selectedElement;  ///< A lock display.
  eng::Ref<eng::GameObject> selectedColorImage, selectedColorComboImage;
  eng::Ref<eng::Image> selectedIcon;
  eng::Ref<eng::Image> progressBar;  ///< Filled by crowns over the requirement.
  eng::Ref<eng::GameObject> crownCost, lockBG;
  std::string LockedName, LockedDesc;  ///< Translation keys of a locked entry's texts.
  std::shared_ptr<WardrobeItem> item;     ///< Last shown (run time).
  std::shared_ptr<WardrobeMaterial> mat;  ///< Last shown (run time).

  void SetInfo(VOUIWardrobeItemElement* itemElement, VOUIWardrobeMaterialElement* matElement,
               bool isMatElement);
  void UpdateSelectedButton(bool isMatElement, bool described, bool itemLocked);
  /// Shows the crowns still missing: a fill of crowns ÷ requirement, 0..1; a free entry fills.
  void UpdateProgressBar(const WardrobeScriptableObject* data, bool locked);
  /// The fill for `crowns` of `requirement` (crowns unknown or absent count 0).
  static float ProgressFill(int crowns, int requirement);

  static void Describe(eng::Fields<WardrobeInfo>& f);
  const char* typeName() const override { return "WardrobeInfo"; }
};

class WardrobeNextUnlockUI : public eng::Behaviour {
 public:
  eng::Ref<VOUIWardrobeMaterialElement> selectedElement;
  eng::Ref<eng::GameObject> selectedColorImage, selectedColorComboImage;
  eng::Ref<eng::Image> selectedIcon;
  eng::Ref<eng::Text> crownNumber;

  void RefreshNextUnlock(VOUIWardrobeElement* nextUnlock);
  static void Describe(eng::Fields<WardrobeNextUnlockUI>& f);
  const char* typeName() const override { return "WardrobeNextUnlockUI"; }
};

}  // namespace vostamar

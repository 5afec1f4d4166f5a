/*
 * Fills two wardrobe panels from the tiles handed in. SetInfo remembers the focused item and
 * material, passes them to the tent for the preview, decides which of the two to describe, and
 * makes the texts, the lock display and the progress bar follow that choice. UpdateSelectedButton
 * reads the remembered pair, so SetInfo has to store it first. RefreshNextUnlock remembers nothing
 * and redraws from its argument alone.
 */
#include "progression/wardrobe/wardrobe_info.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "progression/wardrobe/voui_wardrobe_element.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

// The strings are the names the content system knows the fields by, so a renamed member has to
// keep its string, odd spelling included. item and mat are left out because SetInfo sets them at
// run time.
void WardrobeInfo::Describe(eng::Fields<WardrobeInfo>& f) {
  f.Field("itemName", &WardrobeInfo::itemName);
  f.Field("itemDesc", &WardrobeInfo::itemDesc);
  f.Field("crownRequirment", &WardrobeInfo::crownRequirment);
  f.Field("itemImage", &WardrobeInfo::itemImage);
  f.Field("selectedElement", &WardrobeInfo::selectedElement);
  f.Field("selectedColorImage", &WardrobeInfo::selectedColorImage);
  f.Field("selectedColorComboImage", &WardrobeInfo::selectedColorComboImage);
  f.Field("selectedIcon", &WardrobeInfo::selectedIcon);
  f.Field("progressBar", &WardrobeInfo::progressBar);
  f.Field("crownCost", &WardrobeInfo::crownCost);
  f.Field("lockBG", &WardrobeInfo::lockBG);
  f.Field("LockedName", &WardrobeInfo::LockedName);
  f.Field("LockedDesc", &WardrobeInfo::LockedDesc);
}

void WardrobeNextUnlockUI::Describe(eng::Fields<WardrobeNextUnlockUI>& f) {
  f.Field("selectedElement", &WardrobeNextUnlockUI::selectedElement);
  f.Field("selectedColorImage", &WardrobeNextUnlockUI::selectedColorImage);
  f.Field("selectedColorComboImage", &WardrobeNextUnlockUI::selectedColorComboImage);
  f.Field("selectedIcon", &WardrobeNextUnlockUI::selectedIcon);
  f.Field("crownNumber", &WardrobeNextUnlockUI::crownNumber);
}

// The casts come before the division: in whole numbers 15 of 40 would give 0 instead of 0.375. A
// negative count is raised to 0, 50 of 40 is cut to 1, and a requirement of 0 or less returns
// before it could divide by zero.
float WardrobeInfo::ProgressFill(int crowns, int requirement) {
  if (requirement <= 0) return 1;
  return std::clamp(static_cast<float>(std::max(crowns, 0)) / static_cast<float>(requirement), 0.0f, 1.0f);
}

void WardrobeInfo::SetInfo(VOUIWardrobeItemElement* itemElement,
                           VOUIWardrobeMaterialElement* matElement, bool isMatElement) {
  // Both are stored before the check, so a call without an item still replaces the remembered pair
  // while the panel keeps its old texts and pictures.
  item = itemElement ? itemElement->wardrobeItem : nullptr;
  mat = matElement ? matElement->wardrobeMaterial : nullptr;
  if (!item) return;
  const bool itemLocked = itemElement->Locked();
  const bool matLocked = matElement && matElement->Locked();
  if (WardrobeTentTransition* tent = WardrobeTentTransition::instance.get()) {
    // The tent gets item and material together, so a lock on either marks the pair locked; the
    // texts below follow the described entry's lock alone.
    tent->SetSelectedWardrobeItem(item, mat, itemLocked || matLocked);
    if (eng::RawImage* image = itemImage.get())
      if (auto texture = tent->PreviewTexture()) image->SetTexture(texture);
  }
  const bool describedMat = isMatElement && mat;
  const WardrobeScriptableObject* entry =
      describedMat ? static_cast<const WardrobeScriptableObject*>(mat.get()) : item.get();
  const bool locked = describedMat ? matLocked : itemLocked;
  if (locked) {
    eng::SetTextIfSet(itemName, TextTranslator::Translate(LockedName));
    eng::SetTextIfSet(itemDesc, TextTranslator::Translate(LockedDesc));
  } else {
    eng::SetTextIfSet(itemName, TextTranslator::Translate(entry->itemName));
    // The description's key is the name's key plus a suffix: "Iron" looks up "Iron Description".
    eng::SetTextIfSet(itemDesc, TextTranslator::Translate(entry->itemName + " Description"));
  }
  eng::SetTextIfSet(crownRequirment, std::to_string(entry->crownRequirment));
  UpdateSelectedButton(describedMat, locked, itemLocked);
  UpdateProgressBar(entry, locked);
}

// SetInfo passes the described entry's lock state as described. For an item m is null and both
// colour images are hidden; a material entry shows the first image if it holds a render material
// and the combo image if not.
void WardrobeInfo::UpdateSelectedButton(bool isMatElement, bool described, bool itemLocked) {
  const WardrobeMaterial* m = isMatElement ? mat.get() : nullptr;
  eng::ShowIfSet(selectedColorImage, m && m->material);
  eng::ShowIfSet(selectedColorComboImage, m && !m->material);
  eng::ShowIfSet(lockBG, false);
  VOUIWardrobeMaterialElement* display = selectedElement.get();
  if (display) {
    display->gameObject().SetActive(described);
    if (described) {
      display->SetupButton(mat, nullptr);
      display->SetLocked();
    }
  }
  if (eng::Image* icon = selectedIcon.get()) {
    // While a material is described, the item's icon appears only if the item itself is locked.
    icon->SetEnabled(!isMatElement || itemLocked);
    if (item) icon->SetSprite(item->icon);
  }
}

void WardrobeInfo::UpdateProgressBar(const WardrobeScriptableObject* data, bool locked) {
  eng::ShowIfSet(crownCost, locked);
  eng::Image* bar = progressBar.get();
  if (!bar || !data) return;
  // An absent crown count is drawn as 0 crowns.
  const std::optional<int> crowns = WardrobeScriptableObject::CrownsAchieved();
  bar->SetFillAmount(ProgressFill(crowns ? *crowns : 0, data->crownRequirment));
}

// A null tile, or one without an entry, leaves the panel as it was. Otherwise the tile's dynamic
// type decides between the colour display and the item's icon.
void WardrobeNextUnlockUI::RefreshNextUnlock(VOUIWardrobeElement* nextUnlock) {
  const WardrobeScriptableObject* entry = nextUnlock ? nextUnlock->Entry() : nullptr;
  if (!entry) return;
  eng::SetTextIfSet(crownNumber, std::to_string(entry->crownRequirment));
  if (auto* m = dynamic_cast<VOUIWardrobeMaterialElement*>(nextUnlock)) {
    eng::ShowIfSet(selectedColorImage, true);
    eng::ShowIfSet(selectedColorComboImage, true);
    if (eng::Image* icon = selectedIcon.get()) icon->SetEnabled(false);
    if (VOUIWardrobeMaterialElement* display = selectedElement.get()) {
      display->gameObject().SetActive(true);
      display->SetupButton(m->wardrobeMaterial, nullptr);
    }
  } else if (auto* i = dynamic_cast<VOUIWardrobeItemElement*>(nextUnlock)) {
    eng::ShowIfSet(selectedColorImage, false);
    eng::ShowIfSet(selectedColorComboImage, false);
    if (VOUIWardrobeMaterialElement* display = selectedElement.get()) display->gameObject().SetActive(false);
    if (eng::Image* icon = selectedIcon.get()) {
      icon->SetEnabled(true);
      icon->SetSprite(i->wardrobeItem ? i->wardrobeItem->icon : nullptr);
    }
  }
}

}  // namespace vostamar

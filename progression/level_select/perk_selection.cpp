/*
 * Turns the perk catalogue into clickable icons and keeps three records of a choice in step: the
 * icon's marker, the group's selection list and the loadout held by PerkManager. UpdateVisuals
 * rebuilds the icons, and each Initialize feeds an already equipped item back through SelectPerk,
 * so a rebuild restores the selection from the loadout. Clicks reach the same SelectPerk, found by
 * polling the mouse in Update while the pointer events report it over the icon. Change a selection
 * through SelectPerk, since setting the marker alone leaves the list and the loadout behind.
 */
#include "progression/level_select/perk_selection.h"

#include <algorithm>
#include <typeinfo>

#include "core/levels/level_info.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "progression/level_select/level_interactor.h"
#include "progression/level_select/level_select_manager.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

namespace {
// Compares exact dynamic types, so a class derived from EquippablePerk would not count as a perk
// here. FixedLoadout matches no item because its icons come from the level instead of the
// catalogue.
bool IsOfKind(const Equippable& item, PerkSelectionGroup::Type type) {
  switch (type) {
    case PerkSelectionGroup::Type::Weapons: return typeid(item) == typeid(EquippableWeapon);
    case PerkSelectionGroup::Type::Perks: return typeid(item) == typeid(EquippablePerk);
    case PerkSelectionGroup::Type::Mutations: return typeid(item) == typeid(EquippableMutation);
    case PerkSelectionGroup::Type::FixedLoadout: return false;
  }
  return false;
}

std::string ReplaceN(std::string text, int n) {
  const std::string key = "<n>";
  // The search resumes at the replaced spot, which is enough because digits can never form a new
  // key. "Select <n> perks." with 3 becomes "Select 3 perks."
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.replace(at, key.size(), std::to_string(n));
  return text;
}
}  // namespace

// Leaves out the state that UpdateVisuals and SelectPerk work out at run time: perkManager,
// selectedInMyGroup, unlockedPerks and items_.
void PerkSelectionGroup::Describe(eng::Fields<PerkSelectionGroup>& f) {
  f.Field("perkItemTemplate", &PerkSelectionGroup::perkItemTemplate);
  f.Field("lockedItemTemplate", &PerkSelectionGroup::lockedItemTemplate);
  f.Field("type", &PerkSelectionGroup::type);
  f.Field("selectableAmount", &PerkSelectionGroup::selectableAmount);
  f.Field("headerText", &PerkSelectionGroup::headerText);
  f.Field("selectNone", &PerkSelectionGroup::selectNone);
  f.Field("selectOne", &PerkSelectionGroup::selectOne);
  f.Field("selectMulti", &PerkSelectionGroup::selectMulti);
  f.Field("canDeselectPerks", &PerkSelectionGroup::canDeselectPerks);
  f.Field("textColorNormal", &PerkSelectionGroup::textColorNormal);
  f.Field("textColorWarning", &PerkSelectionGroup::textColorWarning);
  f.Method("UpdateVisuals", &PerkSelectionGroup::UpdateVisuals);
}

void PerkSelectionGroup::Start() { UpdateVisuals(); }

void PerkSelectionGroup::UpdateVisuals() {
  perkManager = PerkManager::instance();
  eng::Transform& t = transform();
  // Walks from the last child down, so the indices still to visit stay valid even if a child
  // leaves the list at once.
  for (int i = t.childCount() - 1; i >= 0; --i) eng::Destroy(&t.GetChild(i)->gameObject());
  // The icons are gone: so is the group's selection of them.
  items_.clear();
  selectedInMyGroup.clear();
  unlockedPerks = 0;
  int perkPoints = 0;
  const PerkManager* perks = perkManager.get();
  // By now the old icons and the selection are already cleared, while the header and
  // selectableAmount keep their earlier values.
  if (!perks) {
    eng::Log::Warning("The level menu's group has no perk manager: no icons.", this);
    return;
  }
  // Returns null when the template is not set or holds no PerkSelectionItem, so callers must check
  // before initialising. Only icons that pass end up in items_.
  auto makeIcon = [&](const eng::Template& from) -> PerkSelectionItem* {
    if (!from.valid()) return nullptr;
    eng::GameObject* made = eng::Instantiate(from, &t);
    PerkSelectionItem* item = made ? made->GetComponentInChildren<PerkSelectionItem>(true) : nullptr;
    if (item) items_.emplace_back(item);
    return item;
  };
  // A copy: selecting an icon changes the loadout, never the catalogue, but stay safe.
  const std::vector<PerkManager::ItemRef> all = perks->allEquippables;
  for (const auto& item : all) {
    if (!item || !item->IsUnlocked()) continue;
    // Counted before the kind filter, because a PerkPoint is of no group's kind and would be
    // skipped by the next line. The total becomes the perk group's limit below.
    if (typeid(*item) == typeid(PerkPoint)) ++perkPoints;
    if (!IsOfKind(*item, type)) continue;
    if (PerkSelectionItem* icon = makeIcon(perkItemTemplate)) icon->Initialize(item);
    ++unlockedPerks;
  }
  // A second loop places the locked icons after all the unlocked ones. They are plain decoration:
  // never initialised, not in items_ and not selectable.
  for (const auto& item : all)
    if (item && !item->IsUnlocked() && IsOfKind(*item, type) && lockedItemTemplate.valid())
      eng::Instantiate(lockedItemTemplate, &t);
  // The catalogue loops above made nothing for this type, so these are its only icons. The amount
  // restarts at zero and ends as the number of icons really made.
  if (type == Type::FixedLoadout && LevelInteractor::lastActiveLevelInfo) {
    selectableAmount = 0;
    const auto fixed = LevelInteractor::lastActiveLevelInfo->fixedLoadout;
    for (const auto& item : fixed) {
      PerkSelectionItem* icon = makeIcon(perkItemTemplate);
      if (!icon) continue;
      icon->SetSelected(true);
      icon->Initialize(item);
      ++selectableAmount;
    }
  }
  // Three unlocked PerkPoint items let three perks be selected, while a weapon group takes one
  // whatever its content says.
  switch (type) {
    case Type::Weapons: selectableAmount = 1; break;
    case Type::Perks: selectableAmount = perkPoints; break;
    case Type::Mutations: selectableAmount = 10000; break;
    case Type::FixedLoadout: break;
  }
  eng::Text* header = headerText.get();
  if (selectableAmount <= 0) {
    if (header) header->SetText(selectNone);
    return;
  }
  if (!header) return;
  if (unlockedPerks == 0)
    header->SetText(selectNone);
  else if (selectableAmount == 1)
    header->SetText(selectOne);
  else
    header->SetText(ReplaceN(selectMulti, selectableAmount));
}

void PerkSelectionGroup::Update() {
  if (eng::Text* header = headerText.get()) {
    // The smaller number wins so that the warning can be cleared: with 2 unlocked perks and 3
    // selectable, the header returns to its normal colour at 2.
    const int wanted = std::min(unlockedPerks, selectableAmount);
    header->color =
        static_cast<int>(selectedInMyGroup.size()) < wanted ? textColorWarning : textColorNormal;
  }
}

// With canDeselectPerks off, a selected icon ignores clicks and leaves only when a newer one
// pushes it out.
void PerkSelectionGroup::SelectPerk(PerkSelectionItem* selectedPerk) {
  if (!selectedPerk) return;
  if (!canDeselectPerks && selectedPerk->Selected()) return;
  selectedPerk->SetSelected(!selectedPerk->Selected());
  auto inGroup = [&](PerkSelectionItem* item) {
    return std::find_if(selectedInMyGroup.begin(), selectedInMyGroup.end(),
                        [item](const eng::Ref<PerkSelectionItem>& r) { return r.get() == item; });
  };
  if (selectedPerk->Selected()) {
    selectedInMyGroup.emplace_back(selectedPerk);
    PerkManager::SetEquipped(selectedPerk->Item(), true);
    // New icons join at the back, so the front is the oldest. With a limit of 1 and A selected,
    // picking B makes the list A, B, and A is then unmarked and unequipped. With a limit of 0 the
    // new icon is itself the front and is dropped at once.
    if (static_cast<int>(selectedInMyGroup.size()) > selectableAmount) {
      // Copied before the erase, which would leave a reference to the front dangling.
      eng::Ref<PerkSelectionItem> oldest = selectedInMyGroup.front();
      selectedInMyGroup.erase(selectedInMyGroup.begin());
      if (PerkSelectionItem* o = oldest.get()) {
        o->SetSelected(false);
        PerkManager::SetEquipped(o->Item(), false);
      }
    }
  } else {
    if (auto it = inGroup(selectedPerk); it != selectedInMyGroup.end()) selectedInMyGroup.erase(it);
    PerkManager::SetEquipped(selectedPerk->Item(), false);
  }
}

void PerkSelectionItem::Describe(eng::Fields<PerkSelectionItem>& f) {
  f.Field("selectedMarker", &PerkSelectionItem::selectedMarker);
  f.Field("image", &PerkSelectionItem::image);
  f.Field("hoverColor", &PerkSelectionItem::hoverColor);
}

// The marker is the only store of the selected state, so an icon without a marker always reads as
// unselected.
bool PerkSelectionItem::Selected() const {
  const eng::GameObject* marker = selectedMarker.get();
  return marker && marker->activeInHierarchy();
}

void PerkSelectionItem::SetSelected(bool value) {
  if (eng::GameObject* marker = selectedMarker.get()) marker->SetActive(value);
}

// The icon must already sit under its group, because the group is looked up among its parents.
void PerkSelectionItem::Initialize(std::shared_ptr<vostamar::Equippable> item) {
  if (!image) image = GetComponent<eng::Image>();
  if (const eng::Image* i = image.get()) colorBasic = i->color;
  perkSelectionGroup = gameObject().GetComponentInParent<PerkSelectionGroup>(true);
  levelSelectManager = LevelSelectManager::instance;
  if (eng::Image* i = image.get(); i && item) i->sprite = LoadTileSprite(item->icon);
  // Must come after the sprite is loaded, since the move empties item, and before SelectPerk,
  // which reads the equippable through Item().
  equippable = std::move(item);
  if (PerkManager::IsEquipped(equippable) && perkSelectionGroup)
    perkSelectionGroup->SelectPerk(this);
}

void PerkSelectionItem::Click() {
  if (PerkSelectionGroup* group = perkSelectionGroup.get()) group->SelectPerk(this);
}

void PerkSelectionItem::OnPointerEnter(eng::PointerEventData& eventData) {
  (void)eventData;
  mouseIsOver = true;
}

void PerkSelectionItem::OnPointerExit(eng::PointerEventData& eventData) {
  (void)eventData;
  mouseIsOver = false;
  LevelSelectManager* manager = levelSelectManager.get();
  // Clears the tooltip only if it still shows this item, so leaving late does not wipe the one a
  // neighbouring icon has just put up.
  if (manager && equippable && manager->ShowingTooltipFor() == equippable)
    manager->ShowTooltip(nullptr);
}

void PerkSelectionItem::Update() {
  if (eng::Image* i = image.get()) i->color = mouseIsOver ? hoverColor : colorBasic;
  if (!mouseIsOver) return;
  // Sent again on every update under the pointer, so the tooltip comes back if something else
  // replaced it meanwhile.
  if (LevelSelectManager* manager = levelSelectManager.get()) manager->ShowTooltip(equippable);
  if (eng::Input::GetMouseButtonDown(0)) Click();
}

void PlayLevelButton::Describe(eng::Fields<PlayLevelButton>& f) {
  f.Field("image", &PlayLevelButton::image);
  f.Field("hoverColor", &PlayLevelButton::hoverColor);
}

void PlayLevelButton::Start() {
  if (!image) image = GetComponent<eng::Image>();
  // Remembers the untinted colour before Update starts writing to the image; Update needs it to
  // undo the hover tint.
  if (const eng::Image* i = image.get()) colorBasic = i->color;
}

void PlayLevelButton::OnPointerEnter(eng::PointerEventData& eventData) {
  (void)eventData;
  mouseIsOver = true;
}

void PlayLevelButton::OnPointerExit(eng::PointerEventData& eventData) {
  (void)eventData;
  mouseIsOver = false;
}

void PlayLevelButton::Update() {
  if (eng::Image* i = image.get()) i->color = mouseIsOver ? hoverColor : colorBasic;
  if (mouseIsOver && eng::Input::GetMouseButtonDown(0))
    if (LevelSelectManager* manager = LevelSelectManager::instance.get()) manager->PlayButtonPressed();
}

}  // namespace vostamar

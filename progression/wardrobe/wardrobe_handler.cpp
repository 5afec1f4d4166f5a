/*
 * Runs the wardrobe screen: it switches tabs, links the tiles for directional navigation, previews
 * a hovered tile, puts the chosen look on the player and leads to the next unlock. Awake builds
 * the tab tables that the other methods rely on. Refresh has the four option groups refresh their
 * tiles, then derives the navigation and the next unlock from the result. Choosing a tile records
 * it in the current tab's options helper, and ApplyMesh and ApplyMat pass the pair on to
 * WardrobePlayer. Most of this works on `currentSelectedTab`, so little happens until a tab has
 * been selected.
 */
#include "progression/wardrobe/wardrobe_handler.h"

#include <algorithm>

#include "core/levels/level_progress_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "progression/wardrobe/voui_wardrobe_element.h"
#include "progression/wardrobe/wardrobe_info.h"
#include "progression/wardrobe/wardrobe_options_helper.h"
#include "progression/wardrobe/wardrobe_player.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"
#include "ui/ui_frame.h"
#include "ui/voui_buttons.h"

namespace vostamar {

void WardrobeHandler::WardrobeTab::Describe(eng::Fields<WardrobeTab>& f) {
  f.Field("parentElement", &WardrobeTab::parentElement);
  f.Field("contentParent", &WardrobeTab::contentParent);
  f.Field("Options", &WardrobeTab::Options);
  f.Field("rightMostElement", &WardrobeTab::rightMostElement);
  f.Field("botMostElement", &WardrobeTab::botMostElement);
  f.Field("disableNavigationProcessing", &WardrobeTab::disableNavigationProcessing);
}

void WardrobeHandler::Describe(eng::Fields<WardrobeHandler>& f) {
  f.Field("targetFrame", &WardrobeHandler::targetFrame);
  f.Field("crownOptions", &WardrobeHandler::crownOptions);
  f.Field("bodyArmourOption", &WardrobeHandler::bodyArmourOption);
  f.Field("horseArmourOptions", &WardrobeHandler::horseArmourOptions);
  f.Field("capeOptions", &WardrobeHandler::capeOptions);
  f.Field("crownTab", &WardrobeHandler::crownTab);
  f.Field("armourTab", &WardrobeHandler::armourTab);
  f.Field("mountTab", &WardrobeHandler::mountTab);
  f.Field("capeTab", &WardrobeHandler::capeTab);
  f.Field("wardrobeInfo", &WardrobeHandler::wardrobeInfo);
  f.Field("leftRotButton", &WardrobeHandler::leftRotButton);
  f.Field("RightRotButton", &WardrobeHandler::RightRotButton);
  f.Field("nextUnlock", &WardrobeHandler::nextUnlock);
  f.Field("nextUnlockButton", &WardrobeHandler::nextUnlockButton);
  f.Field("cancelButton", &WardrobeHandler::cancelButton);
  f.Method("Refresh", &WardrobeHandler::Refresh);
  f.Method("OnSelect", &WardrobeHandler::OnSelect);
  f.Method("OnHover", &WardrobeHandler::OnHover);
  f.Method("TrySelectVOUIElement", &WardrobeHandler::TrySelectVOUIElement);
  f.Method("GotToNextUnlock", &WardrobeHandler::GotToNextUnlock);
  f.Method("RotatePlayer", &WardrobeHandler::RotatePlayer);
  f.Method("OnClose", &WardrobeHandler::OnClose);
}

namespace {

template <class Tile>
Tile* Last(const std::vector<eng::Ref<Tile>>& v) {
  return v.empty() ? nullptr : v.back().get();
}

// Links a row: each tile to its neighbours, the first's left to the last, the last's right to
// `rightMost` when set, else to the first.
template <class Tile>
void LinkRow(const std::vector<eng::Ref<Tile>>& row, VostamarUIElement* rightMost) {
  // In a row of one, the tile's left link leads to itself, as does its right link when there is no
  // `rightMost`. Empty references are skipped as tiles but still count as neighbours, so a tile
  // beside one gets a null link.
  const size_t n = row.size();
  for (size_t i = 0; i < n; ++i) {
    Tile* t = row[i].get();
    if (!t) continue;
    t->leftNav = row[i == 0 ? n - 1 : i - 1].get();
    if (i + 1 < n)
      t->rightNav = row[i + 1].get();
    else
      t->rightNav = rightMost ? rightMost : row[0].get();
  }
}

}  // namespace

// ----- tabs

void WardrobeHandler::WardrobeTab::ComputeNavigationForSettingsTab() {
  WardrobeOptionsHelper* o = Options.get();
  // Without materials no link is touched, so the authored navigation stays.
  if (disableNavigationProcessing || !o || o->matList.empty()) return;
  VOUITextButton* button = parentElement.get();
  const auto& mats = o->matList;
  const auto& items = o->meshList;
  if (button) {
    // Down from the tab button leads to the first item, except on the mount tab, where a set
    // `rightMostElement` takes its place. With neither, the authored link is kept.
    VostamarUIElement* below = items.empty() ? nullptr : items.front().get();
    if (o->tabType == WardrobeOptionsHelper::OptionsTabType::Mount && rightMostElement)
      below = rightMostElement.get();
    if (below) button->botNav = below;
  }
  // The materials form the lower row and the items the upper one. Rows of unequal length are
  // joined by clamping the index: with 2 items and 5 materials, material 4 goes up to item min(4,
  // 1) = 1.
  for (size_t i = 0; i < mats.size(); ++i) {
    VOUIWardrobeMaterialElement* t = mats[i].get();
    if (!t) continue;
    t->botNav = botMostElement.get();
    if (!items.empty()) t->topNav = items[std::min(i, items.size() - 1)].get();
  }
  LinkRow(mats, rightMostElement.get());
  if (items.empty()) return;
  // Closes the vertical loop: up from the tab button reaches the first material. This is skipped
  // when the tab has no items.
  if (button) button->topNav = mats.front().get();
  for (size_t i = 0; i < items.size(); ++i) {
    VOUIWardrobeItemElement* t = items[i].get();
    if (!t) continue;
    t->topNav = button;
    // The same clamp in the other direction: with 5 items and 2 materials, item 3 goes down to
    // material 1.
    t->botNav = mats[std::min(i, mats.size() - 1)].get();
  }
  LinkRow(items, rightMostElement.get());
}

// Matches by the entry's address, so an equal copy of an item would not be found.
VOUIWardrobeItemElement* WardrobeHandler::WardrobeTab::GetItemElementFromTab(const WardrobeItem* item) const {
  if (WardrobeOptionsHelper* o = Options.get())
    for (const auto& t : o->meshList)
      if (t && t->wardrobeItem.get() == item) return t.get();
  return nullptr;
}

VOUIWardrobeMaterialElement* WardrobeHandler::WardrobeTab::GetMaterialElementFromTab(
    const WardrobeMaterial* wardrobeMat) const {
  WardrobeOptionsHelper* o = Options.get();
  if (!o || !wardrobeMat) return nullptr;
  // Cape entries may carry a colour pair and no material, so they are compared as entries. Other
  // tabs compare the underlying material, which lets two entries that share one match; the null
  // test keeps entries without a material from matching each other.
  const bool cape = o->tabType == WardrobeOptionsHelper::OptionsTabType::Cape;
  for (const auto& t : o->matList) {
    const WardrobeMaterial* m = t ? t->wardrobeMaterial.get() : nullptr;
    if (!m) continue;
    if (cape ? m == wardrobeMat : (m->material && m->material == wardrobeMat->material)) return t.get();
  }
  return nullptr;
}

void WardrobeHandler::Awake() {
  // Maps each tab button to its tab for TabOf. The pointers lead to members of this handler, so it
  // must stay at the same address while they are in use.
  allTabs = {{crownTab.parentElement, &crownTab},
             {armourTab.parentElement, &armourTab},
             {mountTab.parentElement, &mountTab},
             {capeTab.parentElement, &capeTab}};
  // The order for cycling with NextTab and PrevTab: crown, armour, cape, mount. Contents start
  // hidden and SelectTab shows one at a time.
  tabs = {&crownTab, &armourTab, &capeTab, &mountTab};
  for (WardrobeTab* t : tabs) eng::ShowIfSet(t->contentParent, false);
}

void WardrobeHandler::Start() {
  // Without an input system `input` is not assigned here; Update does nothing while it is null.
  if (eng::Input::system()) input = &eng::Input::player();
}

void WardrobeHandler::Update() {
  if (!input) return;
  // If both buttons go down in the same frame, NextTab wins.
  if (input->GetButtonDown("NextTab"))
    GoToNextTab();
  else if (input->GetButtonDown("PrevTab"))
    GoToPrevTab();
}

WardrobeHandler::WardrobeTab* WardrobeHandler::TabOf(const VostamarUIElement* button) const {
  // Rejected early, as a tab with no button would otherwise match a null selection.
  if (!button) return nullptr;
  for (const auto& [b, tab] : allTabs)
    if (b.get() == button) return tab;
  return nullptr;
}

void WardrobeHandler::GoToNextTab() {
  if (!currentSelectedTab || tabs.empty()) return;
  auto it = std::find(tabs.begin(), tabs.end(), currentSelectedTab);
  // Wraps from mount back to crown; a tab missing from the list also leads to the front.
  WardrobeTab* next = (it == tabs.end() || it + 1 == tabs.end()) ? tabs.front() : *(it + 1);
  // Only moves the frame's selection to the button. The tab itself changes in OnSelect, which
  // looks up the frame's current selection.
  if (UIFrame* f = targetFrame.get()) f->Select(next->parentElement.get());
}

void WardrobeHandler::GoToPrevTab() {
  if (!currentSelectedTab || tabs.empty()) return;
  auto it = std::find(tabs.begin(), tabs.end(), currentSelectedTab);
  // Mirror of the step above: from crown it wraps to mount.
  WardrobeTab* prev = (it == tabs.end() || it == tabs.begin()) ? tabs.back() : *(it - 1);
  if (UIFrame* f = targetFrame.get()) f->Select(prev->parentElement.get());
}

void WardrobeHandler::OnSelect() {
  UIFrame* f = targetFrame.get();
  if (!f) return;
  if (WardrobeTab* tab = TabOf(f->CurrentSelection())) {
    SelectTab(tab);
    return;
  }
  // The selection has moved off the tab buttons, for instance to a tile, so the open tab's button
  // keeps its override style to show which tab is open.
  if (currentSelectedTab)
    if (VOUITextButton* b = currentSelectedTab->parentElement.get()) b->applyOverrideStyle = true;
}

void WardrobeHandler::SelectTab(WardrobeTab* selection) {
  if (!selection) return;
  // Closes the old tab first. Selecting the tab that is already open also passes through here: its
  // content is hidden and then shown again below.
  if (currentSelectedTab) {
    eng::ShowIfSet(currentSelectedTab->contentParent, false);
    if (VOUITextButton* b = currentSelectedTab->parentElement.get()) {
      b->applyOverrideStyle = false;
      b->ForceClear();
    }
  }
  // Must be set before SetupWardrobeInfo, which takes its mesh and material from the current tab.
  currentSelectedTab = selection;
  eng::ShowIfSet(selection->contentParent, true);
  SetupWardrobeInfo(false);
  VOUITextButton* button = selection->parentElement.get();
  WardrobeOptionsHelper* o = selection->Options.get();
  // The rotation buttons and the next-unlock button are shared by the tabs, so their links have to
  // be pointed at the new tab's button and last tiles at each change.
  for (VOUIHoldableButton* rot : {leftRotButton.get(), RightRotButton.get()})
    if (rot) rot->topNav = button;
  if (VOUIHoldableButton* left = leftRotButton.get())
    if (o && !o->matList.empty()) left->leftNav = Last(o->matList);
  if (VOUIWardrobeElement* next = nextUnlockButton.get()) {
    if (o && !o->meshList.empty()) next->leftNav = Last(o->meshList);
    next->topNav = button;
  }
}

void WardrobeHandler::ForceTabChange(WardrobeTab* tab, VOUIWardrobeElement* newUnlock) {
  if (!tab) return;
  if (currentSelectedTab)
    if (VOUITextButton* b = currentSelectedTab->parentElement.get()) {
      b->applyOverrideStyle = false;
      b->ForceClear();
    }
  SelectTab(tab);
  if (VOUITextButton* b = tab->parentElement.get()) {
    // Has to follow SelectTab, which turns the override off again when this tab was already the
    // current one.
    b->applyOverrideStyle = true;
    b->ForceSelect();
  }
  // Records the tile as the tab's choice, then moves the frame's selection onto it. Nothing is put
  // on the player here.
  if (WardrobeOptionsHelper* o = tab->Options.get()) o->OverrideSelectedMat(newUnlock);
  if (UIFrame* f = targetFrame.get()) f->Select(newUnlock);
}

void WardrobeHandler::RecomputeAllNavigation() {
  for (WardrobeTab* t : {&crownTab, &armourTab, &mountTab, &capeTab}) t->ComputeNavigationForSettingsTab();
}

// ----- opening, hovering, applying

void WardrobeHandler::Refresh() {
  // Lets OnDisable tell whether the screen still has to be closed.
  opened_ = true;
  // Must come before the options are refreshed: tiles add themselves in ResolveLock, and entries
  // from an earlier opening would remain in the list.
  LockedWardrobeElements.clear();
  for (WardrobeOptionsHelper* o :
       {crownOptions.get(), bodyArmourOption.get(), horseArmourOptions.get(), capeOptions.get()})
    if (o) o->RefreshElements();
  // Navigation reads the tile lists and the panel reads the locked list, so both wait until the
  // options are refreshed.
  RecomputeAllNavigation();
  RefreshNextUnlockPanel();
  if (currentSelectedTab) SetupWardrobeInfo(false);
}

void WardrobeHandler::SetupWardrobeInfo(bool isMatElement) {
  WardrobeInfo* info = wardrobeInfo.get();
  WardrobeOptionsHelper* o = currentSelectedTab ? currentSelectedTab->Options.get() : nullptr;
  // The info needs a mesh and a material together; if either is missing it keeps what it showed
  // before.
  if (!info || !o || !o->SelectedMesh() || !o->SelectedMat()) return;
  info->SetInfo(o->SelectedMesh(), o->SelectedMat(), isMatElement);
}

void WardrobeHandler::OnHover() {
  UIFrame* f = targetFrame.get();
  if (!f) return;
  // Focus goes before selection, so the tile being hovered is previewed even while another is
  // selected.
  VostamarUIElement* e = f->CurrentFocus() ? f->CurrentFocus() : f->CurrentSelection();
  auto* tile = dynamic_cast<VOUIWardrobeElement*>(e);
  // The next-unlock button is a tile too, but it belongs to no pair and counts as no tile here.
  if (tile == nextUnlockButton.get()) tile = nullptr;
  WardrobeOptionsHelper* o = currentSelectedTab ? currentSelectedTab->Options.get() : nullptr;
  WardrobeInfo* info = wardrobeInfo.get();
  if (!tile) {
    // Leaving the tiles restores the info of the chosen pair once; the flag avoids repeating that
    // on later calls.
    if (hasHovered) {
      SetupWardrobeInfo(false);
      hasHovered = false;
    }
    return;
  }
  if (!o || !info) return;
  // A hovered material is shown with the chosen item, and a hovered item with the chosen material,
  // without changing the choice itself.
  if (auto* mat = dynamic_cast<VOUIWardrobeMaterialElement*>(tile)) {
    if (o->SelectedMesh() && o->SelectedMesh()->wardrobeItem && mat->wardrobeMaterial)
      info->SetInfo(o->SelectedMesh(), mat, true);
  } else if (auto* item = dynamic_cast<VOUIWardrobeItemElement*>(tile)) {
    if (o->SelectedMat() && o->SelectedMat()->wardrobeMaterial && item->wardrobeItem)
      info->SetInfo(item, o->SelectedMat(), false);
  }
  hasHovered = true;
}

void WardrobeHandler::TrySelectVOUIElement() {
  UIFrame* f = targetFrame.get();
  auto* tile = f ? dynamic_cast<VOUIWardrobeElement*>(f->LastApplied()) : nullptr;
  if (!tile || !currentSelectedTab || tile == nextUnlockButton.get()) return;
  WardrobeOptionsHelper* o = currentSelectedTab->Options.get();
  if (!o) return;
  o->OverrideSelectedMat(tile);
  const bool isMat = dynamic_cast<VOUIWardrobeMaterialElement*>(tile) != nullptr;
  // Checks that the options helper really took the tile, so the info is not redrawn for one that
  // did not become the choice.
  const bool inTab = tile == o->SelectedMat() || tile == o->SelectedMesh();
  if (inTab) SetupWardrobeInfo(isMat);
  // Both halves are applied whichever was picked. Each checks its own tile's lock, so a locked
  // tile can be chosen and described but is not put on.
  ApplyMesh();
  ApplyMat();
}

void WardrobeHandler::ApplyMesh() {
  WardrobeOptionsHelper* o = currentSelectedTab ? currentSelectedTab->Options.get() : nullptr;
  VOUIWardrobeItemElement* item = o ? o->SelectedMesh() : nullptr;
  if (!item || item->Locked() || !o->SelectedMat() || !item->wardrobeItem) return;
  switch (item->wardrobeItem->itemType) {
    case WardrobeScriptableObject::ItemType::Crown: SetCrownMesh(item->wardrobeItem); break;
    case WardrobeScriptableObject::ItemType::Armour: SetArmourMesh(item->wardrobeItem); break;
    case WardrobeScriptableObject::ItemType::Cape: SetCapeTexture(item->wardrobeItem); break;
    case WardrobeScriptableObject::ItemType::Mount: SetMountMesh(item->wardrobeItem); break;
  }
}

void WardrobeHandler::ApplyMat() {
  WardrobeOptionsHelper* o = currentSelectedTab ? currentSelectedTab->Options.get() : nullptr;
  VOUIWardrobeItemElement* item = o ? o->SelectedMesh() : nullptr;
  VOUIWardrobeMaterialElement* mat = o ? o->SelectedMat() : nullptr;
  if (!item || !mat || mat->Locked() || !item->wardrobeItem || !mat->wardrobeMaterial) return;
  // The chosen item's type decides which part of the player is recoloured. The material's own type
  // plays no part.
  switch (item->wardrobeItem->itemType) {
    case WardrobeScriptableObject::ItemType::Crown: SetCrownMat(mat->wardrobeMaterial); break;
    case WardrobeScriptableObject::ItemType::Armour: SetArmourMat(mat->wardrobeMaterial); break;
    case WardrobeScriptableObject::ItemType::Cape: SetCapeColors(mat->wardrobeMaterial); break;
    case WardrobeScriptableObject::ItemType::Mount: SetMountMat(mat->wardrobeMaterial); break;
  }
}

// Each use defines one member that hands the entry to the named WardrobePlayer setter with false
// as its second argument. Without a player instance the call does nothing.
#define WARDROBE_FORWARD(Name, Type, Setter)                              \
  void WardrobeHandler::Name(const std::shared_ptr<Type>& entry) {        \
    if (WardrobePlayer* p = WardrobePlayer::instance.get()) p->Setter(entry, false); \
  }
WARDROBE_FORWARD(SetCrownMesh, WardrobeItem, SetCrown)
WARDROBE_FORWARD(SetArmourMesh, WardrobeItem, SetArmour)
WARDROBE_FORWARD(SetCapeTexture, WardrobeItem, SetCape)
WARDROBE_FORWARD(SetMountMesh, WardrobeItem, SetMount)
WARDROBE_FORWARD(SetCrownMat, WardrobeMaterial, SetCrownMaterial)
WARDROBE_FORWARD(SetArmourMat, WardrobeMaterial, SetArmourMaterial)
WARDROBE_FORWARD(SetCapeColors, WardrobeMaterial, SetCapeMaterial)
WARDROBE_FORWARD(SetMountMat, WardrobeMaterial, SetMountMaterial)
#undef WARDROBE_FORWARD

// ----- next unlock

void WardrobeHandler::RefreshNextUnlockPanel() {
  if (!LevelProgressManager::instance()) return;
  WardrobeNextUnlockUI* panel = nextUnlock.get();
  if (LockedWardrobeElements.empty()) {
    if (panel) panel->gameObject().SetActive(false);
    // Cleared along with hiding the panel, so GotToNextUnlock has no target when nothing is
    // locked.
    nextUnlockElement = nullptr;
    return;
  }
  VOUIWardrobeElement* best = nullptr;
  int bound = 1000;
  for (const auto& ref : LockedWardrobeElements) {
    VOUIWardrobeElement* t = ref.get();
    if (!t || !t->Entry()) continue;
    // The first usable tile is the fallback for when no requirement lies below the starting bound
    // of 1000. Otherwise the lowest wins, and the strict comparison keeps the earlier of equals:
    // for 12, 5, 5 the second tile is chosen.
    if (!best) best = t;
    if (t->Entry()->crownRequirment < bound) {
      best = t;
      bound = t->Entry()->crownRequirment;
    }
  }
  nextUnlockElement = best;
  if (!panel || !best) return;
  panel->gameObject().SetActive(true);
  panel->RefreshNextUnlock(best);
}

void WardrobeHandler::GotToNextUnlock() {
  VOUIWardrobeElement* next = nextUnlockElement.get();
  if (!next) return;
  auto* item = dynamic_cast<VOUIWardrobeItemElement*>(next);
  auto* mat = dynamic_cast<VOUIWardrobeMaterialElement*>(next);
  WardrobeTab* foundTab = nullptr;
  VOUIWardrobeElement* found = nullptr;
  // Looks for the matching tile in the tabs, since materials can turn up in more than one. A match
  // in the current tab ends the search, which avoids a needless tab change; otherwise the last
  // match found is used.
  for (const auto& [button, tab] : allTabs) {
    VOUIWardrobeElement* t = nullptr;
    if (item) t = tab->GetItemElementFromTab(item->wardrobeItem.get());
    if (mat) t = tab->GetMaterialElementFromTab(mat->wardrobeMaterial.get());
    if (!t) continue;
    foundTab = tab;
    found = t;
    if (tab == currentSelectedTab) break;
  }
  if (found) ForceTabChange(foundTab, found);
}

// ----- the tent

void WardrobeHandler::RotatePlayer(int direction) {
  if (WardrobeTentTransition* tent = WardrobeTentTransition::instance.get()) tent->RotatePlayer(direction);
}

void WardrobeHandler::OnClose() {
  // Reset first, so a later OnDisable does not show the tent a second time.
  opened_ = false;
  if (WardrobeTentTransition* tent = WardrobeTentTransition::instance.get()) tent->ShowTent();
}

void WardrobeHandler::OnDisable() {
  // Covers the screen being disabled without OnClose having run.
  if (opened_) OnClose();
}

}  // namespace vostamar

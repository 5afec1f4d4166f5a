/*
 * Turns one slot of the hero's catalogue into two rows of tiles and tracks the picked tile in
 * each. RefreshElements is the way in: it empties the rows, builds a tile per entry and then picks
 * the worn ones, which works only once the lists are filled. SlotOf maps the tab type to the
 * player's lists and worn entries, so the rest of the code is the same for each slot. Later picks
 * go through OverrideSelectedMat.
 */
#include "progression/wardrobe/wardrobe_options_helper.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "progression/wardrobe/voui_wardrobe_element.h"
#include "progression/wardrobe/wardrobe_handler.h"
#include "progression/wardrobe/wardrobe_player.h"

namespace vostamar {

void WardrobeOptionsHelper::Describe(eng::Fields<WardrobeOptionsHelper>& f) {
  f.Field("tabType", &WardrobeOptionsHelper::tabType);
  f.Field("handler", &WardrobeOptionsHelper::handler);
  f.Field("UIWardrobeElement", &WardrobeOptionsHelper::UIWardrobeElement);
  f.Field("UIWardrobeItemElement", &WardrobeOptionsHelper::UIWardrobeItemElement);
  f.Field("matLayout", &WardrobeOptionsHelper::matLayout);
  f.Field("meshLayout", &WardrobeOptionsHelper::meshLayout);
}

void WardrobeOptionsHelper::ClearChildren(eng::Transform* parent) {
  if (!parent) return;
  // The list is copied because detaching a child changes the parent's own list during the walk.
  // Hiding and detaching come before Destroy, so the row is free of the old tile even if the
  // object goes later.
  const std::vector<eng::Transform*> children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    eng::GameObject& child = (*it)->gameObject();
    child.SetActive(false);
    (*it)->SetParent(nullptr);
    eng::Destroy(&child);
  }
}

namespace {

template <class Tile>
Tile* MakeTile(const eng::Template& from, eng::LayoutGroup* layout, const char* what,
               const eng::Object* owner) {
  // Each failure is logged and returns null, and the callers then stop building, so a missing
  // template gives one error per row instead of one per entry. An object made without the tile
  // component is destroyed again so that it does not stay in the row.
  if (!from.valid() || !layout) {
    eng::Log::Error(std::string("The wardrobe tab has no ") + what + " template or row.", owner);
    return nullptr;
  }
  eng::GameObject* made = eng::Instantiate(from, &layout->transform());
  Tile* tile = made ? made->GetComponentInChildren<Tile>(true) : nullptr;
  if (!tile) {
    eng::Log::Error(std::string("The wardrobe's ") + what + " template has no tile.", owner);
    if (made) eng::Destroy(made);
  }
  return tile;
}

// The worn entry's tile when it is unlocked; the first tile when the worn one is locked, shown by
// no tile, or none is worn.
template <class Tile, class Entry>
Tile* WornTile(const std::vector<eng::Ref<Tile>>& tiles, const Entry* worn,
               const std::shared_ptr<Entry>& (Tile::*entry)() const) {
  if (tiles.empty()) return nullptr;
  Tile* first = tiles.front().get();
  if (!worn) return first;
  Tile* pick = nullptr;
  // The loop does not stop at a match, so if several tiles show the worn entry the last one
  // decides. The getter is passed in so that one search serves both tile types.
  for (const auto& ref : tiles) {
    Tile* t = ref.get();
    if (!t || ((t->*entry)().get() != worn)) continue;
    pick = t->Locked() ? first : t;
  }
  return pick ? pick : first;
}

}  // namespace

// The lists and picks are dropped before their tiles are destroyed. Without a hero the tab stays
// empty.
void WardrobeOptionsHelper::RefreshElements() {
  matList.clear();
  meshList.clear();
  selectedMat = nullptr;
  selectedMesh = nullptr;
  if (eng::LayoutGroup* l = matLayout.get()) ClearChildren(&l->transform());
  if (eng::LayoutGroup* l = meshLayout.get()) ClearChildren(&l->transform());
  if (!WardrobePlayer::instance) return;
  SetupWardrobeOptions();
  SetupWardrobeItemOptions();
  SelectItemElement();
  SelectMatElements();
}

namespace {

struct Slot {
  const WardrobePlayer::Items* items;
  const WardrobePlayer::Materials* mats;
  const WardrobeItem* wornItem;
  const WardrobeMaterial* wornMat;
};

// The slot only borrows pointers from the player, so it is used at once and not kept. A tab type
// outside the enum falls through to the crown lists with nothing worn, which makes the first tile
// the pick.
Slot SlotOf(const WardrobePlayer& p, WardrobeOptionsHelper::OptionsTabType t) {
  using T = WardrobeOptionsHelper::OptionsTabType;
  switch (t) {
    case T::Crown: return {&p.CrownWardrobeItems(), &p.CrownMaterials(), p.CurCrownItem().get(), p.CurCrownMat().get()};
    case T::Armour: return {&p.ArmourWardrobeItems(), &p.ArmourMaterials(), p.CurArmourItem().get(), p.CurArmourMat().get()};
    case T::Cape: return {&p.CapeWardrobeItems(), &p.CapeColorCombos(), p.CurCapeItem().get(), p.CurCapeMat().get()};
    case T::Mount: return {&p.MountWardrobeItems(), &p.MountMaterials(), p.CurMountItem().get(), p.CurMountMat().get()};
  }
  return {&p.CrownWardrobeItems(), &p.CrownMaterials(), nullptr, nullptr};
}

}  // namespace

// Tiles are added in catalogue order, so matList has the same order as the player's list. A failed
// tile ends the row but keeps those already built.
void WardrobeOptionsHelper::SetupWardrobeOptions() {
  WardrobePlayer* p = WardrobePlayer::instance.get();
  if (!p) return;
  for (const auto& mat : *SlotOf(*p, tabType).mats) {
    auto* tile = MakeTile<VOUIWardrobeMaterialElement>(UIWardrobeElement, matLayout.get(), "material tile", this);
    if (!tile) return;
    tile->SetupButton(mat, handler.get());
    matList.emplace_back(tile);
  }
}

void WardrobeOptionsHelper::SetupWardrobeItemOptions() {
  WardrobePlayer* p = WardrobePlayer::instance.get();
  if (!p) return;
  for (const auto& item : *SlotOf(*p, tabType).items) {
    auto* tile = MakeTile<VOUIWardrobeItemElement>(UIWardrobeItemElement, meshLayout.get(), "item tile", this);
    if (!tile) return;
    tile->SetupButton(item, handler.get());
    meshList.emplace_back(tile);
  }
}

// No earlier tile is unpicked here, because RefreshElements has just cleared the picks and rebuilt
// the row. An empty row leaves selectedMesh empty.
void WardrobeOptionsHelper::SelectItemElement() {
  WardrobePlayer* p = WardrobePlayer::instance.get();
  VOUIWardrobeItemElement* pick = WornTile(meshList, p ? SlotOf(*p, tabType).wornItem : nullptr,
                                           &VOUIWardrobeItemElement::GetWardrobeItem);
  if (!pick) return;
  selectedMesh = pick;
  pick->Pick();
}

void WardrobeOptionsHelper::SelectMatElements() {
  WardrobePlayer* p = WardrobePlayer::instance.get();
  VOUIWardrobeMaterialElement* pick = WornTile(matList, p ? SlotOf(*p, tabType).wornMat : nullptr,
                                               &VOUIWardrobeMaterialElement::GetWardrobeMaterial);
  if (!pick) return;
  selectedMat = pick;
  pick->Pick();
}

// The tile's dynamic type chooses the row, so a material pick leaves the item pick alone and the
// reverse. A null tile, a tile of another tab or the one already picked changes nothing.
void WardrobeOptionsHelper::OverrideSelectedMat(VOUIWardrobeElement* element) {
  if (auto* mat = dynamic_cast<VOUIWardrobeMaterialElement*>(element)) {
    for (const auto& ref : matList)
      if (ref.get() == mat && mat != selectedMat.get()) {
        if (VOUIWardrobeMaterialElement* old = selectedMat.get()) old->UnPick();
        mat->Pick();
        selectedMat = mat;
        return;
      }
    return;
  }
  if (auto* item = dynamic_cast<VOUIWardrobeItemElement*>(element)) {
    for (const auto& ref : meshList)
      if (ref.get() == item && item != selectedMesh.get()) {
        if (VOUIWardrobeItemElement* old = selectedMesh.get()) old->UnPick();
        item->Pick();
        selectedMesh = item;
        return;
      }
  }
}

}  // namespace vostamar

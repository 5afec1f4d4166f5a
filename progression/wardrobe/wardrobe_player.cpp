/*
 * Dresses the hero and remembers the outfit in the preferences. Start finds the mesh parts, then
 * loads the stored choices and puts them on through the same setters that later changes use, with
 * initialSet holding back the effect and the pop. A setter ignores the entry already worn, records
 * the new one, writes its index and updates the living hero's part along with the matching dead
 * ones. Items load before materials, because a material needs the worn item to know whether an
 * accent is wanted. HasNewUnlockedItem works apart from this, on the catalogue and the
 * preferences.
 */
#include "progression/wardrobe/wardrobe_player.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/preferences.h"
#include "engine/ui/optional_refs.h"

namespace vostamar {

// Set on wake, so the last player to wake is the one found here. Users check it for null first.
eng::Ref<WardrobePlayer> WardrobePlayer::instance;

// Only content fields are listed. The mesh filters, the cape renderers and the worn entries are
// filled at run time by Start and the setters.
void WardrobePlayer::Describe(eng::Fields<WardrobePlayer>& f) {
  f.Field("crownWardrobeItems", &WardrobePlayer::crownWardrobeItems);
  f.Field("crownMaterials", &WardrobePlayer::crownMaterials);
  f.Field("armourWardrobeItems", &WardrobePlayer::armourWardrobeItems);
  f.Field("armourMaterials", &WardrobePlayer::armourMaterials);
  f.Field("capeWardrobeItems", &WardrobePlayer::capeWardrobeItems);
  f.Field("capeColorCombos", &WardrobePlayer::capeColorCombos);
  f.Field("mountWardrobeItems", &WardrobePlayer::mountWardrobeItems);
  f.Field("mountMaterials", &WardrobePlayer::mountMaterials);
  f.Field("Crown", &WardrobePlayer::Crown);
  f.Field("Armour", &WardrobePlayer::Armour);
  f.Field("Cape", &WardrobePlayer::Cape);
  f.Field("Mount", &WardrobePlayer::Mount);
  f.Field("Crown_DeadStatic", &WardrobePlayer::Crown_DeadStatic);
  f.Field("Armour_DeadStatic", &WardrobePlayer::Armour_DeadStatic);
  f.Field("Cape_DeadStatic", &WardrobePlayer::Cape_DeadStatic);
  f.Field("Mount_DeadStatic", &WardrobePlayer::Mount_DeadStatic);
  f.Field("Crown_DeadMoving", &WardrobePlayer::Crown_DeadMoving);
  f.Field("Armour_DeadMoving", &WardrobePlayer::Armour_DeadMoving);
  f.Field("transitionVFX", &WardrobePlayer::transitionVFX);
  f.Field("crownTransform", &WardrobePlayer::crownTransform);
  f.Field("armourTransform", &WardrobePlayer::armourTransform);
  f.Field("capeTransform", &WardrobePlayer::capeTransform);
  f.Field("mountTransform", &WardrobePlayer::mountTransform);
  f.Field("popTime", &WardrobePlayer::popTime);
  f.Field("crownPop", &WardrobePlayer::crownPop);
  f.Field("armourPopX", &WardrobePlayer::armourPopX);
  f.Field("armourPopY", &WardrobePlayer::armourPopY);
  f.Field("armourPopZ", &WardrobePlayer::armourPopZ);
  f.Field("capePop", &WardrobePlayer::capePop);
  f.Field("mountPop", &WardrobePlayer::mountPop);
  f.Field("weapons", &WardrobePlayer::weapons);
  f.Field("deadStatic_weapon", &WardrobePlayer::deadStatic_weapon);
  f.Field("isWardrobeUnlocked", &WardrobePlayer::isWardrobeUnlocked);
}

namespace {

// A missing part or component gives an empty reference, which the users of these references skip.
template <class T>
eng::Ref<T> Find(const eng::Ref<eng::GameObject>& part) {
  eng::GameObject* go = part.get();
  return eng::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}

void PutMesh(const eng::Ref<eng::MeshFilter>& filter, const std::shared_ptr<eng::Mesh>& mesh) {
  if (eng::MeshFilter* mf = filter.get()) mf->SetSharedMesh(mesh);
}

template <class Entry>
bool Contains(const std::vector<std::shared_ptr<Entry>>& list, const std::shared_ptr<Entry>& e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

// The entry stored for a slot, or entry 0 when the stored one is locked. A crown count that is
// not known yet (negative) locks nothing, so a start before the level catalogue is there keeps
// every choice as stored.
template <class Entry>
std::shared_ptr<Entry> StoredEntry(const std::vector<std::shared_ptr<Entry>>& list, int index) {
  // The index is compared with the entry's own index field, not its position, and the first match
  // wins. No match returns null and the slot is left alone. The fallback for a locked entry is the
  // list's first element, whatever its index is.
  std::shared_ptr<Entry> entry;
  for (const auto& e : list)
    if (e && e->index == index) {
      entry = e;
      break;
    }
  if (!entry) return nullptr;
  if (!entry->IsUnlockedFor(WardrobeScriptableObject::CrownsAchieved())) return list.front();
  return entry;
}

}  // namespace

void WardrobePlayer::Awake() { instance = this; }

// The references have to be found before the load, since the setters put meshes and the cape's
// mask through them and would silently skip empty ones.
void WardrobePlayer::Start() {
  crownMF = Find<eng::MeshFilter>(Crown);
  ArmourMF = Find<eng::MeshFilter>(Armour);
  MountMF = Find<eng::MeshFilter>(Mount);
  capeSMR = Find<eng::MeshRenderer>(Cape);
  crownMF_DeadStatic = Find<eng::MeshFilter>(Crown_DeadStatic);
  ArmourMF_DeadStatic = Find<eng::MeshFilter>(Armour_DeadStatic);
  MountMF_DeadStatic = Find<eng::MeshFilter>(Mount_DeadStatic);
  capeMR_DeadStatic = Find<eng::MeshRenderer>(Cape_DeadStatic);
  crownMF_DeadMoving = Find<eng::MeshFilter>(Crown_DeadMoving);
  ArmourMF_DeadMoving = Find<eng::MeshFilter>(Armour_DeadMoving);
  LoadWardrobeFromPlayerPrefs();
  auto name = [](const auto& entry) { return entry ? entry->itemName : std::string("-"); };
  eng::Log::Info("Wardrobe: " + name(curCrownItem) + " (" + name(curCrownMat) + "), " +
                     name(curArmourItem) + " (" + name(curArmourMat) + "), " + name(curCapeItem) +
                     " (" + name(curCapeMat) + "), " + name(curMountItem) + " (" +
                     name(curMountMat) + ")",
                 this);
}

// The defaults come first so that each key read below exists. Items go before materials:
// SetMaterial asks the worn item for hasAccentMat, and SetArmour and SetMount do not apply the
// material again afterwards.
void WardrobePlayer::LoadWardrobeFromPlayerPrefs() {
  InitialiseWardrobeFromPlayerPrefs();
  using eng::Preferences;
  SetWardrobeItemFromIndex(crownWardrobeItems, Preferences::GetInt(WARDROBE_ITEM_CROWN), ItemType::Crown);
  SetWardrobeItemFromIndex(armourWardrobeItems, Preferences::GetInt(WARDROBE_ITEM_ARMOUR), ItemType::Armour);
  SetWardrobeItemFromIndex(capeWardrobeItems, Preferences::GetInt(WARDROBE_ITEM_CAPE), ItemType::Cape);
  SetWardrobeItemFromIndex(mountWardrobeItems, Preferences::GetInt(WARDROBE_ITEM_MOUNT), ItemType::Mount);
  SetWardrobeMaterialFromIndex(crownMaterials, Preferences::GetInt(MATERIAL_CROWN), ItemType::Crown);
  SetWardrobeMaterialFromIndex(armourMaterials, Preferences::GetInt(MATERIAL_ARMOUR), ItemType::Armour);
  SetWardrobeMaterialFromIndex(capeColorCombos, Preferences::GetInt(MATERIAL_CAPE), ItemType::Cape);
  SetWardrobeMaterialFromIndex(mountMaterials, Preferences::GetInt(MATERIAL_MOUNT), ItemType::Mount);
}

// Only missing keys are written, so stored choices survive. A first start gets the crown item with
// index 1 and index 0 for everything else. The string_view makes the comparison go by text rather
// than by pointer.
void WardrobePlayer::InitialiseWardrobeFromPlayerPrefs() {
  for (const char* key : kPreferenceKeys)
    if (!eng::Preferences::HasKey(key))
      eng::Preferences::SetInt(key, std::string_view(key) == WARDROBE_ITEM_CROWN ? 1 : 0);
}

// Only the stored choices go; the hero keeps what is worn now, and the next load writes the
// defaults again.
void WardrobePlayer::DeleteWardrobeFromPlayerPrefs() {
  for (const char* key : kPreferenceKeys) eng::Preferences::DeleteKey(key);
}

// Writes only when the value changes. The default index + 1 differs from index, so a read that
// fell back to it would count as a change.
void WardrobePlayer::WriteChoice(const char* key, int index) {
  if (!eng::Preferences::HasKey(key) || eng::Preferences::GetInt(key, index + 1) != index)
    eng::Preferences::SetInt(key, index);
}

// When StoredEntry falls back to the first entry, the setter writes that entry's index over the
// stored one, so the locked choice does not return by itself once it is unlocked.
void WardrobePlayer::SetWardrobeItemFromIndex(const Items& itemList, int index, ItemType itemType) {
  std::shared_ptr<WardrobeItem> item = StoredEntry(itemList, index);
  if (!item) return;
  switch (itemType) {
    case ItemType::Crown: SetCrown(item, true); break;
    case ItemType::Armour: SetArmour(item, true); break;
    case ItemType::Cape: SetCape(item, true); break;
    case ItemType::Mount: SetMount(item, true); break;
  }
}

void WardrobePlayer::SetWardrobeMaterialFromIndex(const Materials& matList, int index,
                                                  ItemType itemType) {
  std::shared_ptr<WardrobeMaterial> mat = StoredEntry(matList, index);
  if (!mat) return;
  switch (itemType) {
    case ItemType::Crown: SetCrownMaterial(mat, true); break;
    case ItemType::Armour: SetArmourMaterial(mat, true); break;
    case ItemType::Cape: SetCapeMaterial(mat, true); break;
    case ItemType::Mount: SetMountMaterial(mat, true); break;
  }
}

// The choice is saved and recorded even if the item has no mesh; the old mesh then stays on.
void WardrobePlayer::SetCrown(const std::shared_ptr<WardrobeItem>& item, bool initialSet) {
  if (!item || item == curCrownItem) return;
  WriteChoice(WARDROBE_ITEM_CROWN, item->index);
  curCrownItem = item;
  if (!initialSet) {
    PlayTransitionEffect(crownTransform.get());
    ScalePop(Crown.get(), &crownPop, false);
  }
  if (auto mesh = item->Mesh()) {
    PutMesh(crownMF, mesh);
    PutMesh(crownMF_DeadStatic, mesh);
    PutMesh(crownMF_DeadMoving, mesh);
    // The accent depends on the item, so a new crown needs its materials set again: changing from
    // an item without an accent to one with it takes the renderer from one material to two. During
    // the load no material is worn yet and this is skipped.
    if (curCrownMat) {
      SetMaterial(curCrownMat.get(), item.get(), Crown.get());
      SetMaterial(curCrownMat.get(), item.get(), Crown_DeadStatic.get());
    }
  }
}

void WardrobePlayer::SetArmour(const std::shared_ptr<WardrobeItem>& item, bool initialSet) {
  if (!item || item == curArmourItem) return;
  WriteChoice(WARDROBE_ITEM_ARMOUR, item->index);
  curArmourItem = item;
  auto mesh = item->Mesh();
  // An item without a mesh means no armour, so the parts are hidden. The filters keep their old
  // mesh meanwhile, and the next item with a mesh shows the parts again.
  eng::ShowIfSet(Armour, mesh != nullptr);
  eng::ShowIfSet(Armour_DeadStatic, mesh != nullptr);
  eng::ShowIfSet(Armour_DeadMoving, mesh != nullptr);
  if (!initialSet) {
    PlayTransitionEffect(armourTransform.get());
    ScalePop(Armour.get(), nullptr, true);
  }
  if (mesh) {
    PutMesh(ArmourMF, mesh);
    PutMesh(ArmourMF_DeadStatic, mesh);
    PutMesh(ArmourMF_DeadMoving, mesh);
  }
}

void WardrobePlayer::SetCape(const std::shared_ptr<WardrobeItem>& item, bool initialSet) {
  if (!item || item == curCapeItem) return;
  WriteChoice(WARDROBE_ITEM_CAPE, item->index);
  curCapeItem = item;
  if (!initialSet) {
    PlayTransitionEffect(capeTransform.get());
    ScalePop(Cape.get(), &capePop, false);
  }
  // Cape items differ by mask texture, not by mesh, so only the material's mask changes and the
  // colours set by SetCapeMaterial are not touched here.
  auto mask = item->Texture();
  for (eng::MeshRenderer* r : {capeSMR.get(), capeMR_DeadStatic.get()})
    if (r)
      if (auto m = r->material()) m->SetTexture("_MaskTex", mask);
}

void WardrobePlayer::SetMount(const std::shared_ptr<WardrobeItem>& item, bool initialSet) {
  if (!item || item == curMountItem) return;
  WriteChoice(WARDROBE_ITEM_MOUNT, item->index);
  curMountItem = item;
  auto mesh = item->Mesh();
  eng::ShowIfSet(Mount, mesh != nullptr);
  eng::ShowIfSet(Mount_DeadStatic, mesh != nullptr);
  // Without a mesh there is nothing to pop, so the change ends here with the mount hidden and the
  // choice already saved.
  if (!mesh) return;
  if (!initialSet) {
    PlayTransitionEffect(mountTransform.get());
    ScalePop(Mount.get(), &mountPop, false);
  }
  PutMesh(MountMF, mesh);
  PutMesh(MountMF_DeadStatic, mesh);
}

void WardrobePlayer::SetCrownMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                      bool initialSet) {
  // Contains compares pointers, so the material must be the very object from the crown catalogue;
  // an equal copy is refused.
  if (!wardrobeMat || wardrobeMat == curCrownMat || !Contains(crownMaterials, wardrobeMat)) return;
  curCrownMat = wardrobeMat;
  if (!initialSet) {
    PlayTransitionEffect(crownTransform.get());
    ScalePop(Crown.get(), &crownPop, false);
  }
  WriteChoice(MATERIAL_CROWN, wardrobeMat->index);
  SetMaterial(wardrobeMat.get(), curCrownItem.get(), Crown.get());
  SetMaterial(wardrobeMat.get(), curCrownItem.get(), Crown_DeadStatic.get());
  // Has to come after curCrownMat is set, because the weapons take their material from it.
  RefreshWeaponMaterial();
}

void WardrobePlayer::SetArmourMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                       bool initialSet) {
  if (!wardrobeMat || wardrobeMat == curArmourMat || !Contains(armourMaterials, wardrobeMat)) return;
  curArmourMat = wardrobeMat;
  if (!initialSet) {
    PlayTransitionEffect(armourTransform.get());
    ScalePop(Armour.get(), nullptr, true);
  }
  WriteChoice(MATERIAL_ARMOUR, wardrobeMat->index);
  // The worn item is passed along to decide on the accent; with no item worn the part gets the
  // main material alone.
  SetMaterial(wardrobeMat.get(), curArmourItem.get(), Armour.get());
  SetMaterial(wardrobeMat.get(), curArmourItem.get(), Armour_DeadStatic.get());
}

void WardrobePlayer::SetMountMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                      bool initialSet) {
  if (!wardrobeMat || wardrobeMat == curMountMat || !Contains(mountMaterials, wardrobeMat)) return;
  curMountMat = wardrobeMat;
  if (!initialSet) {
    PlayTransitionEffect(mountTransform.get());
    ScalePop(Mount.get(), &mountPop, false);
  }
  WriteChoice(MATERIAL_MOUNT, wardrobeMat->index);
  SetMaterial(wardrobeMat.get(), curMountItem.get(), Mount.get());
  SetMaterial(wardrobeMat.get(), curMountItem.get(), Mount_DeadStatic.get());
}

void WardrobePlayer::SetCapeMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                     bool initialSet) {
  if (!wardrobeMat || wardrobeMat == curCapeMat) return;
  WriteChoice(MATERIAL_CAPE, wardrobeMat->index);
  curCapeMat = wardrobeMat;
  if (!initialSet) {
    PlayTransitionEffect(capeTransform.get());
    ScalePop(Cape.get(), &capePop, false);
  }
  for (eng::MeshRenderer* r : {capeSMR.get(), capeMR_DeadStatic.get()})
    if (r)
      if (auto m = r->material()) {
        // The main colour goes to _Color2 and the accent colour to _Color1, so the numbers do not
        // follow the order of importance.
        m->SetColor("_Color2", wardrobeMat->capeColorCombo.mainColor.vec4());
        m->SetColor("_Color1", wardrobeMat->capeColorCombo.accentColor.vec4());
      }
}

// Replaces the renderer's whole material list: the main material first, then the accent if the
// item asks for one. An entry without a main material leaves the renderer as it is, so the old
// look stays.
void WardrobePlayer::SetMaterial(const WardrobeMaterial* wardrobeMat, const WardrobeItem* item,
                                 eng::GameObject* obj) {
  if (!wardrobeMat || !wardrobeMat->material || !obj) return;
  eng::MeshRenderer* r = obj->GetComponent<eng::MeshRenderer>();
  if (!r) return;
  std::vector<std::shared_ptr<eng::Material>> mats{wardrobeMat->material};
  if (item && item->hasAccentMat) mats.push_back(wardrobeMat->accentMat);
  r->SetSharedMaterials(std::move(mats));
}

// Weapons follow the crown's main material and never get its accent.
void WardrobePlayer::RefreshWeaponMaterial() {
  if (weapons.empty() || !curCrownMat || !curCrownMat->material) return;
  for (const auto& w : weapons)
    if (eng::GameObject* go = w.get())
      if (auto* r = go->GetComponent<eng::MeshRenderer>()) r->SetSharedMaterials({curCrownMat->material});
  if (eng::GameObject* go = deadStatic_weapon.get())
    if (auto* r = go->GetComponent<eng::MeshRenderer>()) r->SetSharedMaterials({curCrownMat->material});
}

// One effect object serves all the parts, so a new change moves it and plays it at the new place.
// Without a position it plays where it last was.
void WardrobePlayer::PlayTransitionEffect(eng::Transform* position) {
  eng::GameObject* fx = transitionVFX.get();
  if (!fx) return;
  if (position) fx->transform().SetPosition(position->position());
  if (auto* ps = fx->GetComponent<eng::ParticleSystem>()) ps->Play();
}

// pops_ keeps one record per part with its rest scale. The scale is read again only when no pop is
// running: if a part resting at 1.0 were caught at 1.2 and that became its rest, repeated clicks
// would make it grow. The curve is borrowed and has to outlive the pop, which holds for the member
// curves the setters pass.
void WardrobePlayer::ScalePop(eng::GameObject* part, const eng::AnimationCurve* curve,
                              bool armourScale) {
  if (!part) return;
  eng::Transform* t = &part->transform();
  auto it = std::find_if(pops_.begin(), pops_.end(), [&](const Pop& p) { return p.part.get() == t; });
  if (it == pops_.end()) {
    pops_.push_back({eng::Ref<eng::Transform>(t), t->localScale(), {}});
    // push_back may move the records, so the iterator is taken anew.
    it = pops_.end() - 1;
  } else if (it->sequence.running()) {
    StopCoroutine(it->sequence);  // a pop on a popping part starts again from the rest scale
  } else {
    it->rest = t->localScale();
  }
  const glm::vec3 rest = it->rest;
  t->SetLocalScale(rest);
  it->sequence = StartCoroutine(ScalePopSequence(eng::Ref<eng::Transform>(t), rest, curve, armourScale));
}

// The curves are read at the elapsed share of popTime, so 0.25 of 0.5 seconds reads them at 0.5.
// The share stays below 1, and the last line puts back the exact rest scale whatever the curve
// ends on. The part is looked up every frame because it may be destroyed during a wait. A popTime
// of 0 skips straight to the rest scale.
eng::Coroutine WardrobePlayer::ScalePopSequence(eng::Ref<eng::Transform> part, glm::vec3 initial,
                                                const eng::AnimationCurve* curve, bool armourScale) {
  float elapsed = 0;
  while (elapsed < popTime) {
    eng::Transform* t = part.get();
    if (!t) co_return;
    const float k = elapsed / popTime;
    if (armourScale)
      t->SetLocalScale({initial.x * armourPopX.Evaluate(k), initial.y * armourPopY.Evaluate(k),
                        initial.z * armourPopZ.Evaluate(k)});
    else
      t->SetLocalScale(initial * (curve ? curve->Evaluate(k) : 1.0f));
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  if (eng::Transform* t = part.get()) t->SetLocalScale(initial);
}

// An entry is new while it is affordable and its selected key is missing or 0. An absent crown
// count sets no limit, unlike a negative one.
template <class Entry>
bool WardrobePlayer::HasNewUnlockInList(const std::vector<std::shared_ptr<Entry>>& list) {
  const std::optional<int> crowns = WardrobeScriptableObject::CrownsAchieved();
  if (crowns && *crowns < 0) return false;  // not known yet: nothing is known to be new
  for (const auto& e : list) {
    if (!e) continue;
    // The first entry that costs too much ends the search, so the list has to be sorted by rising
    // requirement. With 10 crowns and requirements 0, 5, 12, 8 the last entry is not looked at.
    if (crowns && e->crownRequirment > *crowns) return false;
    const std::string key = e->GetPlayerPrefSelectedKey();
    if (eng::Preferences::HasKey(key) && eng::Preferences::GetInt(key) != 0) continue;
    return true;
  }
  return false;
}

// Stops at the first list with something new, so it tells that there is an unlock but not which.
bool WardrobePlayer::HasNewUnlockedItem() const {
  return HasNewUnlockInList(crownWardrobeItems) || HasNewUnlockInList(armourWardrobeItems) ||
         HasNewUnlockInList(capeWardrobeItems) || HasNewUnlockInList(mountWardrobeItems) ||
         HasNewUnlockInList(crownMaterials) || HasNewUnlockInList(armourMaterials) ||
         HasNewUnlockInList(capeColorCombos) || HasNewUnlockInList(mountMaterials);
}

}  // namespace vostamar

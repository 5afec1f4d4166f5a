#pragma once
// The hero's cosmetics: four slots (crown, armour, cape, mount), each an item and a material,
// loaded from the stored preferences when the hero starts, worn on the live hero and on its two
// knocked-out models, stored again whenever a slot changes. The crown's material also colours
// the hero's weapons.
#include <array>
#include <memory>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"

namespace eng {
class GameObject;
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace eng

namespace vostamar {

class WardrobePlayer : public eng::Behaviour {
 public:
  using ItemType = WardrobeScriptableObject::ItemType;

  static constexpr const char* WARDROBE_ITEM_CROWN = "wardrobeItem_Crown";
  static constexpr const char* WARDROBE_ITEM_ARMOUR = "wardrobeItem_Armour";
  static constexpr const char* WARDROBE_ITEM_CAPE = "wardrobeItem_Cape";
  static constexpr const char* WARDROBE_ITEM_MOUNT = "wardrobeItem_Mount";
  static constexpr const char* MATERIAL_CROWN = "Material_Crown";
  static constexpr const char* MATERIAL_ARMOUR = "Material_Armour";
  static constexpr const char* MATERIAL_CAPE = "Material_Cape";
  static constexpr const char* MATERIAL_MOUNT = "Material_Mount";
  static constexpr std::array<const char*, 8> kPreferenceKeys = {
      WARDROBE_ITEM_CROWN, WARDROBE_ITEM_ARMOUR, WARDROBE_ITEM_CAPE, WARDROBE_ITEM_MOUNT,
      MATERIAL_CROWN,      MATERIAL_ARMOUR,      MATERIAL_CAPE,      MATERIAL_MOUNT};

  /// The hero woken last (none).
  static eng::Ref<WardrobePlayer> instance;

  using Items = std::vector<std::shared_ptr<WardrobeItem>>;
  using Materials = std::vector<std::shared_ptr<WardrobeMaterial>>;
  // The catalogue; each list rising in crowns needed.
  Items crownWardrobeItems;
  Materials crownMaterials;
  Items armourWardrobeItems;
  Materials armourMaterials;
  Items capeWardrobeItems;
  Materials capeColorCombos;
  Items mountWardrobeItems;
  Materials mountMaterials;
  // The live hero's parts.
  eng::Ref<eng::GameObject> Crown, Armour, Cape, Mount;
  // The knocked-out models' parts (the moving one has no cape or mount).
  eng::Ref<eng::GameObject> Crown_DeadStatic, Armour_DeadStatic, Cape_DeadStatic, Mount_DeadStatic;
  eng::Ref<eng::GameObject> Crown_DeadMoving, Armour_DeadMoving;
  eng::Ref<eng::GameObject> transitionVFX;  ///< A particle effect played where a slot changes.
  eng::Ref<eng::Transform> crownTransform, armourTransform, capeTransform, mountTransform;
  float popTime = 0.5f;  ///< Seconds of the scale pop (0.5).
  eng::AnimationCurve crownPop, armourPopX, armourPopY, armourPopZ, capePop, mountPop;
  std::vector<eng::Ref<eng::GameObject>> weapons;  ///< Take the crown's material.
  eng::Ref<eng::GameObject> deadStatic_weapon;
  // Worn entries (run time).
  std::shared_ptr<WardrobeItem> curCrownItem, curArmourItem, curCapeItem, curMountItem;
  std::shared_ptr<WardrobeMaterial> curCrownMat, curArmourMat, curCapeMat, curMountMat;
  // Found at start.
  eng::Ref<eng::MeshFilter> crownMF, ArmourMF, MountMF;
  eng::Ref<eng::MeshRenderer> capeSMR;
  eng::Ref<eng::MeshFilter> crownMF_DeadStatic, ArmourMF_DeadStatic, MountMF_DeadStatic;
  eng::Ref<eng::MeshRenderer> capeMR_DeadStatic;
  eng::Ref<eng::MeshFilter> crownMF_DeadMoving, ArmourMF_DeadMoving;
  bool isWardrobeUnlocked = false;  ///< Every entry shows unlocked on the wardrobe screen.

  static void Describe(eng::Fields<WardrobePlayer>& f);
  const char* typeName() const override { return "WardrobePlayer"; }
  void Awake() override;
  void Start() override;

  const std::shared_ptr<WardrobeItem>& CurCrownItem() const { return curCrownItem; }
  const std::shared_ptr<WardrobeItem>& CurArmourItem() const { return curArmourItem; }
  const std::shared_ptr<WardrobeItem>& CurCapeItem() const { return curCapeItem; }
  const std::shared_ptr<WardrobeItem>& CurMountItem() const { return curMountItem; }
  const std::shared_ptr<WardrobeMaterial>& CurCrownMat() const { return curCrownMat; }
  const std::shared_ptr<WardrobeMaterial>& CurArmourMat() const { return curArmourMat; }
  const std::shared_ptr<WardrobeMaterial>& CurCapeMat() const { return curCapeMat; }
  const std::shared_ptr<WardrobeMaterial>& CurMountMat() const { return curMountMat; }
  const Items& CrownWardrobeItems() const { return crownWardrobeItems; }
  const Items& ArmourWardrobeItems() const { return armourWardrobeItems; }
  const Items& CapeWardrobeItems() const { return capeWardrobeItems; }
  const Items& MountWardrobeItems() const { return mountWardrobeItems; }
  const Materials& CrownMaterials() const { return crownMaterials; }
  const Materials& ArmourMaterials() const { return armourMaterials; }
  const Materials& CapeColorCombos() const { return capeColorCombos; }
  const Materials& MountMaterials() const { return mountMaterials; }
  bool IsWardrobeUnlocked() const { return isWardrobeUnlocked; }

  /// Wear an item; `initialSet` leaves out the effect and the pop.
  void SetCrown(const std::shared_ptr<WardrobeItem>& item, bool initialSet);
  void SetArmour(const std::shared_ptr<WardrobeItem>& item, bool initialSet);
  void SetCape(const std::shared_ptr<WardrobeItem>& item, bool initialSet);
  void SetMount(const std::shared_ptr<WardrobeItem>& item, bool initialSet);
  /// Wear a material (a colour pair for the cape).
  void SetCrownMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool initialSet);
  void SetArmourMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool initialSet);
  void SetCapeMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool initialSet);
  void SetMountMaterial(const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool initialSet);

  /// Some unlocked entry has never been picked.
  bool HasNewUnlockedItem() const;
  /// Shows every entry as unlocked (a developer aid).
  void UnlockAllWardrobe() { isWardrobeUnlocked = true; }
  /// Deletes the eight stored choices (not the seen flags).
  static void DeleteWardrobeFromPlayerPrefs();

 private:
  void LoadWardrobeFromPlayerPrefs();
  static void InitialiseWardrobeFromPlayerPrefs();
  void SetWardrobeItemFromIndex(const Items& itemList, int index, ItemType itemType);
  void SetWardrobeMaterialFromIndex(const Materials& matList, int index, ItemType itemType);
  static void SetMaterial(const WardrobeMaterial* wardrobeMat, const WardrobeItem* item,
                          eng::GameObject* obj);
  void RefreshWeaponMaterial();
  void PlayTransitionEffect(eng::Transform* position);
  /// Pops a part's scale. A pop on a part that is still popping stops that one first and starts
  /// from the part's rest scale, so quick changes never leave the part mis-scaled.
  void ScalePop(eng::GameObject* part, const eng::AnimationCurve* curve, bool armourScale);
  eng::Coroutine ScalePopSequence(eng::Ref<eng::Transform> part, glm::vec3 initial,
                                  const eng::AnimationCurve* curve, bool armourScale);
  template <class Entry>
  static bool HasNewUnlockInList(const std::vector<std::shared_ptr<Entry>>& list);
  /// Writes a choice, but only a changed one (an unchanged store stays byte for byte).
  static void WriteChoice(const char* key, int index);

  struct Pop {
    eng::Ref<eng::Transform> part;
    glm::vec3 rest{1};
    eng::CoroutineHandle sequence;
  };
  std::vector<Pop> pops_;
};

}  // namespace vostamar

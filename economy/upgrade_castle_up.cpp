/*
 * Lowers the next price of existing walls and towers when the upgrade is first enabled. OnEnable
 * completes the tag filter and starts the search, and each slot found above a tagged object goes
 * through DecreasePriceOfWallOrTower. That method changes the stored price itself, so every
 * further call on the same slot would cut it again.
 */
#include "economy/upgrade_castle_up.h"

#include <algorithm>

#include "core/save_load/local_match_save_load.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<UpgradeCastleUp> UpgradeCastleUp::instance;

void UpgradeCastleUp::Describe(eng::Fields<UpgradeCastleUp>& f) {
  f.Field("immediateWallAndTowerDiscount2", &UpgradeCastleUp::immediateWallAndTowerDiscount2);
  f.Field("immediateWallAndTowerDiscount3", &UpgradeCastleUp::immediateWallAndTowerDiscount3);
  f.Field("mustHaveTags", &UpgradeCastleUp::mustHaveTags);
  f.Field("mayNotHaveTags", &UpgradeCastleUp::mayNotHaveTags);
}

void UpgradeCastleUp::OnEnable() {
  instance = this;
  if (applied_) return;
  // Set before the loading check, so an upgrade enabled during a load does not cut the prices when
  // it is enabled again later.
  applied_ = true;
  // A reloaded cut is part of the loaded prices.
  if (LocalMatchSaveLoad::CurrentlyLoadingMatch()) return;
  if (std::find(mustHaveTags.begin(), mustHaveTags.end(), TagManager::ETag::WallOrTower) ==
      mustHaveTags.end())
    mustHaveTags.push_back(TagManager::ETag::WallOrTower);
  DecreasePriceOfWallsAndTowers();
}

void UpgradeCastleUp::DecreasePriceOfWallsAndTowers() {
  allWallsAndTowers.clear();
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHaveTags, mayNotHaveTags);
  for (TaggedObject* t : found) allWallsAndTowers.emplace_back(t);
  // Look each one up again: a price change wakes no code, but the walk holds only refs.
  for (const auto& ref : allWallsAndTowers)
    if (TaggedObject* t = ref.get())
      if (BuildSlot* slot = t->GetComponentInParent<BuildSlot>(true))
        DecreasePriceOfWallOrTower(*slot);
}

void UpgradeCastleUp::DecreasePriceOfWallOrTower(BuildSlot& slot) {
  if (slot.activatorUpgradesThis) return;
  const int level = slot.Level();
  // With the default cuts, a level-1 price of 5 becomes 3 and a price of 2 stops at 1 instead of
  // 0; a level-2 price of 10 becomes 6.
  if (level == 1)
    slot.SetNextUpgradeOrBuildCost(
        std::max(1, slot.NextUpgradeOrBuildCost() - immediateWallAndTowerDiscount2));
  else if (level == 2)
    slot.SetNextUpgradeOrBuildCost(
        std::max(1, slot.NextUpgradeOrBuildCost() - immediateWallAndTowerDiscount3));
}

}  // namespace vostamar

#pragma once
// The castle-up upgrade: when bought, the next step of every wall and tower standing at level 1
// costs 2 less and at level 2 costs 4 less, never below 1; walls and towers that step while it is
// in effect get the same cut through their receivers. Not applied while a match save loads (the
// loaded prices carry the cut), and once in the component's lifetime.
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class TaggedObject;

class UpgradeCastleUp : public eng::Behaviour {
 public:
  /// Set when it is enabled; none without the upgrade.
  static eng::Ref<UpgradeCastleUp> instance;

  int immediateWallAndTowerDiscount2 = 2;  ///< Cut of a level-1 wall's next price (2).
  int immediateWallAndTowerDiscount3 = 4;  ///< Cut of a level-2 wall's next price (4).
  std::vector<TagManager::ETag> mustHaveTags;    ///< `WallOrTower` added when enabled.
  std::vector<TagManager::ETag> mayNotHaveTags;  ///< (authored)
  std::vector<eng::Ref<TaggedObject>> allWallsAndTowers;  ///< The last search (internal).

  static void Describe(eng::Fields<UpgradeCastleUp>& f);

  /// Cuts the next price of every registered wall and tower.
  void DecreasePriceOfWallsAndTowers();
  /// Cuts the next price of one slot at level 1 or 2; sub-parts and other levels are untouched.
  void DecreasePriceOfWallOrTower(BuildSlot& slot);

  void OnEnable() override;
  const char* typeName() const override { return "UpgradeCastleUp"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar

#pragma once
// The builders' guild castle upgrade: two frames after it is bought, and at every early dusk
// after that, the house nearest to the guild that stands at level 1 takes a free random step.
// The free step at purchase is taken once: a flag in the match save remembers it. The guild joins
// the day/night cycle once in its lifetime, leaves it when destroyed, and does nothing while
// disabled.
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class TaggedObject;

class UpgradeBuildersGuild : public eng::Behaviour,
                             public DayNightCycle::IDaytimeSensitive,
                             public ISaveLoad {
 public:
  /// Set while it is enabled; none otherwise.
  static eng::Ref<UpgradeBuildersGuild> instance;

  std::vector<TagManager::ETag> mustHaveTags;    ///< Tags of a house (`House` added when enabled).
  std::vector<TagManager::ETag> mayNotHaveTags;  ///< Tags that exclude a house (authored).
  std::vector<eng::Ref<TaggedObject>> allHousesTaggedObjs;        ///< The last search (internal).
  std::vector<eng::Ref<TaggedObject>> allHousesTaggedObjsSorted;  ///< Nearest first (internal).
  bool hasBeenUsedAlready = false;  ///< The purchase's free step was taken (saved).

  static void Describe(eng::Fields<UpgradeBuildersGuild>& f);

  /// Gives the nearest house at level 1 a free random step; nothing when none is at level 1.
  void UpgradeAHouse();
  /// The income the next free step would add: branch 0 of that house's next step; 0 when none.
  int GetIncomeChangeIfNextUpgradeIsPossible();
  /// The save identifier: parent name, own name, "build_used".
  std::string SaveIdentifier() const;

  void OnDuskEarly() override;
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  void OnSave(const std::string& guid) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "UpgradeBuildersGuild"; }

 private:
  /// The slot of the nearest house at level 1, or none.
  BuildSlot* NextHouse();
  eng::Coroutine UpgradeAfterPurchase();
  bool registered_ = false;
};

}  // namespace vostamar

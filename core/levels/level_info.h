#pragma once
// The authored description of a level: its scene, texts, quests, loadout rules and economy model.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "progression/quest.h"
#include "waves/eternal_trials/virtual_building.h"

namespace vostamar {

class Equippable;
struct LevelData;

class LevelInfo : public eng::Asset {
 public:
  enum class ProgressionContribution { Crowns = 0, Stars = 1 };

  std::string challengeName;  ///< The level's challenge identifier for deep links; empty for none.
  std::string sceneName;      ///< The level's scene, also the key of its record.
  std::string displayName;    ///< Localisation key suffix of the level's name.
  bool useSubtitle = false;   ///< The level shows a subtitle. Default false.
  bool useModeDescription = false;  ///< The level shows a mode description. Default false.
  bool allBuildingChoicesUnlocked =
      false;  ///< Every upgrade choice is offered here. Default false.
  bool ignoreSaves =
      false;  ///< Never offer to continue a saved match of this level. Default false.
  /// What the level counts towards: Crowns (campaign maps) or Stars (mini modes). Default Crowns.
  ProgressionContribution contribution = ProgressionContribution::Crowns;
  std::shared_ptr<LevelInfo> unlockRequirement;  ///< Level to beat before this one; none for none.
  eng::Template enemySpawner;  ///< The level's spawner template, for the map-choice previews.
  std::vector<Quest> quests;   ///< The level's quests; each completed quest is a crown.
  std::vector<std::shared_ptr<Equippable>> fixedLoadout;  ///< When not empty, the fixed loadout.
  int maxPerkCount = 5;  ///< How many perks the loadout of this level may hold. Default 5.
  std::vector<VirtualBuilding> virtualBuildings;  ///< Economy model for the wave generators.

  static void Describe(eng::Fields<LevelInfo>& f);

  /// The level's record (none without a level-progress manager).
  std::shared_ptr<vostamar::LevelData> LevelData() const;
  /// The level has ever been won.
  bool Beaten() const;
  /// The level may be played: it has no unlock requirement, or that level has been won.
  bool Unlocked() const { return !unlockRequirement || unlockRequirement->Beaten(); }
  int QuestsTotal() const { return static_cast<int>(quests.size()); }
  int QuestsComplete() const;
  std::string LocalizedDisplayName() const;
  std::string displaySubtitle() const;
  std::string displayModeDescription() const;
  bool HasFixedLoadout() const { return !fixedLoadout.empty(); }
};

}  // namespace vostamar

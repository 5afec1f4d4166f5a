/*
 * Enters the level, quest and virtual-building types into the engine's type registry, each under
 * the name given here. Enums go in as pairs of name and value, LevelInfo as an asset, LevelData,
 * Quest and VirtualBuilding as records, and the progress manager as a component. The function
 * keeps no state of its own and only fills the registry it is handed.
 */
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/register_types.h"
#include "engine/content/type_registry.h"
#include "progression/quest.h"
#include "waves/eternal_trials/virtual_building.h"

namespace vostamar {

void RegisterLevelTypes(eng::TypeRegistry& r) {
  r.Enum<LevelInfo::ProgressionContribution>(
      {{"Crowns", LevelInfo::ProgressionContribution::Crowns},
       {"Stars", LevelInfo::ProgressionContribution::Stars}});
  r.Enum<Quest::EType>({{"BeatTheLevel", Quest::EType::BeatTheLevel},
                        {"BeatTheLevelWith", Quest::EType::BeatTheLevelWith},
                        {"AchieveScoreOf", Quest::EType::AchieveScoreOf},
                        {"BeatTheLevelWithout", Quest::EType::BeatTheLevelWithout}});
  r.Asset<LevelInfo>("LevelInfo");
  r.Record<LevelData>("LevelData");
  r.Record<Quest>("Quest");
  r.Record<VirtualBuilding>("VirtualBuilding");
  // Each string repeats the spelling of its enumerator exactly, "SetIncomToZero" included.
  r.Enum<VirtualBuilding::EAfterIncome>(
      {{"None", VirtualBuilding::EAfterIncome::None},
       {"MillLowerIncome", VirtualBuilding::EAfterIncome::MillLowerIncome},
       {"SetIncomToZero", VirtualBuilding::EAfterIncome::SetIncomToZero},
       {"ShrineActivate", VirtualBuilding::EAfterIncome::ShrineActivate},
       {"HarborIncreaseIncomeLvl1", VirtualBuilding::EAfterIncome::HarborIncreaseIncomeLvl1}});
  r.Component<LevelProgressManager>("LevelProgressManager");
}

}  // namespace vostamar

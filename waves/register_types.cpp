/*
 * Ties text names to the C++ types of the waves folder, so that the type registry knows them. One
 * function makes all the registrations, sorted by kind: components, assets, plain records and
 * enums. The names are literals, not derived from the classes, so renaming a class leaves its text
 * name unchanged.
 */
#include "waves/register_types.h"

#include "engine/content/type_registry.h"
#include "waves/day_event.h"
#include "waves/enemy_spawn_line.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/et_choice_pick_screen.h"
#include "waves/eternal_trials/eternal_trials_loadout_screen_helper.h"
#include "waves/eternal_trials/eternal_trials_map_preview.h"
#include "waves/eternal_trials/endless_mode_wave_gen.h"
#include "waves/eternal_trials/eternal_trials_only_building.h"
#include "waves/eternal_trials/eternal_trials_result_panels.h"
#include "waves/eternal_trials/eternal_trials_select_screen.h"
#include "waves/eternal_trials/eternal_wave_generator.h"
#include "waves/eternal_trials/orvels_wave_generator.h"
#include "waves/eternal_trials/season_two_wave_gen.h"
#include "waves/eternal_trials/super_wave_gen.h"
#include "waves/eternal_trials/virtual_building.h"
#include "waves/instant_enemy_spawn.h"
#include "waves/iron_castle_enemy_spawning.h"
#include "waves/periodically_enable_and_disable_during_enemy_spawn.h"
#include "waves/summoning_circle.h"
#include "waves/wave.h"
#include "waves/wave_info.h"

namespace vostamar {

// A new content type in this folder needs its own line here, under the call that fits its kind.
void RegisterWavesTypes(eng::TypeRegistry& r) {
  r.Component<EnemySpawner>("EnemySpawner");
  r.Component<EternalTrialsLoadoutScreenHelper>("EternalTrialsLoadoutScreenHelper");
  r.Component<EternalTrialsSelectScreen>("EternalTrialsSelectScreen");
  r.Component<EternalTrialsHighscorePreview>("EternalTrialsHighscorePreview");
  r.Component<EternalTrialsStageCountDisplay>("EternalTrialsStageCountDisplay");
  r.Component<ETChoicePickScreen>("ETChoicePickScreen");
  r.Component<ETMapChoiceDisplay>("ETMapChoiceDisplay");
  // The nested struct is registered under a dotted name that includes its outer class.
  r.Record<ETMapChoiceDisplay::MapIcon>("ETMapChoiceDisplay.MapIcon");
  r.Component<EternalTrialsMapPreview>("EternalTrialsMapPreview");
  r.Component<NightPreviewElement>("NightPreviewElement");
  r.Component<EternalTrialsVictoryUI>("EternalTrialsVictoryUI");
  r.Component<EternalTrialsDefeatUI>("EternalTrialsDefeatUI");
  r.Component<EnemySpawnManager>("EnemySpawnManager");
  r.Component<EnemySpawnLine>("EnemySpawnLine");
  r.Component<EnemyCacheObject>("EnemyCacheObject");
  // InstantEnemySpawn::typeName() returns this same text, as do the typeName() methods of the next
  // two components for theirs; change both places together.
  r.Component<InstantEnemySpawn>("InstantEnemySpawn");
  r.Component<IronCastleEnemySpawning>("IronCastleEnemySpawning");
  r.Component<PeriodicallyEnableAndDisableDuringEnemySpawn>(
      "PeriodicallyEnableAndDisableDuringEnemySpawn");
  r.Component<SummoningCircle>("SummoningCircle");
  r.Component<DayEvent>("DayEvent");
  r.Component<EternalTrialsOnlyBuilding>("EternalTrialsOnlyBuilding");
  // Enums are registered as pairs of text and value, without a name for the enum itself. The pairs
  // are written out by hand, so an enumerator added in the header does not appear here by itself.
  r.Enum<EnemySpawnLine::ESpawnDifficulty>(
      {{"Normal", EnemySpawnLine::ESpawnDifficulty::Normal},
       {"EasierForPlayerToDealWith", EnemySpawnLine::ESpawnDifficulty::EasierForPlayerToDealWith},
       {"HarderForPlayerToDealWith", EnemySpawnLine::ESpawnDifficulty::HarderForPlayerToDealWith}});
  r.Asset<EternalWaveGenerator>("EternalWaveGenerator");
  r.Asset<EternalTrialEnemySet>("EternalTrialEnemySet");
  r.Asset<SuperWaveGen>("SuperWaveGen");
  r.Asset<EndlessModeWaveGen>("EndlessModeWaveGen");
  r.Asset<SeasonTwoWaveGen>("SeasonTwoWaveGen");
  r.Asset<OrvelsWaveGenerator>("OrvelsWaveGenerator");
  // Records are plain structs that other types hold as fields: InstantEnemySpawn has a Wave, for
  // example, and IronCastleEnemySpawning a list of them.
  r.Record<EternalTrialEnemy>("EternalTrialEnemy");
  r.Enum<EternalTrialEnemy::EGroup>({{"BreadAndButter", EternalTrialEnemy::EGroup::BreadAndButter},
                                     {"Flavour", EternalTrialEnemy::EGroup::Flavour},
                                     {"Flying", EternalTrialEnemy::EGroup::Flying}});
  r.Record<Wave>("Wave");
  r.Record<Spawn>("Spawn");
  r.Record<WaveInfo>("WaveInfo");
  r.Record<WaveEnemyInfo>("WaveEnemyInfo");
  r.Record<VirtualBuilding>("VirtualBuilding");
  // Covers the values of the callAfterIncome field that VirtualBuilding describes. A new action
  // needs three changes: the enumerator, a pair here and a case in CallAfterIncome, whose switch
  // has no default and would silently do nothing for it. The text repeats the enumerator's
  // spelling exactly, including SetIncomToZero.
  r.Enum<VirtualBuilding::EAfterIncome>(
      {{"None", VirtualBuilding::EAfterIncome::None},
       {"MillLowerIncome", VirtualBuilding::EAfterIncome::MillLowerIncome},
       {"SetIncomToZero", VirtualBuilding::EAfterIncome::SetIncomToZero},
       {"ShrineActivate", VirtualBuilding::EAfterIncome::ShrineActivate},
       {"HarborIncreaseIncomeLvl1", VirtualBuilding::EAfterIncome::HarborIncreaseIncomeLvl1}});
}

}  // namespace vostamar

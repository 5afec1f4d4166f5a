/*
 * Fills the given registry with the core's content types by binding text names to C++ types. Enums
 * bring a table of name and value pairs, while assets, records and components each pass one name
 * to the template call for their kind. The code runs straight through without branches or state of
 * its own, so everything it produces lands in the registry. The names are plain strings, so
 * renaming a C++ class leaves its registered name unchanged until the string is edited too.
 */
#include "core/register_types.h"

#include "combat/hp.h"
#include "core/castle_center.h"
#include "core/day_night_cycle.h"
#include "core/initial_scene_load.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/load_scene_on_top.h"
#include "core/local_gamestate.h"
#include "core/on_death_hooks.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/cloud_save_manager.h"
#include "core/save_load/local_match_save_load.h"
#include "core/save_load/save_load_entity.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "core/score_manager.h"
#include "core/tag_manager.h"
#include "core/tie_breaker.h"
#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "core/utils/disable_pooled_object_after_time.h"
#include "core/utils/enable_behaviours.h"
#include "core/utils/follow_behaviours.h"
#include "core/utils/lifetime_behaviours.h"
#include "core/utils/navmesh_bake_helper.h"
#include "core/utils/object_pools.h"
#include "core/utils/platform_disabler.h"
#include "core/utils/pooled_object.h"
#include "core/utils/time_step_behaviours.h"
#include "core/utils/time_utils.h"
#include "engine/content/type_registry.h"

namespace vostamar {

// Calls are grouped by area, with a group's enum tables ahead of its other types. A new core type
// needs its header included above as well as a call here, because the template argument has to
// name a declared type.
void RegisterCoreTypes(eng::TypeRegistry& r) {
  // Perks and equippables.
  using E = Equippable;
  // An Enum call receives names for the values only, none for the enum type itself, unlike the
  // Asset, Record and Component calls further down.
  r.Enum<E::UnlockRequirement>({{"MetaLevel", E::UnlockRequirement::MetaLevel},
                                {"CampaignProgress", E::UnlockRequirement::CampaignProgress}});
  r.Enum<E::LevelName>({{"DefaultUnlocked", E::LevelName::DefaultUnlocked},
                        {"Nordfels", E::LevelName::Nordfels},
                        {"Durststein", E::LevelName::Durststein},
                        {"Frostsee", E::LevelName::Frostsee},
                        {"Uferwind", E::LevelName::Uferwind},
                        {"Sturmklamm", E::LevelName::Sturmklamm},
                        {"Wildbach", E::LevelName::Wildbach},
                        {"Moorweg", E::LevelName::Moorweg},
                        {"Freifort", E::LevelName::Freifort},
                        {"Totend", E::LevelName::Totend}});
  r.Asset<Equippable>("Equippable");
  r.Asset<EquippableWeapon>("EquippableWeapon");
  r.Asset<EquippablePerk>("EquippablePerk");
  r.Asset<EquippableMutation>("EquippableMutation");
  r.Asset<EquippableBuildingUpgrade>("EquippableBuildingUpgrade");
  r.Asset<PerkPoint>("PerkPoint");
  // The level table entry is a record rather than an asset: PerkManager holds these by value in
  // metaLevels, whereas it shares items through ItemRef pointers.
  r.Record<MetaLevel>("MetaLevel");
  // PerkManager::typeName() returns this same text, so a change of name touches both places.
  r.Component<PerkManager>("PerkManager");

  // Levels and their progress.
  r.Enum<LevelInfo::ProgressionContribution>(
      {{"Crowns", LevelInfo::ProgressionContribution::Crowns},
       {"Stars", LevelInfo::ProgressionContribution::Stars}});
  r.Asset<LevelInfo>("LevelInfo");
  r.Record<LevelData>("LevelData");
  r.Component<LevelProgressManager>("LevelProgressManager");

  // Utilities: pools, lifetimes, following, time steps.
  r.Enum<eng::RuntimePlatform>({{"Linux", eng::RuntimePlatform::Linux},
                                {"Windows", eng::RuntimePlatform::Windows},
                                {"MacOS", eng::RuntimePlatform::MacOS},
                                {"Android", eng::RuntimePlatform::Android},
                                {"IOS", eng::RuntimePlatform::IOS}});
  // The platform table just above describes an engine enum, not one of the core's own. A platform
  // outside its five pairs gets no name from it.
  r.Component<PooledObject>("PooledObject");
  r.Component<ReturnGameObjectToPool>("ReturnGameObjectToPool");
  r.Component<ObjectPools>("ObjectPools");
  r.Component<DisablePooledObjectAfterTime>("DisablePooledObjectAfterTime");
  r.Component<TimeUtils>("TimeUtils");
  r.Component<PlatformDisabler>("PlatformDisabler");
  // This name ends in MacOSX while the platform value above is spelled MacOS. They are separate
  // strings, each following its own C++ identifier, so neither should be adjusted to match the
  // other.
  r.Component<SetStateWhenMacOSX>("SetStateWhenMacOSX");
  r.Component<UnparentOnStart>("UnparentOnStart");
  r.Component<FakeChildTo>("FakeChildTo");
  r.Component<CustomPositionConstraint>("CustomPositionConstraint");
  r.Component<FollowTransform>("FollowTransform");
  r.Component<FreezePositionOnEnable>("FreezePositionOnEnable");
  r.Component<DisableOnStart>("DisableOnStart");
  r.Component<EnableAllChildren>("EnableAllChildren");
  r.Component<EnableObjects>("EnableObjects");
  r.Component<DestroyOrDisableOnEnable>("DestroyOrDisableOnEnable");
  r.Component<DestroyAfter>("DestroyAfter");
  r.Component<LimitedLifetime>("LimitedLifetime");
  r.Component<LimitDeltaTime>("LimitDeltaTime");
  r.Component<FixedTimeStepChanger>("FixedTimeStepChanger");
  r.Component<NavmeshBakeHelper>("NavmeshBakeHelper");

  // The tag registry and target rules.
  r.Enum(TagManager::AllTags());
  // The tag table registered just above comes from TagManager::AllTags(), which also fixes the
  // enum type by deduction. A tag added to that function's result therefore reaches the registry
  // without an edit here.
  r.Component<TagManager>("TagManager");
  r.Component<TaggedObject>("TaggedObject");
  r.Record<TargetPriority>("TargetPriority");

  // Saving and loading.
  r.Component<SaveLoadEntity>("SaveLoadEntity");
  r.Component<LocalMatchSaveLoad>("LocalMatchSaveLoad");
  r.Component<SaveLoadManager>("SaveLoadManager");
  r.Component<CloudSaveManager>("CloudSaveManager");

  // Match flow: scene flow, match state, day and night, scoring.
  r.Enum<DayNightCycle::Timestate>(
      {{"Day", DayNightCycle::Timestate::Day}, {"Night", DayNightCycle::Timestate::Night}});
  r.Enum<LocalGamestate::GameMode>({{"Classic", LocalGamestate::GameMode::Classic},
                                    {"EternalTrial", LocalGamestate::GameMode::EternalTrial}});
  r.Component<SceneTransitionManager>("SceneTransitionManager");
  r.Component<InitialSceneLoad>("InitialSceneLoad");
  r.Component<LoadSceneOnTop>("LoadSceneOnTop");
  r.Component<LocalGamestate>("LocalGamestate");
  r.Component<OnDeathKillAllEnemies>("OnDeathKillAllEnemies");
  r.Component<OnDeathKillAllPlayerUnits>("OnDeathKillAllPlayerUnits");
  r.Component<OnDeathStartNextDay>("OnDeathStartNextDay");
  r.Component<CastleCenter>("CastleCenter");
  r.Component<DayNightCycle>("DayNightCycle");
  r.Component<TieBreaker>("TieBreaker");
  // No include above is named after this type or the three that follow it. Their declarations
  // arrive through headers with other names, so an include that looks unneeded may still be what
  // makes these lines build.
  r.Component<ReverseSiegeManager>("ReverseSiegeManager");
  r.Component<AutoDayNight>("AutoDayNight");
  r.Component<AutoKillAllEnemiesBeforeSunrise>("AutoKillAllEnemiesBeforeSunrise");
  r.Component<DaytimeSensitiveActivation>("DaytimeSensitiveActivation");
  r.Component<ScoreManager>("ScoreManager");
}

}  // namespace vostamar

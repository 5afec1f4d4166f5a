/*
 * Fills an eng::TypeRegistry with the presentation layer's types, pairing each one with
 * hand-written text. Enums are passed with a table of name and value pairs; records, assets and
 * components are passed with a single name. An enum or record nested in a class is registered
 * ahead of that class, so the five UnitAudio tables come before UnitAudio itself. The code keeps
 * no state and reads nothing back, so its whole effect is on the registry it is given. Since the
 * list is kept by hand, a class without a line here is not registered by this function.
 */
#include "presentation/register_types.h"

#include "engine/content/type_registry.h"
#include "presentation/audio/audio_day_night_fader.h"
#include "presentation/camera/camera_bounds.h"
#include "presentation/camera/force_camera_pos_on_enable.h"
#include "presentation/camera/player_camera_screen_shake.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/backup_audio_listener.h"
#include "presentation/audio/global_audio_listener.h"
#include "presentation/audio/level_audio.h"
#include "presentation/audio/music_manager.h"
#include "presentation/audio/play_one_shot_after_seconds.h"
#include "presentation/audio/play_one_shot_on_projectile_hit.h"
#include "presentation/audio/player_character_audio.h"
#include "presentation/audio/player_weapon_audio.h"
#include "presentation/audio/priority_audio_listener.h"
#include "presentation/audio/priority_override.h"
#include "presentation/audio/projectile_audio.h"
#include "presentation/audio/projectile_spawn_audio.h"
#include "presentation/audio/random_pich_shift_on_start.h"
#include "presentation/audio/simple_walk.h"
#include "presentation/audio/unit_audio.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "presentation/camera/camera_controller.h"
#include "presentation/camera/camera_rig.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "presentation/animation/continuous_animations.h"
#include "presentation/animation/facing.h"
#include "presentation/animation/keep_relative_rotation_to.h"
#include "presentation/animation/lifetime_animations.h"
#include "presentation/animation/one_shot_animation.h"
#include "presentation/animation/unit_animator_driver.h"
#include "presentation/animation/unit_attack_animator.h"
#include "presentation/animation/unit_spawn_appear.h"
#include "presentation/animation/wiggler.h"
#include "presentation/effects/building_effects.h"
#include "presentation/effects/combat_effects.h"
#include "presentation/effects/shape_effects.h"
#include "presentation/hero/battle_axe_shield_fx.h"
#include "presentation/hero/player_attack_animator.h"
#include "presentation/hero/player_attack_target_facer.h"
#include "presentation/hero/player_scept.h"
#include "presentation/level/fake_transorm.h"
#include "presentation/level/level_border.h"
#include "presentation/level/path_mesher.h"
#include "presentation/lights/time_sensitive_lights.h"
#include "presentation/minimap/minimap_renderer.h"
#include "presentation/rendering/building_mesh_tracker.h"
#include "presentation/rendering/building_meshes_tracker.h"
#include "presentation/rendering/custom_post_process.h"
#include "presentation/rendering/dynamic_anti_aliasing_based_on_fps.h"
#include "presentation/rendering/gpu_instanced.h"
#include "presentation/rendering/material_flasher_fx.h"
#include "presentation/rendering/platform_crt_writer.h"
#include "presentation/rendering/shadow_auto_fallback.h"

namespace vostamar {

// The registry is only borrowed: it comes in by reference, no pointer to it is kept, and the
// caller gets no result to check. A new type needs two edits, its header among the includes above
// and a registration line in this body, placed after the lines for its own nested enums and
// records.
void RegisterPresentationTypes(eng::TypeRegistry& r) {
  using S = VostamarAudioManager::AudioOneShot;
  // The names are not derived from the enum. Each row is written by hand, so a new enumerator has
  // no name here until it gets a row. A row carries the enumerator itself and not its position:
  // "None" stands between "ShowTooltip" and "PlayerLightningWandActive", and moving that row would
  // still pair it with S::None.
  r.Enum<S>({{"BuildingBuild", S::BuildingBuild},
             {"BuildingUpgrade", S::BuildingUpgrade},
             {"CoinslotFill", S::CoinslotFill},
             {"CoinslotInteractionStart", S::CoinslotInteractionStart},
             {"LastCoinslotFill", S::LastCoinslotFill},
             {"CoinFillCancel", S::CoinFillCancel},
             {"NightSurvived", S::NightSurvived},
             {"BuildingRepair", S::BuildingRepair},
             {"EismolochAppear", S::EismolochAppear},
             {"EismolochSpawn", S::EismolochSpawn},
             {"ButtonSelect", S::ButtonSelect},
             {"ButtonApply", S::ButtonApply},
             {"ButtonApplyHero", S::ButtonApplyHero},
             {"CoinCollect", S::CoinCollect},
             {"BuildingStandardProjectile", S::BuildingStandardProjectile},
             {"BallistaProjectile", S::BallistaProjectile},
             {"PlayerSwordBigHit", S::PlayerSwordBigHit},
             {"EnemySpawn", S::EnemySpawn},
             {"ShowWaveCount", S::ShowWaveCount},
             {"CloseWaveCount", S::CloseWaveCount},
             {"ShowTooltip", S::ShowTooltip},
             {"None", S::None},
             {"PlayerLightningWandActive", S::PlayerLightningWandActive},
             {"PlayerTrapPlace", S::PlayerTrapPlace},
             {"PlayerTrapHit", S::PlayerTrapHit},
             {"PlayerPotionHit", S::PlayerPotionHit},
             {"PlayerPotionActive", S::PlayerPotionActive},
             {"PlayerAxeActive", S::PlayerAxeActive},
             {"BloodwandActive", S::BloodwandActive},
             {"WardrobeOpen", S::WardrobeOpen},
             {"WardrobeClose", S::WardrobeClose},
             {"WardrobeApplyCrown", S::WardrobeApplyCrown},
             {"WardrobeApplyArmour", S::WardrobeApplyArmour},
             {"WardrobeApplyCape", S::WardrobeApplyCape},
             {"WardrobeApplyLocked", S::WardrobeApplyLocked},
             {"WardrobeHover", S::WardrobeHover}});
  // The string is a literal of its own, apart from the C++ identifier. Renaming the class leaves
  // the registered text as it was, so a lookup by name depends on this literal and not on what the
  // class is called in code.
  r.Component<VostamarAudioManager>("VostamarAudioManager");
  // The template argument ties a table to one enum type, which lets the same word appear in
  // several tables. "None" is here and in the AudioOneShot table, and each row gives the value of
  // its own enum.
  r.Enum<UnitAudio::LocomotionMode>({{"Bounce", UnitAudio::LocomotionMode::Bounce},
                                     {"Rolling", UnitAudio::LocomotionMode::Rolling},
                                     {"Perpetual", UnitAudio::LocomotionMode::Perpetual},
                                     {"None", UnitAudio::LocomotionMode::None}});
  // "Slime" and "Windboat" are in this table and in the AttackType table that follows, with a
  // different enumerator behind each. The text alone therefore does not identify a value; the enum
  // type must be known as well. When a row is copied between tables, its qualifier has to change
  // with it.
  r.Enum<UnitAudio::StepType>({{"DefaultOnFoot", UnitAudio::StepType::DefaultOnFoot},
                               {"Giant", UnitAudio::StepType::Giant},
                               {"Fly", UnitAudio::StepType::Fly},
                               {"SiegeRoll", UnitAudio::StepType::SiegeRoll},
                               {"RacerRoll", UnitAudio::StepType::RacerRoll},
                               {"SquishyBounce", UnitAudio::StepType::SquishyBounce},
                               {"ExploderRoll", UnitAudio::StepType::ExploderRoll},
                               {"MonsterRider", UnitAudio::StepType::MonsterRider},
                               {"Slime", UnitAudio::StepType::Slime},
                               {"FlyBig", UnitAudio::StepType::FlyBig},
                               {"FlyWizzard", UnitAudio::StepType::FlyWizzard},
                               {"Windboat", UnitAudio::StepType::Windboat},
                               {"Steamcastle", UnitAudio::StepType::Steamcastle},
                               {"Firestorm", UnitAudio::StepType::Firestorm}});
  // "Spear" also names a PlayerWeaponAudio::WeaponType and "Catapult" a
  // ProjectileAudio::ProjectileType further down. Changing the text in one table leaves the other
  // tables as they are, so a rename meant for all of them has to be made in each.
  r.Enum<UnitAudio::AttackType>({{"DefaultSword", UnitAudio::AttackType::DefaultSword},
                                 {"MassiveBlunt", UnitAudio::AttackType::MassiveBlunt},
                                 {"FlyerSpit", UnitAudio::AttackType::FlyerSpit},
                                 {"Flatbow", UnitAudio::AttackType::Flatbow},
                                 {"Crossbow", UnitAudio::AttackType::Crossbow},
                                 {"Catapult", UnitAudio::AttackType::Catapult},
                                 {"RacerBite", UnitAudio::AttackType::RacerBite},
                                 {"HunterlingBite", UnitAudio::AttackType::HunterlingBite},
                                 {"Ram", UnitAudio::AttackType::Ram},
                                 {"Slime", UnitAudio::AttackType::Slime},
                                 {"Healing", UnitAudio::AttackType::Healing},
                                 {"Firespit", UnitAudio::AttackType::Firespit},
                                 {"Spear", UnitAudio::AttackType::Spear},
                                 {"Wizard", UnitAudio::AttackType::Wizard},
                                 {"Spider", UnitAudio::AttackType::Spider},
                                 {"Flail", UnitAudio::AttackType::Flail},
                                 {"Windboat", UnitAudio::AttackType::Windboat},
                                 {"HeavyMechanical", UnitAudio::AttackType::HeavyMechanical}});
  // The damage and death tables overlap but are not the same. "DefaultHumanoidOnFoot",
  // "BigOrganic" and "Siege" are in both, "SmallOrganic" only in this one, "Exploder" and
  // "Building" only in the next. A name that is valid for one must not be assumed valid for the
  // other: "SmallOrganic" has no row in DeathType.
  r.Enum<UnitAudio::DmgType>({{"DefaultHumanoidOnFoot", UnitAudio::DmgType::DefaultHumanoidOnFoot},
                              {"BigOrganic", UnitAudio::DmgType::BigOrganic},
                              {"SmallOrganic", UnitAudio::DmgType::SmallOrganic},
                              {"Siege", UnitAudio::DmgType::Siege}});
  // This is the last of the five enums nested in UnitAudio. The component itself is registered
  // only after the weapon and projectile tables, so the enum lines and their owner are not
  // adjacent.
  r.Enum<UnitAudio::DeathType>(
      {{"DefaultHumanoidOnFoot", UnitAudio::DeathType::DefaultHumanoidOnFoot},
       {"BigOrganic", UnitAudio::DeathType::BigOrganic},
       {"Siege", UnitAudio::DeathType::Siege},
       {"Exploder", UnitAudio::DeathType::Exploder},
       {"Building", UnitAudio::DeathType::Building}});
  // These names cannot be turned into the AudioOneShot names by a fixed rule. "Axe" resembles
  // "PlayerAxeActive" there, but "Bloodwand" resembles "BloodwandActive", without the Player
  // prefix. Code that needs both has to map them explicitly instead of joining strings.
  r.Enum<PlayerWeaponAudio::WeaponType>(
      {{"Sword", PlayerWeaponAudio::WeaponType::Sword},
       {"Spear", PlayerWeaponAudio::WeaponType::Spear},
       {"Bow", PlayerWeaponAudio::WeaponType::Bow},
       {"LightningWand", PlayerWeaponAudio::WeaponType::LightningWand},
       {"ShadowCodex", PlayerWeaponAudio::WeaponType::ShadowCodex},
       {"Falchion", PlayerWeaponAudio::WeaponType::Falchion},
       {"PotionVials", PlayerWeaponAudio::WeaponType::PotionVials},
       {"Axe", PlayerWeaponAudio::WeaponType::Axe},
       {"Bloodwand", PlayerWeaponAudio::WeaponType::Bloodwand}});
  // The table has a single row, so "Catapult" is the only text it can match. The double braces are
  // still needed: the outer pair is the list and the inner pair is its one row.
  r.Enum<ProjectileAudio::ProjectileType>(
      {{"Catapult", ProjectileAudio::ProjectileType::Catapult}});
  // The owners of the tables above follow from here: UnitAudio, PlayerWeaponAudio and
  // ProjectileAudio. A further enum nested in one of them belongs above this line to keep the
  // order of nested type first, owner second.
  r.Component<UnitAudio>("UnitAudio");
  r.Component<SimpleWalk>("SimpleWalk");
  r.Component<PlayerCharacterAudio>("PlayerCharacterAudio");
  r.Component<PlayerWeaponAudio>("PlayerWeaponAudio");
  r.Component<ProjectileAudio>("ProjectileAudio");
  r.Component<ProjectileSpawnAudio>("ProjectileSpawnAudio");
  r.Component<PlayOneShotAfterSeconds>("PlayOneShotAfterSeconds");
  r.Component<PlayOneShotOnProjectileHit>("PlayOneShotOnProjectileHit");
  r.Component<PriorityOverride>("PriorityOverride");
  r.Component<RandomPichShiftOnStart>("RandomPichShiftOnStart");
  r.Component<GlobalAudioListener>("GlobalAudioListener");
  r.Component<BackupAudioListener>("BackupAudioListener");
  r.Component<PriorityAudioListener>("PriorityAudioListener");
  // Its buildingMeshTracker field refers to a component type registered much further down, so the
  // order of this list does not follow references between components. The two work together: a
  // flash calls Unfreeze on the tracker when it starts and FreezeMeshWithDelay when it ends.
  r.Component<MaterialFlasherFX>("MaterialFlasherFX");
  r.Component<BuildingFXProcessor>("BuildingFXProcessor");
  r.Component<BuildingDestructionHandler>("BuildingDestructionHandler");
  r.Component<OnDamageFeedbackHandler>("OnDamageFeedbackHandler");
  r.Component<UnparentAndDestroyDelayedOnDeath>("UnparentAndDestroyDelayedOnDeath");
  r.Component<ProjectileImpactParticles>("ProjectileImpactParticles");
  r.Component<PlayerTrapIntensityHelper>("PlayerTrapIntensityHelper");
  r.Component<PlayerDeath>("PlayerDeath");
  r.Component<BoarChargeFX>("BoarChargeFX");
  r.Component<PotionVialCircle>("PotionVialCircle");
  r.Component<ProtectionDomeVisualControl>("ProtectionDomeVisualControl");
  r.Component<ShapeGroupFader>("ShapeGroupFader");
  r.Component<LoadingPulse>("LoadingPulse");
  r.Component<PhysicalCoinAnimator>("PhysicalCoinAnimator");
  r.Component<HideMeshRendOnPlay>("HideMeshRendOnPlay");
  r.Component<ParticleColorSchemeSync>("ParticleColorSchemeSync");
  // The dot stands for the C++ nesting AudioSet::ClipArray. It is plain text in the literal, and
  // nothing here builds or splits it. The other nested records follow the same form, such as
  // "PathMesher.PathPoint", while enums are passed without any type name, only with their rows.
  r.Record<AudioSet::ClipArray>("AudioSet.ClipArray");
  r.Asset<AudioSet>("AudioSet");
  r.Record<MusicManager::OverrideVolume>("MusicManager.OverrideVolume");
  r.Component<MusicManager>("MusicManager");
  r.Component<PlayMusicOnStart>("PlayMusicOnStart");
  r.Component<AudioDayNightFader>("AudioDayNightFader");
  r.Record<LevelAudio::CivilisationAudioSource>("LevelAudio.CivilisationAudioSource");
  r.Component<LevelAudio>("LevelAudio");
  r.Component<CameraController>("CameraController");
  r.Component<CameraRig>("CameraRig");
  r.Component<ColorAndLightManager>("ColorAndLightManager");
  r.Component<MinimapRenderer>("MinimapRenderer");
  // Colorscheme, CameraBounds and WaterSettings are assets that stand among component lines. The
  // kind of a type follows from the call used and not from its place in the list, so a line copied
  // from a neighbour may carry the wrong call.
  r.Asset<Colorscheme>("Colorscheme");
  r.Asset<CameraBounds>("CameraBounds");
  r.Component<ForceCameraPosOnEnable>("ForceCameraPosOnEnable");
  r.Component<PlayerCameraScreenShake>("PlayerCameraScreenShake");
  r.Asset<WaterSettings>("WaterSettings");
  r.Component<DaytimeSensitiveLight>("DaytimeSensitiveLight");
  r.Component<TimesensitiveLight>("TimesensitiveLight");
  r.Component<NightLight>("NightLight");
  r.Component<LightningStriker>("LightningStriker");
  r.Component<ShadowAutoFallback>("ShadowAutoFallback");
  // FakeTransorm is a record with no dot in its name because it is not nested in another class.
  r.Record<FakeTransorm>("FakeTransorm");
  r.Record<PathMesher::PathPoint>("PathMesher.PathPoint");
  // PathMesher has nested types of both kinds, a record for PathPoint and an enum for UnwrapMode.
  // Both lines come before the component.
  r.Enum<PathMesher::UnwrapMode>({{"XZWorldSpace", PathMesher::UnwrapMode::XZWorldSpace},
                                  {"River", PathMesher::UnwrapMode::River}});
  r.Component<PathMesher>("PathMesher");
  r.Component<LevelBorder>("LevelBorder");
  // This class declares no Describe, unlike the mesh trackers below, so it names no content
  // fields. Its members start from the defaults in its header, for example a wanted level of 4,
  // until Awake replaces that with the player's level.
  r.Component<DynamicAntiAliasingBasedOnFPS>("DynamicAntiAliasingBasedOnFPS");
  r.Component<BuildingMeshTracker>("BuildingMeshTracker");
  // Deriving from BuildingMeshTracker does not replace a registration: the two classes have
  // separate names, and each typeName() returns its own. The base's fields need no repeating
  // either, since this class's Describe takes them in through f.Base.
  r.Component<BuildingMeshesTracker>("BuildingMeshesTracker");
  r.Record<CustomPostProcess::Settings>("CustomPostProcess.Settings");
  // Beyond its base's fields, this asset describes one field, settings, whose type is the record
  // registered just above. That record holds a material name as text, and the material itself is
  // looked up later, in Create.
  r.Asset<CustomPostProcess>("CustomPostProcess");
  r.Component<GPUInstanced>("GPUInstanced");
  // The class adds nothing but its typeName(), yet it has a line of its own, so the registry knows
  // the marker by name.
  r.Component<GPUInstancingManager>("GPUInstancingManager");
  r.Component<PlatformCRTWriter>("PlatformCRTWriter");
  r.Component<PlayerAttackAnimator>("PlayerAttackAnimator");
  r.Component<PlayerAttackTargetFacer>("PlayerAttackTargetFacer");
  r.Component<BattleAxeShieldFX>("BattleAxeShieldFX");
  r.Component<FromToAnimation>("FromToAnimation");
  r.Component<PositionAnimation>("PositionAnimation");
  r.Component<ScaleAnimation>("ScaleAnimation");
  r.Component<SpinAnimation>("SpinAnimation");
  r.Component<UnitAttackAnimator>("UnitAttackAnimator");
  r.Component<RotateForwardToRVOVelocity>("RotateForwardToRVOVelocity");
  // This name differs from the one above only by the trailing RVO, but it is a separate class with
  // its own entry. Check the full string when picking one of the two.
  r.Component<RotateForwardToRVOVelocityRVO>("RotateForwardToRVOVelocityRVO");
  r.Component<RotateForwardToAttackDirection>("RotateForwardToAttackDirection");
  r.Component<QuickslingBarrelRotator>("QuickslingBarrelRotator");
  r.Component<UnitAnimatorDriver>("UnitAnimatorDriver");
  r.Component<UnitSpawnAppear>("UnitSpawnAppear");
  r.Component<WigglerAnimationState>("WigglerAnimationState");
  r.Component<Wiggler>("Wiggler");
  r.Component<WigglerAnchorLink>("WigglerAnchorLink");
  r.Component<WigglerVelocity>("WigglerVelocity");
  r.Component<WigglerAnimatedVelocity>("WigglerAnimatedVelocity");
  r.Component<KeepRelativeRotationTo>("KeepRelativeRotationTo");
  r.Component<BillboardAlign>("BillboardAlign");
  r.Component<BoatAnimation>("BoatAnimation");
  r.Component<SuperSimpleOceanAnimation>("SuperSimpleOceanAnimation");
  r.Component<SimpleRotate>("SimpleRotate");
  // The enum belongs to SimpleRotator, registered next. SimpleRotate, on the line above, is
  // another class whose name is one letter shorter, and no enum of its own is registered here.
  r.Enum<SimpleRotator::Space>({{"World", SimpleRotator::Space::World}, {"Self", SimpleRotator::Space::Self}});
  r.Component<SimpleRotator>("SimpleRotator");
  r.Component<SimpleMove>("SimpleMove");
  r.Component<ScalePulse>("ScalePulse");
  r.Component<ScalePulseNonUniform>("ScalePulseNonUniform");
  r.Component<ShapekeyPingPong>("ShapekeyPingPong");
  r.Component<TentacleAnimationOffset>("TentacleAnimationOffset");
  // "RacerRoll" is also a row in the StepType table. That row names an enum value and this line
  // names a component class, so the two entries are independent of each other.
  r.Component<RacerRoll>("RacerRoll");
  r.Component<WheelRollAnimator>("WheelRollAnimator");
  r.Component<AnimateSizeAndDestroy>("AnimateSizeAndDestroy");
  r.Component<UIButtonBump>("UIButtonBump");
  r.Component<DisableAfterAnimation>("DisableAfterAnimation");
  r.Component<GiveRandomPhysicsImpulseOnEnable>("GiveRandomPhysicsImpulseOnEnable");
  r.Component<TimedUnparent>("TimedUnparent");
  r.Component<TriggerOnHealthLoss>("TriggerOnHealthLoss");
  r.Component<PlayerScept>("PlayerScept");
}

}  // namespace vostamar

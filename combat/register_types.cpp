/*
 * Enters the combat types into the registry it is given, pairing C++ types with the strings that
 * content uses for them. Component covers behaviours that sit on game objects, Asset covers
 * weapons and their effects, Record covers plain structs held inside other types, and Enum covers
 * lists of named values. The function keeps no state of its own and returns nothing, so its whole
 * effect lies in the calls on the registry. The strings are typed by hand, so renaming a C++ type
 * does not change the name content uses.
 */
#include "combat/register_types.h"

#include "combat/area_damage/barricade_damage.h"
#include "combat/area_damage/damage_player_when_entering_range.h"
#include "combat/area_damage/hot_oil_tower.h"
#include "combat/area_damage/hp_behaviours.h"
#include "combat/area_damage/kill_on_touch.h"
#include "combat/auto_attack.h"
#include "combat/bosses/corrupt_king.h"
#include "combat/bosses/corrupt_king_markers.h"
#include "combat/bosses/final_boss_dragon.h"
#include "combat/bosses/ghostqueen.h"
#include "combat/bosses/keyframed_boss.h"
#include "combat/bosses/moleman.h"
#include "combat/command_indicators.h"
#include "combat/command_units.h"
#include "combat/curse_blast_ma.h"
#include "combat/delay_manual_attack_while_moving.h"
#include "combat/falcion_ma.h"
#include "combat/heal_boost_ma.h"
#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/knockback/knockback_triggered_auto.h"
#include "combat/lightning_wand_ma.h"
#include "combat/manual_attack.h"
#include "combat/movement_follow_path.h"
#include "combat/pathfind_movement.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/player_attack.h"
#include "combat/player_shield_ma.h"
#include "combat/potion_vial_auto_cast.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/projectiles/block_projectiles.h"
#include "combat/projectiles/launchable_projectile.h"
#include "combat/sharp_corner_midigator.h"
#include "combat/spawn_ma.h"
#include "combat/stab_ma.h"
#include "combat/spawned_attacks/spawn_attack_after.h"
#include "combat/spawned_attacks/spawn_attack_on_collision.h"
#include "combat/splash_damage_area.h"
#include "combat/unit_dash_jump.h"
#include "combat/unit_respawner_for_buildings.h"
#include "combat/weapon.h"
#include "combat/weapon_damage_dealer.h"
#include "combat/weapon_equipper.h"
#include "combat/weapon_effects/fire_archer_burn.h"
#include "combat/weapon_effects/knockback_effect.h"
#include "combat/weapon_effects/weapon_effects.h"
#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterCombatTypes(eng::TypeRegistry& r) {
  r.Component<KeyframedBoss>("KeyframedBoss");
  r.Component<Moleman>("Moleman");
  r.Component<FinalBossDragon>("FinalBossDragon");
  r.Component<PukeLogic>("PukeLogic");
  r.Component<FinalBossSpellThrower>("FinalBossSpellThrower");
  r.Component<Spawn2ndStageFinalBossFx>("Spawn2ndStageFinalBossFx");
  r.Component<Ghostqueen>("Ghostqueen");
  r.Component<CorruptKingGround>("CorruptKingGround");
  r.Component<CorruptedKingSpawnHelper>("CorruptedKingSpawnHelper");
  r.Component<CorruptKingStage2AnimControl>("CorruptKingStage2AnimControl");
  r.Component<BossProjectileTargetMarker>("BossProjectileTargetMarker");
  r.Component<CorruptKingJumpMarker>("CorruptKingJumpMarker");
  r.Component<CorruptKingBlastCircle>("CorruptKingBlastCircle");
  r.Component<GhostQueenDeath>("GhostQueenDeath");
  r.Component<Hp>("Hp");
  // An asset, unlike Hp above: a weapon is not a part of one game object but is held through a
  // shared pointer, as in AimbotProjectile::weapon, so several projectiles can refer to the same
  // one.
  r.Asset<Weapon>("Weapon");
  // A record has no game object of its own. LaunchableProjectile, for example, stores these by
  // value in its dmgModifiers list and exposes that list in its Describe.
  r.Record<DamageModifyer>("DamageModifyer");
  // C++ keeps no enumerator names at run time, so the pairs are spelled out. An enumerator added
  // to the enum has no string here until a pair is added for it.
  r.Enum<Weapon::EDamageAffectedByBlacksmithUpgrade>(
      {{"Null", Weapon::EDamageAffectedByBlacksmithUpgrade::Null},
       {"MultiplyBy_MeleeDamage",
        Weapon::EDamageAffectedByBlacksmithUpgrade::MultiplyBy_MeleeDamage},
       {"MultiplyBy_RangedDamage",
        Weapon::EDamageAffectedByBlacksmithUpgrade::MultiplyBy_RangedDamage},
       {"DivideBy_MeleeResistance",
        Weapon::EDamageAffectedByBlacksmithUpgrade::DivideBy_MeleeResistance},
       {"DivideBy_RangedResistance",
        Weapon::EDamageAffectedByBlacksmithUpgrade::DivideBy_RangedResistance}});
  // Strings are bound to enumerators and not to numbers, so reordering the enum in its header
  // leaves this mapping intact. Changing a string here does change what content has to write.
  r.Enum<Weapon::EFacingDirection>({{"Uniform", Weapon::EFacingDirection::Uniform},
                                    {"FaceVictim", Weapon::EFacingDirection::FaceVictim},
                                    {"FaceAttacker", Weapon::EFacingDirection::FaceAttacker},
                                    {"Random", Weapon::EFacingDirection::Random}});
  r.Component<SplashDamageArea>("SplashDamageArea");
  // An Enum call passes no name for the type itself, unlike the other kinds of call; the template
  // argument alone says which enum the strings belong to.
  r.Enum<SplashDamageArea::EShape>(
      {{"Sphere", SplashDamageArea::EShape::Sphere}, {"Box", SplashDamageArea::EShape::Box}});
  r.Component<WeaponDamageDealer>("WeaponDamageDealer");
  // The same string is returned by AimbotProjectile::typeName(). The two are written separately,
  // so a rename has to touch both to keep them equal.
  r.Component<AimbotProjectile>("AimbotProjectile");
  // The struct is nested in AimbotProjectile, so its name carries the owner and a dot. It
  // describes its own fields and is stored by value in objectsToUnparentOnDestroy.
  r.Record<AimbotProjectile::LingeringObject>("AimbotProjectile.LingeringObject");

  // These calls state no base class. Where a type builds on another, its Describe says so, as
  // SpawnMA does with Base<ManualAttack>(), so inheritance cannot be read off this list.
  r.Component<ManualAttack>("ManualAttack");
  r.Component<FalcionMA>("FalcionMA");
  r.Component<HealBoostMA>("HealBoostMA");
  r.Component<LightningWandMA>("LightningWandMA");
  r.Component<PlayerShieldMA>("PlayerShieldMA");
  r.Component<CurseBlastMA>("CurseBlastMA");
  r.Component<PotionVialAutoCast>("PotionVialAutoCast");
  r.Component<SpawnMA>("SpawnMA");
  // Not a subclass of SpawnMA: both derive directly from ManualAttack, and this one borrows just
  // the static SpawnCopy. It therefore describes a spawnHere field of its own.
  r.Component<SpawnWithFreeMA>("SpawnWithFreeMA");
  r.Component<StabMA>("StabMA");
  r.Component<PlayerAttack>("PlayerAttack");
  r.Component<WeaponEquipper>("WeaponEquipper");
  r.Component<DelayManualAttackWhileMoving>("DelayManualAttackWhileMoving");
  r.Component<AutoAttack>("AutoAttack");
  r.Component<AutoAttackHighestHealth>("AutoAttackHighestHealth");
  r.Component<AutoAttackLowestHealth>("AutoAttackLowestHealth");
  r.Component<AutoAttackRandom>("AutoAttackRandom");
  r.Component<AutoAttackTower>("AutoAttackTower");
  // Lowest health has two separate values, one for damaging and one for healing, so the bare text
  // TargetLowestHealth matches neither string.
  r.Enum<AutoAttackTower::ETargetingMode>(
      {{"TargetClosest", AutoAttackTower::ETargetingMode::TargetClosest},
       {"TargetRandom", AutoAttackTower::ETargetingMode::TargetRandom},
       {"TargetHighestHealth", AutoAttackTower::ETargetingMode::TargetHighestHealth},
       {"TargetLowestHealthDamaging", AutoAttackTower::ETargetingMode::TargetLowestHealthDamaging},
       {"TargetLowestHealthHealing", AutoAttackTower::ETargetingMode::TargetLowestHealthHealing}});
  r.Component<AutoAttackLowestInRangeMulti>("AutoAttackLowestInRangeMulti");
  r.Component<AutoAttackTwoTargets>("AutoAttackTwoTargets");
  r.Component<AutoAttackWithWarning>("AutoAttackWithWarning");
  r.Component<IncreaseAttackSpeedOverTime>("IncreaseAttackSpeedOverTime");
  r.Component<AutoAttackWithKnockback>("AutoAttackWithKnockback");

  // Knockback.
  r.Component<KnockbackBehavior>("KnockbackBehavior");
  // The enum is named from outside its class, so KnockbackPhase has to stay public in
  // KnockbackBehavior for this call to compile.
  r.Enum<KnockbackBehavior::KnockbackPhase>({{"None", KnockbackBehavior::KnockbackPhase::None},
                                             {"Arc", KnockbackBehavior::KnockbackPhase::Arc},
                                             {"Drop", KnockbackBehavior::KnockbackPhase::Drop},
                                             {"Stagger", KnockbackBehavior::KnockbackPhase::Stagger},
                                             {"Correction",
                                              KnockbackBehavior::KnockbackPhase::Correction}});
  r.Component<KnockbackTriggeredAuto>("KnockbackTriggeredAuto");
  r.Component<UnitDashJump>("UnitDashJump");
  r.Component<UnitDashJumpEnemy>("UnitDashJumpEnemy");

  r.Component<BlockProjectiles>("BlockProjectiles");
  // Besides its fields, this type exposes its Launch method through Describe, so content can refer
  // to the call by name. Without that call the object stays where it is.
  r.Component<LaunchableProjectile>("LaunchableProjectile");

  // The effects that follow are assets like Weapon. FireArcherBurn, which closes the group, is the
  // exception and is registered as a component.
  r.Asset<AdditionalWeaponEffectScript>("AdditionalWeaponEffectScript");
  r.Asset<HealthStealWeaponEffect>("HealthStealWeaponEffect");
  r.Asset<PercentageHealthStealWeaponEffect>("PercentageHealthStealWeaponEffect");
  r.Asset<HealOnKillWeaponEffect>("HealOnKillWeaponEffect");
  r.Asset<SlowEffect>("SlowEffect");
  r.Asset<GodlyCurseEffect>("GodlyCurseEffect");
  r.Asset<CurseEffect>("CurseEffect");
  r.Asset<BloodWandActiveAttEffect>("BloodWandActiveAttEffect");
  r.Asset<BloodWandPassiveAttEffect>("BloodWandPassiveAttEffect");
  r.Asset<KnockbackEffect>("KnockbackEffect");
  r.Component<FireArcherBurn>("FireArcherBurn");

  r.Component<HotOilTower>("HotOilTower");
  r.Component<BarricadeDamage>("BarricadeDamage");
  r.Component<KillOnTouch>("KillOnTouch");
  r.Component<Invulnerable>("Invulnerable");
  r.Component<LoseHealthOverTime>("LoseHealthOverTime");
  r.Component<ShieldOnFirstDamaged>("ShieldOnFirstDamaged");
  r.Component<SelfDestructWhenInRangeOf>("SelfDestructWhenInRangeOf");
  r.Component<GlobalHealing>("GlobalHealing");
  r.Component<DamagePlayerWhenEnteringRange>("DamagePlayerWhenEnteringRange");
  // Belongs on an object of its own: once its delay has run out it destroys the whole game object,
  // along with any other components on it.
  r.Component<SpawnAttackAfter>("SpawnAttackAfter");
  r.Component<SpawnAttackOnCollision>("SpawnAttackOnCollision");

  // Movers.
  r.Component<PathfindMovement>("PathfindMovement");
  r.Component<PathfindMovementEnemy>("PathfindMovementEnemy");
  r.Component<PathfindMovementPlayerunit>("PathfindMovementPlayerunit");
  r.Component<CommandUnits>("CommandUnits");
  r.Component<UnitProductionSelector>("UnitProductionSelector");
  r.Component<UnitCommandRadiusAnimation>("UnitCommandRadiusAnimation");
  r.Component<UnitTypeDisplay>("UnitTypeDisplay");
  r.Component<UnitGroupIndicator>("UnitGroupIndicator");
  // Dotted like AimbotProjectile.LingeringObject, which keeps a short name such as GroupIcon apart
  // from a struct of the same name nested in another type.
  r.Record<UnitGroupIndicator::GroupIcon>("UnitGroupIndicator.GroupIcon");
  r.Component<UnitRespawnerForBuildings>("UnitRespawnerForBuildings");
  r.Component<UpgradeUnitsOnEnable>("UpgradeUnitsOnEnable");
  // A path modifier among the movers: its work happens in Apply, which receives a path to rewrite,
  // and not in an Update of its own.
  r.Component<SharpCornerMidigator>("SharpCornerMidigator");
  r.Component<MovementFollowPath>("MovementFollowPath");
}

}  // namespace vostamar

/*
 * Hands the economy's types to the type registry, each under a string name, in one function that
 * has no branches and keeps no state. Component takes the behaviours, Record takes Choice and the
 * two types nested in BuildSlot, and Enum takes a table of value names. The C++ type is the
 * template argument of each call, so its full definition has to come from the headers above. A new
 * type needs both its header and a call here.
 */
#include "economy/register_types.h"

#include "economy/auto_revive.h"
#include "economy/blacksmith_upgrade.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/auto_upgrade_building_on_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/caslte_up_reciever.h"
#include "economy/choice.h"
#include "economy/choice_manager.h"
#include "economy/choice_test_interactor.h"
#include "economy/coin.h"
#include "economy/coin_spawner.h"
#include "economy/coinslot.h"
#include "economy/cost_display.h"
#include "economy/empire_upgrade.h"
#include "economy/fishing_harbour.h"
#include "economy/gate_opener.h"
#include "economy/income_modifyer.h"
#include "economy/increase_income_daily.h"
#include "economy/launchable_defense_mechanism_interactor.h"
#include "economy/mill_improvements.h"
#include "economy/mill_rotor.h"
#include "economy/mine_shaft.h"
#include "economy/nighthorn.h"
#include "economy/player_ball_movement.h"
#include "economy/player_hp_regen.h"
#include "economy/player_interaction.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "economy/player_weapon_visuals.h"
#include "economy/push_player_2d.h"
#include "economy/riding_damager.h"
#include "economy/shrine.h"
#include "economy/royal_forge_upgrade.h"
#include "economy/scarecrow.h"
#include "economy/suspend_player_collision_until_no_overlap.h"
#include "economy/tower_upgrade.h"
#include "economy/temple_blessing.h"
#include "economy/temple_ice_and_fire.h"
#include "economy/temple_overload.h"
#include "economy/temple_prayers.h"
#include "economy/temple_sacrifice.h"
#include "economy/temple_upgrade.h"
#include "economy/temple_wisdom.h"
#include "economy/upgrade_assassins_training.h"
#include "economy/upgrade_builders_guild.h"
#include "economy/upgrade_castle_up.h"
#include "economy/upgrade_commander.h"
#include "economy/upgrade_godly_curse.h"
#include "economy/upgrade_magic_armor.h"
#include "economy/upgrade_player_dmg.h"
#include "engine/content/type_registry.h"

namespace vostamar {

// The strings are written out separately from the C++ names, so renaming a class does not rename
// its entry. PushPlayer2D, RidingDamager, RoyalForgeUpgrade and Scarecrow return the same string
// from typeName; change both together. Spellings such as CaslteUpReciever and IncomeModifyer are
// part of the names, and altering one here alone would split it from its class.
void RegisterEconomyTypes(eng::TypeRegistry& r) {
  r.Component<PlayerInteraction>("PlayerInteraction");
  r.Component<BuildingInteractor>("BuildingInteractor");
  r.Component<Coin>("Coin");
  r.Component<ChoiceManager>("ChoiceManager");
  r.Component<BuildSlot>("BuildSlot");
  r.Component<CoinSpawner>("CoinSpawner");
  r.Component<Nighthorn>("Nighthorn");
  r.Component<LaunchableDefenseMechanismInteractor>("LaunchableDefenseMechanismInteractor");
  r.Component<AutoUpgradeBuildingOnStart>("AutoUpgradeBuildingOnStart");
  r.Component<CaslteUpReciever>("CaslteUpReciever");
  r.Component<CostDisplay>("CostDisplay");
  r.Component<Coinslot>("Coinslot");
  r.Record<Choice>("Choice");
  // Upgrade and UpgradeBranch are nested in BuildSlot. The dot in the string stands where C++
  // writes the scope operator and ties the general word Upgrade to its owner.
  r.Record<BuildSlot::Upgrade>("BuildSlot.Upgrade");
  r.Record<BuildSlot::UpgradeBranch>("BuildSlot.UpgradeBranch");
  r.Component<ChoiceTestInteractor>("ChoiceTestInteractor");
  r.Component<PlayerUpgradeManager>("PlayerUpgradeManager");
  r.Component<BlacksmithUpgrades>("BlacksmithUpgrades");
  r.Component<UpgradeMagicArmor>("UpgradeMagicArmor");
  r.Component<UpgradeGodlyCurse>("UpgradeGodlyCurse");
  r.Component<UpgradePlayerDmg>("UpgradePlayerDmg");
  // No header in the list above is named after UpgradePlayerHp, nor after FishingHarbourUpgrade
  // further down. They arrive through other headers, so an include that seems to serve one type
  // may serve two.
  r.Component<UpgradePlayerHp>("UpgradePlayerHp");
  r.Component<UpgradeAssassinsTraining>("UpgradeAssassinsTraining");
  r.Component<UpgradeBuildersGuild>("UpgradeBuildersGuild");
  r.Component<UpgradeCastleUp>("UpgradeCastleUp");
  r.Component<UpgradeCommander>("UpgradeCommander");
  r.Component<EmpireUpgrade>("EmpireUpgrade");
  r.Component<BlacksmithUpgrade>("BlacksmithUpgrade");
  using Forge = RoyalForgeUpgrade::ERoyalForgeUpgrades;
  // Each pair carries the enumerator itself, not a position in the list. A new forge upgrade needs
  // a pair here and a case in RoyalForgeUpgrade::Apply: without the case the finished research
  // would change nothing.
  r.Enum<Forge>({{"AutoAttackSpeed", Forge::AutoAttackSpeed},
                 {"AdditionalHealth", Forge::AdditionalHealth},
                 {"CooldownReduction", Forge::CooldownReduction},
                 {"OverallDamage", Forge::OverallDamage}});
  // The base, ResearchUpgrade, has no call of its own: its Apply is pure virtual, so no object of
  // it can be made. Its fields come in through RoyalForgeUpgrade::Describe.
  r.Component<RoyalForgeUpgrade>("RoyalForgeUpgrade");
  r.Component<Shrine>("Shrine");
  r.Component<TowerUpgrade>("TowerUpgrade");
  r.Component<GateOpener>("GateOpener");
  r.Enum<GateOpener::Mode>({{"Door", GateOpener::Mode::Door}, {"Bars", GateOpener::Mode::Bars}});
  r.Component<IncomeModifyer>("IncomeModifyer");
  r.Component<IncreaseIncomeDaily>("IncreaseIncomeDaily");
  r.Component<FishingHarbour>("FishingHarbour");
  r.Component<FishingHarbourUpgrade>("FishingHarbourUpgrade");
  r.Component<MineShaft>("MineShaft");
  r.Component<MillRotor>("MillRotor");
  // The underscores belong to the class names, and the four mill names do not follow one pattern,
  // so copy a name rather than compose it.
  r.Component<Mill_ImprovedPlow>("Mill_ImprovedPlow");
  r.Component<Mill_ImprovementExplosiveTrap>("Mill_ImprovementExplosiveTrap");
  r.Component<Mill_ImprovementWindSpirits>("Mill_ImprovementWindSpirits");
  r.Component<Mill_Improvement_Scarecrows>("Mill_Improvement_Scarecrows");
  r.Component<Scarecrow>("Scarecrow");
  r.Enum<TempleUpgrade::State>({{"NotEnabledYet", TempleUpgrade::State::NotEnabledYet},
                                {"EnabledTonight", TempleUpgrade::State::EnabledTonight},
                                {"NotEnabledAnymore", TempleUpgrade::State::NotEnabledAnymore}});
  r.Component<TempleUpgrade>("TempleUpgrade");
  r.Component<TempleBlessing>("TempleBlessing");
  r.Component<TempleIceAndFire>("TempleIceAndFire");
  r.Component<TempleOverload>("TempleOverload");
  r.Component<TemplePrayers>("TemplePrayers");
  r.Component<TempleSacrifice>("TempleSacrifice");
  r.Component<TempleWisdom>("TempleWisdom");
  // The hero.
  r.Component<PlayerManager>("PlayerManager");
  r.Component<PlayerMovement>("PlayerMovement");
  r.Component<PlayerBallMovement>("PlayerBallMovement");
  r.Component<PushPlayer2D>("PushPlayer2D");
  r.Component<SuspendPlayerCollisionUntilNoOverlap>("SuspendPlayerCollisionUntilNoOverlap");
  r.Component<AutoRevive>("AutoRevive");
  r.Component<PlayerHpRegen>("PlayerHpRegen");
  // At start this looks for a PlayerMovement above it and tramples nothing without one.
  r.Component<RidingDamager>("RidingDamager");
  r.Component<PlayerWeaponVisuals>("PlayerWeaponVisuals");
}

}  // namespace vostamar

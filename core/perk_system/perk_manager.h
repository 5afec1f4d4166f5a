#pragma once
// The persistent keeper of the item catalogue, the equipped loadout, the meta level with its
// experience, and the named perk items with their tuning values that gameplay components test.
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/perk_system/equippable.h"
#include "core/utils/mono_singleton.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"

namespace vostamar {

class PerkManager : public MonoSingleton<PerkManager> {
 public:
  using ItemRef = std::shared_ptr<Equippable>;

  static constexpr int MaxLevel = 999999;  ///< Highest level the meta-level table is consulted for.

  /// The live manager, or none (never searches the scenes, so it is cheap for hot perk tests).
  static PerkManager* instance() { return HasInstance() ? Instance() : nullptr; }

  // Loadout and meta level.
  std::vector<ItemRef> currentlyEquipped;  ///< The loadout, in the order items were added.
  std::vector<ItemRef> allEquippables;     ///< Every item; stably sorted by sortingValue on wake.
  std::vector<ItemRef> countQuestsAsIncompleteWith;  ///< Items that keep quests from completing.
  /// For each meta-level reward, the 1-based index of the first table entry that gives it.
  std::unordered_map<const Equippable*, int> metaLevelByPerk;
  int xp = 0;                         ///< Experience gathered towards the next level. Default 0.
  int level = 1;                      ///< The player's meta level. Default 1.
  std::vector<MetaLevel> metaLevels;  ///< Entry i is the step from level i + 1 to level i + 2.
  int xpNeededToProgressToNextLevelPastMaxMeta = 4000;  ///< Experience per level past the table.
  ItemRef trophyPerkForPastMaxMeta;                     ///< Reward of every level past the table.

  // Named items and their tuning values (multipliers are factors; 1 changes nothing).
  ItemRef royalMint;                                ///< Royal mint perk.
  int royalMint_startGoldBonus = 1;                 ///< Extra start gold (coins). Default 1.
  ItemRef ratGodPerk;                               ///< Rat god perk.
  float ratGod_GoldModifyer = 0.5f;                 ///< Factor on every spawn's gold. Default 0.5.
  ItemRef warriorMode;                              ///< Warrior mode perk.
  float warriorModeAllyDmgMulti = 0.5f;             ///< Allies' damage factor. Default 0.5.
  float warriorModeSelfDmgMultiMax = 2;             ///< Hero's largest damage factor. Default 2.
  ItemRef commanderMode;                            ///< Commander mode perk.
  float commanderModeAllyDmgMulti = 1.5f;           ///< Allies' damage factor. Default 1.5.
  float commanderModeSelfDmgMulti = 0.5f;           ///< Hero's damage factor. Default 0.5.
  ItemRef glassCanon;                               ///< Glass cannon perk.
  float glassCanon_dmgMulti = 1.5f;                 ///< Damage factor. Default 1.5.
  ItemRef healintSpirits;                           ///< Healing spirits perk.
  float healingSpirits_healMulti = 1.5f;            ///< Healing factor. Default 1.5.
  ItemRef archerySkills;                            ///< Archery skills perk.
  float archerySkills_projectileSpeedMulti = 1.8f;  ///< Projectile speed factor. Default 1.8.
  ItemRef iceMagic;                                 ///< Ice magic perk.
  float iceMagic_AdditionalsSlowMutli = 0.75f;      ///< Extra slow factor. Default 0.75.
  float iceMagic_SlowDurationMulti = 2;             ///< Slow duration factor. Default 2.
  ItemRef rangedResistence;                         ///< Ranged resistance perk.
  float rangedResistence_AmountMulti = 1.3f;        ///< Resistance amount factor. Default 1.3.
  ItemRef meleeResistence;                          ///< Melee resistance perk.
  float meleeResistence_AmountMulti = 1.3f;         ///< Resistance amount factor. Default 1.3.
  ItemRef treasureHunter;                           ///< Treasure hunter perk.
  int treasureHunterGoldAmountWave1 = 0;  ///< Coins before the third-last night; set in content.
  int treasureHunterGoldAmountWave2 = 0;  ///< Coins before the second-last night; set in content.
  int treasureHunterGoldAmountWave3 = 0;  ///< Coins before the last night; set in content.
  ItemRef cheeseGod;                      ///< Cheese god perk.
  float cheeseGod_firstWavesSpawnSpeed =
      1.25f;                             ///< Spawn speed factor of early nights. Default 1.25.
  float cheeseGod_spawnAmountMulti = 2;  ///< Enemy count factor of early nights. Default 2.
  int cheeseGod_affectedNights = 3;      ///< Nights affected. Default 3.
  ItemRef godOfDeath;                    ///< God of death perk.
  float godOfDeath_playerRespawnMultiplyer = 2;  ///< Respawn time factor. Default 2.
  ItemRef destructionGod;                        ///< Destruction god perk.
  float destructionGodHealthRegen = 0.33f;       ///< Health regeneration factor. Default 0.33.
  ItemRef tauntThePhoenixGod;                    ///< Phoenix god perk.
  ItemRef healthPotions;                         ///< Health potions perk.
  float healthPotion_HealingPerSec = 4;          ///< Healing (hit points per second). Default 4.
  ItemRef antiAirTelescope;                      ///< Anti-air telescope perk.
  float antiAir_helathMultiplyer = 0.75f;        ///< Flying enemies' health factor. Default 0.75.
  float antiAir_damageMultiplyer = 0.75f;        ///< Flying enemies' damage factor. Default 0.75.
  ItemRef strongerHerosActive;                   ///< Stronger heroes perk.
  float strongerHeros_healthMutli = 1.4f;        ///< Hero units' health factor. Default 1.4.
  float strongerHeros_damageMulti = 1.4f;        ///< Hero units' damage factor. Default 1.4.
  ItemRef meleeDamage;                           ///< Melee damage perk.
  float meleeDamage_multi = 1.25f;               ///< Melee damage factor. Default 1.25.
  ItemRef rangedDamage;                          ///< Ranged damage perk.
  float rangedDamage_multi = 1.25f;              ///< Ranged damage factor. Default 1.25.
  ItemRef prayToWarGods;                         ///< Pray to the war gods perk.
  float prayWarGods_hpMulti = 0.8f;              ///< Enemies' health factor. Default 0.8.
  float prayWarGods_dmgMulti = 0.8f;             ///< Enemies' damage factor. Default 0.8.
  ItemRef spellScroll;                           ///< Spell scroll perk.
  float spellScrollActiveCooldownMulti = 0.65f;  ///< Active ability cooldown factor. Default 0.65.
  ItemRef lightMaterials;                        ///< Light materials perk.
  float lightMaterialsCooldownMulti = 0.75f;     ///< Cooldown factor. Default 0.75.
  ItemRef loan;                                  ///< Loan perk.
  int loanBonusMoney = 0;                        ///< Extra start gold (coins); set in content.
  int loanInterestMoney = 0;  ///< Coins taken back from the spawns; set in content.
  ItemRef riskTaker;          ///< Risk taker perk.
  float riskTakerMaxBonusDamageMultiplyer = 1;  ///< Largest damage factor; set in content.
  ItemRef eliteTowers;                          ///< Elite towers perk.
  float eliteTowerDamageMultiplyer = 1;         ///< Elite towers' damage factor; set in content.
  ItemRef eliteGod;                             ///< Elite god perk.
  int eliteGodSpawnInterval = 1;                ///< Every n-th spawn becomes elite; set in content.
  ItemRef growthGod;                            ///< Growth god perk.
  float growthGodMaxDamageMulti = 1;  ///< Enemies' damage factor on the last night; set in content.
  float growthGodMaxHpMulti = 1;      ///< Enemies' health factor on the last night; set in content.
  ItemRef rangeGod;                   ///< Range god perk.
  float rangeGodRangeMultiplyer = 1;  ///< Ranged enemies' range factor; set in content.
  float rangeGodMoveSpeedMultiplyer = 1;       ///< Ranged enemies' speed factor; set in content.
  float rangeGodHealthMultiplyer = 1;          ///< Ranged enemies' health factor; set in content.
  float rangeGodDamageMultiplyer = 1;          ///< Ranged enemies' damage factor; set in content.
  float rangeGodAttackCooldownMultiplyer = 1;  ///< Ranged enemies' cooldown factor; set in content.
  ItemRef godOfChaos;                          ///< God of chaos perk.
  ItemRef experienceGain;                      ///< Experience gain perk.
  float experienceGainPercentage = 0;          ///< Extra unit experience (percent); set in content.
  ItemRef outpost;                             ///< Outpost perk.
  ItemRef healingGold;                         ///< Healing gold perk.
  float healingGoldHealAmount = 0;             ///< Hit points healed per coin; set in content.
  ItemRef royalProtection;                     ///< Royal protection perk.
  float royalProtectionDamageTakenMultiplyer = 1;  ///< Damage taken factor; set in content.
  ItemRef lastStand;                               ///< Last stand perk.
  float lastStandHealthThreshhold = 0;             ///< Fraction of maximum health; set in content.
  ItemRef godOfAfterlife;                          ///< God of afterlife perk.
  eng::Template godOfAfterlifeEnemy;  ///< Enemy that rises where a humanoid falls; set in content.
  ItemRef godOfChoice;                ///< God of choice perk.
  ItemRef pacifistPact;               ///< Pacifist pact perk.
  float pacifistAutoAttackMulti = 2;  ///< Auto-attack factor. Default 2.
  float pacifistManualAttackMulti = 2;       ///< Hero attack factor. Default 2.
  float pacifistHpMulti = 2;                 ///< Health factor. Default 2.
  ItemRef tigerGodPerk;                      ///< Taunt the tiger perk.
  float tauntTheTiger_damageMultiplyer = 1;  ///< Enemies' damage factor; set in content.
  ItemRef turtleGodPerk;                     ///< Taunt the turtle perk.
  float tauntTheTurtle_hpMultiplyer = 1;     ///< Enemies' health factor; set in content.
  ItemRef falconGodPerk;                     ///< Taunt the falcon perk.
  float tauntTheFalcon_speedMultiplyer = 1;  ///< Enemies' speed factor; set in content.
  float tauntTheFalcon_chasePlayerTimeMultiplyer =
      1;                                    ///< Enemies' chase time factor; set in content.
  float heavyArmor_HpMultiplyer = 1;        ///< Heavy armour health factor; set in content.
  float heavyArmor_SpeedMultiplyer = 1;     ///< Heavy armour speed factor; set in content.
  float heavyArmor_SelfHealMultiplyer = 1;  ///< Heavy armour self-heal factor; set in content.
  float godsLotion_RegenRateMultiplyer =
      1;  ///< Gods' lotion regeneration rate factor; set in content.
  float godsLotion_RegenDelayMultiplyer =
      1;  ///< Gods' lotion regeneration delay factor; set in content.
  float racingHorse_SpeedMultiplyer = 1;  ///< Racing horse speed factor; set in content.
  float gladiatorSchool_TrainingSpeedMultiplyer =
      1;  ///< Unit training speed factor; set in content.
  float elliteWarriors_TrainingSpeedMultiplyer =
      1;                                  ///< Elite training speed factor; set in content.
  float powerTower_attackSpeedBonus = 2;  ///< Power tower attack speed. Default 2.

  static void Describe(eng::Fields<PerkManager>& f);
  const char* typeName() const override { return "PerkManager"; }

  /// Keeps the root object across scene loads and prepares the catalogue.
  void Init() override;
  /// Rebuilds metaLevelByPerk from the table and re-sorts the catalogue (done on wake).
  void RebuildCatalogue();

  // Loadout (static: the manager may be absent, and then nothing is equipped).
  static bool IsEquipped(const Equippable* perk);
  static bool IsEquipped(const ItemRef& perk) { return IsEquipped(perk.get()); }
  static void SetEquipped(const ItemRef& perk, bool equipped);
  static void ClearAllEquipped();
  const std::vector<ItemRef>& CurrentlyEquipped() const { return currentlyEquipped; }

  // Meta levels.
  const std::vector<MetaLevel>& MetaLevels() const { return metaLevels; }
  MetaLevel GetMetaLevelForLevel(int forLevel) const;
  MetaLevel NextMetaLevel() const { return GetMetaLevelForLevel(level); }
  /// The first table entry (1-based) rewarding the item; 0 when none does.
  int MetaLevelOf(const Equippable& item) const;
  /// Experience needed to leave `forLevel`; an authored value of 0 or below counts as 1 (warned
  /// once), so a level-up loop always ends.
  int RequiredXpToLeaveLevel(int forLevel);
  /// Adds experience and raises the level while it covers the next step; returns levels gained.
  int AddXpAndLevelUp(int amount);

  // Named item tests.
  bool Has(const ItemRef& item) const;
  bool RoyalMintActive() const { return Has(royalMint); }
  bool RatGodActive() const { return Has(ratGodPerk); }
  bool WarriorModeActive() const { return Has(warriorMode); }
  bool CommanderModeActive() const { return Has(commanderMode); }
  bool GlassCanonActive() const { return Has(glassCanon); }
  bool HealingSpiritsActive() const { return Has(healintSpirits); }
  bool ArcherySkillsActive() const { return Has(archerySkills); }
  bool IceMagicActive() const { return Has(iceMagic); }
  bool RangedResistenceActive() const { return Has(rangedResistence); }
  bool MeleeResistenceActive() const { return Has(meleeResistence); }
  bool TreasureHunterActive() const { return Has(treasureHunter); }
  bool CheeseGodActive() const { return Has(cheeseGod); }
  bool GodOfDeathActive() const { return Has(godOfDeath); }
  bool DestructionGodActive() const { return Has(destructionGod); }
  bool TauntThePhoenixGodActive() const { return Has(tauntThePhoenixGod); }
  bool HealthPotionsActive() const { return Has(healthPotions); }
  bool AntiAirTelescope() const { return Has(antiAirTelescope); }
  bool StrongerHeros() const { return Has(strongerHerosActive); }
  bool MeleeDamageActive() const { return Has(meleeDamage); }
  bool RangedDamageActive() const { return Has(rangedDamage); }
  bool PrayToWarGodsActive() const { return Has(prayToWarGods); }
  bool SpellScrollActive() const { return Has(spellScroll); }
  bool LightMaterialsEquipped() const { return Has(lightMaterials); }
  bool LoanEquipped() const { return Has(loan); }
  bool RiskTakerEquipped() const { return Has(riskTaker); }
  bool EliteTowersEquipped() const { return Has(eliteTowers); }
  bool EliteGodEquipped() const { return Has(eliteGod); }
  bool GrowthGodEquipped() const { return Has(growthGod); }
  bool RangeGodEquipped() const { return Has(rangeGod); }
  bool GodOfChaosEquipped() const { return Has(godOfChaos); }
  bool ExperienceGainEquipped() const { return Has(experienceGain); }
  bool OutpostEquipped() const { return Has(outpost); }
  bool HealingGoldEquipped() const { return Has(healingGold); }
  bool RoyalProtectionEquipped() const { return Has(royalProtection); }
  bool LastStandEquipped() const { return Has(lastStand); }
  bool GodOfAfterlifeEquipped() const { return Has(godOfAfterlife); }
  bool GodOfChoiceEquipped() const { return Has(godOfChoice); }
  bool PacifistPactEquipped() const { return Has(pacifistPact); }

 private:
  bool warnedNonPositiveXp_ = false;
};

}  // namespace vostamar

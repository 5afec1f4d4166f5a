/*
 * Keeps the player's equipped items, experience and meta level, and answers which items are
 * equipped and which level rewards an item. Init makes the object survive scene loads and builds
 * the reward index, which MetaLevelOf reads and by which the catalogue is sorted. Experience
 * enters through AddXpAndLevelUp, which asks RequiredXpToLeaveLevel for the price of each step,
 * and that reads the table through GetMetaLevelForLevel. The static equip calls work on the live
 * instance and do nothing without one.
 */
#include "core/perk_system/perk_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {

void PerkManager::Describe(eng::Fields<PerkManager>& f) {
  using P = PerkManager;
  // The strings repeat the members' spelling exactly, irregular forms included: "healintSpirits"
  // sits beside "healingSpirits_healMulti".
  f.Field("currentlyEquipped", &P::currentlyEquipped);
  f.Field("allEquippables", &P::allEquippables);
  f.Field("countQuestsAsIncompleteWith", &P::countQuestsAsIncompleteWith);
  // Experience counts from the start of the present level, not over a lifetime: AddXpAndLevelUp
  // takes off the price of each level gained.
  f.Field("xp", &P::xp);
  f.Field("level", &P::level);
  // The position in this list carries meaning: index i holds the price of leaving level i + 1 and
  // the reward for it, so inserting an entry shifts all later levels.
  f.Field("metaLevels", &P::metaLevels);
  // This and the next field serve as the price and reward of any level that the table does not
  // cover.
  f.Field("xpNeededToProgressToNextLevelPastMaxMeta", &P::xpNeededToProgressToNextLevelPastMaxMeta);
  f.Field("trophyPerkForPastMaxMeta", &P::trophyPerkForPastMaxMeta);
  f.Field("royalMint", &P::royalMint);
  f.Field("royalMint_startGoldBonus", &P::royalMint_startGoldBonus);
  f.Field("ratGodPerk", &P::ratGodPerk);
  f.Field("ratGod_GoldModifyer", &P::ratGod_GoldModifyer);
  f.Field("warriorMode", &P::warriorMode);
  f.Field("warriorModeAllyDmgMulti", &P::warriorModeAllyDmgMulti);
  f.Field("warriorModeSelfDmgMultiMax", &P::warriorModeSelfDmgMultiMax);
  f.Field("commanderMode", &P::commanderMode);
  f.Field("commanderModeAllyDmgMulti", &P::commanderModeAllyDmgMulti);
  f.Field("commanderModeSelfDmgMulti", &P::commanderModeSelfDmgMulti);
  f.Field("glassCanon", &P::glassCanon);
  f.Field("glassCanon_dmgMulti", &P::glassCanon_dmgMulti);
  f.Field("healintSpirits", &P::healintSpirits);
  f.Field("healingSpirits_healMulti", &P::healingSpirits_healMulti);
  f.Field("archerySkills", &P::archerySkills);
  f.Field("archerySkills_projectileSpeedMulti", &P::archerySkills_projectileSpeedMulti);
  f.Field("iceMagic", &P::iceMagic);
  f.Field("iceMagic_AdditionalsSlowMutli", &P::iceMagic_AdditionalsSlowMutli);
  f.Field("iceMagic_SlowDurationMulti", &P::iceMagic_SlowDurationMulti);
  f.Field("rangedResistence", &P::rangedResistence);
  f.Field("rangedResistence_AmountMulti", &P::rangedResistence_AmountMulti);
  f.Field("meleeResistence", &P::meleeResistence);
  f.Field("meleeResistence_AmountMulti", &P::meleeResistence_AmountMulti);
  f.Field("treasureHunter", &P::treasureHunter);
  f.Field("treasureHunterGoldAmountWave1", &P::treasureHunterGoldAmountWave1);
  f.Field("treasureHunterGoldAmountWave2", &P::treasureHunterGoldAmountWave2);
  f.Field("treasureHunterGoldAmountWave3", &P::treasureHunterGoldAmountWave3);
  f.Field("cheeseGod", &P::cheeseGod);
  f.Field("cheeseGod_firstWavesSpawnSpeed", &P::cheeseGod_firstWavesSpawnSpeed);
  f.Field("cheeseGod_spawnAmountMulti", &P::cheeseGod_spawnAmountMulti);
  f.Field("cheeseGod_affectedNights", &P::cheeseGod_affectedNights);
  f.Field("godOfDeath", &P::godOfDeath);
  f.Field("godOfDeath_playerRespawnMultiplyer", &P::godOfDeath_playerRespawnMultiplyer);
  f.Field("destructionGod", &P::destructionGod);
  f.Field("destructionGodHealthRegen", &P::destructionGodHealthRegen);
  f.Field("tauntThePhoenixGod", &P::tauntThePhoenixGod);
  f.Field("healthPotions", &P::healthPotions);
  f.Field("healthPotion_HealingPerSec", &P::healthPotion_HealingPerSec);
  f.Field("antiAirTelescope", &P::antiAirTelescope);
  f.Field("antiAir_helathMultiplyer", &P::antiAir_helathMultiplyer);
  f.Field("antiAir_damageMultiplyer", &P::antiAir_damageMultiplyer);
  f.Field("strongerHerosActive", &P::strongerHerosActive);
  f.Field("strongerHeros_healthMutli", &P::strongerHeros_healthMutli);
  f.Field("strongerHeros_damageMulti", &P::strongerHeros_damageMulti);
  f.Field("meleeDamage", &P::meleeDamage);
  f.Field("meleeDamage_multi", &P::meleeDamage_multi);
  f.Field("rangedDamage", &P::rangedDamage);
  f.Field("rangedDamage_multi", &P::rangedDamage_multi);
  f.Field("prayToWarGods", &P::prayToWarGods);
  f.Field("prayWarGods_hpMulti", &P::prayWarGods_hpMulti);
  f.Field("prayWarGods_dmgMulti", &P::prayWarGods_dmgMulti);
  f.Field("spellScroll", &P::spellScroll);
  f.Field("spellScrollActiveCooldownMulti", &P::spellScrollActiveCooldownMulti);
  f.Field("lightMaterials", &P::lightMaterials);
  f.Field("lightMaterialsCooldownMulti", &P::lightMaterialsCooldownMulti);
  f.Field("loan", &P::loan);
  f.Field("loanBonusMoney", &P::loanBonusMoney);
  f.Field("loanInterestMoney", &P::loanInterestMoney);
  f.Field("riskTaker", &P::riskTaker);
  f.Field("riskTakerMaxBonusDamageMultiplyer", &P::riskTakerMaxBonusDamageMultiplyer);
  f.Field("eliteTowers", &P::eliteTowers);
  f.Field("eliteTowerDamageMultiplyer", &P::eliteTowerDamageMultiplyer);
  f.Field("eliteGod", &P::eliteGod);
  f.Field("eliteGodSpawnInterval", &P::eliteGodSpawnInterval);
  f.Field("growthGod", &P::growthGod);
  f.Field("growthGodMaxDamageMulti", &P::growthGodMaxDamageMulti);
  f.Field("growthGodMaxHpMulti", &P::growthGodMaxHpMulti);
  f.Field("rangeGod", &P::rangeGod);
  f.Field("rangeGodRangeMultiplyer", &P::rangeGodRangeMultiplyer);
  f.Field("rangeGodMoveSpeedMultiplyer", &P::rangeGodMoveSpeedMultiplyer);
  f.Field("rangeGodHealthMultiplyer", &P::rangeGodHealthMultiplyer);
  f.Field("rangeGodDamageMultiplyer", &P::rangeGodDamageMultiplyer);
  f.Field("rangeGodAttackCooldownMultiplyer", &P::rangeGodAttackCooldownMultiplyer);
  f.Field("godOfChaos", &P::godOfChaos);
  f.Field("experienceGain", &P::experienceGain);
  f.Field("experienceGainPercentage", &P::experienceGainPercentage);
  f.Field("outpost", &P::outpost);
  f.Field("healingGold", &P::healingGold);
  f.Field("healingGoldHealAmount", &P::healingGoldHealAmount);
  f.Field("royalProtection", &P::royalProtection);
  f.Field("royalProtectionDamageTakenMultiplyer", &P::royalProtectionDamageTakenMultiplyer);
  f.Field("lastStand", &P::lastStand);
  f.Field("lastStandHealthThreshhold", &P::lastStandHealthThreshhold);
  f.Field("godOfAfterlife", &P::godOfAfterlife);
  f.Field("godOfAfterlifeEnemy", &P::godOfAfterlifeEnemy);
  f.Field("godOfChoice", &P::godOfChoice);
  f.Field("pacifistPact", &P::pacifistPact);
  f.Field("pacifistAutoAttackMulti", &P::pacifistAutoAttackMulti);
  f.Field("pacifistManualAttackMulti", &P::pacifistManualAttackMulti);
  f.Field("pacifistHpMulti", &P::pacifistHpMulti);
  f.Field("tigerGodPerk", &P::tigerGodPerk);
  f.Field("tauntTheTiger_damageMultiplyer", &P::tauntTheTiger_damageMultiplyer);
  f.Field("turtleGodPerk", &P::turtleGodPerk);
  f.Field("tauntTheTurtle_hpMultiplyer", &P::tauntTheTurtle_hpMultiplyer);
  f.Field("falconGodPerk", &P::falconGodPerk);
  f.Field("tauntTheFalcon_speedMultiplyer", &P::tauntTheFalcon_speedMultiplyer);
  f.Field("tauntTheFalcon_chasePlayerTimeMultiplyer", &P::tauntTheFalcon_chasePlayerTimeMultiplyer);
  // From here to the end only tuning values are described, with no item field of the same name
  // beside them.
  f.Field("heavyArmor_HpMultiplyer", &P::heavyArmor_HpMultiplyer);
  f.Field("heavyArmor_SpeedMultiplyer", &P::heavyArmor_SpeedMultiplyer);
  f.Field("heavyArmor_SelfHealMultiplyer", &P::heavyArmor_SelfHealMultiplyer);
  f.Field("godsLotion_RegenRateMultiplyer", &P::godsLotion_RegenRateMultiplyer);
  f.Field("godsLotion_RegenDelayMultiplyer", &P::godsLotion_RegenDelayMultiplyer);
  f.Field("racingHorse_SpeedMultiplyer", &P::racingHorse_SpeedMultiplyer);
  f.Field("gladiatorSchool_TrainingSpeedMultiplyer", &P::gladiatorSchool_TrainingSpeedMultiplyer);
  f.Field("elliteWarriors_TrainingSpeedMultiplyer", &P::elliteWarriors_TrainingSpeedMultiplyer);
  f.Field("powerTower_attackSpeedBonus", &P::powerTower_attackSpeedBonus);
}

void PerkManager::Init() {
  // Without an engine the object is not marked as persistent, but the catalogue is still built.
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
  RebuildCatalogue();
}

void PerkManager::RebuildCatalogue() {
  // The index must be filled before the sort, whose key reads it through MetaLevelOf. Clearing it
  // first lets a repeated call reflect the present table. Its keys are the addresses of the reward
  // objects, so it fits only as long as metaLevels holds those same objects.
  metaLevelByPerk.clear();
  for (size_t i = 0; i < metaLevels.size(); ++i) {
    const Equippable* reward = metaLevels[i].reward.get();
    // Stores the position counted from one, because MetaLevelOf uses 0 for "no level rewards
    // this". An item found at indexes 1 and 4 keeps the value 2.
    if (reward) metaLevelByPerk.emplace(reward, static_cast<int>(i) + 1);  // first entry wins
  }
  // Sort keys are computed here rather than through sortingValue(): this manager may not be the
  // instance yet while it wakes.
  auto key = [this](const ItemRef& item) {
    // Empty references get 0 and so sort to the front, together with default-unlocked campaign
    // items and items that no level rewards.
    if (!item) return 0;
    if (item->UnlockIsCampaignProgress()) return static_cast<int>(item->requiredBeatenLevel);
    return MetaLevelOf(*item);
  };
  // Campaign and meta-level items share one scale: an item for Frostsee and one with entry 3 both
  // have key 3. The stable sort leaves such ties in the order they already had in the list.
  std::stable_sort(allEquippables.begin(), allEquippables.end(),
                   [&](const ItemRef& a, const ItemRef& b) { return key(a) < key(b); });
}

bool PerkManager::IsEquipped(const Equippable* perk) {
  PerkManager* pm = instance();
  // Without a live manager nothing counts as equipped, so callers need no check of their own.
  if (!pm || !perk) return false;
  for (const ItemRef& e : pm->currentlyEquipped)
    if (e.get() == perk) return true;
  return false;
}

void PerkManager::SetEquipped(const ItemRef& perk, bool equipped) {
  PerkManager* pm = instance();
  if (!pm || !perk) return;
  // Equipping an item already in the list adds no second copy, and removing an absent one changes
  // nothing. Neither a slot limit nor the unlock state is checked here, so a caller that needs
  // those must test them first.
  auto it = std::find(pm->currentlyEquipped.begin(), pm->currentlyEquipped.end(), perk);
  if (equipped) {
    if (it == pm->currentlyEquipped.end()) pm->currentlyEquipped.push_back(perk);
  } else if (it != pm->currentlyEquipped.end()) {
    // The items after it move up by one and keep their order.
    pm->currentlyEquipped.erase(it);
  }
}

void PerkManager::ClearAllEquipped() {
  if (PerkManager* pm = instance()) pm->currentlyEquipped.clear();
}

bool PerkManager::Has(const ItemRef& item) const {
  // An unset item must not count as equipped; without this test it would match an empty entry in
  // the list.
  if (!item) return false;
  return std::find(currentlyEquipped.begin(), currentlyEquipped.end(), item) !=
         currentlyEquipped.end();
}

MetaLevel PerkManager::GetMetaLevelForLevel(int forLevel) const {
  // Level n reads index n - 1. With five entries and a MaxLevel of at least 5, level 5 reads the
  // last entry and level 6 falls through to the values below. Levels under 1 fall through too, as
  // do levels above MaxLevel even when the table is longer.
  if (forLevel <= MaxLevel && forLevel >= 1 && forLevel <= static_cast<int>(metaLevels.size()))
    return metaLevels[static_cast<size_t>(forLevel - 1)];
  return MetaLevel(xpNeededToProgressToNextLevelPastMaxMeta, trophyPerkForPastMaxMeta);
}

int PerkManager::MetaLevelOf(const Equippable& item) const {
  // The lookup goes by address, so a separate copy of an item is not found even if its fields are
  // equal.
  auto it = metaLevelByPerk.find(&item);
  return it == metaLevelByPerk.end() ? 0 : it->second;
}

int PerkManager::RequiredXpToLeaveLevel(int forLevel) {
  int required = GetMetaLevelForLevel(forLevel).requiredXp;
  // The result is at least 1, and AddXpAndLevelUp depends on that: at a price of 0 its loop would
  // take nothing off and climb until the level reached the int maximum.
  if (required >= 1) return required;
  // One flag covers all levels, so after the first warning other non-positive prices are counted
  // as 1 without a message.
  if (!warnedNonPositiveXp_) {
    warnedNonPositiveXp_ = true;
    eng::Log::Warning("Meta level " + std::to_string(forLevel) + " requires " +
                          std::to_string(required) + " experience; counting it as 1.",
                      this);
  }
  return 1;
}

// Returns the number of levels gained. A zero or negative amount adds nothing, yet the loop still
// runs, so experience already held can raise the level. The sum is formed in 64 bits because an
// int addition could overflow before the cap applied.
int PerkManager::AddXpAndLevelUp(int amount) {
  // Held at the int maximum rather than wrapped.
  if (amount > 0)
    xp = static_cast<int>(std::min<int64_t>(int64_t(xp) + amount, std::numeric_limits<int>::max()));
  int gained = 0;
  // Each turn pays for one level, then fetches the price of the next. At level 1 with 250
  // experience and prices of 100, 120 and 200: 250 - 100 = 150, 150 - 120 = 30, and 30 is below
  // 200, so the player ends at level 3 with 30 left and the result is 2. The bound on level keeps
  // the increment from overflowing.
  for (int required = RequiredXpToLeaveLevel(level);
       xp >= required && level < std::numeric_limits<int>::max();
       required = RequiredXpToLeaveLevel(level)) {
    xp -= required;
    ++level;
    ++gained;
  }
  return gained;
}

}  // namespace vostamar

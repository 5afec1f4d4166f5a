/*
 * Applies fixed combat factors once, then makes the global ones follow the hero's gold. OnEnable
 * joins the day/night cycle and multiplies the bought factors in; OnDusk later swaps the previous
 * gold factor for a new one. The values live in the shared BlacksmithUpgrades instance and are
 * changed in place by multiplication, so the gold factor in effect is remembered here to divide it
 * out again.
 */
#include "economy/empire_upgrade.h"

#include <algorithm>

#include "combat/area_damage/hot_oil_tower.h"
#include "combat/auto_attack.h"
#include "core/castle_center.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vostamar {

void EmpireUpgrade::Describe(eng::Fields<EmpireUpgrade>& f) {
  f.Field("goldToDoublePower", &EmpireUpgrade::goldToDoublePower);
  f.Field("towerDamageMultiplyer", &EmpireUpgrade::towerDamageMultiplyer);
  f.Field("meleeDamageMultiplyer", &EmpireUpgrade::meleeDamageMultiplyer);
  f.Field("universalResistanceMultiplyer", &EmpireUpgrade::universalResistanceMultiplyer);
}

std::string EmpireUpgrade::AuthoringProblem() const {
  if (goldToDoublePower > 0) return {};
  return "empire upgrade '" + gameObject().name() + "' doubles at " +
         std::to_string(goldToDoublePower) + " gold (it doubles at " +
         std::to_string(kDefaultGoldToDoublePower) + " instead)";
}

int EmpireUpgrade::GoldToDoublePower() const {
  return goldToDoublePower > 0 ? goldToDoublePower : kDefaultGoldToDoublePower;
}

void EmpireUpgrade::OnEnable() {
  // Tried on each enable until a cycle exists. Disabling does not unregister, so registered_
  // prevents a second entry.
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  // A second enable would otherwise compound the factors: 1.5 applied twice gives 2.25.
  if (applied_) return;
  applied_ = true;
  if (goldToDoublePower <= 0) eng::Log::Error(AuthoringProblem() + ".", this);
  if (BlacksmithUpgrades* smith = BlacksmithUpgrades::instance.get()) {
    smith->meleeDamage *= meleeDamageMultiplyer;
    smith->meleeResistance *= universalResistanceMultiplyer;
    smith->rangedResistance *= universalResistanceMultiplyer;
  }
  if (towerDamageMultiplyer != 1) ScaleTowers();
}

// Searches from the castle's grandparent, so towers outside the castle's own branch are reached
// too. Without a castle or either ancestor no tower is scaled.
void EmpireUpgrade::ScaleTowers() {
  const CastleCenter* castle = CastleCenter::instance.get();
  const eng::Transform* p = castle ? castle->transform().parent() : nullptr;
  const eng::Transform* root = p ? p->parent() : nullptr;
  if (!root) return;
  for (AutoAttackTower* tower : root->gameObject().GetComponentsInChildren<AutoAttackTower>(true)) {
    tower->damageMultiplyer *= towerDamageMultiplyer;
    if (const eng::Transform* parent = tower->transform().parent())
      if (HotOilTower* oil = parent->gameObject().GetComponentInChildren<HotOilTower>(true))
        oil->DamageMultiplyer *= towerDamageMultiplyer;
  }
}

void EmpireUpgrade::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void EmpireUpgrade::OnDusk() {
  // A disabled object is still registered, so it has to decline here; its last gold factor stays
  // in effect meanwhile.
  if (!isActiveAndEnabled()) return;
  const PlayerInteraction* hero = PlayerInteraction::instance.get();
  const int balance = hero ? hero->Balance() : 0;
  // The initial -1 lets a first balance of 0 through, which gives factor 1 and changes nothing.
  if (balance == lastRememberedGoldBalance) return;
  // A balance below 0 (a debt) counts as none, so the factor never reaches 0 or turns negative.
  const float a = static_cast<float>(std::max(balance, 0)) / static_cast<float>(GoldToDoublePower()) + 1.0f;
  // With 1000 gold to double, 500 gold gives a = 1.5. If the next dusk finds 1000, a = 2 and
  // change = 2 / 1.5 = 1.33, so the total becomes 2 and not 3.
  const float change = a / currentlyAppliedMultiplyer;
  if (BlacksmithUpgrades* smith = BlacksmithUpgrades::instance.get()) {
    smith->meleeDamage *= change;
    smith->rangedDamage *= change;
    smith->meleeResistance *= change;
    smith->rangedResistance *= change;
  }
  currentlyAppliedMultiplyer = a;
  lastRememberedGoldBalance = balance;
}

}  // namespace vostamar

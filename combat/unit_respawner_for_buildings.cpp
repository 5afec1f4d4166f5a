/*
 * Revives a building's knocked-out units one at a time during the night, and separately
 * strengthens a list of units when a component is enabled. Start combines the perks into one
 * training speed and refuses to train on unusable values. Step runs a single countdown shared by
 * the units, revives one when it expires and starts it again; OnDuskEarly opens the night with a
 * fresh countdown and takes back earlier experience boosts. The list of applied boosts runs
 * parallel to units, so the two must keep the same order.
 */
#include "combat/unit_respawner_for_buildings.h"

#include <algorithm>
#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "menus/hud/production_bar.h"

namespace vostamar {

void UnitRespawnerForBuildings::Describe(eng::Fields<UnitRespawnerForBuildings>& f) {
  f.Field("hp", &UnitRespawnerForBuildings::hp);
  f.Field("units", &UnitRespawnerForBuildings::units);
  f.Field("timeToRespawnAUnitDependingOnLevel",
          &UnitRespawnerForBuildings::timeToRespawnAUnitDependingOnLevel);
  f.Field("myBuildSlot", &UnitRespawnerForBuildings::myBuildSlot);
  f.Field("taggedObject", &UnitRespawnerForBuildings::taggedObject);
  f.Field("productionBar", &UnitRespawnerForBuildings::productionBar);
  f.Field("gladiatorSchoolPerk", &UnitRespawnerForBuildings::gladiatorSchoolPerk);
  f.Field("elliteWarriorsPerk", &UnitRespawnerForBuildings::elliteWarriorsPerk);
}

std::string UnitRespawnerForBuildings::AuthoringFault() const {
  if (timeToRespawnAUnitDependingOnLevel.empty()) return "its list of training times is empty";
  // The negated comparison also catches NaN, for which t > 0 is false.
  for (const float t : timeToRespawnAUnitDependingOnLevel)
    if (!(t > 0) || !std::isfinite(t))
      return "a training time of " + std::to_string(t) + " is not above 0";
  if (!(totalTrainingSpeed > 0) || !std::isfinite(totalTrainingSpeed))
    return "the perks' training speed " + std::to_string(totalTrainingSpeed) + " is not above 0";
  return {};
}

float UnitRespawnerForBuildings::ResetCooldownTime() const {
  const auto& list = timeToRespawnAUnitDependingOnLevel;
  if (list.empty()) return 1;  // refused at start; never trains
  const int level = myBuildSlot ? myBuildSlot->Level() : 0;
  // A level past the end uses the last time: with three entries, level 5 reads index 2. Without a
  // build slot the level counts as 0.
  return list[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(list.size()) - 1))];
}

void UnitRespawnerForBuildings::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  blacksmithUpgrades = eng::Ref<BlacksmithUpgrades>(BlacksmithUpgrades::instance.get());
  PerkManager* perks = PerkManager::instance();
  godOfDeathActive = perks && perks->GodOfDeathActive();
  gladiatorSchool = gladiatorSchoolPerk && PerkManager::IsEquipped(gladiatorSchoolPerk);
  elliteWarriors = elliteWarriorsPerk && PerkManager::IsEquipped(elliteWarriorsPerk);
  // Must be set before AuthoringFault runs, since that checks it too. The perks multiply: factors
  // of 1.5 and 2 train 3 times as fast.
  totalTrainingSpeed = (elliteWarriors && perks ? perks->elliteWarriors_TrainingSpeedMultiplyer : 1) *
                       (gladiatorSchool && perks ? perks->gladiatorSchool_TrainingSpeedMultiplyer : 1);
  experienceGainActive = perks && perks->ExperienceGainEquipped();
  experienceGainMulti = perks ? perks->experienceGainPercentage : 1;
  currentlyAppliedExperienceBoosts.assign(units.size(), 1.0f);

  if (const std::string fault = AuthoringFault(); !fault.empty()) {
    // Training would index an empty list or divide by zero: this building never respawns.
    refused_ = true;
    eng::Log::Error("UnitRespawnerForBuildings on '" + gameObject().name() + "': " + fault +
                        "; its units stay down until dawn.",
                    this);
  }
  timeTillNextRespawn = ResetCooldownTime();
  ShowBar(0);
}

void UnitRespawnerForBuildings::OnDestroy() {
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void UnitRespawnerForBuildings::ShowBar(float progress) {
  if (ProductionBar* bar = productionBar.get()) bar->UpdateVisual(progress);
}

void UnitRespawnerForBuildings::Update() { Step(eng::Time::deltaTime()); }

void UnitRespawnerForBuildings::Step(float dt) {
  if (godOfDeathActive || refused_) return;
  // A knocked-out building pauses the training: the bar shows empty, but the countdown keeps its
  // value.
  if (Hp* own = hp.get(); own && own->KnockedOut()) {
    ShowBar(0);
    return;
  }
  bool someoneDown = false;
  for (auto& u : units) {
    Hp* unit = u.get();
    if (unit && unit->gameObject().activeInHierarchy() && unit->KnockedOut()) {
      someoneDown = true;
      break;
    }
  }
  const float full = ResetCooldownTime();
  // With gladiatorSchool the countdown runs even while nobody is down and can pass zero; the next
  // unit knocked out is then revived on the first step that sees it.
  if (night && (someoneDown || gladiatorSchool)) {
    const float speed = blacksmithUpgrades ? blacksmithUpgrades->unitRespawnSpeedMulti : 1;
    timeTillNextRespawn -= dt * speed * RespawnSpeedMult();
    // The countdown starts at full / totalTrainingSpeed, so the speed is multiplied back in to get
    // a share: full 20 at speed 2 starts at 10, and with 5 left the bar shows 1 - 5 / 20 * 2 =
    // 0.5.
    ShowBar(1 - timeTillNextRespawn / full * totalTrainingSpeed);
    if (someoneDown && timeTillNextRespawn <= 0) {
      timeTillNextRespawn = full / totalTrainingSpeed;
      RespawnAKnockedOutUnit();
    }
    return;
  }
  // By day, or with nobody down and no gladiatorSchool, progress is dropped, so the next unit
  // knocked out waits a whole training time.
  timeTillNextRespawn = full / totalTrainingSpeed;
  ShowBar(0);
}

// Scales health and every attack by the same factor, so a later call with the inverse takes the
// boost back.
void UnitRespawnerForBuildings::Boost(Hp& unit, float factor) {
  unit.ScaleHp(factor);
  for (AutoAttack* a : unit.GetComponents<AutoAttack>()) a->damageMultiplyer *= factor;
}

// Revives the first knocked-out unit in list order and returns its index, or -1 if there is none.
// The conditions match those in Step, so a unit that kept the countdown going is also one that can
// be revived here.
int UnitRespawnerForBuildings::RespawnAKnockedOutUnit() {
  for (size_t i = 0; i < units.size(); ++i) {
    Hp* unit = units[i].get();
    if (!unit || !unit->gameObject().activeInHierarchy() || !unit->KnockedOut()) continue;
    unit->Revive(true, 1);
    PathfindMovementPlayerunit* mover = unit->GetComponent<PathfindMovementPlayerunit>();
    if (mover) {
      const glm::vec3 home = mover->HomePositionOriginal();
      const glm::vec3 at = taggedObject ? taggedObject->MeasuringPoint(home) : transform().position();
      unit->transform().SetPosition(at);
      // Runs after the move, because the chosen point by the building need not lie on the navmesh.
      mover->SnapToNavmesh();
    }
    if (experienceGainActive) {
      // The multiplier grows with each revival, and a unit receives only the ratio to what it
      // already carries. With a gain of 1.1, below the cap, the first two revivals give 1.1 and
      // 1.21; if the first unit then falls again, it is scaled by 1.331 / 1.1 = 1.21.
      currentExperienceMulti =
          std::clamp(currentExperienceMulti * experienceGainMulti, 1.0f, kMaxExperienceBoost);
      if (i < currentlyAppliedExperienceBoosts.size()) {
        const float factor = currentExperienceMulti / currentlyAppliedExperienceBoosts[i];
        Boost(*unit, factor);
        currentlyAppliedExperienceBoosts[i] = currentExperienceMulti;
      }
    }
    return static_cast<int>(i);
  }
  return -1;
}

void UnitRespawnerForBuildings::OnDuskEarly() {
  night = true;
  timeTillNextRespawn = ResetCooldownTime() / totalTrainingSpeed;
  if (!experienceGainActive) return;
  for (size_t i = 0; i < units.size() && i < currentlyAppliedExperienceBoosts.size(); ++i) {
    // Scaling by the inverse undoes the recorded boost, and the record returns to 1 so that it is
    // not undone again at the next dusk.
    if (Hp* unit = units[i].get(); unit && currentlyAppliedExperienceBoosts[i] != 1)
      Boost(*unit, 1 / currentlyAppliedExperienceBoosts[i]);
    currentlyAppliedExperienceBoosts[i] = 1;
  }
  currentExperienceMulti = 1;
}

// ---- Upgrade on enable -------------------------------------------------------------------------

void UpgradeUnitsOnEnable::Describe(eng::Fields<UpgradeUnitsOnEnable>& f) {
  f.Field("units", &UpgradeUnitsOnEnable::units);
  f.Field("healthMulti", &UpgradeUnitsOnEnable::healthMulti);
  f.Field("attackMulti", &UpgradeUnitsOnEnable::attackMulti);
}

void UpgradeUnitsOnEnable::OnEnable() {
  for (auto& u : units) {
    Hp* unit = u.get();
    if (!unit) continue;
    // OnEnable can run many times and the factors multiply, so without this record a unit would
    // grow at each enabling. It also covers a unit listed twice.
    const bool already = std::any_of(upgraded_.begin(), upgraded_.end(),
                                     [&](const eng::Ref<Hp>& r) { return r.get() == unit; });
    if (already) continue;
    upgraded_.emplace_back(unit);
    unit->maxHp *= healthMulti;
    // Comes after the new maximum is set, so that the heal works with the raised value.
    unit->Heal(1e8f);
    for (AutoAttack* a : unit->GetComponents<AutoAttack>()) a->damageMultiplyer *= attackMulti;
  }
}

}  // namespace vostamar

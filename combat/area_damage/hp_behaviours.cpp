/*
 * Changes hit points over time or on an event: constant healing, a steady drain, a shield raised
 * by a hit, self-destruction near a target, and periodic healing of whole sides. The classes are
 * independent and share only the pattern of a timer advanced in Update that ends in a call on an
 * Hp. The shield also listens to its Hp's damage event and to the day cycle, so it has to sign off
 * from both when destroyed.
 */
#include "combat/area_damage/hp_behaviours.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {

namespace {
// Looks up the object's own Hp when the ref is empty and stores it in the caller's field, so the
// search is not repeated once it succeeds.
Hp* OwnOr(eng::Ref<Hp>& ref, const eng::Component& c) {
  if (!ref) ref = c.GetComponent<Hp>();
  return ref.get();
}
}  // namespace

void Invulnerable::Describe(eng::Fields<Invulnerable>& f) { f.Field("hp", &Invulnerable::hp); }

void Invulnerable::Update() {
  if (Hp* h = OwnOr(hp, *this)) h->Heal(kHealPerFrame);
}

void LoseHealthOverTime::Describe(eng::Fields<LoseHealthOverTime>& f) {
  f.Field("hp", &LoseHealthOverTime::hp);
  f.Field("loseHealthPerSecond", &LoseHealthOverTime::loseHealthPerSecond);
  f.Field("damageTime", &LoseHealthOverTime::damageTime);
}

void LoseHealthOverTime::Update() {
  if (timer < damageTime) {
    timer += eng::Time::deltaTime();
    return;
  }
  // Charges the time really gathered rather than damageTime: with 0.5 s steps and 0.2 s frames the
  // timer reaches 0.6, so at 2 points per second the step costs 1.2.
  if (Hp* h = OwnOr(hp, *this)) h->TakeDamage(timer * loseHealthPerSecond, nullptr, false, false);
  timer = 0;
}

void ShieldOnFirstDamaged::Describe(eng::Fields<ShieldOnFirstDamaged>& f) {
  f.Field("hpToShield", &ShieldOnFirstDamaged::hpToShield);
  f.Field("shieldDuration", &ShieldOnFirstDamaged::shieldDuration);
  f.Field("shieldVisuals", &ShieldOnFirstDamaged::shieldVisuals);
}

void ShieldOnFirstDamaged::ResetShield() {
  shieldActive = false;
  shieldAvailable = true;
  shiledHasBeenActiveFor = 0;
  if (eng::GameObject* v = shieldVisuals.get()) v->SetActive(false);
}

void ShieldOnFirstDamaged::Start() {
  ResetShield();
  // The connection is made to the Hp set at this moment; assigning hpToShield later does not move
  // it.
  if (Hp* h = hpToShield.get())
    damaged_ = h->OnReceiveDamage.Connect(this, [this](bool) { OnDamaged(); });
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->RegisterDaytimeSensitiveObject(this);
}

// Both registrations hold a pointer to this object, so they must end before it is gone.
void ShieldOnFirstDamaged::OnDestroy() {
  damaged_.Disconnect();
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

void ShieldOnFirstDamaged::OnDamaged() {
  // shieldAvailable stays true while the shield holds, so shieldActive is what keeps further hits
  // from restarting its time.
  if (!shieldAvailable || shieldActive) return;
  Hp* h = hpToShield.get();
  if (!h) return;
  if (eng::GameObject* v = shieldVisuals.get()) v->SetActive(true);
  // Runs inside the hit, before its knock-out test: the hit that raises the shield never downs.
  h->SetHpToMaxHp();
  h->invulnerable = true;
  shieldActive = true;
  shiledHasBeenActiveFor = 0;
}

void ShieldOnFirstDamaged::Update() {
  if (!shieldActive) return;
  shiledHasBeenActiveFor += eng::Time::deltaTime();
  if (shiledHasBeenActiveFor < shieldDuration) return;
  shieldActive = false;
  // The day's use is spent here, at the end of the shield, not when it was raised.
  shieldAvailable = false;
  if (Hp* h = hpToShield.get()) h->invulnerable = false;
  if (eng::GameObject* v = shieldVisuals.get()) v->SetActive(false);
}

void SelfDestructWhenInRangeOf::Describe(eng::Fields<SelfDestructWhenInRangeOf>& f) {
  f.Field("selfDestructIfInRangeOf", &SelfDestructWhenInRangeOf::selfDestructIfInRangeOf);
  f.Field("checkInterval", &SelfDestructWhenInRangeOf::checkInterval);
}

void SelfDestructWhenInRangeOf::Start() {
  hp = GetComponent<Hp>();
  timeTillNextCheck = checkInterval;
}

void SelfDestructWhenInRangeOf::Update() {
  timeTillNextCheck -= eng::Time::deltaTime();
  if (timeTillNextCheck > 0) return;
  // Adding the interval keeps the rhythm despite uneven frames: a timer at -0.1 with a 0.5 s
  // interval goes to 0.4.
  timeTillNextCheck += checkInterval > 0 ? checkInterval : 0;
  // An interval of 0 or less means a look each frame; the reset stops the timer from sinking ever
  // further below 0.
  if (checkInterval <= 0) timeTillNextCheck = 0;
  if (selfDestructIfInRangeOf.FindClosestTaggedObject(transform().position()))
    if (Hp* h = hp.get()) h->TakeDamage(kSelfDestructDamage, nullptr, false, true);
}

void GlobalHealing::Describe(eng::Fields<GlobalHealing>& f) {
  f.Field("healPlayerUnitsCooldown", &GlobalHealing::healPlayerUnitsCooldown);
  f.Field("healEnemyUnitsCooldown", &GlobalHealing::healEnemyUnitsCooldown);
  f.Field("playerUnitsMustHaveTags", &GlobalHealing::playerUnitsMustHaveTags);
  f.Field("playerUnitsMayNotHaveTags", &GlobalHealing::playerUnitsMayNotHaveTags);
  f.Field("enemyUnitsMustHaveTags", &GlobalHealing::enemyUnitsMustHaveTags);
  f.Field("enemyUnitsMayNotHaveTags", &GlobalHealing::enemyUnitsMayNotHaveTags);
  f.Field("phoenixGod_HealingPercentagePerSec", &GlobalHealing::phoenixGod_HealingPercentagePerSec);
  f.Field("phoenixGod_MaxHealingPerSec", &GlobalHealing::phoenixGod_MaxHealingPerSec);
}

// Turns the per-second rates into amounts per heal: 3 points per second over the 2 s interval
// become 6. The perks are read once, so a change after this has no effect here.
void GlobalHealing::Start() {
  const PerkManager* perks = PerkManager::instance();
  healPlayerUntisPerkActive = perks && perks->HealthPotionsActive();
  healEnemyUnitsMutatorActive = perks && perks->TauntThePhoenixGodActive();
  if (perks) healPlayerUnitsPerHeal = kHealInterval * perks->healthPotion_HealingPerSec;
  healEnemyUnitsPerHealPercentage = kHealInterval * phoenixGod_HealingPercentagePerSec;
  maxHealingPerEnemy = kHealInterval * phoenixGod_MaxHealingPerSec;
  // With neither effect active there is nothing to do, so the component removes itself and costs
  // no further updates.
  if (!healPlayerUntisPerkActive && !healEnemyUnitsMutatorActive) eng::Destroy(this);
}

void GlobalHealing::Update() {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  const float dt = eng::Time::deltaTime();
  std::vector<TaggedObject*> found;
  // The flag is tested before the subtraction, so the cooldown of an inactive effect stands still.
  if (healPlayerUntisPerkActive && (healPlayerUnitsCooldown -= dt) <= 0) {
    healPlayerUnitsCooldown += kHealInterval;
    tags->FindAllTaggedObjectsWithTags(found, playerUnitsMustHaveTags, playerUnitsMayNotHaveTags);
    for (TaggedObject* t : found)
      if (Hp* h = t ? t->Hp() : nullptr) h->Heal(healPlayerUnitsPerHeal);
  }
  if (healEnemyUnitsMutatorActive && (healEnemyUnitsCooldown -= dt) <= 0) {
    healEnemyUnitsCooldown += kHealInterval;
    tags->FindAllTaggedObjectsWithTags(found, enemyUnitsMustHaveTags, enemyUnitsMayNotHaveTags);
    // The smaller of share and cap wins: a share of 0.1 of 500 maximum points is 50, but a cap of
    // 40 limits the heal to 40. With either rate left at 0 the heal is 0.
    for (TaggedObject* t : found)
      if (Hp* h = t ? t->Hp() : nullptr)
        h->Heal(std::min(healEnemyUnitsPerHealPercentage * h->maxHp, maxHealingPerEnemy));
  }
}

}  // namespace vostamar

/*
 * Fires a weapon at targets whenever a cooldown runs out. The base Update counts down, asks the
 * virtual FindAutoAttackTarget for a target and hands it to the virtual OnAttack, which ends in
 * Shoot; simple variants replace only the search or the attack, while those with several targets
 * replace Update. Target rules are tried in list order, so an earlier rule outranks a later one.
 * The onCooldown flag, set by Shoot, is what IncreaseAttackSpeedOverTime reads to tell whether an
 * attacker is busy firing.
 */
#include "combat/auto_attack.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/knockback/knockback_utils.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/line_shape.h"
#include "engine/render/particle_system.h"

namespace vostamar {

void AutoAttack::Describe(eng::Fields<AutoAttack>& f) {
  f.Field("cooldownDuration", &AutoAttack::cooldownDuration);
  f.Field("cooldownAfterSpawn", &AutoAttack::cooldownAfterSpawn);
  f.Field("cooldownRandomization", &AutoAttack::cooldownRandomization);
  f.Field("recheckTargetInterval", &AutoAttack::recheckTargetInterval);
  f.Field("targetPriorities", &AutoAttack::targetPriorities);
  f.Field("weapon", &AutoAttack::weapon);
  f.Field("spawnAttackHeight", &AutoAttack::spawnAttackHeight);
  f.Field("optionalAttackOrigin", &AutoAttack::optionalAttackOrigin);
  f.Field("damageMultiplyer", &AutoAttack::damageMultiplyer);
  f.Field("projectileSpeedMultiplyer", &AutoAttack::projectileSpeedMultiplyer);
  f.Field("onAttackTriggered", &AutoAttack::onAttackTriggered);
  f.Method("ReduceCooldownBy", &AutoAttack::ReduceCooldownBy);
  f.Method("SetCooldownTo", &AutoAttack::SetCooldownTo);
}

// Without a day cycle this is false, so attackers in such a scene keep fighting.
bool AutoAttack::IsDay() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Day;
}

// Rule order beats distance: a target of the first rule is taken even when a later rule has a
// nearer one. Null means no rule matched.
TaggedObject* AutoAttack::FindAutoAttackTarget(std::span<TargetPriority> priorities,
                                               const glm::vec3& ownPosition) {
  for (TargetPriority& rule : priorities)
    if (TaggedObject* t = rule.FindClosestTaggedObject(ownPosition)) return t;
  return nullptr;
}

TaggedObject* AutoAttack::FindAutoAttackTarget() {
  return FindAutoAttackTarget(targetPriorities, transform().position());
}

void AutoAttack::Start() {
  cooldown = cooldownAfterSpawn;
  taggedObject = GetComponent<TaggedObject>();
}

// Spreads the cooldown evenly around its duration. With a duration of 2 and a randomization of
// 0.25, a draw of 0 gives 2.5, 0.5 gives 2 and 1 gives 1.5.
float AutoAttack::RandomizedCooldown() const {
  const float u = eng::Random::value();
  return cooldownDuration * (cooldownRandomization * (1 - 2 * u) + 1);
}

void AutoAttack::Update() {
  // Returns before the countdown, so the cooldown is frozen by day and resumes where it stood.
  if (IsDay()) return;
  cooldown -= eng::Time::deltaTime();
  if (cooldown > 0) return;
  if (TaggedObject* target = FindAutoAttackTarget()) {
    // Added rather than assigned, so the overshoot of a frame counts towards the next attack:
    // -0.02 plus 2 gives 1.98.
    cooldown += RandomizedCooldown();
    OnAttack(target);
  } else {
    // No target: the flag is cleared so that a linked speed bonus decays, and the next search
    // waits recheckTargetInterval instead of a full cooldown.
    onCooldown = false;
    cooldown += recheckTargetInterval;
  }
}

glm::vec3 AutoAttack::OwnOrigin() const {
  return transform().position() + eng::kUp * spawnAttackHeight;
}

void AutoAttack::Shoot(TaggedObject* target, const glm::vec3& origin, float speedMultiplyer) {
  if (!target) return;
  // The weapon is optional; without one the event still fires and the attacker still counts as on
  // cooldown.
  if (weapon)
    weapon->Attack(origin, target->Hp(), glm::vec3(0), taggedObject.get(), damageMultiplyer,
                   speedMultiplyer);
  lastTargetPosition = target->transform().position();
  onAttackTriggered.Invoke();
  onCooldown = true;
}

// The path that honours optionalAttackOrigin and projectileSpeedMultiplyer. Variants that call
// Shoot directly pass their own origin and speed instead.
void AutoAttack::OnAttack(TaggedObject* target) {
  const eng::Transform* origin = optionalAttackOrigin.get();
  Shoot(target, origin ? origin->position() : OwnOrigin(), projectileSpeedMultiplyer);
}

// Health is compared only within one rule; a weaker target of an earlier rule still goes first.
TaggedObject* AutoAttackHighestHealth::FindAutoAttackTarget() {
  const glm::vec3 p = transform().position();
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindHighestHealthObjectInRange(p)) return t;
  return nullptr;
}

void AutoAttackLowestHealth::Describe(eng::Fields<AutoAttackLowestHealth>& f) {
  f.Base<AutoAttack>();
  f.Field("excludeFullHealthTargets", &AutoAttackLowestHealth::excludeFullHealthTargets);
}

TaggedObject* AutoAttackLowestHealth::FindAutoAttackTarget() {
  const glm::vec3 p = transform().position();
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindLowestHealthObjectInRange(p, excludeFullHealthTargets)) return t;
  return nullptr;
}

TaggedObject* AutoAttackRandom::FindAutoAttackTarget() {
  const glm::vec3 p = transform().position();
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindRandomObjectInRange(p)) return t;
  return nullptr;
}

void AutoAttackTower::Describe(eng::Fields<AutoAttackTower>& f) {
  f.Base<AutoAttack>();
  f.Field("targetingMode", &AutoAttackTower::targetingMode);
  f.Field("simultaneousProjectiles", &AutoAttackTower::simultaneousProjectiles);
}

// Gathers up to simultaneousProjectiles targets across the rules, then attacks each through
// OnAttack. Unlike the search of the base class, later rules top up what earlier ones left open.
void AutoAttackTower::Update() {
  if (IsDay()) return;
  cooldown -= eng::Time::deltaTime();
  if (cooldown > 0) return;
  attackTargets.clear();
  // The array's size caps what a single rule can add, so an empty one gets a slot for the queries
  // to write to. With one slot, three targets need three matching rules.
  if (tempCollectionArray.empty()) tempCollectionArray.assign(1, nullptr);
  const glm::vec3 p = transform().position();
  // Clamped before the cast, as a negative count would wrap to a huge unsigned one. A count of 0
  // gathers nothing and ends in the recheck branch.
  const size_t wanted = static_cast<size_t>(std::max(simultaneousProjectiles, 0));
  for (TargetPriority& rule : targetPriorities) {
    if (attackTargets.size() >= wanted) break;
    // Slots a query leaves untouched must read as null, or the loop below would take targets of
    // the previous rule again.
    std::fill(tempCollectionArray.begin(), tempCollectionArray.end(), nullptr);
    std::span<TaggedObject*> slots(tempCollectionArray);
    switch (targetingMode) {
      case ETargetingMode::TargetClosest:
        rule.FindClosestTaggedObjects(p, slots);
        break;
      case ETargetingMode::TargetRandom:
        rule.FindRandomObjectsInRange(p, slots);
        break;
      case ETargetingMode::TargetHighestHealth:
        rule.FindHighestMaxHealthObjectsInRange(p, slots);
        break;
      // Both lowest-health modes use the same query and differ only in its last flag.
      case ETargetingMode::TargetLowestHealthDamaging:
        rule.FindLowestHealthObjectsInRange(p, slots, false);
        break;
      case ETargetingMode::TargetLowestHealthHealing:
        rule.FindLowestHealthObjectsInRange(p, slots, true);
        break;
    }
    for (TaggedObject* t : tempCollectionArray) {
      // Results are packed from the front, so the first null ends the list.
      if (!t) break;
      attackTargets.emplace_back(t);
      if (attackTargets.size() >= wanted) break;
    }
  }
  int attacks = 0;
  // Refs: an instant hit may bring down a target listed twice, or the tower itself.
  for (size_t i = 0; i < attackTargets.size(); ++i) {
    TaggedObject* t = attackTargets[i].get();
    if (!t) continue;
    OnAttack(t);
    ++attacks;
  }
  // Counts attacks made, not targets found: if each target was gone by its turn, only the recheck
  // wait is charged.
  if (attacks > 0) {
    cooldown += RandomizedCooldown();
  } else {
    onCooldown = false;
    cooldown += recheckTargetInterval;
  }
}

void AutoAttackLowestInRangeMulti::Describe(eng::Fields<AutoAttackLowestInRangeMulti>& f) {
  f.Base<AutoAttack>();
  f.Field("attackTargets", &AutoAttackLowestInRangeMulti::attackTargets);
  f.Field("excludeFullHealthTargets", &AutoAttackLowestInRangeMulti::excludeFullHealthTargets);
  f.Field("randomizeSpawnPosition", &AutoAttackLowestInRangeMulti::randomizeSpawnPosition);
  f.Field("randomizeProjectileSpeed", &AutoAttackLowestInRangeMulti::randomizeProjectileSpeed);
}

void AutoAttackLowestInRangeMulti::Start() {
  AutoAttack::Start();
  // The slots are sized once here, so changing attackTargets later does not alter the number of
  // shots.
  targets.assign(static_cast<size_t>(std::max(attackTargets, 0)), nullptr);
}

namespace {
/// Fills `slots` from the first rule that yields at least one target; each query clears them.
template <class Query>
void FillFromFirstRule(std::vector<TargetPriority>& rules, std::vector<TaggedObject*>& slots,
                       Query&& query) {
  for (TargetPriority& rule : rules) {
    std::fill(slots.begin(), slots.end(), nullptr);
    query(rule, std::span<TaggedObject*>(slots));
    // Relies on queries filling from the front. Rules are not mixed: if the first rule fills one
    // of three slots, the other two stay empty even when a later rule has targets.
    if (!slots.empty() && slots[0]) return;
  }
}
}  // namespace

void AutoAttackLowestInRangeMulti::Update() {
  if (IsDay()) return;
  cooldown -= eng::Time::deltaTime();
  if (cooldown > 0) return;
  const glm::vec3 p = transform().position();
  FillFromFirstRule(targetPriorities, targets, [&](TargetPriority& r, std::span<TaggedObject*> s) {
    r.FindLowestHealthTaggedObjects(p, s, excludeFullHealthTargets);
  });
  // Charged whether or not a target was found; recheckTargetInterval plays no part in this Update.
  cooldown += RandomizedCooldown();
  // Copied into refs because a shot may destroy a target still waiting in the list; the raw
  // pointers could not show that.
  std::vector<eng::Ref<TaggedObject>> shots(targets.begin(), targets.end());
  for (auto& ref : shots) {
    TaggedObject* t = ref.get();
    if (!t) continue;
    glm::vec3 origin = OwnOrigin();
    // Each axis moves by up to half the setting either way, so 1 shifts the origin by -0.5 to 0.5.
    for (int i = 0; i < 3; ++i) origin[i] += (eng::Random::value() - 0.5f) * randomizeSpawnPosition;
    // Centred on 1: a setting of 0.4 gives factors from 0.8 to 1.2.
    const float speed = (eng::Random::value() - 0.5f) * randomizeProjectileSpeed + 1;
    Shoot(t, origin, speed);
  }
}

// Does not ask IsDay, so it counts down and fires by day as well. Otherwise it follows the
// one-rule scheme, with the closest targets and neither spread nor speed variation.
void AutoAttackTwoTargets::Update() {
  cooldown -= eng::Time::deltaTime();
  if (cooldown > 0) return;
  const glm::vec3 p = transform().position();
  FillFromFirstRule(targetPriorities, targets, [&](TargetPriority& r, std::span<TaggedObject*> s) {
    r.FindClosestTaggedObjects(p, s);
  });
  cooldown += RandomizedCooldown();
  std::vector<eng::Ref<TaggedObject>> shots(targets.begin(), targets.end());
  for (auto& ref : shots)
    if (TaggedObject* t = ref.get()) Shoot(t, OwnOrigin(), 1);
}

void AutoAttackWithWarning::Describe(eng::Fields<AutoAttackWithWarning>& f) {
  f.Base<AutoAttack>();
  f.Field("line", &AutoAttackWithWarning::line);
  f.Field("breakTargetingDistance", &AutoAttackWithWarning::breakTargetingDistance);
}

void AutoAttackWithWarning::Start() {
  AutoAttack::Start();
  if (eng::LineShape* l = line.get()) {
    // The line stays in the world rather than moving with the attacker.
    l->transform().SetParent(nullptr, false);
    // Update gives the line world positions, so its own transform is kept at the world origin.
    l->transform().SetPosition(glm::vec3(0));
    l->gameObject().SetActive(false);
  }
}

// Checks the mark before running the base countdown, so OnAttack sees one that was alive and
// within breakTargetingDistance this frame. Losing the mark means the next target has to be marked
// afresh before it is shot.
void AutoAttackWithWarning::Update() {
  TaggedObject* marked = targeting.get();
  eng::LineShape* l = line.get();
  const glm::vec3 origin = OwnOrigin();
  if (marked && marked->Contains(ETag::AUTO_Alive) &&
      TagManager::MeasureDistanceToTaggedObject(*marked, origin).value <= breakTargetingDistance) {
    if (l) {
      l->SetPoints(origin, marked->transform().position() + eng::kUp);
      // A marked building is still attacked, but no line is drawn to it.
      l->gameObject().SetActive(!marked->Contains(ETag::Building));
    }
  } else {
    targeting.reset();
    if (l) l->gameObject().SetActive(false);
  }
  AutoAttack::Update();
}

void AutoAttackWithWarning::OnDisable() {
  // A knocked-out or switched-off attacker shows no warning.
  if (eng::LineShape* l = line.get()) l->gameObject().SetActive(false);
}

void AutoAttackWithWarning::OnDestroy() {
  // The detached line is no longer in the attacker's hierarchy: it goes with the attacker.
  if (eng::LineShape* l = line.get()) eng::Destroy(&l->gameObject());
}

void AutoAttackWithWarning::ShootMarked(TaggedObject* target) { Shoot(target, OwnOrigin(), 1); }

// Marks first, shoots one cooldown later. Finding A marks it without a shot; finding A again
// shoots it. If the next search yields B instead, A still receives the shot it was warned of and B
// becomes the mark.
void AutoAttackWithWarning::OnAttack(TaggedObject* target) {
  TaggedObject* marked = targeting.get();
  if (marked && marked != target) ShootMarked(marked);
  if (target != marked) {
    targeting = target;
    return;
  }
  ShootMarked(target);
}

void AutoAttackWithKnockback::Describe(eng::Fields<AutoAttackWithKnockback>& f) {
  f.Base<AutoAttack>();
  f.Field("maxForce", &AutoAttackWithKnockback::maxForce);
  f.Field("maxRange", &AutoAttackWithKnockback::maxRange);
  f.Field("knockbackEffect", &AutoAttackWithKnockback::knockbackEffect);
  f.Field("areaAngle", &AutoAttackWithKnockback::areaAngle);
  f.Field("facer", &AutoAttackWithKnockback::facer);
  f.Field("mustHaveTags", &AutoAttackWithKnockback::mustHaveTags);
  f.Field("mayNotHaveTags", &AutoAttackWithKnockback::mayNotHaveTags);
}

void AutoAttackWithKnockback::Start() {
  AutoAttack::Start();
  // Written as a negated comparison so that a NaN range is refused too; a plain test for 0 or less
  // would let it through.
  knockbackRefused_ = !(maxRange > 0);
  if (knockbackRefused_)
    eng::Log::Error("AutoAttackWithKnockback on '" + gameObject().name() + "': maxRange " +
                        std::to_string(maxRange) + " must be above 0; it attacks without a knockback.",
                    this);
}

void AutoAttackWithKnockback::OnAttack(TaggedObject* target) {
  AutoAttack::OnAttack(target);
  // The base attack may have brought this attacker down, so its state is checked before its
  // transform and fields are used again.
  if (knockbackRefused_ || !alive()) return;
  // The push starts from the facer when one is set, otherwise from the attacker itself.
  eng::Transform* source = facer ? facer.get() : &transform();
  const KnockbackUtils::KnockbackData data = KnockbackUtils::Radial(
      nullptr, mustHaveTags, mayNotHaveTags, source, maxRange, maxRange, maxForce, areaAngle);
  // Runs before any push, while this attacker is certainly alive.
  KnockbackUtils::ApplyKnockback(data, [this, source] {
    KnockbackUtils::PlayKnockbackEffect(knockbackEffect.get(), areaAngle, source);
  });
}

void IncreaseAttackSpeedOverTime::Describe(eng::Fields<IncreaseAttackSpeedOverTime>& f) {
  f.Field("autoAttack", &IncreaseAttackSpeedOverTime::autoAttack);
  f.Field("maximumAdditionalCooldownSpeed",
          &IncreaseAttackSpeedOverTime::maximumAdditionalCooldownSpeed);
  f.Field("increaseSpeed", &IncreaseAttackSpeedOverTime::increaseSpeed);
  f.Field("decreaseSpeed", &IncreaseAttackSpeedOverTime::decreaseSpeed);
}

void IncreaseAttackSpeedOverTime::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->RegisterDaytimeSensitiveObject(this);
}

// Pairs with the registration in Start, so the cycle keeps no pointer to a destroyed object.
void IncreaseAttackSpeedOverTime::OnDestroy() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

// Builds a bonus while the linked attack keeps firing and lets it decay to 0 when that attack has
// no target or is disabled. By day the bonus is neither raised nor lowered here.
void IncreaseAttackSpeedOverTime::Update() {
  if (AutoAttack::IsDay()) return;
  const float dt = eng::Time::deltaTime();
  AutoAttack* attack = autoAttack.get();
  if (attack && attack->onCooldown && attack->isActiveAndEnabled()) {
    additionalCooldownSpeed =
        std::min(additionalCooldownSpeed + increaseSpeed * dt, maximumAdditionalCooldownSpeed);
    // Comes on top of the attack's own countdown: a bonus of 0.5 in a 0.02 s frame removes an
    // extra 0.01, so the cooldown runs 1.5 times as fast.
    attack->ReduceCooldownBy(additionalCooldownSpeed * dt);
  } else {
    additionalCooldownSpeed = std::max(additionalCooldownSpeed - decreaseSpeed * dt, 0.0f);
  }
}

}  // namespace vostamar

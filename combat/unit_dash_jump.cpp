/*
 * Moves a unit through a leap and hands control back afterwards. Step runs the invulnerability
 * timer, then either advances a flight or, on the ground, counts down to the next target check.
 * StartJump switches off the attack and the mover and lends invulnerability; Place moves the unit
 * along the arc; Land strikes and calls Finish, which restores what was switched off. The two
 * subclasses supply the mover and adjust the jump through hooks around the moments when the mover
 * goes off and on.
 */
#include "combat/unit_dash_jump.h"

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/weapon.h"
#include "combat/weapon_effects/fire_archer_burn.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

namespace {
template <class T>
void DescribeCommon(eng::Fields<T>& f) {
  f.Field("nextJumpPossibleIn", &T::nextJumpPossibleIn);
  f.Field("recheckInterval", &T::recheckInterval);
  f.Field("jumpCooldown", &T::jumpCooldown);
}
// Kept apart from DescribeCommon so that the enemy's description can put snapRange between the two
// groups.
template <class T>
void DescribeRest(eng::Fields<T>& f) {
  f.Field("autoAttack", &T::autoAttack);
  f.Field("minAttackJumpDistance", &T::minAttackJumpDistance);
  f.Field("maxAttackJumpDistance", &T::maxAttackJumpDistance);
  f.Field("jumpDuration", &T::jumpDuration);
  f.Field("jumpHeight", &T::jumpHeight);
  f.Field("targetPriorities", &T::targetPriorities);
  f.Field("additionalInvulnerabilityTime", &T::additionalInvulnerabilityTime);
  f.Field("weaponOnLanding", &T::weaponOnLanding);
  f.Field("aliveParent", &T::aliveParent);
  f.Field("hp", &T::hp);
  f.Field("unitMovement", &T::unitMovement);
  f.Field("taggedObject", &T::taggedObject);
}
}  // namespace

void DashJump::Awake() {
  if (!autoAttack) autoAttack = GetComponent<AutoAttack>();
  if (!hp) hp = GetComponent<Hp>();
  if (!taggedObject) taggedObject = GetComponent<TaggedObject>();
  knockback_ = GetComponent<KnockbackBehavior>();
}

void DashJump::Start() { nextJumpPossibleIn = eng::Random::value() * recheckInterval; }

void DashJump::Update() { Step(eng::Time::deltaTime()); }

eng::GameObject* DashJump::CreateHere(const eng::Template& original) {
  return CreateBurningGroundHere(original, transform().position(), autoAttack.get());
}

void DashJump::Step(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // This runs ahead of the early returns below, so the protection after a landing also ends while
  // the unit is resting or being thrown.
  if (invulnerabilityLeft_ > 0) {
    invulnerabilityLeft_ -= dt;
    if (invulnerabilityLeft_ <= 0) GiveBackInvulnerability();
  }
  if (dashJumpAnimRunning) {
    // t_ is the share of the flight already done; a duration of 0 or less lands on the first step
    // after take-off.
    t_ = jumpDuration > 0 ? t_ + dt / jumpDuration : 1;
    if (t_ < 1)
      Place(t_);
    else
      Land();
    return;
  }
  const Hp* own = hp.get();
  if (!own || !own->Alive() || Resting()) return;
  // A unit being thrown is not its own to move.
  if (const auto* kb = knockback_.get(); kb && kb->knockingBack) return;
  // The countdown stands still in flight, while resting and while thrown. With a cooldown of 12
  // and a flight of 1 second, the next check comes about 13 seconds after take-off.
  nextJumpPossibleIn -= dt;
  if (nextJumpPossibleIn > 0) return;
  // Set before the search, so that finding no target, or one outside the distance band, still
  // waits a full interval; a jump replaces it with jumpCooldown.
  nextJumpPossibleIn = recheckInterval;
  const glm::vec3 position = transform().position();
  TaggedObject* target = AutoAttack::FindAutoAttackTarget(targetPriorities, position);
  if (!target) return;
  const float distance = eng::Distance(target->transform().position(), position);
  if (distance < minAttackJumpDistance || distance > maxAttackJumpDistance) return;
  nextJumpPossibleIn = jumpCooldown;
  StartJump(target);
}

void DashJump::StartJump(TaggedObject* target) {
  PathfindMovement* mover = Mover();
  dashJumpAnimRunning = true;
  if (AutoAttack* attack = autoAttack.get()) attack->SetEnabled(false);
  if (Hp* h = hp.get()) {
    // The jump lends invulnerability and gives back what it found; one still lent from the
    // last landing stays lent.
    if (!lendingInvulnerability_) {
      invulnerableFound_ = h->invulnerable;
      lendingInvulnerability_ = true;
    }
    // Stops a countdown left from the last landing, which would otherwise end the protection in
    // mid-air.
    invulnerabilityLeft_ = 0;
    h->invulnerable = true;
  }
  // The hook needs the mover's state from before the switch: UnitDashJump saves its held position
  // here.
  BeforeMoverOff();
  if (mover) mover->SetEnabled(false);

  target_ = target;
  landing_ = target->transform().position();
  glm::vec3 ground = landing_;
  const bool found = !mover || mover->FindNearestGround(landing_, ground);
  // The limit itself is already too far: with a range of 1, ground 0.8 from the target is accepted
  // and ground exactly 1 away is not.
  if (!found || eng::Distance(ground, landing_) >= SnapRange()) {
    // Too far from the walkable ground: no jump, yet the cooldown and invulnerability are spent.
    Finish();
    return;
  }
  landing_ = ground;
  OnJumpStarts(ground);
  start_ = transform().position();
  t_ = 0;
  Place(0);
}

void DashJump::Place(float t) {
  // A follower replaces the ground point with the target's current position; once the target is
  // gone, the last point stays.
  if (FollowsTarget())
    if (const TaggedObject* target = target_.get()) landing_ = target->transform().position();
  // With jumpHeight 10 the added height is 100 * (t - t * t): 18.75 at a quarter of the flight, 25
  // halfway and 0 at both ends.
  transform().SetPosition(eng::Lerp(start_, landing_, t) +
                          eng::kUp * (jumpHeight * jumpHeight * (t - t * t)));
}

void DashJump::Land() {
  transform().SetPosition(landing_);
  if (TaggedObject* target = target_.get()) {
    if (Weapon* weapon = weaponOnLanding.get()) {
      const AutoAttack* attack = autoAttack.get();
      const glm::vec3 origin =
          transform().position() + eng::kUp * (attack ? attack->spawnAttackHeight : 0.5f);
      weapon->Attack(origin, target->Hp(), target->transform().position() - transform().position(),
                     taggedObject.get(), attack ? attack->damageMultiplyer : 1, 1);
    }
  }
  // The landing attack can end this component's life, so its members are used again only if it is
  // still alive.
  if (alive()) Finish();
}

// Common end of a landed, a refused and an interrupted jump. The mover is enabled before
// AfterMoverOn, because the overrides request a path only from an active, enabled mover.
void DashJump::Finish() {
  target_.reset();
  if (PathfindMovement* mover = Mover()) mover->SetEnabled(true);
  AfterMoverOn();
  if (eng::Transform* visuals = aliveParent.get()) {
    visuals->SetLocalPosition(glm::vec3(0));
    visuals->SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  dashJumpAnimRunning = false;
  if (AutoAttack* attack = autoAttack.get()) attack->SetEnabled(true);
  invulnerabilityLeft_ = additionalInvulnerabilityTime;
  if (!(invulnerabilityLeft_ > 0)) GiveBackInvulnerability();
}

// Restores the value found at take-off, so a unit that was already invulnerable stays so; with
// nothing lent it only clears the timer.
void DashJump::GiveBackInvulnerability() {
  invulnerabilityLeft_ = 0;
  if (!lendingInvulnerability_) return;
  lendingInvulnerability_ = false;
  if (Hp* h = hp.get()) h->invulnerable = invulnerableFound_;
}

void DashJump::OnDisable() {
  // A jump cut short (the component switched off, the unit deactivated) must not leave the unit
  // frozen and untouchable: everything comes back at once.
  if (dashJumpAnimRunning) {
    // Down from the arc onto the ground below the straight line of the leap.
    const glm::vec3 below = eng::Lerp(start_, landing_, t_);
    if (PathfindMovement* mover = Mover())
      transform().SetPosition(mover->GetNearestGroundPosition(below));
    Finish();
  }
  // Finish may have started the time after landing, but a disabled component gets no updates to
  // count it down, so it ends here.
  GiveBackInvulnerability();
}

// ---- The player unit's jump -------------------------------------------------------------------

void UnitDashJump::Describe(eng::Fields<UnitDashJump>& f) {
  DescribeCommon(f);
  DescribeRest(f);
}

void UnitDashJump::Awake() {
  DashJump::Awake();
  if (!unitMovement) unitMovement = GetComponent<PathfindMovementPlayerunit>();
}

PathfindMovement* UnitDashJump::Mover() const { return unitMovement.get(); }

bool UnitDashJump::Resting() const {
  const PathfindMovementPlayerunit* mover = unitMovement.get();
  return mover && mover->FollowingPlayer();
}

void UnitDashJump::BeforeMoverOff() {
  const PathfindMovementPlayerunit* mover = unitMovement.get();
  holdPosition_ = mover && mover->HoldPosition();
}

void UnitDashJump::AfterMoverOn() {
  PathfindMovementPlayerunit* mover = unitMovement.get();
  if (!mover) return;
  // Switching the mover back on drops a held position; the jump gives it back.
  mover->HoldPosition(holdPosition_);
  if (mover->isActiveAndEnabled()) mover->RequestPath();
}

// ---- The enemy's jump -------------------------------------------------------------------------

void UnitDashJumpEnemy::Describe(eng::Fields<UnitDashJumpEnemy>& f) {
  DescribeCommon(f);
  f.Field("snapRange", &UnitDashJumpEnemy::snapRange);
  DescribeRest(f);
  f.Field("onStartJump", &UnitDashJumpEnemy::onStartJump);
}

void UnitDashJumpEnemy::Awake() {
  DashJump::Awake();
  if (!unitMovement) unitMovement = GetComponent<PathfindMovementEnemy>();
}

PathfindMovement* UnitDashJumpEnemy::Mover() const { return unitMovement.get(); }

void UnitDashJumpEnemy::AfterMoverOn() {
  PathfindMovementEnemy* mover = unitMovement.get();
  if (mover && mover->isActiveAndEnabled()) mover->RequestPath();
}

}  // namespace vostamar

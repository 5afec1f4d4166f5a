/*
 * Turns one attack into aim, effects and damage. Attack settles the target and aim point, then
 * either launches a pooled projectile that is handed a shared pointer to the weapon, or spawns the
 * attacker and victim effects and hits at once. Splash hits are dealt while an effect spawns, so
 * they come before the direct hit and may destroy its target. Splash and direct hits both go
 * through DealDamage, which applies the blacksmith factor and then the on-hit effects, the magic
 * armor and the slow. Pools and cached references belong to the weapon, so its attackers share
 * them.
 */
#include "combat/weapon.h"

#include <cmath>

#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/splash_damage_area.h"
#include "combat/weapon_effects/additional_weapon_effect_script.h"
#include "core/tagged_object.h"
#include "core/utils/follow_behaviours.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_upgrade_manager.h"
#include "economy/upgrade_magic_armor.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

// The references marked internal and the pools are left out, since the code fills them at run
// time.
void Weapon::Describe(eng::Fields<Weapon>& f) {
  f.Field("blacksmithEffect", &Weapon::blacksmithEffect);
  f.Field("projectileFacingDirection", &Weapon::projectileFacingDirection);
  f.Field("projectileSpeed", &Weapon::projectileSpeed);
  f.Field("projectileParabulaFactor", &Weapon::projectileParabulaFactor);
  f.Field("projectileParabulaOffset", &Weapon::projectileParabulaOffset);
  f.Field("projectileVisualsAimbot", &Weapon::projectileVisualsAimbot);
  f.Field("performRaycastBeforeShooting", &Weapon::performRaycastBeforeShooting);
  f.Field("raycastBeforeShootingLayerMask", &Weapon::raycastBeforeShootingLayerMask);
  f.Field("maximumChaseRange", &Weapon::maximumChaseRange);
  f.Field("spawnOnGroundWhenTargetingGround", &Weapon::spawnOnGroundWhenTargetingGround);
  f.Field("spawnInAirWhenTargetingAir", &Weapon::spawnInAirWhenTargetingAir);
  f.Field("fxSpawnOnAttacker", &Weapon::fxSpawnOnAttacker);
  f.Field("parentFxToAttacker", &Weapon::parentFxToAttacker);
  f.Field("fxSpawnOnVictim", &Weapon::fxSpawnOnVictim);
  f.Field("followFxVictim", &Weapon::followFxVictim);
  f.Field("isPlayerWeapon", &Weapon::isPlayerWeapon);
  f.Field("directDamage", &Weapon::directDamage);
  f.Field("splashDamage", &Weapon::splashDamage);
  f.Field("slowsFastEnemiesFor", &Weapon::slowsFastEnemiesFor);
  f.Field("additionalWeaponEffects", &Weapon::additionalWeaponEffects);
}

Weapon::Weapon() = default;
Weapon::~Weapon() = default;

float Weapon::CalculateDamageGeneral(const TaggedObject* target,
                                     std::span<const DamageModifyer> modifyers, float multiplyer) {
  return DamageModifyer::CalculateDamageOnTarget(target, modifyers, multiplyer);
}

float Weapon::CalculateDirectDamageOnTarget(const TaggedObject* target, float multiplyer) const {
  return CalculateDamageGeneral(target, directDamage, multiplyer);
}

float Weapon::CalculateSplashDamageOnTarget(const TaggedObject* target, float multiplyer) const {
  return CalculateDamageGeneral(target, splashDamage, multiplyer);
}

namespace {
/// A resistance divides damage; one of 0 or below would make it infinite or negative.
float CheckedResistance(float resistance, const char* name) {
  // NaN fails the first comparison and infinity the second. An infinite divisor would turn finite
  // damage into 0, so it counts as 1 too.
  if (resistance > 0 && std::isfinite(resistance)) return resistance;
  eng::Log::Error(std::string("Weapon: the blacksmith's ") + name + " is " +
                  std::to_string(resistance) + "; counted as 1.");
  return 1;
}
}  // namespace

// Being static, it reads the global blacksmith on each call instead of a weapon's cached
// reference.
float Weapon::RangedResistance() {
  const BlacksmithUpgrades* b = BlacksmithUpgrades::instance.get();
  return b ? CheckedResistance(b->rangedResistance, "ranged resistance") : 1;
}

float Weapon::BlacksmithMulti() {
  if (!blacksmithUpgrades) blacksmithUpgrades = BlacksmithUpgrades::instance;
  const BlacksmithUpgrades* b = blacksmithUpgrades.get();
  if (!b) return 1;
  switch (blacksmithEffect) {
    case EDamageAffectedByBlacksmithUpgrade::MultiplyBy_MeleeDamage:
      return b->meleeDamage;
    case EDamageAffectedByBlacksmithUpgrade::MultiplyBy_RangedDamage:
      return b->rangedDamage;
    case EDamageAffectedByBlacksmithUpgrade::DivideBy_MeleeResistance:
      // A resistance of 2 gives a factor of 0.5, so damage is halved.
      return 1 / CheckedResistance(b->meleeResistance, "melee resistance");
    case EDamageAffectedByBlacksmithUpgrade::DivideBy_RangedResistance:
      return 1 / CheckedResistance(b->rangedResistance, "ranged resistance");
    case EDamageAffectedByBlacksmithUpgrade::Null:
      break;
  }
  return 1;
}

// Resistances divide the multiplier directly, which avoids the extra rounding of multiplying by a
// reciprocal: 3 with a resistance of 1.5 gives 2. The other kinds multiply: 2 with a melee damage
// of 1.5 gives 3.
float Weapon::BlacksmithFactor(float finalDamageMultiplyer) {
  if (blacksmithEffect == EDamageAffectedByBlacksmithUpgrade::DivideBy_MeleeResistance ||
      blacksmithEffect == EDamageAffectedByBlacksmithUpgrade::DivideBy_RangedResistance) {
    if (!blacksmithUpgrades) blacksmithUpgrades = BlacksmithUpgrades::instance;
    const BlacksmithUpgrades* b = blacksmithUpgrades.get();
    if (!b) return finalDamageMultiplyer;
    const bool melee =
        blacksmithEffect == EDamageAffectedByBlacksmithUpgrade::DivideBy_MeleeResistance;
    return finalDamageMultiplyer /
           CheckedResistance(melee ? b->meleeResistance : b->rangedResistance,
                             melee ? "melee resistance" : "ranged resistance");
  }
  return BlacksmithMulti() * finalDamageMultiplyer;
}

void Weapon::DealDamage(Hp* target, float finalDamageMultiplyer, TaggedObject* attacker,
                        bool splash) {
  if (!target || !target->alive()) return;
  TaggedObject* attacked = target->TaggedObj();
  if (!attacked) return;
  // An attacker that is gone is dropped and the hit still lands, only without a source.
  if (attacker && !attacker->alive()) attacker = nullptr;
  const float m = BlacksmithFactor(finalDamageMultiplyer);
  // Must be read before TakeDamage; the magic armor check below compares against it.
  const float hpBefore = target->hp;
  const float damage =
      DamageModifyer::CalculateDamageOnTarget(attacked, splash ? splashDamage : directDamage, m);
  // Stops NaN or infinity from reaching the target's hit points.
  if (!std::isfinite(damage)) {
    eng::Log::Error("Weapon: damage against '" + target->gameObject().name() +
                    "' is not a finite number; no hit.");
    return;
  }
  const bool killed = target->TakeDamage(damage, attacker, isPlayerWeapon, true);
  // A damage of 0 has still gone through TakeDamage, but triggers no on-hit effects, reflection or
  // slow. Negative damage, which heals, continues.
  if (damage == 0) return;
  for (auto& effect : additionalWeaponEffects)
    if (effect)
      effect->Effect(target, attacked, attacker, this, finalDamageMultiplyer, killed, damage);

  PlayerUpgradeManager* hub = playerUpgradeManager.get();
  // The comparison comes after the on-hit effects, so any change they make to the hit points
  // counts as well. The attacker is tested again because the hit or an effect may have destroyed
  // it since the check above.
  if (attacked->Contains(ETag::Player) && hub && hub->magicArmor && target->hp < hpBefore &&
      attacker && attacker->alive()) {
    if (Hp* attackerHp = attacker->Hp()) {
      const UpgradeMagicArmor* armor = UpgradeMagicArmor::instance.get();
      const bool ranged = attacker->Contains(ETag::RangedFighter);
      const float reflected =
          armor ? (ranged ? armor->damageVersusRanged : armor->damageVersusMelee) : 1;
      // Goes straight to TakeDamage and not through DealDamage, so the reflected hit runs no
      // on-hit effects of this weapon and starts no second reflection here. Without an armor
      // instance the amount is 1.
      attackerHp->TakeDamage(reflected, attacked, true, true);
    }
  }
  // Zero passes this test, so a weapon left at the default still calls Slow with 0 seconds; a
  // negative value turns the slow off.
  if (slowsFastEnemiesFor >= 0 && attacked->alive() && attacked->Contains(ETag::FastMoving)) {
    if (PathfindMovement* mover = target->PathfindMovementOf()) mover->Slow(slowsFastEnemiesFor);
  }
}

glm::vec3 Weapon::AimPointOf(Hp& target, const glm::vec3& origin) {
  TaggedObject* t = target.TaggedObj();
  if (t) {
    if (const eng::Collider* c = t->colliderForBigOjectsToMeasureDistance.get())
      return c->ClosestPoint(origin);
  }
  return target.transform().position() + eng::kUp * target.hitFeedbackHeight;
}

Weapon::Pool& Weapon::ProjectilePool() {
  if (!_projectileVisualsPool) {
    // The factory reads the pool member when it makes an object, because the member is still null
    // while make_unique runs. Capturing this is sound as long as the weapon owns the pool. None of
    // the callbacks switches a projectile on; Attack does that after placing it, so it does not
    // come alive at its old position.
    _projectileVisualsPool = std::make_unique<Pool>(
        [this]() -> PooledObject* {
          eng::GameObject* go = eng::Instantiate(projectileVisualsAimbot);
          auto* p = go ? go->GetComponent<AimbotProjectile>() : nullptr;
          if (!p) {
            eng::Log::Error("Weapon: projectile template '" + projectileVisualsAimbot.path() +
                            "' has no AimbotProjectile.");
            // Removes the unusable instance, which would otherwise stay in the scene. The null
            // returned here makes Attack drop the shot.
            if (go) eng::Destroy(go);
            return nullptr;
          }
          p->SetPool(_projectileVisualsPool.get());
          return p;
        },
        [](PooledObject* p) {
          if (auto* a = dynamic_cast<AimbotProjectile*>(p)) a->ResetDisabledObjects();
        },
        [](PooledObject* p) { p->gameObject().SetActive(false); });
  }
  return *_projectileVisualsPool;
}

// The pool reference must be a member that lives as long as the pool, since the factory keeps its
// address to find the finished pool later. The template is copied on the first call; later calls
// with a different one still get objects of the first.
Weapon::Pool& Weapon::FxPool(std::unique_ptr<Pool>& pool, const eng::Template& original) {
  if (!pool) {
    std::unique_ptr<Pool>* holder = &pool;
    pool = std::make_unique<Pool>(
        [holder, original]() -> PooledObject* {
          eng::GameObject* go = eng::Instantiate(original);
          if (!go) return nullptr;
          auto* p = go->GetComponent<PooledObject>();
          // Effect templates need no PooledObject of their own, unlike projectiles, which must
          // bring their AimbotProjectile.
          if (!p) p = go->AddComponent<PooledObject>();
          p->SetPool(holder->get());
          return p;
        },
        nullptr, [](PooledObject* p) { p->gameObject().SetActive(false); });
  }
  return *pool;
}

eng::GameObject* Weapon::GetFromPool(std::unique_ptr<Pool>& pool, const eng::Template& original) {
  if (!original.valid()) return nullptr;
  PooledObject* p = FxPool(pool, original).Get();
  return p ? &p->gameObject() : nullptr;
}

// Gives null when no template is set. Placing the object and switching it on is left to the
// caller.
eng::GameObject* Weapon::SpawnWhenTargetingGround() {
  return GetFromPool(spawnOnGroundWhenTargetingGroundPool, spawnOnGroundWhenTargetingGround);
}

eng::GameObject* Weapon::SpawnWhenTargetingAir() {
  return GetFromPool(spawnInAirWhenTargetingAirPool, spawnInAirWhenTargetingAir);
}

void Weapon::Attack(const glm::vec3& attackOrigin, Hp* target, const glm::vec3& attackDirection,
                    TaggedObject* attacker, float finalDamageMultiplyer,
                    float projectileSpeedMultiplyer) {
  // DealDamage reads this reference but never fetches it, so magic armor has no effect on a weapon
  // that has not yet attacked.
  playerUpgradeManager = PlayerUpgradeManager::instance;
  if (attacker && !attacker->alive()) attacker = nullptr;
  if (target && !target->alive()) target = nullptr;
  // Without a target the length of attackDirection counts, not just its direction: a vector of
  // length 10 aims 10 units away, and the ray test below reaches equally far.
  glm::vec3 aim = attackOrigin + attackDirection;
  if (target && target->TaggedObj()) aim = AimPointOf(*target, attackOrigin);

  if (performRaycastBeforeShooting) {
    const glm::vec3 toAim = aim - attackOrigin;
    const float length = eng::Magnitude(toAim);
    eng::RaycastHit hit;
    // The ray ends at the aim point, so nothing behind it is picked. A length of 0 has no
    // direction to cast along.
    if (length > 0 &&
        eng::Physics::Raycast(attackOrigin, toAim, hit, length, raycastBeforeShootingLayerMask)) {
      // A struck collider with no Hp on it or its parents changes neither target nor aim, so the
      // shot goes on as planned.
      if (Hp* struck = hit.collider ? hit.collider->GetComponentInParent<Hp>() : nullptr) {
        target = struck;
        if (target->TaggedObj()) aim = AimPointOf(*target, attackOrigin);
      }
    }
  }

  if (IsProjectileWeapon()) {
    // Locking the weak pointer yields null for a weapon no shared_ptr owns, where shared_from_this
    // would throw.
    std::shared_ptr<Weapon> self = weak_from_this().lock();
    if (!self) {
      eng::Log::Error("Weapon: a projectile weapon must be shared (loaded as an asset) to fire.");
      return;
    }
    PooledObject* pooled = ProjectilePool().Get();
    auto* projectile = dynamic_cast<AimbotProjectile*>(pooled);
    if (!projectile) return;
    projectile->transform().SetPositionAndRotation(attackOrigin, glm::quat(1, 0, 0, 0));
    projectile->gameObject().SetActive(true);
    // The aim point is passed only for a shot without a target; otherwise the projectile gets the
    // target and a zero vector.
    projectile->Fire(std::move(self), target, maximumChaseRange, target ? glm::vec3(0) : aim,
                     attacker, finalDamageMultiplyer, projectileSpeedMultiplyer);
    return;
  }

  // A target the splash kills takes no direct damage, yet its on-hit effects still run, as they
  // do for one already knocked out. Its memory lasts the frame; refs tell whether it is gone.
  eng::Ref<Hp> targetRef(target);
  TaggedObject* attacked = target ? target->TaggedObj() : nullptr;
  if (fxSpawnOnAttacker.valid()) {
    if (eng::GameObject* fx = GetFromPool(fxSpawnOnAttackerPool, fxSpawnOnAttacker))
      SpawnAttackFx(fx, attackOrigin, attackOrigin, target, aim, attacker, finalDamageMultiplyer,
                    parentFxToAttacker);
  }
  // Tests the raw pointer and not targetRef, so the victim effect still appears at the stored aim
  // point when the attacker effect's splash has destroyed the target.
  if (fxSpawnOnVictim.valid() && target) {
    if (eng::GameObject* fx = GetFromPool(fxSpawnOnVictimPool, fxSpawnOnVictim)) {
      SpawnAttackFx(fx, aim, attackOrigin, target, aim, attacker, finalDamageMultiplyer, false);
      // Checked again because this effect's own splash may just have destroyed the target, whose
      // transform must then not be followed.
      if (followFxVictim && targetRef) {
        if (auto* follow = fx->GetComponent<CustomPositionConstraint>())
          follow->followTransform = &target->transform();
      }
    }
  }
  // An attack that had no target from the start does not enter here; DealDamage ignores its null
  // target, and the attacker effect's splash has already been dealt.
  if (target && !targetRef) {
    RunEffectsOnFallen(target, attacked, finalDamageMultiplyer, attacker);
    return;
  }
  DealDamage(target, finalDamageMultiplyer, attacker, false);
}

// Computes the damage the direct hit would have dealt and passes it to the effects without calling
// TakeDamage. targetKilled is false because this hit did not bring the target down.
void Weapon::RunEffectsOnFallen(Hp* target, TaggedObject* attacked, float finalDamageMultiplyer,
                                TaggedObject* attacker) {
  if (!attacked) return;
  if (attacker && !attacker->alive()) attacker = nullptr;
  const float damage = DamageModifyer::CalculateDamageOnTarget(
      attacked, directDamage, BlacksmithFactor(finalDamageMultiplyer));
  if (damage == 0 || !std::isfinite(damage)) return;
  for (auto& effect : additionalWeaponEffects)
    if (effect) effect->Effect(target, attacked, attacker, this, finalDamageMultiplyer, false, damage);
}

void Weapon::SpawnAttackFx(eng::GameObject* fx, const glm::vec3& spawnPosition,
                           const glm::vec3& attackOrigin, Hp* target,
                           const glm::vec3& attackPosition, TaggedObject* attacker,
                           float finalDamageMultiplyer, bool parentToAttacker) {
  (void)target;
  if (!fx) return;
  glm::vec3 dir = attackPosition - attackOrigin;
  // Keeps the effect upright: from (0, 1, 0) to (3, 5, 4) it faces along (3, 0, 4). A target
  // straight above or below leaves almost no direction, so under 0.001 units the rotation stays
  // neutral.
  dir.y = 0;
  const glm::quat rotation =
      eng::SqrMagnitude(dir) > 0.000001f ? eng::LookRotation(dir) : glm::quat(1, 0, 0, 0);
  fx->transform().SetPositionAndRotation(spawnPosition, rotation);
  eng::Transform* parent = parentToAttacker && attacker ? &attacker->transform() : nullptr;
  // Set even when null, because a pooled effect may still hang on the attacker of its last use.
  fx->transform().SetParent(parent, true);
  fx->SetActive(true);
  // Stored before the splash, so on-hit effects run by the splash hits already find this effect on
  // the weapon.
  lastSpawnedFX = fx;
  DealSplashDamage(fx, attacker, finalDamageMultiplyer);
}

void Weapon::DealSplashDamage(eng::GameObject* fx, TaggedObject* attacker,
                              float finalDamageMultiplyer) {
  if (splashDamage.empty() || !fx) return;
  auto areas = fx->GetComponentsInChildren<SplashDamageArea>();
  if (areas.empty()) return;
  std::vector<Hp*> found;
  // Victims of all areas are gathered before the first hit, so a death cannot change who is found.
  // The aimed target may be among them and then takes splash as well as direct damage.
  for (SplashDamageArea* area : areas) area->AddReiveDamageHpScriptsInAreaToList(found);
  // Refs: a splash death may destroy other objects of the list before their turn.
  std::vector<eng::Ref<Hp>> hits(found.begin(), found.end());
  for (auto& ref : hits)
    if (Hp* hp = ref.get()) DealDamage(hp, finalDamageMultiplyer, attacker, true);
}

}  // namespace vostamar

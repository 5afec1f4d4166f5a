#pragma once
// One kind of attack, shared by every attacker that holds it: its damage against which targets,
// whether it flies as a projectile or hits at once, the effects at attacker and victim (whose
// splash areas deal splash damage), and the on-hit effects that follow.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "combat/damage_modifyer.h"
#include "core/utils/pooled_object.h"
#include "core/utils/simple_object_pool.h"
#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/content/template.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Hp;
class TaggedObject;
class AdditionalWeaponEffectScript;
class BlacksmithUpgrades;
class PlayerUpgradeManager;

class Weapon : public eng::Asset, public std::enable_shared_from_this<Weapon> {
 public:
  enum class EDamageAffectedByBlacksmithUpgrade {
    Null = 0,
    MultiplyBy_MeleeDamage = 1,
    MultiplyBy_RangedDamage = 2,
    DivideBy_MeleeResistance = 3,
    DivideBy_RangedResistance = 4,
  };
  enum class EFacingDirection { Uniform = 0, FaceVictim = 1, FaceAttacker = 2, Random = 3 };
  using Pool = SimpleObjectPool<PooledObject>;

  /// Which blacksmith factor scales the damage (Null).
  EDamageAffectedByBlacksmithUpgrade blacksmithEffect = EDamageAffectedByBlacksmithUpgrade::Null;
  /// How the projectile faces in flight (Uniform).
  EFacingDirection projectileFacingDirection = EFacingDirection::Uniform;
  float projectileSpeed = 0;  ///< Units per second; > 0 with a projectile template flies (0).
  float projectileParabulaFactor = 0;     ///< Height of the flight arc per unit of shot length (0).
  float projectileParabulaOffset = 0;     ///< Added to the shot length for the arc height (0).
  eng::Template projectileVisualsAimbot;  ///< The projectile object, with an AimbotProjectile.
  bool performRaycastBeforeShooting = false;      ///< Retarget to what stands in the line (false).
  eng::LayerMask raycastBeforeShootingLayerMask;  ///< Layers of that test (none).
  float maximumChaseRange = 10000;  ///< How far a projectile follows a moving target (10000).
  eng::Template spawnOnGroundWhenTargetingGround;  ///< Left where a ground target is hit (none).
  eng::Template spawnInAirWhenTargetingAir;        ///< Left where a flying target is hit (none).
  eng::Template fxSpawnOnAttacker;  ///< Effect at the attacker; its splash areas hurt (none).
  bool parentFxToAttacker = false;  ///< The attacker effect moves with the attacker (false).
  eng::Template fxSpawnOnVictim;    ///< Effect at the victim; its splash areas hurt (none).
  bool followFxVictim = false;      ///< The victim effect follows the victim (false).
  bool isPlayerWeapon = false;      ///< Hits count as caused by the player (false).
  std::vector<DamageModifyer> directDamage;  ///< Damage to the aimed target (empty).
  std::vector<DamageModifyer> splashDamage;  ///< Damage in the splash areas (empty).
  float slowsFastEnemiesFor = 0;  ///< Seconds of slow for FastMoving targets; < 0 never (0).
  /// On-hit effects, run in order after every hit whose damage is not 0 (empty).
  std::vector<std::shared_ptr<AdditionalWeaponEffectScript>> additionalWeaponEffects;

  eng::Ref<PlayerUpgradeManager> playerUpgradeManager;  ///< Refreshed at each Attack (internal).
  eng::Ref<eng::GameObject> lastSpawnedFX;              ///< The latest effect (internal).
  eng::Ref<BlacksmithUpgrades> blacksmithUpgrades;      ///< Fetched on first damage (internal).

  static void Describe(eng::Fields<Weapon>& f);
  Weapon();
  ~Weapon() override;

  void Attack(const glm::vec3& attackOrigin, Hp* target, const glm::vec3& attackDirection,
              TaggedObject* attacker, float finalDamageMultiplyer, float projectileSpeedMultiplyer);
  void DealDamage(Hp* target, float finalDamageMultiplyer, TaggedObject* attacker,
                  bool splashDamage);
  void DealSplashDamage(eng::GameObject* fxWithSplashDamageAreas, TaggedObject* attacker,
                        float finalDamageMultiplyer);
  void SpawnAttackFx(eng::GameObject* fx, const glm::vec3& spawnPosition,
                     const glm::vec3& attackOrigin, Hp* target, const glm::vec3& attackPosition,
                     TaggedObject* attacker, float finalDamageMultiplyer, bool parentToAttacker);
  /// The blacksmith factor alone (1 without a blacksmith; resistances of 0 or below count as 1).
  float BlacksmithMulti();
  /// The blacksmith's ranged resistance, the divisor of ranged damage on the player's side (1
  /// without a blacksmith; 0 or below counts as 1).
  static float RangedResistance();
  float CalculateDirectDamageOnTarget(const TaggedObject* target, float multiplyer) const;
  float CalculateSplashDamageOnTarget(const TaggedObject* target, float multiplyer) const;
  static float CalculateDamageGeneral(const TaggedObject* target,
                                      std::span<const DamageModifyer> modifyers, float multiplyer);
  bool IsProjectileWeapon() const { return projectileSpeed > 0 && projectileVisualsAimbot.valid(); }

  eng::GameObject* SpawnWhenTargetingGround();
  eng::GameObject* SpawnWhenTargetingAir();
  /// The aim point at a target: its measuring collider's point nearest `origin`, else its
  /// position raised by its hit-feedback height.
  static glm::vec3 AimPointOf(Hp& target, const glm::vec3& origin);

 private:
  Pool& ProjectilePool();
  Pool& FxPool(std::unique_ptr<Pool>& pool, const eng::Template& original);
  eng::GameObject* GetFromPool(std::unique_ptr<Pool>& pool, const eng::Template& original);
  /// The direct hit's on-hit effects on a target the attack's own splash destroyed (no damage:
  /// it is gone); `attacked` is its tag carrier, read before the splash.
  void RunEffectsOnFallen(Hp* target, TaggedObject* attacked, float finalDamageMultiplyer,
                          TaggedObject* attacker);
  /// The factor DealDamage uses; logs and falls back to 1 for a resistance of 0 or below.
  float BlacksmithFactor(float finalDamageMultiplyer);

  std::unique_ptr<Pool> _projectileVisualsPool;
  std::unique_ptr<Pool> spawnOnGroundWhenTargetingGroundPool;
  std::unique_ptr<Pool> spawnInAirWhenTargetingAirPool;
  std::unique_ptr<Pool> fxSpawnOnAttackerPool;
  std::unique_ptr<Pool> fxSpawnOnVictimPool;
};

}  // namespace vostamar

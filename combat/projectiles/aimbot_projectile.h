#pragma once
// The in-flight object of a projectile weapon: it homes on its target along a straight line,
// lifted into an arc, deals the weapon's direct damage on arrival, may leave a hit object behind
// and drags lingering objects (trails, sparks) with it.
#include <memory>
#include <vector>

#include "core/utils/pooled_object.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class Hp;
class TaggedObject;
class Weapon;

class AimbotProjectile : public PooledObject {
 public:
  /// An object that stays in the world for a while after the projectile is gone.
  struct LingeringObject {
    eng::Ref<eng::GameObject> target;  ///< The object (none).
    float lifetime = 1;                ///< Seconds it stays after the projectile is gone (1).
    static void Describe(eng::Fields<LingeringObject>& f);
  };

  std::shared_ptr<Weapon> weapon;     ///< The weapon that fired it (internal).
  bool shakeCameraOnDestroy = false;  ///< Shake the camera when the object is destroyed (false).
  std::vector<LingeringObject> objectsToUnparentOnDestroy;  ///< Lingering objects (none).
  eng::Template spawnOnHit;                   ///< Created (not pooled) where it arrives (none).
  eng::Ref<eng::Transform> targetTransform;   ///< Followed while set (internal).
  eng::Ref<Hp> targetHp;                      ///< The target's hit points (internal).
  eng::Ref<TaggedObject> targetTaggedObject;  ///< The target's tag carrier (internal).
  glm::vec3 rememberTarget{0};                ///< The current aim point (internal).
  glm::vec3 myLinearPosition{0};              ///< Position on the straight path (internal).
  glm::vec3 spawnPosition{0};                 ///< Where it was fired (internal).
  glm::vec3 previousPosition{0};              ///< Shown position of the previous frame (internal).
  float finalDamageMultiplyer = 1;            ///< The attacker's multiplier (internal).
  float remainingRange = 0;        ///< Path left before it stops following the target (internal).
  eng::Ref<TaggedObject> firedBy;  ///< The attacker; none when absent or gone (internal).
  bool targetIsFlying = false;     ///< The target had Flying when fired (internal).
  eng::Event<> onHit;              ///< Raised on arrival.
  float speed = 0;                 ///< Units per second (internal).
  bool isPooledItem = false;       ///< Carries a ReturnGameObjectToPool marker (internal).

  static void Describe(eng::Fields<AimbotProjectile>& f);

  Weapon* WeaponOf() const { return weapon.get(); }
  virtual void Fire(std::shared_ptr<Weapon> firingWeapon, Hp* target, float chaseRange,
                    const glm::vec3& backupTarget, TaggedObject* shooter, float damageMultiplyer,
                    float projectileSpeedMultiplyer);
  /// One flight step of `deltaTime` seconds; false once the projectile has arrived.
  virtual bool FlightStep(float deltaTime);
  virtual bool ShouldBeDestroyedAheadOfTime() { return false; }
  /// Brings lingering objects back that a timed disabler switched off.
  void ResetDisabledObjects();
  /// Back to the pool (or destroyed without one).
  void DestroyProjectile();
  /// The lift above the straight path, for a projectile `travelled` units along a shot of `length`
  /// units; never below 0.
  static float ArcLift(float travelled, float length, float parabulaFactor, float parabulaOffset);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "AimbotProjectile"; }

 private:
  bool inFlight_ = false;
};

}  // namespace vostamar

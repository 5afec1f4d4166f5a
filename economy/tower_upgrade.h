#pragma once
// The component a tower's upgrade branch switches on. The moment it is enabled it rewrites the
// tower's attack (targeting, cooldown, ranges, damage, projectile speed, arrows per volley,
// weapon, or a change into a healing tower), raises the spire and the health bar, and removes
// itself. Its factors multiply, so a tower that takes several steps accumulates them.
#include <memory>
#include <string>

#include "combat/auto_attack.h"
#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class Equippable;
class Weapon;

class TowerUpgrade : public eng::Behaviour {
 public:
  eng::Ref<AutoAttackTower> autoAttackTower;  ///< The tower's attack (authored).
  bool overrideTargetingMode = false;         ///< Replace the targeting mode (false).
  AutoAttackTower::ETargetingMode targetingMode =
      AutoAttackTower::ETargetingMode::TargetClosest;  ///< The new mode.
  float attackCooldownMulti = 1;   ///< Factor on the cooldown between volleys (1).
  float rangeMulti = 1;            ///< Factor on every targeting range (1).
  float projectileSpeedMulti = 1;  ///< Factor on projectile speed (1).
  float damageMulti = 1;           ///< Factor on damage (1).
  int additionalArrowsToShoot = 0;  ///< More targets per volley (0).
  std::shared_ptr<Equippable> equippableForOneExtraProjectile;  ///< Perk adding one more.
  std::shared_ptr<Weapon> replaceWeapon;  ///< The new weapon when set (none).
  bool changeToHealing = false;           ///< Retarget to the player's standing units (false).
  bool insertTargetPriority = false;      ///< Put targetPriority first (false).
  TargetPriority targetPriority;          ///< The rule inserted; it takes the first rule's range.
  eng::Ref<eng::Transform> spireTransform;      ///< Raised by adjustHeight (none).
  eng::Ref<eng::Transform> healthBarTransform;  ///< Raised by adjustHeight (none).
  float adjustHeight = 0;                       ///< Height added to both, units (0).

  static void Describe(eng::Fields<TowerUpgrade>& f);

  /// The range factor; the building range indicator previews a next step's range with it.
  float RangeMulti() const { return rangeMulti; }
  /// An authoring fault, or empty: a rule to insert into a tower that has no rule to take the
  /// range from (the insert is refused), or no tower at all.
  std::string AuthoringProblem() const;
  /// Rewrites the tower (once: the component removes itself afterwards).
  void ApplyToTower();

  void OnEnable() override;
  const char* typeName() const override { return "TowerUpgrade"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar

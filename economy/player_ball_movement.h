#pragma once
// The hero as a rolling ball: the movement input accelerates a rigid body instead of setting a
// speed, the ball pulls itself down, and enemies it runs into take damage by its speed, each at
// most once per cooldown, while the hero pays a little health for each hit.
#include <array>
#include <vector>

#include "combat/damage_modifyer.h"
#include "economy/player_movement.h"
#include "engine/content/layer_mask.h"

namespace eng {
class Collider;
class Rigidbody;
class SphereCollider;
}  // namespace eng

namespace vostamar {

class BlacksmithUpgrades;
class PlayerUpgradeManager;
class TaggedObject;

class PlayerBallMovement : public PlayerMovement {
 public:
  /// Colliders one overlap query gathers; those beyond are not seen that frame.
  static constexpr int kOverlapBufferSize = 50;

  eng::Ref<eng::Rigidbody> rigidbody;       ///< The rolling ball (authored).
  eng::Ref<eng::Transform> targetPosition;  ///< The ball's transform; this object follows it.
  eng::Ref<Hp> playerHp;                    ///< Hit points that take the ball's own damage.
  float selfInflictedDamagePerHit = 1;  ///< Hero damage per enemy hit, before the factor (1).
  eng::LayerMask lmRecieveDamage;       ///< Layers searched for enemies (none).
  std::vector<DamageModifyer> damage;   ///< The ball's damage table (empty).
  std::array<eng::Collider*, kOverlapBufferSize> tempColliders{};  ///< This frame's query only.
  float cooldownPerObject = 4;  ///< Seconds before the same enemy can be hit again (4).
  eng::Ref<PlayerMovement> playerMovement;          ///< The mover above it (found at start).
  eng::Ref<PlayerUpgradeManager> upgradeManager;    ///< The hero's stat hub (found at start).
  eng::Ref<BlacksmithUpgrades> blacksmithUpgrades;  ///< The global factors (found at start).
  std::vector<eng::Ref<TaggedObject>> recentlyHit;  ///< Enemies hit lately, oldest first.
  std::vector<float> recentlyHitWhen;               ///< `time` of each of those hits.
  float time = 0;                                   ///< Seconds gathered from frame times.
  eng::Ref<eng::SphereCollider> myCollider;         ///< The ball's collider (authored).

  static void Describe(eng::Fields<PlayerBallMovement>& f);

  /// The hub's effective damage factor times the blacksmith's melee factor.
  float DamageMultiplyer();
  /// Hits the enemy behind `other` unless it was hit within the cooldown.
  void DealWithColliderHit(eng::Collider& other);

  void MoveScript(glm::vec2 inputVector) override;
  void Start() override;
  void FixedUpdate() override;
  const char* typeName() const override { return "PlayerBallMovement"; }

 private:
  void ForgetOldHits();
};

}  // namespace vostamar

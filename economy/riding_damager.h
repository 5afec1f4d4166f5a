#pragma once
// The hero's mount with the riding perks: while the hero moves, enemies inside a box twice the
// mount's collider are trampled (damaged, slowed, or both, by the perks equipped), each at most
// once per cooldown, and the hero pays a little health for every enemy hit. Without either perk
// the mount's object is removed when the level starts.
#include <array>
#include <memory>
#include <vector>

#include "combat/damage_modifyer.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class BoxCollider;
class Collider;
}  // namespace eng

namespace vostamar {

class BlacksmithUpgrades;
class Equippable;
class Hp;
class PlayerMovement;
class PlayerUpgradeManager;
class TaggedObject;

class RidingDamager : public eng::Behaviour {
 public:
  /// Colliders one query gathers; those beyond are not seen that frame.
  static constexpr int kOverlapBufferSize = 50;

  eng::Ref<Hp> playerHp;                 ///< The hero's hit points (authored).
  float selfInflictedDamagePerHit = 1;   ///< Hero damage per enemy hit, before the factor (1).
  std::shared_ptr<Equippable> requiredUpgradeForRidingDamage;  ///< Perk: trampling hurts.
  std::shared_ptr<Equippable> requiredUpgradeForRidingSlow;    ///< Perk: trampling slows.
  eng::LayerMask lmRecieveDamage;        ///< Layers searched for enemies (none).
  std::vector<DamageModifyer> damage;    ///< The trample damage table (empty).
  eng::Ref<eng::BoxCollider> myCollider;  ///< The mount's box beside it (at start).
  std::array<eng::Collider*, kOverlapBufferSize> tempColliders{};  ///< This frame's query only.
  float cooldownPerObject = 4;           ///< Seconds before the same enemy is hit again (4).
  eng::Ref<PlayerMovement> playerMovement;          ///< The hero mover above it (at start).
  eng::Ref<PlayerUpgradeManager> upgradeManager;    ///< The hero's stat hub (at start).
  eng::Ref<BlacksmithUpgrades> blacksmithUpgrades;  ///< The global factors (at start).
  float slowDuration = 1;                ///< Seconds of slow per hit (1).
  std::vector<eng::Ref<TaggedObject>> recentlyHit;  ///< Enemies hit lately, oldest first.
  std::vector<float> recentlyHitWhen;               ///< `time` of each of those hits.
  float time = 0;                        ///< Seconds gathered from frame times (internal).
  bool ridingDamage = false;             ///< The damage perk is equipped (at start).
  bool ridingSlow = false;               ///< The slow perk is equipped (at start).

  static void Describe(eng::Fields<RidingDamager>& f);

  /// The hub's effective damage factor times the blacksmith's melee factor.
  float DamageMultiplyer();
  /// The world box searched this frame: centre, half extents (the collider's full size, scaled)
  /// and the object's rotation.
  void QueryBox(glm::vec3& center, glm::vec3& halfExtents, glm::quat& rotation) const;
  /// Tramples the enemy behind `other` unless it was hit within the cooldown.
  void DealWithColliderHit(eng::Collider& other);

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "RidingDamager"; }

 private:
  void ForgetOldHits();
};

}  // namespace vostamar

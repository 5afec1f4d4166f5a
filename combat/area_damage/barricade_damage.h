#pragma once
// A barricade that hurts and slows fast enemies running into it; a slowed enemy is not hurt by it
// again until its slow wears off.
#include <array>
#include <vector>

#include "combat/damage_modifyer.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class BoxCollider;
}  // namespace eng

namespace vostamar {

class BarricadeDamage : public eng::Behaviour {
 public:
  static constexpr int kOverlapBufferSize = 50;
  static constexpr float kCheckInterval = 0.2f;  ///< Seconds between scans.

  float preSelectRadius = 4;      ///< Enemies nearer than this make it test its box, units (4).
  float preSelectRadiusSQR = 16;  ///< Its square, computed at start (internal).
  float slowTime = 3;             ///< Seconds an enemy hit is slowed (3).
  std::vector<DamageModifyer> damage;  ///< Damage per hit (empty).
  eng::LayerMask lmTakeDamage;         ///< Layers of the box test (none).
  std::array<eng::Collider*, kOverlapBufferSize> overlapColliders{};  ///< (internal)
  float timeSinceLastCollisionCheck = 0;  ///< Seconds since the last scan (internal).
  float DamageMultiplyer = 1;             ///< Factor on the damage (1).
  eng::Ref<eng::BoxCollider> myCollider;  ///< Its box, fetched at start (internal).

  static void Describe(eng::Fields<BarricadeDamage>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "BarricadeDamage"; }

 private:
  void Check();
};

}  // namespace vostamar

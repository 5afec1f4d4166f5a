#pragma once
// A trigger that kills what touches it.
#include <array>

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

/// A zone that destroys everything carrying its tag that touches its box.
class KillOnTouch : public eng::Behaviour {
 public:
  static constexpr int kOverlapBufferSize = 64;
  static constexpr float kKillDamage = 1e13f;

  eng::LayerMask layerMask;                ///< Layers of the box test (none).
  eng::Ref<eng::BoxCollider> boxCollider;  ///< The zone (the object's box when none).
  ETag mustHaveTag = ETag::EnemyOwned;     ///< Tag of what it kills (EnemyOwned).
  static std::array<eng::Collider*, kOverlapBufferSize> overlapBuffer;

  static void Describe(eng::Fields<KillOnTouch>& f);
  void Update() override;
  const char* typeName() const override { return "KillOnTouch"; }
};

}  // namespace vostamar

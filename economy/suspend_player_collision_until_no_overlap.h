#pragma once
// Makes an object's colliders passable while the hero still stands inside it (a gate or a wall
// that appears where the hero is), and solid again once an enlarged capsule around the hero no
// longer touches any of them.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class CharacterController;
}  // namespace eng

namespace vostamar {

class SuspendPlayerCollisionUntilNoOverlap : public eng::Behaviour {
 public:
  /// Factor on the hero's capsule radius and half-height for the overlap test.
  static constexpr float EXTEND_PLAYER_RADIUS_MULTI = 3.5f;

  bool triggerOnEnable = true;  ///< Suspends whenever it is enabled (true).
  eng::LayerMask scanLayer;     ///< Layers the capsule query searches (none).
  std::vector<eng::Ref<eng::Collider>> targetColliders;  ///< Own solid colliders (found on wake).
  std::vector<eng::Ref<eng::Collider>> overlaps;  ///< Result of the last query.
  bool suspended = false;                ///< The colliders are passable now.
  eng::Ref<eng::CharacterController> trackedTarget;  ///< The nearest hero's controller.

  static void Describe(eng::Fields<SuspendPlayerCollisionUntilNoOverlap>& f);

  /// Makes the colliders passable at once, tracking the hero nearest to this object.
  void Trigger();
  /// Makes the colliders solid again.
  void SwitchBack();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "SuspendPlayerCollisionUntilNoOverlap"; }

 private:
  bool StillOverlapsHero();
};

}  // namespace vostamar

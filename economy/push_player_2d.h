#pragma once
// Keeps the hero outside a circle around this object: a hero inside is set onto the circle, in
// the ground plane, with its height unchanged.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class PlayerMovement;

class PushPlayer2D : public eng::Behaviour {
 public:
  /// A push direction no longer than this counts as none: the hero stands on the centre.
  static constexpr float kCentreEpsilon = 1e-5f;

  eng::Ref<PlayerMovement> pm;        ///< The hero's mover (found at start).
  eng::Ref<eng::Transform> ptrans;    ///< Its transform (found at start).
  float ensureDistance = 10;          ///< Radius of the kept-clear circle, units (10).

  static void Describe(eng::Fields<PushPlayer2D>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "PushPlayer2D"; }
};

}  // namespace vostamar

#pragma once
// A plain record of a transform's local position, scale and rotation, comparable with a live
// transform.
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"

namespace eng {
class Transform;
}

namespace vostamar {

struct FakeTransorm {
  glm::vec3 localPosition{0};            ///< Default the origin.
  glm::vec3 localScale{1};               ///< Default (1, 1, 1).
  glm::quat localRotation{1, 0, 0, 0};   ///< Default no turn.

  FakeTransorm() = default;
  /// The local values of `transform`.
  explicit FakeTransorm(const eng::Transform& transform) { SetToTransormValues(transform); }
  void SetToTransormValues(const eng::Transform& transform);
  /// Local position and scale each within a squared distance of 1e-10, and rotations whose dot
  /// product is above 0.999999.
  bool IsEqualTo(const eng::Transform& transform) const;

  static void Describe(eng::Fields<FakeTransorm>& f);
};

}  // namespace vostamar

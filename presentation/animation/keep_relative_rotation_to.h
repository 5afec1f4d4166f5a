#pragma once
// Orientation helpers. KeepRelativeRotationTo turns an object with the direction towards another
// object, keeping the rotation it started with relative to that direction (a cape hanging towards
// a wiggling weight). BillboardAlign turns an object to the main camera once.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class KeepRelativeRotationTo : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> transformToKeepRelativeRotationTo;
  glm::vec3 upVector{0, 1, 0};
  glm::quat initialOffset{1, 0, 0, 0};
  glm::vec3 selfPosition{0};
  glm::vec3 otherPosition{0};
  glm::quat localRotationStart{1, 0, 0, 0};
  glm::vec3 upVectorAdjusted{0, 1, 0};

  /// Refreshes the two positions, in the parent's space when there is a parent.
  void PrepareData();

  static void Describe(eng::Fields<KeepRelativeRotationTo>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "KeepRelativeRotationTo"; }
};

class BillboardAlign : public eng::Behaviour {
 public:
  bool negativeZ = true;  ///< Face along the camera's forward (true) or against it.
  static void Describe(eng::Fields<BillboardAlign>& f);
  void Start() override;
  const char* typeName() const override { return "BillboardAlign"; }
};

}  // namespace vostamar

/*
 * Copies a transform's local position, scale and rotation into a plain record and later tells
 * whether a transform still has those values, within small tolerances.
 */
#include "presentation/level/fake_transorm.h"

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace vostamar {

void FakeTransorm::SetToTransormValues(const eng::Transform& transform) {
  localPosition = transform.localPosition();
  localScale = transform.localScale();
  localRotation = transform.localRotation();
}

bool FakeTransorm::IsEqualTo(const eng::Transform& transform) const {
  auto sq = [](const glm::vec3& v) { return glm::dot(v, v); };
  // A squared limit of 1e-10 means 1e-5 units of distance, tested without a square root; all three
  // parts must match.
  return sq(localPosition - transform.localPosition()) < 1e-10f &&
         sq(localScale - transform.localScale()) < 1e-10f &&
         glm::dot(localRotation, transform.localRotation()) > 0.999999f;
}

void FakeTransorm::Describe(eng::Fields<FakeTransorm>& f) {
  f.Field("localPosition", &FakeTransorm::localPosition);
  f.Field("localScale", &FakeTransorm::localScale);
  f.Field("localRotation", &FakeTransorm::localRotation);
}

}  // namespace vostamar

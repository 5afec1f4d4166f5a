/*
 * Keeps an object's rotation tied to the direction towards another object, and separately aligns
 * an object with the main camera's view. Start records the local rotation and the inverse of the
 * first look rotation; LateUpdate takes a fresh look rotation and applies both to it. PrepareData
 * feeds the two steps, so they measure in the same space.
 */
#include "presentation/animation/keep_relative_rotation_to.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace vostamar {

namespace {

// A look rotation that stays defined when the direction has no length.
glm::quat SafeLook(const glm::vec3& direction, const glm::vec3& up) {
  // The limit is on the squared length, so it means a distance under 0.000001; the identity
  // rotation stands in.
  if (eng::SqrMagnitude(direction) < 1e-12f) return glm::quat(1, 0, 0, 0);
  return eng::LookRotation(direction, up);
}

}  // namespace

void KeepRelativeRotationTo::Describe(eng::Fields<KeepRelativeRotationTo>& f) {
  f.Field("transformToKeepRelativeRotationTo",
          &KeepRelativeRotationTo::transformToKeepRelativeRotationTo);
  f.Field("upVector", &KeepRelativeRotationTo::upVector);
}

void KeepRelativeRotationTo::PrepareData() {
  // Without another object its position falls back to this object's own, which gives a zero
  // direction and so the identity look.
  const eng::Transform* other = transformToKeepRelativeRotationTo.get();
  const glm::vec3 otherWorld = other ? other->position() : transform().position();
  if (const eng::Transform* parent = transform().parent()) {
    selfPosition = transform().localPosition();
    // Both points must be in the parent's space, because the result is written as a local
    // rotation.
    otherPosition = parent->InverseTransformPoint(otherWorld);
  } else {
    selfPosition = transform().position();
    otherPosition = otherWorld;
  }
  upVectorAdjusted = upVector;
}

void KeepRelativeRotationTo::Start() {
  if (const eng::Transform* parent = transform().parent()) {
    const glm::vec3 up = parent->TransformDirection(transform().TransformDirection(upVector));
    upVector = eng::Normalized(up);
  }
  localRotationStart = transform().localRotation();
  // Must follow the change to upVector above, since PrepareData copies it into upVectorAdjusted,
  // which the next line reads.
  PrepareData();
  initialOffset = glm::inverse(SafeLook(otherPosition - selfPosition, upVectorAdjusted));
}

void KeepRelativeRotationTo::LateUpdate() {
  if (!transformToKeepRelativeRotationTo) return;
  PrepareData();
  // Applied from right to left: start rotation, undo the first look, then the current look. While
  // the direction is unchanged the two looks cancel and the object keeps its starting rotation.
  transform().SetLocalRotation(SafeLook(otherPosition - selfPosition, upVectorAdjusted) *
                               initialOffset * localRotationStart);
}

void BillboardAlign::Describe(eng::Fields<BillboardAlign>& f) {
  f.Field("negativeZ", &BillboardAlign::negativeZ);
}

void BillboardAlign::Start() {
  const eng::Camera* cam = eng::Camera::main();
  // With no main camera at this moment the object keeps its rotation, and no later attempt is
  // made.
  if (!cam) return;
  const glm::vec3 f = cam->transform().forward();
  transform().SetForward(negativeZ ? f : -f);
}

}  // namespace vostamar

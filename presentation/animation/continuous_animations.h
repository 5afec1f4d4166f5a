#pragma once
// Continuous animations that run every frame on their own object: turning, moving, bobbing boats
// and water, pulsing, and the animator offset of a tentacle. Times are scaled game time.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class MeshBlendShapes;
}

namespace vostamar {

/// Bobs and rocks on curves of a clock that starts anywhere in 0..10000 s (the curves repeat).
class BoatAnimation : public eng::Behaviour {
 public:
  glm::vec3 startPosition{0};
  glm::quat startRotation{1, 0, 0, 0};
  float time = 0;
  eng::AnimationCurve yOffset, xRotation, yRotation, zRotation;
  static void Describe(eng::Fields<BoatAnimation>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "BoatAnimation"; }
};

/// Rises and sways on two sines.
class SuperSimpleOceanAnimation : public eng::Behaviour {
 public:
  glm::vec3 startPosition{0};
  float time = 0;
  glm::vec3 waveHeight{0};
  float waveFrequency = 0.5f;
  glm::vec3 waveSideways{0};
  float waveSidewaysFrequency = 0.5f;
  static void Describe(eng::Fields<SuperSimpleOceanAnimation>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "SuperSimpleOceanAnimation"; }
};

/// Turns about its own axes by `angle` degrees per second.
class SimpleRotate : public eng::Behaviour {
 public:
  glm::vec3 angle{0};
  static void Describe(eng::Fields<SimpleRotate>& f);
  void Update() override;
  const char* typeName() const override { return "SimpleRotate"; }
};

/// Turns by `rotationDelta` degrees per second in world (0) or its own (1) space.
class SimpleRotator : public eng::Behaviour {
 public:
  enum class Space { World = 0, Self = 1 };
  glm::vec3 rotationDelta{0};
  Space relativeTo = Space::World;
  bool randomYRotationOnEnable = false;
  static void Describe(eng::Fields<SimpleRotator>& f);
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "SimpleRotator"; }
};

/// Moves by `movementSpeed` units per second.
class SimpleMove : public eng::Behaviour {
 public:
  glm::vec3 movementSpeed{0};
  static void Describe(eng::Fields<SimpleMove>& f);
  void Update() override;
  const char* typeName() const override { return "SimpleMove"; }
};

/// Pulses its uniform scale, 1 + increase x curve(clock); with `onlyIfMoving` the pulse holds
/// while the object moves at speed² `velocitySqrtDeadzone` or less (0.15: about 0.39 units per
/// second). Speed is measured over the frame time; a frame in which no time passes measures
/// nothing.
class ScalePulse : public eng::Behaviour {
 public:
  eng::AnimationCurve scaleCurve;
  float scaleIncrease = 0.4f;
  float pulseSpeed = 1;
  bool onlyIfMoving = false;
  eng::Ref<eng::Behaviour> rvo;  ///< Not read.
  float velocitySqrtDeadzone = 0.15f;
  bool randomizeClock = false;
  float clock = 0;
  glm::vec3 lastPosition{0};
  bool pulseAllowed = true;
  static void Describe(eng::Fields<ScalePulse>& f);
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "ScalePulse"; }
};

/// The same on chosen axes, always measuring, its clock advancing only while allowed.
class ScalePulseNonUniform : public eng::Behaviour {
 public:
  eng::AnimationCurve scaleCurve;
  float scaleIncrease = 0.4f;
  float pulseSpeed = 1;
  bool onlyIfMoving = false;
  eng::Ref<eng::Behaviour> rvo;  ///< Not read.
  float velocitySqrtDeadzone = 0.15f;
  bool randomizeClock = false;
  float clock = 0;
  glm::vec3 lastPosition{0};
  bool x = false, y = false, z = false;
  glm::vec3 newScaleVector{1};
  float desiredScale = 1;
  static void Describe(eng::Fields<ScalePulseNonUniform>& f);
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "ScalePulseNonUniform"; }
};

/// Drives blend shape 0 of the mesh on its object (or under it) through 100 x the curve of a
/// clock that starts anywhere in 0..1 s; the curve is expected to repeat (a PingPong wrap).
class ShapekeyPingPong : public eng::Behaviour {
 public:
  eng::AnimationCurve curve = DefaultCurve();  ///< Ease in-out 0..1, ping-ponging.
  float speed = 6;                             ///< Not read.
  eng::Ref<eng::MeshBlendShapes> sr;  ///< Found when the component starts.
  float clock = 0;
  static void Describe(eng::Fields<ShapekeyPingPong>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "ShapekeyPingPong"; }

 private:
  static eng::AnimationCurve DefaultCurve() {
    eng::AnimationCurve c = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    c.SetWrapMode(eng::CurveWrapMode::PingPong);
    return c;
  }
};

/// Sets its animator's float "Offset" to a random fraction once.
class TentacleAnimationOffset : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<TentacleAnimationOffset>& f);
  void Start() override;
  const char* typeName() const override { return "TentacleAnimationOffset"; }
};

/// Turns wheels (about their own x) by speed² x `speedMultiplier` degrees a second.
class RacerRoll : public eng::Behaviour {
 public:
  eng::Ref<eng::Behaviour> rvo;  ///< Not read.
  float speedMultiplier = 4;
  eng::Ref<eng::Transform> targetTransform;
  glm::vec3 lastPosition{0};
  static void Describe(eng::Fields<RacerRoll>& f);
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "RacerRoll"; }
};

class WheelRollAnimator : public eng::Behaviour {
 public:
  eng::Ref<eng::Behaviour> rvo;  ///< Not read.
  float speedMultiplier = 4;
  std::vector<eng::Ref<eng::Transform>> targetTransforms;
  float currentRotationSpeed = 0;  ///< The last frame's step, degrees.
  glm::vec3 lastPosition{0};
  static void Describe(eng::Fields<WheelRollAnimator>& f);
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "WheelRollAnimator"; }
};

}  // namespace vostamar

/*
 * Gives scene objects small continuous movements: swaying, turning, pulsing and rolling. Some
 * components record a start pose and compute each frame from it and a running clock, so errors do
 * not add up; others add a step scaled by delta time to the current pose. Those that react to
 * movement derive the speed from the change in position since the last measured frame, so their
 * stored position must be set before the first Update.
 */
#include "presentation/animation/continuous_animations.h"

#include <cmath>

#include "core/utils/time_utils.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_blend_shapes.h"
#include "presentation/animation/animation_random.h"

namespace vostamar {

namespace {
constexpr float kPi = 3.14159265358979f;

// Squared speed since the last frame; false (nothing measured, `last` kept) when no time passed.
bool SpeedSq(const glm::vec3& position, glm::vec3& last, float& speedSq) {
  const float dt = eng::Time::deltaTime();
  // Written as a negation so that NaN is turned away along with zero. Because `last` is kept,
  // movement made meanwhile counts in the next measured frame.
  if (!(dt > 0)) return false;
  // Stays squared to avoid a square root: 0.1 units in 0.02 s gives 0.01 / 0.0004 = 25, a speed of
  // 5.
  speedSq = eng::SqrMagnitude(position - last) / (dt * dt);
  last = position;
  return true;
}
}  // namespace

// ---- boats and water ----------------------------------------------------------------------------

void BoatAnimation::Describe(eng::Fields<BoatAnimation>& f) {
  f.Field("yOffset", &BoatAnimation::yOffset);
  f.Field("xRotation", &BoatAnimation::xRotation);
  f.Field("yRotation", &BoatAnimation::yRotation);
  f.Field("zRotation", &BoatAnimation::zRotation);
}

void BoatAnimation::Start() {
  // A random starting point on the curves keeps boats with the same settings out of step.
  time = AnimationRandomValue() * 10000;
  startPosition = transform().position();
  startRotation = transform().rotation();
}

void BoatAnimation::Update() {
  time += eng::Time::deltaTime();
  // The sway is multiplied on the right, so it turns about the boat's own starting axes. Rotation
  // and position are both rebuilt from the start pose, so any other change to them is overwritten
  // each frame.
  transform().SetRotation(startRotation *
                          eng::QuatFromEuler({xRotation.Evaluate(time), yRotation.Evaluate(time),
                                              zRotation.Evaluate(time)}));
  transform().SetPosition(startPosition + eng::kUp * yOffset.Evaluate(time));
}

void SuperSimpleOceanAnimation::Describe(eng::Fields<SuperSimpleOceanAnimation>& f) {
  f.Field("waveHeight", &SuperSimpleOceanAnimation::waveHeight);
  f.Field("waveFrequency", &SuperSimpleOceanAnimation::waveFrequency);
  f.Field("waveSideways", &SuperSimpleOceanAnimation::waveSideways);
  f.Field("waveSidewaysFrequency", &SuperSimpleOceanAnimation::waveSidewaysFrequency);
}

void SuperSimpleOceanAnimation::Start() { startPosition = transform().position(); }

void SuperSimpleOceanAnimation::Update() {
  time += eng::Time::deltaTime();
  // With the factor pi a full wave takes 2 / frequency seconds: at frequency 1 the offset peaks at
  // 0.5 s and repeats after 2 s.
  transform().SetPosition(startPosition + waveHeight * std::sin(time * waveFrequency * kPi) +
                          waveSideways * std::sin(time * waveSidewaysFrequency * kPi));
}

// ---- turning and moving -------------------------------------------------------------------------

void SimpleRotate::Describe(eng::Fields<SimpleRotate>& f) {
  f.Field("angle", &SimpleRotate::angle);
}

void SimpleRotate::Update() {
  // The step is multiplied on the right, so the object turns about its own axes, already turned by
  // earlier frames.
  transform().SetLocalRotation(transform().localRotation() *
                               eng::QuatFromEuler(angle * eng::Time::deltaTime()));
}

void SimpleRotator::Describe(eng::Fields<SimpleRotator>& f) {
  f.Field("rotationDelta", &SimpleRotator::rotationDelta);
  f.Field("relativeTo", &SimpleRotator::relativeTo);
  f.Field("randomYRotationOnEnable", &SimpleRotator::randomYRotationOnEnable);
}

void SimpleRotator::OnEnable() {
  // Multiplied on the left, this turns about the world's up axis. It is added to the current
  // rotation each time the component is enabled.
  if (randomYRotationOnEnable)
    transform().SetRotation(eng::AngleAxis(AnimationRandomRange(0, 360), eng::kUp) *
                            transform().rotation());
}

void SimpleRotator::Update() {
  const glm::quat step = eng::QuatFromEuler(rotationDelta * eng::Time::deltaTime());
  // The side of the multiplication chooses the axes: right for the object's own, left for the
  // world's.
  if (relativeTo == Space::Self)
    transform().SetRotation(transform().rotation() * step);
  else
    transform().SetRotation(step * transform().rotation());
}

void SimpleMove::Describe(eng::Fields<SimpleMove>& f) {
  f.Field("movementSpeed", &SimpleMove::movementSpeed);
}

void SimpleMove::Update() {
  transform().SetPosition(transform().position() + movementSpeed * eng::Time::deltaTime());
}

// ---- pulses -------------------------------------------------------------------------------------

void ScalePulse::Describe(eng::Fields<ScalePulse>& f) {
  f.Field("scaleCurve", &ScalePulse::scaleCurve);
  f.Field("scaleIncrease", &ScalePulse::scaleIncrease);
  f.Field("pulseSpeed", &ScalePulse::pulseSpeed);
  f.Field("onlyIfMoving", &ScalePulse::onlyIfMoving);
  f.Field("rvo", &ScalePulse::rvo);
  f.Field("velocitySqrtDeadzone", &ScalePulse::velocitySqrtDeadzone);
  f.Field("randomizeClock", &ScalePulse::randomizeClock);
}

void ScalePulse::Start() {
  if (randomizeClock) clock = AnimationRandomValue();
  lastPosition = transform().position();
}

// Movement made while disabled would otherwise look like one huge jump in the first frame and pass
// the speed test.
void ScalePulse::OnEnable() { lastPosition = transform().position(); }

void ScalePulse::Update() {
  if (onlyIfMoving) {
    float speedSq = 0;
    // Both returns leave the clock and scale as they are, so a stopped object holds its pulse
    // midway and resumes from there.
    if (!SpeedSq(transform().position(), lastPosition, speedSq)) return;
    // The limit is compared with the squared speed: a deadzone of 0.04 lets through speeds above
    // 0.2.
    pulseAllowed = speedSq > velocitySqrtDeadzone;
    if (!pulseAllowed) return;
  }
  clock += eng::Time::deltaTime() * pulseSpeed;
  // The scale is built from 1, not from the authored scale, which is replaced. With scaleIncrease
  // 0.2 and a curve value of 0.5 it becomes 1.1.
  transform().SetLocalScale(glm::vec3(1 + scaleIncrease * scaleCurve.Evaluate(clock)));
}

void ScalePulseNonUniform::Describe(eng::Fields<ScalePulseNonUniform>& f) {
  f.Field("scaleCurve", &ScalePulseNonUniform::scaleCurve);
  f.Field("scaleIncrease", &ScalePulseNonUniform::scaleIncrease);
  f.Field("pulseSpeed", &ScalePulseNonUniform::pulseSpeed);
  f.Field("onlyIfMoving", &ScalePulseNonUniform::onlyIfMoving);
  f.Field("rvo", &ScalePulseNonUniform::rvo);
  f.Field("velocitySqrtDeadzone", &ScalePulseNonUniform::velocitySqrtDeadzone);
  f.Field("randomizeClock", &ScalePulseNonUniform::randomizeClock);
  f.Field("x", &ScalePulseNonUniform::x);
  f.Field("y", &ScalePulseNonUniform::y);
  f.Field("z", &ScalePulseNonUniform::z);
}

void ScalePulseNonUniform::Start() {
  if (randomizeClock) clock = AnimationRandomValue();
  lastPosition = transform().position();
}

void ScalePulseNonUniform::OnEnable() { lastPosition = transform().position(); }

void ScalePulseNonUniform::Update() {
  float speedSq = 0;
  // Measured even when onlyIfMoving is off, which keeps lastPosition current if the option is
  // switched on later.
  const bool measured = SpeedSq(transform().position(), lastPosition, speedSq);
  if (!onlyIfMoving || (measured && speedSq > velocitySqrtDeadzone))
    clock += eng::Time::deltaTime() * pulseSpeed;
  const float s = 1 + scaleIncrease * scaleCurve.Evaluate(clock);
  // An axis that is switched off is set to 1. Unlike ScalePulse, the scale is written every frame,
  // even while the clock stands still.
  newScaleVector = {x ? s : 1.0f, y ? s : 1.0f, z ? s : 1.0f};
  desiredScale = s;
  transform().SetLocalScale(newScaleVector);
}

void ShapekeyPingPong::Describe(eng::Fields<ShapekeyPingPong>& f) {
  f.Field("curve", &ShapekeyPingPong::curve);
  f.Field("speed", &ShapekeyPingPong::speed);
}

void ShapekeyPingPong::Start() {
  sr = GetComponentInChildren<eng::MeshBlendShapes>();
  clock = AnimationRandomValue();
}

void ShapekeyPingPong::Update() {
  clock += eng::Time::deltaTime();
  // The curve is scaled to a weight out of 100, so 0.5 gives 50. The reference is checked each
  // frame because the mesh may be missing or destroyed.
  if (eng::MeshBlendShapes* shapes = sr.get()) shapes->SetBlendShapeWeight(0, 100 * curve.Evaluate(clock));
}

void TentacleAnimationOffset::Describe(eng::Fields<TentacleAnimationOffset>&) {}

void TentacleAnimationOffset::Start() {
  // Set once, so that animators sharing the same clip can start at different offsets; without an
  // animator nothing happens.
  if (auto* animator = GetComponent<eng::Animator>())
    animator->SetFloat("Offset", AnimationRandomValue());
}

// ---- rolling ------------------------------------------------------------------------------------

void RacerRoll::Describe(eng::Fields<RacerRoll>& f) {
  f.Field("rvo", &RacerRoll::rvo);
  f.Field("speedMultiplier", &RacerRoll::speedMultiplier);
  f.Field("targetTransform", &RacerRoll::targetTransform);
}

void RacerRoll::OnEnable() { lastPosition = transform().position(); }

void RacerRoll::Update() {
  const float dt = eng::Time::deltaTime();
  if (!(dt > 0)) return;
  const glm::vec3 p = transform().position();
  // The roll grows with the square of the speed: at speed 5 with a multiplier of 2 and dt 0.02,
  // the step is 25 * 2 * 0.02 = 1 degree.
  const float speedSq = eng::SqrMagnitude((p - lastPosition) / dt);
  lastPosition = p;
  if (eng::Transform* t = targetTransform.get())
    t->SetLocalRotation(t->localRotation() *
                        eng::AngleAxis(speedSq * speedMultiplier * dt, glm::vec3(1, 0, 0)));
}

void WheelRollAnimator::Describe(eng::Fields<WheelRollAnimator>& f) {
  f.Field("rvo", &WheelRollAnimator::rvo);
  f.Field("speedMultiplier", &WheelRollAnimator::speedMultiplier);
  f.Field("targetTransforms", &WheelRollAnimator::targetTransforms);
}

void WheelRollAnimator::OnEnable() { lastPosition = transform().position(); }

void WheelRollAnimator::Update() {
  const float dt = eng::Time::deltaTime();
  if (!(dt > 0)) return;
  // The frame-timing service's smoothed rate; this frame's own before it has one.
  float fps = TimeUtils::CurrentSmoothedFps();
  // Zero, negative, NaN and infinite rates all fall back to this frame's rate; dt is known to be
  // positive here.
  if (!(fps > 0) || !std::isfinite(fps)) fps = 1 / dt;
  const glm::vec3 p = transform().position();
  // The smoothed rate stands in for 1 / dt, which evens out the roll when frame times jump.
  const float speedSq = eng::SqrMagnitude((p - lastPosition) * fps);
  lastPosition = p;
  currentRotationSpeed = speedSq * speedMultiplier * dt;
  // All wheels turn by the same angle, and empty references are skipped.
  for (const auto& ref : targetTransforms)
    if (eng::Transform* t = ref.get())
      t->SetLocalRotation(t->localRotation() *
                          eng::AngleAxis(currentRotationSpeed, glm::vec3(1, 0, 0)));
}

}  // namespace vostamar

#include "presentation/audio/simple_walk.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/content/fields.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void SimpleWalk::Describe(eng::Fields<SimpleWalk>& f) {
  f.Field("rvo", &SimpleWalk::rvo);
  f.Field("animationRoot", &SimpleWalk::animationRoot);
  f.Field("bounceHeight", &SimpleWalk::bounceHeight);
  f.Field("bounceCurve", &SimpleWalk::bounceCurve);
  f.Field("bounceSpeed", &SimpleWalk::bounceSpeed);
  f.Field("velocitySqrtDeadzone", &SimpleWalk::velocitySqrtDeadzone);
}

void SimpleWalk::Start() {
  if (eng::Transform* root = animationRoot.get()) initialRootPos = root->localPosition();
  bounceClock = eng::Random::Range(0.0f, 1.0f);
  lastPosition = transform().position();
  started_ = true;
}

// A unit taken from a pool starts where it is, not with a jump from where it was put away.
void SimpleWalk::OnEnable() {
  if (started_) lastPosition = transform().position();
}

void SimpleWalk::Update() {
  const float dt = eng::Time::deltaTime();
  const glm::vec3 position = transform().position();
  if (dt <= 0) return;  // a paused frame measures no speed
  const glm::vec3 step = position - lastPosition;
  const float speedSqr = glm::dot(step, step) / (dt * dt);
  lastPosition = position;
  eng::Transform* root = animationRoot.get();
  if (speedSqr > velocitySqrtDeadzone) {
    clockDelta = dt * bounceSpeed;
    bounceClock += clockDelta;
    // One bounce per cycle: the curve is read over the cycle's fraction.
    const float c =
        std::clamp(bounceCurve.Evaluate(bounceClock - std::floor(bounceClock)), 0.0f, 1.0f);
    if (root) root->SetLocalPosition(initialRootPos + glm::vec3(0, 1, 0) * bounceHeight * c);
    if (std::fmod(bounceClock, 1.0f) <= clockDelta &&
        std::fabs(bounceClock - lastGroundContactTimeStamp) > 0.5f) {
      lastGroundContactTimeStamp = bounceClock;
      onGroundContact.Invoke();
    }
    needsReset = true;
  } else if (needsReset) {
    if (root) root->SetLocalPosition(initialRootPos);
    bounceClock = 0;
    needsReset = false;
  }
}

}  // namespace vostamar

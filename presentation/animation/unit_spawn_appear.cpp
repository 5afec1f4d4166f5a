/*
 * Counts frame time through a delay and then a growth phase, writing one uniform scale to the
 * target until the component switches itself off.
 */
#include "presentation/animation/unit_spawn_appear.h"

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void UnitSpawnAppear::Describe(eng::Fields<UnitSpawnAppear>& f) {
  f.Field("scaleCurve", &UnitSpawnAppear::scaleCurve);
  f.Field("animationTime", &UnitSpawnAppear::animationTime);
  f.Field("initialDelay", &UnitSpawnAppear::initialDelay);
  f.Field("target", &UnitSpawnAppear::target);
}

void UnitSpawnAppear::Awake() {
  if (eng::Transform* t = target.get()) t->SetLocalScale(glm::vec3(0));
}

void UnitSpawnAppear::Update() {
  const float dt = eng::Time::deltaTime();
  delay += dt;
  // The frame that ends the delay counts in full towards the growth: with a delay of 0.5 and
  // frames of 0.2, timer starts at 0.2.
  if (delay < initialDelay) return;
  timer += dt;
  eng::Transform* t = target.get();
  const float k = animationTime > 0 ? eng::Clamp01(timer / animationTime) : 0.0f;
  if (t) t->SetLocalScale(glm::vec3(scaleCurve.Evaluate(k)));
  if (timer > animationTime || animationTime <= 0) {
    // Ends at exactly 1 whatever the curve's last value, and also when animationTime is 0.
    if (t) t->SetLocalScale(glm::vec3(1));
    SetEnabled(false);
  }
}

}  // namespace vostamar

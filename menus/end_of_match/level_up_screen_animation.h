#pragma once
// A scale pop for a level-up panel: Trigger scales its target by the curve over the animation
// time (unscaled, so it plays over a frozen game) and leaves it at scale 1. A new trigger
// restarts the pop.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class LevelUpScreenAnimation : public eng::Behaviour {
 public:
  float animationTime = 0.5f;  ///< Seconds of the pop. Default 0.5.
  /// Normalised time to scale. Default 0 > 1.15 > 1.
  eng::AnimationCurve scaleCurve;
  eng::Ref<eng::Transform> target;  ///< Scaled; none: the object's own transform.

  LevelUpScreenAnimation();
  void Trigger();
  bool playing() const { return animation_.running(); }

  static void Describe(eng::Fields<LevelUpScreenAnimation>& f);
  const char* typeName() const override { return "LevelUpScreenAnimation"; }

 private:
  eng::Coroutine Animation();
  eng::CoroutineHandle animation_;
};

}  // namespace vostamar

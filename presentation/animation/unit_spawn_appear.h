#pragma once
// A new unit grows in: its model is invisible (scale 0) from creation, waits `initialDelay`, then
// scales along the curve over `animationTime` and ends at scale 1, and the component disables
// itself.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class UnitSpawnAppear : public eng::Behaviour {
 public:
  eng::AnimationCurve scaleCurve;
  float animationTime = 0.3f;
  float initialDelay = 0;
  eng::Ref<eng::Transform> target;
  float timer = 0;
  float delay = 0;

  static void Describe(eng::Fields<UnitSpawnAppear>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "UnitSpawnAppear"; }
};

}  // namespace vostamar

#pragma once
// The hero's sceptre: while "Interact" is held it moves into its interaction pose along `inCurve`
// over `inTime`, and on release back to where it rests along `outCurve` over `outTime`, each step
// starting from wherever it is (a quick release turns it back from part way). The loadout display
// hides at dusk (at once when the level starts at night) and shows again after each sunrise.
#include "core/day_night_cycle.h"
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class PlayerScept : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> loadoutParent;            ///< Shown by day, hidden at night.
  eng::Ref<eng::Transform> scept;                     ///< The sceptre.
  eng::Ref<eng::Transform> scepterInteractionTarget;  ///< Its local position is the pose.
  eng::AnimationCurve inCurve;
  eng::AnimationCurve outCurve;
  float inTime = 0.2f;
  float outTime = 0.4f;
  glm::vec3 initPos{0};  ///< The sceptre's rest position, taken at start.

  /// The input edges, for the frame's input or a test: "Interact" went down / up.
  void Press();
  void Release();

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}

  static void Describe(eng::Fields<PlayerScept>& f);
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerScept"; }

 private:
  eng::Coroutine AnimationIn();
  eng::Coroutine AnimationOut();
  eng::CoroutineHandle running_;
  bool registered_ = false;
};

}  // namespace vostamar

#pragma once
// Wiggling parts: a Wiggler lives detached from its anchor and follows it on a spring, lagging
// behind and swinging after it; the velocity components push it steadily or back and forth. The
// wiggling object shows while its anchor is active, hides while it is not (a pooled anchor takes
// its wiggler along) and goes with it when it is destroyed.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

/// An animation state a model's own code reports (the keyframed boss: 1 while it spawns or plays
/// its cut-scene, 0 otherwise; -1 unset); wiggle pushes may act only in one state.
class WigglerAnimationState : public eng::Behaviour {
 public:
  int animationState = -1;
  static void Describe(eng::Fields<WigglerAnimationState>& f);
  const char* typeName() const override { return "WigglerAnimationState"; }
};

class Wiggler : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> parentOverride;  ///< The anchor; none: the object's parent.
  float acceleration = 50;
  float speedDamping = 0.5f;
  float positionDampingMultiplyer = 1;
  glm::vec3 parentOffset{0};  ///< Own position in the anchor's frame, taken at start.
  glm::vec3 velocity{0};

  /// The anchor followed (null before start or once it is gone).
  eng::Transform* anchor() const { return anchor_.get(); }
  /// Where the spring pulls: the anchor's position plus its turned offset.
  glm::vec3 TargetPoint() const;

  static void Describe(eng::Fields<Wiggler>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "Wiggler"; }

 private:
  eng::Ref<eng::Transform> anchor_;
  bool started_ = false;
};

/// Added by a Wiggler to its anchor: carries the anchor's activity and destruction over.
class WigglerAnchorLink : public eng::Behaviour {
 public:
  eng::Ref<Wiggler> wiggler;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "WigglerAnchorLink"; }
};

/// A steady push along the anchor's turned `direction`.
class WigglerVelocity : public eng::Behaviour {
 public:
  int stateCondition = -1;  ///< -1: always; else only while the reported state equals it.
  glm::vec3 direction{0};
  eng::Ref<Wiggler> wiggler;
  float time = 0;
  eng::Ref<WigglerAnimationState> wigglerAnimState;

  void PerformUpdate();
  static void Describe(eng::Fields<WigglerVelocity>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "WigglerVelocity"; }
};

/// A swinging push: the steady one times sin(time).
class WigglerAnimatedVelocity : public eng::Behaviour {
 public:
  int stateCondition = -1;
  glm::vec3 direction{0};
  float timeSpeed = 1;
  eng::Ref<Wiggler> wiggler;
  float time = 0;
  eng::Ref<WigglerAnimationState> wigglerAnimState;

  void PerformUpdate();
  static void Describe(eng::Fields<WigglerAnimatedVelocity>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "WigglerAnimatedVelocity"; }
};

}  // namespace vostamar

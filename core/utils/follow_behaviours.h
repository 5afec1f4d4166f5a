#pragma once
// Components that detach objects from their parents or make them follow other transforms.
#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace vostamar {

/// Detaches its object from its parent (keeping the world pose) when it starts.
class UnparentOnStart : public eng::Behaviour {
 public:
  void Start() override;
  const char* typeName() const override { return "UnparentOnStart"; }
};

/// Follows a "fake parent" by position only, as if it were its child, and goes when it goes.
class FakeChildTo : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> fakeParent;  ///< The transform followed by position.
  bool unparentAtStart = true;          ///< Detach from the real parent at start (true).
  bool disableThisComponentAfterStart =
      false;  ///< Switch off after start, never following (false).
  bool destroyWhenParentIsDestroyed =
      true;                ///< Destroy the object, not only this component (true).
  eng::Event<> onDestroy;  ///< Raised once when the fake parent is gone.
  glm::vec3 offset{0};     ///< Position relative to the parent at start (internal).

  static void Describe(eng::Fields<FakeChildTo>& f) {
    f.Field("fakeParent", &FakeChildTo::fakeParent);
    f.Field("unparentAtStart", &FakeChildTo::unparentAtStart);
    f.Field("disableThisComponentAfterStart", &FakeChildTo::disableThisComponentAfterStart);
    f.Field("destroyWhenParentIsDestroyed", &FakeChildTo::destroyWhenParentIsDestroyed);
    f.Field("onDestroy", &FakeChildTo::onDestroy);
  }
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "FakeChildTo"; }

 private:
  bool gone_ = false;
};

/// Takes the world position of followTransform each frame, when set.
class CustomPositionConstraint : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> followTransform;  ///< The transform whose position is taken (none).

  static void Describe(eng::Fields<CustomPositionConstraint>& f) {
    f.Field("followTransform", &CustomPositionConstraint::followTransform);
  }
  void Update() override;
  const char* typeName() const override { return "CustomPositionConstraint"; }
};

/// Takes the world position of target each frame while it exists.
class FollowTransform : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> target;  ///< The transform followed (none).

  static void Describe(eng::Fields<FollowTransform>& f) {
    f.Field("target", &FollowTransform::target);
  }
  void Update() override;
  const char* typeName() const override { return "FollowTransform"; }
};

/// When enabled, leaves its parent where it stands; returns to it (and hides with it) once that
/// parent is no longer active.
class FreezePositionOnEnable : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> oldParent;  ///< The parent remembered at the first enable (internal).

  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "FreezePositionOnEnable"; }

 private:
  bool remembered_ = false;
};

}  // namespace vostamar

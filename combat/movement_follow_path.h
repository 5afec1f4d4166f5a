#pragma once
// A simple mover that runs once along a fixed chain of points (the children of a parent object,
// in child order) and tells its avoidance agent how fast it goes, so walkers avoid it.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {

class MovementFollowPath : public eng::Behaviour {
 public:
  /// Distance to a point at which the mover heads for the next one, units.
  static constexpr float kReachDistance = 0.1f;

  /// Object whose children are the path points, in child order. Default none.
  eng::Ref<eng::Transform> pathParent;
  /// Speed, units per second; the falcon-god perk scales it at start. Default 5.
  float speed = 5;
  /// The path points, taken from pathParent at start.
  std::vector<eng::Ref<eng::Transform>> pathPoints;
  /// Index of the point being approached.
  int currentPointIndex = 0;
  /// Still running along the points. Default true.
  bool isMoving = true;
  /// The avoidance agent on the same object (none allowed).
  eng::Ref<eng::NavAgent> rvo;

  static void Describe(eng::Fields<MovementFollowPath>& f);

  void Start() override;
  void Update() override;
  /// The per-frame step with an explicit frame time.
  void Step(float deltaTime);
  const char* typeName() const override { return "MovementFollowPath"; }
};

}  // namespace vostamar

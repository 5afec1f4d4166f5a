#pragma once
// The abstract base of the unit and enemy movers. Hit points, weapons, weapon effects, barricades
// and knockback reach a mover only through these operations.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class NavAgent;
}  // namespace eng

namespace vostamar {

class TaggedObject;

class PathfindMovement : public eng::Behaviour {
 public:
  /// Drops the path being followed (a knocked-out mover stops at once).
  virtual void ClearCurrentPath() = 0;
  /// Slows the mover for `duration` scaled seconds.
  virtual void Slow(float duration) = 0;
  /// Told before each hit who dealt it (none for hits without a source).
  virtual void GetAgroFromObject(TaggedObject* source) = 0;
  /// True while a slow runs; a mover that cannot be slowed never is.
  virtual bool IsSlowed() const { return false; }
  /// The mover's local-avoidance agent; none when it has none.
  virtual eng::NavAgent* RVO() const { return nullptr; }
  /// The walkable point nearest to `position` on the mover's graphs; `position` itself when no
  /// graph answers (knockback and dash jumps land through it).
  virtual glm::vec3 GetNearestGroundPosition(const glm::vec3& position) { return position; }
  /// The same point into `ground`; false (and `position`) when no graph has one near it, so a
  /// leap never aims at a point far off every graph.
  virtual bool FindNearestGround(const glm::vec3& position, glm::vec3& ground) {
    ground = GetNearestGroundPosition(position);
    return true;
  }
  const char* typeName() const override { return "PathfindMovement"; }
};

}  // namespace vostamar

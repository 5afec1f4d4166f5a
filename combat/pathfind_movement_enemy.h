#pragma once
// The enemy mover. Every few seconds it picks where to go (a hero who hit it, its target rules in
// order, or back home), asks for a path on its graphs (falling back to a backup graph when the
// first path does not reach), and each frame steers its avoidance agent along that path, stops
// at a set distance from the target, obeys slows and, when enabled, breaks out of a stuck spot.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/pathfind_movement.h"
#include "core/day_night_cycle.h"
#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_types.h"

namespace eng {
class Seeker;
class NavigationWorld;
struct Path;
}  // namespace eng

namespace vostamar {

class PathfindMovementEnemy : public PathfindMovement, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Squared distance within which a path's last point counts as reaching the snapped target.
  static constexpr float kPathReachesTargetSqr = 1.0f;
  /// Squared distance to a path point at which steering moves on to the next one.
  static constexpr float kAdvancePointSqr = 1.0f;
  /// Most path points skipped in one frame.
  static constexpr int kMaxAdvanceSteps = 100;
  /// Squared step below which a frame counts as standing (stuck detection).
  static constexpr float kStuckStepSqr = 0.001f;
  /// Seconds of standing before the escape starts.
  static constexpr float kStuckSeconds = 3.0f;
  /// Seconds the escape steering lasts.
  static constexpr float kEscapeSeconds = 5.0f;
  /// Turn of the escape direction, degrees per second.
  static constexpr float kEscapeTurnDegreesPerSecond = 30.0f;
  /// Distance of the escape steering point, units.
  static constexpr float kEscapeReach = 10.0f;
  /// Squared frame step at or above which the mover does not jump to the ground found.
  static constexpr float kMaxStepSqr = 4.0f;
  /// Farther than a step but this near, the ground found is walked to at the mover's speed:
  /// the ground under it was cut away (a ford flooding under it), units.
  static constexpr float kWalkBackToGroundReach = 6.0f;
  /// Maximum agent speed as a multiple of movementSpeed.
  static constexpr float kMaxSpeedFactor = 1.15f;

  /// Target rules, tried in order. Default: none.
  std::vector<TargetPriority> targetPriorities;
  /// Distance from the target at which the enemy stands, units. Default 2.
  float keepDistanceOf = 2;
  /// keepDistanceOf squared, computed at start.
  float keepDistanceOfSQR = 4;
  /// Home range handed to the target query, units. Default 100000.
  float maximumDistanceFromHome = 100000;
  /// Walking speed, units per second; the wave spawner scales it. Default 2.
  float movementSpeed = 2;
  /// Seconds between path requests (twice that when not chasing the hero). Default 2.
  float recalculatePathInterval = 2;
  /// Name of the graph used when the first path does not reach; empty for none. Default empty.
  std::string backupMovementGraph;
  /// Seconds a hit from the hero keeps the enemy on the hero. Default 5.
  float agroTimeWhenAttackedByPlayer = 5;
  /// The hero who last hit the enemy.
  eng::Ref<TaggedObject> agroPlayerTarget;
  /// Seconds of that chase left.
  float remainingPlayerAgroTime = 0;
  /// The path requester on the same object.
  eng::Ref<eng::Seeker> seeker;
  /// The avoidance agent on the same object.
  eng::Ref<eng::NavAgent> rvo;
  /// The target point snapped to the walkable graph.
  glm::vec3 seekToTargetPosSnappedtoNavmesh{0};
  /// The target point as chosen.
  glm::vec3 seekToTargetPos{0};
  /// The object being sought, if any.
  eng::Ref<TaggedObject> seekToTaggedObj;
  /// The current path's points.
  std::vector<glm::vec3> path;
  /// Index of the point being steered to.
  int nextPathPointIndex = 0;
  /// Seconds to the next path request.
  float recalculatePathCooldown = 0;
  /// Per-enemy offset that spreads path requests over frames, seconds.
  float pathStaggerOffset = 0;
  /// The stagger of the n-th enemy to start, as a fraction of the interval: the fractional
  /// part of n times the golden ratio, in [0, 1).
  static float StaggerFraction(uint32_t n) {
    return static_cast<float>(static_cast<uint32_t>(n * 2654435769u)) / 4294967296.0f;
  }
  /// Where the enemy started.
  glm::vec3 homePosition{0};
  /// No target was found; walking back home. Default true.
  bool currentlyWalkingHome = true;
  /// Index into targetPriorities of the rule that found the current target; -1 for none.
  int targetPrio = -1;
  /// The current target is the hero.
  bool currentlyChasingPlayer = false;
  /// Graph mask of the nearest-point queries.
  eng::NearestConstraint nearestConstraint;
  /// The point being steered to.
  glm::vec3 nextPathPoint{0};
  /// Small random offset of the home point, units.
  glm::vec3 homeOffset{0};
  /// Graphs of the first path request.
  eng::GraphMask graphMaskOriginal = eng::GraphMask::Everything();
  /// Graphs of backupMovementGraph.
  eng::GraphMask graphMaskBackup;
  /// Divides the rate at which slow time runs out. Default 1.
  float slowDurationMulti = 1;
  /// Seconds of slow left.
  float slowedFor = 0;
  /// Speed factor while slowed. Default 0.33.
  float speedWhenSlowed = 0.33f;
  /// The snapped target of the last request.
  glm::vec3 storeRequestedTargetPos{0};
  /// Turns stuck detection on. Default false.
  bool eneableStuckDetection = false;
  /// Seconds spent without moving while away from the target.
  float stuckDetectionTimer = 0;
  /// Seconds of escape steering left.
  float solveStuckTimer = 0;
  /// Squared distance to seekToTargetPos this frame.
  float distanceToTarget = 0;
  /// From the enemy to the point being steered to.
  glm::vec3 fromToVector{0};
  /// Direction of the escape steering; keeps turning. Default (1, 0, 0).
  glm::vec3 escapeVector{1, 0, 0};

  static void Describe(eng::Fields<PathfindMovementEnemy>& f);

  // PathfindMovement.
  void ClearCurrentPath() override { path.clear(); }
  void Slow(float duration) override;
  void GetAgroFromObject(TaggedObject* agroTarget) override;
  bool IsSlowed() const override { return slowedFor > 0; }
  eng::NavAgent* RVO() const override { return rvo.get(); }

  // DayNightCycle::IDaytimeSensitive: the enemy does not react to the time of day.
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

  /// Chooses where to go: the hero while aggro lasts, else the first rule that answers, else home.
  virtual glm::vec3 FindMoveToTarget();
  /// The avoidance priority for a distance to the next point: the distance itself.
  virtual float GetRvoPriority(float distanceToNextPoint) const { return distanceToNextPoint; }
  /// The walkable point nearest to `position` under nearestConstraint; `position` itself (and a
  /// one-time warning) when no graph answers.
  glm::vec3 GetNearestGroundPosition(const glm::vec3& position) override;
  bool FindNearestGround(const glm::vec3& position, glm::vec3& ground) override;
  /// Moves the enemy onto the nearest walkable point; leaves it where it is when none is found.
  void SnapToNavmesh();
  /// Chooses the target and requests a path to it on graphMaskOriginal.
  void RequestPath();
  /// The per-frame step with an explicit frame time; a step of 0 (or less) does nothing.
  void Step(float deltaTime);
  /// The answer of a first (`backup` false) or backup request: taken, ignored, or followed by
  /// the backup request.
  void OnPathComplete(eng::Path& answer, bool backup);

  const glm::vec3& SeekToTargetPosSnappedtoNavmesh() const {
    return seekToTargetPosSnappedtoNavmesh;
  }
  TaggedObject* SeekToTargetObj() const { return seekToTaggedObj.get(); }
  const std::vector<glm::vec3>& Path() const { return path; }
  const glm::vec3& HomePosition() const { return homePosition; }
  const glm::vec3& NextPathPoint() const { return nextPathPoint; }
  eng::Transform* Transform() const { return transform_; }
  /// The rule that found the current target, none when walking home or chasing by aggro.
  TargetPriority* TargetPrio() {
    return targetPrio >= 0 && targetPrio < static_cast<int>(targetPriorities.size())
               ? &targetPriorities[static_cast<size_t>(targetPrio)]
               : nullptr;
  }
  /// Path requests sent (first and backup), for diagnostics and tests.
  int pathRequestCount() const { return pathRequestCount_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PathfindMovementEnemy"; }

 private:
  eng::NavigationWorld* World();
  /// Chooses the target again and requests a path on `mask`; the answer goes to OnPathComplete.
  void RequestPathOn(eng::GraphMask mask, bool backup);
  void TakePath(const eng::Path& answer);
  /// Logs the first time no graph answers a nearest-point query (once per enemy).
  void WarnNoGraphOnce(const glm::vec3& position);

  eng::Transform* transform_ = nullptr;
  bool started_ = false;
  bool warnedNoGraph_ = false;
  bool registeredDaytime_ = false;
  int pathRequestCount_ = 0;
  /// Enemies started in this process, for the stagger.
  static inline uint32_t startedEnemies_ = 0;
};

}  // namespace vostamar

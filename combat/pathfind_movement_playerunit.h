#pragma once
// The mover of the player's units. A unit belongs at its home: it walks there after every
// placement, and only once it has come near it does it engage targets its rules find. While the
// hero commands it, its home is the hero's position. It can hold position (then it takes targets
// only close to its home), and it can be sent back to its first home every morning. It is never
// slowed and never takes aggro.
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
class GameObject;
class Seeker;
class NavigationWorld;
class Transform;
struct Path;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class Hp;

class PathfindMovementPlayerunit : public PathfindMovement,
                                   public DayNightCycle::IDaytimeSensitive {
 public:
  /// Distance from home within which the unit counts as having reached it.
  static constexpr float HAS_REACHED_HOME_POS_DIST = 3;
  static constexpr float HAS_REACHED_HOME_POS_DIST_SQR = 9;
  /// Distance from home within which a holding unit takes targets.
  static constexpr float TINY_AGRO_RANGE_ON_HOLD_POSITION = 7;
  static constexpr float TINY_AGRO_RANGE_ON_HOLD_POSITION_SQR = 49;
  /// Distance within which a path's last point counts as reaching the snapped target.
  static constexpr float kPathReachesTarget = 0.1f;
  /// Squared distance to a path point at which steering moves on to the next one.
  static constexpr float kAdvancePointSqr = 1.0f;
  /// Most path points skipped in one frame.
  static constexpr int kMaxAdvanceSteps = 100;
  /// Maximum agent speed as a multiple of movementSpeed.
  static constexpr float kMaxSpeedFactor = 1.15f;
  /// Height of the hold marker above home, units.
  static constexpr float kHoldMarkerLift = 0.05f;

  /// Target rules, tried in order. Default: none.
  std::vector<TargetPriority> targetPriorities;
  /// Distance from the target at which the unit stands, units. Default 2.
  float keepDistanceOf = 2;
  /// keepDistanceOf squared, computed at start.
  float keepDistanceOfSQR = 4;
  /// Home range handed to the target query, units. Default 100000.
  float maximumDistanceFromHome = 100000;
  /// Walking speed, units per second; perks and commanding scale it. Default 2.
  float movementSpeed = 2;
  /// Seconds between path requests. Default 1.
  float recalculatePathInterval = 1;
  /// Name of the graph used when the first path does not reach; empty for none. Default empty.
  std::string backupMovementGraph;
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
  /// Where the unit belongs now.
  glm::vec3 homePosition{0};
  /// Where the unit stood when it started.
  glm::vec3 homePositionOriginal{0};
  /// The current destination is the home position. Default true.
  bool currentlyWalkingHome = true;
  /// Index into targetPriorities of the rule that found the current target; -1 for none.
  int targetPrio = -1;
  /// Graph mask of the nearest-point queries.
  eng::NearestConstraint nearestConstraint;
  /// Graphs of the first path request.
  eng::GraphMask graphMaskOriginal = eng::GraphMask::Everything();
  /// The point being steered to.
  glm::vec3 nextPathPoint{0};
  /// Commanded: following the hero.
  bool followingPlayer = false;
  /// Shown at home while holding; detached from the unit at start. Default none.
  eng::Ref<eng::GameObject> holdPositionMarker;
  /// The marker's transform.
  eng::Ref<eng::Transform> holdPositionMarkerTransform;
  /// Holding position.
  bool holdPosition = false;
  /// Came within 3 units of home since it was last placed. Default false.
  bool hasReachedHomePositionAlready = false;
  /// The unit carries tag Flying.
  bool flying = false;
  /// The unit's hit points. Default: the Hp on the same object.
  eng::Ref<Hp> hp;
  /// The unit's attacks. Default: the AutoAttacks on the same object.
  std::vector<eng::Ref<AutoAttack>> autoAttacks;
  /// The snapped target of the last request.
  glm::vec3 storeRequestedTargetPos{0};
  /// The unit moved this frame.
  bool IsWalking = false;
  /// Speed factor the hero's command applied while it follows (1 when none), so leaving the
  /// command divides exactly what joining multiplied.
  float appliedCommandSpeedMulti = 1;
  /// Hit-point factor the hero's command applied while it follows (1 when none).
  float appliedCommandHealthMulti = 1;

  static void Describe(eng::Fields<PathfindMovementPlayerunit>& f);

  // PathfindMovement: a player unit is never slowed and takes no aggro.
  void ClearCurrentPath() override { path.clear(); }
  void Slow(float) override {}
  void GetAgroFromObject(TaggedObject*) override {}
  bool IsSlowed() const override { return false; }
  eng::NavAgent* RVO() const override { return rvo.get(); }

  // DayNightCycle::IDaytimeSensitive.
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  /// With the morning formation reset on, home goes back to the first home and hold is cleared.
  void OnDawn_BeforeSunrise() override;

  bool HoldPosition() const { return holdPosition; }
  /// Sets or clears holding position: the marker shows at home, and with the commander upgrade
  /// the hold bonus is applied or taken off exactly as it was applied.
  virtual void HoldPosition(bool value);
  /// Sets followingPlayer and clears holding position.
  void FollowPlayer(bool follow);

  /// The destination: a target of the rules once home was reached and not following, else home.
  glm::vec3 FindMoveToTarget();
  /// The first rule's target (within 7 of home while holding), with its measuring point; no
  /// target gives the vector of negative infinities and false.
  virtual std::pair<glm::vec3, bool> FindTargetPosition();
  /// Steers along the path for a frame of `dt` seconds.
  virtual void FollowPathUpdate(float dt);
  /// The walkable point nearest to `position` under nearestConstraint; `position` itself when no
  /// graph answers.
  glm::vec3 GetNearestGroundPosition(const glm::vec3& position) override;
  bool FindNearestGround(const glm::vec3& position, glm::vec3& ground) override;
  /// Moves the unit onto the nearest walkable point; leaves it where it is when none is found.
  void SnapToNavmesh();
  /// Chooses the destination and requests a path to it on graphMaskOriginal.
  void RequestPath();
  /// The per-frame step with an explicit frame time; a step of 0 (or less) does nothing.
  void Step(float dt);
  /// The answer of a first (`backup` false) or backup request.
  void OnPathComplete(eng::Path& answer, bool backup);

  const glm::vec3& SeekToTargetPosSnappedtoNavmesh() const {
    return seekToTargetPosSnappedtoNavmesh;
  }
  TaggedObject* SeekToTaggedObj() const { return seekToTaggedObj.get(); }
  const glm::vec3& HomePositionOriginal() const { return homePositionOriginal; }
  const glm::vec3& HomePosition() const { return homePosition; }
  void SetHomePosition(const glm::vec3& p) { homePosition = p; }
  const glm::vec3& NextPathPoint() const { return nextPathPoint; }
  bool FollowingPlayer() const { return followingPlayer; }
  bool HasReachedHomePositionAlready() const { return hasReachedHomePositionAlready; }
  void SetHasReachedHomePositionAlready(bool v) { hasReachedHomePositionAlready = v; }
  bool Flying() const { return flying; }
  eng::Transform* Transform() const { return transform_; }
  /// The hold bonus currently applied: hit-point and damage factors (1, 1 when none).
  float appliedHoldHealthMulti() const { return holdHealthApplied_; }
  float appliedHoldDamageMulti() const { return holdDamageApplied_; }
  /// Path requests sent (first and backup), for diagnostics and tests.
  int pathRequestCount() const { return pathRequestCount_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PathfindMovementPlayerunit"; }

 private:
  eng::NavigationWorld* World();
  void RequestPathOn(eng::GraphMask mask, bool backup);
  void TakePath(const eng::Path& answer);
  void ShowMarker(bool shown);
  /// The unit does not move this frame: not walking, its agent standing.
  void Stand();
  /// Takes the hit points and attacks of the object when none are authored.
  void FetchParts();

  eng::Transform* transform_ = nullptr;
  bool started_ = false;
  bool registeredDaytime_ = false;
  bool markerDetached_ = false;
  int pathRequestCount_ = 0;
  float holdHealthApplied_ = 1;
  float holdDamageApplied_ = 1;
};

}  // namespace vostamar

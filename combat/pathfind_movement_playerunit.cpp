/*
 * Walks a unit to its home position or to a target found by its rules, and lets it hold a place
 * with bonuses. Step counts down to RequestPath; the seeker's answer passes through OnPathComplete
 * to TakePath, and FollowPathUpdate steers the agent along the stored path and writes the
 * transform. homePosition ties the parts together: it is the fallback goal, the centre of the
 * target search, the place of the hold marker and, while following, the end of the path on each
 * frame. HoldPosition both applies and undoes the bonuses, so holdPosition should change through
 * it alone.
 */
#include "combat/pathfind_movement_playerunit.h"

#include <cmath>
#include <limits>

#include "combat/auto_attack.h"
#include "combat/command_units.h"
#include "combat/hp.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/seeker.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

void PathfindMovementPlayerunit::Describe(eng::Fields<PathfindMovementPlayerunit>& f) {
  f.Field("targetPriorities", &PathfindMovementPlayerunit::targetPriorities);
  f.Field("keepDistanceOf", &PathfindMovementPlayerunit::keepDistanceOf);
  f.Field("maximumDistanceFromHome", &PathfindMovementPlayerunit::maximumDistanceFromHome);
  f.Field("movementSpeed", &PathfindMovementPlayerunit::movementSpeed);
  f.Field("recalculatePathInterval", &PathfindMovementPlayerunit::recalculatePathInterval);
  f.Field("backupMovementGraph", &PathfindMovementPlayerunit::backupMovementGraph);
  f.Field("holdPositionMarker", &PathfindMovementPlayerunit::holdPositionMarker);
  f.Field("hp", &PathfindMovementPlayerunit::hp);
  f.Field("autoAttacks", &PathfindMovementPlayerunit::autoAttacks);
}

eng::NavigationWorld* PathfindMovementPlayerunit::World() {
  return eng::NavigationWorld::Of(*this);
}

// Fills just what content left empty, so references set by hand win and repeated calls are
// harmless. HoldPosition calls it as well, because a hold needs the hit points and attacks in
// place before it scales them.
void PathfindMovementPlayerunit::FetchParts() {
  if (!hp) hp = eng::Ref<Hp>(GetComponent<Hp>());
  if (autoAttacks.empty())
    for (AutoAttack* a : GetComponents<AutoAttack>()) autoAttacks.emplace_back(a);
}

void PathfindMovementPlayerunit::Awake() {
  transform_ = &transform();
  seeker = eng::Ref<eng::Seeker>(GetComponent<eng::Seeker>());
  rvo = eng::Ref<eng::NavAgent>(GetComponent<eng::NavAgent>());
  FetchParts();
}

void PathfindMovementPlayerunit::Start() {
  started_ = true;
  // The marker stays in the world where it is put, whatever the unit does.
  if (eng::GameObject* marker = holdPositionMarker.get()) {
    holdPositionMarkerTransform = eng::Ref<eng::Transform>(&marker->transform());
    marker->transform().SetParent(nullptr, true);
    markerDetached_ = true;
  }
  HoldPosition(false);
  // HoldPosition(false) returns early for a unit that is not holding, so a marker left active in
  // the content has to be hidden separately.
  ShowMarker(false);

  if (!seeker) seeker = eng::Ref<eng::Seeker>(GetComponent<eng::Seeker>());
  if (!rvo) rvo = eng::Ref<eng::NavAgent>(GetComponent<eng::NavAgent>());
  FetchParts();
  // A random share of the interval keeps units that start together from sending their requests in
  // the same frame.
  recalculatePathCooldown = recalculatePathInterval * eng::Random::value();

  // homePosition may be moved during play; the second copy keeps the starting place for the reset
  // before sunrise.
  homePosition = homePositionOriginal = transform_->position();
  graphMaskOriginal = seeker ? seeker->graphMask() : eng::GraphMask::Everything();
  nearestConstraint.graphMask = graphMaskOriginal;

  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registeredDaytime_ = true;
  }
  TaggedObject* tagged = GetComponent<TaggedObject>();
  flying = tagged && tagged->Contains(ETag::Flying);
  keepDistanceOfSQR = keepDistanceOf * keepDistanceOf;
}

void PathfindMovementPlayerunit::OnEnable() {
  // Without started_ this would also act on an enable that comes before Start, when the marker is
  // not yet detached. A unit that is enabled again later does not resume its hold.
  if (started_) HoldPosition(false);
}

void PathfindMovementPlayerunit::OnDisable() {
  // The marker has left the unit's hierarchy, so disabling the unit would not hide it.
  ShowMarker(false);
  IsWalking = false;
  // An answer for a unit that is down or gone must never be taken.
  if (eng::Seeker* s = seeker.get()) s->CancelCurrentPathRequest();
}

void PathfindMovementPlayerunit::OnDestroy() {
  if (registeredDaytime_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registeredDaytime_ = false;
  // The detached marker is no longer in the unit's hierarchy: it goes with the unit.
  if (markerDetached_)
    if (eng::GameObject* marker = holdPositionMarker.get()) eng::Destroy(marker);
}

void PathfindMovementPlayerunit::ShowMarker(bool shown) {
  eng::GameObject* marker = holdPositionMarker.get();
  if (!marker) return;
  // The place is read at the moment of showing, so homePosition must be set before a hold begins;
  // moving it later does not carry the marker along.
  if (shown) marker->transform().SetPosition(homePosition + eng::kUp * kHoldMarkerLift);
  marker->SetActive(shown);
}

void PathfindMovementPlayerunit::HoldPosition(bool value) {
  // Also protects the bonuses: a second hold in a row would otherwise scale by 1.2 twice, giving
  // 1.44, while the undo removes just one factor.
  if (value == holdPosition) return;
  FetchParts();
  if (value) {
    PlayerUpgradeManager* upgrades = PlayerUpgradeManager::instance.get();
    if (upgrades && upgrades->commander) {
      CommandUnits* command = CommandUnits::instance.get();
      // The factors are stored before they are used so that releasing can divide by the same
      // numbers; the value 1 means that nothing is applied. Without a CommandUnits instance, 1.2
      // stands in for both.
      holdHealthApplied_ = command ? command->commanderHoldHealthMulti : 1.2f;
      holdDamageApplied_ = command ? command->commanderHoldDamageMulti : 1.2f;
      if (Hp* h = hp.get()) h->ScaleHp(holdHealthApplied_);
      for (auto& a : autoAttacks)
        if (AutoAttack* attack = a.get()) attack->damageMultiplyer *= holdDamageApplied_;
    }
  } else if (holdHealthApplied_ != 1 || holdDamageApplied_ != 1) {
    // Undo exactly what the hold applied, whatever the upgrade's state is now.
    if (Hp* h = hp.get()) h->ScaleHp(1 / holdHealthApplied_);
    for (auto& a : autoAttacks)
      if (AutoAttack* attack = a.get()) attack->damageMultiplyer /= holdDamageApplied_;
    holdHealthApplied_ = holdDamageApplied_ = 1;
  }
  holdPosition = value;
  ShowMarker(value);
}

void PathfindMovementPlayerunit::FollowPlayer(bool follow) {
  followingPlayer = follow;
  // Ends a hold for either value of `follow`, so being released from the hero does not bring an
  // earlier hold back.
  HoldPosition(false);
}

void PathfindMovementPlayerunit::OnDawn_BeforeSunrise() {
  SettingsManager* settings = SettingsManager::Instance();
  if (!settings || !settings->ResetUnitFormationEveryMorning()) return;
  homePosition = homePositionOriginal;
  HoldPosition(false);
}

// Tries the rules in order and leaves the matching rule and object in targetPrio and
// seekToTaggedObj. On failure the point is minus infinity, so a caller must test the flag before
// using it.
std::pair<glm::vec3, bool> PathfindMovementPlayerunit::FindTargetPosition() {
  const glm::vec3 position = transform_->position();
  for (size_t i = 0; i < targetPriorities.size(); ++i) {
    targetPrio = static_cast<int>(i);
    glm::vec3 point(0);
    // A holding unit searches within a small range around home instead of using
    // maximumDistanceFromHome. That constant is already squared and passed as it is, while the
    // other distance is squared here.
    TaggedObject* found =
        holdPosition ? targetPriorities[i].FindTaggedObjectCloseToHomeInHomeRange(
                           position, homePosition, DistSqr(TINY_AGRO_RANGE_ON_HOLD_POSITION_SQR),
                           point)
                     : targetPriorities[i].FindTaggedObjectCloseToHome(
                           position, homePosition,
                           DistSqr(maximumDistanceFromHome * maximumDistanceFromHome), point);
    seekToTaggedObj = eng::Ref<TaggedObject>(found);
    if (found) return {point, true};
  }
  const float inf = -std::numeric_limits<float>::infinity();
  return {glm::vec3(inf), false};
}

glm::vec3 PathfindMovementPlayerunit::FindMoveToTarget() {
  // A unit following the hero never looks for targets, and neither does one that has yet to reach
  // home; FollowPathUpdate sets that flag on arrival.
  if (!followingPlayer && hasReachedHomePositionAlready) {
    currentlyWalkingHome = false;
    const auto [point, found] = FindTargetPosition();
    if (found) return point;
  }
  seekToTaggedObj = eng::Ref<TaggedObject>();
  // The failed search leaves the last rule's index behind, and a skipped search leaves the result
  // of an earlier one, so both fields are reset before heading home.
  targetPrio = -1;
  currentlyWalkingHome = true;
  return homePosition;
}

glm::vec3 PathfindMovementPlayerunit::GetNearestGroundPosition(const glm::vec3& position) {
  if (eng::NavigationWorld* world = World()) {
    const eng::NearestResult r = world->GetNearest(position, nearestConstraint);
    if (r.found) return r.position;
  }
  // With no graph in reach the input comes back unchanged and unmarked; a caller that must know
  // the difference uses FindNearestGround.
  return position;
}

bool PathfindMovementPlayerunit::FindNearestGround(const glm::vec3& position, glm::vec3& ground) {
  ground = position;
  eng::NavigationWorld* world = World();
  if (!world) return false;
  const eng::NearestResult r = world->GetNearest(position, nearestConstraint);
  if (r.found) ground = r.position;
  return r.found;
}

void PathfindMovementPlayerunit::SnapToNavmesh() {
  if (!transform_) return;
  if (eng::NavigationWorld* world = World()) {
    const eng::NearestResult r = world->GetNearest(transform_->position(), nearestConstraint);
    if (r.found) transform_->SetPosition(r.position);
  }
}

void PathfindMovementPlayerunit::RequestPath() { RequestPathOn(graphMaskOriginal, false); }

void PathfindMovementPlayerunit::RequestPathOn(eng::GraphMask mask, bool backup) {
  eng::Seeker* s = seeker.get();
  if (!s || !transform_) return;
  // Runs for the backup request too, so target and flags may differ from those of the first
  // request.
  seekToTargetPos = FindMoveToTarget();
  seekToTargetPosSnappedtoNavmesh = GetNearestGroundPosition(seekToTargetPos);
  storeRequestedTargetPos = seekToTargetPosSnappedtoNavmesh;
  ++pathRequestCount_;
  // The answer may come after the unit is destroyed or disabled, so the callback holds a checked
  // reference instead of a bare `this`.
  eng::Ref<PathfindMovementPlayerunit> self(this);
  s->StartPath(transform_->position(), seekToTargetPosSnappedtoNavmesh, mask,
               [self, backup](eng::Path& answer) {
                 PathfindMovementPlayerunit* mover = self.get();
                 if (!mover || !mover->isActiveAndEnabled()) return;
                 mover->OnPathComplete(answer, backup);
               });
}

void PathfindMovementPlayerunit::OnPathComplete(eng::Path& answer, bool backup) {
  // Accepted even when it ends short of the target, as no further graph is tried after this one.
  if (backup) {
    if (!answer.error) TakePath(answer);
    return;
  }
  if (!backupMovementGraph.empty()) {
    const bool reaches = !answer.points.empty() &&
                         eng::SqrMagnitude(answer.points.back() - storeRequestedTargetPos) <=
                             kPathReachesTarget * kPathReachesTarget;
    if (answer.error || !reaches) {
      // The backup graph is looked up by name each time: graphs are rebuilt with the scene.
      eng::NavigationWorld* world = World();
      RequestPathOn(world ? world->GraphMaskFromName(backupMovementGraph) : eng::GraphMask{},
                    true);
      // The old path stays in use until the backup answer arrives.
      return;
    }
  } else if (answer.error) {
    return;
  }
  TakePath(answer);
}

void PathfindMovementPlayerunit::TakePath(const eng::Path& answer) {
  // A copy of its own, because Step rewrites the last point while the unit follows the hero.
  path = answer.points;
  nextPathPointIndex = 0;
}

void PathfindMovementPlayerunit::Update() { Step(eng::Time::deltaTime()); }

void PathfindMovementPlayerunit::Step(float dt) {
  // A frozen frame moves nothing: its speed would be a length divided by zero.
  if (!(dt > 0) || !std::isfinite(dt) || !transform_) return;
  recalculatePathCooldown -= dt;
  if (recalculatePathCooldown <= 0) {
    // Set anew rather than added to, so one very long frame sends a single request instead of a
    // burst to catch up.
    recalculatePathCooldown = recalculatePathInterval;
    RequestPath();
  }
  if (followingPlayer) {
    // homePosition can move between requests, so the end of the path is pulled to it on each
    // frame; otherwise the unit would walk to where the goal was when the path was requested.
    if (!path.empty()) path.back() = homePosition;
    seekToTargetPos = homePosition;
  }
  FollowPathUpdate(dt);
}

void PathfindMovementPlayerunit::Stand() {
  IsWalking = false;
  // Others walk around a standing unit, never into it.
  if (eng::NavAgent* agent = rvo.get()) agent->SetStanding(true);
}

void PathfindMovementPlayerunit::FollowPathUpdate(float dt) {
  // An empty path means standing. For a unit following the hero, an index past the end of a path
  // that still has points is put back on the last point, which keeps moving.
  if (nextPathPointIndex >= static_cast<int>(path.size())) {
    if (path.empty() || !followingPlayer) {
      Stand();
      return;
    }
    nextPathPointIndex = static_cast<int>(path.size()) - 1;
  }
  if (nextPathPointIndex < 0) nextPathPointIndex = 0;

  const glm::vec3 position = transform_->position();
  nextPathPoint = path[static_cast<size_t>(nextPathPointIndex)];
  const float toTargetSqr = eng::SqrMagnitude(seekToTargetPos - position);
  // Counts only while heading home, so passing near a target does not set it. From the next
  // request on, the unit may look for targets unless it follows the hero.
  if (toTargetSqr < HAS_REACHED_HOME_POS_DIST_SQR && currentlyWalkingHome)
    hasReachedHomePositionAlready = true;

  glm::vec3 steer(0);
  // Ignored on the way home, so the unit goes to the position itself rather than stopping
  // keepDistanceOf away from it.
  const bool keepingDistance = toTargetSqr < keepDistanceOfSQR && !currentlyWalkingHome;
  if (keepingDistance) {
    nextPathPoint = position;
  } else {
    steer = nextPathPoint - position;
    const int last = static_cast<int>(path.size()) - 1;
    // With points 0.5, 0.9 and 3 units away, the index moves to the third within this frame. It
    // stops at the last point, so the path is not overrun.
    for (int steps = 0; steps < kMaxAdvanceSteps && eng::SqrMagnitude(steer) <= kAdvancePointSqr &&
                        nextPathPointIndex < last;
         ++steps) {
      ++nextPathPointIndex;
      nextPathPoint = path[static_cast<size_t>(nextPathPointIndex)];
      steer = nextPathPoint - position;
    }
  }

  eng::NavAgent* agent = rvo.get();
  const float agentVelocitySqr = agent ? eng::SqrMagnitude(agent->velocity()) : 0.0f;
  // Being near the point is not enough while the agent still moves faster than 0.1 units per
  // second: its motion is then carried through below. A unit without an agent has no source of
  // movement and stands as well.
  if (keepingDistance || (eng::SqrMagnitude(steer) <= 0.1f && agentVelocitySqr <= 0.01f) ||
      !agent) {
    Stand();
    return;
  }
  IsWalking = true;
  const float distance = eng::Magnitude(steer);
  agent->SetPriority(distance);
  // Dividing the distance by dt limits the speed to what reaches the point in this frame: 0.02
  // units with dt 0.02 gives 1, whatever higher movementSpeed is set.
  agent->SetTarget(nextPathPoint, std::min(movementSpeed, distance / dt),
                   movementSpeed * kMaxSpeedFactor, path.back());
  const glm::vec3 movement = agent->CalculateMovementDelta(dt);
  if (eng::NavigationWorld* world = World()) {
    const eng::NearestResult snapped =
        world->StepOntoMesh(*agent, position + movement, nearestConstraint);
    // When no mesh point is found the move is dropped and the unit stays where it was, though
    // IsWalking remains true for the frame.
    if (snapped.found) transform_->SetPosition(snapped.position);
  }
}

}  // namespace vostamar

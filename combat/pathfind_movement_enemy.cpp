/*
 * Turns a countdown into path requests and their answers into steps on the walkable mesh.
 * RequestPathOn picks a target, snaps it and asks the seeker, whose callback leads through
 * OnPathComplete to TakePath; Step then follows the stored path, gives the agent a point and a
 * speed, and puts the agent's move back on the mesh before writing the transform. The target
 * fields and the chasing and walking-home flags are set when a target is chosen and read on the
 * frames in between. Awake must come first because it sets transform_, and Start then prepares the
 * masks, the home point and the squared distance.
 */
#include "combat/pathfind_movement_enemy.h"

#include <cmath>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/seeker.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

namespace {

// Leaves out y, so a change of height made by snapping to the mesh counts neither as walking in
// the stuck check nor toward the step limits.
float HorizontalSqr(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

void PathfindMovementEnemy::Describe(eng::Fields<PathfindMovementEnemy>& f) {
  f.Field("targetPriorities", &PathfindMovementEnemy::targetPriorities);
  f.Field("keepDistanceOf", &PathfindMovementEnemy::keepDistanceOf);
  f.Field("maximumDistanceFromHome", &PathfindMovementEnemy::maximumDistanceFromHome);
  f.Field("movementSpeed", &PathfindMovementEnemy::movementSpeed);
  f.Field("recalculatePathInterval", &PathfindMovementEnemy::recalculatePathInterval);
  f.Field("backupMovementGraph", &PathfindMovementEnemy::backupMovementGraph);
  f.Field("agroTimeWhenAttackedByPlayer", &PathfindMovementEnemy::agroTimeWhenAttackedByPlayer);
  f.Field("speedWhenSlowed", &PathfindMovementEnemy::speedWhenSlowed);
  f.Field("eneableStuckDetection", &PathfindMovementEnemy::eneableStuckDetection);
}

eng::NavigationWorld* PathfindMovementEnemy::World() { return eng::NavigationWorld::Of(*this); }

void PathfindMovementEnemy::Awake() {
  // Step and RequestPathOn treat a null transform_ as not yet awake and do nothing.
  transform_ = &transform();
  seeker = eng::Ref<eng::Seeker>(GetComponent<eng::Seeker>());
  rvo = eng::Ref<eng::NavAgent>(GetComponent<eng::NavAgent>());
}

void PathfindMovementEnemy::Start() {
  started_ = true;
  // A second look for parts that were not there at Awake; references already found are kept.
  if (!seeker) seeker = eng::Ref<eng::Seeker>(GetComponent<eng::Seeker>());
  if (!rvo) rvo = eng::Ref<eng::NavAgent>(GetComponent<eng::NavAgent>());
  if (!seeker)
    eng::Log::Warning("PathfindMovementEnemy has no Seeker; it cannot request paths.", this);
  // Step compares squared distances with this value, so a change to keepDistanceOf after Start has
  // no effect on where the enemy stands.
  keepDistanceOfSQR = keepDistanceOf * keepDistanceOf;

  // Spread the path requests of enemies spawned together over the interval: each enemy that
  // starts takes the next place of a low-discrepancy sequence. It counts enemies, not objects,
  // so a level plays the same however many other objects and assets were made before it.
  pathStaggerOffset = recalculatePathInterval * StaggerFraction(startedEnemies_++);
  // The first three enemies get stagger fractions 0, about 0.618 and about 0.236, so with an
  // interval of 2 their offsets are 0, 1.24 and 0.47 seconds. The random part applies to this
  // first wait alone, while Step adds the offset again each time it reloads the cooldown.
  recalculatePathCooldown = recalculatePathInterval * eng::Random::value() + pathStaggerOffset;

  homePosition = transform_->position();
  const eng::GraphMask seekerMask = seeker ? seeker->graphMask() : eng::GraphMask::Everything();
  // Has to be set before SnapToNavmesh at the end of Start, which queries the mesh through this
  // constraint.
  nearestConstraint.graphMask = seekerMask;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registeredDaytime_ = true;
  }

  const float r1 = eng::Random::value();
  const float r2 = eng::Random::value();
  homeOffset = glm::vec3(r1 - 0.5f, 0, r2 - 0.5f);

  // Units the hero is commanding are never targets of an enemy.
  for (TargetPriority& rule : targetPriorities) rule.mayNotHaveTags.push_back(ETag::AUTO_Commanded);

  if (PerkManager* perks = PerkManager::instance(); perks && perks->IceMagicActive()) {
    // Both factors change this enemy's own fields once, at start; a perk gained later does not
    // reach an enemy that is already running.
    speedWhenSlowed *= perks->iceMagic_AdditionalsSlowMutli;
    slowDurationMulti *= perks->iceMagic_SlowDurationMulti;
  }

  graphMaskOriginal = seekerMask;
  eng::NavigationWorld* world = World();
  graphMaskBackup = world && !backupMovementGraph.empty()
                        ? world->GraphMaskFromName(backupMovementGraph)
                        : eng::GraphMask::Nothing();

  // Every other melee enemy of a wave takes the backup graph from the start, so a crowd splits
  // over both ways.
  TaggedObject* tagged = GetComponent<TaggedObject>();
  if (tagged && tagged->Contains(ETag::MeeleFighter) &&
      EnemySpawner::totalEnemiesSpawnedThisWave % 2 != 0)
    graphMaskOriginal = graphMaskBackup;

  // homePosition was stored before this snap, so home is the raw starting point; RequestPathOn
  // snaps it when the enemy walks back.
  SnapToNavmesh();
}

void PathfindMovementEnemy::OnDisable() {
  // An answer for a mover that is down or gone must never be taken.
  if (eng::Seeker* s = seeker.get()) s->CancelCurrentPathRequest();
}

void PathfindMovementEnemy::OnDestroy() {
  // The cycle may be destroyed before the enemy, so both the registration flag and the instance
  // are checked.
  if (registeredDaytime_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registeredDaytime_ = false;
}

// Slows do not add up, the longer one wins: with 1.5 seconds left, a new slow of 1 changes nothing
// and one of 3 sets 3.
void PathfindMovementEnemy::Slow(float duration) { slowedFor = std::max(slowedFor, duration); }

void PathfindMovementEnemy::GetAgroFromObject(TaggedObject* agroTarget) {
  if (!agroTarget || !agroTarget->alive() || !agroTarget->Contains(ETag::Player)) return;
  agroPlayerTarget = eng::Ref<TaggedObject>(agroTarget);
  remainingPlayerAgroTime = agroTimeWhenAttackedByPlayer;
  // A hit during a chase just refills the timer, so rapid hits do not each send a request. Before
  // Start the masks and home are not ready, so the hit is remembered and the first regular request
  // uses it.
  if (remainingPlayerAgroTime > 0 && !currentlyChasingPlayer && started_ && isActiveAndEnabled())
    RequestPath();
}

// More than a query: it also sets seekToTaggedObj, targetPrio and the two state flags, which Step
// relies on until the next call.
glm::vec3 PathfindMovementEnemy::FindMoveToTarget() {
  currentlyWalkingHome = false;
  currentlyChasingPlayer = false;
  const glm::vec3 position = transform_->position();

  if (remainingPlayerAgroTime > 0) {
    if (TaggedObject* hero = agroPlayerTarget.get()) {
      vostamar::Hp* heroHp = hero->Hp();
      // A knocked-out hero is passed over and the normal rules decide, even with aggro time left;
      // a hero without hit points is still chased.
      if (!heroHp || !heroHp->KnockedOut()) {
        seekToTaggedObj = agroPlayerTarget;
        targetPrio = -1;
        currentlyChasingPlayer = true;
        return hero->transform().position();
      }
    }
  }

  const DistSqr homeRange(maximumDistanceFromHome * maximumDistanceFromHome);
  for (size_t i = 0; i < targetPriorities.size(); ++i) {
    targetPrio = static_cast<int>(i);
    glm::vec3 point(0);
    TaggedObject* found =
        targetPriorities[i].FindTaggedObjectCloseToHome(position, homePosition, homeRange, point);
    seekToTaggedObj = eng::Ref<TaggedObject>(found);
    if (found) {
      // A rule can lead to the hero without any aggro. The chase then works the same, but
      // targetPrio keeps the rule's index, whereas the aggro branch leaves it at -1.
      if (found->Contains(ETag::Player)) currentlyChasingPlayer = true;
      return point;
    }
  }

  seekToTaggedObj = eng::Ref<TaggedObject>();
  // The loop leaves the index of the last rule tried, for example 2 after three rules without a
  // result, so it must be reset here.
  targetPrio = -1;
  currentlyWalkingHome = true;
  return homePosition + homeOffset;
}

void PathfindMovementEnemy::WarnNoGraphOnce(const glm::vec3& position) {
  // Step can come here on each frame spent off the graphs, so without this flag the log would fill
  // up.
  if (warnedNoGraph_) return;
  warnedNoGraph_ = true;
  eng::Log::Warning("PathfindMovementEnemy: no walkable graph near (" + std::to_string(position.x) +
                        ", " + std::to_string(position.y) + ", " + std::to_string(position.z) +
                        "); the enemy stays where it is.",
                    this);
}

glm::vec3 PathfindMovementEnemy::GetNearestGroundPosition(const glm::vec3& position) {
  eng::NavigationWorld* world = World();
  if (world) {
    const eng::NearestResult r = world->GetNearest(position, nearestConstraint);
    if (r.found) return r.position;
  }
  WarnNoGraphOnce(position);
  return position;
}

// Writes `ground` in either case, so a caller may read it after false. Unlike
// GetNearestGroundPosition it logs nothing, which suits callers that merely probe a point.
bool PathfindMovementEnemy::FindNearestGround(const glm::vec3& position, glm::vec3& ground) {
  ground = position;
  eng::NavigationWorld* world = World();
  if (!world) return false;
  const eng::NearestResult r = world->GetNearest(position, nearestConstraint);
  if (r.found) ground = r.position;
  return r.found;
}

void PathfindMovementEnemy::SnapToNavmesh() {
  eng::NavigationWorld* world = World();
  const glm::vec3 position = transform_->position();
  if (world) {
    const eng::NearestResult r = world->GetNearest(position, nearestConstraint);
    if (r.found) {
      transform_->SetPosition(r.position);
      return;
    }
  }
  WarnNoGraphOnce(position);
}

void PathfindMovementEnemy::RequestPath() { RequestPathOn(graphMaskOriginal, false); }

void PathfindMovementEnemy::RequestPathOn(eng::GraphMask mask, bool backup) {
  eng::Seeker* s = seeker.get();
  if (!s || !transform_) return;
  // The target is chosen anew for a backup request too, so the backup path leads to where the
  // target is by then.
  seekToTargetPos = FindMoveToTarget();
  seekToTargetPosSnappedtoNavmesh = GetNearestGroundPosition(seekToTargetPos);
  // Kept apart because Step overwrites seekToTargetPosSnappedtoNavmesh during a chase, while the
  // answer has to be compared with the point that was asked for.
  storeRequestedTargetPos = seekToTargetPosSnappedtoNavmesh;
  ++pathRequestCount_;
  // The seeker drops the answer once it is gone; the mover may go before it (destroyed alone, or
  // disabled when it is knocked out), so the answer checks the mover again.
  eng::Ref<PathfindMovementEnemy> self(this);
  s->StartPath(transform_->position(), seekToTargetPosSnappedtoNavmesh, mask,
               [self, backup](eng::Path& answer) {
                 PathfindMovementEnemy* mover = self.get();
                 if (!mover || !mover->isActiveAndEnabled()) return;
                 mover->OnPathComplete(answer, backup);
               });
}

void PathfindMovementEnemy::OnPathComplete(eng::Path& answer, bool backup) {
  // A backup answer is taken even if it stops short of the target, and a failed one leaves the old
  // path in place. Neither sends another request, so one cooldown leads to two requests at most.
  if (backup) {
    if (!answer.error) TakePath(answer);
    return;
  }
  if (!backupMovementGraph.empty()) {
    // An end 0.8 units from the requested point gives 0.64 and is accepted; one 1.5 units away
    // gives 2.25 and sends the request to the backup graph.
    const bool reaches =
        !answer.points.empty() &&
        eng::SqrMagnitude(answer.points.back() - storeRequestedTargetPos) <= kPathReachesTargetSqr;
    if (answer.error || !reaches) {
      RequestPathOn(graphMaskBackup, true);
      return;
    }
    TakePath(answer);
    return;
  }
  // With no backup graph named, a path that stops short is still followed, and a failed request
  // leaves the current path untouched.
  if (answer.error) return;
  TakePath(answer);
}

void PathfindMovementEnemy::TakePath(const eng::Path& answer) {
  path = answer.points;
  // An index left from the old path could point past the end of the new one or skip its beginning.
  nextPathPointIndex = 0;
}

void PathfindMovementEnemy::Update() { Step(eng::Time::deltaTime()); }

void PathfindMovementEnemy::Step(float dt) {
  // A frozen frame moves nothing; dividing by its time would hand the agent an endless speed.
  if (!(dt > 0) || !std::isfinite(dt) || !transform_) return;

  // Running out does not end the chase at once: currentlyChasingPlayer stays set until the next
  // request chooses again.
  if (remainingPlayerAgroTime > 0) remainingPlayerAgroTime -= dt;

  recalculatePathCooldown -= dt;
  if (recalculatePathCooldown <= 0) {
    // Uses the flag from the previous choice, as RequestPath runs afterwards. With an interval of
    // 2 and an offset of 0.47 the wait is 2.47 seconds while chasing and 4.47 otherwise.
    recalculatePathCooldown =
        (currentlyChasingPlayer ? recalculatePathInterval : 2 * recalculatePathInterval) +
        pathStaggerOffset;
    RequestPath();
  }

  if (currentlyChasingPlayer) {
    if (TaggedObject* chased = seekToTaggedObj.get()) {
      const glm::vec3 at = chased->transform().position();
      seekToTargetPosSnappedtoNavmesh = at;
      seekToTargetPos = at;
      // Drags the end of the path along with the hero, so the enemy closes in on the present
      // position between two requests.
      if (!path.empty()) path.back() = at;
    }
  }

  // ClearCurrentPath empties the path but leaves the index, which this test catches: index 3 with
  // size 0 means standing until a new answer arrives.
  if (nextPathPointIndex >= static_cast<int>(path.size())) {
    if (path.empty() || !currentlyChasingPlayer) {
      if (eng::NavAgent* agent = rvo.get()) agent->SetStanding(true);
      return;
    }
    nextPathPointIndex = static_cast<int>(path.size()) - 1;
  }
  if (nextPathPointIndex < 0) nextPathPointIndex = 0;

  const glm::vec3 position = transform_->position();
  nextPathPoint = path[static_cast<size_t>(nextPathPointIndex)];
  distanceToTarget = eng::SqrMagnitude(seekToTargetPos - position);

  // Distance is measured to the chosen target, not to the path point: with keepDistanceOf 2, an
  // enemy 1.9 units away has 3.61 against 4 and stops. Walking home ignores the limit, since
  // otherwise the enemy would halt short of home.
  const bool keepingDistance = distanceToTarget < keepDistanceOfSQR && !currentlyWalkingHome;
  if (keepingDistance) {
    fromToVector = glm::vec3(0);
    nextPathPoint = position;
  } else {
    fromToVector = nextPathPoint - position;
    const int last = static_cast<int>(path.size()) - 1;
    // Passes over points within 1 unit in a single frame, so closely spaced points do not slow the
    // enemy down. The last point is never passed, which keeps the index valid.
    for (int steps = 0;
         steps < kMaxAdvanceSteps && eng::SqrMagnitude(fromToVector) <= kAdvancePointSqr &&
         nextPathPointIndex < last;
         ++steps) {
      ++nextPathPointIndex;
      nextPathPoint = path[static_cast<size_t>(nextPathPointIndex)];
      fromToVector = nextPathPoint - position;
    }
  }

  // The escape replaces whatever was chosen above with a point 10 units off in a direction that
  // turns 30 degrees a second, about 150 degrees over the 5 seconds. The next escape carries on
  // from the direction reached here.
  if (solveStuckTimer > 0) {
    solveStuckTimer -= dt;
    nextPathPoint = position + escapeVector * kEscapeReach;
    escapeVector = eng::AngleAxis(kEscapeTurnDegreesPerSecond * dt, eng::kUp) * escapeVector;
    fromToVector = nextPathPoint - position;
  }

  eng::NavAgent* agent = rvo.get();
  // Movement comes from the agent alone, so an enemy without one keeps its place.
  if (!agent) return;
  // Standing at the target, or with nowhere to go: others walk around it, never into it.
  const float agentVelocitySqr = eng::SqrMagnitude(agent->velocity());
  // Keeping distance must not cut short a running escape, hence the timer test. The second case
  // needs both a steering point within about 0.32 units and a speed of at most 0.1, so an agent
  // still in motion has its movement worked out.
  if ((keepingDistance && solveStuckTimer <= 0) ||
      (eng::SqrMagnitude(fromToVector) <= 0.1f && agentVelocitySqr <= 0.01f)) {
    agent->SetStanding(true);
    return;
  }

  const float distance = eng::Magnitude(fromToVector);
  agent->SetPriority(GetRvoPriority(distance));
  // Keeps the agent from running past a near point: 0.02 units away with dt 0.02 asks for speed 1
  // instead of 2. The check at the top of Step ensures that dt is not zero.
  const float desiredSpeed = std::min(movementSpeed, distance / dt);
  // The path cannot be empty here, as the index check above returns in that case.
  const glm::vec3 endOfPath = path.back();
  if (slowedFor > 0) {
    agent->SetTarget(nextPathPoint, desiredSpeed * speedWhenSlowed, movementSpeed * kMaxSpeedFactor,
                     endOfPath);
    // With slowDurationMulti at 2, a 3-second slow takes 6 seconds to run out. Frames that
    // returned earlier because the enemy stands do not count toward it.
    slowedFor -= dt / slowDurationMulti;
  } else {
    agent->SetTarget(nextPathPoint, desiredSpeed, movementSpeed * kMaxSpeedFactor, endOfPath);
  }

  const glm::vec3 movement = agent->CalculateMovementDelta(dt);
  eng::NavigationWorld* world = World();
  const eng::NearestResult snapped =
      world ? world->StepOntoMesh(*agent, position + movement, nearestConstraint)
            : eng::NearestResult{};
  if (!snapped.found) {
    // Off every graph: stay put rather than walk to an unchecked point.
    WarnNoGraphOnce(position + movement);
    return;
  }
  const glm::vec3 candidate = snapped.position;
  // Compares with the snapped point, so a move the mesh edge cancels shows up as almost no step
  // even though the agent wanted to walk.
  const float d2 = HorizontalSqr(position, candidate);

  if (eneableStuckDetection && solveStuckTimer <= 0) {
    // Walking at speed 2 with dt 0.02 covers 0.04 units, squared 0.0016, and counts as moving.
    // Time moving is subtracted rather than resetting the timer, so 2 seconds stuck and 0.5 moving
    // leave 1.5, and short jerks do not hide a blocked enemy.
    if (d2 < kStuckStepSqr && distanceToTarget > keepDistanceOfSQR)
      stuckDetectionTimer += dt;
    else
      stuckDetectionTimer = std::max(0.0f, stuckDetectionTimer - dt);
    if (stuckDetectionTimer > kStuckSeconds) {
      stuckDetectionTimer = 0;
      solveStuckTimer = kEscapeSeconds;
    }
  }

  if (d2 < kMaxStepSqr) {
    transform_->SetPosition(candidate);
  } else if (d2 <= kWalkBackToGroundReach * kWalkBackToGroundReach) {
    // Standing where the graph was cut away: walk to the nearest ground rather than wait there
    // for good (a far jump stays refused).
    const float d = std::sqrt(d2);
    // This branch has d of at least 2, so the division below is never by zero. Ground 3 units away
    // at speed 2 and dt 0.02 gives a step of 0.04, and height changes by the same fraction of the
    // way.
    const float step = std::min(movementSpeed * dt, d);
    transform_->SetPosition(position + (candidate - position) * (step / d));
  }
}

}  // namespace vostamar

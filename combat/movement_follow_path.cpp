/*
 * Moves an object in straight lines from point to point by writing its transform directly; the
 * avoidance agent is told the resulting velocity and has no say in the route. Start collects the
 * points and places the object on the first one, then Step works through them with
 * currentPointIndex and clears isMoving when the index passes the end.
 */
#include "combat/movement_follow_path.h"

#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {

namespace {
constexpr float kMinimumMoveLength = 1e-5f;
}  // namespace

void MovementFollowPath::Describe(eng::Fields<MovementFollowPath>& f) {
  f.Field("pathParent", &MovementFollowPath::pathParent);
  f.Field("speed", &MovementFollowPath::speed);
}

void MovementFollowPath::Start() {
  if (PerkManager* perks = PerkManager::instance(); perks && perks->Has(perks->falconGodPerk))
    speed *= perks->tauntTheFalcon_speedMultiplyer;
  rvo = eng::Ref<eng::NavAgent>(GetComponent<eng::NavAgent>());
  pathPoints.clear();
  if (eng::Transform* parent = pathParent.get())
    for (eng::Transform* child : parent->children()) pathPoints.emplace_back(child);
  if (!pathPoints.empty())
    if (eng::Transform* first = pathPoints.front().get())
      transform().SetPosition(first->position());
}

void MovementFollowPath::Update() { Step(eng::Time::deltaTime()); }

void MovementFollowPath::Step(float dt) {
  eng::NavAgent* agent = rvo.get();
  const int count = static_cast<int>(pathPoints.size());
  if (!isMoving || count == 0 || currentPointIndex >= count) {
    // Repeated on idle frames so that the agent does not keep reporting the velocity of the last
    // walked step.
    if (agent) agent->SetVelocity(glm::vec3(0));
    return;
  }
  eng::Transform* point = pathPoints[static_cast<size_t>(currentPointIndex)].get();
  if (!point) {
    // A point removed from the chain is skipped rather than walked to.
    ++currentPointIndex;
    if (currentPointIndex >= count) isMoving = false;
    if (agent) agent->SetVelocity(glm::vec3(0));
    return;
  }
  const glm::vec3 from = transform().position();
  const glm::vec3 target = point->position();
  const glm::vec3 next = eng::MoveTowards(from, target, speed * dt);
  transform().SetPosition(next);
  // The reported velocity is the direction of the step times speed, not the step divided by dt. A
  // frame with dt 0 gives a zero move, which falls below the minimum length and is reported as
  // standing instead of being normalized.
  const glm::vec3 move = next - from;
  if (agent)
    agent->SetVelocity(eng::Magnitude(move) < kMinimumMoveLength ? glm::vec3(0)
                                                                 : eng::Normalized(move) * speed);
  // Measured after the step. Start has already put the object on point 0, so the first step merely
  // raises the index to 1.
  if (eng::Distance(next, target) < kReachDistance) {
    ++currentPointIndex;
    if (currentPointIndex >= count) {
      isMoving = false;
      // Closes the remaining gap of less than kReachDistance, so the run ends exactly on the last
      // point.
      transform().SetPosition(target);
    }
  }
}

}  // namespace vostamar

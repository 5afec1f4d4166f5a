/*
 * Decides whether a gate should be open and moves its parts towards that state. Start records the
 * closed pose and the squared distances; Update then looks for the hero and walking units through
 * the tag registry, sets open, and steps a clock between 0 and animationTime. ApplyAnimation turns
 * that clock into a pose. Open and Close set the same flag, so the next checks in Update can
 * overrule them.
 */
#include "economy/gate_opener.h"

#include <cmath>

#include "combat/pathfind_movement_playerunit.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

namespace {
// Brings each angle into 0 to 360. fmod keeps the sign, hence the added turn: -450 becomes -90,
// then 270.
glm::vec3 Wrap360(glm::vec3 e) {
  for (int i = 0; i < 3; ++i) {
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0) e[i] += 360.0f;
  }
  return e;
}
}  // namespace

void GateOpener::Describe(eng::Fields<GateOpener>& f) {
  f.Field("openDistance", &GateOpener::openDistance);
  f.Field("clearDistance", &GateOpener::clearDistance);
  f.Field("mode", &GateOpener::mode);
  f.Field("doorL", &GateOpener::doorL);
  f.Field("doorR", &GateOpener::doorR);
  f.Field("maxAngle", &GateOpener::maxAngle);
  f.Field("bars", &GateOpener::bars);
  f.Field("openPositionOffset", &GateOpener::openPositionOffset);
  f.Field("animationTime", &GateOpener::animationTime);
  f.Field("open", &GateOpener::open);
  f.Method("Open", &GateOpener::Open);
  f.Method("Close", &GateOpener::Close);
}

eng::Transform& GateOpener::Transform() {
  if (!transform_) transform_ = &transform();
  return *transform_;
}

void GateOpener::Start() {
  openDistanceSqr = openDistance * openDistance;
  clearDistanceSqr = clearDistance * clearDistance;
  // The pose found here counts as closed, so the parts must stand closed when the gate starts.
  if (eng::Transform* l = doorL.get()) doorLInitRotation = Wrap360(l->eulerAngles());
  if (eng::Transform* r = doorR.get()) doorRInitRotation = Wrap360(r->eulerAngles());
  if (eng::Transform* b = bars.get()) barsInitPosition = b->position();
  registry_ = TagManager::instance;
  if (!registry_) eng::Log::Error("No Tag Manager in scene.", this);
}

// Needs a valid registry_, which Update checks first. Units standing still are passed over, so an
// army posted at the gate does not hold it open.
bool GateOpener::UnitWithin(float distanceSqr) {
  const glm::vec3 at = Transform().position();
  for (TaggedObject* t : registry_->PlayerUnits()) {
    if (!t->Contains(ETag::AUTO_Alive)) continue;
    const PathfindMovementPlayerunit* mover = t->PlayerUnitMovement();
    if (!mover || !mover->IsWalking) continue;
    if (eng::SqrMagnitude(t->transform().position() - at) <= distanceSqr) return true;
  }
  return false;
}

bool GateOpener::HeroWithin(float distanceSqr) {
  const glm::vec3 at = Transform().position();
  for (TaggedObject* t : registry_->Players())
    if (t->Contains(ETag::AUTO_Alive) &&
        eng::SqrMagnitude(t->transform().position() - at) <= distanceSqr)
      return true;
  return false;
}

void GateOpener::Update() {
  if (!registry_) return;
  const float dt = eng::Time::deltaTime();
  _lastCheck += dt;
  if (open) {
    if (_lastCheck > kCheckInterval) {
      _lastCheck = 0;
      // Units get a wider radius for staying open than for opening, which prevents flapping. With
      // 5 and 10, a unit 7 away (49 squared) does not open a closed gate but keeps an open one
      // from closing.
      if (!UnitWithin(clearDistanceSqr) && !HeroWithin(openDistanceSqr)) open = false;
    }
  } else {
    if (_lastCheck > kCheckInterval) {
      if (UnitWithin(openDistanceSqr)) {
        open = true;
        return;  // the check time runs on, so the next frame checks whether to close
      }
      _lastCheck = 0;
    }
    if (HeroWithin(openDistanceSqr)) open = true;
  }
  // The clock reverses from its current value, so a gate turned back after 0.4 seconds of opening
  // needs 0.4 seconds to close.
  openAnimationClock = open ? std::min(openAnimationClock + dt, animationTime)
                            : std::max(openAnimationClock - dt, 0.0f);
  ApplyAnimation();
}

void GateOpener::ApplyAnimation() {
  // A gate without an animation time snaps between its two poses.
  const float t = animationTime > 0 ? openAnimationClock / animationTime : (open ? 1.0f : 0.0f);
  if (isBars()) {
    if (eng::Transform* b = bars.get())
      b->SetPosition(eng::Slerp(barsInitPosition, barsInitPosition + openPositionOffset, t));
    return;
  }
  const float c = eng::Clamp01(t);
  // Eases both ends of the swing: t = 0.25 gives 0.156, so a 90 degree wing stands at about 14
  // degrees.
  const float s = 3 * c * c - 2 * c * c * c;
  const float a = maxAngle * s;
  // Each pose is built from the closed angles and not from the last frame, so no error
  // accumulates; the opposite signs mirror the wings.
  if (eng::Transform* l = doorL.get()) l->SetEulerAngles(doorLInitRotation + glm::vec3(0, 0, a));
  if (eng::Transform* r = doorR.get()) r->SetEulerAngles(doorRInitRotation - glm::vec3(0, 0, a));
}

}  // namespace vostamar

/*
 * Simulates parts that trail an anchor in world space. Wiggler::Start detaches the object, stores
 * its offset and puts a WigglerAnchorLink on the anchor, which then shows, hides and destroys the
 * part. Each LateUpdate integrates velocity and position, while the two push components only add
 * to that same velocity. They need the anchor to be known, so their Start runs Wiggler::Start
 * first.
 */
#include "presentation/animation/wiggler.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/animation/animation_random.h"

namespace vostamar {

void WigglerAnimationState::Describe(eng::Fields<WigglerAnimationState>& f) {
  f.Field("animationState", &WigglerAnimationState::animationState);
}

// ---- Wiggler ------------------------------------------------------------------------------------

void Wiggler::Describe(eng::Fields<Wiggler>& f) {
  f.Field("parentOverride", &Wiggler::parentOverride);
  f.Field("acceleration", &Wiggler::acceleration);
  f.Field("speedDamping", &Wiggler::speedDamping);
  f.Field("positionDampingMultiplyer", &Wiggler::positionDampingMultiplyer);
}

glm::vec3 Wiggler::TargetPoint() const {
  const eng::Transform* a = anchor_.get();
  return a ? a->position() + a->rotation() * parentOffset : transform().position();
}

void Wiggler::Start() {
  // Start is called by the push components as well as by the engine. Without this guard a second
  // run would find the object already detached, lose an anchor taken from the parent, and add a
  // second link.
  if (started_) return;
  started_ = true;
  eng::Transform* a = parentOverride.get();
  if (!a) a = transform().parent();
  anchor_ = a;
  if (!a) return;
  // The inverse rotation brings the world offset into the anchor's frame, and TargetPoint turns it
  // back. The anchor's scale is left out, so scaling the anchor later does not stretch the offset.
  parentOffset = glm::inverse(a->rotation()) * (transform().position() - a->position());
  transform().SetParent(nullptr, true);
  auto* link = a->gameObject().AddComponent<WigglerAnchorLink>();
  link->wiggler = this;
}

void Wiggler::LateUpdate() {
  if (!started_) return;
  eng::Transform* a = anchor_.get();
  // This also covers a wiggler that found neither an override nor a parent at start: it destroys
  // its object here.
  if (!a) {
    eng::Destroy(&gameObject());
    return;
  }
  const float dt = eng::Time::deltaTime();
  const glm::vec3 target = TargetPoint();
  glm::vec3 position = transform().position();
  // The share of the gap kept this frame. Raising to a power of dt makes it independent of frame
  // rate: with damping 0.5 and multiplier 1, half the gap is left after one second however many
  // frames that took. The clamp stops the gap from growing.
  const float k = eng::Clamp01(std::pow(speedDamping, dt * positionDampingMultiplyer));
  position = target + (position - target) * k;
  const glm::vec3 d = target - position;
  const float len = eng::Magnitude(d);
  // The pull grows with distance: at acceleration 50, a gap of 0.2 and a dt of 0.02 it adds 0.2 to
  // the speed. The test avoids dividing by zero on the target.
  if (len > 0) velocity += d / len * (dt * acceleration * len);
  velocity *= std::pow(speedDamping, dt);
  // Uses the velocity just updated; this order keeps a spring steadier than moving first.
  position += velocity * dt;
  transform().SetPosition(position);
}

// ---- WigglerAnchorLink --------------------------------------------------------------------------

void WigglerAnchorLink::OnEnable() {
  Wiggler* w = wiggler.get();
  if (!w) return;
  // A part that is still active keeps its position and swing.
  if (!w->gameObject().activeSelf()) {
    w->gameObject().SetActive(true);
    // Back from the pool: start at rest where the anchor now is.
    w->transform().SetPosition(w->TargetPoint());
    w->velocity = glm::vec3(0);
  }
}

void WigglerAnchorLink::OnDisable() {
  if (Wiggler* w = wiggler.get(); w && w->gameObject().activeSelf())
    w->gameObject().SetActive(false);
}

void WigglerAnchorLink::OnDestroy() {
  // The part is no longer a child of the anchor, so destroying the anchor would not take it along.
  if (Wiggler* w = wiggler.get()) eng::Destroy(&w->gameObject());
}

// ---- velocity pushes ----------------------------------------------------------------------------

namespace {

WigglerAnimationState* FindState(const Wiggler* w) {
  const eng::Transform* a = w ? w->anchor() : nullptr;
  // The search climbs from the anchor because the detached wiggler has no parents of its own; the
  // nearest state wins.
  for (const eng::Transform* t = a; t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<WigglerAnimationState>()) return s;
  return nullptr;
}

bool StateAllows(int condition, const WigglerAnimationState* state) {
  // A condition of -1 passes even without a state component, while other conditions fail without
  // one.
  return condition == -1 || (state && state->animationState == condition);
}

}  // namespace

void WigglerVelocity::Describe(eng::Fields<WigglerVelocity>& f) {
  f.Field("stateCondition", &WigglerVelocity::stateCondition);
  f.Field("direction", &WigglerVelocity::direction);
}

void WigglerVelocity::Start() {
  wiggler = GetComponent<Wiggler>();
  if (Wiggler* w = wiggler.get()) w->Start();  // the anchor is known once the wiggler started
  wigglerAnimState = FindState(wiggler.get());
  time = AnimationRandomRange(0, 1000);
}

void WigglerVelocity::PerformUpdate() {
  Wiggler* w = wiggler.get();
  if (!w || !StateAllows(stateCondition, wigglerAnimState.get())) return;
  const eng::Transform* a = w->anchor();
  // Without an anchor the direction is taken in world axes.
  const glm::quat turn = a ? a->rotation() : glm::quat(1, 0, 0, 0);
  w->velocity += (turn * direction) * eng::Time::deltaTime();
}

void WigglerVelocity::LateUpdate() { PerformUpdate(); }

void WigglerAnimatedVelocity::Describe(eng::Fields<WigglerAnimatedVelocity>& f) {
  f.Field("stateCondition", &WigglerAnimatedVelocity::stateCondition);
  f.Field("direction", &WigglerAnimatedVelocity::direction);
  f.Field("timeSpeed", &WigglerAnimatedVelocity::timeSpeed);
}

void WigglerAnimatedVelocity::Start() {
  wiggler = GetComponent<Wiggler>();
  if (Wiggler* w = wiggler.get()) w->Start();
  wigglerAnimState = FindState(wiggler.get());
  // A random phase keeps parts with equal settings from swinging in step.
  time = AnimationRandomRange(0, 1000);
}

void WigglerAnimatedVelocity::PerformUpdate() {
  Wiggler* w = wiggler.get();
  if (!w || !StateAllows(stateCondition, wigglerAnimState.get())) return;
  const eng::Transform* a = w->anchor();
  if (!a) return;
  const float dt = eng::Time::deltaTime();
  // The phase advances only while the push is allowed, so a swing resumes where it paused. It is
  // in radians: a timeSpeed of 1 takes about 6.28 seconds per cycle.
  time += dt * timeSpeed;
  w->velocity += (a->rotation() * direction) * dt * std::sin(time);
}

void WigglerAnimatedVelocity::LateUpdate() { PerformUpdate(); }

}  // namespace vostamar

/*
 * Finds the objects a knockback reaches and hands each one to its KnockbackBehavior. Radial,
 * FullCircle and Linear build a record of shape, ranges and force, which the shape tests and
 * direction functions read. ApplyKnockback searches by tags and needs someone within minRange,
 * while the one-target and radial-list calls take targets from the caller and skip the shape test.
 * All three end in Push, which checks the target and starts the flight. The callbacks run in a
 * fixed order: onAttempt first, onApply just before the pushes.
 */
#include "combat/knockback/knockback_utils.h"

#include <cmath>
#include <utility>

#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/pathfind_movement.h"
#include "core/tagged_object.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace vostamar {

namespace {

/// Shape members of one ApplyKnockback call, with the distance each was measured at.
struct Candidate {
  // Held as a reference, so an object destroyed by a callback or an earlier push is skipped when
  // its turn comes.
  eng::Ref<TaggedObject> object;
  float distance = 0;
};

/// Reused between calls; a call that re-enters (a push whose callbacks throw again) takes the
/// buffers out for itself, so nothing it walks changes under it.
std::vector<TaggedObject*> g_found;
std::vector<Candidate> g_candidates;

// Removes the part of v along up; when up is almost zero there is no plane to project on and v is
// returned unchanged.
glm::vec3 Horizontal(const glm::vec3& v, const glm::vec3& up) {
  return eng::SqrMagnitude(up) < eng::kEpsilon * eng::kEpsilon ? v : eng::ProjectOnPlane(v, up);
}

}  // namespace

// A zero vector stands for a missing source.
glm::vec3 KnockbackUtils::KnockbackData::EffectiveForward() const {
  const eng::Transform* s = source.get();
  if (!s) return glm::vec3(0);
  return invertedForward ? -s->forward() : s->forward();
}

KnockbackUtils::KnockbackData KnockbackUtils::Radial(
    TagManager* tagManager, std::vector<ETag> mustHaveTags, std::vector<ETag> mayNotHaveTags,
    eng::Transform* source, float minRange, float maxRange, float maxForce, int angle,
    const eng::AnimationCurve* forceByDistanceFromSource, float maxStunDuration,
    const eng::AnimationCurve* stunDurationByDistance) {
  KnockbackData d;
  d.shapeType = KnockbackShapeType::Radial;
  d.tagManager = tagManager;
  d.mustHaveTags = std::move(mustHaveTags);
  d.mayNotHaveTags = std::move(mayNotHaveTags);
  d.source = source;
  d.minRange = minRange;
  d.maxRange = maxRange;
  d.maxForce = maxForce;
  d.angle = angle;
  d.forceByDistanceFromSource = forceByDistanceFromSource;
  d.maxStunDuration = maxStunDuration;
  d.stunDurationByDistance = stunDurationByDistance;
  return d;
}

// Both ranges are equal, so whoever is in the circle also triggers it. The record has no tags,
// which suits ApplyRadialKnockback and ApplyKnockbackOneTarget, as they read none.
KnockbackUtils::KnockbackData KnockbackUtils::FullCircle(
    eng::Transform* source, float range, float maxForce,
    const eng::AnimationCurve* forceByDistanceFromSource, float maxStunDuration,
    const eng::AnimationCurve* stunDurationByDistance) {
  return Radial(nullptr, {}, {}, source, range, range, maxForce, 360, forceByDistanceFromSource,
                maxStunDuration, stunDurationByDistance);
}

KnockbackUtils::KnockbackData KnockbackUtils::Linear(
    TagManager* tagManager, std::vector<ETag> mustHaveTags, std::vector<ETag> mayNotHaveTags,
    eng::Transform* source, float minRange, float maxRange, float maxForce, float width,
    float depth, float offset, float maxEdgeAngle, bool inveredForward,
    const eng::AnimationCurve* forceByDistanceFromSource, float maxStunDuration,
    const eng::AnimationCurve* stunDurationByDistance) {
  // The 360 only fills the angle, which the linear test and direction do not read.
  KnockbackData d = Radial(tagManager, std::move(mustHaveTags), std::move(mayNotHaveTags), source,
                           minRange, maxRange, maxForce, 360, forceByDistanceFromSource,
                           maxStunDuration, stunDurationByDistance);
  d.shapeType = KnockbackShapeType::Linear;
  d.width = width;
  d.depth = depth;
  d.offset = offset;
  d.maxEdgeAngle = maxEdgeAngle;
  d.invertedForward = inveredForward;
  return d;
}

bool KnockbackUtils::IsInShape(const KnockbackData& data, const TaggedObject& obj,
                               float& distance) {
  return data.shapeType == KnockbackShapeType::Linear ? IsInLinearShape(data, obj, distance)
                                                      : IsInRadialShape(data, obj, distance);
}

bool KnockbackUtils::IsInRadialShape(const KnockbackData& data, const TaggedObject& obj,
                                     float& distance) {
  const eng::Transform* s = data.source.get();
  if (!s) return false;
  const glm::vec3 up = s->up();
  const glm::vec3 v = Horizontal(TagManager::MeasureDirectionToTaggedObject(obj, s->position()), up);
  const glm::vec3 forward = Horizontal(s->forward(), up);
  distance = eng::Magnitude(v);
  // The angle is the full opening: 90 accepts 45 degrees to either side of forward, and 360
  // accepts every heading.
  return eng::Angle(forward, v) <= static_cast<float>(data.angle) * 0.5f &&
         distance <= data.maxRange;
}

bool KnockbackUtils::IsInLinearShape(const KnockbackData& data, const TaggedObject& obj,
                                     float& distance) {
  const eng::Transform* s = data.source.get();
  if (!s || !(data.width > 0)) return false;
  const glm::vec3 f = data.EffectiveForward();
  const glm::vec3 side = glm::cross(s->up(), f);
  const glm::vec3 d = obj.transform().position() - s->position();
  const float along = glm::dot(f, d);
  // Offset 1 and depth 5 accept positions from 1 to 6 units ahead of the source, and width 4
  // accepts up to 2 units to either side.
  if (along < data.offset || along > data.offset + data.depth) return false;
  if (std::fabs(glm::dot(side, d)) > data.width * 0.5f) return false;
  // The distance does not limit the box; ApplyKnockback compares it with minRange to decide on the
  // trigger.
  distance = TagManager::MeasureDistanceToTaggedObject(obj, s->position()).value;
  return true;
}

glm::vec3 KnockbackUtils::GetRadialDirection(const eng::Transform& target,
                                             const KnockbackData& data) {
  const eng::Transform* s = data.source.get();
  if (!s) return glm::vec3(0);
  glm::vec3 v = target.position() - s->position();
  v.y = 0;
  const float length = eng::Magnitude(v);
  // A target right on top of the source has no direction to normalize. The zero vector avoids a
  // division by almost zero and makes the flight go straight up and down.
  return length < 0.00001f ? glm::vec3(0) : v / length;
}

glm::vec3 KnockbackUtils::GetLinearDirection(const eng::Transform& target,
                                             const KnockbackData& data) {
  const eng::Transform* s = data.source.get();
  if (!s) return glm::vec3(0);
  const glm::vec3 up = s->up();
  const glm::vec3 f = data.EffectiveForward();
  const float side = glm::dot(glm::cross(up, f), target.position() - s->position());
  const float halfWidth = data.width * 0.5f;
  // The turn grows from 0 on the centre line to maxEdgeAngle at the edge, so a positive angle fans
  // targets outwards. With width 4 and maxEdgeAngle 30, a target 1 unit to the side gets share 0.5
  // and is turned by 15 degrees.
  const float share = halfWidth > 0 ? eng::Clamp01(std::fabs(side) / halfWidth) : 0.0f;
  const float turn = (side >= 0 ? 1.0f : -1.0f) * share * data.maxEdgeAngle;
  return eng::AngleAxis(turn, up) * f;
}

glm::vec3 KnockbackUtils::GetDirection(const eng::Transform& target, const KnockbackData& data) {
  return data.shapeType == KnockbackShapeType::Linear ? GetLinearDirection(target, data)
                                                      : GetRadialDirection(target, data);
}

// True means the push was handed over, not that the unit flies: the behavior still ignores it
// when, for example, another push is running or there is no mover.
bool KnockbackUtils::Push(const KnockbackData& data, TaggedObject& target, float maxStunDuration,
                          const eng::AnimationCurve* stunDurationByDistance) {
  Hp* hp = target.Hp();
  if (!hp || !hp->Alive()) return false;
  auto* behavior = target.GetComponent<KnockbackBehavior>();
  if (!behavior || !behavior->isActiveAndEnabled()) return false;
  const eng::Transform* s = data.source.get();
  if (!s) return false;
  PathfindMovement* mover = hp->PathfindMovementOf();
  behavior->ApplyKnockback(GetDirection(target.transform(), data),
                           target.GetSqrDistance(s->position()).value, data.maxRange,
                           data.maxForce, hp, mover, mover ? mover->RVO() : nullptr,
                           hp->AutoAttacks(), data.forceByDistanceFromSource, maxStunDuration,
                           stunDurationByDistance);
  return true;
}

bool KnockbackUtils::ApplyKnockback(const KnockbackData& data, const Action& onAttempt,
                                    const Action& onApply) {
  TagManager* tags = data.tagManager ? data.tagManager.get() : TagManager::instance.get();
  std::vector<TaggedObject*> found;
  std::vector<Candidate> candidates;
  // After the swap the shared buffers are empty, so a nested call works on lists of its own.
  found.swap(g_found);
  candidates.swap(g_candidates);
  found.clear();
  candidates.clear();
  if (tags) tags->FindAllTaggedObjectsWithTags(found, data.mustHaveTags, data.mayNotHaveTags);
  // Runs on every call, even when the search found nobody.
  if (onAttempt) onAttempt();

  bool triggered = false;
  if (!found.empty() && data.source) {
    // The whole shape is gathered before anyone is pushed, because one near object releases the
    // throw for all. With minRange 3.5 and maxRange 10, objects at 3 and 8 are both thrown, but
    // one at 8 alone is not.
    for (TaggedObject* t : found) {
      float distance = 0;
      if (!t || !IsInShape(data, *t, distance)) continue;
      candidates.push_back({eng::Ref<TaggedObject>(t), distance});
      if (distance <= data.minRange) triggered = true;
    }
  }
  if (triggered) {
    if (onApply) onApply();
    for (const Candidate& c : candidates)
      if (TaggedObject* t = c.object.get())
        Push(data, *t, data.maxStunDuration, data.stunDurationByDistance);
  }
  // Hands the storage back for the next call, which clears the contents before use.
  found.swap(g_found);
  candidates.swap(g_candidates);
  // Reports the trigger, even if Push turned down every candidate.
  return triggered;
}

bool KnockbackUtils::ApplyKnockbackOneTarget(const KnockbackData& data, TaggedObject* target,
                                             const Action& onAttempt, const Action& onApply,
                                             float maxStunDuration,
                                             const eng::AnimationCurve* stunDurationByDistance) {
  if (onAttempt) onAttempt();
  if (!target || !target->alive()) return false;
  Hp* hp = target->Hp();
  if (!hp || !hp->Alive()) return false;
  // onApply may destroy the target, so it is looked up again through the reference before the
  // push.
  eng::Ref<TaggedObject> keep(target);
  if (onApply) onApply();
  TaggedObject* still = keep.get();
  return still && Push(data, *still, maxStunDuration, stunDurationByDistance);
}

bool KnockbackUtils::ApplyRadialKnockback(const KnockbackData& data,
                                          std::span<TaggedObject* const> possibleTargets,
                                          const Action& onAttempt, const Action& onApply,
                                          float maxStunDuration,
                                          const eng::AnimationCurve* stunDurationByDistance) {
  if (onAttempt) onAttempt();
  if (possibleTargets.empty()) return false;
  // Copied into references before onApply runs, so targets it destroys turn up as null in the
  // loop.
  std::vector<eng::Ref<TaggedObject>> targets(possibleTargets.begin(), possibleTargets.end());
  if (onApply) onApply();
  KnockbackData radial = data;
  // Makes Push send targets straight away from the source even when the record describes a linear
  // shape.
  radial.shapeType = KnockbackShapeType::Radial;
  for (auto& ref : targets) {
    TaggedObject* t = ref.get();
    Hp* hp = t ? t->Hp() : nullptr;
    if (!hp || !hp->PathfindMovementOf()) continue;
    Push(radial, *t, maxStunDuration, stunDurationByDistance);
  }
  // Any non-empty list counts as applied, even when every entry was skipped.
  return true;
}

glm::vec3 KnockbackUtils::EffectShapeRotation(int areaAngle) {
  // The halving is done in integers: 90 gives a y of -135, and 45 gives -112 because 22.5 is cut
  // to 22.
  return glm::vec3(-90.0f, static_cast<float>(-90 - areaAngle / 2), 0.0f);
}

void KnockbackUtils::PlayKnockbackEffect(eng::ParticleSystem* effect, int areaAngle,
                                         const eng::Transform* facer) {
  if (!effect) return;
  effect->shapeArc = static_cast<float>(areaAngle);
  // The emitter's arc lies in the horizontal plane from its shapeRotation (0 along +x, 90 along
  // +z); the effect frame's rotation about the vertical is measured from the facer's back, so the
  // arc comes out centred on the facer's heading.
  float heading = 90;
  // Without a facer, or with one looking almost straight up or down, the heading stays 90, which
  // is +z.
  if (facer) {
    const glm::vec3 f = facer->forward();
    if (f.x * f.x + f.z * f.z > eng::kEpsilon) heading = std::atan2(f.z, f.x) * eng::kRad2Deg;
  }
  // The sum comes to the heading minus half the angle. A facer looking along +z with an angle of
  // 90 gives 90 + 90 - 135 = 45, so the arc runs from 45 to 135.
  effect->shapeRotation = heading + 90.0f + EffectShapeRotation(areaAngle).y;
  effect->Play();
}

}  // namespace vostamar

#pragma once
// Throwing units back. The utilities pick the tagged objects inside a shape around a source (a
// cone or a band), give each a direction and hand the push to its KnockbackBehavior. Every
// attacker that throws (the on-hit effect, the knockback auto-attacker, the triggered knockback)
// builds a KnockbackData and calls ApplyKnockback.
#include <functional>
#include <span>
#include <vector>

#include "core/tag_manager.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class AnimationCurve;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class TaggedObject;

class KnockbackUtils {
 public:
  enum class KnockbackShapeType { Radial = 0, Linear = 1 };

  /// One knockback: who may be thrown, from where, how far and how hard. A value record built
  /// for one call; the curves it points to must outlive that call (none: the thrown unit's own).
  struct KnockbackData {
    KnockbackShapeType shapeType = KnockbackShapeType::Radial;
    eng::Ref<TagManager> tagManager;     ///< The registry searched; none: the level's.
    std::vector<ETag> mustHaveTags;      ///< Tags a thrown object carries.
    std::vector<ETag> mayNotHaveTags;    ///< Tags a thrown object never carries.
    eng::Ref<eng::Transform> source;     ///< Centre and facing of the shape.
    float minRange = 0;                  ///< Someone this near must be in the shape to trigger.
    float maxRange = 0;                  ///< Reach of the cone; the force is 0 there by default.
    float maxForce = 0;                  ///< Push distance at the source, units.
    const eng::AnimationCurve* forceByDistanceFromSource = nullptr;  ///< Optional.
    float maxStunDuration = 0;                                       ///< Seconds of stun at most.
    const eng::AnimationCurve* stunDurationByDistance = nullptr;     ///< Optional.
    int angle = 360;           ///< Radial: the cone's opening, degrees.
    float width = 0;           ///< Linear: the band's width, units.
    float depth = 0;           ///< Linear: the band's length, units.
    float offset = 0;          ///< Linear: where the band begins along its forward axis, units.
    float maxEdgeAngle = 0;    ///< Linear: the outward turn of a push at the band's edge, degrees.
    bool invertedForward = false;  ///< Linear: the band runs backwards.

    /// The source's forward axis, negated when invertedForward; zero without a source.
    glm::vec3 EffectiveForward() const;
  };

  using Action = std::function<void()>;

  static KnockbackData Radial(TagManager* tagManager, std::vector<ETag> mustHaveTags,
                              std::vector<ETag> mayNotHaveTags, eng::Transform* source,
                              float minRange, float maxRange, float maxForce, int angle,
                              const eng::AnimationCurve* forceByDistanceFromSource = nullptr,
                              float maxStunDuration = 0,
                              const eng::AnimationCurve* stunDurationByDistance = nullptr);
  /// A full circle with minRange = maxRange = range and no registry or tags: only for a
  /// target list of the caller's own (ApplyRadialKnockback, ApplyKnockbackOneTarget).
  static KnockbackData FullCircle(eng::Transform* source, float range, float maxForce,
                                  const eng::AnimationCurve* forceByDistanceFromSource = nullptr,
                                  float maxStunDuration = 0,
                                  const eng::AnimationCurve* stunDurationByDistance = nullptr);
  static KnockbackData Linear(TagManager* tagManager, std::vector<ETag> mustHaveTags,
                              std::vector<ETag> mayNotHaveTags, eng::Transform* source,
                              float minRange, float maxRange, float maxForce, float width,
                              float depth, float offset, float maxEdgeAngle, bool inveredForward,
                              const eng::AnimationCurve* forceByDistanceFromSource = nullptr,
                              float maxStunDuration = 0,
                              const eng::AnimationCurve* stunDurationByDistance = nullptr);

  /// Whether the object lies in the data's shape; `distance` is the distance the trigger uses.
  static bool IsInShape(const KnockbackData& data, const TaggedObject& obj, float& distance);
  /// In the cone: the horizontal angle off the source's forward axis is at most angle / 2 and the
  /// horizontal distance (to the measuring point) at most maxRange.
  static bool IsInRadialShape(const KnockbackData& data, const TaggedObject& obj, float& distance);
  /// In the band: along the forward axis within [offset, offset + depth], sideways within
  /// width / 2. A band of width 0 or below holds nothing.
  static bool IsInLinearShape(const KnockbackData& data, const TaggedObject& obj, float& distance);
  /// The horizontal unit direction from the source to the target; zero when they meet.
  static glm::vec3 GetRadialDirection(const eng::Transform& target, const KnockbackData& data);
  /// The band's forward axis turned outwards about the up axis, up to maxEdgeAngle at the edge.
  static glm::vec3 GetLinearDirection(const eng::Transform& target, const KnockbackData& data);
  static glm::vec3 GetDirection(const eng::Transform& target, const KnockbackData& data);

  /// The area knockback: triggers when someone in the shape is within minRange, then throws
  /// everyone in the shape who stands and has an enabled KnockbackBehavior. `onAttempt` runs on
  /// every call that found candidates by tag, `onApply` when it triggers. True when it triggered.
  static bool ApplyKnockback(const KnockbackData& data, const Action& onAttempt = {},
                             const Action& onApply = {});
  /// One target, with no shape test and no trigger range.
  static bool ApplyKnockbackOneTarget(const KnockbackData& data, TaggedObject* target,
                                      const Action& onAttempt, const Action& onApply,
                                      float maxStunDuration,
                                      const eng::AnimationCurve* stunDurationByDistance);
  /// The radial push on every listed target that stands, with no shape test.
  static bool ApplyRadialKnockback(const KnockbackData& data,
                                   std::span<TaggedObject* const> possibleTargets,
                                   const Action& onAttempt, const Action& onApply,
                                   float maxStunDuration,
                                   const eng::AnimationCurve* stunDurationByDistance);

  /// The emission shape's rotation of a knockback effect of `areaAngle` degrees in the effect's
  /// own frame: (−90, −90 − areaAngle / 2, 0), the half in whole degrees rounded towards zero.
  static glm::vec3 EffectShapeRotation(int areaAngle);
  /// Shapes the effect's arc to areaAngle, centred on the heading of `facer` (when given), and
  /// plays it.
  static void PlayKnockbackEffect(eng::ParticleSystem* effect, int areaAngle,
                                  const eng::Transform* facer);

 private:
  /// Pushes one target that stands, by the data's shape direction; true when it was pushed.
  static bool Push(const KnockbackData& data, TaggedObject& target, float maxStunDuration,
                   const eng::AnimationCurve* stunDurationByDistance);
};

}  // namespace vostamar

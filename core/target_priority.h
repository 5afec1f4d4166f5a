#pragma once
// A serialisable targeting rule (required tags, excluded tags, range, minimum range) whose
// operations each pick targets under one strategy on top of the TagManager queries. Towers,
// units, enemies and the hero's weapon carry lists of them, tried in order.
//
// Distances are measured to a target's measuring point (its measuring collider's closest point,
// else its position); a target is in range when its squared distance is at most RangeSqr().
// Single results give ties to the first candidate in registry order; the order of equal values in
// sorted several-target results is not fixed. Several-target operations write only as many slots
// as they found: callers clear their array before a batch and stop at the first empty slot.
#include <span>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"

namespace eng {
}

namespace vostamar {

class TaggedObject;

/// Pooled sorting arrays for the strategies that return several targets ordered by health.
class HealthSortBuffer {
 public:
  struct HealthEntry {
    TaggedObject* obj = nullptr;
    float value = 0;
  };
  using Buffer = std::vector<HealthEntry>;
  /// Arrays are made at least this long, and shorter ones are not pooled.
  static constexpr size_t kMinLength = 16;
  /// The pool keeps at most this many arrays.
  static constexpr size_t kMaxPooled = 32;

  /// A pooled array at least `capacity` long, else a new one of max(16, capacity).
  static Buffer Allocate(size_t capacity);
  /// Returns an array to the pool (the hint is not used).
  static void Free(Buffer&& buffer, size_t poolCapacityHint = 0);
  static void SortDesc(Buffer& buffer, size_t count);
  static void SortAsc(Buffer& buffer, size_t count);
  static size_t PooledCount();
};

class TargetPriority {
 public:
  /// Tags a target must carry. Default: none (then nothing is ever found).
  std::vector<ETag> mustHaveTags;
  /// Tags a target must not carry. Default: none.
  std::vector<ETag> mayNotHaveTags;
  /// Maximum distance, world units. Default 0.
  float range = 0;
  /// Minimum distance of the farthest strategy and the home ring, world units. Default 0.
  float minRange = 0;
  /// Cached square of `range`, world units squared; below 0 means not yet computed. Owners that
  /// change `range` at run time store its square here too. Default -1.
  float rangeSqr = -1;

  static void Describe(eng::Fields<TargetPriority>& f);

  /// The squared range, computed from `range` on first use.
  DistSqr RangeSqr() {
    if (rangeSqr < 0) rangeSqr = range * range;
    return DistSqr(rangeSqr);
  }
  void SetRangeSqr(DistSqr value) { rangeSqr = value.value; }
  Dist Range() const { return Dist(range); }
  Dist MinRange() const { return Dist(minRange); }

  /// The nearest candidate, when it is in range.
  TaggedObject* FindClosestTaggedObject(const glm::vec3& position);
  /// The nearest candidate, whatever its distance.
  TaggedObject* FindClosestTaggedObjectWithoutMaxDistanceCheck(const glm::vec3& position);
  /// The farthest candidate within `range`, when it is also at least `minRange` away.
  TaggedObject* FindFarthestTaggedObjectWithRange(const glm::vec3& position);
  /// The nearest in-range candidates, nearest first; all other slots none.
  void FindClosestTaggedObjects(const glm::vec3& position,
                                std::span<TaggedObject*> arrayToPopulate);
  /// Candidates within `range` (plain distance), in no fixed order: the registry's work list,
  /// valid until the next query. Empty without a registry.
  std::vector<TaggedObject*>& FindUnsortedTaggedObjectsInRange(const glm::vec3& position);
  std::vector<TaggedObject*>& FindUnsortedTaggedObjectsInRange(const glm::vec3& position,
                                                               Dist maxRange);
  /// The registry's lowest-health query within the squared range.
  void FindLowestHealthTaggedObjects(const glm::vec3& position,
                                     std::span<TaggedObject*> arrayToPopulate,
                                     bool excludeFullHealthTargets);
  /// The in-range candidate with the most current hit points; none at 0 or below.
  TaggedObject* FindHighestHealthObjectInRange(const glm::vec3& position);
  /// In-range candidates with hit points, most current hit points first.
  void FindHighestHealthObjectsInRange(const glm::vec3& position,
                                       std::span<TaggedObject*> arrayToPopulate);
  /// In-range candidates with hit points, highest maximum first.
  void FindHighestMaxHealthObjectsInRange(const glm::vec3& position,
                                          std::span<TaggedObject*> arrayToPopulate);
  /// One in-range candidate, each equally likely (drawn from the engine's global generator).
  TaggedObject* FindRandomObjectInRange(const glm::vec3& position);
  /// In-range candidates in random order, as many as the array holds; later slots untouched.
  void FindRandomObjectsInRange(const glm::vec3& position,
                                std::span<TaggedObject*> arrayToPopulate);
  /// The in-range candidate with the lowest hit-point percentage.
  TaggedObject* FindLowestHealthObjectInRange(const glm::vec3& position,
                                              bool excludeFullHealthTargets);
  /// In-range candidates with hit points, lowest percentage first.
  void FindLowestHealthObjectsInRange(const glm::vec3& position,
                                      std::span<TaggedObject*> listToPopulate,
                                      bool excludeFullHealthTargets);
  /// As FindClosestTaggedObject; `point` gets the nearest candidate's measuring point (zero when
  /// there is none), even when that candidate is then refused for range.
  TaggedObject* FindTaggedObject(const glm::vec3& position, glm::vec3& point);
  /// Exactly FindTaggedObject: the home point and home range do NOT narrow the result. Callers
  /// wanting targets near home use FindTaggedObjectCloseToHomeInHomeRange.
  TaggedObject* FindTaggedObjectCloseToHome(const glm::vec3& position, const glm::vec3& home,
                                            DistSqr homeRange, glm::vec3& point);
  /// As FindTaggedObject, and the measuring point must lie within `homeRange` (squared) of home.
  TaggedObject* FindTaggedObjectCloseToHomeInHomeRange(const glm::vec3& position,
                                                       const glm::vec3& home, DistSqr homeRange,
                                                       glm::vec3& point);
  /// Fills `outObjects` with the candidates whose positions (not colliders) lie within
  /// `homeRange` of home and in the ring between `minRange` and `range` around `position`.
  void FindTaggedObjectsCloseToHomeInRange(const glm::vec3& position, const glm::vec3& home,
                                           Dist homeRange, std::vector<TaggedObject*>& outObjects);

 private:
  enum class HealthOrder { CurrentDesc, MaxDesc, PercentageAsc };
  /// Runs the tag query into the rule's own list; false when there is no registry.
  bool Candidates();
  void SeveralByHealth(const glm::vec3& position, std::span<TaggedObject*> arrayToPopulate,
                       HealthOrder order, bool excludeFullHealthTargets);

  std::vector<TaggedObject*> allTaggedObjects_;
};

}  // namespace vostamar

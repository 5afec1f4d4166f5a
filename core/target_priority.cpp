/*
 * Turns a rule made of must-have tags, may-not-have tags and a range into chosen targets. Some
 * queries pass straight to the level's registry; the health and random ones first have Candidates
 * fill a member list, which they then filter by range and rank here. Rankings of several objects
 * by health borrow a sorting array from a shared pool and hand it back after copying the winners
 * out. Without a registry, no query finds anything. The candidate list and the pool are reused
 * between calls without locking, so calls must not overlap across threads.
 */
#include "core/target_priority.h"

#include <algorithm>
#include <limits>

#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/random.h"

namespace vostamar {

// ---- Sorting arrays --------------------------------------------------------------------------

namespace {
std::vector<HealthSortBuffer::Buffer>& Pool() {
  static std::vector<HealthSortBuffer::Buffer> pool = [] {
    std::vector<HealthSortBuffer::Buffer> p;
    // Free refuses buffers once kMaxPooled are held, so this reservation is enough to keep the
    // pool from reallocating.
    p.reserve(HealthSortBuffer::kMaxPooled);
    return p;
  }();
  return pool;
}

// Results are read only when the query found at least one candidate; without a registry the
// caller gets this list, always empty.
std::vector<TaggedObject*>& NoCandidates() {
  static std::vector<TaggedObject*> empty;
  // The returned reference is mutable and shared, so entries an earlier caller may have added are
  // removed here.
  empty.clear();
  return empty;
}
}  // namespace

// Takes the first pooled buffer that is long enough, not the best fitting one. Ownership passes to
// the caller, who returns it through Free. A reused buffer still holds old entries, so the caller
// must keep its own count of valid ones.
HealthSortBuffer::Buffer HealthSortBuffer::Allocate(size_t capacity) {
  auto& pool = Pool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if (it->size() >= capacity) {
      Buffer b = std::move(*it);
      pool.erase(it);
      return b;
    }
  }
  return Buffer(std::max(kMinLength, capacity));
}

void HealthSortBuffer::Free(Buffer&& buffer, size_t /*poolCapacityHint*/) {
  auto& pool = Pool();
  // A refused buffer is not moved from; it stays with the caller and is released when the caller's
  // variable goes out of scope.
  if (pool.size() >= kMaxPooled || buffer.size() < kMinLength) return;
  pool.push_back(std::move(buffer));
}

void HealthSortBuffer::SortDesc(Buffer& buffer, size_t count) {
  // Only the first `count` entries take part, as those behind them may be left from an earlier
  // use. The sort is not stable, so equal values may come out in either order.
  std::sort(buffer.begin(), buffer.begin() + std::min(count, buffer.size()),
            [](const HealthEntry& a, const HealthEntry& b) { return a.value > b.value; });
}

void HealthSortBuffer::SortAsc(Buffer& buffer, size_t count) {
  std::sort(buffer.begin(), buffer.begin() + std::min(count, buffer.size()),
            [](const HealthEntry& a, const HealthEntry& b) { return a.value < b.value; });
}

size_t HealthSortBuffer::PooledCount() { return Pool().size(); }

// ---- The rule --------------------------------------------------------------------------------

void TargetPriority::Describe(eng::Fields<TargetPriority>& f) {
  f.Field("mustHaveTags", &TargetPriority::mustHaveTags);
  f.Field("mayNotHaveTags", &TargetPriority::mayNotHaveTags);
  f.Field("range", &TargetPriority::range);
  f.Field("minRange", &TargetPriority::minRange);
}

// False means there is no registry; true with an empty list means nothing matched. Each call
// replaces the list that the previous query worked on.
bool TargetPriority::Candidates() {
  TagManager* registry = TagManager::instance.get();
  if (!registry) {
    allTaggedObjects_.clear();
    return false;
  }
  registry->FindAllTaggedObjectsWithTags(allTaggedObjects_, mustHaveTags, mayNotHaveTags);
  return true;
}

TaggedObject* TargetPriority::FindClosestTaggedObject(const glm::vec3& position) {
  glm::vec3 point;
  return FindTaggedObject(position, point);
}

TaggedObject* TargetPriority::FindClosestTaggedObjectWithoutMaxDistanceCheck(
    const glm::vec3& position) {
  TagManager* registry = TagManager::instance.get();
  return registry
             ? registry->FindClosestTaggedObjectWithTags(position, mustHaveTags, mayNotHaveTags)
             : nullptr;
}

TaggedObject* TargetPriority::FindFarthestTaggedObjectWithRange(const glm::vec3& position) {
  TagManager* registry = TagManager::instance.get();
  if (!registry) return nullptr;
  TaggedObject* farthest =
      registry->FindFarthestTaggedObjectWithTags(position, mustHaveTags, mayNotHaveTags, Range());
  if (!farthest) return nullptr;
  // Testing the farthest match alone is enough: if it is nearer than the minimum, so is every
  // other match in range.
  if (TagManager::MeasureDistanceToTaggedObject(*farthest, position) < MinRange()) return nullptr;
  return farthest;
}

void TargetPriority::FindClosestTaggedObjects(const glm::vec3& position,
                                              std::span<TaggedObject*> arrayToPopulate) {
  TagManager* registry = TagManager::instance.get();
  if (!registry) {
    // The slots are cleared so that a caller reading the array does not meet pointers from an
    // earlier query.
    std::fill(arrayToPopulate.begin(), arrayToPopulate.end(), nullptr);
    return;
  }
  registry->FindClosestTaggedObjectsWithTags(position, mustHaveTags, mayNotHaveTags,
                                             arrayToPopulate, RangeSqr());
}

std::vector<TaggedObject*>& TargetPriority::FindUnsortedTaggedObjectsInRange(
    const glm::vec3& position) {
  return FindUnsortedTaggedObjectsInRange(position, Range());
}

std::vector<TaggedObject*>& TargetPriority::FindUnsortedTaggedObjectsInRange(
    const glm::vec3& position, Dist maxRange) {
  TagManager* registry = TagManager::instance.get();
  // The result refers to a shared list in both cases, so a caller that needs it beyond the next
  // query must copy it.
  if (!registry) return NoCandidates();
  return registry->FindUnsortedTaggedObjectsInRange(position, mustHaveTags, mayNotHaveTags,
                                                    maxRange);
}

void TargetPriority::FindLowestHealthTaggedObjects(const glm::vec3& position,
                                                   std::span<TaggedObject*> arrayToPopulate,
                                                   bool excludeFullHealthTargets) {
  TagManager* registry = TagManager::instance.get();
  if (!registry) {
    std::fill(arrayToPopulate.begin(), arrayToPopulate.end(), nullptr);
    return;
  }
  registry->FindLowestHealthTaggedObjectsWithTags(position, mustHaveTags, mayNotHaveTags,
                                                  arrayToPopulate, RangeSqr(),
                                                  excludeFullHealthTargets);
}

TaggedObject* TargetPriority::FindHighestHealthObjectInRange(const glm::vec3& position) {
  if (!Candidates()) return nullptr;
  const DistSqr range = RangeSqr();
  TaggedObject* best = nullptr;
  // With a strict comparison from 0, an object at 0 hit points is not chosen and ties go to the
  // earlier candidate: 50, 80, 80 gives the second.
  float bestHp = 0;
  for (TaggedObject* obj : allTaggedObjects_) {
    if (obj->GetSqrDistance(position) > range) continue;
    TaggedObject::HealthReading health;
    if (!obj->ReadHealth(health)) continue;
    if (health.hp > bestHp) {
      bestHp = health.hp;
      best = obj;
    }
  }
  return best;
}

TaggedObject* TargetPriority::FindLowestHealthObjectInRange(const glm::vec3& position,
                                                            bool excludeFullHealthTargets) {
  if (!Candidates()) return nullptr;
  const DistSqr range = RangeSqr();
  TaggedObject* best = nullptr;
  // Percentages are fractions where 1 is full health, so a start of 100 lies far above them and a
  // candidate at full health can still win when it is not excluded.
  float bestPct = 100;
  for (TaggedObject* obj : allTaggedObjects_) {
    if (obj->GetSqrDistance(position) > range) continue;
    TaggedObject::HealthReading health;
    if (!obj->ReadHealth(health)) continue;
    if (excludeFullHealthTargets && health.percentage >= 1) continue;
    if (health.percentage < bestPct) {
      bestPct = health.percentage;
      best = obj;
    }
  }
  return best;
}

void TargetPriority::FindHighestHealthObjectsInRange(const glm::vec3& position,
                                                     std::span<TaggedObject*> arrayToPopulate) {
  SeveralByHealth(position, arrayToPopulate, HealthOrder::CurrentDesc, false);
}

void TargetPriority::FindHighestMaxHealthObjectsInRange(const glm::vec3& position,
                                                        std::span<TaggedObject*> arrayToPopulate) {
  SeveralByHealth(position, arrayToPopulate, HealthOrder::MaxDesc, false);
}

void TargetPriority::FindLowestHealthObjectsInRange(const glm::vec3& position,
                                                    std::span<TaggedObject*> listToPopulate,
                                                    bool excludeFullHealthTargets) {
  SeveralByHealth(position, listToPopulate, HealthOrder::PercentageAsc, excludeFullHealthTargets);
}

// Shared by the three queries that return several objects by health; the order selects both the
// compared value and the sort direction. Only slots that receive a match are written, so the
// caller must clear the array beforehand if it reads all of it.
void TargetPriority::SeveralByHealth(const glm::vec3& position,
                                     std::span<TaggedObject*> arrayToPopulate, HealthOrder order,
                                     bool excludeFullHealthTargets) {
  if (!Candidates() || allTaggedObjects_.empty()) return;
  // Sized for all candidates, so the writes below stay in bounds even when every one of them
  // passes the filters.
  HealthSortBuffer::Buffer entries = HealthSortBuffer::Allocate(allTaggedObjects_.size());
  const DistSqr range = RangeSqr();
  size_t count = 0;
  for (TaggedObject* obj : allTaggedObjects_) {
    if (obj->GetSqrDistance(position) > range) continue;
    TaggedObject::HealthReading health;
    if (!obj->ReadHealth(health)) continue;
    float value = health.hp;
    if (order == HealthOrder::MaxDesc) value = health.maxHp;
    if (order == HealthOrder::PercentageAsc) {
      if (excludeFullHealthTargets && health.percentage >= 1) continue;
      value = health.percentage;
    }
    entries[count++] = {obj, value};
  }
  if (count >= 2) {
    if (order == HealthOrder::PercentageAsc)
      HealthSortBuffer::SortAsc(entries, count);
    else
      HealthSortBuffer::SortDesc(entries, count);
  }
  // With five matches and three slots the best three are copied; with two matches the third slot
  // keeps its old content.
  const size_t n = std::min(arrayToPopulate.size(), count);
  for (size_t i = 0; i < n; ++i) arrayToPopulate[i] = entries[i].obj;
  HealthSortBuffer::Free(std::move(entries));
}

// Gives each candidate in range its own draw and keeps the highest, which makes them equally
// likely in one pass without counting them first. Draws of 0.3, 0.9 and 0.5 choose the second.
TaggedObject* TargetPriority::FindRandomObjectInRange(const glm::vec3& position) {
  if (!Candidates()) return nullptr;
  const DistSqr range = RangeSqr();
  TaggedObject* chosen = nullptr;
  // Below every draw, so an in-range candidate is always chosen even when it draws 0.
  float bestDraw = -1;
  for (TaggedObject* obj : allTaggedObjects_) {
    if (obj->GetSqrDistance(position) > range) continue;
    const float draw = eng::Random::value();
    if (draw > bestDraw) {
      bestDraw = draw;
      chosen = obj;
    }
  }
  return chosen;
}

void TargetPriority::FindRandomObjectsInRange(const glm::vec3& position,
                                              std::span<TaggedObject*> arrayToPopulate) {
  if (arrayToPopulate.empty() || !Candidates()) return;
  // Fisher-Yates from the end, one draw per position, from the engine's global generator: one
  // stream for the whole game, so calls in the same frame give independent orders.
  for (size_t i = allTaggedObjects_.size(); i > 1; --i) {
    // Relies on Range leaving out its upper bound: with i at 4, j is 0 to 3, so the element at
    // index 3 may also stay where it is.
    const size_t j = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(i)));
    std::swap(allTaggedObjects_[i - 1], allTaggedObjects_[j]);
  }
  const DistSqr range = RangeSqr();
  size_t slot = 0;
  for (TaggedObject* obj : allTaggedObjects_) {
    // The whole list was shuffled before this range test, so the first matches met are a random
    // choice without repeats. Slots left over are not written.
    if (slot >= arrayToPopulate.size()) break;
    if (obj->GetSqrDistance(position) <= range) arrayToPopulate[slot++] = obj;
  }
}

TaggedObject* TargetPriority::FindTaggedObject(const glm::vec3& position, glm::vec3& point) {
  point = glm::vec3(0);
  TaggedObject* nearest = FindClosestTaggedObjectWithoutMaxDistanceCheck(position);
  if (!nearest) return nullptr;
  // Set before the range test, so the point is filled even when the nearest match is too far and
  // null is returned. Only a search without any match leaves it at zero.
  point = nearest->MeasuringPoint(position);
  // No other candidate needs a look: when the nearest one is out of range, all are.
  if (nearest->GetSqrDistance(position) > RangeSqr()) return nullptr;
  return nearest;
}

// The home arguments are accepted and ignored on purpose: this is the unrestricted nearest
// target. The narrowing form is FindTaggedObjectCloseToHomeInHomeRange.
TaggedObject* TargetPriority::FindTaggedObjectCloseToHome(const glm::vec3& position,
                                                          const glm::vec3& /*home*/,
                                                          DistSqr /*homeRange*/, glm::vec3& point) {
  return FindTaggedObject(position, point);
}

TaggedObject* TargetPriority::FindTaggedObjectCloseToHomeInHomeRange(const glm::vec3& position,
                                                                     const glm::vec3& home,
                                                                     DistSqr homeRange,
                                                                     glm::vec3& point) {
  TaggedObject* target = FindTaggedObject(position, point);
  if (!target) return nullptr;
  // Measures from home to the point found as seen from `position`, and compares squares: a home
  // range of 10 arrives as 100, so a point 12 away gives 144 and is rejected. The next nearest
  // target is not tried.
  if (DistSqr(eng::SqrMagnitude(point - home)) > homeRange) return nullptr;
  return target;
}

// Filters the matches in place by distance to home and to `position`, including the minimum range.
// Distances run to the object's own position, not to its measuring collider as in the other
// queries.
void TargetPriority::FindTaggedObjectsCloseToHomeInRange(const glm::vec3& position,
                                                         const glm::vec3& home, Dist homeRange,
                                                         std::vector<TaggedObject*>& outObjects) {
  outObjects.clear();
  TagManager* registry = TagManager::instance.get();
  if (!registry) return;
  registry->FindAllTaggedObjectsWithTags(outObjects, mustHaveTags, mayNotHaveTags);
  const DistSqr homeSqr = homeRange.Squared();
  const DistSqr maxSqr = Range().Squared();
  const DistSqr minSqr = MinRange().Squared();
  size_t kept = outObjects.size();
  for (size_t i = 0; i < kept;) {
    TaggedObject* obj = outObjects[i];
    bool keep = obj && obj->alive();
    if (keep) {
      const glm::vec3 at = obj->transform().position();
      const DistSqr toHome(eng::SqrMagnitude(at - home));
      const DistSqr toPosition(eng::SqrMagnitude(at - position));
      keep = toHome <= homeSqr && toPosition <= maxSqr && toPosition >= minSqr;
    }
    if (keep) {
      ++i;
    } else {
      // The last kept entry fills the gap and `i` stays, so that entry is tested next. If B fails
      // in {A, B, C}, C moves to index 1 and two remain. This avoids shifting the list but does
      // not preserve its order.
      outObjects[i] = outObjects[kept - 1];
      --kept;
    }
  }
  // Cuts off the tail, which still holds rejected or already moved entries.
  outObjects.resize(kept);
}

}  // namespace vostamar

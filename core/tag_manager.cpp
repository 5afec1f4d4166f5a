/*
 * Keeps one list of tagged objects per tag and answers queries over them. Objects join through
 * AddTaggedObject, or through OnEnable when they were enabled before the registry, which fills the
 * per-tag lists and separate buffers for enemies, players and player units. Multi-tag queries scan
 * the shortest list among the required tags and test each object's tag bits against two masks.
 * Several range queries share one temporary list and one distance buffer, so they must not
 * overlap.
 */
#include "core/tag_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "engine/core/log.h"

// Every tag in value order, for the name table and the content registration.
#define VOSTAMAR_TAGS(X)                      \
  X(PlayerOwned)                              \
  X(EnemyOwned)                               \
  X(Player)                                   \
  X(CastleCenter)                             \
  X(MeeleFighter)                             \
  X(RangedFighter)                            \
  X(Flying)                                   \
  X(PlayerUnit)                               \
  X(Building)                                 \
  X(SiegeWeapon)                              \
  X(AUTO_Alive)                               \
  X(AUTO_KnockedOutAndHealOnDawn)             \
  X(Wall)                                     \
  X(InfrastructureEconomy)                    \
  X(TakesReducedDamageFromPlayerAttacks)      \
  X(PracticeTargets)                          \
  X(FastMoving)                               \
  X(ArmoredAgainstRanged)                     \
  X(VulnerableVsRanged)                       \
  X(Monster)                                  \
  X(House)                                    \
  X(WallOrTower)                              \
  X(AUTO_Commanded)                           \
  X(TakesIncreasedDamageFromTowers)           \
  X(Tower)                                    \
  X(AUTO_NoReviveNextMorning)                 \
  X(PlayerOwnedPriorityTarget)                \
  X(BlockableEnemyProjectile)                 \
  X(Boss)                                     \
  X(UselessWallThatDoesNotBlockPath)          \
  X(Healer)                                   \
  X(MagicProjectile)                          \
  X(NaturallyVulnerableToSplash)              \
  X(NaturallyHighHealthTarget)                \
  X(UnreachableForBigEnemiesDueToLevelDesign) \
  X(PlayerShrine)                             \
  X(VodooCursed)                              \
  X(PlayerHeroUnit)                           \
  X(FireAndExplosionResistant)                \
  X(NONE)                                     \
  X(Humanoid)                                 \
  X(LargeUnit)                                \
  X(Exploding)                                \
  X(TrainingFacility)                         \
  X(Bridge)                                   \
  X(Group1)                                   \
  X(Group2)                                   \
  X(Group3)                                   \
  X(OnDeathEnemySpawner)                      \
  X(Undead)                                   \
  X(Vampire)
#define VOSTAMAR_TAG_ENTRY(name) {#name, ETag::name},

namespace vostamar {

namespace {

using Tags = std::array<std::pair<std::string_view, ETag>, TagManager::kTagCount>;

constexpr Tags kTagNames = {{VOSTAMAR_TAGS(VOSTAMAR_TAG_ENTRY)}};

// A tag left out of VOSTAMAR_TAGS would leave a zero-valued slot at the end of the table, whose
// value does not match its index, so this catches omissions as well as wrong order.
constexpr bool NamesInValueOrder() {
  for (int i = 0; i < TagManager::kTagCount; ++i)
    if (static_cast<int>(kTagNames[i].second) != i) return false;
  return true;
}
static_assert(NamesInValueOrder(), "the tag name table is indexed by tag value");

// PlayerOwned has value 0 and Building 8, so their bits are 1 and 256. Tag values must stay below
// 64, as a larger shift is undefined in C++.
constexpr uint64_t Bit(ETag t) { return uint64_t{1} << static_cast<int>(t); }

// Distance buffer shared by every registry (main thread only).
std::vector<TagManager::DistanceEntry>& DistanceBuffer() {
  static std::vector<TagManager::DistanceEntry> buffer(
      TagManager::TempDistanceBuffer::kInitialSize);
  return buffer;
}

// Keeps the order of the remaining entries, and does nothing when the object is absent.
void EraseFirst(std::vector<TaggedObject*>& list, TaggedObject* obj) {
  auto it = std::find(list.begin(), list.end(), obj);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- Tags ------------------------------------------------------------------------------------

const char* TagManager::TagName(ETag tag) {
  return IsValidTag(tag) ? kTagNames[static_cast<int>(tag)].first.data() : nullptr;
}

const std::array<std::pair<std::string_view, ETag>, TagManager::kTagCount>& TagManager::AllTags() {
  return kTagNames;
}

std::vector<ETag> TagManager::SanitizeTagValues(std::span<const int> values,
                                                const eng::Object* context) {
  std::vector<ETag> out;
  out.reserve(values.size());
  for (int v : values) {
    if (IsValidTag(v)) {
      out.push_back(static_cast<ETag>(v));
    } else {
      eng::Log::Warning("Tag value " + std::to_string(v) + " is not a tag (0 to " +
                            std::to_string(kTagCount - 1) + "); dropped.",
                        context);
    }
  }
  return out;
}

// The span points into the shared buffer, which a later Take may hand out again or move by
// resizing, so finish with one span before taking the next. Old contents are not cleared.
std::span<TagManager::DistanceEntry> TagManager::TempDistanceBuffer::Take(size_t count) {
  auto& buffer = DistanceBuffer();
  if (buffer.size() < count) {
    // Doubling needs a starting size above 0. From 100 entries, a request for 250 goes through 200
    // to 400; the buffer does not shrink again.
    size_t size = buffer.size();
    while (size < count) size *= 2;
    buffer.resize(size);
  }
  return std::span<DistanceEntry>(buffer.data(), count);
}

size_t TagManager::TempDistanceBuffer::Capacity() { return DistanceBuffer().size(); }

// ---- Lifecycle and registration --------------------------------------------------------------

eng::Ref<TagManager> TagManager::instance;

void TagManager::OnEnable() {
  instance = this;
  // Objects enabled before the registry woke found none (or only a previous level's, now gone);
  // they join now, in scene order, so the level's load order cannot leave anyone unregistered.
  for (TaggedObject* obj : eng::FindObjectsOfType<TaggedObject>()) {
    if (!obj->isActiveAndEnabled() || obj->tagManager) continue;
    // A mark left over from an earlier registry would make AddTaggedObject return at once.
    obj->registered_ = false;
    obj->tagManager = this;
    // AddTaggedObject reads the bitfield to fill its buffers, so it must be rebuilt from the tags
    // first.
    obj->SetTagBitfieldFromTags();
    AddTaggedObject(obj);
  }
}

// The per-tag lists are filled from obj->tags while the buffers rely on obj->Bits(), so the two
// must agree at this point. The registered mark turns a second call into a no-op.
void TagManager::AddTaggedObject(TaggedObject* obj) {
  if (!obj || obj->registered_) return;
  obj->registered_ = true;
  obj->tagManager = this;
  for (ETag tag : obj->tags) AddTag(obj, tag);
  const uint64_t bits = obj->Bits();
  if (bits & Bit(ETag::EnemyOwned)) bufferedEnemyUnits_.push_back(obj);
  // Players need the duplicate check because RemoveTaggedObject leaves them in bufferedPlayers_,
  // so one that leaves and rejoins is still listed.
  if ((bits & Bit(ETag::Player)) &&
      std::find(bufferedPlayers_.begin(), bufferedPlayers_.end(), obj) == bufferedPlayers_.end())
    bufferedPlayers_.push_back(obj);
  if (bits & Bit(ETag::PlayerUnit)) bufferedPlayerUnits_.push_back(obj);
}

// Works from the tags the object has now: a tag dropped from obj->tags without a RemoveTag call
// would leave the object in that tag's list. Players stay in bufferedPlayers_ until ForgetPlayer.
void TagManager::RemoveTaggedObject(TaggedObject* obj) {
  if (!obj || !obj->registered_) return;
  obj->registered_ = false;
  EraseFirst(bufferedEnemyUnits_, obj);
  EraseFirst(bufferedPlayerUnits_, obj);
  for (ETag tag : obj->tags) RemoveTag(obj, tag);
}

// Changes only this tag's list; the object's own tags and bits, and the enemy and player buffers,
// are left as they are. An object is listed once per tag even if its tags repeat.
void TagManager::AddTag(TaggedObject* obj, ETag tag) {
  if (!obj || !IsValidTag(tag)) return;
  List& list = dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)];
  if (std::find(list.begin(), list.end(), obj) == list.end()) list.push_back(obj);
}

void TagManager::RemoveTag(TaggedObject* obj, ETag tag) {
  if (!obj || !IsValidTag(tag)) return;
  EraseFirst(dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)], obj);
}

// The lists hold raw pointers and this reads the object's registered mark, so it has to run before
// a destroyed object's memory is released.
void TagManager::ForgetPlayer(TaggedObject* obj) {
  std::erase(bufferedPlayers_, obj);
  // A destroyed object that never left (destroyed while registered) must not stay anywhere.
  if (obj && obj->registered_) RemoveTaggedObject(obj);
}

// ---- Counts ----------------------------------------------------------------------------------

int TagManager::CountObjectsWithTag(ETag tag) const {
  if (!IsValidTag(tag)) return 0;
  return static_cast<int>(dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)].size());
}

// For the last two arguments NONE switches the condition off, although the mask queries treat it
// as a tag with its own bit.
int TagManager::CountAllTaggedObjectsWithTag(ETag mustHave, ETag mustHaveToo,
                                             ETag mayNotHave) const {
  if (!IsValidTag(mustHave)) return 0;
  int count = 0;
  for (const TaggedObject* obj : dictonaryOfListsOfTaggedObjects_[static_cast<int>(mustHave)]) {
    if (mustHaveToo != ETag::NONE && !obj->Contains(mustHaveToo)) continue;
    if (mayNotHave != ETag::NONE && obj->Contains(mayNotHave)) continue;
    ++count;
  }
  return count;
}

// ---- Tag queries -----------------------------------------------------------------------------

const TagManager::List* TagManager::PickCandidates(std::span<const ETag> mustHave,
                                                   std::span<const ETag> mayNotHave,
                                                   uint64_t& mustMask,
                                                   uint64_t& mustNotMask) const {
  // An empty requirement matches nothing rather than everything.
  if (mustHave.empty()) return nullptr;
  const List* shortest = nullptr;
  mustMask = 0;
  for (ETag tag : mustHave) {
    // Nothing can carry a value outside the tag range.
    if (!IsValidTag(tag)) return nullptr;
    mustMask |= Bit(tag);
    const List& list = dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)];
    // Each required tag's list holds every match, so scanning the shortest is enough: with 300
    // PlayerOwned and 40 Building objects, only 40 are checked. Equal lengths keep the tag named
    // first, and the chosen list sets the order of the results.
    if (!shortest || list.size() < shortest->size()) shortest = &list;
  }
  mustNotMask = 0;
  for (ETag tag : mayNotHave)
    if (IsValidTag(tag)) mustNotMask |= Bit(tag);
  return shortest;
}

// Walks the live tag list, so visit must not register, remove or retag objects, which could
// invalidate the loop. Requiring PlayerOwned and Building makes must 257; an object passes only
// with both bits set and no bit of mustNot.
template <class F>
void TagManager::ForEachCandidate(std::span<const ETag> mustHave, std::span<const ETag> mayNotHave,
                                  F&& visit) const {
  uint64_t must = 0, mustNot = 0;
  const List* list = PickCandidates(mustHave, mayNotHave, must, mustNot);
  if (!list) return;
  for (TaggedObject* obj : *list) {
    const uint64_t bits = obj->Bits();
    if ((bits & must) == must && (bits & mustNot) == 0) visit(obj);
  }
}

void TagManager::FindAllTaggedObjectsWithTag(std::vector<TaggedObject*>& list, ETag tag) const {
  list.clear();
  if (!IsValidTag(tag)) return;
  const List& own = dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)];
  list.insert(list.end(), own.begin(), own.end());
}

// Returns the live list without a copy: later registrations and removals change it and may
// invalidate iterators the caller holds. The static empty list gives invalid tags something to
// refer to.
const std::vector<TaggedObject*>& TagManager::FindAllTaggedObjectsWithTagDirect_UseWithCare(
    ETag tag) const {
  static const List kEmpty;
  return IsValidTag(tag) ? dictonaryOfListsOfTaggedObjects_[static_cast<int>(tag)] : kEmpty;
}

void TagManager::FindAllTaggedObjectsWithTags(std::vector<TaggedObject*>& list,
                                              std::span<const ETag> mustHaveTags,
                                              std::span<const ETag> mayNotHaveTags) const {
  list.clear();
  ForEachCandidate(mustHaveTags, mayNotHaveTags, [&](TaggedObject* obj) { list.push_back(obj); });
}

// Compares squared distances, which rank the same as real ones and need no root. On a tie the
// object visited first stays; with no match the result is null.
TaggedObject* TagManager::FindClosestTaggedObjectWithTags(const glm::vec3& position,
                                                          std::span<const ETag> mustHave,
                                                          std::span<const ETag> mayNotHave) const {
  TaggedObject* best = nullptr;
  float bestSqr = std::numeric_limits<float>::max();
  ForEachCandidate(mustHave, mayNotHave, [&](TaggedObject* obj) {
    const float d = obj->GetSqrDistance(position).value;
    if (d < bestSqr) {
      bestSqr = d;
      best = obj;
    }
  });
  return best;
}

// Fills array nearest first and leaves spare slots null. With 3 slots and 7 objects in range the 3
// nearest are kept; with 2 in range the third slot is null. maxDistance is squared and inclusive.
void TagManager::FindClosestTaggedObjectsWithTags(const glm::vec3& position,
                                                  std::span<const ETag> mustHave,
                                                  std::span<const ETag> mayNotHave,
                                                  std::span<TaggedObject*> array,
                                                  DistSqr maxDistance) {
  std::fill(array.begin(), array.end(), nullptr);
  FindAllTaggedObjectsWithTags(tempTaggedObjectList_, mustHave, mayNotHave);
  if (tempTaggedObjectList_.empty()) return;

  std::span<DistanceEntry> buffer = TempDistanceBuffer::Take(tempTaggedObjectList_.size());
  size_t entries = 0;
  for (TaggedObject* obj : tempTaggedObjectList_) {
    const float d = obj->GetSqrDistance(position).value;
    if (d <= maxDistance.value) buffer[entries++] = {obj, d};
  }

  // Only the slots the caller has room for need to be in order.
  const size_t kept = std::min(array.size(), entries);
  if (entries >= 2) {
    std::partial_sort(buffer.begin(), buffer.begin() + kept, buffer.begin() + entries,
                      [](const DistanceEntry& a, const DistanceEntry& b) {
                        return a.distanceSqr < b.distanceSqr;
                      });
  }
  for (size_t i = 0; i < kept; ++i) array[i] = buffer[i].taggedObject;
}

// The limit is a plain distance, so each candidate's root is taken before comparing. An object
// exactly at maxRange counts, and null means none was within it.
TaggedObject* TagManager::FindFarthestTaggedObjectWithTags(const glm::vec3& position,
                                                           std::span<const ETag> mustHave,
                                                           std::span<const ETag> mayNotHave,
                                                           Dist maxRange) const {
  TaggedObject* best = nullptr;
  float bestDist = std::numeric_limits<float>::lowest();
  ForEachCandidate(mustHave, mayNotHave, [&](TaggedObject* obj) {
    const float d = obj->GetSqrDistance(position).Root().value;
    if (d <= maxRange.value && d > bestDist) {
      bestDist = d;
      best = obj;
    }
  });
  return best;
}

// The result is tempTaggedObjectList_ itself, so the next query that uses that list overwrites it;
// copy whatever must last longer.
std::vector<TaggedObject*>& TagManager::FindUnsortedTaggedObjectsInRange(
    const glm::vec3& position, std::span<const ETag> mustHave, std::span<const ETag> mayNotHave,
    Dist maxDistance) {
  List& list = tempTaggedObjectList_;
  FindAllTaggedObjectsWithTags(list, mustHave, mayNotHave);
  size_t kept = list.size();
  for (size_t i = 0; i < kept;) {
    if (list[i]->GetSqrDistance(position).Root().value > maxDistance.value) {
      // Fills the gap with the last kept entry and leaves i in place, so that entry is tested
      // next. From A, B, C, D with only B out of range, the result is A, D, C.
      list[i] = list[kept - 1];
      --kept;
    } else {
      ++i;
    }
  }
  list.resize(kept);
  return list;
}

// Keeps the lowest health percentages within range, as many as array has slots, in no sorted
// order; slots left over are null.
void TagManager::FindLowestHealthTaggedObjectsWithTags(
    const glm::vec3& position, std::span<const ETag> mustHave, std::span<const ETag> mayNotHave,
    std::span<TaggedObject*> array, DistSqr maxDistance, bool excludeFullHealthTargets) {
  std::fill(array.begin(), array.end(), nullptr);
  if (array.empty()) return;
  FindAllTaggedObjectsWithTags(tempTaggedObjectList_, mustHave, mayNotHave);
  // The percentage of each filled slot (in the entry's value field), so finding the worst slot
  // reads no hit points again.
  std::span<DistanceEntry> slotPct = TempDistanceBuffer::Take(array.size());
  size_t filled = 0;
  size_t worst = 0;
  // Matters only once every slot is filled, since until then candidates are taken whatever their
  // health. Each replacement needs a new scan because the old worst is gone.
  auto findWorst = [&] {
    worst = 0;
    for (size_t i = 1; i < array.size(); ++i)
      if (slotPct[i].distanceSqr > slotPct[worst].distanceSqr) worst = i;
  };
  for (TaggedObject* obj : tempTaggedObjectList_) {
    if (obj->GetSqrDistance(position).value > maxDistance.value) continue;
    TaggedObject::HealthReading health;
    // Candidates without hit points have no percentage to compare.
    if (!obj->ReadHealth(health)) continue;
    if (excludeFullHealthTargets && health.percentage >= 1) continue;

    if (filled < array.size()) {
      array[filled] = obj;
      slotPct[filled] = {obj, health.percentage};
      if (++filled == array.size()) findWorst();
    } else if (health.percentage < slotPct[worst].distanceSqr) {
      // With slots at 0.9 and 0.4, a candidate at 0.6 replaces the 0.9, and slot 0 stays the worst
      // at 0.6. An equal percentage does not replace.
      array[worst] = obj;
      slotPct[worst] = {obj, health.percentage};
      findWorst();
    }
  }
}

// ---- Measuring -------------------------------------------------------------------------------

DistSqr TagManager::MeasureSQRDistanceToTaggedObject(const TaggedObject& obj,
                                                     const glm::vec3& position) {
  return obj.GetSqrDistance(position);
}

// Costs a square root on top of the squared measure; where only the order of distances matters,
// the squared version gives the same answer.
Dist TagManager::MeasureDistanceToTaggedObject(const TaggedObject& obj, const glm::vec3& position) {
  return obj.GetSqrDistance(position).Root();
}

glm::vec3 TagManager::MeasureDirectionToTaggedObject(const TaggedObject& obj,
                                                     const glm::vec3& position) {
  return obj.GetOffsetFromOrigin(position);
}

}  // namespace vostamar

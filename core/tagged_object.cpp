/*
 * Keeps three views of an entity's tags in agreement: the ordered list, the 64-bit mask and the
 * entity's place in the registry's per-tag lists. Enabling fills the mask from the list and then
 * registers; disabling takes the object out again. Single tag changes update list and mask first
 * and reach the registry only while the object is registered, whereas loading a match swaps the
 * whole list by leaving and rejoining. The class also gives queries the point to measure to and
 * the hit points to compare.
 */
#include "core/tagged_object.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "economy/shrine.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace vostamar {

namespace {
// A new control group must be added both here and in IsGroupTag: this array drives leaving the
// other groups, the function drives stripping groups on load.
constexpr ETag kGroupTags[] = {ETag::Group1, ETag::Group2, ETag::Group3};
bool IsGroupTag(ETag t) { return t == ETag::Group1 || t == ETag::Group2 || t == ETag::Group3; }
}  // namespace

void TaggedObject::Describe(eng::Fields<TaggedObject>& f) {
  f.Field("tags", &TaggedObject::tags);
  f.Field("onUnitGroupChanged", &TaggedObject::onUnitGroupChanged);
  f.Field("colliderForBigOjectsToMeasureDistance",
          &TaggedObject::colliderForBigOjectsToMeasureDistance);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void TaggedObject::Awake() {
  transform_ = &transform();
  // Authored lists may hold numbers outside the tag range; they must never reach the mask.
  if (std::any_of(tags.begin(), tags.end(), [](ETag t) { return !TagManager::IsValidTag(t); })) {
    std::vector<int> raw;
    raw.reserve(tags.size());
    for (ETag t : tags) raw.push_back(static_cast<int>(t));
    tags = TagManager::SanitizeTagValues(raw, this);
  }
}

void TaggedObject::OnEnable() {
  TagManager* registry = Registry();
  // The mask is filled before the object enters the lists, because queries test the mask of the
  // objects they find there.
  SetTagBitfieldFromTags();
  if (registry) registry->AddTaggedObject(this);
}

void TaggedObject::OnDisable() {
  // Uses the stored reference, not the current instance, so the object leaves the registry it
  // joined even when a newer one has taken over.
  if (TagManager* registry = tagManager.get()) registry->RemoveTaggedObject(this);
  registered_ = false;
}

void TaggedObject::OnDestroy() {
  if (TagManager* registry = tagManager.get()) registry->ForgetPlayer(this);
}

TagManager* TaggedObject::Registry() {
  if (!tagManager) tagManager = TagManager::instance.get();
  return tagManager.get();
}

vostamar::Hp* TaggedObject::Hp() {
  // The type needs its namespace because inside the class plain Hp names this method. Without the
  // component, null is stored and the lookup repeats on the next call.
  vostamar::Hp* h = hp.get();
  if (!h) {
    h = GetComponent<vostamar::Hp>();
    hp = h;
  }
  return h;
}

vostamar::Shrine* TaggedObject::Shrine() {
  if (vostamar::Shrine* s = shrineCache.get()) return s;
  return GetComponent<vostamar::Shrine>();
}

PathfindMovementPlayerunit* TaggedObject::PlayerUnitMovement() {
  PathfindMovementPlayerunit* m = playerUnitMovement_.get();
  if (!m) {
    m = GetComponent<PathfindMovementPlayerunit>();
    playerUnitMovement_ = m;
  }
  return m;
}

bool TaggedObject::ReadHealth(HealthReading& out) {
  vostamar::Hp* h = Hp();
  if (!h) return false;
  out.hp = h->hp;
  out.maxHp = h->maxHp;
  out.percentage = h->HpPercentage();
  return true;
}

// ---- Tags ------------------------------------------------------------------------------------

void TaggedObject::AddTag(ETag tag) {
  if (!TagManager::IsValidTag(tag)) {
    eng::Log::Warning("AddTag: " + std::to_string(static_cast<int>(tag)) + " is not a tag.", this);
    return;
  }
  if (Bits() & BitOf(tag)) return;
  tags.push_back(tag);
  tagBitfield = static_cast<int64_t>(Bits() | BitOf(tag));
  // Only a registered object may enter the lists: a disabled one would never be taken out.
  if (registered_)
    if (TagManager* registry = tagManager.get()) registry->AddTag(this, tag);
}

void TaggedObject::RemoveTag(ETag tag) {
  // The range test comes first because shifting by a negative value, or by 64 or more, is
  // undefined.
  if (!TagManager::IsValidTag(tag) || !(Bits() & BitOf(tag))) return;
  // Erases every copy: an authored list may hold a tag twice, while the mask has one bit for it.
  std::erase(tags, tag);
  tagBitfield = static_cast<int64_t>(Bits() & ~BitOf(tag));
  if (registered_)
    if (TagManager* registry = tagManager.get()) registry->RemoveTag(this, tag);
}

void TaggedObject::AddUnitGroupTag(ETag tag) {
  // Rejoining the current group raises no event. Moving from Group1 to Group2 raises one, after
  // both changes are done.
  if (Contains(tag)) return;
  for (ETag group : kGroupTags)
    if (group != tag) RemoveTag(group);
  AddTag(tag);
  onUnitGroupChanged.Invoke();
}

void TaggedObject::RemoveUnitGroupTag(ETag tag) {
  RemoveTag(tag);
  onUnitGroupChanged.Invoke();
}

bool TaggedObject::Match(std::span<const ETag> mustHaveTags,
                         std::span<const ETag> mustNotHaveTags) const {
  for (ETag own : tags)
    if (std::find(mustNotHaveTags.begin(), mustNotHaveTags.end(), own) != mustNotHaveTags.end())
      return false;
  for (ETag must : mustHaveTags)
    if (std::find(tags.begin(), tags.end(), must) == tags.end()) return false;
  return true;
}

int64_t TaggedObject::CreateBitfieldFromTags(std::span<const ETag> tags) {
  uint64_t mask = 0;
  for (ETag t : tags)
    if (TagManager::IsValidTag(t)) mask |= BitOf(t);
  return static_cast<int64_t>(mask);
}

void TaggedObject::SetTagBitfieldFromTags() {
  tagBitfield = static_cast<int64_t>(Bits() | static_cast<uint64_t>(CreateBitfieldFromTags(tags)));
}

void TaggedObject::ReplaceTags(std::vector<ETag> newTags) {
  std::erase_if(newTags, [](ETag t) { return !TagManager::IsValidTag(t); });
  // Decided once, before leaving, so rejoining does not depend on what the removal does to
  // registered_.
  TagManager* registry = registered_ ? tagManager.get() : nullptr;
  if (registry) registry->RemoveTaggedObject(this);
  tags = std::move(newTags);
  // Assigned rather than ORed as in SetTagBitfieldFromTags, so tags that were dropped also lose
  // their bits.
  tagBitfield = CreateBitfieldFromTags(tags);
  if (registry) registry->AddTaggedObject(this);
}

// ---- Measuring -------------------------------------------------------------------------------

glm::vec3 TaggedObject::ColliderPoint(const glm::vec3& origin) const {
  if (const eng::Collider* c = colliderForBigOjectsToMeasureDistance.get())
    return c->ClosestPoint(origin);
  // Before Awake has cached the transform, it is fetched directly.
  return (transform_ ? transform_ : &transform())->position();
}

// ---- Match save ------------------------------------------------------------------------------

std::string TaggedObject::TagsSaveIdentifier() const {
  return SaveLoadEntity::SaveNameOf(gameObject()) + "_tags";
}

void TaggedObject::OnLoad(const std::string& guid) {
  std::vector<int> values;
  if (SaveLoadEntity::TryLoadObjectValue(guid, gameObject(), "_tags", values))
    ApplyLoadedTagValues(values);
}

void TaggedObject::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, TagsSaveIdentifier(), tags);
}

void TaggedObject::ApplyLoadedTagValues(std::span<const int> values) {
  std::vector<ETag> loaded = TagManager::SanitizeTagValues(values, this);
  // Tested before groups are stripped: stored {7, 45} becomes {7}, and {45} alone leaves no tags,
  // but {99} holds no valid tag and keeps the current ones.
  if (loaded.empty()) return;
  std::erase_if(loaded, IsGroupTag);
  ReplaceTags(std::move(loaded));
}

}  // namespace vostamar

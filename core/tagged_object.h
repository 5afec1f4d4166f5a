#pragma once
// The tag carrier of every entity that others must find: its tags as a list and as a mask, its
// registration with the level's TagManager while enabled, and the point distances are measured to.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
}  // namespace eng

namespace vostamar {

class Hp;
class PathfindMovementPlayerunit;
class Shrine;

class TaggedObject : public eng::Behaviour, public ISaveLoad {
 public:
  /// The object's tags in insertion order; authored, changed at run time. Default: none.
  std::vector<ETag> tags;
  /// Raised when a control-group tag is added or removed through the group operations.
  eng::Event<> onUnitGroupChanged;
  /// Bit i is set when tag value i is in `tags`.
  int64_t tagBitfield = 0;
  /// The registry this object registers with (the level's, taken on first need).
  eng::Ref<TagManager> tagManager;
  /// Cached hit points of the same object.
  eng::Ref<vostamar::Hp> hp;
  /// Optional: when set, distances to this object are measured to this collider's closest point
  /// instead of to the object's position (big buildings). Default: none.
  eng::Ref<eng::Collider> colliderForBigOjectsToMeasureDistance;
  /// The shrine of the object when set; otherwise the shrine accessor looks it up each call.
  eng::Ref<vostamar::Shrine> shrineCache;

  static void Describe(eng::Fields<TaggedObject>& f);

  const std::vector<ETag>& Tags() const { return tags; }
  int64_t TagBitfield() const { return tagBitfield; }
  /// The hit points of the object, looked up again when the cache is empty or destroyed.
  vostamar::Hp* Hp();
  /// The shrine component of the object: the cache when set, else a fresh lookup (not cached).
  vostamar::Shrine* Shrine();
  /// The player-unit mover of the object (none on other objects), cached as Hp is.
  PathfindMovementPlayerunit* PlayerUnitMovement();

  void AddTag(ETag tag);
  void RemoveTag(ETag tag);
  bool Contains(ETag tag) const {
    return TagManager::IsValidTag(tag) && (Bits() & BitOf(tag)) != 0;
  }
  /// A unit is in at most one control group: joining one leaves the others.
  void AddUnitGroupTag(ETag tag);
  void RemoveUnitGroupTag(ETag tag);

  /// False when any of the object's tags is in `mustNotHaveTags` or any must-have tag is missing.
  bool Match(std::span<const ETag> mustHaveTags, std::span<const ETag> mustNotHaveTags) const;
  /// True when the mask shares no bit with `mustNotHave` and holds every bit of `mustHave`.
  bool Match(int64_t mustHaveBitfieldTags, int64_t mustNotHaveBitfieldTags) const {
    const uint64_t m = Bits();
    const uint64_t must = static_cast<uint64_t>(mustHaveBitfieldTags);
    return (m & static_cast<uint64_t>(mustNotHaveBitfieldTags)) == 0 && (m & must) == must;
  }
  /// The OR of the bits of the tags (values outside 0 … 50 add nothing).
  static int64_t CreateBitfieldFromTags(std::span<const ETag> tags);
  /// ORs the bits of every tag in `tags` into the mask; bits already set stay set.
  void SetTagBitfieldFromTags();
  /// Replaces the tags as a reload does: leaves the registry, replaces the list, rebuilds the
  /// mask from it and registers again, so list, mask and registry agree.
  void ReplaceTags(std::vector<ETag> newTags);

  /// From `origin` to the measuring point: the collider's closest point, or the position.
  glm::vec3 GetOffsetFromOrigin(const glm::vec3& origin) const {
    return MeasuringPoint(origin) - origin;
  }
  DistSqr GetSqrDistance(const glm::vec3& position) const {
    return DistSqr(eng::SqrMagnitude(GetOffsetFromOrigin(position)));
  }
  /// The measuring point seen from `origin`. Inline: every query measures every candidate.
  glm::vec3 MeasuringPoint(const glm::vec3& origin) const {
    if (colliderForBigOjectsToMeasureDistance.generation() != 0) return ColliderPoint(origin);
    return (transform_ ? transform_ : &transform())->position();
  }

  /// Registered with a registry (between enable and disable).
  bool registered() const { return registered_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "TaggedObject"; }

  // Match save: the tag list under "<object name>_tags"; control groups never survive a reload.
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;
  /// The save identifier of the tag list: the object's save name (SaveLoadEntity::SaveNameOf)
  /// and "_tags".
  std::string TagsSaveIdentifier() const;
  /// What a reload does with the stored values: range-checked, groups stripped, then replaced
  /// when at least one valid tag was stored.
  void ApplyLoadedTagValues(std::span<const int> values);

 private:
  friend class TagManager;
  friend class TargetPriority;
  /// The hit points the health strategies compare.
  struct HealthReading {
    float hp = 0;          ///< Current hit points.
    float maxHp = 0;       ///< Maximum hit points.
    float percentage = 0;  ///< hp / maxHp.
  };
  /// False when the object has no hit points.
  bool ReadHealth(HealthReading& out);
  static constexpr uint64_t BitOf(ETag tag) { return uint64_t{1} << static_cast<int>(tag); }
  uint64_t Bits() const { return static_cast<uint64_t>(tagBitfield); }
  TagManager* Registry();
  /// The measuring collider's closest point; the position once the collider is gone.
  glm::vec3 ColliderPoint(const glm::vec3& origin) const;

  eng::Transform* transform_ = nullptr;
  eng::Ref<PathfindMovementPlayerunit> playerUnitMovement_;
  bool registered_ = false;
};

}  // namespace vostamar

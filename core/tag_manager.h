#pragma once
// The level's entity tag registry: one list of tagged objects per tag, and the queries that
// targeting, auras, the HUD, the tutorial and the score use to find objects by tags and distance.
//
// Every query walks only the shortest list of its must-have tags, tests each object with two mask
// operations, and reuses the registry's work list and distance buffer, so a query in the steady
// state allocates nothing. Single results give ties to the first object in registry order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vostamar {

class TaggedObject;
class BuildingInteractor;
class Coin;

class DistSqr;

/// A plain distance in world units. Distinct from DistSqr so that a range parameter can only be
/// passed in the form the query compares with.
class Dist {
 public:
  constexpr explicit Dist(float v) : value(v) {}
  constexpr DistSqr Squared() const;
  constexpr auto operator<=>(const Dist&) const = default;
  float value;  ///< World units.
};

/// A squared distance in world units squared.
class DistSqr {
 public:
  constexpr explicit DistSqr(float v) : value(v) {}
  static constexpr DistSqr Of(Dist d) { return DistSqr(d.value * d.value); }
  Dist Root() const { return Dist(std::sqrt(value)); }
  constexpr auto operator<=>(const DistSqr&) const = default;
  float value;  ///< World units squared.
};

constexpr DistSqr Dist::Squared() const { return DistSqr::Of(*this); }

class TagManager : public eng::Behaviour {
 public:
  /// The entity tags. Each value is also the tag's bit in a 64-bit mask; the values do not follow
  /// the declaration order (NONE, declared first, is 39).
  enum class ETag : int {
    NONE = 39,  ///< No tag, where an operation takes an optional one.
    PlayerOwned = 0,
    EnemyOwned = 1,
    Player = 2,
    CastleCenter = 3,
    MeeleFighter = 4,
    RangedFighter = 5,
    Flying = 6,
    PlayerUnit = 7,
    Building = 8,
    SiegeWeapon = 9,
    AUTO_Alive = 10,                    ///< Kept by hit points: standing.
    AUTO_KnockedOutAndHealOnDawn = 11,  ///< Kept by hit points: knocked out until dawn.
    Wall = 12,
    InfrastructureEconomy = 13,
    TakesReducedDamageFromPlayerAttacks = 14,
    PracticeTargets = 15,
    FastMoving = 16,
    ArmoredAgainstRanged = 17,
    VulnerableVsRanged = 18,
    Monster = 19,
    House = 20,
    WallOrTower = 21,
    AUTO_Commanded = 22,  ///< Kept by commanding: a player unit following the hero.
    TakesIncreasedDamageFromTowers = 23,
    Tower = 24,
    AUTO_NoReviveNextMorning = 25,  ///< Kept by hit points: stays down at dawn.
    PlayerOwnedPriorityTarget = 26,
    BlockableEnemyProjectile = 27,
    Boss = 28,
    UselessWallThatDoesNotBlockPath = 29,
    Healer = 30,
    MagicProjectile = 31,
    NaturallyVulnerableToSplash = 32,
    NaturallyHighHealthTarget = 33,
    UnreachableForBigEnemiesDueToLevelDesign = 34,
    PlayerShrine = 35,
    VodooCursed = 36,
    PlayerHeroUnit = 37,
    FireAndExplosionResistant = 38,
    Humanoid = 40,
    LargeUnit = 41,
    Exploding = 42,
    TrainingFacility = 43,
    Bridge = 44,
    Group1 = 45,  ///< Control group 1 (at most one group per unit).
    Group2 = 46,
    Group3 = 47,
    OnDeathEnemySpawner = 48,
    Undead = 49,
    Vampire = 50,
  };
  /// Number of tag values (0 … 50).
  static constexpr int kTagCount = 51;

  /// The name of a tag value; null for a value outside 0 … 50.
  static const char* TagName(ETag tag);
  /// Every tag with its name, in value order (for content registration).
  static const std::array<std::pair<std::string_view, ETag>, kTagCount>& AllTags();
  /// True for the values 0 … 50.
  static constexpr bool IsValidTag(int value) { return value >= 0 && value < kTagCount; }
  static constexpr bool IsValidTag(ETag tag) { return IsValidTag(static_cast<int>(tag)); }
  /// The tags among `values` that are in range, in order; every other value is dropped with a
  /// warning naming `context`. Saves and content pass their raw values through here.
  static std::vector<ETag> SanitizeTagValues(std::span<const int> values,
                                             const eng::Object* context);

  struct DistanceEntry {
    TaggedObject* taggedObject = nullptr;
    float distanceSqr = 0;
  };
  /// The distance buffer shared by every registry (main thread only); it grows by doubling and
  /// never shrinks.
  struct TempDistanceBuffer {
    static constexpr size_t kInitialSize = 256;
    /// A buffer of at least `count` entries.
    static std::span<DistanceEntry> Take(size_t count);
    static size_t Capacity();
  };

  /// The level's registry: the one enabled last (a newer one takes over, the older one stays);
  /// none outside a level or once it is destroyed. Never searches the scenes, so the hot paths
  /// may read it freely.
  static eng::Ref<TagManager> instance;

  /// Building interactors of the level; each adds itself when it starts, removes itself when
  /// destroyed.
  std::vector<eng::Ref<BuildingInteractor>> playerBuildingInteractors;
  /// Coins that register with the registry (those marked to), added when they start.
  std::vector<eng::Ref<Coin>> freeCoins;
  /// Every coin of the level.
  std::vector<eng::Ref<Coin>> coins;

  void OnEnable() override;
  const char* typeName() const override { return "TagManager"; }

  // Registration.
  void AddTaggedObject(TaggedObject* obj);
  void RemoveTaggedObject(TaggedObject* obj);
  /// Adds the object to the tag's list unless it is already there.
  void AddTag(TaggedObject* obj, ETag tag);
  /// Removes the object from the tag's list when it is there.
  void RemoveTag(TaggedObject* obj, ETag tag);
  /// A destroyed hero leaves the list of heroes (disabling alone keeps it there).
  void ForgetPlayer(TaggedObject* obj);

  /// Objects that registered carrying PlayerUnit, EnemyOwned and Player.
  const std::vector<TaggedObject*>& PlayerUnits() const { return bufferedPlayerUnits_; }
  const std::vector<TaggedObject*>& EnemyUnits() const { return bufferedEnemyUnits_; }
  const std::vector<TaggedObject*>& Players() const { return bufferedPlayers_; }

  // Counts.
  int CountObjectsWithTag(ETag tag) const;
  int CountAllTaggedObjectsWithTag(ETag tag) const { return CountObjectsWithTag(tag); }
  /// Objects with `mustHave` that also carry `mustHaveToo` and not `mayNotHave` (either of those
  /// two is ignored when it is NONE).
  int CountAllTaggedObjectsWithTag(ETag mustHave, ETag mustHaveToo, ETag mayNotHave) const;

  // Tag queries.
  /// Clears `list` and copies the tag's whole list into it.
  void FindAllTaggedObjectsWithTag(std::vector<TaggedObject*>& list, ETag tag) const;
  /// The registry's own list of the tag; callers must not change it.
  const std::vector<TaggedObject*>& FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag tag) const;
  /// Objects with every must-have tag and no may-not-have tag, in the registration order of the
  /// shortest must-have list; empty when there is no must-have tag.
  void FindAllTaggedObjectsWithTags(std::vector<TaggedObject*>& list,
                                    std::span<const ETag> mustHaveTags,
                                    std::span<const ETag> mayNotHaveTags) const;
  /// Nearest match; none when nothing matches.
  TaggedObject* FindClosestTaggedObjectWithTags(const glm::vec3& position,
                                                std::span<const ETag> mustHave,
                                                std::span<const ETag> mayNotHave) const;
  /// The nearest matches within `maxDistance`, nearest first, into `array`; other slots none.
  void FindClosestTaggedObjectsWithTags(const glm::vec3& position, std::span<const ETag> mustHave,
                                        std::span<const ETag> mayNotHave,
                                        std::span<TaggedObject*> array, DistSqr maxDistance);
  /// Farthest match within `maxRange`; none when none is that near.
  TaggedObject* FindFarthestTaggedObjectWithTags(const glm::vec3& position,
                                                 std::span<const ETag> mustHave,
                                                 std::span<const ETag> mayNotHave,
                                                 Dist maxRange) const;
  /// Matches within `maxDistance` in no particular order. Returns the registry's work list,
  /// valid until the next query.
  std::vector<TaggedObject*>& FindUnsortedTaggedObjectsInRange(const glm::vec3& position,
                                                               std::span<const ETag> mustHave,
                                                               std::span<const ETag> mayNotHave,
                                                               Dist maxDistance);
  /// The lowest hit-point percentages within `maxDistance` into `array`, unsorted; other slots
  /// none. Matches without hit points are skipped.
  void FindLowestHealthTaggedObjectsWithTags(const glm::vec3& position,
                                             std::span<const ETag> mustHave,
                                             std::span<const ETag> mayNotHave,
                                             std::span<TaggedObject*> array, DistSqr maxDistance,
                                             bool excludeFullHealthTargets);

  // Measuring: to the closest point of the object's measuring collider, else to its position.
  static DistSqr MeasureSQRDistanceToTaggedObject(const TaggedObject& obj,
                                                  const glm::vec3& position);
  static Dist MeasureDistanceToTaggedObject(const TaggedObject& obj, const glm::vec3& position);
  /// From the position to the measuring point, not normalised.
  static glm::vec3 MeasureDirectionToTaggedObject(const TaggedObject& obj,
                                                  const glm::vec3& position);

 private:
  friend class TaggedObject;
  using List = std::vector<TaggedObject*>;
  /// The shortest list of the must-have tags and the two masks; null list when nothing can match.
  const List* PickCandidates(std::span<const ETag> mustHave, std::span<const ETag> mayNotHave,
                             uint64_t& mustMask, uint64_t& mustNotMask) const;
  template <class F>
  void ForEachCandidate(std::span<const ETag> mustHave, std::span<const ETag> mayNotHave,
                        F&& visit) const;

  std::array<List, kTagCount> dictonaryOfListsOfTaggedObjects_;
  List tempTaggedObjectList_;
  List bufferedPlayerUnits_;
  List bufferedEnemyUnits_;
  List bufferedPlayers_;
};

using ETag = TagManager::ETag;

}  // namespace vostamar

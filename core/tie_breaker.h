#pragma once
// Two level components on the day and night. TieBreaker ends a night that has stalled: once the
// spawning is over and for a set time no enemy died, no building fell and no boss is about, it
// wears the remaining enemies down one at a time until the night can end. ReverseSiegeManager
// runs a level where the player's side goes out to attack: a blocker holds it back by day, the
// way opens at dusk, and at dawn the hero and every unit go back to where they started.
#include <vector>

#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class EnemySpawner;
class TaggedObject;

class TieBreaker : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Quiet seconds after which the breaker starts. Default 30.
  float requiredTimeWithNoDeathsOrDestroyedBuildings = 30;
  /// Damage per second dealt to the enemy being worn down. Default 10.
  float damagePerSecond = 10;
  /// Tags of the buildings watched; Building and AUTO_Alive are appended at start. Default none.
  std::vector<ETag> mustHaveBuildings;
  /// Tags that exclude a building from the watch. Default none.
  std::vector<ETag> mayNotHaveBuildings;
  /// The level's breaker.
  static eng::Ref<TieBreaker> instance;
  /// The level's enemy spawner, taken at start.
  eng::Ref<EnemySpawner> spawner;
  /// The tag registry, taken at start.
  eng::Ref<TagManager> tagManager;
  /// A night is running.
  bool active = false;
  /// Enemy count seen last frame.
  int enemiesLeftRemember = -1;
  /// Standing-building count seen last frame.
  int buildingsLeftRemember = -1;
  /// Quiet seconds so far.
  float timeupForTieBreaker = 0;
  /// Wearing enemies down.
  bool tieBreakingActive = false;

  static void Describe(eng::Fields<TieBreaker>& f);

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;

  /// The per-frame step with an explicit frame time.
  void Step(float dt);
  /// The enemy being worn down now: the first in registry order that can die (hit points,
  /// standing, not invulnerable); none when there is none.
  TaggedObject* EnemyToWearDown();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "TieBreaker"; }

 private:
  void WearDown(float dt);
  bool registered_ = false;
  std::vector<TaggedObject*> findTemp_;
};

class ReverseSiegeManager : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Blocks the way out by day. Default none.
  eng::Ref<eng::GameObject> uphillBlocker;
  /// The enemy base layouts, switched off at start and at each dawn. Default none.
  std::vector<eng::Ref<eng::GameObject>> enemyBaseSetups;
  /// The hero's position when the component started.
  glm::vec3 playerStartPos{0};

  static void Describe(eng::Fields<ReverseSiegeManager>& f);

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override;

  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "ReverseSiegeManager"; }

 private:
  void SetBasesActive(bool active);
  bool registered_ = false;
};

}  // namespace vostamar

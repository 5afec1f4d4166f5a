#pragma once
// The match score: each survived night adds a base, a bonus for a quick night and a bonus for
// protected buildings; the end of a match adds the gold, mutator and no-retry bonuses.
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class EnemySpawner;
class TaggedObject;

class ScoreManager : public eng::Behaviour,
                     public DayNightCycle::IDaytimeSensitive,
                     public ISaveLoad {
 public:
  /// The three parts of one night's score, as announced by OnNightScoreAdd.
  struct NightScore {
    int base = 0;
    int timeBonus = 0;
    float protectedShare = 1;  ///< 1 - the knocked-out share of the buildings.
    int protectionBonus = 0;
    int Total() const { return base + timeBonus + protectionBonus; }
  };

  static eng::Ref<ScoreManager> instance;

  eng::Ref<EnemySpawner> enemySpawner;  ///< The level's spawner, taken when it starts.
  int baseScorePerNight = 100;          ///< Points for every night survived. Default 100.
  int protectionScorePerNight = 200;    ///< Most points for protecting the buildings. Default 200.
  int timeScorePerNight = 200;          ///< Most points for a quick night. Default 200.
  float timeBonusMinTime = 10;   ///< Overtime (s) past spawning that still earns it all. Def. 10.
  float timeBonusMaxTime = 120;  ///< Overtime (s) past spawning at which it reaches 0. Def. 120.
  float scoreExponent = 2;       ///< Exponent on the time and protection shares. Default 2.
  float noRetryScoreMultiplier = 1.1f;  ///< No-retry multiplier of campaign maps. Default 1.1.
  /// No-retry multiplier of levels that count towards stars. Default 1.01.
  float noRetryScoreMultiplierInMiniModes = 1.01f;
  int currentScore = 0;  ///< The running match score.
  /// Tags that select the buildings to protect. Default Building, PlayerOwned.
  std::vector<ETag> buildingTags{ETag::Building, ETag::PlayerOwned};
  /// Raised once per scored night with (base, time bonus, protected share, protection bonus).
  eng::Event<int, int, float, int> OnNightScoreAdd;
  float victoryGoldBonusMultiplyer = 10;  ///< Points per coin of the hero at victory. Default 10.

  static void Describe(eng::Fields<ScoreManager>& f);

  int CurrentScore() const { return currentScore; }
  int MaxScorePerNight() const;
  int VictoryGoldBonus() const;
  int VictoryMutatorBonus() const;
  int VictoryNoRetryBonus() const;
  int DefeatNoRetryBonus() const;
  void AddDebugPoints(int amount) { currentScore += amount; }

  /// The score of a night of `nightLength` seconds whose spawning took `lastSpawnPeriodDuration`
  /// seconds, with `knockedOut` of `buildings` buildings down (no buildings: full protection).
  NightScore ScoreNight(float nightLength, float lastSpawnPeriodDuration, int buildings,
                        int knockedOut) const;
  /// Ceiling of (multiplier - 1) x sum, formed in single precision as the scores always were.
  static int MultiplierBonus(float multiplier, int sum);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;

  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;

  const char* typeName() const override { return "ScoreManager"; }

 private:
  // Reaches into the spawner, the buildings, the hero, the loadout and the level catalogue.
  void FindEnemySpawner();
  void MarkRestartUnlessSingleWave();
  void CountBuildings(int& buildings, int& knockedOut) const;
  float LastSpawnPeriodDuration() const;
  int HeroTrueBalance() const;
  float MutatorMultiplier() const;
  float NoRetryMultiplier() const;
  bool MatchHadRestarts() const;
  void WriteNightToLevelRecord() const;
  /// Whether a building interactor below the building's parent (below the building itself when
  /// it has no parent), inactive ones included, was knocked out tonight.
  bool BuildingKnockedOutTonight(const TaggedObject& building) const;
};

}  // namespace vostamar

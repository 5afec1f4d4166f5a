#pragma once
// The level's enemy spawner: the match's nights, started at dusk and fed each frame of the night,
// with the wave number kept in the match save.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_types.h"
#include "waves/wave.h"
#include "waves/wave_info.h"

namespace eng {
class Sprite;
}  // namespace eng

namespace vostamar {

class PerkManager;
class ScreenMarker;
class EternalWaveGenerator;
class Weapon;

/// The spawner's scene companion: the marker template and the attack fired at every new enemy.
class EnemySpawnManager : public eng::Behaviour {
 public:
  static eng::Ref<EnemySpawnManager> instance;
  eng::Template markerTemplateEnemySpawns;  ///< Template of a next-wave marker (none).
  std::shared_ptr<Weapon> weaponOnSpawn;    ///< Fired at every enemy a spawn creates (none).
  float weaponAttackHeight = 1;             ///< Height above the enemy it fires from. Default 1.

  static void Describe(eng::Fields<EnemySpawnManager>& f);
  void Awake() override { instance = this; }
  const char* typeName() const override { return "EnemySpawnManager"; }
};

class EnemySpawner : public eng::Behaviour,
                     public DayNightCycle::IDaytimeSensitive,
                     public ISaveLoad {
 public:
  /// The level's spawner, none outside a level (cleared when it is destroyed).
  static eng::Ref<EnemySpawner> instance;
  /// Enemies released since the last dusk.
  static int totalEnemiesSpawnedThisWave;

  /// The game mode; replaced by the mode chosen before the level. Default Classic.
  LocalGamestate::GameMode currentMode = LocalGamestate::GameMode::Classic;
  int goldBalanceAtStart = 10;         ///< Coins every hero receives at start. Default 10.
  bool loadedBalanceFromSave = false;  ///< The match save held a wave number.
  bool spawningInProgress = false;     ///< The current night's wave is still spawning.
  /// Generator used in Eternal Trials mode (none: the authored nights stand).
  std::shared_ptr<EternalWaveGenerator> waveGeneratorScript;
  std::vector<Wave> waves;            ///< The match's nights, index 0 first.
  int wavenumber = -1;                ///< Current or last started night; -1 before the first.
  int wavenumberLoadedFromSave = -1;  ///< Wave number read from the match save.
  float lastSpawnPeriodDuration = 0;  ///< Seconds spent spawning in the current or last night.
  float lastSpawnPeriodClock = 0;     ///< Seconds since the current or last night's spawning began.
  bool treasureHunterActive = false;  ///< The treasure-hunter perk is active.
  bool cheeseGodActive = false;       ///< The cheese-god perk is active.
  bool infinitelySpawning = false;    ///< A finished wave restarts once no enemy is left.
  bool loadedFromSave = false;        ///< From loading a match save until the next dusk.
  int numberOfEnemiesOnTheMap = 0;    ///< Enemy-owned objects counted this frame.
  int pauseSpawningAtEnemyCount = 275;  ///< Spawning holds at this many enemies (capped to 200).
  bool endlessMode = false;             ///< Classic endless mode: generated waves.
  /// Generator used in endless mode (none: the authored nights stand).
  std::shared_ptr<EternalWaveGenerator> endlessModeWaveGeneratorScript;
  int endlessSeed = 0;  ///< Seed of the endless-mode generator.
  bool endlessSeedLoadedFromSave = false;
  float timeSinceSpaningEnded = 0;                         ///< Seconds since spawning last ended.
  eng::NearestConstraint flyingConstraint;                 ///< Graphs of flying enemies.
  eng::NearestConstraint groundConstraint;                 ///< Graphs of small ground enemies.
  eng::NearestConstraint groundConstraintLarge;            ///< Graphs of large ground enemies.
  /// The next-wave markers now placed: one per enemy icon, point and elite flag, then one per
  /// line showing the night's difficulty step when it is raised.
  std::vector<eng::Ref<ScreenMarker>> screenMarkersEnemySpawns;
  std::shared_ptr<eng::Sprite> difficultySprite;  ///< Icon of the difficulty markers; none.

  static constexpr int kEnemyCap = 200;  ///< Most enemies alive before spawning holds.

  static void Describe(eng::Fields<EnemySpawner>& f);
  const char* typeName() const override { return "EnemySpawner"; }

  // Properties.
  bool SpawningInProgress() const { return spawningInProgress; }
  int Wavenumber() const { return wavenumber; }
  int NumberOfEnemiesOnTheMap() const { return numberOfEnemiesOnTheMap; }
  float LastSpawnPeriodDuration() const { return lastSpawnPeriodDuration; }
  float LastSpawnPeriodClock() const { return lastSpawnPeriodClock; }
  float TimeSinceSpawningEnded() const { return timeSinceSpaningEnded; }
  bool InfinitelySpawning() const { return infinitelySpawning; }
  void SetInfinitelySpawning(bool on) { infinitelySpawning = on; }
  int WaveCount() const { return static_cast<int>(waves.size()); }
  bool MatchOver() const { return wavenumber >= WaveCount() - 1 && !spawningInProgress; }
  bool LevelBeatenAsSoonAsWaveFinished() const { return wavenumber >= WaveCount() - 1; }
  bool PreFinalWaveComingUp() const { return WaveCount() == wavenumber + 3; }
  bool FinalWaveComingUp(int w) const { return WaveCount() == w + 2; }
  bool WaveBeforeFinalWaveComingUp(int w) const { return WaveCount() == w + 3; }
  bool TwoWavesBeforeFinalWaveComingUp(int w) const { return WaveCount() == w + 4; }
  bool isInClassicMode() const { return currentMode == LocalGamestate::GameMode::Classic; }
  bool isInEternalTrialMode() const {
    return currentMode == LocalGamestate::GameMode::EternalTrial;
  }

  /// The treasure-hunter gold before the last three nights; false (amount 0) otherwise.
  bool GetTreasureHunterBonus(int wave, int& amount) const;
  WaveInfo GetWaveInfo(int waveNumber) const;
  /// That wave's summary from the level's spawner; an empty summary without one.
  static WaveInfo GetWaveInfoByNumber(int waveNumber);
  /// The running night's summary at night, the coming one's by day; empty without a spawner.
  static WaveInfo GetWaveInfoForNextWave();
  /// The live record of the running (night) or coming (day) wave; callers may add spawns to it.
  /// Without a spawner, or with no nights, a fresh empty wave that nothing runs.
  static Wave& GetNextWave();
  /// Whether an entry's enemy (its template, or the placed object) carries one of the tags.
  bool EnemyCarriesAnyTag(const Spawn& spawn, std::span<const TagManager::ETag> tags) const;
  /// The walkable point nearest to the target for that kind of enemy; the target itself while no
  /// path graph answers.
  static glm::vec3 GetValidSpawnPointForEnemy(bool large, bool flying,
                                              const glm::vec3& targetPosition);
  /// Markers where the coming night's enemies will start; needs that night to exist. Only
  /// enemies whose template carries a marker icon are marked, and only with a marker template
  /// that carries a ScreenMarker.
  void PlaceMarkersForNextWave();
  void DestroyMarkers();
  /// Markers show unless a tutorial holds them back.
  bool MarkersVisible() const;
  void Refresh() {
    DestroyMarkers();
    PlaceMarkersForNextWave();
  }
  /// Developer tools: skip the coming night (wrapping to before the first), and stop spawning.
  void DebugSkipWave();
  void StopSpawnAfterWaveAndReset() { spawningInProgress = false; }
  void EnemySpawnersHornFocussed();
  void EnemySpawnersHornUnFocussed();

  // Day/night listener.
  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}
  // Match save.
  void OnSave(const std::string& guid) override;
  void OnLoad(const std::string& guid) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Replaces the authored nights with a generator's when the mode asks for one, from the
  /// current trials run (its stage and stage seed) or the endless seed. The level start calls it.
  void BuildWaveList();

 private:
  void StartSpawning();
  /// The perks that reshape the wave list and the start gold.
  void ApplyPerksToWaves(const PerkManager& pm);
  void PayEveryHero(int amount);
  void OnStartOfTheDay();
  void ApplyMarkerVisibility();
  int CountEnemies() const;
  /// A dormant copy of the template whose unscaled stats the summaries read; made on first need
  /// under an inactive holder, so it never wakes, registers or fights.
  eng::GameObject* PrototypeOf(const eng::Template& enemy) const;
  bool registered_ = false;
  mutable eng::Ref<eng::GameObject> prototypeHolder_;
  mutable std::vector<std::pair<uint64_t, eng::Ref<eng::GameObject>>> prototypes_;
};

}  // namespace vostamar

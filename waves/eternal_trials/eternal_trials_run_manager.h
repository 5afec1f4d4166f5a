#pragma once
// The Eternal Trials run: generated stages played one after another, kept in a run file so that
// it survives leaving the app. All state is static; no instance is needed.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vostamar {

class EquippablePerk;
class EquippableWeapon;

struct EternalTrialsRun {
  EternalTrialsRun() = default;
  EternalTrialsRun(std::string map, int seed, int stage, bool complete)
      : currentStageSeed(seed), currentMap(std::move(map)), stage(stage), runComplete(complete) {}

  int currentStageSeed = 0;             ///< Seed of the current stage.
  std::string currentMap = "Nordfels";  ///< Scene of the current or next map.
  int stage = 0;                        ///< Stages won so far.
  int score = 0;                        ///< Sum of the stage scores added so far.
  bool runComplete = false;             ///< The run has ended in defeat.
  bool inGame = false;                  ///< A map has been chosen and is (to be) played.
  bool inNight = false;                 ///< The current stage is in a night.
  std::vector<std::shared_ptr<EquippablePerk>> acquiredPerks;  ///< Perks won, in order.
  std::vector<std::shared_ptr<EquippablePerk>> disabledPerks;  ///< Acquired perks switched off.
  std::shared_ptr<EquippableWeapon> currentWeapon;             ///< Weapon of the last offer.
  std::vector<std::string> acquiredPerkNamesForSaving;
  std::vector<std::string> disabledPerkNamesForSaving;
  std::string currentWeaponNameForSaving;

  int StageBonusScore() const { return stage * stage * 1000; }
  int OverallScore() const { return score + StageBonusScore(); }
  /// Rebuilds the name members from the items.
  void LoadoutToStringsForSaving();
  /// Rebuilds the items from the name members through the perk manager's catalogue.
  void SavedStringsToLoadout();
};

class EternalTrialsRunManager {
 public:
  static constexpr std::array<const char*, 9> mapRotation = {"Nordfels", "Durststein", "Frostsee",
                                                             "Uferwind", "Sturmklamm", "Wildbach",
                                                             "Moorweg",  "Freifort",   "Totend"};
  static constexpr int STAGE_SCORE_MULTIPLIER = 1000;
  /// The highest stage a run may reach; stages from files and callers are held within 0 to it.
  /// Far beyond any run a player makes (a stage is a whole map), and low enough that the
  /// generators' night counts (stage + 6) stay small.
  static constexpr int kMaxStage = 100;
  static constexpr const char* kFreshRunSeedKey = "EternalTrials_FreshRunSeed";

  /// The run: loaded from the run file on first use, else a fresh run. Never none.
  static EternalTrialsRun& CurrentRun();
  static std::string SavePath() { return "EternalTrials_V4.json"; }
  static std::optional<EternalTrialsRun> TryLoadRun();
  static void CreateFreshRun();
  static bool HasOngoingRun();
  /// Writes the run file (a failure is logged, nothing is thrown).
  static void SaveRun(EternalTrialsRun& run);
  static void GenerateNewFreshRunSeed();
  static int FreshRunSeed() { return freshRunSeed; }
  static void OnVictory();
  static void OnDefeat();
  static void AddScore(int amount);
  /// Equips the run's perks (but the disabled ones) and weapon and loads its current map; none
  /// means the current run.
  static void LoadNextMap(EternalTrialsRun* run = nullptr);
  /// The run as JSON text, members in declared order.
  static std::string ToJson(const EternalTrialsRun& run);
  /// Forgets the run in memory (tests; the next CurrentRun loads again).
  static void ResetForTesting();

 private:
  static inline std::optional<EternalTrialsRun> currentRun;
  static inline int freshRunSeed = 0;
};

}  // namespace vostamar

#pragma once
// The Eternal Trials run: generated stages played one after another, kept in a run file so that
// it survives leaving the app. All state is static; no instance is needed.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

  /// stage × stage × 1000, worked in 64 bits and held at the int range.
  int StageBonusScore() const;
  /// score + StageBonusScore, worked in 64 bits and held at the int range.
  int OverallScore() const;
  /// Rebuilds the name members from the items.
  void LoadoutToStringsForSaving();
  /// Rebuilds the items from the name members through the perk manager's catalogue.
  void SavedStringsToLoadout();
};

struct MapChoice;
class PerkManager;

/// What the end of a run booked, for the defeat panel to show.
struct EternalTrialsRunBooking {
  int runScore = 0;           ///< The run's overall score (its stage bonus included).
  bool newHighscore = false;  ///< It beat the best before.
  int bestScore = 0;          ///< The best after booking (the one uploaded).
  int levelBefore = 1;        ///< The meta level and experience before the run's experience.
  int xpBefore = 0;
  int levelAfter = 1;
  int xpAfter = 0;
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
  /// The copy of the last good run file, read when the run file itself cannot be.
  static std::string BackupPath() { return "EternalTrials_V4.json.bak"; }
  /// The run file, else its backup. A file that cannot be read is moved aside as
  /// "<file>.corrupt_<time>" (logged) so that the next save cannot lose it. Values outside their
  /// range are corrected with a warning; missing members keep their defaults, unknown ones are
  /// ignored, and a member of the wrong kind refuses the file.
  static std::optional<EternalTrialsRun> TryLoadRun();
  static void CreateFreshRun();
  static bool HasOngoingRun();
  /// The ongoing run most recently set aside by DiscardActiveRun (memory only).
  static const std::optional<EternalTrialsRun>& LastDiscardedRun() { return lastDiscardedRun; }
  /// Writes the run file and its backup (a failure is logged, nothing is thrown).
  static void SaveRun(EternalTrialsRun& run);
  static void GenerateNewFreshRunSeed();
  static int FreshRunSeed() { return freshRunSeed; }
  /// Remembers an ongoing current run as the last discarded one; the caller then makes a fresh
  /// run.
  static void DiscardActiveRun();
  /// Makes the last discarded run current again, unless a scene transition is running. The run
  /// file is not rewritten.
  static void TurnLastDiscardedRunIntoCurrentRun();
  /// The stage is won. `stageScore` (the match score and its gold bonus) is added in the same
  /// write as the result, so leaving the app right after cannot lose it.
  static void OnVictory(int stageScore = 0);
  /// The stage is lost; the stage score is added in the same write, as for a victory. The run
  /// is then complete and booked at once (BookCompletedRun), before any panel shows it.
  static void OnDefeat(int stageScore = 0);
  /// Books a complete run: its overall score is the best when above it, and experience; the best
  /// (not the run's score) is uploaded to the trials board; the profile is saved.
  static EternalTrialsRunBooking BookCompletedRun(const EternalTrialsRun& run);
  /// The booking of the last completed run; none before one (or after TakeLastBooking).
  static const std::optional<EternalTrialsRunBooking>& LastBooking() { return lastBooking; }
  /// The last booking, forgotten here: a panel shows a booking once.
  static std::optional<EternalTrialsRunBooking> TakeLastBooking();
  /// `amount` experience added from `level` and `xp` by the meta table: a level is left when its
  /// requirement is met (experience already at or above it leaves at once, adding nothing); a
  /// requirement of 0 or less ends the booking there.
  static std::pair<int, int> AddExperience(const PerkManager& perks, int level, int xp,
                                           int amount);
  /// Adds to the run's score (held at the int range, never below 0) and saves.
  static void AddScore(int amount);
  /// The three offers of the current stage, fixed by its seed and the acquired perks. Maps whose
  /// scene the build does not hold are skipped for the next built one of the shuffled rotation
  /// (all nine stay when none is built).
  static std::array<MapChoice, 3> GetMapChoices();
  /// Takes the offer: its map, perks and weapon; the stage seed moves on by the offer's id. The
  /// run set aside by New run is forgotten: the new run is now the one under way.
  static void ConfirmChoice(const MapChoice& choice);
  /// Whether a map is one of the rotation's and its scene is built (has its file).
  static bool CanLoadMap(const std::string& map);
  /// Equips the run's perks (but the disabled ones) and weapon and loads its current map; none
  /// means the current run. A map outside the rotation or the build is refused (logged, nothing
  /// unequipped) and false returned (CanLoadMap).
  static bool LoadNextMap(EternalTrialsRun* run = nullptr);
  /// The run as JSON text, members in declared order.
  static std::string ToJson(const EternalTrialsRun& run);
  /// Whether a scene name is one of the rotation's maps.
  static bool InRotation(const std::string& map);
  /// Forgets the run in memory (tests; the next CurrentRun loads again).
  static void ResetForTesting();

 private:
  static inline std::optional<EternalTrialsRun> currentRun;
  static inline std::optional<EternalTrialsRun> lastDiscardedRun;
  static inline std::optional<EternalTrialsRunBooking> lastBooking;
  static inline int freshRunSeed = 0;
};

}  // namespace vostamar

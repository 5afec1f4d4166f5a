/*
 * Keeps one Eternal Trials run in memory and mirrors it to a JSON run file and a backup.
 * CurrentRun loads the run on first use, or starts a fresh one, and the other operations work
 * through that shared object. A stage goes from GetMapChoices through ConfirmChoice and
 * LoadNextMap to OnVictory or OnDefeat, and the confirming and ending steps save the run before
 * they draw a new fresh-run seed. A defeat also books the run into the best score, the experience,
 * the leaderboards and the profile, and holds that booking until TakeLastBooking collects it.
 */
#include "waves/eternal_trials/eternal_trials_run_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_load_manager.h"
#include "core/save_load/save_services.h"
#include "core/scene_transition_manager.h"
#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"
#include "engine/services/preferences.h"
#include "platform/achievement_manager.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/highscores/highscore_table.h"
#include "waves/eternal_trials/map_choice.h"

namespace vostamar {

namespace {
/// A generator seeded from the clock.
int FreshRandomInt() {
  // The high half of the tick count is folded into the low half, so the cast to 32 bits still
  // depends on both.
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  eng::SeededRandom fresh(static_cast<int32_t>(ticks ^ (ticks >> 32)));
  return fresh.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// Callers add and multiply in 64 bits and narrow here, so a huge score sticks at the int limit
// instead of wrapping. A score of 2,147,483,000 plus 1,000 becomes 2,147,483,647.
int SaturateToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// A member of the wrong kind refuses the whole file.
struct WrongKind : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// An integer member: absent keeps `out`; a non-integer refuses the file; a value outside
/// [lo, hi] is held at the nearer end with a warning.
void ReadInt(const nlohmann::json& j, const char* key, int& out, int64_t lo, int64_t hi) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // The test is on the JSON type, not on the value: 3.0 is stored as a floating-point number and
  // refuses the file just as a string would.
  if (!it->is_number_integer()) throw WrongKind(std::string(key) + " is not an integer");
  // An unsigned value above the int64 range counts as far above any limit.
  const int64_t v =
      it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX ? INT64_MAX : it->get<int64_t>();
  if (v < lo || v > hi) {
    const int64_t held = std::clamp(v, lo, hi);
    eng::Log::Warning("Eternal Trials run file: " + std::string(key) + " " + std::to_string(v) +
                      " is outside " + std::to_string(lo) + " to " + std::to_string(hi) +
                      "; using " + std::to_string(held) + ".");
    out = static_cast<int>(held);
    return;
  }
  out = static_cast<int>(v);
}

// Reads an optional member whose kind is tested by the predicate passed in. An absent key keeps
// the value already in out, while a present one of another kind, null included, throws and so
// refuses the file.
template <class T>
void ReadAs(const nlohmann::json& j, const char* key, T& out,
            bool (nlohmann::json::*is)() const noexcept) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!((*it).*is)()) throw WrongKind(std::string(key) + " is of the wrong kind");
  out = it->get<T>();
}

void ReadNames(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) throw WrongKind(std::string(key) + " is not a list");
  // Names are gathered in a local list and moved over at the end, so out is never left half filled
  // when a later entry turns out not to be a string.
  std::vector<std::string> names;
  for (const auto& e : *it) {
    if (!e.is_string()) throw WrongKind(std::string(key) + " holds a non-string");
    names.push_back(e.get<std::string>());
  }
  out = std::move(names);
}

/// Parses and checks one run file; throws on any fault that refuses it.
EternalTrialsRun ParseRun(const std::string& text) {
  nlohmann::json j;
  std::string error;
  if (!eng::ParseJsonText(text, j, error)) throw std::runtime_error("not valid JSON: " + error);
  if (!j.is_object()) throw WrongKind("the run file is not an object");
  // Starting from a default run makes every key optional: a file that lacks one keeps that
  // member's default.
  EternalTrialsRun run;
  ReadInt(j, "currentStageSeed", run.currentStageSeed, std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int32_t>::max());
  ReadAs(j, "currentMap", run.currentMap, &nlohmann::json::is_string);
  ReadInt(j, "stage", run.stage, 0, EternalTrialsRunManager::kMaxStage);
  ReadInt(j, "score", run.score, 0, std::numeric_limits<int32_t>::max());
  ReadAs(j, "runComplete", run.runComplete, &nlohmann::json::is_boolean);
  ReadAs(j, "inGame", run.inGame, &nlohmann::json::is_boolean);
  ReadAs(j, "inNight", run.inNight, &nlohmann::json::is_boolean);
  ReadNames(j, "acquiredPerkNamesForSaving", run.acquiredPerkNamesForSaving);
  ReadNames(j, "disabledPerkNamesForSaving", run.disabledPerkNamesForSaving);
  ReadAs(j, "currentWeaponNameForSaving", run.currentWeaponNameForSaving,
         &nlohmann::json::is_string);
  // An unknown map is replaced rather than refused, so the stage, score and loadout of the run
  // survive a change of the rotation. The check comes after reading, so it also covers a default
  // map name left by an absent key.
  if (!EternalTrialsRunManager::InRotation(run.currentMap)) {
    eng::Log::Warning("Eternal Trials run file: map '" + run.currentMap +
                      "' is not in the map rotation; using '" +
                      EternalTrialsRunManager::mapRotation[0] + "'.");
    run.currentMap = EternalTrialsRunManager::mapRotation[0];
  }
  return run;
}

/// Moves an unreadable file aside as "<path>.corrupt_<time>" so that no later save replaces it.
void MoveAside(const std::string& path) {
  const std::string aside = eng::Files::KeepAside(path);
  if (!aside.empty())
    eng::Log::Warning("Kept the unreadable Eternal Trials run file as '" + aside + "'.");
  else
    eng::Log::Error("Could not move the unreadable Eternal Trials run file '" + path + "' aside.");
}

// Null entries are skipped, so the result can be shorter than the item list.
std::vector<std::string> Names(const std::vector<std::shared_ptr<EquippablePerk>>& items) {
  std::vector<std::string> out;
  for (const auto& p : items)
    if (p) out.push_back(p->displayName);
  return out;
}
}  // namespace

// Copies the items' display names into the string members, the only form of the loadout that
// ParseRun reads back. It has to run before ToJson, which writes those strings and not the items;
// SaveRun keeps that order.
void EternalTrialsRun::LoadoutToStringsForSaving() {
  acquiredPerkNamesForSaving = Names(acquiredPerks);
  disabledPerkNamesForSaving = Names(disabledPerks);
  currentWeaponNameForSaving = currentWeapon ? currentWeapon->displayName : "";
}

// Rebuilds the item pointers from the saved names by looking them up in the PerkManager's list.
// The old loadout is cleared first, so items from before the call cannot mix with the restored
// ones.
void EternalTrialsRun::SavedStringsToLoadout() {
  currentWeapon = nullptr;
  acquiredPerks.clear();
  disabledPerks.clear();
  PerkManager* pm = PerkManager::instance();
  if (!pm) return;
  std::vector<std::shared_ptr<EquippablePerk>> perks;
  for (const auto& e : pm->allEquippables) {
    // The first weapon with the saved name wins; the test on currentWeapon keeps a later one of
    // the same name from replacing it.
    if (auto w = std::dynamic_pointer_cast<EquippableWeapon>(e);
        w && !currentWeapon && w->displayName == currentWeaponNameForSaving)
      currentWeapon = w;
    if (auto p = std::dynamic_pointer_cast<EquippablePerk>(e)) perks.push_back(p);
  }
  // The saved names drive the outer loop, so the perks come back in their saved order, and a name
  // listed twice adds the same perk twice. The break takes the first perk of that name, and a name
  // without a match is skipped.
  auto fill = [&](const std::vector<std::string>& names,
                  std::vector<std::shared_ptr<EquippablePerk>>& into) {
    for (const auto& n : names)
      for (const auto& p : perks)
        if (p->displayName == n) {
          into.push_back(p);
          break;
        }
  };
  fill(acquiredPerkNamesForSaving, acquiredPerks);
  fill(disabledPerkNamesForSaving, disabledPerks);
}

// The bonus grows with the square of the stage: stage 4 earns 16 times the multiplier and stage 5
// earns 25 times. Stage 0 earns nothing.
int EternalTrialsRun::StageBonusScore() const {
  // Past 100,000 stages the bonus is far above the int range anyway; the cap keeps the product
  // inside 64 bits.
  const int64_t s = std::min<int64_t>(int64_t{stage} < 0 ? -int64_t{stage} : stage, 100000);
  return SaturateToInt(s * s * EternalTrialsRunManager::STAGE_SCORE_MULTIPLIER);
}

// The stage bonus is added only here and is never written into score, so calling this repeatedly
// does not count it twice. The sum is made in 64 bits because the bonus alone may already sit at
// the int limit.
int EternalTrialsRun::OverallScore() const {
  return SaturateToInt(int64_t{score} + StageBonusScore());
}

std::string EternalTrialsRunManager::ToJson(const EternalTrialsRun& run) {
  // The item members hold only a process-local handle; readers rebuild them from the names.
  nlohmann::ordered_json j;
  j["currentStageSeed"] = run.currentStageSeed;
  j["currentMap"] = run.currentMap;
  j["stage"] = run.stage;
  j["score"] = run.score;
  j["runComplete"] = run.runComplete;
  j["inGame"] = run.inGame;
  j["inNight"] = run.inNight;
  // These two lists and the weapon handle are written as fixed placeholders. ParseRun ignores them
  // and takes the loadout from the name members below.
  j["acquiredPerks"] = nlohmann::json::array();
  j["disabledPerks"] = nlohmann::json::array();
  j["currentWeapon"] = nlohmann::json::object({{"instanceID", 0}});
  j["acquiredPerkNamesForSaving"] = run.acquiredPerkNamesForSaving;
  j["disabledPerkNamesForSaving"] = run.disabledPerkNamesForSaving;
  j["currentWeaponNameForSaving"] = run.currentWeaponNameForSaving;
  // Writes a single line and leaves non-ASCII text unescaped. The replace handler substitutes
  // invalid UTF-8 in a name, where the default handler would throw and the save would fail.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Loads lazily. TryLoadRun has to come before CreateFreshRun because it also sets freshRunSeed,
// which the fresh run is built from. The reference points into currentRun, so it must not be used
// after that is reset, and assigning another run to currentRun changes what it shows.
EternalTrialsRun& EternalTrialsRunManager::CurrentRun() {
  if (!currentRun) {
    currentRun = TryLoadRun();
    if (!currentRun) CreateFreshRun();
  }
  return *currentRun;
}

std::optional<EternalTrialsRun> EternalTrialsRunManager::TryLoadRun() {
  // The seed is fetched before any early return, since CreateFreshRun needs it exactly when no run
  // is found. Zero stands for no stored seed and triggers a new one.
  freshRunSeed = eng::Preferences::GetInt(kFreshRunSeedKey, 0);
  if (freshRunSeed == 0) GenerateNewFreshRunSeed();
  const std::string path = SaveServicesFallback::GetFullSavePath(SavePath());
  const std::string backup = SaveServicesFallback::GetFullSavePath(BackupPath());
  if (!SaveServicesFallback::Exists(path)) return std::nullopt;
  // Turns any parse or read failure into an empty result after logging it, so the caller can go on
  // to the backup. The loadout is rebuilt here too, so a run from either file comes back with its
  // items.
  auto read = [](const std::string& file) -> std::optional<EternalTrialsRun> {
    try {
      EternalTrialsRun run = ParseRun(SaveServicesFallback::ReadAllText(file));
      run.SavedStringsToLoadout();
      return run;
    } catch (const std::exception& e) {
      eng::Log::Error("There has been an error while trying to load the Eternal Trials Run.");
      eng::Log::Error("'" + file + "': " + e.what());
      return std::nullopt;
    }
  };
  std::optional<EternalTrialsRun> run = read(path);
  if (!run) {
    MoveAside(path);
    if (SaveServicesFallback::Exists(backup)) {
      run = read(backup);
      if (run)
        eng::Log::Warning("Eternal Trials run read from the backup of the last good run file.");
      else
        MoveAside(backup);
    }
    if (!run) return std::nullopt;
  }
  eng::Log::Info("Eternal Trials run loaded.");
  return run;
}

// The seed comes from the preferences, so it stays the same across restarts until
// GenerateNewFreshRunSeed replaces it.
void EternalTrialsRunManager::CreateFreshRun() {
  currentRun = EternalTrialsRun(mapRotation[0], freshRunSeed, 0, false);
}

// A run at stage 0 counts only once a choice has been confirmed, which sets inGame; a completed
// run never counts. Asking may load the run from disk through CurrentRun.
bool EternalTrialsRunManager::HasOngoingRun() {
  const EternalTrialsRun& run = CurrentRun();
  return (run.stage > 0 || run.inGame) && !run.runComplete;
}

// Refreshes the name members of the passed run, which is why it is not const. A failure is logged
// and not passed on, so callers carry on with the run in memory.
void EternalTrialsRunManager::SaveRun(EternalTrialsRun& run) {
  try {
    run.LoadoutToStringsForSaving();
    const std::string text = ToJson(run);
    // The backup first: each write is atomic, so one of the two always holds a good run.
    SaveServicesFallback::WriteAllText(SaveServicesFallback::GetFullSavePath(BackupPath()), text);
    SaveServicesFallback::WriteAllText(SaveServicesFallback::GetFullSavePath(SavePath()), text);
  } catch (const std::exception&) {
    eng::Log::Error("There has been an error while trying to save the Eternal Trials run config.");
  }
}

void EternalTrialsRunManager::GenerateNewFreshRunSeed() {
  freshRunSeed = FreshRandomInt();
  eng::Preferences::SetInt(kFreshRunSeedKey, freshRunSeed);
  // Asks the save service to store the preferences right away, so the new seed does not wait for a
  // later save.
  if (auto* service = SaveServices::SaveServicesLocator::Instance()) service->SavePlayerPrefs();
}

void EternalTrialsRunManager::OnVictory(int stageScore) {
  EternalTrialsRun& run = CurrentRun();
  // Held at kMaxStage, the same upper limit ParseRun puts on a loaded stage.
  run.stage = std::min(run.stage + 1, kMaxStage);
  run.score = SaturateToInt(std::max<int64_t>(0, int64_t{run.score} + stageScore));
  AchievementManager::UnlockEternalTrialsAchievementForBeating(run.stage);
  size_t next = 0;
  bool found = false;
  for (size_t i = 0; i < mapRotation.size(); ++i)
    if (run.currentMap == mapRotation[i]) {
      // The remainder wraps the last map to the first: with five maps, index 4 gives (4 + 1) % 5 =
      // 0. If the map is not found, next stays 0 and the first map is used as well.
      next = (i + 1) % mapRotation.size();
      found = true;
      break;
    }
  if (!found)
    eng::Log::Info("Current map not found in map rotation. Loading first map in rotation");
  run.currentMap = mapRotation[next];
  run.currentStageSeed = FreshRandomInt();
  run.inGame = false;
  run.inNight = false;
  SaveRun(run);
  GenerateNewFreshRunSeed();
}

// Must run once per defeat, since each call adds the stage score and books the run again. The
// stage stays as it was, so the bonus counts the stages won. The booking is kept for the result
// panel, which shows it instead of booking a second time.
void EternalTrialsRunManager::OnDefeat(int stageScore) {
  EternalTrialsRun& run = CurrentRun();
  run.score = SaturateToInt(std::max<int64_t>(0, int64_t{run.score} + stageScore));
  run.runComplete = true;
  run.inGame = false;
  run.inNight = false;
  SaveRun(run);
  GenerateNewFreshRunSeed();
  lastBooking = BookCompletedRun(run);
}

// Spends amount level by level and returns the new level with the experience inside it. Suppose
// level 1 needs 100, level 2 needs 150, and 200 is added at level 1 with 50: 50 completes level 1
// and the remaining 150 completes level 2, giving level 3 with 0. An exact fill moves up because
// the comparison with room is strict. A requirement of zero or less ends the climb, and whatever
// is left is dropped. An amount of zero or less changes nothing.
std::pair<int, int> EternalTrialsRunManager::AddExperience(const PerkManager& perks, int level,
                                                           int xp, int amount) {
  int left = amount;
  while (left > 0) {
    const int required = perks.GetMetaLevelForLevel(level).requiredXp;
    if (required <= 0) break;
    // Experience at or above the requirement (a table changed since) leaves no room: the level
    // is left without taking any of the amount.
    const int room = std::max(required - xp, 0);
    if (left < room) {
      xp += left;
      break;
    }
    left -= room;
    ++level;
    xp = 0;
  }
  return {level, xp};
}

EternalTrialsRunBooking EternalTrialsRunManager::BookCompletedRun(const EternalTrialsRun& run) {
  EternalTrialsRunBooking booking;
  booking.runScore = run.OverallScore();
  LevelProgressManager* levels = LevelProgressManager::instance();
  const int best = levels ? levels->EternalTrialsHighscore() : 0;
  // Equalling the old best is not a new highscore. This has to be decided before the stored best
  // is overwritten below.
  booking.newHighscore = booking.runScore > best;
  booking.bestScore = std::max(best, booking.runScore);
  if (levels) levels->SetEternalTrialsHighscore(booking.bestScore);
  if (PerkManager* perks = PerkManager::instance()) {
    // The values from before are recorded first, so the booking holds both ends of the climb.
    // Without a PerkManager the level and experience members keep their defaults.
    booking.levelBefore = perks->level;
    booking.xpBefore = perks->xp;
    const auto [level, xp] = AddExperience(*perks, perks->level, perks->xp, booking.runScore);
    perks->level = booking.levelAfter = level;
    perks->xp = booking.xpAfter = xp;
  }
  // The best score is uploaded, not this run's score, so a weaker run sends the old best again.
  MobileSocialServices::UploadHighScore(booking.bestScore, HighscoreTable::kEternalTrialsBoard);
  if (GameServices::IGameServices* services = GameServices::GameServicesLocator::Instance())
    services->UploadHighscore(booking.bestScore, HighscoreTable::kEternalTrialsBoard);
  // The profile is saved last, once the new best, level and experience are all set.
  SaveLoadManager* profile = SaveLoadManager::instance();
  if (!profile || !profile->SaveGame())
    eng::Log::Error("Eternal Trials: the run's best and experience could not be saved.");
  eng::Log::Info("Eternal Trials run booked: " + std::to_string(booking.runScore) +
                 (booking.newHighscore ? " (a new best)" : "") + ", best " +
                 std::to_string(booking.bestScore) + ".");
  return booking;
}

std::optional<EternalTrialsRunBooking> EternalTrialsRunManager::TakeLastBooking() {
  std::optional<EternalTrialsRunBooking> taken = std::move(lastBooking);
  // Moving from an optional leaves it holding a moved-from value, so the reset is what makes a
  // second call return nothing.
  lastBooking.reset();
  return taken;
}

void EternalTrialsRunManager::AddScore(int amount) {
  EternalTrialsRun& run = CurrentRun();
  run.score = SaturateToInt(std::max<int64_t>(0, int64_t{run.score} + amount));
  SaveRun(run);
}

bool EternalTrialsRunManager::LoadNextMap(EternalTrialsRun* run) {
  EternalTrialsRun& r = run ? *run : CurrentRun();
  // Checked before the equipment is touched, so a refused map leaves the current loadout as it
  // was.
  if (!CanLoadMap(r.currentMap)) {
    eng::Log::Error("Eternal Trials map '" + r.currentMap +
                    "' is not in the map rotation or the build; it is not loaded.");
    return false;
  }
  if (PerkManager* pm = PerkManager::instance()) {
    // Clears whatever is equipped so that only the run's items remain. The loop ends only because
    // SetEquipped with false takes the item out of currentlyEquipped.
    while (!pm->currentlyEquipped.empty())
      PerkManager::SetEquipped(pm->currentlyEquipped.back(), false);
  }
  // A disabled perk stays among the acquired ones and is merely not equipped.
  for (const auto& perk : r.acquiredPerks)
    if (std::find(r.disabledPerks.begin(), r.disabledPerks.end(), perk) == r.disabledPerks.end())
      PerkManager::SetEquipped(perk, true);
  PerkManager::SetEquipped(r.currentWeapon, true);
  if (SceneTransitionManager* stm = SceneTransitionManager::instance.get())
    stm->TransitionFromNullToLevel(r.currentMap);
  return true;
}

// Takes a copy only when a run is under way; currentRun and the files stay unchanged, and an
// earlier copy is kept when there is nothing to discard.
void EternalTrialsRunManager::DiscardActiveRun() {
  if (HasOngoingRun()) lastDiscardedRun = *currentRun;
}

// Does nothing during a scene transition and keeps the copy, so the call can be repeated later.
// The restored run is in memory only until the next SaveRun.
void EternalTrialsRunManager::TurnLastDiscardedRunIntoCurrentRun() {
  if (SceneTransitionManager* stm = SceneTransitionManager::instance.get();
      stm && stm->SceneTransitionIsRunning())
    return;
  if (lastDiscardedRun) currentRun = *lastDiscardedRun;
}

// One generator seeded with currentStageSeed drives the shuffle, any extra map draw and the
// contents of each choice, so the same seed over the same maps repeats the offers. Adding,
// removing or reordering a draw changes the offers that existing seeds give.
std::array<MapChoice, 3> EternalTrialsRunManager::GetMapChoices() {
  const EternalTrialsRun& run = CurrentRun();
  eng::SeededRandom generator(run.currentStageSeed);
  std::vector<std::string> maps(mapRotation.begin(), mapRotation.end());
  RandomizeExtensionsForLists::ETShuffle(maps, generator);
  // A map whose scene is not built could never load: the offers skip it to the next shuffled
  // map that is. With every map built this is the plain draw.
  if (eng::Engine* engine = eng::Engine::Current()) {
    std::vector<std::string> built;
    for (const std::string& map : maps)
      if (engine->scenes().SceneIsBuilt(map)) built.push_back(map);
    // If no scene is built, the full shuffled list stays, so maps is not empty when the choices
    // index it.
    if (!built.empty()) maps = std::move(built);
  }
  std::array<MapChoice, 3> choices;
  for (int id = 0; id < 3; ++id) {
    // With fewer than three maps the remaining choices draw again from the list: with two built
    // maps, choices 0 and 1 take one each and choice 2 repeats one of them.
    const std::string& map =
        static_cast<size_t>(id) < maps.size()
            ? maps[static_cast<size_t>(id)]
            : maps[static_cast<size_t>(generator.Next(0, static_cast<int32_t>(maps.size())))];
    choices[static_cast<size_t>(id)] = MapChoice::GenerateNewMapChoice(2, map, generator, id);
  }
  return choices;
}

// Writes the chosen offer into the run; equipping waits for LoadNextMap. Perks are added to those
// already held, while the weapon replaces the previous one. Confirming also gives up the discarded
// run, which can no longer be restored.
void EternalTrialsRunManager::ConfirmChoice(const MapChoice& choice) {
  EternalTrialsRun& run = CurrentRun();
  run.currentMap = choice.mapName;
  run.acquiredPerks.insert(run.acquiredPerks.end(), choice.containedPerks.begin(),
                           choice.containedPerks.end());
  run.currentWeapon = choice.containedWeapon;
  run.inGame = true;
  // Derived from the seed the offers were drawn with and the id of the one taken, so the old value
  // must still be in place here.
  run.currentStageSeed = MapChoice::SeedForOffer(run.currentStageSeed, choice.id);
  lastDiscardedRun.reset();
  SaveRun(run);
  GenerateNewFreshRunSeed();
}

bool EternalTrialsRunManager::CanLoadMap(const std::string& map) {
  eng::Engine* engine = eng::Engine::Current();
  return InRotation(map) && engine && engine->scenes().SceneIsBuilt(map);
}

bool EternalTrialsRunManager::InRotation(const std::string& map) {
  return std::find(mapRotation.begin(), mapRotation.end(), map) != mapRotation.end();
}

// Clears the state in memory only. The run files and the stored seed remain, so the next
// CurrentRun reads them again.
void EternalTrialsRunManager::ResetForTesting() {
  currentRun.reset();
  lastDiscardedRun.reset();
  lastBooking.reset();
  freshRunSeed = 0;
}

}  // namespace vostamar

/*
 * Writes the player's profile as key and value lines and reads it back into the perk and level
 * managers. Saving builds the lines from those managers, writes them through SafeFileWriter and
 * passes the text read back from disk to the cloud save. Loading tries the main file and its
 * backups with trial parses that change no manager, then parses the chosen lines again to apply
 * them. The parser keeps its position in members shared with ReadNextLn, so one parse must end
 * before another starts. A cloud copy must pass the same trial before it replaces the local file,
 * and the load then runs again.
 */
#include "core/save_load/save_load_manager.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/cloud_save_manager.h"
#include "core/save_load/safe_file_writer.h"
#include "core/save_load/save_services.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/files.h"
#include "platform/achievement_manager.h"
#include "platform/debug/debug_controller.h"

namespace vostamar {
namespace fs = std::filesystem;

namespace {

// The whole string must be one number in int range: "12" and "-3" pass, while "", "12x", " 12" and
// "+12" fail. A failed "12x" still leaves 12 in `out`, so callers may use `out` only after true.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

/// A profile read into temporaries, applied only once every line parsed.
struct ParsedProfile {
  // An empty optional means that the profile had no such entry, and the manager then keeps its
  // present value; a stored 0 is applied as 0.
  std::optional<int> level, xp, eternalTrialsScore;
  std::optional<std::vector<std::string>> tipsShown;
  std::vector<std::pair<std::string, std::shared_ptr<LevelData>>> records;  // first-use order
};

/// An asset's name: the object name when set, else its file name without the extension.
std::string AssetNameOf(const Equippable& e) {
  if (!e.name().empty()) return e.name();
  return fs::path(e.path()).stem().string();
}

}  // namespace

void SaveLoadManager::Describe(eng::Fields<SaveLoadManager>& f) {
  f.Field("saveFileVersionNr", &SaveLoadManager::saveFileVersionNr);
  f.Field("saveFileName", &SaveLoadManager::saveFileName);
  f.Field("CloudSaveManager", &SaveLoadManager::cloudSaveManager);
  f.Field("allEquippablesID", &SaveLoadManager::allEquippablesID);
}

void SaveLoadManager::Init() {
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
  if (auto* service = SaveServices::SaveServicesLocator::Instance()) service->Initialize();
}

// Whichever comes first, this start or the cloud check, reads the profile; the other does not.
void SaveLoadManager::Start() {
  if (!IsLoaded) LoadGame(false);
}

void SaveLoadManager::Update() {
  if (auto* service = SaveServices::SaveServicesLocator::Instance()) service->Update();
}

std::string SaveLoadManager::FullSaveFilePath() const {
  return SaveServicesFallback::GetFullSavePath(saveFileName);
}

// An entry is key, value, blank line. The blank after the last entry matters to the parser, which
// takes it as proof that the file was not cut short there.
void SaveLoadManager::SaveSingle(const std::string& key, const std::string& data) {
  saveData.push_back(key);
  saveData.push_back(data);
  saveData.push_back("");
}

// Refills the saveData member from empty and returns a copy of it. A missing manager gives
// starting values, such as level 1 and 0 experience. The order matters for level records, since
// the lines after a "Level" entry belong to that scene until the next "Level".
std::vector<std::string> SaveLoadManager::BuildSaveLines() {
  saveData.clear();
  PerkManager* perks = PerkManager::instance();
  LevelProgressManager* levels = LevelProgressManager::instance();
  SaveSingle("Save File Version", saveFileVersionNr);
  SaveSingle("Perk Level", perks ? perks->level : 1);
  SaveSingle("Perk XP", perks ? perks->xp : 0);
  SaveSingle(EternalTrialsScoreKey, levels ? levels->EternalTrialsHighscore() : 0);
  SaveList("Tips Shown", levels ? levels->tipsShown : std::vector<std::string>{});
  if (levels) {
    auto& map = levels->SceneNameToLevelData();
    for (size_t i = 0; i < map.size(); ++i) {
      const std::string& scene = map.keys()[i];
      const std::shared_ptr<LevelData>& d = map.values()[i];
      // A level is written once it has a best score of at least 1 or has been beaten. A record
      // with neither is left out whole, its quest count included.
      if (!d || (d->highscoreBest < 1 && !d->beatenBest)) continue;
      SaveSingle("Level", scene);
      SaveSingle("QuestsCompleteWhenLastOnMap", d->questsCompleteWhenLastVisitingMap);
      SaveSingle("Beaten", d->beatenBest ? "1" : "0");
      SaveSingle("HighscoreV2", d->highscoreBest);
      SaveList("NetworthV2 / Day", d->dayToDayNetworthBest);
      SaveList("ScoreV2 / Day", d->dayToDayScoreBest);
      for (const auto& loadout : d->levelHasBeenBeatenWith) {
        std::vector<std::string> names;
        for (const auto& item : loadout)
          if (item) names.push_back(AssetNameOf(*item));
        SaveList("Beaten With", names);
      }
      // Building the lines thus has a side effect: beaten levels are reported again at every save,
      // not just after the win.
      if (d->beatenBest) AchievementManager::LevelBeaten(scene);
    }
  }
  // The size is taken before SaveSingle appends anything, so the stored number is the index of the
  // key line itself. With 40 lines before it, the key stands at index 40 and its value is 40. This
  // entry must stay the last one.
  SaveSingle(EndOfProfileKey, static_cast<int>(saveData.size()));
  return saveData;
}

// Returns false when nothing was saved because of a test profile, or when the write or the reading
// back failed; the cloud save is not called in those cases.
bool SaveLoadManager::SaveGame() {
  if (!DebugController::SaveTheGame()) {
    eng::Log::Info("A test profile is in use: the profile is not saved.");
    return false;
  }
  std::vector<std::string> lines = BuildSaveLines();
  const std::string path = FullSaveFilePath();
  std::string written;
  try {
    SafeFileWriter::FileWriteAllLinesSafe(path, lines);
    // Reading the file back makes the cloud copy match what is on disk, and an unreadable result
    // stops the upload.
    written = SafeFileWriter::ReadAllText(path);
  } catch (const std::exception& e) {
    // The callers are the end screen and the dusk listener: a full disk must not stop them.
    eng::Log::Error(std::string("The profile could not be saved: ") + e.what());
    return false;
  }
  PerkManager* perks = PerkManager::instance();
  LevelProgressManager* levels = LevelProgressManager::instance();
  if (CloudSaveManager* cloud = cloudSaveManager.get()) {
    cloud->SaveToCloud(written, perks ? perks->level : 1, perks ? perks->xp : 0,
                       levels ? levels->EternalTrialsHighscore() : 0);
  }
  return true;
}

// Moves forward before reading, so `iln` rests on the line just consumed and the parser's loop
// increment steps to the next one. Running off the end throws, which ApplyProfileLines turns into
// a failed parse.
std::string SaveLoadManager::ReadNextLn() {
  ++iln;
  if (iln < 0 || iln >= static_cast<int>(loadData.size()))
    throw std::runtime_error("the file ends at line " + std::to_string(iln));
  line = loadData[static_cast<size_t>(iln)];
  return line;
}

// Parses everything into temporaries first, so a malformed line returns false with no manager
// touched. With `commit` false it stops there, as a trial. Even a trial overwrites loadData, `iln`
// and `line`.
bool SaveLoadManager::ApplyProfileLines(const std::vector<std::string>& lines, std::string& error,
                                        bool commit, bool* complete) {
  loadData = lines;
  bool ended = false;
  ParsedProfile p;
  std::map<std::string, size_t> recordIndex;
  std::shared_ptr<LevelData> current;
  auto readInt = [&](int& out) {
    std::string s = ReadNextLn();
    if (!ParseInt(s, out))
      throw std::runtime_error("'" + s + "' at line " + std::to_string(iln + 1) +
                               " is not a number");
  };
  auto readCount = [&]() {
    int n = 0;
    readInt(n);
    if (n < 0) throw std::runtime_error("negative count at line " + std::to_string(iln + 1));
    // `iln` is at the count, so the last entry would be at `iln` + n. With the count at index 4 of
    // 8 lines, 3 passes (4 + 3 = 7) and 4 is refused. The 64-bit sum keeps a huge count from
    // overflowing.
    if (static_cast<int64_t>(iln) + n >= static_cast<int64_t>(loadData.size()))
      throw std::runtime_error("the list at line " + std::to_string(iln + 1) +
                               " runs past the end");
    return n;
  };
  auto readInts = [&](std::vector<int>& out) {
    int n = readCount();
    out.clear();
    for (int i = 0; i < n; ++i) {
      int v = 0;
      readInt(v);
      out.push_back(v);
    }
  };
  try {
    // A line that matches no key is passed over by itself. That is how blank separators are
    // skipped, and also the "Save File Version" entry with its value.
    for (iln = 0; iln < static_cast<int>(loadData.size()); ++iln) {
      line = loadData[static_cast<size_t>(iln)];
      int v = 0;
      if (line == EndOfProfileKey) {
        // Complete only as the very last entry, counting the lines before it.
        const int at = iln;
        std::string count = ReadNextLn();
        int n = -1;
        // `iln` now stands at the count. With the key at index 40, the count is at 41 and the
        // closing blank at 42, so the size must be 43 = 41 + 2. A file that lost its last blank
        // line fails here.
        ended = ParseInt(count, n) && n == at && iln + 2 == static_cast<int>(loadData.size()) &&
                loadData.back().empty();
        if (!ended)
          throw std::runtime_error("the end-of-profile entry at line " + std::to_string(at + 1) +
                                   " does not end the file it counts");
        break;
      } else if (line == "Perk Level") {
        readInt(v);
        p.level = v;
      } else if (line == "Perk XP") {
        readInt(v);
        p.xp = v;
      } else if (line == EternalTrialsScoreKey) {
        readInt(v);
        p.eternalTrialsScore = v;
      } else if (line == "Tips Shown") {
        int n = readCount();
        std::vector<std::string> tips;
        for (int i = 0; i < n; ++i) tips.push_back(ReadNextLn());
        p.tipsShown = std::move(tips);
      } else if (line == "Level") {
        std::string scene = ReadNextLn();
        if (scene == LevelProgressManager::kLevelSelectScene ||
            LevelProgressManager::StartsWithUnderscore(scene)) {
          // Clearing `current` keeps the lines that follow, which belong to a scene without a
          // record, out of the previous scene's record.
          current.reset();
        } else if (auto it = recordIndex.find(scene); it != recordIndex.end()) {
          // A scene listed twice keeps a single record: later numbers and day lists replace the
          // earlier ones, while loadouts are added to those already read.
          current = p.records[it->second].second;
        } else {
          current = std::make_shared<LevelData>();
          recordIndex[scene] = p.records.size();
          p.records.emplace_back(scene, current);
        }
      } else if (!current) {
        continue;  // record keys with no current record are skipped, value unread
      } else if (line == "QuestsCompleteWhenLastOnMap") {
        readInt(current->questsCompleteWhenLastVisitingMap);
      } else if (line == "Beaten") {
        current->beatenBest = ReadNextLn() == "1";
      } else if (line == "HighscoreV2") {
        readInt(current->highscoreBest);
      } else if (line == "NetworthV2 / Day") {
        readInts(current->dayToDayNetworthBest);
      } else if (line == "ScoreV2 / Day") {
        readInts(current->dayToDayScoreBest);
      } else if (line == "Beaten With") {
        int n = readCount();
        LevelData::Loadout loadout;
        for (int i = 0; i < n; ++i) {
          std::string name = ReadNextLn();
          std::shared_ptr<Equippable> found;
          // Items are matched by the name AssetNameOf gives, the same one used when saving, so
          // renaming an asset cuts it off from profiles already written.
          for (const auto& item : allEquippablesID)  // the last item of that name wins
            if (item && AssetNameOf(*item) == name) found = item;
          // An unknown name is stored as a null item, so the loadout keeps its length. Code that
          // walks loadouts must allow for null, as BuildSaveLines does by skipping it.
          loadout.push_back(found);
        }
        current->levelHasBeenBeatenWith.push_back(std::move(loadout));
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // Reached only when the parse succeeded; after a failure the caller's flag keeps the value it
  // had.
  if (complete) *complete = ended;
  if (!commit) return true;

  PerkManager* perks = PerkManager::instance();
  LevelProgressManager* levels = LevelProgressManager::instance();
  if (perks) {
    if (p.level && *p.level < 1) {
      eng::Log::Warning("The profile's meta level " + std::to_string(*p.level) +
                        " is below 1; counted as 1.");
      p.level = 1;
    }
    if (p.xp && *p.xp < 0) {
      eng::Log::Warning("The profile's experience " + std::to_string(*p.xp) +
                        " is below 0; counted as 0.");
      p.xp = 0;
    }
    if (p.level) perks->level = *p.level;
    if (p.xp) perks->xp = *p.xp;
  }
  if (levels) {
    if (p.eternalTrialsScore) levels->SetEternalTrialsHighscore(*p.eternalTrialsScore);
    if (p.tipsShown) levels->tipsShown = *p.tipsShown;
    // The level table is replaced as a whole, so scenes the profile does not list disappear from
    // it, even when it lists none. Score and tips differ: without an entry they stay as they are.
    levels->SceneNameToLevelData().Clear();
    for (auto& [scene, data] : p.records) levels->SceneNameToLevelData().Set(scene, data);
  }
  return true;
}

void SaveLoadManager::DebugLoadMaxedOutSave() { LoadGame(true); }

bool SaveLoadManager::LoadTestProfile(DebugController::SaveLoadMode mode) {
  const std::string text = DebugController::TestProfileText(mode);
  std::string error;
  // An empty text fails silently and a malformed one is logged. Either way IsLoaded stays as it
  // was, and LoadGame does not turn to the player's file instead.
  if (text.empty() || !ApplyProfileLines(SafeFileWriter::SplitLines(text), error)) {
    if (!text.empty()) eng::Log::Error("The test profile is malformed: " + error);
    return false;
  }
  eng::Log::Info(std::string("The ") +
                 (mode == DebugController::SaveLoadMode::LoadEmptySaveFileOnStartup ? "empty"
                                                                                   : "maxed-out") +
                 " test profile is loaded; this run saves no profile.");
  IsLoaded = true;
  return true;
}

void SaveLoadManager::LoadGame(bool useMaxedOutSave) {
  // A developer run reads a test profile instead of the file, all or nothing.
  const DebugController::SaveLoadMode mode =
      useMaxedOutSave ? DebugController::SaveLoadMode::LoadMaxedOutSaveFileOnStartup
                      : DebugController::SaveLoadModeToUse();
  if (mode != DebugController::SaveLoadMode::Normal) {
    LoadTestProfile(mode);
    return;
  }
  const fs::path path = FullSaveFilePath();
  // The main file first, then the backups from the newest. A damaged file can still parse
  // (a cut at an entry's end, a number cut short): the first complete one wins, and only when
  // none is complete does the first that parses in full (an older profile) stand.
  std::vector<fs::path> candidates;
  std::error_code ec;
  const bool mainExists = fs::exists(path, ec);
  if (mainExists) candidates.push_back(path);
  for (const fs::path& b : SafeFileWriter::ListBackups(path)) candidates.push_back(b);
  std::optional<fs::path> parsesOnly;
  std::optional<fs::path> chosen;
  std::vector<std::string> parsesOnlyLines;
  std::vector<std::string> chosenLines;
  bool mainBroken = false;  // unreadable, malformed, or incomplete
  for (const fs::path& candidate : candidates) {
    std::vector<std::string> lines;
    try {
      lines = SafeFileWriter::SplitLines(SafeFileWriter::ReadAllText(candidate));
    } catch (const std::exception& e) {
      eng::Log::Warning("The profile file " + candidate.string() +
                        " could not be read: " + e.what());
      // Problems in the main file alone set this flag, because it decides whether that file is
      // kept aside; a bad backup is just passed over.
      if (candidate == path) mainBroken = true;
      continue;
    }
    if (lines.empty()) continue;  // an empty file is no profile
    std::string error;
    bool complete = false;
    // A trial parse: a candidate rejected here, or beaten by a later complete one, leaves no trace
    // in the managers.
    if (!ApplyProfileLines(lines, error, /*commit=*/false, &complete)) {
      eng::Log::Error("The profile file " + candidate.string() + " is malformed: " + error);
      if (candidate == path) mainBroken = true;
      continue;
    }
    if (complete) {
      chosen = candidate;
      chosenLines = std::move(lines);
      break;
    }
    if (candidate == path) mainBroken = true;
    // Only the first such file is remembered, so the main file is preferred to the backups, and a
    // newer backup to an older one.
    if (!parsesOnly) {
      parsesOnly = candidate;
      parsesOnlyLines = std::move(lines);
    }
  }
  if (!chosen && parsesOnly) {
    chosen = parsesOnly;
    chosenLines = std::move(parsesOnlyLines);
    if (*chosen == path) mainBroken = false;  // an older profile, read as it is
    eng::Log::Warning("The profile file " + chosen->string() +
                      " has no end-of-profile entry; read as an older profile.");
  }
  // This comes before any later save can write to the same path and replace the damaged data. A
  // main file that is merely empty does not set mainBroken, so it is not kept.
  if (mainExists && mainBroken && (!chosen || *chosen != path)) {
    const std::string aside = eng::Files::KeepAside(path.string());
    eng::Log::Error("The damaged profile " + path.string() +
                    (aside.empty() ? std::string(" could not be kept aside")
                                   : " was kept as " + eng::Files::FileName(aside)) +
                    (chosen ? "." : "; the game starts from a new profile."));
  }
  // With nothing usable the managers keep their present values and IsLoaded is left alone.
  if (!chosen) return;
  std::string error;
  if (!ApplyProfileLines(chosenLines, error)) {
    eng::Log::Error("The profile file " + chosen->string() + " is malformed: " + error);
    return;
  }
  if (*chosen != path)
    eng::Log::Warning("The profile was restored from the backup " + chosen->string());
  // Set after the profile has been applied; the early returns above leave it unchanged, so
  // CheckSaveOnStart will try the load again if it was still false.
  IsLoaded = true;
}

// Level decides first, then experience, then score: a cloud save at level 5 with 0 experience
// beats a local one at level 4 with 900. A full tie returns false, which keeps the local profile.
bool SaveLoadManager::IsCloudSaveNewer(int cloudLevel, int cloudXp, int cloudScore, int localLevel,
                                       int localXp, int localScore) {
  if (cloudLevel != localLevel) return cloudLevel > localLevel;
  if (cloudXp != localXp) return cloudXp > localXp;
  if (cloudScore != localScore) return cloudScore > localScore;
  return false;
}

// Gives the value after the first such key that is followed by a number, or 0 when there is none.
// The rest of the text is not checked here; TakeFromCloud parses it in full before use.
int SaveLoadManager::ReadEternalTrialsScore(const std::string& text) {
  if (text.empty()) return 0;
  std::vector<std::string> lines = SafeFileWriter::SplitLines(text);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    int v = 0;
    if (lines[i] == EternalTrialsScoreKey && ParseInt(lines[i + 1], v)) return v;
  }
  return 0;
}

void SaveLoadManager::CheckSaveOnStart(const std::string& cloudText) {
  // The manager's own start has read the profile already; reading it again would only repeat
  // its messages.
  if (!IsLoaded) LoadGame(false);
  PerkManager* perks = PerkManager::instance();
  LevelProgressManager* levels = LevelProgressManager::instance();
  eng::CloudSave& cloud = eng::CloudSave::Instance();
  // Level and experience come from the cloud's own stored numbers, but the score has to be read
  // out of the cloud text. The local side is what the managers hold now, which is why the load
  // must come first.
  if (IsCloudSaveNewer(cloud.GetInt("PerkLevel"), cloud.GetInt("PerkXP"),
                       ReadEternalTrialsScore(cloudText), perks ? perks->level : 1,
                       perks ? perks->xp : 0, levels ? levels->EternalTrialsHighscore() : 0) &&
      !cloudText.empty()) {
    TakeFromCloud(cloudText);
  }
}

void SaveLoadManager::TakeFromCloud(const std::string& text) {
  // The cloud copy must parse in full before it may replace anything; the local file is kept
  // as a backup first, so a bad cloud copy never costs the local progress.
  std::vector<std::string> lines = SafeFileWriter::SplitLines(text);
  std::string error;
  if (!ApplyProfileLines(lines, error, /*commit=*/false)) {
    eng::Log::Error("The cloud copy of the profile is malformed and was not taken: " + error);
    return;
  }
  const fs::path path = FullSaveFilePath();
  try {
    std::error_code ec;
    if (fs::exists(path, ec)) {
      // Writing the file's own lines back to it is what creates the backup, since
      // FileWriteAllLinesSafe adds a stamped copy after the main write. If this throws, the cloud
      // text is not written.
      SafeFileWriter::FileWriteAllLinesSafe(
          path, SafeFileWriter::SplitLines(SafeFileWriter::ReadAllText(path)));
    }
    SaveServicesFallback::WriteAllText(path.string(), text);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("The cloud copy of the profile could not be written: ") + e.what());
    return;
  }
  // Goes back through the usual choice among the main file and its backups instead of applying the
  // lines just tried.
  LoadGame(false);
}

}  // namespace vostamar

/*
 * Keeps the one match save that is current and moves it between memory and its file. TryLoadRun
 * picks the map and reads its save, InitializeCurrentSave makes sure there is one to fill, the
 * SaveValue overloads fill it, and SaveRun writes it out. currentMap, currentSave and
 * OverwriteCurrentSave are static and so shared by the whole program. File errors are logged here
 * and not passed on to the caller.
 */
#include "core/save_load/match_save_load_handler.h"

#include "core/save_load/save_services.h"
#include "engine/core/log.h"

namespace vostamar {

std::string MatchSaveLoadHandler::currentMap = MatchSaveLoadHandler::kTutorialMap;
std::optional<MatchSave> MatchSaveLoadHandler::currentSave;
bool MatchSaveLoadHandler::OverwriteCurrentSave = false;

void MatchSaveLoadHandler::Store(const std::string& guid, const std::string& identifier,
                                 MatchSave::Value v) {
  // A value that arrives before InitializeCurrentSave or a successful TryLoadRun is dropped with
  // an error.
  if (!currentSave) {
    eng::Log::Error("A match-save value was stored with no current save: " +
                    GetPathFromIdentifierAndGUID(guid, identifier));
    return;
  }
  currentSave->AddValue(GetPathFromIdentifierAndGUID(guid, identifier), std::move(v));
}

// The overload decides the stored type, and reading must ask for the same one: a value saved as
// int is not found by TryLoadValue with a float.
void MatchSaveLoadHandler::SaveValue(const std::string& g, const std::string& i, int v) {
  Store(g, i, v);
}
void MatchSaveLoadHandler::SaveValue(const std::string& g, const std::string& i, bool v) {
  Store(g, i, v);
}
void MatchSaveLoadHandler::SaveValue(const std::string& g, const std::string& i, float v) {
  Store(g, i, v);
}
void MatchSaveLoadHandler::SaveValue(const std::string& g, const std::string& i,
                                     const std::string& v) {
  Store(g, i, v);
}
void MatchSaveLoadHandler::SaveValue(const std::string& g, const std::string& i,
                                     const std::vector<int>& v) {
  Store(g, i, v);
}

std::string MatchSaveLoadHandler::ResolvedSavePath() {
  return SaveServicesFallback::GetFullSavePath(SavePath());
}

void MatchSaveLoadHandler::InitializeCurrentSave() {
  // A save that is kept also keeps its old values, so a key not stored again goes back into the
  // file unchanged. The flag is cleared below so that it discards one save only.
  if (!currentSave || OverwriteCurrentSave) currentSave = MatchSave();
  OverwriteCurrentSave = false;
}

void MatchSaveLoadHandler::SaveRun() {
  if (!currentSave) {
    eng::Log::Info("No data found to save.");
    return;
  }
  try {
    // Must precede ToJson, which would otherwise write the lists as they were last filled.
    currentSave->ConvertObjectDataToStrings();
    SaveServicesFallback::WriteAllText(ResolvedSavePath(), currentSave->ToJson());
    eng::Log::Info("Match Data successfully saved.");
  } catch (const std::exception& e) {
    eng::Log::Error(
        std::string("There has been an error while trying to save the current match data: ") +
        e.what());
  }
}

void MatchSaveLoadHandler::TryLoadRun(const std::string& mapName) {
  // Set before the path is resolved, and it stays set when nothing can be loaded; currentSave is
  // then empty.
  currentMap = mapName;
  currentSave.reset();
  try {
    const std::string path = ResolvedSavePath();
    if (!SaveServicesFallback::Exists(path)) {
      eng::Log::Info("No Save Data for Match found.");
      return;
    }
    std::string error;
    std::optional<MatchSave> parsed =
        MatchSave::FromJson(SaveServicesFallback::ReadAllText(path), error);
    // The conversion runs only on a parsed save and, when it succeeds, also equips the saved
    // loadout.
    if (!parsed || !parsed->ConvertStringsToObjectData(error)) {
      // Nothing of a broken file becomes current: a write from a half-read save would replace
      // the file with less than it held.
      eng::Log::Error("There has been an error while trying to load the current match save." +
                      error);
      return;
    }
    currentSave = std::move(parsed);
    eng::Log::Info("Match Save loaded.");
  } catch (const std::exception& e) {
    eng::Log::Error(
        std::string("There has been an error while trying to load the current match save.") +
        e.what());
  }
}

void MatchSaveLoadHandler::MarkRunCompleteAndSave() {
  if (!currentSave) return;
  // LocalMatchSaveLoad::Awake looks at this flag when it reads the file itself, and replaces a won
  // save instead of continuing it.
  currentSave->runComplete = true;
  SaveRun();
}

void MatchSaveLoadHandler::SubmitScoreAndSave(int score) {
  if (!currentSave) return;
  // Keeps the best score: with 500 stored, 300 changes nothing and 700 replaces it. The file is
  // written in either case.
  if (score > currentSave->highestScoreThisRun) currentSave->highestScoreThisRun = score;
  SaveRun();
}

// Changes memory only; the files on the disk stay. With no current save, SaveRun writes nothing
// until a save is initialized or loaded.
void MatchSaveLoadHandler::SetToTutorialMap() {
  currentMap = kTutorialMap;
  currentSave.reset();
}

}  // namespace vostamar

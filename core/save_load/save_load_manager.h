#pragma once
// The profile save: meta level, experience, the Eternal Trials highscore, the tips shown and the
// best record of every level, written as "VostaSave.sav" through the safe writer and reconciled
// with the cloud copy.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/mono_singleton.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"
#include "platform/debug/debug_controller.h"

namespace eng {
}

namespace vostamar {

class CloudSaveManager;
class Equippable;
class LevelProgressManager;
class PerkManager;

class SaveLoadManager : public MonoSingleton<SaveLoadManager> {
 public:
  static constexpr const char* EternalTrialsScoreKey = "Eternal Trials Score V3";
  /// The last entry of every profile written: its value is the number of lines before it. A
  /// reader that does not know it skips it; ours takes a file that has it, in that place and
  /// with that count, as complete, and prefers a complete file over one that only parses.
  static constexpr const char* EndOfProfileKey = "End Of Profile";

  int saveFileVersionNr = 1;                    ///< Written as the file's version. Default 1.
  std::string saveFileName = "VostaSave.sav";   ///< File name in the save folder.
  std::vector<std::string> saveData;            ///< The lines being written.
  std::vector<std::string> loadData;            ///< The lines being read.
  bool IsLoaded = false;                        ///< A load has completed.
  eng::Ref<CloudSaveManager> cloudSaveManager;  ///< The cloud copy.
  /// Every equippable asset, to resolve the names of winning loadouts.
  std::vector<std::shared_ptr<Equippable>> allEquippablesID;
  int iln = 0;       ///< The reader's current line index.
  std::string line;  ///< The reader's current line.

  static SaveLoadManager* instance() { return HasInstance() ? Instance() : nullptr; }

  void Init() override;
  void Start() override;
  void Update() override;

  std::string SaveFileName() const { return saveFileName; }
  std::string FullSaveFilePath() const;
  std::string GetFullSavePath() const { return FullSaveFilePath(); }

  /// Writes the profile, then hands it to the cloud copy. A failing write is logged (never
  /// thrown) and gives false.
  bool SaveGame();
  /// Reads the profile: the main file or, from the newest, a backup; a complete one (see
  /// EndOfProfileKey) wins over one that only parses in full. When none parses, nothing
  /// changes. A main file that was passed over is kept aside, so the next save cannot
  /// destroy it.
  void LoadGame(bool useMaxedOutSave);
  /// Loads the maxed-out test profile (a developer aid).
  void DebugLoadMaxedOutSave();
  void CheckSaveOnStart(const std::string& cloudText);
  void TakeFromCloud(const std::string& text);

  static bool IsCloudSaveNewer(int cloudLevel, int cloudXp, int cloudEternalTrialsScore,
                               int localLevel, int localXp, int localEternalTrialsScore);
  static int ReadEternalTrialsScore(const std::string& saveFileContents);

  void SaveSingle(const std::string& key, const std::string& data);
  void SaveSingle(const std::string& key, int data) { SaveSingle(key, std::to_string(data)); }
  template <class T>
  void SaveList(const std::string& key, const std::vector<T>& list) {
    saveData.push_back(key);
    saveData.push_back(std::to_string(list.size()));
    for (const T& item : list) saveData.push_back(ItemText(item));
    saveData.push_back("");
  }
  std::string ReadNextLn();

  /// The profile lines for the current memory state (what SaveGame writes).
  std::vector<std::string> BuildSaveLines();
  /// Parses profile lines and, with `commit`, applies them; false (and nothing changed) when
  /// malformed. `complete` (optional) tells whether the lines end with a well-placed
  /// end-of-profile entry.
  bool ApplyProfileLines(const std::vector<std::string>& lines, std::string& error,
                         bool commit = true, bool* complete = nullptr);

  static void Describe(eng::Fields<SaveLoadManager>& f);
  const char* typeName() const override { return "SaveLoadManager"; }

 private:
  bool LoadTestProfile(DebugController::SaveLoadMode mode);
  static std::string ItemText(const std::string& s) { return s; }
  static std::string ItemText(int v) { return std::to_string(v); }
};

}  // namespace vostamar

#pragma once
// The current match save: which level it belongs to, the save in memory, and its load and write.
// Every saved value is keyed by the owner's save GUID, "_" and the value's identifier.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/save_load/match_save.h"

namespace vostamar {

class MatchSaveLoadHandler {
 public:
  static constexpr const char* kTutorialMap = "Derorad(Adiruriv)";
  static constexpr const char* kEternalTrialsMap = "ET_CurrentLevel";

  /// The level whose save is current: its scene name, or "ET_CurrentLevel" in Eternal Trials.
  static std::string currentMap;
  /// The save in memory.
  static std::optional<MatchSave> currentSave;
  /// Set when the player starts the level afresh: the save in memory is not loaded and is
  /// replaced at the next write.
  static bool OverwriteCurrentSave;

  static void SaveValue(const std::string& guid, const std::string& identifier, int value);
  static void SaveValue(const std::string& guid, const std::string& identifier, bool value);
  static void SaveValue(const std::string& guid, const std::string& identifier, float value);
  static void SaveValue(const std::string& guid, const std::string& identifier,
                        const std::string& value);
  static void SaveValue(const std::string& guid, const std::string& identifier,
                        const std::vector<int>& value);
  /// Tag arrays (any enum vector) are kept as their integer values.
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  static void SaveValue(const std::string& guid, const std::string& identifier,
                        const std::vector<E>& value) {
    MatchSave::TagArray t;
    for (E e : value) t.values.push_back(static_cast<int>(e));
    Store(guid, identifier, std::move(t));
  }

  /// Copies the stored value into `value` and returns true when there is a current save holding
  /// a value of this type under the key; otherwise leaves `value` alone and returns false.
  template <class T>
  static bool TryLoadValue(const std::string& guid, const std::string& identifier, T& value) {
    if (!currentSave) return false;
    if constexpr (std::is_enum_v<typename ElementOf<T>::type>) {
      MatchSave::TagArray t;
      if (!currentSave->TryLoadValue(GetPathFromIdentifierAndGUID(guid, identifier), t))
        return false;
      value.clear();
      for (int v : t.values) value.push_back(static_cast<typename ElementOf<T>::type>(v));
      return true;
    } else {
      return currentSave->TryLoadValue(GetPathFromIdentifierAndGUID(guid, identifier), value);
    }
  }

  static std::string GetPathFromIdentifierAndGUID(const std::string& guid,
                                                  const std::string& identifier) {
    return guid + "_" + identifier;
  }
  static std::string SavePath() { return currentMap + ".json"; }
  static std::string ResolvedSavePath();
  static MatchSave* CurrentSave() { return currentSave ? &*currentSave : nullptr; }
  static bool SaveLoadForbidden() { return currentMap == kTutorialMap; }
  static bool IsLoadingPermitted();
  static void InitializeCurrentSave();
  static void SaveRun();
  static void TryLoadRun(const std::string& mapName);
  static void MarkRunCompleteAndSave();
  static void SubmitScoreAndSave(int score);
  static void SetToTutorialMap();

 private:
  template <class T>
  struct ElementOf {
    using type = int;
  };
  template <class E>
  struct ElementOf<std::vector<E>> {
    using type = E;
  };
  static void Store(const std::string& guid, const std::string& identifier, MatchSave::Value v);
};

}  // namespace vostamar

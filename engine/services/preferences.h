#pragma once
// Stored preferences: ints, floats and strings by key, kept in one file of the save folder
// ("preferences.json"), written atomically on Save and when the application quits. A file that
// does not parse is moved aside (kept next to it, never deleted), logged, and the store starts
// empty. Process-wide, like the settings of a player.
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace eng {

class Application;

class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.json";

  /// Reads the store from `path` (any unsaved values are dropped). Without a call the store opens
  /// <save folder>/preferences.json on first use.
  static void Open(const std::string& path);
  static const std::string& path();
  /// Drops the store without saving; the next use opens the file of the current save folder.
  static void Close();

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  /// The stored value, or `fallback` when the key is missing or holds another kind.
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes the file atomically (only when something changed). False when the write failed.
  static bool Save();
  /// Saves when `app` quits, for as long as the returned connection lives.
  [[nodiscard]] static Connection SaveOnQuit(Application& app);
};

}  // namespace eng

#pragma once
// Resets all game progress: the save folder's files move into a time-stamped backup folder (the
// controls file stays), the cloud copy and the progress in memory are reset.
#include <filesystem>
#include <string>
#include <vector>

namespace vostamar {

class GameProgressResetter {
 public:
  static constexpr const char* kBackupFolderPrefix = "Before Reset Backup ";

  /// Carries out the reset. The files are backed up before anything is reset; when a file cannot
  /// be backed up, nothing is reset (the copies made are removed) and false is returned.
  static bool ResetAndBackupAllGameProgress();
  static std::filesystem::path savegameDirectoryPath();
  /// Local time as "yyyyMMdd_HHmmss".
  static std::string GetTimestamp();
  static std::vector<std::string> GetFileNamesToSkip();
  static std::vector<std::string> GetFileNamesToBackUp();
};

}  // namespace vostamar

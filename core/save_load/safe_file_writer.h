#pragma once
// SafeFileWriter: writes a line-based file, keeps time-stamped backups beside it, and reads it
// back with a fall-back to the newest readable backup.
//
// The main file is never replaced in place: the lines go to a temporary file that is renamed
// over it, and the backup is made from what was written. A main file that is missing, empty or
// unreadable is answered by the newest readable backup (newest by modification time, so a clock
// set back does not reorder them). Backups are exactly the files named
// <name>_<yyyyMMdd>_<HHmmss><extension> beside the main file; no other file is read or deleted.
//
// Its messages go to standard output, not to the engine's log.
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vostamar {

/// Neither the file nor any backup could be read.
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SafeFileWriter {
 public:
  static constexpr int MaxBackups = 16;  ///< Backups kept beside a file; older ones are deleted.

  using Lines = std::vector<std::string>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// Writes the lines (each followed by a line feed, UTF-8), then the backup, then prunes.
  /// Prints "Error during save: " and the message on failure, and throws on.
  static void FileWriteAllLinesSafe(const std::filesystem::path& path, const Lines& content);
  /// The main file's lines; a missing, empty or unreadable one gives the newest readable
  /// backup's. Throws FileNotFoundError when nothing can be read.
  static Lines FileReadAllLinesSafe(const std::filesystem::path& path);
  /// The lines of the newest readable backup; throws FileNotFoundError when there is none.
  static Lines TryLoadFromBackups(const std::filesystem::path& originalPath);
  /// <folder>/<name>_<yyyyMMdd_HHmmss of the local time><extension>.
  static std::filesystem::path GenerateBackupPath(const std::filesystem::path& originalPath);
  /// Deletes the backups beyond the MaxBackups newest; `keep` (the backup just written) is
  /// never deleted.
  static void ManageBackups(const std::filesystem::path& originalPath,
                            const std::filesystem::path& keep = {});
  /// The backups of a file, newest first: by modification time, then by name.
  static std::vector<std::filesystem::path> ListBackups(const std::filesystem::path& originalPath);

  /// Whether `fileName` is a backup name of `originalPath`'s file.
  static bool IsBackupName(const std::string& fileName, const std::filesystem::path& originalPath);

  /// Lines split at CR LF, LF or CR; a final line end adds no empty line.
  static Lines SplitLines(const std::string& text);
  /// Throws std::runtime_error (with the system's reason) when the file cannot be read.
  static std::string ReadAllText(const std::filesystem::path& path);

  /// The time that names backups; the system clock unless a test sets another.
  static void SetClockForTesting(Clock clock);
};

}  // namespace vostamar

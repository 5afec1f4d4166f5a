#pragma once
// Files and the save folder. Every file the game writes goes through WriteText/WriteLines/
// AtomicWrite: a temporary file in the same folder, flushed, then renamed over the target, so a
// crash never leaves a half-written file. Failures are logged with the path and return false.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Files {
 public:
  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  /// Whole file; a leading UTF-8 byte-order mark is dropped. False (logged) when unreadable.
  static bool ReadText(const std::string& path, std::string& out);
  /// Lines split at CR, LF or CRLF; a final line ending adds no empty line.
  static bool ReadLines(const std::string& path, std::vector<std::string>& out);
  /// UTF-8 without byte-order mark, atomically.
  static bool WriteText(const std::string& path, std::string_view text);
  /// Each line followed by "\n", atomically.
  static bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
  /// Temporary file in the target's folder (created if missing), flushed to disk, renamed, and
  /// the folder flushed so that the rename survives a power cut.
  static bool AtomicWrite(const std::string& path, std::string_view bytes);
  /// As AtomicWrite, for callers that report on their own: throws std::runtime_error with the
  /// reason instead of logging. The old file is untouched and no temporary file remains.
  static void AtomicWriteOrThrow(const std::string& path, std::string_view bytes);
  /// Called after the temporary file is flushed and before the rename; tests make it throw to
  /// stand for a crash at that moment. Null in the game.
  static std::function<void(const std::string& tempFile)> beforeAtomicRename;
  static bool Copy(const std::string& from, const std::string& to, bool overwrite = true);
  static bool Move(const std::string& from, const std::string& to);
  /// Renames a damaged file to "<path>.corrupt_<yyyyMMdd_HHmmss>" (with "_n" when that name is
  /// taken), so that the next write cannot destroy it. The new path, or empty when it could not
  /// be moved (logged).
  static std::string KeepAside(const std::string& path);
  /// Deletes the temporary files that an atomic write killed before its rename left in
  /// `folder` (".<name>.tmp<pid>_<n>" of a process that is no longer running). The count.
  static int RemoveStaleTempFiles(const std::string& folder);
  /// Deletes a file; true when it is gone (also when it never existed).
  static bool Delete(const std::string& path);
  static bool CreateDirectories(const std::string& path);
  /// Names (not paths) of the files directly in `folder` matching `pattern` ('*' and '?'),
  /// sorted. Empty when the folder is missing.
  static std::vector<std::string> ListFiles(const std::string& folder,
                                            std::string_view pattern = "*");
  static std::vector<std::string> ListDirectories(const std::string& folder);
  static std::string Join(const std::string& a, const std::string& b);
  static std::string FileName(const std::string& path);
  static std::string Parent(const std::string& path);

  /// The save folder: --data-dir when set, else $XDG_DATA_HOME/vostamar, else
  /// ~/.local/share/vostamar. Created on first use.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  /// The path set by SetPersistentDataPath; empty when the default is in use.
  static std::string persistentPathSetting();
  /// Whether `folder` is a folder this process can write to (a probe file is written and
  /// removed); when not, `why` says what is wrong.
  static bool CheckWritableFolder(const std::string& folder, std::string& why);
  /// The default save folder from the environment (not created).
  static std::string DefaultPersistentDataPath();

  /// Local time as "yyyyMMdd_HHmmss".
  static std::string LocalTimeStamp();
  static std::string LocalTimeStamp(std::time_t when);

  /// True when `name` matches `pattern` ('*' any run, '?' one character).
  static bool MatchesPattern(std::string_view name, std::string_view pattern);
};

}  // namespace eng

#pragma once
// The save-service layer: ISaveServices is the interface of a platform's own save service (for a
// platform whose storage is not a plain folder); SaveServicesLocator resolves it; the static
// SaveServicesFallback routes the common file operations to it, or to the file system under the
// persistent data folder when there is none (as in every build of this game so far).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vostamar::SaveServices {

class ISaveServices {
 public:
  using Lines = std::vector<std::string>;
  virtual ~ISaveServices() = default;

  virtual void Initialize() = 0;
  virtual void Shutdown() = 0;
  virtual void Update() = 0;
  virtual bool Initialized() const = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual void WriteAllLines(const std::string& path, const Lines& lines) = 0;
  virtual void WriteAllLinesSafe(const std::string& path, const Lines& lines) = 0;
  virtual void WriteAllText(const std::string& path, const std::string& text) = 0;
  virtual Lines ReadAllLines(const std::string& path) = 0;
  virtual Lines ReadAllLinesSafe(const std::string& path) = 0;
  virtual std::string ReadAllText(const std::string& path) = 0;
  virtual void SavePlayerPrefs() = 0;
  virtual void RestorePlayerPrefs() = 0;
  virtual std::string GetFullSavePath(const std::string& fileName) = 0;
};

class SaveServicesLocator {
 public:
  /// Resolved on first use (a warning when there is no implementation), then kept.
  static ISaveServices* Instance();
  /// Forgets the resolution; the next Instance resolves again.
  static void Reset();
  /// Makes `service` the resolved one (for platforms that bring one, and for tests).
  static void SetInstanceForTesting(std::unique_ptr<ISaveServices> service);

 private:
  static std::unique_ptr<ISaveServices> CreateInstance();
};

}  // namespace vostamar::SaveServices

namespace vostamar {

/// The game's save folder (the engine's: --data-dir, else $XDG_DATA_HOME/vostamar, else
/// ~/.local/share/vostamar); created on first use. An empty path restores the default.
std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(std::filesystem::path folder);

class SaveServicesFallback {
 public:
  /// The persistent data folder joined with fileName.
  static std::string GetFullSavePath(const std::string& fileName);
  static bool Exists(const std::string& path);
  /// The whole file as UTF-8 text; throws when it cannot be read.
  static std::string ReadAllText(const std::string& path);
  /// Creates or replaces the file (UTF-8, no byte-order mark) through one atomic write; throws
  /// on failure, leaving the old file as it was.
  static void WriteAllText(const std::string& path, const std::string& contents);
};

}  // namespace vostamar

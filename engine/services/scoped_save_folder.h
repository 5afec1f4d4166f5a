#pragma once
// For tests: a fresh, empty save folder for as long as the object lives. Sets the persistent data
// path to it, points the preferences at it (empty), and on destruction removes it and restores
// the previous path (and whatever was written beside it). Tests never touch the real save folder.
#include <string>

namespace eng {

class ScopedSaveFolder {
 public:
  ScopedSaveFolder();
  ~ScopedSaveFolder();
  ScopedSaveFolder(const ScopedSaveFolder&) = delete;
  ScopedSaveFolder& operator=(const ScopedSaveFolder&) = delete;

  const std::string& path() const { return path_; }
  /// A path inside the folder.
  std::string operator/(const std::string& name) const;

 private:
  std::string root_;
  std::string path_;
  std::string previous_;
};

}  // namespace eng

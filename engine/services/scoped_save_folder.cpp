#include "engine/services/scoped_save_folder.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/services/files.h"
#include "engine/services/preferences.h"

namespace eng {

ScopedSaveFolder::ScopedSaveFolder() {
  static std::atomic<unsigned> counter{0};
  namespace fs = std::filesystem;
  // The save folder sits one level down, so what lives beside it (the local cloud store) goes
  // with the rest.
  fs::path root = fs::temp_directory_path() /
                  ("vostamar_save_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "save", ec);
  root_ = root.string();
  path_ = (root / "save").string();
  previous_ = Files::persistentPathSetting();
  Files::SetPersistentDataPath(path_);
  Preferences::Open(Files::Join(path_, Preferences::kFileName));
}

ScopedSaveFolder::~ScopedSaveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  Files::SetPersistentDataPath(previous_);
  // Forget what the test stored; the next use reopens from the restored folder.
  Preferences::Close();
}

std::string ScopedSaveFolder::operator/(const std::string& name) const {
  return Files::Join(path_, name);
}

}  // namespace eng

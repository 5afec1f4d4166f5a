#pragma once
// Cloud variables of the game-service backend. The desktop build has no such service: the local
// implementation keeps the variables in a file of their own, outside the save folder, so the
// game's reconciliation between local and cloud copies really runs.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/event.h"

namespace eng {

class CloudSave {
 public:
  using Value = std::variant<int, std::string>;
  virtual ~CloudSave() = default;

  /// Declares a variable with its default (the package's configuration).
  void Declare(const std::string& key, Value defaultValue);
  /// Loads the cloud data; `loadCompleted` reports the outcome (synchronously here).
  virtual void Load() = 0;
  /// Writes the current variables to the cloud.
  virtual void Save() = 0;

  std::string GetString(const std::string& key) const;
  int GetInt(const std::string& key) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  /// Back to the declared default (in memory; Save() makes it stick).
  void ResetToDefault(const std::string& key);

  /// True once a load has succeeded.
  bool loaded() const { return loaded_; }
  Event<bool> loadCompleted;

  /// The process-wide service (a LocalCloudSave by default).
  static CloudSave& Instance();
  static void SetInstance(std::unique_ptr<CloudSave> service);

 protected:
  struct Variable {
    Value value;
    Value defaultValue;
  };
  std::map<std::string, Variable> variables_;
  bool loaded_ = false;
};

/// Cloud variables in a JSON file. A missing file loads as all defaults. A file that cannot be
/// read fails the load (logged with the reason) and stays; one that is read but does not parse
/// is kept aside (".corrupt_<time>") and loads as all defaults, so the next save repairs it.
class LocalCloudSave : public CloudSave {
 public:
  explicit LocalCloudSave(std::string filePath);
  void Load() override;
  void Save() override;
  const std::string& filePath() const { return filePath_; }
  /// Where the desktop build keeps the cloud file for a given save folder: a sibling folder,
  /// so that nothing in the save folder (and no progress reset) touches it.
  static std::string DefaultPathFor(const std::string& saveFolder);

 private:
  std::string filePath_;
};

}  // namespace eng

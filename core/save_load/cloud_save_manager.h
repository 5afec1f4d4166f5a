#pragma once
// The profile's cloud copy: uploads after every profile save unless the cloud is further ahead,
// and checks the cloud copy at start-up.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace eng {
}

namespace vostamar {

class SaveLoadManager;

class CloudSaveManager : public eng::Behaviour {
 public:
  eng::Ref<SaveLoadManager> saveLoadManager;  ///< Link back to the profile save.

  void Awake() override;
  void Start() override;

  /// After a profile save: load the cloud data, then take the cloud copy when it is newer, else
  /// upload the local values.
  void SaveToCloud(const std::string& data, int perkLevel, int perkXP, int eternalTrialsScore);
  void CheckSaveOnStart();
  void LoadLocalData();

  /// Declares the three cloud variables with their defaults.
  static void DeclareVariables();

  static void Describe(eng::Fields<CloudSaveManager>& f);
  const char* typeName() const override { return "CloudSaveManager"; }

 private:
  eng::Connection pending_;
};

}  // namespace vostamar

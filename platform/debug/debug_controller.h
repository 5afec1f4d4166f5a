#pragma once
// The developer controller: in this build the profile is always loaded normally and always saved.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class DebugController : public eng::Behaviour {
 public:
  enum class SaveLoadMode {
    Normal = 0,
    LoadEmptySaveFileOnStartup = 1,
    LoadMaxedOutSaveFileOnStartup = 2
  };

  static eng::Ref<DebugController> instance;
  SaveLoadMode saveLoadMode = SaveLoadMode::Normal;  ///< Authored; not consulted in this build.
  std::string emptySaveFile;                         ///< Profile text of the empty-save test mode.
  std::string maxedSaveFile;                         ///< Profile text of the maxed-out test mode.

  static SaveLoadMode SaveLoadModeToUse() { return SaveLoadMode::Normal; }
  static bool SaveTheGame() { return true; }

  const char* typeName() const override { return "DebugController"; }
  void Awake() override;
};

}  // namespace vostamar

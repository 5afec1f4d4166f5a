#pragma once
// Gives a scene object its fixed save GUID and delivers the four match-save calls to every
// component of its object and of its active descendants.
#include <string>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

class SaveLoadEntity : public eng::Behaviour {
 public:
  std::string guid;  ///< Save GUID, fixed when the level is authored; empty by default.

  const std::string& GUID() const { return guid; }
  /// A new random GUID in the 36-character 8-4-4-4-12 lowercase hexadecimal form.
  void AssignNewGUID();
  static std::string NewGuid();

  void ExecuteBeforeMainLoadPass();
  void ExecuteLoad();
  void ExecuteAfterMainLoadPass();
  void ExecuteSave();

  const char* typeName() const override { return "SaveLoadEntity"; }
  static void Describe(eng::Fields<SaveLoadEntity>& f) { f.Field("guid", &SaveLoadEntity::guid); }

 private:
  enum class Pass { BeforeMainLoad, Load, AfterMainLoad, Save };
  void Deliver(Pass pass);
};

}  // namespace vostamar

#pragma once
// Gives a scene object its fixed save GUID and delivers the four match-save calls to every
// component of its object and of its active descendants.
#include <string>

#include "core/save_load/match_save_load_handler.h"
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

  /// The name that `g`'s values are saved under. Objects of one name under one entity (the
  /// units of a building) each need keys of their own: the first of that name in hierarchy
  /// order keeps the plain name, the later ones add " #2", " #3" and so on.
  static std::string SaveNameOf(const eng::GameObject& g);
  /// Loads `g`'s value saved under its save name followed by `suffix`. An object with no entry
  /// of its own under a later-of-its-name save name (a save written while objects of one name
  /// shared their keys) reads the shared entry under the plain name instead.
  template <class T>
  static bool TryLoadObjectValue(const std::string& guid, const eng::GameObject& g,
                                 const std::string& suffix, T& value) {
    const std::string own = SaveNameOf(g);
    if (MatchSaveLoadHandler::TryLoadValue(guid, own + suffix, value)) return true;
    return own != g.name() && MatchSaveLoadHandler::TryLoadValue(guid, g.name() + suffix, value);
  }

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

#pragma once
// A summoning circle: once enabled in a match, it adds its spawns to the spawner's next wave (the
// running one at night, the coming one by day). Whether it was used is kept in the match save,
// so it adds them once per match.
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "waves/wave.h"

namespace vostamar {

class SummoningCircle : public eng::Behaviour, public ISaveLoad {
 public:
  std::vector<Spawn> spawnsToAdd;   ///< The authored spawns.
  bool hasBeenUsedAlready = false;  ///< The spawns were added in this match.

  static void Describe(eng::Fields<SummoningCircle>& f);
  const char* typeName() const override { return "SummoningCircle"; }

  /// Parent object name + "_" + own object name + "_used": the key of the saved flag.
  std::string Identifier() const;
  /// Reads the saved flag when the match save may be loaded (the stored value counts).
  void ManualLoad(const std::string& guid);

  /// Reports circles under the same save entity whose keys collide.
  void Awake() override;
  /// Loads, then adds the spawns unless used: a running night's spawns are reset with gold at
  /// once; by day the coming night's markers are rebuilt. Without a spawner nothing is added.
  void OnEnable() override;

  void OnSave(const std::string& guid) override;

 private:
  std::string SaveGuid() const;
};

}  // namespace vostamar

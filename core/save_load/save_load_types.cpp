/*
 * Ties the four save and load component classes to the string names under which the engine's type
 * registry knows them, each string spelled exactly like its class.
 */
#include "core/register_types.h"
#include "core/save_load/cloud_save_manager.h"
#include "core/save_load/local_match_save_load.h"
#include "core/save_load/save_load_entity.h"
#include "core/save_load/save_load_manager.h"
#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterSaveLoadTypes(eng::TypeRegistry& r) {
  r.Component<SaveLoadEntity>("SaveLoadEntity");
  r.Component<LocalMatchSaveLoad>("LocalMatchSaveLoad");
  r.Component<SaveLoadManager>("SaveLoadManager");
  r.Component<CloudSaveManager>("CloudSaveManager");
}

}  // namespace vostamar

#include "core/register_types.h"

#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterCoreTypes(eng::TypeRegistry& r) {
  RegisterPerkSystemTypes(r);
  RegisterLevelTypes(r);
  RegisterCoreUtilsTypes(r);
  RegisterTagTypes(r);
  RegisterSaveLoadTypes(r);
}

}  // namespace vostamar

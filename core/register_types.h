#pragma once
// Registration of the core's content types, one function per area, all called by
// RegisterCoreTypes (the app and the tests call that once per type registry).
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterCoreTypes(eng::TypeRegistry& r);

void RegisterPerkSystemTypes(eng::TypeRegistry& r);
void RegisterLevelTypes(eng::TypeRegistry& r);
void RegisterCoreUtilsTypes(eng::TypeRegistry& r);
void RegisterTagTypes(eng::TypeRegistry& r);
void RegisterSaveLoadTypes(eng::TypeRegistry& r);

}  // namespace vostamar

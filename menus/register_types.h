#pragma once
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {
/// The menus folder's content types.
void RegisterMenusTypes(eng::TypeRegistry& r);
}  // namespace vostamar

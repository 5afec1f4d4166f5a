#pragma once
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {
/// The progression folder's content types.
void RegisterProgressionTypes(eng::TypeRegistry& r);
}  // namespace vostamar

#pragma once
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {
/// The platform folder's content types.
void RegisterPlatformTypes(eng::TypeRegistry& r);
}  // namespace vostamar

#pragma once
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {
/// The presentation folder's content types.
void RegisterPresentationTypes(eng::TypeRegistry& r);
}  // namespace vostamar

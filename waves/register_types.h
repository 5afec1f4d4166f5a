#pragma once
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {
/// The waves folder's content types: the spawner and its records.
void RegisterWavesTypes(eng::TypeRegistry& r);
}  // namespace vostamar

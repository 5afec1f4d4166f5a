#pragma once
// Registration of the UI folder's content types (input style, text translation and balancing,
// settings).
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterGameUiTypes(eng::TypeRegistry& r);

}  // namespace vostamar

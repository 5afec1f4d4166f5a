#pragma once
// Registration of the UI folder's content types (frames, widgets, touch controls, the frame
// manager, input style, text translation and balancing, settings). The engine's widgets are
// eng::RegisterUiTypes.
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterGameUiTypes(eng::TypeRegistry& r);

}  // namespace vostamar

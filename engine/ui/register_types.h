#pragma once

namespace eng {

class TypeRegistry;

/// Registers the UI components, sprite atlases and the PNG sprite loader.
void RegisterUiTypes(TypeRegistry& r);

}  // namespace eng

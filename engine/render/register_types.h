#pragma once
// Registers the render components for scene files.
namespace eng {

class TypeRegistry;

/// MeshFilter, MeshRenderer, Camera, Light, IslandMesh, RenderEnvironment and their enums.
void RegisterRenderTypes(TypeRegistry& types);

}  // namespace eng

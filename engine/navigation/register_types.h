#pragma once
// The navigation components content files may name.
namespace eng {

class TypeRegistry;

/// Registers NavGraph, NavMeshSource, Seeker, NavAgent and NavmeshCut (with its shape names).
void RegisterNavigationTypes(TypeRegistry& r);

}  // namespace eng

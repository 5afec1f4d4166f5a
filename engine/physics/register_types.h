#pragma once
// The physics components and assets content files may name.
namespace eng {

class TypeRegistry;

/// Registers the colliders, Rigidbody, CharacterController, the TriangleMesh asset and the
/// ForceMode names.
void RegisterPhysicsTypes(TypeRegistry& r);

}  // namespace eng

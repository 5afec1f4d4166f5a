/*
 * Names the physics types and their fields for content files. Each Describe pairs a field name
 * with a member pointer, and RegisterPhysicsTypes enters the types, plus the ForceMode names, into
 * the registry. The strings are what content refers to, so changing one breaks the content that
 * uses it even though the code still compiles.
 */
#include "engine/physics/register_types.h"

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/triangle_mesh.h"

namespace eng {

// Describes the lists without checking them; IsValid tells whether the indices fit the positions.
void TriangleMesh::Describe(Fields<TriangleMesh>& f) {
  f.Field("positions", &TriangleMesh::positions);
  f.Field("indices", &TriangleMesh::indices);
}

// Shared by the concrete colliders, which pull these fields in through Base, so a field added here
// reaches all four.
void Collider::Describe(Fields<Collider>& f) {
  f.Field("center", &Collider::center);
  f.Field("isTrigger", &Collider::isTrigger);
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  f.Base<Collider>();
  f.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  f.Base<Collider>();
  f.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  f.Base<Collider>();
  f.Field("radius", &CapsuleCollider::radius);
  f.Field("height", &CapsuleCollider::height);
  f.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(Fields<MeshCollider>& f) {
  f.Base<Collider>();
  f.Field("sharedMesh", &MeshCollider::sharedMesh);
}

// Covers the authored settings; velocities are run-time state and are left out. `constraints` is a
// plain bit sum: 16 + 32 + 64 = 112 freezes all rotation.
void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Field("mass", &Rigidbody::mass);
  f.Field("drag", &Rigidbody::drag);
  f.Field("angularDrag", &Rigidbody::angularDrag);
  f.Field("useGravity", &Rigidbody::useGravity);
  f.Field("isKinematic", &Rigidbody::isKinematic);
  f.Field("constraints", &Rigidbody::constraints);
  f.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

void CharacterController::Describe(Fields<CharacterController>& f) {
  f.Field("center", &CharacterController::center);
  f.Field("height", &CharacterController::height);
  f.Field("radius", &CharacterController::radius);
  f.Field("slopeLimit", &CharacterController::slopeLimit);
  f.Field("stepOffset", &CharacterController::stepOffset);
  f.Field("skinWidth", &CharacterController::skinWidth);
  f.Field("minMoveDistance", &CharacterController::minMoveDistance);
}

// A new component needs an entry here as well as its Describe. TriangleMesh goes in as an asset,
// not a component, because MeshCollider refers to it through `sharedMesh`.
void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Component<Collider>("Collider");
  r.Component<BoxCollider>("BoxCollider");
  r.Component<SphereCollider>("SphereCollider");
  r.Component<CapsuleCollider>("CapsuleCollider");
  r.Component<MeshCollider>("MeshCollider");
  r.Component<Rigidbody>("Rigidbody");
  r.Component<CharacterController>("CharacterController");
  r.Asset<TriangleMesh>("TriangleMesh");
  r.Enum<Rigidbody::ForceMode>({{"Force", Rigidbody::ForceMode::Force},
                                {"Acceleration", Rigidbody::ForceMode::Acceleration},
                                {"Impulse", Rigidbody::ForceMode::Impulse},
                                {"VelocityChange", Rigidbody::ForceMode::VelocityChange}});
}

}  // namespace eng

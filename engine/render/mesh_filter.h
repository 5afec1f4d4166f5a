#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshFilter : public Behaviour {
 public:
  /// A built-in unit mesh by name ("Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane",
  /// "Disc", "Pyramid", "Flag" (with the blend shape "Wave")), resolved on Awake when no mesh
  /// was set in code; empty for none.
  std::string mesh;

  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { sharedMesh_ = std::move(m); }

  void Awake() override;
  static void Describe(Fields<MeshFilter>& f);
  const char* typeName() const override { return "MeshFilter"; }

  /// Shared unit meshes by name; null (logged) for an unknown name. Shared so renderers batch.
  static std::shared_ptr<Mesh> Builtin(const std::string& name);

 private:
  std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace eng

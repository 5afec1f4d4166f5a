/*
 * Resolves a mesh name to a shared built-in mesh, built on first request and then handed out from
 * a process-wide cache, so an edit to one reaches everyone who holds it.
 */
#include "engine/render/mesh_filter.h"

#include <map>

#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

namespace eng {

std::shared_ptr<Mesh> MeshFilter::Builtin(const std::string& name) {
  // Never destroyed: renderers and components may still hold these at exit.
  static auto* cache = new std::map<std::string, std::shared_ptr<Mesh>>();
  auto it = cache->find(name);
  if (it != cache->end()) return it->second;
  std::shared_ptr<Mesh> m;
  if (name == "Box" || name == "Cube")
    m = MeshBuilder::Box();
  else if (name == "Sphere")
    m = MeshBuilder::Sphere();
  else if (name == "Cylinder")
    m = MeshBuilder::Cylinder(0.5f, 1);
  else if (name == "Cone")
    m = MeshBuilder::Cone();
  else if (name == "Capsule")
    m = MeshBuilder::Capsule();
  else if (name == "Plane")
    m = MeshBuilder::Plane(1, 1, 1);
  else if (name == "Disc")
    m = MeshBuilder::Disc();
  else if (name == "Flag")
    m = MeshBuilder::Flag();
  else if (name == "Rock")
    m = MeshBuilder::Rock();
  else if (name == "Pyramid") {
    // A four-sided cone turned so its base fills the unit square, for roofs.
    auto cone = MeshBuilder::Cone(0.70710678f, 1, 4);
    // The radius is half the diagonal of a unit square: a base corner 0.7071 from the axis lands
    // 0.5 away along both base axes after the 45 degree turn.
    m = std::make_shared<Mesh>();
    m->Append(*cone, glm::mat4_cast(AngleAxis(45, kUp)));
  }
  if (!m) {
    Log::Error("Unknown built-in mesh '" + name + "'");
    // Failures are not cached, so each request for an unknown name logs again.
    return nullptr;
  }
  m->SetName(name);
  (*cache)[name] = m;
  return m;
}

void MeshFilter::Awake() {
  if (!sharedMesh_ && !mesh.empty()) sharedMesh_ = Builtin(mesh);
}

}  // namespace eng

/*
 * Turns one object's navmesh source or its colliders into world-space triangle sets tagged with
 * the object's layer. Both functions append to the caller's list, so results from many objects can
 * pile up in it; collider entries keep the default walkable flag.
 */
#include "engine/navigation/detail/source_geometry.h"

#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/triangle_mesh.h"

namespace eng::detail {

void AppendSource(const NavMeshSource& source, std::vector<SourceTriangles>& out) {
  SourceTriangles s;
  s.layer = source.gameObject().layer();
  s.walkable = source.walkable;
  source.CollectWorldTriangles(s.vertices, s.indices);
  if (!s.indices.empty()) out.push_back(std::move(s));
}

void AppendColliders(const GameObject& object, std::vector<SourceTriangles>& out) {
  for (Collider* c : object.GetComponents<Collider>()) {
    // Triggers block nothing, and bodies that move (units, projectiles) are not level geometry.
    if (!c->isActiveAndEnabled() || c->isTrigger || c->GetComponentInParent<Rigidbody>()) continue;
    const ColliderShape shape = c->shape();
    SourceTriangles s;
    s.layer = object.layer();
    if (shape.kind == ColliderShape::Kind::Box) {
      // Built around the origin so that the rotation below turns the box about its own centre;
      // AppendBox wants full sizes, hence the doubling.
      NavMeshSource::AppendBox(glm::vec3(0), shape.halfExtents * 2.0f, s.vertices, s.indices);
      for (glm::vec3& v : s.vertices) v = shape.center + shape.rotation * v;
    } else if (shape.kind == ColliderShape::Kind::Mesh && shape.mesh && shape.mesh->IsValid()) {
      for (const glm::vec3& v : shape.mesh->positions)
        s.vertices.push_back(shape.center + shape.rotation * (shape.scale * v));
      // Indices need no offset, because s.vertices started empty and holds the mesh positions in
      // order.
      for (uint32_t i : shape.mesh->indices) s.indices.push_back(static_cast<int>(i));
    } else {
      continue;
    }
    out.push_back(std::move(s));
  }
}

}  // namespace eng::detail

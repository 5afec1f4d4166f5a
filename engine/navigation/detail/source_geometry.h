#pragma once
// Triangles gathered from one object for the graph builds, in world space. Internal.
#include <vector>

#include "engine/core/math.h"

namespace eng {
class GameObject;
class NavMeshSource;
}  // namespace eng

namespace eng::detail {

struct SourceTriangles {
  int layer = 0;         ///< Layer of the object: graphs pick sources by it.
  bool walkable = true;  ///< False: the triangles only block.
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
};

void AppendSource(const NavMeshSource& source, std::vector<SourceTriangles>& out);
/// The object's enabled, solid box and mesh colliders that no rigid body moves.
void AppendColliders(const GameObject& object, std::vector<SourceTriangles>& out);

}  // namespace eng::detail

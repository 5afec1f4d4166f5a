#pragma once
// Walkable (or blocking) geometry that the navigation graphs are built from. A graph takes the
// sources whose object sits on one of the layers it names.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavMeshSource : public Component {
 public:
  /// Triangle corners in the object's local space, units.
  std::vector<glm::vec3> vertices;
  /// Three vertex indices per triangle; a face is walkable when cross(b - a, c - a) points up.
  std::vector<int> indices;
  /// True: slopes up to a graph's limit are walkable. False: the geometry only blocks. Default
  /// true.
  bool walkable = true;

  static void Describe(Fields<NavMeshSource>& f);

  /// Adds an axis-aligned box in local space (centre and full size, units).
  void AddBox(const glm::vec3& center, const glm::vec3& size);
  /// Adds a horizontal rectangle facing up (centre and size along x and z, units).
  void AddPlane(const glm::vec3& center, const glm::vec2& size);
  /// Adds one triangle in local space.
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  void Clear();

  /// The triangles of an axis-aligned box, appended to any vertex and index lists.
  static void AppendBox(const glm::vec3& center, const glm::vec3& size,
                        std::vector<glm::vec3>& vertices, std::vector<int>& indices);

  /// Appends the triangles in world space; skips indices out of range.
  void CollectWorldTriangles(std::vector<glm::vec3>& outVertices,
                             std::vector<int>& outIndices) const;

  const char* typeName() const override { return "NavMeshSource"; }
};

}  // namespace eng

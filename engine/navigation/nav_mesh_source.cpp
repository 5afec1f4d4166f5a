/*
 * Collects triangles in an object's local space and hands them out in world space. The Add methods
 * append to one shared vertex and index list, offsetting new indices by the vertices already
 * there, so shapes can be added in any order. CollectWorldTriangles applies the object's transform
 * at the time of the call and leaves the stored lists unchanged.
 */
#include "engine/navigation/nav_mesh_source.h"

#include "engine/core/transform.h"

namespace eng {

void NavMeshSource::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshSource::AddPlane(const glm::vec3& center, const glm::vec2& size) {
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(center + glm::vec3(-hx, 0, -hz));
  vertices.push_back(center + glm::vec3(-hx, 0, hz));
  vertices.push_back(center + glm::vec3(hx, 0, hz));
  vertices.push_back(center + glm::vec3(hx, 0, -hz));
  // Wound so that cross(b - a, c - a) points up: the face is walkable.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavMeshSource::AddBox(const glm::vec3& center, const glm::vec3& size) {
  AppendBox(center, size, vertices, indices);
}

void NavMeshSource::AppendBox(const glm::vec3& center, const glm::vec3& size,
                              std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
  const glm::vec3 h = size * 0.5f;
  const int base = static_cast<int>(vertices.size());
  // Bits 0, 1 and 2 of i pick the +x, +y and +z side: corner 6 (binary 110) lies at -x, +y, +z.
  // The face table depends on this numbering.
  for (int i = 0; i < 8; ++i) {
    vertices.push_back(center +
                       glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  }
  // Faces wound so their normals point out of the box.
  static constexpr int kFaces[12][3] = {
      {2, 6, 7}, {2, 7, 3},  // top (+y)
      {0, 1, 5}, {0, 5, 4},  // bottom (-y)
      {1, 3, 7}, {1, 7, 5},  // +x
      {0, 4, 6}, {0, 6, 2},  // -x
      {4, 5, 7}, {4, 7, 6},  // +z
      {0, 2, 3}, {0, 3, 1},  // -z
  };
  for (const auto& f : kFaces)
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
}

void NavMeshSource::Clear() {
  vertices.clear();
  indices.clear();
}

void NavMeshSource::CollectWorldTriangles(std::vector<glm::vec3>& outVertices,
                                          std::vector<int>& outIndices) const {
  // All vertices are copied, even unused ones, so a local index needs only base added: with 8
  // vertices already in the output, local index 2 becomes 10.
  const glm::mat4& m = transform().localToWorldMatrix();
  const int n = static_cast<int>(vertices.size());
  const int base = static_cast<int>(outVertices.size());
  for (const glm::vec3& v : vertices) outVertices.push_back(glm::vec3(m * glm::vec4(v, 1)));
  // The i + 2 bound ignores one or two leftover indices at the end of the list.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    outIndices.insert(outIndices.end(), {base + a, base + b, base + c});
  }
}

}  // namespace eng

#pragma once
// A mesh asset: vertex streams and one index list per sub-mesh. Shared between renderers by
// shared_ptr; every edit bumps the version so the renderer re-uploads it before the next draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/gpu_link.h"

namespace eng {

class Mesh : public Object {
 public:
  Mesh() = default;
  ~Mesh() override;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  /// Per-vertex colours (linear RGBA); empty means white.
  const std::vector<glm::vec4>& colors() const { return colors_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(std::vector<glm::vec3> v);
  void SetNormals(std::vector<glm::vec3> n);
  void SetColors(std::vector<glm::vec4> c);
  void SetUV(std::vector<glm::vec2> uv);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  /// Triangle list (three indices per triangle) of one sub-mesh; grows the sub-mesh count.
  /// Indices outside the vertex range are rejected (logged) and the sub-mesh is left as it was.
  bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
  const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;

  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  void RecalculateBounds();
  /// Local-space box of the vertices.
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }

  void Clear();
  /// Adds another mesh's streams and sub-meshes (sub-mesh i joins sub-mesh i), placed by `m`.
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1));
  /// Every vertex colour set to `color` (creates the colour stream).
  void SetUniformColor(const glm::vec4& color);

  uint32_t version() const { return version_; }
  detail::GpuLink& gpuLink() const { return gpu_; }

 private:
  void Touch() { ++version_; }
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec2> uv_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  Bounds bounds_;
  uint32_t version_ = 1;
  mutable detail::GpuLink gpu_;
};

}  // namespace eng

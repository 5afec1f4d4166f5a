#pragma once
// A mesh asset: vertex streams and one index list per sub-mesh. Shared between renderers by
// shared_ptr; every edit bumps the version so the renderer re-uploads it before the next draw.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/gpu_link.h"

namespace eng {

/// A named shape a mesh can blend towards: per-vertex offsets of positions (and of normals, or
/// none) from the mesh's own streams, applied at weights 0..100 (100 = the full offset).
struct BlendShape {
  std::string name;
  std::vector<glm::vec3> deltaVertices;
  std::vector<glm::vec3> deltaNormals;  ///< Empty: the shape leaves the normals.
};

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
  /// Adds another mesh's streams and sub-meshes (sub-mesh i joins sub-mesh i), placed by `m`;
  /// this mesh's blend shapes leave the added vertices still, the other's are not taken.
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1));
  /// Every vertex colour set to `color` (creates the colour stream).
  void SetUniformColor(const glm::vec4& color);

  /// Blend shapes, by index in the order they were added.
  int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  const BlendShape& blendShape(int index) const { return blendShapes_[static_cast<size_t>(index)]; }
  /// The index of the shape of that name; -1 for none.
  int GetBlendShapeIndex(std::string_view name) const;
  /// Adds a shape; its offsets must match the vertex count (normals: or be empty). A mismatch
  /// is rejected (logged) and adds nothing.
  bool AddBlendShape(std::string name, std::vector<glm::vec3> deltaVertices,
                     std::vector<glm::vec3> deltaNormals = {});
  void ClearBlendShapes() { blendShapes_.clear(); }
  /// This mesh's positions and normals become `source`'s blended by `weights` (0..100 for the
  /// shape of the same index; missing ones count 0). The other streams and the triangles are
  /// copied once, when this mesh does not match `source`'s vertex count; afterwards the streams
  /// are rewritten in place.
  void BlendFrom(const Mesh& source, const std::vector<float>& weights);

  uint32_t version() const { return version_; }
  detail::GpuLink& gpuLink() const { return gpu_; }

 private:
  void Touch() { ++version_; }
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec2> uv_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  std::vector<BlendShape> blendShapes_;
  Bounds bounds_;
  uint32_t version_ = 1;
  mutable detail::GpuLink gpu_;
};

}  // namespace eng

/*
 * Stores and edits the arrays that make up a mesh, keeping the bounds in step with the positions
 * and raising the version after edits that change what is drawn. Callers load vertices first,
 * because SetTriangles and AddBlendShape check their input against the vertex count of the moment.
 * BlendFrom and Append rewrite several arrays together and finish with one bounds pass and one
 * version step. Rejected input is logged and leaves the mesh as it was.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace eng {

Mesh::~Mesh() { detail::ReleaseGpu(detail::GpuKind::Mesh, gpu_); }

// Only the bounds follow the new positions. Normals, colours, triangles and blend shapes stay as
// they are, so a change of vertex count calls for setting those again.
void Mesh::SetVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetColors(std::vector<glm::vec4> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetUV(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<size_t>(std::max(0, count)));
  Touch();
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) {
    Log::Error("Mesh " + name() + ": negative sub-mesh index");
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh " + name() + ": index count " + std::to_string(indices.size()) +
               " is not a multiple of 3");
    return false;
  }
  // Checking before storing means a bad index leaves the old list in place. With 4 vertices the
  // indices 0 to 3 pass and 4 is refused.
  for (uint32_t i : indices)
    if (i >= vertices_.size()) {
      Log::Error("Mesh " + name() + ": index " + std::to_string(i) + " outside " +
                 std::to_string(vertices_.size()) + " vertices");
      return false;
    }
  // Setting sub-mesh 2 on a mesh with one list grows it to three; list 1 stays empty.
  if (static_cast<size_t>(subMesh) >= subMeshes_.size())
    subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  Touch();
  return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  static const std::vector<uint32_t> kNone;
  if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return kNone;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0));
  for (auto& sm : subMeshes_)
    for (size_t i = 0; i + 2 < sm.size(); i += 3) {
      const glm::vec3& a = vertices_[sm[i]];
      const glm::vec3& b = vertices_[sm[i + 1]];
      const glm::vec3& c = vertices_[sm[i + 2]];
      // Front faces wind clockwise on screen; with the left-handed view that makes
      // cross(b - a, c - a) point towards the viewer.
      glm::vec3 f = glm::cross(b - a, c - a);
      // The cross product's length is twice the triangle's area, so adding it unnormalised lets
      // large triangles weigh more at a shared vertex.
      n[sm[i]] += f;
      n[sm[i + 1]] += f;
      n[sm[i + 2]] += f;
    }
  for (auto& v : n) v = Normalized(v);
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies elsewhere.
  glm::vec3 lo = vertices_[0], hi = vertices_[0];
  for (auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uv_.clear();
  subMeshes_.clear();
  blendShapes_.clear();
  bounds_ = Bounds();
  Touch();
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Mesh::AddBlendShape(std::string name, std::vector<glm::vec3> deltaVertices,
                         std::vector<glm::vec3> deltaNormals) {
  if (deltaVertices.size() != vertices_.size() ||
      (!deltaNormals.empty() && deltaNormals.size() != vertices_.size())) {
    Log::Error("Blend shape '" + name + "' of mesh '" + this->name() + "' has " +
               std::to_string(deltaVertices.size()) + " offsets for " +
               std::to_string(vertices_.size()) + " vertices; not added");
    return false;
  }
  // No version step here: a stored shape changes nothing drawn until BlendFrom adds its offsets to
  // a target mesh.
  blendShapes_.push_back({std::move(name), std::move(deltaVertices), std::move(deltaNormals)});
  return true;
}

void Mesh::BlendFrom(const Mesh& source, const std::vector<float>& weights) {
  const size_t n = source.vertices_.size();
  if (vertices_.size() != n || normals_.size() != source.normals_.size()) {
    vertices_ = source.vertices_;
    normals_ = source.normals_;
    colors_ = source.colors_;
    uv_ = source.uv_;
    subMeshes_ = source.subMeshes_;
  } else {
    // Each blend starts again from the unblended streams, so offsets from the last call do not
    // pile up. Equal sizes let the copy reuse the storage.
    std::copy(source.vertices_.begin(), source.vertices_.end(), vertices_.begin());
    std::copy(source.normals_.begin(), source.normals_.end(), normals_.begin());
  }
  bool normalsMoved = false;
  const size_t shapes = std::min(weights.size(), source.blendShapes_.size());
  for (size_t s = 0; s < shapes; ++s) {
    // A weight of 50 gives k = 0.5 and 250 is clamped to k = 1; a zero weight skips the loops over
    // the vertices.
    const float k = std::clamp(weights[s], 0.0f, 100.0f) / 100.0f;
    if (k == 0) continue;
    const BlendShape& shape = source.blendShapes_[s];
    if (shape.deltaVertices.size() != n) continue;  // the vertices were replaced since
    for (size_t i = 0; i < n; ++i) vertices_[i] += shape.deltaVertices[i] * k;
    if (shape.deltaNormals.size() == n && normals_.size() == n) {
      for (size_t i = 0; i < n; ++i) normals_[i] += shape.deltaNormals[i] * k;
      normalsMoved = true;
    }
  }
  if (normalsMoved)
    for (glm::vec3& v : normals_) v = Normalized(v);
  RecalculateBounds();
  Touch();
}

void Mesh::Append(const Mesh& other, const glm::mat4& m) {
  // The old vertex count offsets the incoming indices: with 4 vertices here, the other mesh's
  // index 0 becomes 4. It must be read before the loop adds vertices.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  const size_t count = other.vertices_.size();
  // Streams present on either side are kept on both, with neutral fill.
  const bool wantNormals = !normals_.empty() || !other.normals_.empty();
  const bool wantColors = !colors_.empty() || !other.colors_.empty();
  const bool wantUv = !uv_.empty() || !other.uv_.empty();
  if (wantNormals) normals_.resize(base, kUp);
  if (wantColors) colors_.resize(base, glm::vec4(1));
  if (wantUv) uv_.resize(base, glm::vec2(0));
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
  // the matrix itself would tilt them. It needs a matrix that can be inverted.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (size_t i = 0; i < count; ++i) {
    vertices_.push_back(glm::vec3(m * glm::vec4(other.vertices_[i], 1)));
    if (wantNormals)
      normals_.push_back(i < other.normals_.size() ? Normalized(nm * other.normals_[i]) : kUp);
    if (wantColors) colors_.push_back(i < other.colors_.size() ? other.colors_[i] : glm::vec4(1));
    if (wantUv) uv_.push_back(i < other.uv_.size() ? other.uv_[i] : glm::vec2(0));
  }
  // This mesh's shapes leave the appended vertices where they are; the other's are not taken.
  for (BlendShape& shape : blendShapes_) {
    // BlendFrom skips a shape whose offsets do not match the vertex count, so the lists grow along
    // with the vertices.
    shape.deltaVertices.resize(vertices_.size(), glm::vec3(0));
    if (!shape.deltaNormals.empty()) shape.deltaNormals.resize(vertices_.size(), glm::vec3(0));
  }
  if (other.subMeshes_.size() > subMeshes_.size()) subMeshes_.resize(other.subMeshes_.size());
  for (size_t s = 0; s < other.subMeshes_.size(); ++s)
    for (uint32_t i : other.subMeshes_[s]) subMeshes_[s].push_back(base + i);
  RecalculateBounds();
  Touch();
}

void Mesh::SetUniformColor(const glm::vec4& color) {
  colors_.assign(vertices_.size(), color);
  Touch();
}

}  // namespace eng

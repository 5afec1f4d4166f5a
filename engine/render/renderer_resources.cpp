/*
 * Keeps GPU copies of meshes and textures in step with their assets. An asset's link holds a
 * device serial, a slot in that device's arrays and the version last uploaded; EnsureMesh and
 * TextureOf compare it with the current device and version and upload only on a mismatch. Released
 * slots go to free lists for reuse. ReleaseGpu finds the owning device by serial and makes its
 * context current before freeing. Instance data shares one streaming buffer, which UploadInstances
 * fills and SetupInstanceAttributes points the vertex attributes at.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>

#include "engine/platform/window.h"

namespace eng {

using namespace gl;

// The list is allocated once and never deleted, so a lookup made during static destruction at exit
// still finds a valid vector.
std::vector<Renderer::Impl*>& Renderer::Impl::Devices() {
  static auto* list = new std::vector<Renderer::Impl*>();
  return *list;
}

// Serial 0 never matches a device, and a serial that is no longer in the list gives null, so
// callers must test the result.
Renderer::Impl* Renderer::Impl::DeviceOf(uint64_t serial) {
  if (serial == 0) return nullptr;
  for (auto* d : Devices())
    if (d->serial == serial) return d;
  return nullptr;
}

namespace detail {
void ReleaseGpu(GpuKind kind, const GpuLink& link) {
  if (Renderer::Impl* d = Renderer::Impl::DeviceOf(link.device)) {
    // GL deletes names in the current context, so the owning window's context has to be current
    // before Release runs.
    d->window.MakeCurrent();
    d->Release(kind, link.slot);
  }
}
}  // namespace detail

void Renderer::Impl::FreeMesh(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = GpuMesh();
}

void Renderer::Impl::FreeTexture(GpuTexture& t) {
  if (t.tex) glDeleteTextures(1, &t.tex);
  t = GpuTexture();
}

void Renderer::Impl::Release(detail::GpuKind kind, uint32_t slot) {
  switch (kind) {
    case detail::GpuKind::Mesh:
      // The live test keeps a slot from entering the free list twice, which would hand it to two
      // meshes.
      if (slot < meshes.size() && meshes[slot].live) {
        FreeMesh(meshes[slot]);
        freeMeshes.push_back(slot);
      }
      break;
    case detail::GpuKind::Texture:
      if (slot < textures.size() && textures[slot].live) {
        FreeTexture(textures[slot]);
        freeTextures.push_back(slot);
      }
      break;
    case detail::GpuKind::RenderTarget:
      if (slot < targets.size() && targets[slot].live) {
        FreeTarget(targets[slot]);
        freeTargets.push_back(slot);
      }
      break;
  }
}

// Writes into the bound vertex array, so the caller binds one first. A mat4 fills four consecutive
// vec4 attributes, and divisor 1 advances them once per instance. The start is baked into the
// pointers: with firstInstance 3, column 2 is read from 3 * sizeof(Instance) + 32 bytes.
void Renderer::Impl::SetupInstanceAttributes(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const GLsizei stride = sizeof(Instance);
  const size_t base = firstInstance * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kAttrModel + c);
    glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(kAttrModel + c, 1);
  }
  glEnableVertexAttribArray(kAttrInstanceColor);
  glVertexAttribPointer(kAttrInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(kAttrInstanceColor, 1);
}

// Uploads a mesh when new or edited; returns its slot, or UINT32_MAX when it has nothing to draw.
uint32_t Renderer::Impl::EnsureMesh(const Mesh& mesh) {
  detail::GpuLink& link = mesh.gpuLink();
  if (link.device == serial && link.uploadedVersion == mesh.version()) return link.slot;
  if (mesh.vertexCount() == 0) return UINT32_MAX;
  // A mesh not yet on this device gets a slot and GL names here; an edited one keeps both and only
  // has its buffers refilled below.
  if (link.device != serial) {
    link.device = serial;
    link.slot = Allocate(meshes, freeMeshes);
    GpuMesh& g = meshes[link.slot];
    g.live = true;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  GpuMesh& g = meshes[link.slot];
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  const auto& uv = mesh.uv();
  vertexScratch.resize(v.size());
  // Streams shorter than the positions are padded: with 4 vertices and 2 colours, vertices 2 and 3
  // become white. Missing normals point up and missing uvs are zero.
  for (size_t i = 0; i < v.size(); ++i)
    vertexScratch[i] = {v[i], i < n.size() ? n[i] : kUp, i < c.size() ? c[i] : glm::vec4(1),
                        i < uv.size() ? uv[i] : glm::vec2(0)};
  std::vector<uint32_t> indices;
  g.subMeshes.clear();
  // The submeshes share one index buffer, each remembered as a start and a count: lists of 6 and 3
  // indices give {0, 6} and {6, 3}.
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tri = mesh.GetTriangles(s);
    g.subMeshes.push_back(
        {static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tri.size())});
    indices.insert(indices.end(), tri.begin(), tri.end());
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(Vertex)),
               vertexScratch.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  // The vertex array records this binding, so it must be made while g.vao is bound; draws then
  // need to bind only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  SetupInstanceAttributes(0);
  glBindVertexArray(0);
  link.uploadedVersion = mesh.version();
  return link.slot;
}

// Acts on whatever is bound to GL_TEXTURE_2D, so the caller binds the texture first. The minifying
// filter must not use mipmaps, since only level 0 is uploaded.
void Renderer::Impl::ApplySampling(const Texture& t) {
  GLint filter = t.filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The GL texture of an asset (uploading when needed); the white texture for none.
GLuint Renderer::Impl::TextureOf(const Texture* t) {
  if (!t) return whiteTex;
  if (t->isRenderTexture()) {
    const auto& rt = static_cast<const RenderTexture&>(*t);
    GpuTarget* g = EnsureTarget(rt);
    return g ? g->color : whiteTex;
  }
  if (t->width() == 0 || t->height() == 0) return whiteTex;
  detail::GpuLink& link = t->gpuLink();
  if (link.device != serial) {
    link.device = serial;
    link.slot = Allocate(textures, freeTextures);
    textures[link.slot].live = true;
    glGenTextures(1, &textures[link.slot].tex);
    // Drops the version recorded for another device, so that the comparison below leads to an
    // upload into the new texture.
    link.uploadedVersion = 0;
  }
  GpuTexture& g = textures[link.slot];
  if (link.uploadedVersion != t->version()) {
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    link.uploadedVersion = t->version();
  }
  // Bound and sampled again even without an upload, so a changed filter or wrap takes effect
  // without touching the pixels.
  glBindTexture(GL_TEXTURE_2D, g.tex);
  ApplySampling(*t);
  return g.tex;
}

void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = instances.size() * sizeof(Instance);
  // Capacity is in bytes and at least doubles when it grows: from 1000, a need of 1200 gives 2000
  // and a need of 5000 gives 5000.
  if (bytes > instanceCapacity) {
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for the previous pass.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

}  // namespace eng

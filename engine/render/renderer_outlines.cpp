#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/system_allocation_scope.h"
#include "engine/render/detail/renderer_impl.h"

namespace eng {

using namespace gl;

// Outlines as inverted hulls: each opaque item whose shader has an outline pass is drawn again,
// pushed out by its material's "_OutlineWidth", with the front faces culled, so only the rim of
// the hull shows around the object. Items keep the order (and instance data) of the opaque pass.
void Renderer::Impl::DrawOutlines(size_t begin, size_t end, const glm::mat4& viewProj) {
  const Program* bound = nullptr;
  const Material* boundMaterial = nullptr;
  bool culledFront = false;
  for (size_t i = begin; i < end;) {
    const Item& first = items[i];
    const Program* prog = first.program ? first.program->outline : nullptr;
    if (!prog || first.material->GetFloat("_OutlineWidth", 0.05f) <= 0) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < end && items[j].material == first.material && items[j].meshSlot == first.meshSlot &&
           items[j].subMesh == first.subMesh)
      ++j;
    if (!culledFront) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      culledFront = true;
    }
    if (prog != bound) {
      BindFrameUniforms(*prog, viewProj);
      bound = prog;
      boundMaterial = nullptr;
    }
    if (first.material != boundMaterial) {
      ApplyMaterial(*prog, *first.material, nullptr);
      boundMaterial = first.material;
    }
    GpuMesh& g = meshes[first.meshSlot];
    const auto& range = g.subMeshes[static_cast<size_t>(first.subMesh)];
    if (range.count) {
      SystemAllocationScope driver;
      glBindVertexArray(g.vao);
      SetupInstanceAttributes(i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats.batches;
    }
    i = j;
  }
  if (culledFront) glCullFace(GL_BACK);
  glBindVertexArray(0);
}

}  // namespace eng

/*
 * Draws queued particles as soft round quads that face the camera. InitParticles builds the
 * program and vertex layout once, DrawParticles expands each batch into triangles on the CPU for
 * each camera, and ShutdownParticles deletes the GL objects. particleVerts and the vertex buffer
 * are reused from batch to batch.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/transform.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/camera.h"

namespace eng {

using namespace gl;

namespace {

// The input locations must agree with the kAttr constants used in InitParticles.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_Uv;
uniform mat4 u_ViewProj;
out vec4 v_Color;
out vec2 v_Uv;
void main() {
  v_Color = a_Color;
  v_Uv = a_Uv;
  gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";
// A soft round spot: full in the middle, gone at the quad's inscribed circle.
const char* kParticleFragment = R"(#version 330 core
in vec4 v_Color;
in vec2 v_Uv;
uniform vec4 u_Tint;
out vec4 o_Color;
void main() {
  float r = length(v_Uv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.55, 1.0, r);
  o_Color = v_Color * u_Tint * vec4(1.0, 1.0, 1.0, a);
}
)";

}  // namespace

void Renderer::Impl::InitParticles() {
  BuildProgram(particleProgram, "Particles", kParticleVertex, kParticleFragment);
  particleViewProj = glGetUniformLocation(particleProgram.id, "u_ViewProj");
  glGenVertexArrays(1, &particleVao);
  glGenBuffers(1, &particleVbo);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  // The vertex array records these pointers together with the buffer bound now, so a draw only has
  // to bind the array again.
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, uv)));
  glBindVertexArray(0);
}

void Renderer::Impl::ShutdownParticles() {
  if (particleProgram.id) glDeleteProgram(particleProgram.id);
  if (particleVbo) glDeleteBuffers(1, &particleVbo);
  if (particleVao) glDeleteVertexArrays(1, &particleVao);
}

// Relies on RenderCamera's depth test, so opaque objects hide particles, while depth writes are
// off so particles do not cut into each other.
void Renderer::Impl::DrawParticles(Camera& cam, const glm::mat4& viewProj, uint32_t mask) {
  auto& imm = detail::Immediate();
  if (imm.particleBatchCount == 0 || !particleProgram.ok) return;
  const glm::vec3 right = cam.transform().right();
  const glm::vec3 up = cam.transform().up();
  glBindVertexArray(particleVao);
  // The array buffer binding is not part of the vertex array's state, and the uploads below need
  // it.
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glUseProgram(particleProgram.id);
  glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  const GLint tint = glGetUniformLocation(particleProgram.id, "u_Tint");
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (size_t b = 0; b < imm.particleBatchCount; ++b) {
    const detail::ParticleBatch& batch = imm.particleBatches[b];
    if (batch.quads.empty() || !((mask >> Clamp(batch.layer, 0, 31)) & 1u)) continue;
    particleVerts.clear();
    for (const ParticleQuad& q : batch.quads) {
      // Corners lie one size from the centre along each axis, so size is half the quad's side: 0.5
      // gives a quad 1 unit wide.
      const glm::vec3 r = right * q.size, u = up * q.size;
      const ParticleVertex v00{q.position - r - u, q.color, {0, 0}};
      const ParticleVertex v10{q.position + r - u, q.color, {1, 0}};
      const ParticleVertex v11{q.position + r + u, q.color, {1, 1}};
      const ParticleVertex v01{q.position - r + u, q.color, {0, 1}};
      // Two triangles sharing the diagonal from v00 to v11, six vertices per quad.
      particleVerts.insert(particleVerts.end(), {v00, v10, v11, v00, v11, v01});
    }
    const size_t bytes = particleVerts.size() * sizeof(ParticleVertex);
    // Storage is replaced only when a batch outgrows it; smaller batches overwrite the front of
    // the buffer.
    if (bytes > particleCapacity) {
      particleCapacity = std::max(bytes, particleCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleVerts.data());
    const Material* m = batch.material.get();
    // Without a material the tint is white, which leaves the particle colours as they are, and
    // blending is the ordinary alpha kind.
    const glm::vec4 c = m ? m->GetColor("_Color") : glm::vec4(1);
    glUniform4f(tint, c.r, c.g, c.b, c.a);
    if (m && m->blendMode == Material::BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SystemAllocationScope driver;
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts.size()));
    ++stats.particleBatches;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace eng

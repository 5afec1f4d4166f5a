/*
 * Draws coloured triangle lists that were queued during the frame. DrawImmediate serves both world
 * shapes, called from RenderCamera with the camera's matrix, and screen shapes, called from
 * DrawScreenShapes with an orthographic one. DrawScreenShapes also empties the shared immediate
 * buffer, so it has to come after the last camera.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/screen.h"
#include "engine/platform/system_allocation_scope.h"

namespace eng {

using namespace gl;

// Leaves the depth test as the caller set it, and returns with culling and blending off.
void Renderer::Impl::DrawImmediate(const std::vector<detail::ImmediateVertex>& verts,
                                   const glm::mat4& viewProj) {
  if (verts.empty()) return;
  glBindVertexArray(immediateVao);
  glBindBuffer(GL_ARRAY_BUFFER, immediateVbo);
  size_t bytes = verts.size() * sizeof(detail::ImmediateVertex);
  // Growth at least doubles: from 1000 bytes, 1200 needs 2000, while 5000 gets exactly 5000.
  if (bytes > immediateCapacity) immediateCapacity = std::max(bytes, immediateCapacity * 2);
  // Fresh storage on each call lets the driver keep the old block for draws still in flight
  // instead of waiting.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(immediateCapacity), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  glUseProgram(immediateProgram.id);
  glUniformMatrix4fv(immediateViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  SystemAllocationScope driver;
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void Renderer::Impl::DrawScreenShapes(int width, int height) {
  auto& imm = detail::Immediate();
  if (!imm.screen.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen.samples > 1 ? screen.msFbo : screen.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // Shapes use Screen units with the origin at the bottom left, stretched over the viewport's
    // width and height.
    glm::mat4 ortho = glm::orthoLH_NO(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                      static_cast<float>(Screen::height()), -1.0f, 1.0f);
    DrawImmediate(imm.screen, ortho);
    glEnable(GL_DEPTH_TEST);
  }
  imm.Clear();
}

}  // namespace eng

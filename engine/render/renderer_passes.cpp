// The pipeline's passes of a camera (the point before post-processing): their command buffers
// run against the camera's target, with named temporary targets kept between frames.
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/camera.h"
#include "engine/render/detail/renderer_impl.h"
#include "engine/render/render_pipeline.h"

namespace eng {

using namespace gl;

namespace {

// Hands a pass's command buffer back to the renderer together with the camera's target. It holds
// only references and lives no longer than the RunCameraPasses call that creates it.
class GlPassContext : public ScriptableRenderContext {
 public:
  GlPassContext(Renderer::Impl& impl, GpuTarget& target) : impl_(impl), target_(target) {}
  void ExecuteCommandBuffer(const CommandBuffer& buffer) override {
    impl_.ExecutePassCommands(buffer, target_);
  }

 private:
  Renderer::Impl& impl_;
  GpuTarget& target_;
};

}  // namespace

// Runs the passes due before post-processing, and does nothing without a pipeline asset or
// features.
void Renderer::Impl::RunCameraPasses(Camera& cam, GpuTarget& target) {
  const auto& pipeline = GraphicsSettings::renderPipelineAsset;
  if (!pipeline || pipeline->rendererFeatures.empty()) return;
  RenderingData data;
  data.camera = &cam;
  data.cameraTargetDescriptor = {target.width, target.height, 1, false};
  GlPassContext context(*this, target);
  RunRenderPasses(RenderPassEvent::BeforeRenderingPostProcessing, data, context);
  // BlitThrough switches the depth test and depth writes off, so both are put back for whatever
  // draws next.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

// Turns an identifier into a target: the camera's own, or a live temporary found by name. An
// unknown name is logged and gives null, which makes the blit that asked for it a no-op. The
// pointer refers to an entry of temporaryTargets and must not be kept past FreePassTargets.
GpuTarget* Renderer::Impl::PassTarget(const RenderTargetIdentifier& id, GpuTarget& camera) {
  if (id.isCameraTarget()) return &camera;
  auto it = temporaryTargets.find(id.name);
  if (it == temporaryTargets.end() || !it->second.live) {
    Log::Error("Render pass: no temporary target named '" + id.name + "'");
    return nullptr;
  }
  return &it->second;
}

void Renderer::Impl::ExecutePassCommands(const CommandBuffer& buffer, GpuTarget& camera) {
  using Kind = CommandBuffer::Command::Kind;
  for (const CommandBuffer::Command& c : buffer.commands()) {
    switch (c.kind) {
      case Kind::GetTemporary: {
        // A width or height of zero or less means the camera target's own size.
        const int w = c.descriptor.width > 0 ? c.descriptor.width : camera.width;
        const int h = c.descriptor.height > 0 ? c.descriptor.height : camera.height;
        GpuTarget& t = temporaryTargets[c.target.name];
        // An existing target is rebuilt only if its size or depth setting differs, so a pass
        // asking for the same one each frame causes no new allocation.
        if (!t.live || t.width != w || t.height != h || t.withDepth != c.descriptor.depth)
          BuildTarget(t, w, h, 1, c.descriptor.depth);
        break;
      }
      case Kind::ReleaseTemporary:
        break;  // kept for the next frame's passes
      case Kind::Blit: {
        GpuTarget* src = PassTarget(c.source, camera);
        GpuTarget* dst = PassTarget(c.target, camera);
        // Reading and writing the same image in one draw is undefined in GL, so a blit onto itself
        // is skipped.
        if (!src || !dst || src == dst) break;
        // Both paths below read the source's single-sample framebuffer or texture, so multisampled
        // drawing has to be resolved into it first.
        Resolve(*src);
        const GLuint drawFbo = dst->samples > 1 ? dst->msFbo : dst->fbo;
        SystemAllocationScope driver;
        if (!c.material) {
          glBindFramebuffer(GL_READ_FRAMEBUFFER, src->fbo);
          glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
          // Equal sizes copy pixel for pixel; otherwise linear filtering smooths the scaling.
          const bool same = src->width == dst->width && src->height == dst->height;
          glBlitFramebuffer(0, 0, src->width, src->height, 0, 0, dst->width, dst->height,
                            GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        } else {
          BlitThrough(*c.material, src->color, drawFbo, dst->width, dst->height);
        }
        dst->drawn = true;
        break;
      }
    }
  }
}

// Draws a full-target quad with the material's shader, feeding sourceTex in as _MainTex. It
// changes scissor, depth, blend and cull state; only culling is turned back on here, and
// RunCameraPasses restores the depth state.
void Renderer::Impl::BlitThrough(const Material& material, GLuint sourceTex, GLuint drawFbo,
                                 int width, int height) {
  const Program* p = ProgramFor(material.shader());
  if (!p || !p->ok) return;
  // The quad is built on first use and kept until FreePassTargets.
  if (!blitVao) {
    // Two triangles over the whole target in clip space, drawn with an identity model and view.
    const Vertex quad[6] = {{{-1, -1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {0, 0}},
                            {{-1, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {0, 1}},
                            {{1, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {1, 1}},
                            {{-1, -1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {0, 0}},
                            {{1, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {1, 1}},
                            {{1, -1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {1, 0}}};
    glGenVertexArrays(1, &blitVao);
    glGenBuffers(1, &blitVbo);
    glBindVertexArray(blitVao);
    glBindBuffer(GL_ARRAY_BUFFER, blitVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    auto attr = [](GLuint index, GLint size, size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offset));
    };
    attr(kAttrPosition, 3, offsetof(Vertex, position));
    attr(kAttrNormal, 3, offsetof(Vertex, normal));
    attr(kAttrColor, 4, offsetof(Vertex, color));
    attr(kAttrUv, 2, offsetof(Vertex, uv));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(p->id);
  // The corners are already in clip space, so the view-projection is the identity. The light and
  // fog values are those left in lightsNow.
  BindFrameUniforms(*p, glm::mat4(1));
  ApplyMaterial(*p, material, nullptr);
  // Must follow ApplyMaterial, which binds the material's own _MainTex to the same unit and would
  // otherwise replace the source image.
  for (const auto& prop : p->properties)
    if (prop.unit >= 0 && prop.name == "_MainTex") {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(prop.unit));
      glBindTexture(GL_TEXTURE_2D, sourceTex);
      glActiveTexture(GL_TEXTURE0);
    }
  glBindVertexArray(blitVao);
  // The per-instance inputs as constants: an identity model matrix and a white colour.
  for (GLuint i = 0; i < 4; ++i) {
    // This vertex array has no arrays enabled for the instance inputs, so GL uses these constant
    // values instead. Column i has its 1 in row i: i = 2 sends (0, 0, 1, 0).
    glm::vec4 column(0);
    column[static_cast<int>(i)] = 1;
    glVertexAttrib4fv(kAttrModel + i, glm::value_ptr(column));
  }
  glVertexAttrib4f(kAttrInstanceColor, 1, 1, 1, 1);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
}

void Renderer::Impl::FreePassTargets() {
  for (auto& [name, t] : temporaryTargets) FreeTarget(t);
  temporaryTargets.clear();
  if (blitVbo) glDeleteBuffers(1, &blitVbo);
  if (blitVao) glDeleteVertexArrays(1, &blitVao);
  // Zeroed ids make BlitThrough build the quad again if it is called later.
  blitVao = blitVbo = 0;
}

}  // namespace eng

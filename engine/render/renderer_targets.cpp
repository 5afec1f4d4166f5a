/*
 * Builds, resolves and reads back offscreen render targets, and plays queued texture commands into
 * them. A target has a single-sampled framebuffer whose colour texture can be sampled, and, when
 * anti-aliased, a multisampled one that is drawn to instead. Resolve copies the second into the
 * first, so it must run after drawing and before the picture is sampled or read. EnsureTarget
 * rebuilds a target when its render texture's version changes.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/platform/window.h"

namespace eng {

using namespace gl;

// The record is reset after the names are deleted, so none of them can be deleted again. It needs
// the owning context to be current.
void Renderer::Impl::FreeTarget(GpuTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
  if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
  if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
  t = GpuTarget();
}

// Discards the old contents, then builds from nothing. On failure it returns false with the record
// still live and holding its GL names; the next build frees them first.
bool Renderer::Impl::BuildTarget(GpuTarget& g, int w, int h, int samples, bool depth) {
  FreeTarget(g);
  g.live = true;
  g.width = w;
  g.height = h;
  // The inner max keeps the upper bound from falling below 1, which clamp requires. With a limit
  // of 4, a request for 8 gives 4 and a request for 0 gives 1.
  g.samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
  g.withDepth = depth;
  glGenFramebuffers(1, &g.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glGenTextures(1, &g.color);
  glBindTexture(GL_TEXTURE_2D, g.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
  if (depth) {
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The multisampled framebuffer is tried only once the plain one is complete, because it has to
  // be resolved into that one.
  if (ok && g.samples > 1) {
    glGenFramebuffers(1, &g.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo);
    glGenRenderbuffers(1, &g.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, g.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.msColor);
    if (depth) {
      glGenRenderbuffers(1, &g.msDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, g.msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.msDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Multisampled target refused; drawing without anti-aliasing");
      glDeleteFramebuffers(1, &g.msFbo);
      glDeleteRenderbuffers(1, &g.msColor);
      if (g.msDepth) glDeleteRenderbuffers(1, &g.msDepth);
      g.msFbo = g.msColor = g.msDepth = 0;
      // A sample count of 1 sends later drawing to the plain framebuffer and turns Resolve into a
      // no-op, so the target remains usable.
      g.samples = 1;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok)
    Log::Error("Cannot build a " + std::to_string(w) + "x" + std::to_string(h) + " render target");
  return ok;
}

GpuTarget* Renderer::Impl::EnsureTarget(const RenderTexture& rt) {
  detail::GpuLink& link = rt.targetLink();
  if (link.device != serial) {
    link.device = serial;
    link.slot = Allocate(targets, freeTargets);
    targets[link.slot].live = true;
    link.uploadedVersion = 0;
  }
  GpuTarget& g = targets[link.slot];
  if (link.uploadedVersion != rt.version()) {
    // The version is recorded only after a successful build, so a failed target is tried again on
    // the next call.
    if (!BuildTarget(g, rt.width(), rt.height(), rt.antiAliasing(), rt.hasDepth())) return nullptr;
    link.uploadedVersion = rt.version();
  }
  // ApplySampling works on the bound texture, and it also replaces the default sampling that
  // BuildTarget set.
  glBindTexture(GL_TEXTURE_2D, g.color);
  ApplySampling(rt);
  return &g;
}

// Copies colour only; depth stays in the multisampled buffer. Source and destination have the same
// size, as a multisample resolve requires.
void Renderer::Impl::Resolve(GpuTarget& g) {
  if (g.samples <= 1) return;
  SystemAllocationScope driver;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.fbo);
  glBlitFramebuffer(0, 0, g.width, g.height, 0, 0, g.width, g.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
}

// Returns four bytes per pixel, bottom row first as GL delivers them: 200 by 100 gives 80,000
// bytes. It reads the single-sampled framebuffer, so an anti-aliased target must have been
// resolved. The context must be current.
std::vector<uint8_t> Renderer::Impl::ReadTarget(const GpuTarget& g) {
  std::vector<uint8_t> px(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  SystemAllocationScope driver;  // the driver's blitter state, made on first use
  glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return px;
}

// Runs the commands in the order they were queued and then empties the queue. With nothing queued
// it returns before changing GL state; otherwise it leaves depth testing on.
void Renderer::Impl::RunTextureCommands() {
  detail::ImmediateBuffer& imm = detail::Immediate();
  // A batch left open by its caller is drawn with what it has.
  imm.batchOpen = false;
  if (imm.commandCount == 0) return;
  // A scissor box left by an earlier pass would cut off clears and blits as well as triangles.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  std::vector<detail::ImmediateVertex>& verts = textureVerts;
  for (size_t i = 0; i < imm.commandCount; ++i) {
    detail::TextureCommand& c = imm.commands[i];
    GpuTarget* t = EnsureTarget(*c.target);
    // A target that cannot be built loses only this command; the remaining ones still run.
    if (!t) continue;
    // Start from the resolved picture so earlier commands and cameras are kept.
    GLuint drawFbo = t->samples > 1 ? t->msFbo : t->fbo;
    // A clear overwrites the colour anyway, and a target never drawn has no picture to carry over,
    // so both skip this copy.
    if (t->samples > 1 && t->drawn && c.kind != detail::TextureCommand::Kind::Clear) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->msFbo);
      glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    switch (c.kind) {
      case detail::TextureCommand::Kind::Clear:
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glDepthMask(GL_TRUE);
        glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
        glClear(GL_COLOR_BUFFER_BIT | (t->withDepth ? GL_DEPTH_BUFFER_BIT : 0));
        break;
      case detail::TextureCommand::Kind::Copy: {
        GpuTarget* s = EnsureTarget(*c.source);
        if (!s || s == t) break;
        // Reads the plain framebuffer, the one Resolve fills, even when the source is
        // multisampled.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        SystemAllocationScope driver;
        glBlitFramebuffer(0, 0, s->width, s->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        break;
      }
      case detail::TextureCommand::Kind::Triangles: {
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, t->width, t->height);
        verts.clear();
        for (const glm::vec2& p : c.points) verts.push_back({glm::vec3(p, 0), c.color});
        // One unit is one pixel, with the origin at the bottom left: at width 200, x = 0 lands on
        // the left edge, 100 in the middle and 200 on the right edge.
        DrawImmediate(verts, glm::orthoLH_NO(0.0f, static_cast<float>(t->width), 0.0f,
                                             static_cast<float>(t->height), -1.0f, 1.0f));
        break;
      }
    }
    t->drawn = true;
    // Resolved after each command, so a later command that copies from this texture sees the
    // result.
    Resolve(*t);
  }
  imm.ClearCommands();
  glEnable(GL_DEPTH_TEST);
}

namespace detail {
std::vector<uint8_t> ReadTargetPixels(const GpuLink& target, int width, int height) {
  Renderer::Impl* d = Renderer::Impl::DeviceOf(target.device);
  if (!d || target.slot >= d->targets.size()) return {};
  GpuTarget& g = d->targets[target.slot];
  // A size that differs from the caller's means the target was built for other dimensions, so its
  // pixels would not fit and an empty result is returned.
  if (!g.live || !g.drawn || g.width != width || g.height != height) return {};
  d->window.MakeCurrent();
  return d->ReadTarget(g);
}
}  // namespace detail

}  // namespace eng

/*
 * Sets up the GL objects, keeps the lists of registered components and draws each frame.
 * Components enter through Add, or through a one-time search in the first Render if they were
 * enabled earlier. A frame sizes the off-screen target, draws the cameras in sorted order with
 * their pipeline passes, lays the UI overlay and screen shapes on top, resolves the result and
 * scales it into the window. The lists hold plain pointers, so a component must be removed before
 * it is destroyed.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/detail/renderer_impl.h"
#include "engine/render/system_info.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace eng {

using namespace gl;

namespace {

// Starts at 1, so no Impl gets serial 0.
uint64_t g_nextSerial = 1;
Renderer* g_current = nullptr;

}  // namespace

Renderer::Impl::Impl(Window& w) : window(w), serial(g_nextSerial++) {}

void Renderer::Impl::Init() {
  // The GL calls below act on the current context, so this comes first.
  window.MakeCurrent();
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  {
    SystemInfo info;
    info.graphicsDeviceVendor = window.glVendor();
    info.graphicsDeviceName = window.glRenderer();
    info.graphicsDeviceVersion = "OpenGL " + window.glVersion();
    info.supportsShadows = true;
    const int gl = epoxy_gl_version();
    // The epoxy version is ten times the major number plus the minor: 4.5 reads as 45 and gives
    // 50, 4.1 gives 46, and 3.3 gives 40.
    info.graphicsShaderLevel = gl >= 43 ? 50 : (gl >= 40 ? 46 : 40);
    // Must precede the software check below, which reads the stored info through Current().
    SystemInfo::Set(std::move(info));
  }
  // On a CPU rasterizer the filtered shadows would halve the frame rate: one tap instead.
  if (SystemInfo::Current().IsSoftwareRasterizer() &&
      QualitySettings::shadows == QualitySettings::ShadowQuality::High) {
    QualitySettings::shadows = QualitySettings::ShadowQuality::Low;
    Log::Info("Software rendering (" + SystemInfo::Current().graphicsDeviceName +
              "): shadows at low quality");
  }
  BuildBuiltInPrograms();

  glGenBuffers(1, &instanceVbo);
  glGenVertexArrays(1, &immediateVao);
  glGenBuffers(1, &immediateVbo);
  glBindVertexArray(immediateVao);
  // The vertex array remembers the buffer bound when glVertexAttribPointer is called, so this
  // binding must come before the attribute setup.
  glBindBuffer(GL_ARRAY_BUFFER, immediateVbo);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(detail::ImmediateVertex),
                        reinterpret_cast<const void*>(offsetof(detail::ImmediateVertex, position)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(detail::ImmediateVertex),
                        reinterpret_cast<const void*>(offsetof(detail::ImmediateVertex, color)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps. This texture has a single level and would be
  // incomplete with it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  uiPass.Init();
  InitParticles();
}

// Deletes GL objects while the context still exists, which is why the window must outlive the
// renderer. The zero checks skip objects that were not created.
void Renderer::Impl::Shutdown() {
  window.MakeCurrent();
  uiPass.Shutdown();
  FreePassTargets();
  ShutdownParticles();
  for (auto& m : meshes) FreeMesh(m);
  for (auto& t : textures) FreeTexture(t);
  for (auto& t : targets) FreeTarget(t);
  FreeTarget(screen);
  for (auto& [name, p] : programs)
    if (p.id) glDeleteProgram(p.id);
  if (depthProgram.id) glDeleteProgram(depthProgram.id);
  if (immediateProgram.id) glDeleteProgram(immediateProgram.id);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
  if (immediateVbo) glDeleteBuffers(1, &immediateVbo);
  if (immediateVao) glDeleteVertexArrays(1, &immediateVao);
  if (whiteTex) glDeleteTextures(1, &whiteTex);
}

void Renderer::Impl::RenderFrame() {
  window.MakeCurrent();
  stats = RenderStats();
  glm::ivec2 drawable = window.drawableSize();
  Screen::SetSize(drawable.x, drawable.y);
  const float scale = Clamp(QualitySettings::resolutionScale, 0.25f, 1.0f);
  // The rendered size is scaled separately from the size reported by Screen: 1280 by 720 at scale
  // 0.5 is drawn at 640 by 360. The floor of 1 keeps the target valid when the window has no area.
  const int sw =
      std::max(1, static_cast<int>(std::round(static_cast<float>(Screen::width()) * scale)));
  const int sh =
      std::max(1, static_cast<int>(std::round(static_cast<float>(Screen::height()) * scale)));
  int samples = QualitySettings::antiAliasing > 1
                    ? std::min(QualitySettings::antiAliasing, QualitySettings::kMaxAntiAliasing)
                    : 1;
  // Limits the request to what the driver supports: a setting of 16 becomes 8, then 4 if
  // maxSamples is 4.
  samples = std::min(samples, static_cast<int>(maxSamples));
  // Rebuilds only when the size or sample count changes, not every frame.
  if (!screen.live || screen.width != sw || screen.height != sh || screen.samples != samples)
    BuildTarget(screen, sw, sh, samples, true);

  RunTextureCommands();
  PrepareRenderers();

  // Render-texture cameras first so screen cameras can show their pictures, then by depth.
  std::vector<Camera*> order = cameras;
  // Sorts a copy, leaving the registration list alone. The stable sort keeps cameras of equal
  // depth in registration order, so the later one draws on top.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
    if (at != bt) return at;
    return a->depth < b->depth;
  });
  bool screenDrawn = false;
  for (Camera* cam : order) {
    if (cam->targetTexture) {
      GpuTarget* t = EnsureTarget(*cam->targetTexture);
      if (!t) continue;
      // The resolution scale applies to the screen only; render textures are drawn at full scale.
      RenderCamera(*cam, *t, 1.0f);
      RunCameraPasses(*cam, *t);
      // Resolved at once, before later cameras may sample the texture. The screen is resolved
      // once, after the overlays.
      Resolve(*t);
    } else {
      RenderCamera(*cam, screen, scale);
      RunCameraPasses(*cam, screen);
      screenDrawn = true;
    }
  }
  if (!screenDrawn) {
    // No camera on screen: show a black picture rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.samples > 1 ? screen.msFbo : screen.fbo);
    // glClear obeys the scissor rectangle, so a leftover one would leave part of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The camera loop may have left another framebuffer bound, so the screen target is bound again.
  // With multisampling, drawing goes to msFbo.
  glBindFramebuffer(GL_FRAMEBUFFER, screen.samples > 1 ? screen.msFbo : screen.fbo);
  glViewport(0, 0, sw, sh);
  uiPass.DrawOverlay([this](const Texture* t) { return TextureOf(t); });
  // Screen shapes over everything, in screen pixels.
  DrawScreenShapes(sw, sh);
  screen.drawn = true;
  Resolve(screen);

  WritePendingScreenshot();

  // Present: the picture scaled to the window's back buffer.
  SystemAllocationScope driver;
  // Reads the single-sample framebuffer, so Resolve has to run first. Linear filtering smooths the
  // enlargement of a reduced picture, while nearest copies pixels unblended at full scale.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, drawable.x, drawable.y,
                    GL_COLOR_BUFFER_BIT, scale < 1 ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- Renderer ----------------------------------------------------------------------------------

Renderer::Renderer(Window& window) : impl_(std::make_unique<Impl>(window)) {
  impl_->Init();
  // Listed only after Init, so a device found there already has its GL objects.
  Impl::Devices().push_back(impl_.get());
  g_current = this;
}

Renderer::~Renderer() {
  // Components still registered (an engine torn down in an unusual order) forget us.
  for (MeshRenderer* r : impl_->renderers) r->rendererSlot = -1;
  impl_->Shutdown();
  auto& d = Impl::Devices();
  d.erase(std::remove(d.begin(), d.end(), impl_.get()), d.end());
  // Another renderer may have become current since, in which case its pointer and pending
  // immediate shapes are left alone.
  if (g_current == this) {
    g_current = nullptr;
    detail::Immediate().Clear();
  }
}

Renderer* Renderer::Current() { return g_current; }

void Renderer::Render() {
  // Immediate drawing follows the renderer that was last constructed or rendered.
  g_current = this;
  if (!impl_->adopted) {
    // Components enabled before the renderer joined the engine register now.
    impl_->adopted = true;
    // Components with registered_ set are skipped, as they already belong to a renderer.
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
      if (!r->registered_ && r->isActiveAndEnabled()) {
        r->registered_ = this;
        Add(*r);
      }
    for (Camera* c : FindObjectsOfType<Camera>())
      if (!c->registered_ && c->isActiveAndEnabled()) {
        c->registered_ = this;
        Add(*c);
      }
    for (Light* l : FindObjectsOfType<Light>())
      if (!l->registered_ && l->isActiveAndEnabled()) {
        l->registered_ = this;
        Add(*l);
      }
  }
  impl_->RenderFrame();
}

const RenderStats& Renderer::stats() const { return impl_->stats; }
Window& Renderer::window() { return impl_->window; }

template <class T>
static void AddTo(std::vector<T*>& list, T& item) {
  // Registering twice has no effect. The search is linear, unlike the slot lookup used for mesh
  // renderers.
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
static void RemoveFrom(std::vector<T*>& list, T& item) {
  auto it = std::find(list.begin(), list.end(), &item);
  // Erasing keeps the remaining order, which decides the drawing order of cameras with equal
  // depth.
  if (it != list.end()) list.erase(it);
}

void Renderer::Add(MeshRenderer& r) {
  // The slot serves as both list index and registered flag: -1 means not listed.
  if (r.rendererSlot >= 0) return;
  r.rendererSlot = static_cast<int>(impl_->renderers.size());
  impl_->renderers.push_back(&r);
}

void Renderer::Remove(MeshRenderer& r) {
  auto& list = impl_->renderers;
  int slot = r.rendererSlot;
  // Comparing the pointer as well as the range rejects a slot that refers to a different
  // renderer's list.
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != &r)
    return;
  // Swap-remove keeps removal constant time with thousands of renderers.
  list[static_cast<size_t>(slot)] = list.back();
  // Removing B from A, B, C moves C into slot 1 and leaves A, C. The moved item must learn its new
  // slot or its own removal would fail.
  list[static_cast<size_t>(slot)]->rendererSlot = slot;
  list.pop_back();
  // Has to come last: when r is the final element, the swap above writes its old slot back into
  // it.
  r.rendererSlot = -1;
}

void Renderer::Add(Camera& c) { AddTo(impl_->cameras, c); }
void Renderer::Remove(Camera& c) { RemoveFrom(impl_->cameras, c); }
void Renderer::Add(Light& l) { AddTo(impl_->lights, l); }
void Renderer::Remove(Light& l) { RemoveFrom(impl_->lights, l); }

}  // namespace eng

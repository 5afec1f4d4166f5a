#pragma once
// The renderer module: draws every enabled camera each frame (render-texture cameras first, then
// screen cameras, in depth order), with the sun's shadow map, batched by material and mesh, then
// the immediate shapes. Components register themselves with the engine's renderer when enabled;
// without one (headless) they register with nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class Window;

struct RenderStats {
  int cameras = 0;           ///< Cameras drawn last frame.
  int visibleRenderers = 0;  ///< Mesh renderers that passed culling, all cameras.
  int batches = 0;           ///< Instanced draw calls, colour passes.
  int shadowBatches = 0;     ///< Instanced draw calls, shadow pass.
  int triangles = 0;         ///< Triangles submitted, colour passes.
  int particleBatches = 0;   ///< Particle draw calls (one per material and layer), all cameras.
};

class Renderer : public EngineModule {
 public:
  /// `window` holds the GL context and must outlive the renderer.
  explicit Renderer(Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The renderer immediate drawing goes to (the last one created and alive).
  static Renderer* Current();

  void Render() override;

  /// Writes the next rendered frame to `path` as PNG; the result is in screenshotResult().
  void RequestScreenshot(std::string path);
  /// True once a requested screenshot was written; false while pending or after a failure.
  bool screenshotWritten() const;
  /// Reads the last frame's screen picture (rows bottom to top, RGBA8). Empty before a frame.
  std::vector<uint8_t> ReadScreenPixels(int& width, int& height);
  /// Writes the last frame as PNG now. False (logged) on failure.
  bool SaveScreenshot(const std::string& path);

  const RenderStats& stats() const;
  Window& window();

  // Registration, called by the components.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng

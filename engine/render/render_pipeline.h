#pragma once
// The render pipeline: an asset that holds the pipeline's switches and its renderer features,
// and the one that is active. A feature adds passes for each camera; a pass runs at its event in
// the camera's drawing (the point before post-processing: after the scene and the world canvases,
// before the screen overlays) and draws through command buffers: named temporary targets and
// blits between them and the camera's colour target, with or without a material.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace eng {

class Camera;
class Material;

enum class RenderPassEvent { BeforeRenderingPostProcessing };

/// A target a command names: the camera's colour target (no name) or a temporary one by name.
struct RenderTargetIdentifier {
  std::string name;
  static RenderTargetIdentifier CameraTarget() { return {}; }
  bool isCameraTarget() const { return name.empty(); }
  friend bool operator==(const RenderTargetIdentifier&, const RenderTargetIdentifier&) = default;
};

struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
  int msaaSamples = 1;
  bool depth = false;
};

/// Drawing commands recorded by a pass and executed by the renderer in order.
class CommandBuffer {
 public:
  struct Command {
    enum class Kind { GetTemporary, ReleaseTemporary, Blit };
    Kind kind = Kind::Blit;
    RenderTargetIdentifier target;  ///< The temporary target, or the blit's destination.
    RenderTargetIdentifier source;  ///< Blit only.
    RenderTextureDescriptor descriptor;  ///< GetTemporary only.
    std::shared_ptr<Material> material;  ///< Blit only; none copies the picture as it is.
    int pass = 0;
  };
  std::string name;

  /// A temporary target of that name for the rest of the camera's passes.
  void GetTemporaryRT(const std::string& name, const RenderTextureDescriptor& descriptor);
  void ReleaseTemporaryRT(const std::string& name);
  /// Draws `source` into `destination`, through the material's shader when one is given (the
  /// source is its "_MainTex"), else as a plain copy.
  void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
            std::shared_ptr<Material> material = nullptr, int pass = 0);
  void Clear() { commands_.clear(); }
  const std::vector<Command>& commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

/// Command buffers reused between frames.
class CommandBufferPool {
 public:
  static CommandBuffer* Get(const std::string& name);
  static void Release(CommandBuffer* buffer);
};

struct RenderingData {
  Camera* camera = nullptr;
  RenderTextureDescriptor cameraTargetDescriptor;  ///< The size of the camera's target.
};

/// Executes command buffers against the camera being drawn.
class ScriptableRenderContext {
 public:
  virtual ~ScriptableRenderContext() = default;
  virtual void ExecuteCommandBuffer(const CommandBuffer& buffer) = 0;
};

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
  virtual void OnCameraSetup(CommandBuffer& buffer, const RenderingData& data) {
    (void)buffer;
    (void)data;
  }
  virtual void Execute(ScriptableRenderContext& context, const RenderingData& data) = 0;
  virtual void OnCameraCleanup(CommandBuffer& buffer) { (void)buffer; }
};

/// What a feature sees of the renderer while a camera is drawn.
class ScriptableRenderer {
 public:
  RenderTargetIdentifier cameraColorTarget() const { return RenderTargetIdentifier::CameraTarget(); }
  void EnqueuePass(ScriptableRenderPass* pass) {
    if (pass) passes_.push_back(pass);
  }
  const std::vector<ScriptableRenderPass*>& passes() const { return passes_; }
  void ClearPasses() { passes_.clear(); }

 private:
  std::vector<ScriptableRenderPass*> passes_;
};

/// A part of the pipeline that adds passes to every camera. Created once, before its first use.
class ScriptableRendererFeature : public Asset {
 public:
  bool isActive = true;  ///< Adds no passes while false (default true).
  virtual void Create() = 0;
  virtual void AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) = 0;
  /// Calls Create the first time.
  void EnsureCreated();
  static void Describe(Fields<ScriptableRendererFeature>& f);

 private:
  bool created_ = false;
};

class RenderPipelineAsset : public Asset {
 public:
  /// The sun's shadow map is drawn (default true); an asset without shadows turns them off for
  /// every camera while it is active.
  bool supportsMainLightShadows = true;
  std::vector<std::shared_ptr<ScriptableRendererFeature>> rendererFeatures;  ///< Default none.
  static void Describe(Fields<RenderPipelineAsset>& f);
};

struct GraphicsSettings {
  /// The active pipeline; none means the built-in settings (shadows as the quality says, no
  /// features).
  static std::shared_ptr<RenderPipelineAsset> renderPipelineAsset;
  /// Shadows are allowed by the active pipeline.
  static bool PipelineAllowsShadows() {
    return !renderPipelineAsset || renderPipelineAsset->supportsMainLightShadows;
  }
};

/// Runs the active pipeline's passes of `event` for a camera: the renderer calls it with its own
/// context; tests with a recording one.
void RunRenderPasses(RenderPassEvent event, const RenderingData& data,
                     ScriptableRenderContext& context);

}  // namespace eng

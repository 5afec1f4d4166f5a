/*
 * Records render commands, recycles command buffers, and drives the passes that the active
 * pipeline's features add. Recording draws nothing: each call appends a command that takes effect
 * when a ScriptableRenderContext executes the buffer. RunRenderPasses ties the parts together by
 * collecting passes from the features, then giving each matching pass a pooled buffer for setup
 * and cleanup.
 */
#include "engine/render/render_pipeline.h"

#include "engine/content/fields.h"

namespace eng {

std::shared_ptr<RenderPipelineAsset> GraphicsSettings::renderPipelineAsset;

void CommandBuffer::GetTemporaryRT(const std::string& name,
                                   const RenderTextureDescriptor& descriptor) {
  Command c;
  c.kind = Command::Kind::GetTemporary;
  c.target.name = name;
  c.descriptor = descriptor;
  commands_.push_back(std::move(c));
}

void CommandBuffer::ReleaseTemporaryRT(const std::string& name) {
  Command c;
  c.kind = Command::Kind::ReleaseTemporary;
  c.target.name = name;
  commands_.push_back(std::move(c));
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source,
                         const RenderTargetIdentifier& destination,
                         std::shared_ptr<Material> material, int pass) {
  Command c;
  c.kind = Command::Kind::Blit;
  c.source = source;
  c.target = destination;
  // The command shares ownership of the material, so it stays alive until the buffer is cleared.
  c.material = std::move(material);
  c.pass = pass;
  commands_.push_back(std::move(c));
}

namespace {
std::vector<std::unique_ptr<CommandBuffer>>& FreeBuffers() {
  // Allocated once and never destroyed, so a buffer released during static destruction still finds
  // a live pool.
  static auto* pool = new std::vector<std::unique_ptr<CommandBuffer>>();
  return *pool;
}
}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
  auto& pool = FreeBuffers();
  CommandBuffer* b;
  if (pool.empty()) {
    b = new CommandBuffer();
  } else {
    // Ownership passes to the caller, who must hand the buffer back through Release exactly once.
    b = pool.back().release();
    pool.pop_back();
  }
  b->name = name;
  return b;
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
  if (!buffer) return;
  // Cleared here so the next Get starts without old commands.
  buffer->Clear();
  FreeBuffers().emplace_back(buffer);
}

void ScriptableRendererFeature::EnsureCreated() {
  if (created_) return;
  // Set before Create runs, so a nested call cannot create twice.
  created_ = true;
  Create();
}

void ScriptableRendererFeature::Describe(Fields<ScriptableRendererFeature>& f) {
  f.Field("isActive", &ScriptableRendererFeature::isActive);
}

void RenderPipelineAsset::Describe(Fields<RenderPipelineAsset>& f) {
  f.Field("supportsMainLightShadows", &RenderPipelineAsset::supportsMainLightShadows);
  f.Field("rendererFeatures", &RenderPipelineAsset::rendererFeatures);
}

void RunRenderPasses(RenderPassEvent event, const RenderingData& data,
                     ScriptableRenderContext& context) {
  const std::shared_ptr<RenderPipelineAsset> pipeline = GraphicsSettings::renderPipelineAsset;
  if (!pipeline || pipeline->rendererFeatures.empty()) return;
  // Local to this call, so passes don't pile up across cameras. It stores raw pointers: passes
  // must outlive the call.
  ScriptableRenderer renderer;
  for (const auto& feature : pipeline->rendererFeatures) {
    if (!feature || !feature->isActive) continue;
    feature->EnsureCreated();
    feature->AddRenderPasses(renderer, data);
  }
  for (ScriptableRenderPass* pass : renderer.passes()) {
    if (pass->renderPassEvent != event) continue;
    CommandBuffer* setup = CommandBufferPool::Get("Camera Setup");
    pass->OnCameraSetup(*setup, data);
    context.ExecuteCommandBuffer(*setup);
    pass->Execute(context, data);
    // Without this, the setup commands would run again with the cleanup ones.
    setup->Clear();
    pass->OnCameraCleanup(*setup);
    context.ExecuteCommandBuffer(*setup);
    CommandBufferPool::Release(setup);
  }
}

}  // namespace eng

/*
 * Create turns the material name into a pass, AddRenderPasses points that pass at the camera's
 * colour target and queues it, and Execute records the drawing. One pass object is reused, so its
 * source has to be set again before each enqueue.
 */
#include "presentation/rendering/custom_post_process.h"

#include "engine/content/fields.h"
#include "engine/render/material.h"

namespace vostamar {

void CustomPostProcess::Settings::Describe(eng::Fields<Settings>& f) {
  f.Field("material", &Settings::material);
}

void CustomPostProcess::Describe(eng::Fields<CustomPostProcess>& f) {
  f.Base<eng::ScriptableRendererFeature>();
  f.Field("settings", &CustomPostProcess::settings);
}

CustomPostProcess::CustomRenderPass::CustomRenderPass(std::shared_ptr<eng::Material> material)
    : mat(std::move(material)) {
  renderPassEvent = eng::RenderPassEvent::BeforeRenderingPostProcessing;
}

void CustomPostProcess::CustomRenderPass::Execute(eng::ScriptableRenderContext& context,
                                                  const eng::RenderingData& data) {
  eng::CommandBuffer* cmd = eng::CommandBufferPool::Get("CustomPostProcess");
  cmd->GetTemporaryRT(tempRenderTargetHandle.name, data.cameraTargetDescriptor);
  // The picture goes through a second target because a draw should not read the same texture it is
  // writing.
  cmd->Blit(source, tempRenderTargetHandle, mat, 0);
  cmd->Blit(tempRenderTargetHandle, source);
  context.ExecuteCommandBuffer(*cmd);
  eng::CommandBufferPool::Release(cmd);
}

void CustomPostProcess::Create() {
  // An empty name skips the library lookup and leaves the pass with a null material.
  std::shared_ptr<eng::Material> material =
      settings.material.empty() ? nullptr : eng::MaterialLibrary::Get(settings.material);
  m_ScriptablePass = std::make_unique<CustomRenderPass>(std::move(material));
}

void CustomPostProcess::AddRenderPasses(eng::ScriptableRenderer& renderer,
                                        const eng::RenderingData& data) {
  (void)data;
  if (!m_ScriptablePass) return;
  m_ScriptablePass->source = renderer.cameraColorTarget();
  // The renderer gets a raw pointer while m_ScriptablePass keeps ownership; another Create
  // destroys the old pass.
  renderer.EnqueuePass(m_ScriptablePass.get());
}

}  // namespace vostamar

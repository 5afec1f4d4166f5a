#pragma once
// A full-screen material pass the render pipeline runs for every camera just before its
// post-processing: the camera's picture is drawn through the material into a temporary target
// and copied back.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/render/render_pipeline.h"

namespace vostamar {

class CustomPostProcess : public eng::ScriptableRendererFeature {
 public:
  struct Settings {
    std::string material;  ///< Name of the pass's material in the material library.
    static void Describe(eng::Fields<Settings>& f);
  };

  class CustomRenderPass : public eng::ScriptableRenderPass {
   public:
    static constexpr const char* kTemporaryName = "_TemporaryColorTexture";
    explicit CustomRenderPass(std::shared_ptr<eng::Material> material);

    eng::RenderTargetIdentifier source;  ///< The camera's colour target.
    std::shared_ptr<eng::Material> mat;
    eng::RenderTargetIdentifier tempRenderTargetHandle{kTemporaryName};

    void OnCameraSetup(eng::CommandBuffer&, const eng::RenderingData&) override {}
    void OnCameraCleanup(eng::CommandBuffer&) override {}
    void Execute(eng::ScriptableRenderContext& context, const eng::RenderingData& data) override;
  };

  Settings settings;
  std::unique_ptr<CustomRenderPass> m_ScriptablePass;

  void Create() override;
  void AddRenderPasses(eng::ScriptableRenderer& renderer, const eng::RenderingData& data) override;
  static void Describe(eng::Fields<CustomPostProcess>& f);
};

}  // namespace vostamar

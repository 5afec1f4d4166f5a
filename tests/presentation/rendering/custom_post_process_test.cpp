/*
 * Runs the post-process feature twice over: first against a context that only records, to check
 * the commands and their order, then on a real OpenGL context, to check the resulting pixel. The
 * feature reaches the renderer through the global pipeline asset, and its material is found by
 * name, so the material must be registered before the passes run. Each test sets that global back
 * to null when its passes have run, or the feature would stay active in later tests.
 */
#include "presentation/rendering/custom_post_process.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/shader_library.h"
#include "tests/engine/render/gl_fixture.h"

namespace vostamar {
namespace {

using Kind = eng::CommandBuffer::Command::Kind;

// Keeps what the passes hand over instead of drawing it.
struct RecordingContext : eng::ScriptableRenderContext {
  std::vector<eng::CommandBuffer::Command> commands;
  // Appends rather than replaces, so that commands from several buffers stay in the order in which
  // they were handed over.
  void ExecuteCommandBuffer(const eng::CommandBuffer& b) override {
    commands.insert(commands.end(), b.commands().begin(), b.commands().end());
  }
};

TEST(CustomPostProcess, CopiesTheCameraThroughTheMaterialIntoTheTemporaryTargetAndBack) {
  auto material = eng::Material::Create("Unlit");
  eng::MaterialLibrary::Register("TestPostMaterial", material);
  auto feature = std::make_shared<CustomPostProcess>();
  feature->settings.material = "TestPostMaterial";
  auto pipeline = std::make_shared<eng::RenderPipelineAsset>();
  pipeline->rendererFeatures = {feature};
  eng::GraphicsSettings::renderPipelineAsset = pipeline;

  eng::RenderingData data;
  // The temporary target has to take its size from this descriptor, which is checked below as 640
  // x 360.
  data.cameraTargetDescriptor = {640, 360, 1, false};
  RecordingContext context;
  eng::RunRenderPasses(eng::RenderPassEvent::BeforeRenderingPostProcessing, data, context);
  eng::GraphicsSettings::renderPipelineAsset = nullptr;

  ASSERT_EQ(context.commands.size(), 3u);
  const auto& get = context.commands[0];
  EXPECT_EQ(get.kind, Kind::GetTemporary);
  EXPECT_EQ(get.target.name, "_TemporaryColorTexture");
  EXPECT_EQ(get.descriptor.width, 640);
  EXPECT_EQ(get.descriptor.height, 360);
  // The picture takes a detour through the temporary texture because a pass cannot reliably read
  // the target it is drawing to.
  const auto& through = context.commands[1];
  EXPECT_EQ(through.kind, Kind::Blit);
  EXPECT_TRUE(through.source.isCameraTarget());
  EXPECT_EQ(through.target.name, "_TemporaryColorTexture");
  EXPECT_EQ(through.material, material);
  EXPECT_EQ(through.pass, 0);
  const auto& back = context.commands[2];
  EXPECT_EQ(back.source.name, "_TemporaryColorTexture");
  EXPECT_TRUE(back.target.isCameraTarget());
  // The way back is a plain copy; with the material here as well, the effect would be applied
  // twice.
  EXPECT_FALSE(back.material);
  // Created once, on first use.
  EXPECT_NE(feature->m_ScriptablePass, nullptr);
  EXPECT_EQ(feature->m_ScriptablePass->renderPassEvent,
            eng::RenderPassEvent::BeforeRenderingPostProcessing);
}

TEST(CustomPostProcess, AnInactiveFeatureOrNoPipelineAddsNothing) {
  auto feature = std::make_shared<CustomPostProcess>();
  feature->isActive = false;
  auto pipeline = std::make_shared<eng::RenderPipelineAsset>();
  // The null entry stands for an empty slot in the list, which has to be skipped.
  pipeline->rendererFeatures = {feature, nullptr};
  RecordingContext context;
  eng::RenderingData data;
  // First without a pipeline, then with one whose only feature is switched off; both runs share
  // the context, so one check covers them.
  eng::RunRenderPasses(eng::RenderPassEvent::BeforeRenderingPostProcessing, data, context);
  eng::GraphicsSettings::renderPipelineAsset = pipeline;
  eng::RunRenderPasses(eng::RenderPassEvent::BeforeRenderingPostProcessing, data, context);
  eng::GraphicsSettings::renderPipelineAsset = nullptr;
  EXPECT_TRUE(context.commands.empty());
  // The pass is made on first use, and an inactive feature never gets that far.
  EXPECT_EQ(feature->m_ScriptablePass, nullptr);
}

// The pass seen in the picture: a material that inverts its "_MainTex" turns a red clear cyan.
class CustomPostProcessGl : public testing_render::GlTest {};

TEST_F(CustomPostProcessGl, ThePassDrawsTheCameraPictureThroughItsMaterial) {
  eng::ShaderLibrary::Register(
      "TestInvertPicture",
      {"#version 330 core\n"
       "layout(location = 0) in vec3 a_Position;\nlayout(location = 3) in vec2 a_UV;\n"
       "layout(location = 4) in mat4 i_Model;\nuniform mat4 u_ViewProj;\nout vec2 v_UV;\n"
       "void main() { v_UV = a_UV; gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0)); }\n",
       "#version 330 core\nin vec2 v_UV;\nuniform sampler2D _MainTex;\nout vec4 o_Color;\n"
       "void main() { o_Color = vec4(1.0 - texture(_MainTex, v_UV).rgb, 1.0); }\n"});
  eng::MaterialLibrary::Register("TestInvertPicture", eng::Material::Create("TestInvertPicture"));
  eng::Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = {1, 0, 0, 1};
  // A frame without the feature proves that the camera's clear colour reaches the screen
  // unchanged.
  harness->Step();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255));

  auto feature = std::make_shared<CustomPostProcess>();
  feature->settings.material = "TestInvertPicture";
  auto pipeline = std::make_shared<eng::RenderPipelineAsset>();
  pipeline->rendererFeatures = {feature};
  eng::GraphicsSettings::renderPipelineAsset = pipeline;
  harness->Step();
  const glm::ivec4 inverted = Pixel(kWidth / 2, kHeight / 2);
  eng::GraphicsSettings::renderPipelineAsset = nullptr;
  // One minus each channel: red (1, 0, 0) becomes (0, 1, 1). A second inversion on the way back
  // would show red again.
  EXPECT_EQ(inverted, glm::ivec4(0, 255, 255, 255));
}

}  // namespace
}  // namespace vostamar

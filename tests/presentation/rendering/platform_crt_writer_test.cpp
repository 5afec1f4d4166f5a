/*
 * Checks a component that points the camera on its own object at a shared render texture and
 * forces that texture to 512 by 1024. The work happens when the object becomes active, so tests
 * that build one by hand keep it inactive until the texture is assigned. The first group reads
 * sizes, pointers and log messages after loading from content or building in code. The last test
 * goes through OpenGL and reads back what the camera painted.
 */
#include "presentation/rendering/platform_crt_writer.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/custom_render_texture.h"
#include "tests/engine/render/gl_fixture.h"

namespace vostamar {
namespace {

// Installs the project's content folder and registers the game's types, so JSON in the tests can
// name components such as PlatformCRTWriter. The engine is declared before the content reference
// because the constructor needs it to install the content.
class PlatformCRTWriterTest : public ::testing::Test {
 protected:
  PlatformCRTWriterTest() : content(eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content")) {
    RegisterAllGameTypes(content.types());
    h.scene();
  }
  // Gives null when the text makes no asset or one of another type, so callers assert on the
  // result before using it.
  std::shared_ptr<eng::CustomRenderTexture> Crt(const char* json) {
    return std::dynamic_pointer_cast<eng::CustomRenderTexture>(content.AssetFromText(json, "crt"));
  }
  eng::EngineHarness h;
  eng::Content& content;
};

TEST_F(PlatformCRTWriterTest, TheAuthoredWriterDrawsItsCameraIntoTheSharedTextureAtTheFixedSize) {
  // A file giving another size: the writer's size wins, and every holder shares one texture.
  ASSERT_TRUE(content.PopulateFromText(h.scene(), R"({"objects": [
    {"id": 1, "name": "Treasury Camera", "components": [{"type": "Camera"},
      {"type": "PlatformCRTWriter", "fields": {"cointreasuryCRT": "assets/render/coin_treasury_crt.json"}}]}
  ]})", "writer"));
  // Errors while loading are counted rather than thrown; zero means the component types and the
  // texture path were accepted.
  EXPECT_EQ(content.TakeErrorCount(), 0);
  const auto writers = eng::FindObjectsOfType<PlatformCRTWriter>();
  ASSERT_EQ(writers.size(), 1u);
  PlatformCRTWriter* writer = writers.front();
  ASSERT_NE(writer->cam.get(), nullptr);
  // Loading the same path again must give the very object the writer holds, or a panel and the
  // camera would end up with different textures.
  auto crt = content.Load<eng::CustomRenderTexture>("assets/render/coin_treasury_crt.json");
  ASSERT_EQ(crt, writer->cointreasuryCRT);
  ASSERT_NE(writer->cam->targetTexture, nullptr);
  EXPECT_EQ(writer->cam->targetTexture, crt->texture());
  EXPECT_EQ(writer->cam->targetTexture->width(), 512);
  EXPECT_EQ(writer->cam->targetTexture->height(), 1024);
  EXPECT_NE(eng::Camera::main(), writer->cam.get()) << "it no longer draws to the screen";
}

// Holders keep a pointer to the texture, so its size must change inside the same object. Replacing
// it would leave them with the old 64 by 32 one.
TEST_F(PlatformCRTWriterTest, ResizesATextureMadeAtAnotherSizeInPlace) {
  auto crt = Crt(R"({"type": "CustomRenderTexture", "fields": {"width": 64, "height": 32}})");
  ASSERT_NE(crt, nullptr);
  const std::shared_ptr<eng::RenderTexture> shown = crt->texture();  // a panel holds it
  ASSERT_EQ(shown->width(), 64);
  eng::GameObject* go = h.scene().CreateGameObject("Treasury Camera");
  go->SetActive(false);
  go->AddComponent<eng::Camera>();
  go->AddComponent<PlatformCRTWriter>()->cointreasuryCRT = crt;
  go->SetActive(true);
  EXPECT_EQ(go->GetComponent<eng::Camera>()->targetTexture, shown);
  EXPECT_EQ(shown->width(), 512);
  EXPECT_EQ(shown->height(), 1024);
}

TEST_F(PlatformCRTWriterTest, MissingPiecesAreLoggedAndLeaveTheRestAsItWas) {
  // One capture covers the three cases; each looks for a different message, so an earlier one
  // cannot satisfy a later check.
  eng::ScopedLogCapture log;
  eng::GameObject* noTexture = h.scene().CreateGameObject("No Texture");
  noTexture->SetActive(false);
  auto* cam = noTexture->AddComponent<eng::Camera>();
  noTexture->AddComponent<PlatformCRTWriter>();
  noTexture->SetActive(true);
  EXPECT_EQ(cam->targetTexture, nullptr);
  EXPECT_TRUE(log.Contains("no render texture is set"));

  // Sizes are clamped into range at load: a width of 0 becomes 1 and a height of 99999 becomes the
  // maximum.
  auto crt = Crt(R"({"type": "CustomRenderTexture", "fields": {"width": 0, "height": 99999}})");
  ASSERT_NE(crt, nullptr);
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_EQ(crt->width, 1);
  EXPECT_EQ(crt->height, eng::RenderTexture::kMaxSize);
  eng::GameObject* noCamera = h.scene().CreateGameObject("No Camera");
  noCamera->SetActive(false);
  noCamera->AddComponent<PlatformCRTWriter>()->cointreasuryCRT = crt;
  noCamera->SetActive(true);
  EXPECT_TRUE(log.Contains("no camera on its object"));
  EXPECT_EQ(crt->texture()->width(), 512) << "the texture is still made ready";
}

class PlatformCRTWriterGl : public testing_render::GlTest {};

TEST_F(PlatformCRTWriterGl, TheCameraPaintsTheTextureAgainAfterARelease) {
  auto crt = std::make_shared<eng::CustomRenderTexture>();
  eng::Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = {1, 0, 0, 1};
  cam->targetTexture = crt->texture();
  harness->Step();
  // Proves the texture held a red picture before the writer changes its size, so the green read
  // later must come from a new paint.
  ASSERT_EQ(glm::ivec4(crt->texture()->ReadPixel(10, 10)), glm::ivec4(255, 0, 0, 255));

  eng::GameObject* go = eng::CreateGameObject("Writer");
  go->SetActive(false);
  go->AddComponent<eng::Camera>()->backgroundColor = {0, 1, 0, 1};
  go->AddComponent<PlatformCRTWriter>()->cointreasuryCRT = crt;
  // Both cameras aim at the same texture; with the red one still on, the result would depend on
  // which drew last.
  cam->gameObject().SetActive(false);
  go->SetActive(true);
  harness->Step();
  const std::vector<uint8_t> px = crt->texture()->ReadPixels();
  // Four bytes for each pixel at the writer's size. The pixel read next lies near the far corner,
  // so the picture has to cover the enlarged area.
  ASSERT_EQ(px.size(), size_t{512} * 1024 * 4);
  EXPECT_EQ(glm::ivec4(crt->texture()->ReadPixel(500, 1000)), glm::ivec4(0, 255, 0, 255));
}

}  // namespace
}  // namespace vostamar

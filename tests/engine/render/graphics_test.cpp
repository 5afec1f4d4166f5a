// Drawing into render textures outside cameras.
#include "engine/render/graphics.h"

#include "engine/render/immediate.h"
#include "gl_fixture.h"

namespace {

using testing_render::GlTest;

TEST_F(GlTest, ClearTrianglesAndCopyIntoRenderTextures) {
  auto picture = std::make_shared<eng::RenderTexture>(16, 16);
  auto copy = std::make_shared<eng::RenderTexture>(8, 8);
  eng::Graphics::ClearRenderTexture(picture, glm::vec4(0, 0, 1, 1));
  // The lower-left half of the picture, as one triangle.
  eng::Graphics::DrawTriangles(picture, {{0, 0}, {16, 0}, {0, 16}}, glm::vec4(1, 0, 0, 1));
  eng::Graphics::CopyRenderTexture(picture, copy);
  harness->Step();
  EXPECT_EQ(picture->ReadPixel(2, 2), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(picture->ReadPixel(14, 14), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(copy->ReadPixel(1, 1), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(copy->ReadPixel(7, 7), glm::u8vec4(0, 0, 255, 255));
  // Nothing queued: the picture stays as it was.
  harness->Step();
  EXPECT_EQ(picture->ReadPixel(2, 2), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(GlTest, AMeshDrawnForOneFrameShowsInThatFrameOnlyAndOnItsLayer) {
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  eng::RenderSettings::ambientLight = glm::vec4(1);
  auto box = eng::MeshBuilder::Box(glm::vec3(2));
  auto red = eng::Material::Create("Lit", glm::vec4(1, 0, 0, 1));
  eng::Graphics::DrawMesh(box, glm::mat4(1), red);
  harness->Step();
  const glm::ivec4 drawn = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(drawn.r, 100);
  EXPECT_LT(drawn.g, drawn.r / 2);
  harness->Step();
  EXPECT_LT(Luma(Pixel(kWidth / 2, kHeight / 2)), 10) << "gone in the next frame";
  cam->cullingMask = ~(1 << 5);
  eng::Graphics::DrawMesh(box, glm::mat4(1), red, 5);
  harness->Step();
  EXPECT_LT(Luma(Pixel(kWidth / 2, kHeight / 2)), 10) << "a layer the camera does not see";
}

}  // namespace

TEST(GraphicsHeadless, CommandsAreDroppedWithoutARenderer) {
  auto rt = std::make_shared<eng::RenderTexture>(4, 4);
  eng::Graphics::ClearRenderTexture(rt, glm::vec4(1));
  eng::Graphics::DrawTriangles(rt, {{0, 0}, {1, 0}, {0, 1}}, glm::vec4(1));
  eng::Graphics::DrawMesh(eng::MeshBuilder::Box(glm::vec3(1)), glm::mat4(1),
                          eng::Material::Create("Lit", glm::vec4(1)));
  EXPECT_TRUE(eng::detail::Immediate().commands.empty());
  EXPECT_EQ(eng::detail::Immediate().meshCount, 0u);
  EXPECT_TRUE(rt->ReadPixels().empty());  // never drawn
}

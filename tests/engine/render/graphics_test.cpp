// Drawing into render textures outside cameras.
#include "engine/render/graphics.h"

#include "engine/render/immediate.h"
#include "gl_fixture.h"

namespace {

using testing_render::GlTest;

// The three calls only queue work; Step runs it in call order. The copy therefore sees the cleared
// picture with the triangle already on it, and reading before Step would not show the result.
TEST_F(GlTest, ClearTrianglesAndCopyIntoRenderTextures) {
  auto picture = std::make_shared<eng::RenderTexture>(16, 16);
  auto copy = std::make_shared<eng::RenderTexture>(8, 8);
  eng::Graphics::ClearRenderTexture(picture, glm::vec4(0, 0, 1, 1));
  // The lower-left half of the picture, as one triangle.
  const glm::vec2 lowerLeft[] = {{0, 0}, {16, 0}, {0, 16}};
  eng::Graphics::DrawTriangles(picture, lowerLeft, glm::vec4(1, 0, 0, 1));
  eng::Graphics::CopyRenderTexture(picture, copy);
  harness->Step();
  // The triangle covers x + y < 16, so (2, 2) is red and (14, 14) keeps the blue of the clear. The
  // copy is half the size and its edge runs at x + y = 8, which puts (1, 1) in the red and (7, 7)
  // in the blue.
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
  // Black background and white ambient light: the box shows without a light in the scene, and a
  // pixel it does not cover stays near zero.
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
  // Clears bit 5 alone, so the camera still sees the other layers and only the layer passed to
  // DrawMesh can hide the box.
  cam->cullingMask = ~(1 << 5);
  eng::Graphics::DrawMesh(box, glm::mat4(1), red, 5);
  harness->Step();
  EXPECT_LT(Luma(Pixel(kWidth / 2, kHeight / 2)), 10) << "a layer the camera does not see";
}

}  // namespace

TEST_F(GlTest, ABatchInTopLeftPixelsLandsRightSideUp) {
  auto picture = std::make_shared<eng::RenderTexture>(16, 16);
  eng::Graphics::ClearRenderTexture(picture, glm::vec4(0, 0, 1, 1));
  // The upper-left half as the picture is laid out (y down from the top edge).
  eng::Graphics::BeginTriangles(picture, glm::vec4(1, 0, 0, 1));
  // With y measured from the top, the corners become (0, 16), (16, 16) and (0, 0) in the
  // bottom-left pixels that ReadPixel takes. Pixel (2, 13) is then about 3 below the top edge and
  // red.
  eng::Graphics::AddTriangle({0, 0}, {16, 0}, {0, 16});
  eng::Graphics::EndTriangles();
  harness->Step();
  EXPECT_EQ(picture->ReadPixel(2, 13), glm::u8vec4(255, 0, 0, 255)) << "near the top edge";
  EXPECT_EQ(picture->ReadPixel(13, 2), glm::u8vec4(0, 0, 255, 255)) << "near the bottom edge";
}

// A plain TEST without the fixture, so there is no window, engine or renderer. The calls must
// neither crash nor pile up work for a renderer that might come later.
TEST(GraphicsHeadless, CommandsAreDroppedWithoutARenderer) {
  auto rt = std::make_shared<eng::RenderTexture>(4, 4);
  eng::Graphics::ClearRenderTexture(rt, glm::vec4(1));
  const glm::vec2 tri[] = {{0, 0}, {1, 0}, {0, 1}};
  eng::Graphics::DrawTriangles(rt, tri, glm::vec4(1));
  eng::Graphics::BeginTriangles(rt, glm::vec4(1));
  eng::Graphics::AddTriangle({0, 0}, {1, 0}, {0, 1});
  eng::Graphics::EndTriangles();
  eng::Graphics::DrawMesh(eng::MeshBuilder::Box(glm::vec3(1)), glm::mat4(1),
                          eng::Material::Create("Lit", glm::vec4(1)));
  EXPECT_EQ(eng::detail::Immediate().commandCount, 0u);
  EXPECT_EQ(eng::detail::Immediate().meshCount, 0u);
  EXPECT_TRUE(rt->ReadPixels().empty());  // never drawn
}

namespace {

using Kind = eng::TextureCommand::Kind;

TEST(TextureCommandRecorder, KeepsBatchesInCallOrderTurnedToBottomLeftPixels) {
  // While the recorder is alive it receives the Graphics texture calls, so the command list can be
  // checked without a GL context.
  eng::TextureCommandRecorder recorder;
  auto picture = std::make_shared<eng::RenderTexture>(32, 20);
  auto background = std::make_shared<eng::RenderTexture>(32, 20);
  eng::Graphics::CopyRenderTexture(background, picture);
  eng::Graphics::BeginTriangles(picture, glm::vec4(1, 0, 0, 1));
  eng::Graphics::AddTriangle({0, 0}, {10, 0}, {0, 5});
  eng::Graphics::AddTriangle({1, 2}, {3, 4}, {5, 6});
  eng::Graphics::EndTriangles();
  eng::Graphics::BeginTriangles(picture, glm::vec4(0, 1, 0, 1));
  eng::Graphics::EndTriangles();  // empty: leaves no command
  eng::Graphics::BeginTriangles(picture, glm::vec4(0, 0, 1, 1));
  eng::Graphics::AddTriangle({0, 20}, {1, 20}, {0, 19});
  // Another command ends the open batch first.
  eng::Graphics::ClearRenderTexture(background, glm::vec4(0));
  eng::Graphics::AddTriangle({5, 5}, {6, 5}, {5, 6});  // no batch open: ignored

  const auto cmds = recorder.commands();
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].kind, Kind::Copy);
  EXPECT_EQ(cmds[0].source, background);
  ASSERT_EQ(cmds[1].kind, Kind::Triangles);
  EXPECT_EQ(cmds[1].color, glm::vec4(1, 0, 0, 1));
  // The picture is 20 high, so y becomes 20 - y: (0, 5) turns into (0, 15) and (5, 6) into (5,
  // 14). Both triangles of the batch share one command and keep their order.
  const std::vector<glm::vec2> first = {{0, 20}, {10, 20}, {0, 15}, {1, 18}, {3, 16}, {5, 14}};
  EXPECT_EQ(cmds[1].points, first);
  EXPECT_EQ(cmds[2].color, glm::vec4(0, 0, 1, 1));
  const std::vector<glm::vec2> last = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_EQ(cmds[2].points, last);
  EXPECT_EQ(cmds[3].kind, Kind::Clear);
  EXPECT_FALSE(eng::Graphics::InTriangles());
}

TEST(TextureCommandRecorder, ARedrawReusesTheBuffersOfTheLastOne) {
  eng::TextureCommandRecorder recorder;
  auto picture = std::make_shared<eng::RenderTexture>(8, 8);
  auto draw = [&] {
    eng::Graphics::BeginTriangles(picture, glm::vec4(1));
    // 50 triangles of three corners give the 150 points checked below.
    for (int i = 0; i < 50; ++i) eng::Graphics::AddTriangle({0, 0}, {1, 0}, {0, 1});
    eng::Graphics::EndTriangles();
  };
  draw();
  // Kept only to compare addresses after the second draw; it is not read through.
  const glm::vec2* storage = recorder.commands()[0].points.data();
  recorder.Clear();
  EXPECT_TRUE(recorder.commands().empty());
  // The lambda captures the picture by reference and adds no owner, so a count above 1 would mean
  // the recorder still holds it.
  EXPECT_EQ(picture.use_count(), 1) << "a cleared command lets its texture go";
  draw();
  ASSERT_EQ(recorder.commands().size(), 1u);
  EXPECT_EQ(recorder.commands()[0].points.size(), 150u);
  EXPECT_EQ(recorder.commands()[0].points.data(), storage);
}

}  // namespace

// Pictures drawn by the renderer, read back from the GPU.
#include "engine/render/renderer.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/draw.h"
#include "engine/render/system_info.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture.h"
#include "gl_fixture.h"

namespace {

using testing_render::GlTest;

TEST_F(GlTest, ClearColourReadsBack) {
  // The scene holds nothing but the camera, so the centre pixel is the bare clear colour.
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1);
  harness->Step();
  glm::ivec4 c = Pixel(kWidth / 2, kHeight / 2);
  // Channels are stored in 8 bits: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153. The tolerance
  // of 1 allows for rounding on the GPU.
  EXPECT_NEAR(c.r, 51, 1);
  EXPECT_NEAR(c.g, 102, 1);
  EXPECT_NEAR(c.b, 153, 1);
}

TEST_F(GlTest, LitBoxIsBrighterOnItsSunFacingSide) {
  // From this corner the camera sees the +x and the -z face at once, so one picture gives both
  // readings.
  auto* cam = AddCamera({4, 3, -4}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  eng::RenderSettings::ambientLight = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  // The sun shines towards -x, so the +x face faces it and the -z face is side-on.
  AddSun({-1, 0, 0.2f});
  AddMesh(eng::MeshBuilder::Box(glm::vec3(2)), eng::Material::Create("Lit", glm::vec4(0.8f)),
          {0, 0, 0});
  harness->Step();
  // The box is 2 wide, so its faces lie 1 from the origin and these two points are face centres.
  int sunSide = Luma(PixelAt(*cam, {1, 0, 0}));
  int shadeSide = Luma(PixelAt(*cam, {0, 0, -1}));
  // Normalised, the sun direction is about (-0.98, 0, 0.2): the +x face meets it at a cosine of
  // 0.98, the -z face at about 0.2. That leaves a wide gap between the two, which the margin of
  // 150 relies on.
  EXPECT_GT(sunSide, shadeSide + 150) << sunSide << " vs " << shadeSide;
  EXPECT_GT(shadeSide, 0);  // ambient still lights it
}

TEST_F(GlTest, RenderTextureReadsBackWhatItsCameraSaw) {
  auto rt = std::make_shared<eng::RenderTexture>(32, 24);
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  // A camera with a target texture draws there and not into the window, which is why the window is
  // checked for black at the end.
  cam->targetTexture = rt;
  cam->backgroundColor = glm::vec4(0, 0, 1, 1);
  // A small red quad in the middle of the view, unlit so its colour is exact.
  auto* quad = AddMesh(eng::MeshBuilder::Plane(1, 1),
                       eng::Material::Create("Unlit", glm::vec4(1, 0, 0, 1)), {0, 0, 0});
  quad->transform().SetEulerAngles({-90, 0, 0});  // face the camera
  harness->Step();
  auto px = rt->ReadPixels();
  // Four bytes for each pixel: 32 * 24 * 4 = 3072. The size is asserted before single pixels are
  // compared.
  ASSERT_EQ(px.size(), 32u * 24u * 4u);
  // Pixel (16, 12) is the middle of the 32 x 24 picture, on the quad; (1, 1) is near a corner,
  // where the blue background shows.
  EXPECT_EQ(rt->ReadPixel(16, 12), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(rt->ReadPixel(1, 1), glm::u8vec4(0, 0, 255, 255));
  // The screen saw nothing: no screen camera.
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), glm::ivec4(0, 0, 0, 255));
}

TEST_F(GlTest, SunCastsAShadowOnTheGround) {
  // The small z offset keeps the view direction from being exactly parallel to the up axis, where
  // a look-at rotation has no defined roll.
  auto* cam = AddCamera({0, 12, -0.01f}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  eng::RenderSettings::ambientLight = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  // A slab 2 units up, lit at 45 degrees: its shadow falls 2 units towards +x, where the camera
  // sees bare ground.
  auto* sun = AddSun({1, -1, 0}, eng::Light::Shadows::Hard);
  // At full strength the shadowed ground is left with little more than the ambient 0.1, so the gap
  // of 200 below can be reached.
  sun->shadowStrength = 1;
  AddMesh(eng::MeshBuilder::Plane(20, 20), eng::Material::Create("Lit", glm::vec4(1)), {0, 0, 0});
  // The slab's centre is at x = 3, y = 2, so its shadow is centred on x = 5. Seen from height 12,
  // the slab itself hides the ground only up to about x = 4.2, so the camera has a clear view of
  // (5, 0, 0).
  AddMesh(eng::MeshBuilder::Box(glm::vec3(1, 0.2f, 1)), eng::Material::Create("Lit", glm::vec4(1)),
          {3, 2, 0});
  harness->Step();
  int under = Luma(PixelAt(*cam, {5, 0, 0}));
  int open = Luma(PixelAt(*cam, {-3, 0, 0}));
  EXPECT_GT(open, under + 200) << open << " vs " << under;
  // Shadows off in the quality settings: the same ground is lit.
  eng::QualitySettings::shadows = eng::QualitySettings::ShadowQuality::Off;
  // The quality setting is read again while drawing: the next frame has no shadow, without a new
  // renderer or light. The shadowed point must now match the open ground to within 6.
  harness->Step();
  EXPECT_NEAR(Luma(PixelAt(*cam, {5, 0, 0})), open, 6);
}

TEST_F(GlTest, ACpuRasterizerStartsWithLowShadowsAndOthersKeepHigh) {
  // The fixture has already started a renderer, so the setting is examined as that start left it.
  const bool software = eng::SystemInfo::Current().IsSoftwareRasterizer();
  EXPECT_EQ(eng::QualitySettings::shadows, software ? eng::QualitySettings::ShadowQuality::Low
                                                    : eng::QualitySettings::ShadowQuality::High)
      << eng::SystemInfo::Current().graphicsDeviceName;
  // A choice made before the renderer starts is kept.
  harness.reset();
  // The old renderer went with its harness, so the setting is changed while no renderer exists.
  // Off differs from both starting values, Low and High, so a start that overwrote it would show
  // on either kind of device.
  eng::QualitySettings::shadows = eng::QualitySettings::ShadowQuality::Off;
  harness = std::make_unique<eng::EngineHarness>();
  // The fixture's pointer must be filled again, because the renderer it named was owned by the
  // engine just destroyed.
  renderer = harness->engine().AddModule(std::make_unique<eng::Renderer>(*window));
  EXPECT_EQ(eng::QualitySettings::shadows, eng::QualitySettings::ShadowQuality::Off);
}

TEST_F(GlTest, RenderersBatchByMaterialAndMesh) {
  AddCamera({0, 30, -30}, {0, 0, 0});
  auto red = eng::Material::Create("Lit", glm::vec4(1, 0, 0, 1));
  auto blue = eng::Material::Create("Lit", glm::vec4(0, 0, 1, 1));
  auto box = eng::MeshBuilder::Box();
  // Red and blue alternate in the order of creation, on a 10 x 10 grid from -5 to 4 in x and z.
  // Drawing in that order would switch material 99 times, so a count of 2 batches needs grouping
  // by material and mesh first.
  for (int i = 0; i < 100; ++i)
    AddMesh(box, i % 2 ? red : blue,
            {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 5});
  harness->Step();
  // All boxes must be in view, or a low batch count could come from culling.
  EXPECT_EQ(renderer->stats().visibleRenderers, 100);
  EXPECT_EQ(renderer->stats().batches, 2);
}

TEST_F(GlTest, PropertyBlockRecoloursOneRendererOnly) {
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  auto shared = eng::Material::Create("Unlit", glm::vec4(0, 1, 0, 1));
  auto box = eng::MeshBuilder::Box();
  AddMesh(box, shared, {-1, 0, 0});
  auto* right = AddMesh(box, shared, {1, 0, 0});
  eng::MaterialPropertyBlock block;
  block.SetColor("_Color", glm::vec4(1, 0, 1, 1));
  // The override belongs to this renderer; the material object is still shared with the left box.
  right->SetPropertyBlock(block);
  harness->Step();
  // The points lie at z = -0.5, on the box faces towards the camera. The last check makes sure the
  // override was not written into the shared material.
  EXPECT_EQ(PixelAt(*cam, {-1, 0, -0.5f}), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(PixelAt(*cam, {1, 0, -0.5f}), glm::ivec4(255, 0, 255, 255));
  EXPECT_EQ(shared->color(), glm::vec4(0, 1, 0, 1));
}

TEST_F(GlTest, ImmediateShapesShowForOneFrame) {
  auto* cam = AddCamera({0, 10, -0.01f}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  // The disc's normal points up, towards the camera above it.
  eng::Draw::Disc({0, 0, 0}, eng::kUp, 1, glm::vec4(1, 1, 0, 1));
  eng::Draw::ScreenRect({0, 0}, {10, 10}, glm::vec4(0, 1, 1, 1));
  harness->Step();
  EXPECT_EQ(PixelAt(*cam, {0, 0, 0}), glm::ivec4(255, 255, 0, 255));
  // Screen shapes use Screen pixels; the window is the screen here.
  EXPECT_EQ(Pixel(5, 5), glm::ivec4(0, 255, 255, 255));
  // Nothing is submitted again before this step, so the disc must be gone and the background back.
  harness->Step();
  EXPECT_EQ(PixelAt(*cam, {0, 0, 0}), glm::ivec4(0, 0, 0, 255));
}

TEST_F(GlTest, ScreenshotWritesAPng) {
  AddCamera({0, 0, -5}, {0, 0, 0})->backgroundColor = glm::vec4(1, 0, 0, 1);
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  auto dir =
      std::filesystem::temp_directory_path() / ("vostamar_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  // This call places a request; the picture is taken and written during the next step, so the
  // result is checked after it.
  renderer->RequestScreenshot(path);
  harness->Step();
  EXPECT_TRUE(renderer->screenshotWritten());
  auto loaded = eng::Texture::LoadFromFile(path);
  // A null texture would be dereferenced below, so the test stops here if loading fails.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width(), kWidth);
  EXPECT_EQ(loaded->height(), kHeight);
  EXPECT_EQ(loaded->GetPixel(3, 3), glm::u8vec4(255, 0, 0, 255));
  // A folder that does not exist: failure is reported, not hidden.
  eng::ScopedLogCapture log;
  renderer->RequestScreenshot((dir / "missing" / "shot.png").string());
  harness->Step();
  // The flag was true after the first picture, so it must follow the latest request and fall back
  // to false.
  EXPECT_FALSE(renderer->screenshotWritten());
  EXPECT_TRUE(log.Contains("Screenshot", eng::LogLevel::Error));
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

using testing_render::GlTest;

TEST_F(GlTest, PointLightLightsWhatIsNearIt) {
  auto* cam = AddCamera({0, 10, -0.01f}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  eng::RenderSettings::ambientLight = glm::vec4(0, 0, 0, 1);
  AddMesh(eng::MeshBuilder::Plane(20, 20), eng::Material::Create("Lit", glm::vec4(1)), {0, 0, 0});
  auto* lampGo = eng::CreateGameObject("Lamp");
  // The lamp is 1 above the near point and its range is 4. The far point is sqrt(6 * 6 + 1), about
  // 6.1, away and so gets no light at all, which is why an exact 0 can be expected.
  lampGo->transform().SetPosition({-3, 1, 0});
  auto* lamp = lampGo->AddComponent<eng::Light>();
  lamp->type = eng::Light::Type::Point;
  lamp->range = 4;
  lamp->color = glm::vec4(1, 0.5f, 0, 1);
  harness->Step();
  glm::ivec4 near = PixelAt(*cam, {-3, 0, 0});
  glm::ivec4 far = PixelAt(*cam, {3, 0, 0});
  EXPECT_GT(near.r, 100);
  // The lamp has no blue and the ground is white, so red must stand well above blue.
  EXPECT_GT(near.r, near.b + 100);  // its own colour
  EXPECT_EQ(Luma(far), 0);          // out of range, no sun, no ambient
}

TEST_F(GlTest, CamerasDrawInDepthOrderWithTheirViewportsAndLayers) {
  // A full-screen camera that sees only layer 0, and a later one in the right half that sees
  // only layer 3 and keeps the colour the first one drew.
  auto* back = AddCamera({0, 0, -5}, {0, 0, 0});
  back->backgroundColor = glm::vec4(0, 0, 0, 1);
  back->cullingMask = 1 << 0;
  auto* front = AddCamera({0, 0, -5}, {0, 0, 0});
  front->depth = 1;
  // The rectangle is x, y, width and height as fractions of the window: it starts half way across
  // and fills the right half.
  front->rect = glm::vec4(0.5f, 0, 0.5f, 1);
  // Clearing depth alone keeps the first camera's colours, while its depth values can no longer
  // hide what is drawn next.
  front->clearFlags = eng::Camera::ClearFlags::Depth;
  front->cullingMask = 1 << 3;
  auto unlit = [](glm::vec4 c) { return eng::Material::Create("Unlit", c); };
  // The wall is 20 x 20 and 7 units from the cameras, so it fills the view of the one that sees
  // layer 0.
  AddMesh(eng::MeshBuilder::Box(glm::vec3(20, 20, 0.1f)), unlit({0, 1, 0, 1}), {0, 0, 2});
  auto* onlyFront = AddMesh(eng::MeshBuilder::Box(glm::vec3(0.5f)), unlit({1, 0, 0, 1}), {0, 0, 0});
  onlyFront->gameObject().SetLayer(3);
  harness->Step();
  // Left half: the back camera's wall; the small box on layer 3 is not in its mask.
  EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), glm::ivec4(0, 255, 0, 255));
  // Right half: the front camera shows the box at its own centre over the kept picture.
  EXPECT_EQ(Pixel(kWidth * 3 / 4, kHeight / 2), glm::ivec4(255, 0, 0, 255));
  // A corner of the right half, away from the small box: the green here was drawn by the back
  // camera and must survive the front one.
  EXPECT_EQ(Pixel(kWidth - 3, 3), glm::ivec4(0, 255, 0, 255));
  // The later, higher-depth camera does not take over as the main one.
  EXPECT_EQ(eng::Camera::main(), back);
}

TEST_F(GlTest, TexturedAndTransparentMaterials) {
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  // A 2x1 texture: left texel red, right texel blue, sampled without filtering.
  auto tex = std::make_shared<eng::Texture>(2, 1);
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  tex->SetPixel(1, 0, {0, 0, 255, 255});
  // With filtering, the two texels would mix near the middle and the exact colour check could
  // fail.
  tex->filter = eng::Texture::Filter::Point;
  auto textured = eng::Material::Create("Unlit", glm::vec4(1));
  textured->SetTexture("_MainTex", tex);
  auto* quad = AddMesh(eng::MeshBuilder::Plane(2, 2), textured, {0, 0, 0});
  quad->transform().SetEulerAngles({-90, 0, 0});
  // Half-transparent white in front of the right half.
  auto glass = eng::Material::Create("Unlit", glm::vec4(1, 1, 1, 0.5f));
  // The transparent queue is drawn after the opaque quad, so there is already a colour to blend
  // with.
  glass->renderQueue = eng::Material::kQueueTransparent;
  // The glass spans x from 0 to 1 at z = -1. The sight line to (0.5, 0, 0) passes it at x = 0.4
  // and goes through; the one to (-0.5, 0, 0) passes at -0.4 and misses.
  AddMesh(eng::MeshBuilder::Box(glm::vec3(1, 1, 0.05f)), glass, {0.5f, 0, -1});
  harness->Step();
  glm::ivec4 left = PixelAt(*cam, {-0.5f, 0, 0});
  glm::ivec4 right = PixelAt(*cam, {0.5f, 0, 0});
  EXPECT_EQ(left, glm::ivec4(255, 0, 0, 255));
  // Red is 0 * 0.5 + 255 * 0.5, about 128. A second blended face of the box would raise it to
  // about 191, so the glass must count once.
  EXPECT_NEAR(right.r, 128, 2);  // blue blended half-way to white
  EXPECT_NEAR(right.b, 255, 1);
}

}  // namespace

// The fixture is not used here because it brings a renderer from the start, and this test needs
// one that arrives after the camera.
TEST(RendererJoinsLate, ComponentsEnabledBeforeTheRendererAreDrawn) {
  eng::WindowSettings ws;
  ws.width = 32;
  ws.height = 32;
  ws.hidden = true;
  ws.allowOffscreen = true;
  std::string error;
  auto window = eng::Window::Create(ws, &error);
  if (!window) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
  eng::QualitySettings::antiAliasing = 0;
  {
    // The inner block ends the harness, and the renderer it owns, while the window still exists
    // and before the static settings are reset.
    eng::EngineHarness harness;
    auto* go = harness.scene().CreateGameObject("Camera");
    go->transform().SetPosition({0, 0, -5});
    go->AddComponent<eng::Camera>()->backgroundColor = glm::vec4(1, 1, 0, 1);
    // One frame runs with no renderer, so the camera is enabled with nobody there to draw it.
    harness.Step();
    auto* renderer = harness.engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness.Step();
    int w = 0, h = 0;
    auto px = renderer->ReadScreenPixels(w, h);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(glm::ivec4(px[0], px[1], px[2], px[3]), glm::ivec4(255, 255, 0, 255));
    // Exactly one camera: found by the late renderer, and not registered twice.
    EXPECT_EQ(renderer->stats().cameras, 1);
  }
  eng::QualitySettings::Reset();
  eng::Screen::Reset();
}

TEST_F(GlTest, ReportsTheGraphicsDevice) {
  const auto& d = eng::SystemInfo::Current();
  EXPECT_FALSE(d.graphicsDeviceName.empty());
  // rfind with start position 0 can match only at the beginning, so this is a starts-with test.
  EXPECT_EQ(d.graphicsDeviceVersion.rfind("OpenGL ", 0), 0u);
  EXPECT_TRUE(d.supportsShadows);
  EXPECT_GE(d.graphicsShaderLevel, 40);
}

TEST_F(GlTest, ABrokenShaderIsLoggedAndDrawsAsLit) {
  // The first source uses an undeclared name and cannot compile, while the second is valid; one
  // bad stage is enough to fail the whole shader.
  eng::ShaderLibrary::Register("TestBroken", {"#version 330 core\nvoid main() { nonsense; }\n",
                                              "#version 330 core\nvoid main() {}\n"});
  auto* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  AddSun({0, 0, 1});
  AddMesh(eng::MeshBuilder::Box(), eng::Material::Create("TestBroken", glm::vec4(1)), {0, 0, 0});
  AddMesh(eng::MeshBuilder::Box(), eng::Material::Create("NoSuchShader", glm::vec4(1)),
          {1.5f, 0, 0});
  // The capture starts after the materials are created, so both errors must come from drawing,
  // when the shaders are looked up and built.
  eng::ScopedLogCapture log;
  harness->Step();
  EXPECT_TRUE(log.Contains("Shader TestBroken does not build", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("Unknown shader 'NoSuchShader'", eng::LogLevel::Error));
  EXPECT_GT(Luma(PixelAt(*cam, {0, 0, -0.5f})), 300);
  EXPECT_GT(Luma(PixelAt(*cam, {1.5f, 0, -0.5f})), 300);
}

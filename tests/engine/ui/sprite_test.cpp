// Sprites from PNG files and atlases under the content folder, as scene fields name them.
#include "engine/ui/sprite.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"
#include "engine/ui/register_types.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_ui::UiTest;

// Gives each test a content folder of its own with one picture and one atlas, and installs it as
// the engine's content. The process id and the test name in the path keep parallel runs apart.
class SpriteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = fs::temp_directory_path() /
           ("vostamar_sprites_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An aborted run may have left a folder of the same name, whose files would mix with the new
    // ones.
    fs::remove_all(root);
    fs::create_directories(root / "ui");
    std::ofstream(root / "layers.json") << R"({"layers": ["Default"]})";
    // A 64 x 32 picture: left half red, right half blue.
    std::vector<uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        // Four bytes a pixel, row by row: pixel (32, 0), the first blue one, starts at byte 128.
        // Green is not written because the vector starts zeroed.
        uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
        p[0] = x < 32 ? 255 : 0;
        p[2] = x < 32 ? 0 : 255;
        p[3] = 255;
      }
    std::string error;
    ASSERT_TRUE(eng::detail::WritePng((root / "ui/icons.png").string(), 64, 32, px, error));
    // The sprite "outside" runs from x 48 to 80 in a picture 64 wide, so loading this atlas logs
    // an error by design.
    std::ofstream(root / "ui/icons.json") << R"({"type": "SpriteAtlas", "fields": {
      "texture": "ui/icons.png", "pixelsPerUnit": 200,
      "sprites": [{"name": "red", "rect": [0, 0, 32, 32], "border": [4, 4, 4, 4]},
                  {"name": "blue", "rect": [32, 0, 32, 32]},
                  {"name": "outside", "rect": [48, 0, 32, 32]}]}})";
    content = &eng::Content::Install(harness.engine(), root.string());
    eng::RegisterUiTypes(content->types());
    // Taking the count here leaves a later count with the errors of the test itself.
    content->TakeErrorCount();  // the test folder has no build list
  }
  void TearDown() override {
    UiTest::TearDown();
    fs::remove_all(root);
  }
  fs::path root;
  eng::Content* content = nullptr;
};

TEST_F(SpriteTest, PngIsASpriteOfTheWholePicture) {
  auto s = content->Load<eng::Sprite>("ui/icons.png");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rect(), (eng::Rect{0, 0, 64, 32}));
  // Shows that left stays left. The colour is the same in all rows, so this says nothing about
  // which row comes first.
  EXPECT_EQ(s->texture()->GetPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(content->Load<eng::Sprite>("ui/icons.png"), s);  // loaded once
}

TEST_F(SpriteTest, AtlasSpritesCarryTheirRectBorderAndScale) {
  auto red = content->Load<eng::Sprite>("ui/icons.json#red");
  auto blue = content->Load<eng::Sprite>("ui/icons.json#blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(red->texture(), blue->texture());  // one picture
  // The uv rectangle is in fractions of the picture: x 32 / 64 = 0.5, width 32 / 64 = 0.5, height
  // 32 / 32 = 1.
  EXPECT_EQ(blue->uv(), (eng::Rect{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(red->border(), glm::vec4(4));
  EXPECT_EQ(red->path(), "ui/icons.json#red");
  // 200 sprite pixels a unit against the canvas's 100: a 32 px sprite is 16 canvas units.
  auto* canvas = MakeCanvas();
  auto* img = Graphic(*canvas, "Icon", {0, 0}, {10, 10});
  img->SetSprite(red);
  EXPECT_FLOAT_EQ(img->preferredWidth(), 16);
  EXPECT_EQ(img->mainTexture(), red->texture().get());
}

TEST_F(SpriteTest, MissingAndBrokenSpritesAreLoggedAndNull) {
  eng::ScopedLogCapture log;
  EXPECT_FALSE(content->Load<eng::Sprite>("ui/icons.json#nope"));
  EXPECT_TRUE(log.Contains("no part named 'nope'", eng::LogLevel::Error));
  EXPECT_FALSE(content->Load<eng::Sprite>("ui/icons.json#outside"));
  EXPECT_TRUE(log.Contains("lies outside its picture", eng::LogLevel::Error));
  // The name promises a picture but the bytes do not hold one. The file is written after the
  // content was installed, so it must be looked for at load time.
  std::ofstream(root / "ui/broken.png") << "not a picture";
  EXPECT_FALSE(content->Load<eng::Sprite>("ui/broken.png"));
  EXPECT_GT(content->TakeErrorCount(), 0);
}

TEST_F(SpriteTest, SceneImagesNameTheirSpritesByPath) {
  eng::Scene& scene = harness.scene();
  // The outer "type" names the component, while the one inside "fields" is the image's own drawing
  // type.
  ASSERT_TRUE(content->PopulateFromText(scene, R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": 2, "name": "Icon", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [40, 20]}},
      {"type": "Image", "fields": {"sprite": "ui/icons.json#blue", "type": "Sliced"}}]}]})",
                                        "test"));
  // Naming one sprite reads the whole atlas, so the bad entry is reported although no object in
  // the scene uses it.
  EXPECT_EQ(content->TakeErrorCount(), 1);  // only the atlas's "outside" sprite
  auto* img = eng::FindObjectsOfType<eng::Image>()[0];
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->rect(), (eng::Rect{32, 0, 32, 32}));
  EXPECT_EQ(img->type, eng::Image::Type::Sliced);
  // Saving writes the sprite back as the path it was loaded by, part name included, so the scene
  // can be loaded again.
  EXPECT_NE(content->SaveScene(scene).find("\"ui/icons.json#blue\""), std::string::npos);
}

}  // namespace

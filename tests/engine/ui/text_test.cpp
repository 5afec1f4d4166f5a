// The text label as a graphic: its mesh, its preferred size in layouts, world-space labels, and
// what it draws in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/detail/font_face.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text_sprites.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace testing_ui {
namespace {

// Puts labels on a canvas with the project's real content folder installed, because the tests name
// sprites and an asset that come from it.
class TextTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    // On a skip, SetUp ends here with content and canvas still null. That does not matter, as the
    // test body is not run.
    if (!eng::FontAsset::Default()->IsUsable()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    eng::RegisterUiTypes(content->types());
    // The sprite assets are reached through static functions and not through the engine, so what
    // an earlier test loaded is dropped in favour of the content just installed.
    eng::TextSprites::Reset();
    canvas = MakeCanvas();
  }
  // Makes a label with a font size of 20. The default rectangle is wide enough for the short texts
  // here to stay on one line.
  eng::Text* Label(const std::string& markup, glm::vec2 size = {400, 100}) {
    eng::Text* t = Graphic<eng::Text>(*canvas, "Label", {0, 0}, size);
    t->SetText(markup);
    t->fontSize = 20;
    return t;
  }
  // A quad is two triangles and so six indices.
  static size_t Quads(const eng::UiMesh& m) { return m.indices.size() / 6; }

  eng::Content* content = nullptr;
  eng::Canvas* canvas = nullptr;
};

TEST_F(TextTest, OneQuadPerVisibleGlyphWithTheColoursBakedIn) {
  eng::Text* t = Label("ab <color=#FF0000>cd</color>");
  t->color = eng::Color(0, 0, 1, 0.5f);
  const eng::UiMesh& mesh = t->mesh();
  ASSERT_EQ(Quads(mesh), 4u);  // the space draws nothing
  // The vertex carries the label's blue at full alpha, and its alpha of 0.5 is left to the tint.
  // With blue in the tint too, the red letters would be multiplied by it and turn black.
  EXPECT_EQ(mesh.vertices.front().color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(mesh.vertices.back().color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(t->tint(), glm::vec4(1, 1, 1, 0.5f));  // the canvas applies only the alpha
  // Letters of both colours come from the same atlas texture and colour is stored per vertex, so a
  // change of colour does not start a new run.
  ASSERT_EQ(mesh.runs.size(), 1u);
  EXPECT_EQ(mesh.runs[0].texture, eng::GlyphAtlas::Instance().texture().get());
  // The glyphs start at the rectangle's top left (the pivot is the centre).
  const eng::Rect r = t->rectTransform()->rect();
  float minX = 1e9f, maxY = -1e9f;
  for (const eng::UiVertex& v : mesh.vertices) {
    minX = std::min(minX, v.position.x);
    maxY = std::max(maxY, v.position.y);
  }
  // The few units of tolerance allow for the blank margin a glyph has beside and above its visible
  // shape.
  EXPECT_NEAR(minX, r.x, 3);
  EXPECT_LE(maxY, r.yMax());
  EXPECT_GT(maxY, r.yMax() - 8);

  // Direct writes and setters both reach the mesh at the next use.
  t->text = "abc";
  EXPECT_EQ(Quads(t->mesh()), 3u);
  t->SetText("a");
  EXPECT_EQ(Quads(t->mesh()), 1u);
  t->color = eng::Color(0, 1, 0, 1);
  // As the colour is part of the vertices, a change of colour alone has to rebuild them.
  EXPECT_EQ(t->mesh().vertices.front().color, glm::vec4(0, 1, 0, 1));
  t->SetText("");
  EXPECT_EQ(Quads(t->mesh()), 0u);
}

TEST_F(TextTest, StrikethroughDrawsOneBarThroughEachLineInTheTextColour) {
  eng::Text* t = Label("abc\nde");
  t->color = eng::Color(0, 1, 0, 1);
  ASSERT_EQ(Quads(t->mesh()), 5u);
  t->strikethrough = true;
  const eng::UiMesh& mesh = t->mesh();  // the flag alone rebuilds the mesh
  // Five glyphs and one bar for each of the two lines.
  ASSERT_EQ(Quads(mesh), 7u);
  ASSERT_GE(mesh.runs.size(), 2u);
  // A run without a texture is drawn as plain white, so the bar shows the vertex colour unchanged.
  EXPECT_EQ(mesh.runs.back().texture, nullptr) << "plain white";
  // The first bar spans the first line's glyphs, between their bottom and top.
  const size_t bar = mesh.vertices.size() - 8;
  float glyphMinX = 1e9f, glyphMaxX = -1e9f, glyphMinY = 1e9f, glyphMaxY = -1e9f;
  // The first 12 vertices are the three glyphs of "abc", the line that this bar crosses.
  for (size_t i = 0; i < 12; ++i) {
    glyphMinX = std::min(glyphMinX, mesh.vertices[i].position.x);
    glyphMaxX = std::max(glyphMaxX, mesh.vertices[i].position.x);
    glyphMinY = std::min(glyphMinY, mesh.vertices[i].position.y);
    glyphMaxY = std::max(glyphMaxY, mesh.vertices[i].position.y);
  }
  float barMinX = 1e9f, barMaxX = -1e9f, barY = 0;
  for (size_t i = bar; i < bar + 4; ++i) {
    barMinX = std::min(barMinX, mesh.vertices[i].position.x);
    barMaxX = std::max(barMaxX, mesh.vertices[i].position.x);
    // A quarter of each corner's height adds up to the height of the bar's middle.
    barY += mesh.vertices[i].position.y / 4;
    EXPECT_EQ(mesh.vertices[i].color, glm::vec4(0, 1, 0, 1));
  }
  EXPECT_NEAR(barMinX, glyphMinX, 3);
  EXPECT_NEAR(barMaxX, glyphMaxX, 3);
  EXPECT_GT(barY, glyphMinY);
  EXPECT_LT(barY, glyphMaxY);
  t->strikethrough = false;
  EXPECT_EQ(Quads(t->mesh()), 5u);
}

TEST_F(TextTest, SpritesDrawFromTheirAssetAndMissingOnesAreSkipped) {
  eng::Text* t = Label("<sprite name=coin> 12 <sprite=\"Default\" name=\"heart\" color=#FF000080>");
  const eng::UiMesh& mesh = t->mesh();
  // The coin, the two digits and the heart; the spaces draw nothing.
  ASSERT_EQ(Quads(mesh), 4u);
  // The coin's tag names no asset, yet its sprite is the one in "Default", which is where a bare
  // name is looked up.
  auto coin = eng::TextSprites::Find("Default", "coin");
  ASSERT_NE(coin, nullptr);
  // A path below the content folder and the short name used in a tag must lead to the same asset
  // object, or it would be loaded twice.
  EXPECT_EQ(eng::TextSprites::Load("Sprite Assets/Default"), eng::TextSprites::ForTag("Default"));
  EXPECT_TRUE(eng::TextSprites::HasSprite(*eng::TextSprites::ForTag("Default"), "crown"));
  EXPECT_FALSE(eng::TextSprites::HasSprite(*eng::TextSprites::ForTag("Default"), "sword"));
  // Runs: sprite, atlas, sprite (the sprite tinted, its alpha kept).
  int spriteRuns = 0;
  // Adds 1 for each run with the asset's texture. The digits between the sprites use the atlas,
  // and drawing order is kept, so the two sprites cannot share a run.
  for (const auto& run : mesh.runs) spriteRuns += run.texture == coin->texture().get();
  EXPECT_EQ(spriteRuns, 2);
  // The last two hex digits of the tag's colour are its alpha: 80 is 128 of 255. Unlike the
  // label's own alpha, it stays in the vertex.
  EXPECT_EQ(mesh.vertices.back().color, glm::vec4(1, 0, 0, 128.0f / 255));

  eng::ScopedLogCapture log;
  // The first tag names a sprite its asset lacks, the second an asset that does not exist. Both
  // are passed over and leave the "x" as the one quad.
  t->SetText("<sprite name=sword>x<sprite=\"Nope\" name=a>");
  EXPECT_EQ(Quads(t->mesh()), 1u);
  EXPECT_TRUE(log.Contains("Nope", eng::LogLevel::Warning));
}

// The named styles of the game's texts are all in the content folder's sheet, which reads clean.
TEST_F(TextTest, TheContentStyleSheetHoldsEveryStyleTheTextsUse) {
  eng::TextStyleSheet sheet;
  eng::ScopedLogCapture log;
  ASSERT_TRUE(sheet.LoadFile(VOSTAMAR_SOURCE_DIR "/content/text_styles.json"));
  // No entry of any level is accepted, so even a warning about one style fails the test.
  EXPECT_TRUE(log.entries.empty());
  // A missing style does not end the loop, so a single run reports all the names that are absent.
  for (const char* name : {"Highlighted", "Body Numerals", "Body Bold", "Body Bold Italic", "Body Light", "Header",
                           "Subheader", "Tooltip Header", "Settings Warning", "Body"})
    EXPECT_NE(sheet.Find(name), nullptr) << name;
  // A style's markup parses without leaving tags in the text.
  EXPECT_EQ(eng::RichText::StripTags("<style=Highlighted>a</style><style=Header>b</style>", &sheet), "ab");
}

TEST_F(TextTest, PreferredSizeDrivesFittersAndLayoutGroups) {
  // The label starts far too small on purpose, so a matching size afterwards can only have come
  // from the fitter.
  eng::Text* t = Label("Gold income", {10, 10});
  auto* fitter = t->gameObject().AddComponent<eng::ContentSizeFitter>();
  fitter->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  eng::Canvas::ForceUpdateCanvases();
  const float width = t->preferredWidth();
  EXPECT_GT(width, 80);
  EXPECT_NEAR(t->rectTransform()->rect().width, width, 0.01f);
  EXPECT_NEAR(t->rectTransform()->rect().height, t->preferredHeight(), 0.01f);
  // The rectangle is now exactly as wide as the text asked for, and rounding must not push the
  // last word onto a second line.
  EXPECT_EQ(t->layout().lines.size(), 1u);

  // A longer text: the fitter follows once the layout is rebuilt.
  t->SetText("Gold income from buildings");
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_GT(t->rectTransform()->rect().width, width + 50);

  // In a vertical group of fixed width, a wrapped label asks for the height of its lines.
  eng::RectTransform* column = Rect(*canvas, "Column", {0, 0}, {120, 400});
  auto* group = column->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  // With this on, the group would share its spare height out to the label, which would then no
  // longer be as tall as its lines.
  group->childForceExpandHeight = false;
  auto* para = Rect(*column, "Para", {0, 0}, {10, 10})->gameObject().AddComponent<eng::Text>();
  para->fontSize = 20;
  para->SetText("one two three four five six");
  eng::Canvas::ForceUpdateCanvases();
  eng::RectTransform* pr = para->rectTransform();
  ASSERT_NE(pr, nullptr);
  // The width has to be settled first: only at 120 is it known how many lines the text needs, and
  // so how tall the label wants to be.
  EXPECT_NEAR(pr->rect().width, 120, 0.01f);
  EXPECT_GE(para->layout().lines.size(), 2u);
  EXPECT_NEAR(pr->rect().height, para->layout().textSize.y, 0.01f);
}

TEST_F(TextTest, AutoSizeAndOverflowFollowTheFields) {
  eng::Text* t = Label("Victory", {300, 60});
  t->enableAutoSizing = true;
  t->fontSizeMin = 10;
  t->fontSizeMax = 200;
  // The label's own font size of 20 is out of use while auto sizing is on. A single line has to
  // fit a height of 60, which keeps the result below 60.
  const float fitted = t->fontSizeUsed();
  EXPECT_GT(fitted, 30);
  EXPECT_LT(fitted, 60);
  EXPECT_LE(t->layout().textSize.y, 60.01f);
  t->enableAutoSizing = false;
  // Without wrapping the longer text has to stay on one line. At size 60 that is wider than 300,
  // so the ellipsis is needed.
  t->enableWordWrapping = false;
  t->fontSize = 60;
  t->overflowMode = eng::TextOverflowMode::Ellipsis;
  t->SetText("Victory after the last night");
  EXPECT_TRUE(t->layout().truncated);
  EXPECT_LE(t->layout().textSize.x, 300.01f);
}

TEST_F(TextTest, LabelsOnAWorldSpaceCanvasFloatInTheWorld) {
  auto* go = eng::CreateGameObject("Damage Numbers");
  auto* world = go->AddComponent<eng::Canvas>();
  world->renderMode = eng::Canvas::RenderMode::WorldSpace;
  // The size is in canvas units: at a scale of 0.01, 200 x 50 becomes 2 x 0.5 in the world.
  go->AddComponent<eng::RectTransform>()->SetSizeDelta({200, 50});
  go->transform().SetPosition({10, 2, 5});
  go->transform().SetLocalScale(glm::vec3(0.01f));
  eng::Text* number = Graphic<eng::Text>(*world, "12", {0, 0}, {200, 50});
  number->fontSize = 36;
  number->horizontalAlignment = eng::TextHorizontalAlignment::Center;
  number->SetText("<color=#FF4040>-12</color>");
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Quads(number->mesh()), 3u);
  EXPECT_FALSE(world->drawList().indices.empty());
  // In the world, glyphs are rasterised at their size in canvas units.
  bool slanted = false;
  const eng::detail::FontFace* face = eng::FontAsset::Default()->Face(false, false, slanted);
  // Asks for the glyph at 36, the font size itself. With the world scale applied it would be 0.36,
  // too small to hold any shape.
  const eng::GlyphAtlas::Entry* one = eng::GlyphAtlas::Instance().Get(*face, face->GlyphOf('1'), 36, false);
  ASSERT_NE(one, nullptr);
  EXPECT_GT(one->size.y, 20);
}

TEST_F(TextTest, FieldsOutOfReasonDrawNothingStrangeAndNeverCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float size, spacing, min, max;
    bool autoSize;
  };
  // The columns are font size, line spacing, smallest and largest size, and auto sizing. The first
  // rows give sizes and spacings that are not a number, infinite, negative or huge. The last three
  // turn auto sizing on with limits that are not a number or infinite, in the wrong order, or not
  // above zero.
  const Case cases[] = {{nan, 0, 18, 72, false}, {inf, 0, 18, 72, false},   {-5, 0, 18, 72, false},
                        {1e30f, 0, 18, 72, false}, {20, nan, 18, 72, false}, {20, 1e30f, 18, 72, false},
                        {20, 0, nan, inf, true},   {20, 0, 80, 10, true},     {20, 0, -1, 0, true}};
  // The enlarged run multiplies the font size further and the second line brings in the line
  // spacing, so a bad value of either can reach the vertices. One label serves all cases, so it
  // also has to recover from the case before.
  eng::Text* t = Label("Gold <size=400%>income</size>\nper night", {300, 80});
  for (const Case& c : cases) {
    t->fontSize = c.size;
    t->lineSpacing = c.spacing;
    t->fontSizeMin = c.min;
    t->fontSizeMax = c.max;
    t->enableAutoSizing = c.autoSize;
    for (const eng::UiVertex& v : t->mesh().vertices) {
      ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << c.size << " " << c.spacing;
    }
    EXPECT_TRUE(std::isfinite(t->preferredWidth()));
    EXPECT_TRUE(std::isfinite(t->preferredHeight()));
  }
}

// Under a display (xvfb), a label with a sprite and two styles draws its colours.
class TextGlTest : public testing_render::GlTest {};

TEST_F(TextGlTest, ALabelWithASpriteAndTwoStylesRenders) {
  // This fixture does not derive from TextTest, so the font check and the content setup are
  // repeated here.
  if (!eng::FontAsset::Default()->IsUsable()) GTEST_SKIP() << "DejaVu Sans is not installed";
  eng::Content& content = eng::Content::Install(harness->engine(), VOSTAMAR_SOURCE_DIR "/content");
  eng::RegisterUiTypes(content.types());
  eng::TextSprites::Reset();
  // The markup below names its styles without passing a sheet, so it depends on the default one.
  // It is reset along with the sprites so that both come from the content just installed.
  eng::TextStyleSheet::ResetDefault();
  // The engine of this fixture has to be given its canvas module by hand; without it nothing would
  // update the canvas during the steps.
  harness->engine().AddModule(std::make_unique<eng::CanvasUpdater>());
  // A black background is far from all the colours counted below, so empty screen adds to none of
  // them.
  AddCamera({0, 0, -10}, {0, 0, 0})->backgroundColor = glm::vec4(0, 0, 0, 1);
  auto* root = eng::CreateGameObject("Canvas");
  root->AddComponent<eng::Canvas>();
  eng::Text* t = UiTest::Graphic<eng::Text>(*root->GetComponent<eng::Canvas>(), "Label", {0, 0},
                                             {kWidth, kHeight});
  t->fontSize = 28;
  t->color = eng::Color(0.2f, 0.6f, 1, 1);
  t->SetText("<style=Highlighted>WW</style><sprite name=coin><style=\"Settings Warning\">WW</style>");
  harness->Step(2);
  int w = 0, h = 0;
  std::vector<uint8_t> px = renderer->ReadScreenPixels(w, h);
  ASSERT_FALSE(px.empty());
  // Count pixels close to each colour: the highlight, the coin's gold, the warning orange.
  auto near = [](const uint8_t* p, int r, int g, int b) {
    // Each channel may be off by up to 23. Solid parts of a glyph pass, while edges blended well
    // into the black do not, which is why the checks ask for a modest number of pixels.
    return std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
  };
  int highlight = 0, gold = 0, warning = 0, label = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    highlight += near(&px[i], 0xFF, 0xE7, 0xC4);
    gold += near(&px[i], 232, 178, 44);
    warning += near(&px[i], 0xE8, 0xA3, 0x3D);
    // The label's own colour in bytes: 0.2, 0.6 and 1 times 255 are 51, 153 and 255. Both styles
    // set a colour and the sprite has its own, so this one must not show.
    label += near(&px[i], 51, 153, 255);
  }
  EXPECT_GT(highlight, 40);
  EXPECT_GT(gold, 40);
  EXPECT_GT(warning, 40);
  EXPECT_EQ(label, 0);  // every run has its own colour
}

}  // namespace
}  // namespace testing_ui

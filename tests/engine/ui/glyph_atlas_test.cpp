#include "engine/ui/glyph_atlas.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/ui/detail/font_face.h"
#include "engine/ui/font.h"

namespace eng::test {
namespace {

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bool slanted = false;
    face = FontAsset::Default()->Face(false, false, slanted);
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    GlyphAtlas::Instance().Clear();
  }
  // Highest alpha inside an entry's texels.
  int MaxAlpha(const GlyphAtlas::Entry& e) {
    const Texture& t = *GlyphAtlas::Instance().texture();
    int best = 0;
    for (int y = static_cast<int>(e.uvMin.y * t.height()); y < static_cast<int>(e.uvMax.y * t.height()); ++y)
      for (int x = static_cast<int>(e.uvMin.x * t.width()); x < static_cast<int>(e.uvMax.x * t.width()); ++x)
        best = std::max(best, static_cast<int>(t.GetPixel(x, y).a));
    return best;
  }
  const detail::FontFace* face = nullptr;
};

TEST_F(GlyphAtlasTest, RasterisesOnFirstUseAndReusesTheEntry) {
  GlyphAtlas& atlas = GlyphAtlas::Instance();
  const uint32_t a = face->GlyphOf('A');
  const GlyphAtlas::Entry* e = atlas.Get(*face, a, 32, false);
  ASSERT_NE(e, nullptr);
  EXPECT_GT(e->size.x, 10);
  EXPECT_GT(e->size.y, 15);
  EXPECT_GE(e->offset.y, -1);  // 'A' sits on the baseline
  EXPECT_EQ(MaxAlpha(*e), 255);
  const int count = atlas.glyphCount();
  EXPECT_EQ(atlas.Get(*face, a, 32, false), e);
  EXPECT_EQ(atlas.glyphCount(), count);
  // Another size or the slant is another entry; a space has no texels.
  EXPECT_NE(atlas.Get(*face, a, 33, false), e);
  const GlyphAtlas::Entry* upright = atlas.Get(*face, face->GlyphOf('H'), 32, false);
  const GlyphAtlas::Entry* slanted = atlas.Get(*face, face->GlyphOf('H'), 32, true);
  ASSERT_NE(slanted, nullptr);
  EXPECT_GT(slanted->size.x, upright->size.x + 3);  // the stems lean by a fifth of their height
  const GlyphAtlas::Entry* space = atlas.Get(*face, face->GlyphOf(' '), 32, false);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->size, glm::vec2(0));
  // The descender of 'g' reaches below the baseline.
  EXPECT_LT(atlas.Get(*face, face->GlyphOf('g'), 32, false)->offset.y, 0);
}

TEST_F(GlyphAtlasTest, GrowsOnceWhenFullThenStartsOver) {
  GlyphAtlas& atlas = GlyphAtlas::Instance();
  const uint32_t first = atlas.generation();
  const GlyphAtlas::Entry* w = atlas.Get(*face, face->GlyphOf('W'), GlyphAtlas::kMaxPixelSize, false);
  ASSERT_NE(w, nullptr);
  const GlyphAtlas::Entry kept = *w;
  // Big glyphs of many letters fill the first square.
  uint32_t cp = 'a';
  while (atlas.size() == GlyphAtlas::kInitialSize && cp < 0x250)
    ASSERT_NE(atlas.Get(*face, face->GlyphOf(cp++), GlyphAtlas::kMaxPixelSize, false), nullptr);
  EXPECT_EQ(atlas.size(), GlyphAtlas::kMaxSize);
  EXPECT_NE(atlas.generation(), first);
  // The glyphs from before the growth are still there, at their moved uvs.
  const GlyphAtlas::Entry* again = atlas.Get(*face, face->GlyphOf('W'), GlyphAtlas::kMaxPixelSize, false);
  EXPECT_EQ(again->uvMax.x, kept.uvMax.x / 2);
  EXPECT_EQ(MaxAlpha(*again), 255);
  // Bigger requests are rasterised at the largest size.
  EXPECT_EQ(atlas.Get(*face, face->GlyphOf('W'), 4000, false), again);
  const uint32_t grown = atlas.generation();
  while (atlas.generation() == grown && cp < 0x2000) atlas.Get(*face, face->GlyphOf(cp++), GlyphAtlas::kMaxPixelSize, false);
  EXPECT_NE(atlas.generation(), grown);
  EXPECT_EQ(atlas.size(), GlyphAtlas::kMaxSize);
  EXPECT_LT(atlas.glyphCount(), 10);
}

}  // namespace
}  // namespace eng::test

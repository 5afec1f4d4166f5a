/*
 * Shapes markup once into a ShapedText, lays it out for a size and a rectangle, and checks the
 * resulting lines and glyphs, without an engine or a canvas. Expected sizes are mostly worked out
 * from the font's own widths and line height instead of being written as pixels. One shaped text
 * can be laid out many times with other settings, which the tables of cases rely on. Two groups of
 * tests at the end do without the fixture: one for decoding UTF-8, one for a default font that
 * cannot be found.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/detail/font_face.h"
#include "engine/ui/font.h"

namespace eng::test {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised here also keeps the test body from running, so the tests can use the font's
    // measurements without checking again.
    if (!FontAsset::Default()->IsUsable()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }
  ShapedText Shape(std::string_view markup, TextSpriteResolver sprites = nullptr) {
    ShapedText t;
    t.Shape(markup, *FontAsset::Default(), true, nullptr, sprites);
    return t;
  }
  TextLayout Lay(const ShapedText& t, TextLayoutSettings s, glm::vec2 rect) {
    TextLayout out;
    t.Layout(s, rect, out);
    return out;
  }
  // The face gives its line height for size 1, so it is scaled by the font size. The slanted flag
  // is an output of Face that is of no interest here.
  float LineHeight(float size) {
    bool slanted = false;
    return FontAsset::Default()->Face(false, false, slanted)->lineHeight() * size;
  }
};

TEST_F(TextLayoutTest, WrapsAParagraphAtSpacesForATableOfWidths) {
  const float size = 20;
  const float word = Shape("aaaa").PreferredWidth(size);
  // The width of one space is what remains of two words and a space after both words are taken
  // off.
  const float space = Shape("aaaa aaaa").PreferredWidth(size) - 2 * word;
  ASSERT_GT(word, 0);
  ASSERT_GT(space, 0);
  ShapedText text = Shape("aaaa aaaa aaaa aaaa");
  struct Case {
    float width;
    size_t lines;
  };
  // A line of n words needs n word widths and n - 1 spaces, as the space at its end is not
  // counted. One unit less than four words need leaves three on the first line and one on the
  // second; one unit less than two words need leaves one on each of four lines.
  const Case cases[] = {
      {0, 1},                           // no width: no wrapping
      {4 * word + 3 * space + 50, 1},   // room to spare
      {4 * word + 3 * space, 1},        // exactly the width
      {4 * word + 3 * space - 1, 2},    // the last word goes down
      {2 * word + space, 2},            // two words a line
      {2 * word + space - 1, 4},        // one word a line
      {word, 4},                        // a trailing space never wraps on its own
  };
  TextLayoutSettings s;
  s.fontSize = size;
  for (const Case& c : cases) {
    TextLayout out = Lay(text, s, {c.width, 1000});
    EXPECT_EQ(out.lines.size(), c.lines) << "width " << c.width;
    EXPECT_NEAR(out.textSize.y, static_cast<float>(c.lines) * LineHeight(size), 0.01f) << "width " << c.width;
    // A layout group asks for this height before the text is laid out, so it has to agree with
    // what the layout then takes up.
    EXPECT_NEAR(text.PreferredHeight(size, c.width), out.textSize.y, 0.01f);
    // Four words of four letters make 16 glyphs, and each must belong to exactly one line however
    // the text was wrapped.
    int glyphs = 0;
    for (const TextLine& l : out.lines) {
      if (c.width > 0) {
        EXPECT_LE(l.width, c.width + 0.01f);
      }
      glyphs += l.glyphCount;
    }
    EXPECT_EQ(glyphs, 16);  // the spaces are not drawn
  }
  // A word wider than the line breaks inside it, and nothing is lost.
  TextLayout narrow = Lay(text, s, {word / 2, 1000});
  // Half a word of width forces a break inside the words, so four words need more than four lines.
  EXPECT_GT(narrow.lines.size(), 4u);
  EXPECT_EQ(narrow.glyphs.size(), 16u);
  // Without wrapping the paragraph stays one line, however narrow.
  s.wrap = false;
  EXPECT_EQ(Lay(text, s, {word, 1000}).lines.size(), 1u);
}

TEST_F(TextLayoutTest, LineBreaksAndLineSpacing) {
  TextLayoutSettings s;
  s.fontSize = 10;
  struct Case {
    const char* markup;
    size_t lines;
  };
  // Empty text still has one line, and a break at the very end opens another, empty one:
  // "a<br>b<br>" has three. A carriage return with its line feed counts as one break.
  const Case cases[] = {{"", 1}, {"a", 1}, {"a\nb", 2}, {"a<br>b<br>", 3}, {"\n\n", 3}, {"a\r\nb", 2}};
  for (const Case& c : cases) {
    TextLayout out = Lay(Shape(c.markup), s, {0, 0});
    EXPECT_EQ(out.lines.size(), c.lines) << c.markup;
    EXPECT_NEAR(out.textSize.y, static_cast<float>(c.lines) * LineHeight(10), 0.01f) << c.markup;
  }
  s.lineSpacing = 0.5f;
  // Spacing is in units of the font size and goes between lines only: three lines have two gaps of
  // 0.5 * 10 = 5.
  EXPECT_NEAR(Lay(Shape("a\nb\nc"), s, {0, 0}).textSize.y, 3 * LineHeight(10) + 2 * 5, 0.01f);
  // A bigger run makes its line taller.
  s.lineSpacing = 0;
  TextLayout mixed = Lay(Shape("a\n<size=200%>b</size>"), s, {0, 0});
  ASSERT_EQ(mixed.lines.size(), 2u);
  EXPECT_NEAR(mixed.lines[1].height, 2 * mixed.lines[0].height, 0.01f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle) {
  ShapedText text = Shape("ab");
  const float w = text.PreferredWidth(20);
  TextLayoutSettings s;
  s.fontSize = 20;
  struct Case {
    TextHorizontalAlignment h;
    TextVerticalAlignment v;
    float x;
    float top;
  };
  const float lh = LineHeight(20);
  // Here y grows upwards from the bottom of the 200 x 100 rectangle, so a line at the top has its
  // top at 100 and one at the bottom has it at lh. In the middle, half of the free height lies
  // below the line: (100 - lh) / 2 + lh = (100 + lh) / 2.
  const Case cases[] = {
      {TextHorizontalAlignment::Left, TextVerticalAlignment::Top, 0, 100},
      {TextHorizontalAlignment::Center, TextVerticalAlignment::Middle, (200 - w) / 2, (100 + lh) / 2},
      {TextHorizontalAlignment::Right, TextVerticalAlignment::Bottom, 200 - w, lh},
  };
  for (const Case& c : cases) {
    s.horizontal = c.h;
    s.vertical = c.v;
    TextLayout out = Lay(text, s, {200, 100});
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_NEAR(out.glyphs.front().origin.x, c.x, 0.5f);
    EXPECT_NEAR(out.lines[0].top, c.top, 0.01f);
    EXPECT_LT(out.lines[0].baseline, out.lines[0].top);
  }
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
  ShapedText text = Shape("Gold income rises with every house you build");
  TextLayoutSettings s;
  s.autoSize = true;
  s.fontSizeMin = 8;
  s.fontSizeMax = 60;
  struct Case {
    glm::vec2 rect;
  };
  // Each box leads to a size strictly between 8 and 60, so it is the fitting that decides and not
  // one of the limits.
  const Case cases[] = {{{300, 60}}, {{120, 200}}, {{500, 30}}, {{90, 90}}};
  for (const Case& c : cases) {
    TextLayout out = Lay(text, s, c.rect);
    const float size = out.fontSize;
    ASSERT_GT(size, s.fontSizeMin) << c.rect.x;
    ASSERT_LT(size, s.fontSizeMax) << c.rect.x;
    EXPECT_LE(out.textSize.y, c.rect.y + 0.01f);
    EXPECT_LE(out.textSize.x, c.rect.x + 0.01f);
    // A tenth more no longer fits: taller than the box, or a word split.
    TextLayoutSettings fixed = s;
    fixed.autoSize = false;
    fixed.fontSize = size + 0.1f;
    TextLayout bigger = Lay(text, fixed, c.rect);
    // Wrapping can keep the text within the width at almost any size, so the width alone would not
    // show a misfit. The signs are too much height or a word that had to be split.
    EXPECT_TRUE(bigger.textSize.y > c.rect.y || bigger.brokeWords) << c.rect.x << " at " << size;
    EXPECT_FALSE(out.brokeWords);
  }
  // Bounds: a short word in a big box gets the maximum; a box too small keeps the minimum.
  EXPECT_EQ(Lay(Shape("Hi"), s, {1000, 1000}).fontSize, 60);
  EXPECT_EQ(Lay(text, s, {10, 10}).fontSize, 8);
}

TEST_F(TextLayoutTest, OverflowModes) {
  ShapedText text = Shape("one two three four five six seven");
  TextLayoutSettings s;
  s.fontSize = 20;
  const float lh = LineHeight(20);
  // Room for two lines and one unit more, while the text needs at least three at this width.
  const glm::vec2 box{80, lh * 2 + 1};

  // Lines beyond the box are kept, and the text does not count as truncated.
  s.overflow = TextOverflowMode::Overflow;
  TextLayout all = Lay(text, s, box);
  EXPECT_GT(all.lines.size(), 2u);
  EXPECT_FALSE(all.truncated);

  s.overflow = TextOverflowMode::Truncate;
  TextLayout cut = Lay(text, s, box);
  // Whole lines are dropped, so the remaining text ends within the box instead of being cut
  // through a line.
  EXPECT_EQ(cut.lines.size(), 2u);
  EXPECT_TRUE(cut.truncated);
  EXPECT_LE(cut.textSize.y, box.y);

  s.overflow = TextOverflowMode::Ellipsis;
  TextLayout dots = Lay(text, s, box);
  ASSERT_EQ(dots.lines.size(), 2u);
  EXPECT_TRUE(dots.truncated);
  bool slanted = false;
  const detail::FontFace* face = FontAsset::Default()->Face(false, false, slanted);
  // The ellipsis is the font's single glyph for U+2026, not three full stops. It is compared by
  // glyph index, since that is what the layout stores.
  EXPECT_EQ(dots.glyphs.back().glyph, face->GlyphOf(0x2026));
  // The ellipsis has to fit as well, so letters give way to it where the line is full.
  EXPECT_LE(dots.lines[1].width, box.x + 0.01f);

  // One line without wrapping: cut at the width, with or without the ellipsis.
  s.wrap = false;
  // The height is ample for one line, so only the width can cause the cut.
  TextLayout single = Lay(text, s, {100, 100});
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_LE(single.lines[0].width, 100.01f);
  EXPECT_EQ(single.glyphs.back().glyph, face->GlyphOf(0x2026));
  s.overflow = TextOverflowMode::Truncate;
  EXPECT_LE(Lay(text, s, {100, 100}).lines[0].width, 100.01f);
  // Text that fits is left alone.
  s.overflow = TextOverflowMode::Ellipsis;
  EXPECT_FALSE(Lay(Shape("one"), s, {100, 100}).truncated);
}

TEST_F(TextLayoutTest, RightToLeftTextComesOutInVisualOrder) {
  // A Hebrew term of the localisation table, laid out: its first letter is drawn rightmost.
  ScopedSaveFolder save;
  // The tables are shared by the whole process. They are reset before use and again once the term
  // has been copied, so neither earlier nor later tests are affected.
  Localization::Reset();
  Localization::AddTable("Key,English [en],Hebrew [he]\nMenu/Play,Play,\xD7\xA9\xD7\x97\xD7\xA7\n", "t.csv");
  ASSERT_TRUE(Localization::SetCurrentLanguage("Hebrew"));
  std::string term = Localization::GetTranslation("Menu/Play");
  Localization::Reset();

  TextLayoutSettings s;
  s.fontSize = 20;
  TextLayout out = Lay(Shape(term), s, {0, 0});
  ASSERT_EQ(out.glyphs.size(), 3u);
  std::vector<int> clusters;
  for (const LaidOutGlyph& g : out.glyphs) clusters.push_back(g.cluster);
  // Glyphs are listed from left to right as drawn, and cluster is the index of the character each
  // came from. It counts characters, not bytes: the letters take two bytes each, yet the indices
  // are 2, 1, 0.
  EXPECT_EQ(clusters, (std::vector<int>{2, 1, 0}));
  EXPECT_LT(out.glyphs[0].origin.x, out.glyphs[2].origin.x);

  // Mixed: Latin words keep their order around the reversed Hebrew word, numbers stay left to
  // right inside right-to-left text.
  TextLayout mixed = Lay(Shape("ab \xD7\xA9\xD7\x97\xD7\xA7 cd"), s, {0, 0});
  clusters.clear();
  for (const LaidOutGlyph& g : mixed.glyphs) clusters.push_back(g.cluster);
  // The spaces at 2 and 6 produce no glyph. The Hebrew word holds characters 3 to 5 and is
  // reversed in place between the Latin ones.
  EXPECT_EQ(clusters, (std::vector<int>{0, 1, 5, 4, 3, 7, 8}));
  // Two Hebrew words: the first word is the rightmost.
  TextLayout words = Lay(Shape("Hi \xD7\xA9\xD7\x97 \xD7\x97\xD7\xA7 9"), s, {0, 0});
  clusters.clear();
  for (const LaidOutGlyph& g : words.glyphs) clusters.push_back(g.cluster);
  // The digit at 9 follows Hebrew, so it belongs to the right-to-left stretch. As the last item of
  // that stretch it is drawn leftmost, straight after "Hi".
  EXPECT_EQ(clusters, (std::vector<int>{0, 1, 9, 7, 6, 4, 3}));
  TextLayout numbers = Lay(Shape("\xD7\xA9\xD7\x97 12"), s, {0, 0});
  clusters.clear();
  for (const LaidOutGlyph& g : numbers.glyphs) clusters.push_back(g.cluster);
  // The text starts with Hebrew and so runs right to left: the number stands left of the word, but
  // its digits 3 and 4 keep their own order.
  EXPECT_EQ(clusters, (std::vector<int>{3, 4, 1, 0}));
}

TEST_F(TextLayoutTest, RunsChooseTheirFaceSizeAndOffset) {
  TextLayoutSettings s;
  s.fontSize = 20;
  ShapedText plain = Shape("Wood");
  ShapedText bold = Shape("<b>Wood</b>");
  EXPECT_GT(bold.PreferredWidth(20), plain.PreferredWidth(20));
  // A size without a percent sign replaces the label's size, so the width equals that of plain
  // text at 40.
  EXPECT_NEAR(Shape("<size=40>Wood</size>").PreferredWidth(20), plain.PreferredWidth(40), 0.01f);
  TextLayout italic = Lay(Shape("<i>W</i>"), s, {0, 0});
  ASSERT_EQ(italic.glyphs.size(), 1u);
  EXPECT_TRUE(italic.glyphs[0].slanted);  // the core fonts have no oblique file
  TextLayout raised = Lay(Shape("a<voffset=0.5em>b</voffset>"), s, {0, 0});
  ASSERT_EQ(raised.glyphs.size(), 2u);
  // An em is the font size, so 0.5em at 20 raises the glyph by 10.
  EXPECT_NEAR(raised.glyphs[1].origin.y - raised.glyphs[0].origin.y, 10, 0.01f);
}

TEST_F(TextLayoutTest, SpritesTakeTheirRoomAndMissingOnesNone) {
  // Stands in for the sprite assets: it knows one name and calls that sprite twice as wide as it
  // is high. At size 20 the sprite is 20 high and so 40 wide.
  auto sprites = [](const RichTextRun& r) {
    TextSpriteInfo info;
    info.found = r.spriteName == "key";
    info.aspect = 2;
    return info;
  };
  TextLayoutSettings s;
  s.fontSize = 20;
  ShapedText text = Shape("a<sprite name=key>b", sprites);
  ShapedText without = Shape("ab", sprites);
  EXPECT_NEAR(text.PreferredWidth(20) - without.PreferredWidth(20), 40, 0.01f);
  TextLayout out = Lay(text, s, {0, 0});
  ASSERT_EQ(out.glyphs.size(), 3u);
  EXPECT_TRUE(out.glyphs[1].isSprite);
  EXPECT_EQ(out.glyphs[1].spriteSize, glm::vec2(40, 20));
  EXPECT_NEAR(Shape("a<sprite name=nothing>b", sprites).PreferredWidth(20), without.PreferredWidth(20), 0.01f);
  // An unknown sprite leaves no placeholder glyph, so the letters on either side close up.
  EXPECT_EQ(Lay(Shape("a<sprite name=nothing>b", sprites), s, {0, 0}).glyphs.size(), 2u);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> cps;
  };
  // Each byte that cannot be decoded becomes U+FFFD and decoding resumes at the next byte, so
  // three bad bytes give three replacements. The literal with 0xFF is written in two pieces
  // because a "b" directly after it would be read as another hex digit of the escape.
  const Case cases[] = {
      {"a\xC3\xA4", {'a', 0xE4}},
      {"\xEF\xB9\x98", {0xFE58}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xFF" "b", {0xFFFD, 'b'}},
      {"\xC3", {0xFFFD}},                 // cut short
      {"\xE2\x82", {0xFFFD, 0xFFFD}},     // cut short: each byte stands alone
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},     // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.cps);
}

TEST(Fonts, AMissingFontIsOneClearErrorAndLabelsStayEmpty) {
  // The search paths are shared by the process, so they are put back further down for the tests
  // that follow.
  Fonts::SetSearchPaths({"/nonexistent/fonts"});
  {
    ScopedLogCapture log;
    EXPECT_FALSE(Fonts::CheckDefault());
    EXPECT_TRUE(log.Contains("fonts-dejavu-core", LogLevel::Error));
    EXPECT_TRUE(log.Contains("DejaVuSans.ttf", LogLevel::Error));
    ShapedText t;
    // Shaping with an unusable font must still leave a valid object: it can be laid out and
    // measured, and gives no glyphs and a width of 0.
    t.Shape("nothing to see", *FontAsset::Default(), true, nullptr);
    TextLayout out;
    t.Layout(TextLayoutSettings{}, {100, 100}, out);
    EXPECT_TRUE(out.glyphs.empty());
    EXPECT_EQ(t.PreferredWidth(20), 0);
  }
  Fonts::SetSearchPaths({});
  // The default font is looked up again after the paths are restored. This test has no fixture to
  // skip it, so the check runs only where the font is installed.
  if (FontAsset::Default()->IsUsable()) {
    ScopedLogCapture log;
    EXPECT_TRUE(Fonts::CheckDefault());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  }
}

}  // namespace
}  // namespace eng::test

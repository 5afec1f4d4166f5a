/*
 * Checks how markup becomes runs of text that share one look, and how styles, colours, fonts and
 * escaping feed into that. Most tests parse a string and compare the runs, or their joined text,
 * with what is expected. Style tags are replaced by markup from a sheet passed to the call, and a
 * style may name itself, so expansion has a depth limit. Markup that cannot be read stays as text
 * instead of failing, and the random test leans on that.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/log.h"

namespace eng::test {
namespace {

// A compact picture of the runs: each run as "[text|looks]", looks listed only when set.
std::string Describe(const std::vector<RichTextRun>& runs) {
  std::string out;
  // Rounds to a whole number, so an alpha of 0x80 prints as 128 and a scale of 1.5 as 150.
  auto num = [&](const char* prefix, float v, const char* suffix) {
    out.append(prefix);
    out.append(std::to_string(static_cast<int>(std::lround(v))));
    out.append(suffix);
  };
  for (const RichTextRun& r : runs) {
    out.append("[");
    if (r.isSprite) {
      out.append("sprite:").append(r.spriteAsset).append("/").append(r.spriteName);
      if (r.spriteHasColor) out.append(" tint").append(r.spriteColor.ToHex());
    } else {
      out.append(r.text);
    }
    if (r.hasColor) out.append(" ").append(r.color.ToHex());
    // A negative alpha means no alpha tag applies. It is printed apart from the colour, whose hex
    // form has an alpha of its own.
    if (r.alpha >= 0) num(" a", r.alpha * 255, "");
    if (r.bold) out.append(" b");
    if (r.italic) out.append(" i");
    if (r.sizePixels > 0) num(" ", r.sizePixels, "px");
    // A scale of 1 is the neutral value, and a pixel size of 0 likewise means that none was set.
    if (r.sizeScale != 1) num(" x", r.sizeScale * 100, "%");
    if (r.voffsetEm != 0) num(" v", r.voffsetEm * 100, "%em");
    if (r.voffsetPixels != 0) num(" v", r.voffsetPixels, "px");
    out.append("]");
  }
  return out;
}

TextStyleSheet Styles() {
  TextStyleSheet s;
  s.Add("Highlighted", {"<color=#FFE7C4>", "</color>"});
  s.Add("Body Numerals", {"<b>", "</b>"});
  s.Add("Loop", {"<style=Loop>x", "</style>"});  // refers to itself: expansion stops
  return s;
}

TEST(RichText, ParsesTagsIntoRuns) {
  struct Case {
    const char* markup;
    const char* runs;
  };
  // The innermost size replaces the outer one instead of multiplying it: 2em inside 20 prints as
  // x200% alone, and closing it brings back 20px. A rejected opening tag stays as text, but its
  // closing tag then has nothing open and is dropped, as in the red case. Style names match
  // whatever their case.
  const Case cases[] = {
      {"plain", "[plain]"},
      {"", ""},
      {"a<b>b</b>c", "[a][b b][c]"},
      {"<B>caps</b>", "[caps b]"},
      {"<b><i>both</i> b</b>", "[both b i][ b b]"},
      {"<color=#FF0000>red <color=#00FF0080>green</color> red</color> none",
       "[red  #FF0000FF][green #00FF0080][ red #FF0000FF][ none]"},
      {"<color=\"#F00\">short</color>", "[short #FF0000FF]"},
      {"<alpha=#80>half<alpha=#FF>full", "[half a128][full a255]"},
      {"<size=20>px</size><size=50%>pct</size><size=1.5em>em</size>n",
       "[px 20px][pct x50%][em x150%][n]"},
      {"<size=20><size=2em>in</size>out</size>", "[in x200%][out 20px]"},
      {"<voffset=-0.1em>down</voffset>up", "[down v-10%em][up]"},
      {"<voffset=4>px</voffset>", "[px v4px]"},
      {"one<br>two", "[one\ntwo]"},
      // Unknown tags and values that do not read stay text.
      {"<foo>x</foo>", "[<foo>x</foo>]"},
      {"<color=red>x</color>", "[<color=red>x]"},
      {"<size=big>x", "[<size=big>x]"},
      {"<size=-3>x", "[<size=-3>x]"},
      {"<b=1>x", "[<b=1>x]"},
      {"a < b <b>c</b>", "[a < b ][c b]"},
      {"<<b>x", "[<][x b]"},
      {"open <b", "[open <b]"},
      {"<>", "[<>]"},
      {"< b>", "[< b>]"},
      // Closing tags with nothing open are dropped.
      {"x</b></color></size></voffset></i></style></sprite>y", "[xy]"},
      {"<b>x</b></b>y", "[x b][y]"},
      // Sprites, with and without asset and colour.
      {"<sprite=\"keyboard\" name=\"e\" color=#FFE7C4>", "[sprite:keyboard/e tint#FFE7C4FF]"},
      {"<sprite name=click_l>", "[sprite:/click_l]"},
      {"<sprite name='scroll+'>", "[sprite:/scroll+]"},
      {"<voffset=-0.1em><sprite=\"asset\" name=\"x\" color=#C8A674></voffset> go",
       "[sprite:asset/x tint#C8A674FF v-10%em][ go]"},
      {"<sprite=\"asset\">", "[<sprite=\"asset\">]"},
      {"<sprite name=x color=#zz>", "[<sprite name=x color=#zz>]"},
      {"<sprite name=x size=3>", "[<sprite name=x size=3>]"},
      {"<sprite name=\"open>", "[<sprite name=\"open>]"},
      // Styles splice their markup; an unknown style does nothing, and its </style> is its own.
      {"<style=\"Highlighted\">h</style>n", "[h #FFE7C4FF][n]"},
      {"<style=Highlighted>Level <style=\"Body Numerals\">7</style></style>",
       "[Level  #FFE7C4FF][7 #FFE7C4FF b]"},
      {"<style=Nope>x</style>y", "[xy]"},
      {"<style=Body Numerals>7</style> <style=highlighted>h</style>", "[7 b][ ][h #FFE7C4FF]"},
      {"Map</style></style>", "[Map]"},
  };
  TextStyleSheet styles = Styles();
  for (const Case& c : cases) EXPECT_EQ(Describe(RichText::Parse(c.markup, &styles)), c.runs) << c.markup;
}

TEST(RichText, StyleExpansionIsBounded) {
  TextStyleSheet styles = Styles();
  std::string text = RichText::StripTags("<style=Loop>y</style>", &styles);
  // Each level of Loop writes one x before opening itself again, so the count of x's is exactly
  // the depth limit. The tag's own content follows once.
  EXPECT_EQ(text, std::string(RichText::kMaxStyleDepth, 'x') + "y");
  // Without a sheet, style tags have no effect.
  EXPECT_EQ(RichText::StripTags("<style=Highlighted>h</style>"), "h");
}

TEST(RichText, HexColours) {
  struct Case {
    const char* text;
    bool ok;
    const char* hex;
  };
  // Short forms double each digit, so #F0A8 reads as FF 00 AA 88, and a colour without alpha
  // digits gets FF. The # is required, and five digits fit none of the accepted lengths.
  const Case cases[] = {{"#FFE7C4", true, "#FFE7C4FF"}, {"#ffe7c480", true, "#FFE7C480"},
                        {"#F0A", true, "#FF00AAFF"},    {"#F0A8", true, "#FF00AA88"},
                        {"FFE7C4", false, ""},          {"#FFE7C", false, ""},
                        {"#GGGGGG", false, ""},         {"#", false, ""}};
  for (const Case& c : cases) {
    Color out = Color::Black();
    EXPECT_EQ(RichText::ParseHexColor(c.text, out), c.ok) << c.text;
    // The output is checked only after a successful read; a rejected string says nothing about
    // what it holds.
    if (c.ok) {
      EXPECT_EQ(out.ToHex(), c.hex) << c.text;
    }
  }
}

TEST(TextStyleSheet, ReadsStylesFromJsonAndReportsBadOnes) {
  TextStyleSheet s;
  ScopedLogCapture log;
  // One bad entry makes the call return false, yet the good style beside it is still added.
  // Callers cannot take false to mean that the sheet is unchanged.
  EXPECT_FALSE(s.AddJson(R"({"styles": {"A": {"opening": "<b>", "closing": "</b>"}, "B": 3}})", "styles.json"));
  EXPECT_TRUE(log.Contains("styles.json: style 'B'", LogLevel::Error));
  ASSERT_NE(s.Find("A"), nullptr);
  EXPECT_EQ(s.Find("A")->closing, "</b>");
  EXPECT_EQ(s.Find("B"), nullptr);
  EXPECT_FALSE(s.AddJson("[1, 2", "broken.json"));
  EXPECT_TRUE(log.Contains("broken.json", LogLevel::Error));
}

// Random tag soup: every input parses, and the plain text never grows beyond what the markup and
// the bounded style expansion can give.
TEST(RichText, RandomTagSoupNeverFailsOrGrowsUnbounded) {
  // Fragments that join into whole, broken or nested tags, along with extreme numbers, a two-byte
  // UTF-8 letter and a byte that is not valid UTF-8.
  const char* pieces[] = {"<",        ">",         "</",          "<b>",         "</b>",      "<i>",
                          "</i>",     "<color=",   "#FF00FF",     "#12",         "</color>",  "<size=",
                          "120%",     "2em",       "1e30",        "-1",          "</size>",   "<voffset=",
                          "-0.1em",   "</voffset>", "<style=",    "\"Highlighted\"", "Loop",  "</style>",
                          "<sprite",  " name=",    "\"x\"",       " color=",     "=",         "\"",
                          "'",        " ",         "<br>",        "<alpha=#",    "8",         "text",
                          "\xC3\xA4", "\xFF",      "\n",          "<voffset=nan>", "<size=inf>", "\0"};
  const size_t count = sizeof(pieces) / sizeof(pieces[0]);
  TextStyleSheet styles = Styles();
  // A fixed seed makes a failing round repeat on the next run. It must not be zero, because the
  // shifts and xors below would then return zero forever.
  uint32_t state = 12345;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string markup;
    // Between 0 and 39 pieces, so empty markup is tried as well.
    int n = static_cast<int>(next() % 40);
    for (int k = 0; k < n; ++k) markup += pieces[next() % count];
    std::vector<RichTextRun> runs = RichText::Parse(markup, &styles);
    size_t textBytes = 0;
    for (const RichTextRun& r : runs) {
      textBytes += r.text.size();
      // Sizes are resolved against a base of 30 and must stay above 0 and at most 1024, even for
      // inputs such as inf or 1e30. A NaN fails this comparison and the next, so it cannot slip
      // through.
      EXPECT_TRUE(r.Size(30) > 0 && r.Size(30) <= 1024) << markup;
      EXPECT_TRUE(std::abs(r.VOffset(30)) < 1e6f) << markup;
    }
    // Each style tag adds at most kMaxStyleDepth x's (the Loop style) or a line break per <br>.
    EXPECT_LE(textBytes, markup.size() * (RichText::kMaxStyleDepth + 1)) << markup;
  }
}

TEST(RichTextFont, NamesTheFontOfItsRun) {
  auto runs = RichText::Parse("2<font=PTSerif-Bold SDF>/</font>4 <font=\"A\"><font=B>x</font>y", nullptr);
  // There is no text between the two opening tags after "4 ", so no run carries A at that point.
  // The assertion stops the test before the indexing below could run past the end.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "2");
  EXPECT_EQ(runs[0].font, "");
  EXPECT_EQ(runs[1].text, "/");
  EXPECT_EQ(runs[1].font, "PTSerif-Bold SDF");
  EXPECT_EQ(runs[2].text, "4 ");
  EXPECT_EQ(runs[2].font, "");
  // An unquoted name runs to the closing bracket, spaces included. Closing B returns to A, which
  // is still open, so y gets A and not the default.
  EXPECT_EQ(runs[3].font, "B");
  EXPECT_EQ(runs[4].text, "y");
  EXPECT_EQ(runs[4].font, "A");
}

TEST(RichTextEscape, OutsideTextShowsAsWritten) {
  TextStyleSheet styles;
  // The style has to exist in the sheet: an unknown one changes no looks, and a failure to escape
  // it would be harder to notice.
  styles.Add("Header", {"<size=150%><b>", "</b></size>"});
  for (const char* text : {"<size=400>x", "<style=\"Header\">h</style>", "a <b>b</b> <", "<<i>>",
                           "<br>", "plain"}) {
    // The pieces are joined before comparing, so the escaped text may come back as one run or
    // several.
    std::string shown;
    for (const RichTextRun& r : RichText::Parse(RichText::Escape(text), &styles)) {
      shown += r.text;
      EXPECT_FALSE(r.bold || r.italic || r.sizeScale != 1 || r.sizePixels != 0) << text;
    }
    EXPECT_EQ(shown, text);
  }
}

}  // namespace
}  // namespace eng::test

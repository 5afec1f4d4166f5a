/*
 * Turns marked-up text into positioned glyphs in two stages. Shape splits it into runs, decodes
 * it, finds the bidi levels and stores glyphs in logical order with advances in ems. Layout,
 * FitFontSize and the preferred-size methods then work from that result at any size, since scaling
 * is a multiplication. Lines are broken and shortened in logical order and put into visual order
 * last, because a cut has to fall at the end of what is read. The font and its faces are held by
 * plain pointer and must outlive the shaped text.
 */
#include "engine/ui/text_layout.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/detail/font_face.h"
#include "engine/ui/font.h"

namespace eng {
namespace {

// Stands in for a sprite in the character list, so glyph clusters and bidi positions keep counting
// one entry per sprite.
constexpr uint32_t kObjectReplacement = 0xFFFC;
constexpr uint32_t kEllipsis = 0x2026;

// Spaces, hyphens, the en dash and the zero-width space allow a break after them, and so do the
// CJK and Hangul ranges, whose text can wrap between characters. The no-break space (U+00A0) is
// absent, so it holds its neighbours together.
bool IsBreakAfter(uint32_t c) {
  return c == ' ' || c == '-' || c == 0x2010 || c == 0x2013 || c == 0x200B || c == 0x3000 ||
         (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xAC00 && c <= 0xD7AF);
}
bool IsSpace(uint32_t c) { return c == ' ' || c == 0x3000 || c == 0x200B; }
// A cheap filter: when no character falls in these ranges, which include the directional controls,
// the bidi step is skipped and the whole text stays at level 0.
bool MayBeRtl(uint32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200F;
}

// Sizes and spacing out of reason (not finite, negative, astronomically large) are brought back
// to something a label can draw.
constexpr float kMaxFontSize = 4096;
// NaN and infinity become 0, -5 becomes 0 and 9000 becomes 4096.
float SaneSize(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, kMaxFontSize) : 0.0f; }
// Spacing is a fraction of the label's font size, added between lines; negative values pull lines
// together.
float SaneSpacing(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 16.0f) : 0.0f; }
// Negative sizes are kept, since a width of 0 or less means no wrapping.
glm::vec2 SaneRect(glm::vec2 r) {
  auto one = [](float v) { return std::isfinite(v) ? std::clamp(v, -1e7f, 1e7f) : 0.0f; };
  return {one(r.x), one(r.y)};
}
TextLayoutSettings Sane(TextLayoutSettings s) {
  s.fontSize = SaneSize(s.fontSize);
  s.fontSizeMin = SaneSize(s.fontSizeMin);
  s.fontSizeMax = SaneSize(s.fontSizeMax);
  s.lineSpacing = SaneSpacing(s.lineSpacing);
  return s;
}

// One glyph in logical order, sized in ems of its run.
struct SGlyph {
  // Stays null for sprites and hard breaks, so users of the face have to test it.
  const detail::FontFace* face = nullptr;
  uint32_t glyph = 0;
  bool slanted = false;
  int run = 0;
  // Index into the character list. Neighbouring glyphs with the same cluster belong together and
  // should not be separated by a line break or a cut.
  int cluster = 0;
  float advance = 0;  // ems
  float xOffset = 0;
  float yOffset = 0;
  // Bidi level: even reads left to right, odd right to left.
  uint8_t level = 0;
  uint8_t paragraphLevel = 0;
  bool breakAfter = false;
  bool space = false;
  bool newline = false;  // a hard break: ends its line, never drawn
  bool sprite = false;
  float spriteAspect = 1;
};

// A flowed line: logical range [begin, end) of the shaped glyphs (the newline included).
struct LineRange {
  int begin = 0;
  int end = 0;
  bool midWord = false;  // broken inside a word because the word alone is too wide
};

}  // namespace

// A bad sequence yields U+FFFD for its first byte and decoding resumes at the next byte, so broken
// input cannot stall the loop. As a good example, E2 82 AC starts with 2, becomes 0x82 and ends as
// 0x20AC.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    int extra = 0;
    // Smallest code point that needs this many bytes. It rejects overlong forms such as C0 80,
    // which would decode to 0.
    uint32_t min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
      min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // i + extra is the index of the last byte needed. For a text ending in E2 82 it lies past the
    // end, so E2 is replaced, and then 82 is replaced as a stray byte.
    if (i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (n & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are not characters, even when their bytes are well
    // formed.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

struct ShapedText::Data {
  std::vector<RichTextRun> runs;
  std::vector<uint32_t> cps;
  std::vector<SGlyph> glyphs;  // logical order
  const FontAsset* font = nullptr;

  float SizeOf(const SGlyph& g, float base) const { return runs[static_cast<size_t>(g.run)].Size(base); }
  // A sprite is as tall as its run's font size: aspect 2 at size 20 advances 40.
  float Advance(const SGlyph& g, float base) const {
    float size = SizeOf(g, base);
    return g.sprite ? g.spriteAspect * size : g.advance * size;
  }

  // Greedy line breaking at `base` size; `width` <= 0 never wraps.
  std::vector<LineRange> Flow(float base, float width, bool wrap) const {
    // The ranges follow each other and together cover the glyphs without gaps. There is at least
    // one line, even for empty text.
    std::vector<LineRange> lines;
    const int n = static_cast<int>(glyphs.size());
    const bool wraps = wrap && width > 0;
    int i = 0;
    while (i < n) {
      LineRange line;
      line.begin = i;
      float x = 0;
      int lastBreak = -1;
      while (i < n) {
        const SGlyph& g = glyphs[static_cast<size_t>(i)];
        // The hard break is counted into the line it ends, so the next line starts after it.
        if (g.newline) {
          ++i;
          break;
        }
        float adv = Advance(g, base);
        // Spaces may run past the edge and hang there. Requiring a glyph already on the line
        // guarantees progress when a single glyph is wider than the rectangle, and the small
        // tolerance absorbs rounding. With width 100, x 95 and an advance of 8, the line breaks.
        if (wraps && !g.space && i > line.begin && x + adv > width + 1e-3f) {
          if (lastBreak >= line.begin) {
            // Goes back to just after the last break; the glyphs from there are measured again on
            // the next line.
            i = lastBreak + 1;
          } else {
            // The word alone is too wide: break inside it, at a cluster boundary.
            int back = i;
            // Stops one glyph after the line's start, so a cluster that fills the whole line is
            // split rather than looping forever.
            while (back > line.begin + 1 &&
                   glyphs[static_cast<size_t>(back)].cluster == glyphs[static_cast<size_t>(back - 1)].cluster)
              --back;
            i = back;
            line.midWord = true;
          }
          break;
        }
        x += adv;
        if (g.breakAfter) lastBreak = i;
        ++i;
      }
      line.end = i;
      lines.push_back(line);
    }
    // Text ending in a line break has an empty last line.
    if (n > 0 && glyphs.back().newline) lines.push_back({n, n, false});
    // Gives an empty label one line, and so a height.
    if (n == 0) lines.push_back({0, 0, false});
    return lines;
  }

  // Width of a logical range without trailing spaces and newlines.
  float RangeWidth(int begin, int end, float base) const {
    while (end > begin && (glyphs[static_cast<size_t>(end - 1)].space || glyphs[static_cast<size_t>(end - 1)].newline))
      --end;
    float w = 0;
    for (int i = begin; i < end; ++i) w += Advance(glyphs[static_cast<size_t>(i)], base);
    return w;
  }

  struct Metrics {
    float ascent = 0, descent = 0, height = 0;
  };
  // Takes the largest ascent, descent and height separately, so they may come from different runs.
  Metrics LineMetrics(int begin, int end, float base) const {
    Metrics m;
    bool any = false;
    for (int i = begin; i < end; ++i) {
      const SGlyph& g = glyphs[static_cast<size_t>(i)];
      const detail::FontFace* face = g.face;
      // Sprites and hard breaks have no face and borrow the metrics of the regular one. Without
      // any face, fixed shares of the size are used: 0.8, 0.2 and 1.2.
      if (!face) {
        bool slanted = false;
        face = font ? font->Face(false, false, slanted) : nullptr;
      }
      float size = SizeOf(g, base);
      float asc = face ? face->ascender() * size : 0.8f * size;
      float desc = face ? face->descender() * size : 0.2f * size;
      float h = face ? face->lineHeight() * size : 1.2f * size;
      m.ascent = std::max(m.ascent, asc);
      m.descent = std::max(m.descent, desc);
      m.height = std::max(m.height, h);
      any = true;
    }
    if (!any) {
      // An empty line: the metrics of the run it would continue, else the label's size.
      float size = base;
      if (!runs.empty()) {
        int run = begin < static_cast<int>(glyphs.size()) ? glyphs[static_cast<size_t>(begin)].run
                  : glyphs.empty()                         ? 0
                                                           : glyphs.back().run;
        size = runs[static_cast<size_t>(run)].Size(base);
      }
      bool slanted = false;
      const detail::FontFace* face = font ? font->Face(false, false, slanted) : nullptr;
      m.ascent = face ? face->ascender() * size : 0.8f * size;
      m.descent = face ? face->descender() * size : 0.2f * size;
      m.height = face ? face->lineHeight() * size : 1.2f * size;
    }
    // Keeps the height from falling below ascent plus descent, so the gap computed in Layout
    // cannot be negative.
    m.height = std::max(m.height, m.ascent + m.descent);
    return m;
  }

  float TotalHeight(const std::vector<LineRange>& lines, float base, float lineSpacing) const {
    float h = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
      h += LineMetrics(lines[k].begin, lines[k].end, base).height;
      // Spacing goes between lines, not after the last. Three lines of height 24 with spacing 0.5
      // at base 20 make 72 + 20 = 92.
      if (k + 1 < lines.size()) h += lineSpacing * base;
    }
    return h;
  }

  // Decides whether auto sizing may use this size. A word broken inside counts as not fitting,
  // even if the pieces would fit the height.
  bool Fits(const TextLayoutSettings& s, float base, glm::vec2 rect) const {
    std::vector<LineRange> lines = Flow(base, rect.x, s.wrap);
    for (const LineRange& l : lines) {
      if (l.midWord) return false;
      // Needed for text that does not wrap, where a line can be wider than the rectangle. A width
      // of 0 or less sets no limit.
      if (rect.x > 0 && RangeWidth(l.begin, l.end, base) > rect.x + 1e-3f) return false;
    }
    return TotalHeight(lines, base, s.lineSpacing) <= rect.y + 1e-3f;
  }
};

ShapedText::ShapedText() : d_(std::make_unique<Data>()) {}
ShapedText::~ShapedText() = default;
// Moving takes the data away: the source is left with a null pointer and may only be assigned to
// or destroyed.
ShapedText::ShapedText(ShapedText&&) noexcept = default;
ShapedText& ShapedText::operator=(ShapedText&&) noexcept = default;

const std::vector<RichTextRun>& ShapedText::runs() const { return d_->runs; }
const std::vector<uint32_t>& ShapedText::codepoints() const { return d_->cps; }
bool ShapedText::empty() const { return d_->glyphs.empty(); }

void ShapedText::Shape(std::string_view markup, const FontAsset& font, bool richText, const TextStyleSheet* styles,
                       const TextSpriteResolver& sprites) {
  Data& d = *d_;
  // Kept for line metrics and the ellipsis, which look up faces after shaping is over.
  d.font = &font;
  d.runs.clear();
  d.cps.clear();
  d.glyphs.clear();
  if (richText) {
    d.runs = RichText::Parse(markup, styles);
  } else if (!markup.empty()) {
    RichTextRun r;
    r.text.assign(markup);
    d.runs.push_back(std::move(r));
  }

  // Characters, with their run; control characters other than line breaks are left out.
  std::vector<int> runOf;
  // One slot per run, so the item loop can find a sprite's aspect by run index without calling the
  // resolver twice.
  std::vector<TextSpriteInfo> spriteInfo(d.runs.size());
  for (size_t r = 0; r < d.runs.size(); ++r) {
    const RichTextRun& run = d.runs[r];
    if (run.isSprite) {
      spriteInfo[r] = sprites ? sprites(run) : TextSpriteInfo{};
      d.cps.push_back(kObjectReplacement);
      runOf.push_back(static_cast<int>(r));
      continue;
    }
    for (uint32_t c : DecodeUtf8(run.text)) {
      // A tab becomes one space, before the control character test that would drop it.
      if (c == '\t') c = ' ';
      if (c < 0x20 && c != '\n') continue;
      if (c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
      d.cps.push_back(c);
      runOf.push_back(static_cast<int>(r));
    }
  }
  const size_t n = d.cps.size();
  // Nothing to shape: the runs stay, the glyph list is empty, and the layout still gets one line.
  if (n == 0) return;

  // Embedding levels, one paragraph (between line breaks) at a time.
  std::vector<uint8_t> levels(n, 0);
  std::vector<uint8_t> paragraphLevel(n, 0);
  bool anyRtl = std::any_of(d.cps.begin(), d.cps.end(), MayBeRtl);
  if (anyRtl) {
    size_t p = 0;
    while (p < n) {
      size_t e = p;
      while (e < n && d.cps[e] != '\n') ++e;
      if (e > p) {
        const int len = static_cast<int>(e - p);
        std::vector<FriBidiCharType> types(static_cast<size_t>(len));
        std::vector<FriBidiBracketType> brackets(static_cast<size_t>(len));
        std::vector<FriBidiLevel> lv(static_cast<size_t>(len));
        const FriBidiChar* str = reinterpret_cast<const FriBidiChar*>(d.cps.data() + p);
        fribidi_get_bidi_types(str, len, types.data());
        fribidi_get_bracket_types(str, len, types.data(), brackets.data());
        // Neutral on the way in; the call sets it to the direction it finds from the paragraph's
        // own characters.
        FriBidiParType base = FRIBIDI_PAR_ON;
        // Zero means failure; the paragraph then keeps level 0 and is laid out left to right.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, lv.data()) != 0) {
          uint8_t pl = FRIBIDI_IS_RTL(base) ? 1 : 0;
          for (int k = 0; k < len; ++k) {
            levels[p + static_cast<size_t>(k)] = static_cast<uint8_t>(lv[static_cast<size_t>(k)]);
            paragraphLevel[p + static_cast<size_t>(k)] = pl;
          }
        }
      }
      // The line break takes over the direction of its paragraph. An empty paragraph counts as
      // left to right.
      if (e < n) paragraphLevel[e] = e > p ? paragraphLevel[e - 1] : 0;
      p = e + 1;
    }
  }

  // Items of one run and one level, shaped each; glyphs are kept in logical order.
  std::vector<detail::ShapedGlyph> shaped;
  size_t i = 0;
  while (i < n) {
    const int run = runOf[i];
    const RichTextRun& r = d.runs[static_cast<size_t>(run)];
    if (d.cps[i] == '\n') {
      SGlyph g;
      g.run = run;
      g.cluster = static_cast<int>(i);
      g.newline = true;
      g.level = paragraphLevel[i];
      g.paragraphLevel = paragraphLevel[i];
      d.glyphs.push_back(g);
      ++i;
      continue;
    }
    if (r.isSprite) {
      SGlyph g;
      g.run = run;
      g.cluster = static_cast<int>(i);
      g.sprite = true;
      // An unknown sprite gets aspect 0, so it has no advance and Layout does not emit it.
      g.spriteAspect = spriteInfo[static_cast<size_t>(run)].found ? spriteInfo[static_cast<size_t>(run)].aspect : 0;
      g.level = levels[i];
      g.paragraphLevel = paragraphLevel[i];
      d.glyphs.push_back(g);
      ++i;
      continue;
    }
    // An item ends where the run, the level or the line changes, because a shaping call takes one
    // face and one direction.
    size_t e = i + 1;
    while (e < n && runOf[e] == run && levels[e] == levels[i] && d.cps[e] != '\n') ++e;
    bool slanted = false;
    const detail::FontFace* face = font.Face(r.bold, r.italic, slanted);
    if (face) {
      shaped.clear();
      bool rtl = (levels[i] & 1) != 0;
      // The whole text is passed along with the item's range, and the clusters that come back are
      // used as indices into the whole text.
      face->Shape(d.cps.data(), n, i, e - i, rtl, shaped);
      // Right-to-left glyphs arrive in visual order. Turning them round restores logical order,
      // which line breaking and shortening rely on.
      if (rtl) std::reverse(shaped.begin(), shaped.end());
      for (const detail::ShapedGlyph& s : shaped) {
        SGlyph g;
        g.face = face;
        g.glyph = s.glyph;
        g.slanted = slanted;
        g.run = run;
        g.cluster = static_cast<int>(s.cluster);
        g.advance = s.advance;
        g.xOffset = s.xOffset;
        g.yOffset = s.yOffset;
        g.level = levels[i];
        g.paragraphLevel = paragraphLevel[i];
        d.glyphs.push_back(g);
      }
    }
    i = e;
  }
  // Break opportunities and hanging spaces: on the last glyph of a cluster that is one.
  for (size_t k = 0; k < d.glyphs.size(); ++k) {
    SGlyph& g = d.glyphs[k];
    if (g.newline || g.sprite) continue;
    uint32_t c = d.cps[static_cast<size_t>(g.cluster)];
    g.space = IsSpace(c);
    // Marking just the last glyph of a cluster keeps Flow from breaking between glyphs that belong
    // together.
    bool lastOfCluster = k + 1 == d.glyphs.size() || d.glyphs[k + 1].cluster != g.cluster;
    g.breakAfter = lastOfCluster && IsBreakAfter(c);
  }
}

// Searches in whole tenths of a unit, which makes the result repeatable and the search finite.
float ShapedText::FitFontSize(const TextLayoutSettings& settings, glm::vec2 rectSize) const {
  const Data& d = *d_;
  const TextLayoutSettings s = Sane(settings);
  const glm::vec2 rect = SaneRect(rectSize);
  // Taking the smaller of the two limits copes with a minimum above the maximum; the floor of 0.1
  // avoids size 0.
  float lo = std::max(0.1f, std::min(s.fontSizeMin, s.fontSizeMax));
  float hi = std::max(lo, s.fontSizeMax);
  int a = static_cast<int>(std::round(lo * 10));
  int b = static_cast<int>(std::round(hi * 10));
  if (d.Fits(s, static_cast<float>(b) / 10, rect)) return static_cast<float>(b) / 10;
  // When even the smallest size is too large it is used anyway, and the overflow mode deals with
  // the rest.
  if (!d.Fits(s, static_cast<float>(a) / 10, rect)) return static_cast<float>(a) / 10;
  // a fits, b does not.
  while (b - a > 1) {
    // With limits 10 and 20 the first probe is 150, so size 15. The search ends when a and b are
    // neighbouring tenths, and a is the answer.
    int m = a + (b - a) / 2;
    if (d.Fits(s, static_cast<float>(m) / 10, rect))
      a = m;
    else
      b = m;
  }
  return static_cast<float>(a) / 10;
}

float ShapedText::PreferredWidth(float fontSize) const {
  const Data& d = *d_;
  fontSize = SaneSize(fontSize);
  float w = 0;
  // Without wrapping just the hard breaks divide the text, so this is the width of its widest
  // paragraph.
  for (const LineRange& l : d.Flow(fontSize, 0, false)) w = std::max(w, d.RangeWidth(l.begin, l.end, fontSize));
  return w;
}

float ShapedText::PreferredHeight(float fontSize, float width, float lineSpacing) const {
  const Data& d = *d_;
  fontSize = SaneSize(fontSize);
  lineSpacing = SaneSpacing(lineSpacing);
  width = SaneRect({width, 0}).x;
  return d.TotalHeight(d.Flow(fontSize, width, width > 0), fontSize, lineSpacing);
}

void ShapedText::Layout(const TextLayoutSettings& settings, glm::vec2 rectSize, TextLayout& out) const {
  const Data& d = *d_;
  const TextLayoutSettings s = Sane(settings);
  const glm::vec2 rect = SaneRect(rectSize);
  // The run indices of the laid-out glyphs refer to this copy, so colours and sprite names can be
  // read from the layout itself.
  out.runs = d.runs;
  out.glyphs.clear();
  out.lines.clear();
  out.truncated = false;
  out.brokeWords = false;
  const float base = s.autoSize ? FitFontSize(s, rect) : s.fontSize;
  out.fontSize = base;
  std::vector<LineRange> ranges = d.Flow(base, rect.x, s.wrap);
  const bool cut = s.overflow != TextOverflowMode::Overflow;

  // Lines that fit the height (always the first).
  size_t shown = ranges.size();
  std::vector<Data::Metrics> metrics;
  metrics.reserve(ranges.size());
  float total = 0;
  for (size_t k = 0; k < ranges.size(); ++k) {
    Data::Metrics m = d.LineMetrics(ranges[k].begin, ranges[k].end, base);
    // With lines of 24, no spacing and a height of 60, two lines take 48; a third would reach 72,
    // so two are shown.
    float add = m.height + (k > 0 ? s.lineSpacing * base : 0);
    if (cut && k > 0 && total + add > rect.y + 1e-3f) {
      shown = k;
      break;
    }
    total += add;
    metrics.push_back(m);
  }
  if (shown < ranges.size()) out.truncated = true;

  // y grows upwards from the rectangle's lower edge. Middle with height 100 and text 60 starts at
  // 80 and ends at 20, leaving equal margins.
  float top = rect.y;
  if (s.vertical == TextVerticalAlignment::Middle) top = (rect.y + total) / 2;
  if (s.vertical == TextVerticalAlignment::Bottom) top = total;

  std::vector<SGlyph> line;
  std::vector<int> order;
  float y = top;
  float widest = 0;
  for (size_t k = 0; k < shown; ++k) {
    const LineRange& r = ranges[k];
    const Data::Metrics& m = metrics[k];
    if (r.midWord) out.brokeWords = true;
    line.clear();
    for (int i = r.begin; i < r.end; ++i) {
      const SGlyph& g = d.glyphs[static_cast<size_t>(i)];
      if (!g.newline) line.push_back(g);
    }
    // Trailing spaces hang (they take no width and sit at the paragraph's side).
    size_t visibleEnd = line.size();
    while (visibleEnd > 0 && line[visibleEnd - 1].space) --visibleEnd;
    line.resize(visibleEnd);
    auto width = [&](size_t count) {
      float w = 0;
      for (size_t i = 0; i < count; ++i) w += d.Advance(line[i], base);
      return w;
    };
    float w = width(line.size());
    const bool lastShownOfCut = (k + 1 == shown && shown < ranges.size());
    const bool tooWide = rect.x > 0 && w > rect.x + 1e-3f;
    if (s.overflow == TextOverflowMode::Ellipsis && (lastShownOfCut || tooWide) && !line.empty()) {
      // Drop glyphs from the logical end until the ellipsis fits after them.
      SGlyph dots = line.back();
      bool slanted = false;
      const RichTextRun& run = d.runs[static_cast<size_t>(dots.run)];
      const detail::FontFace* face = d.font ? d.font->Face(run.bold, run.italic, slanted) : nullptr;
      if (face) {
        dots.face = face;
        dots.sprite = false;
        dots.slanted = slanted;
        dots.glyph = face->GlyphOf(kEllipsis);
        dots.advance = face->AdvanceOf(dots.glyph);
        dots.xOffset = dots.yOffset = 0;
        dots.space = false;
        // At the paragraph's own level the ellipsis lands where reading ends: on the right in
        // left-to-right text, on the left otherwise.
        dots.level = dots.paragraphLevel;
        float dotsWidth = d.Advance(dots, base);
        // With width 100 and an ellipsis of 15, glyphs are dropped until 85 or less remain. Spaces
        // before the ellipsis go too, and when nothing fits the ellipsis stands alone.
        size_t keep = line.size();
        while (keep > 0 && rect.x > 0 && width(keep) + dotsWidth > rect.x + 1e-3f) --keep;
        while (keep > 0 && line[keep - 1].space) --keep;
        // Do not split a cluster.
        while (keep > 0 && keep < line.size() && line[keep].cluster == line[keep - 1].cluster) --keep;
        line.resize(keep);
        line.push_back(dots);
        out.truncated = true;
      }
    } else if (s.overflow == TextOverflowMode::Truncate && tooWide) {
      // Cuts without a mark and may leave the line empty when its first cluster is too wide.
      size_t keep = line.size();
      while (keep > 0 && width(keep) > rect.x + 1e-3f) --keep;
      while (keep > 0 && keep < line.size() && line[keep].cluster == line[keep - 1].cluster) --keep;
      line.resize(keep);
      out.truncated = true;
    }
    // Measured again after shortening, since alignment and the strikethrough bar use the width of
    // what is left.
    w = width(line.size());

    // Visual order: reverse every run of levels at or above each level, from the highest down
    // to the lowest odd one.
    order.resize(line.size());
    for (size_t i = 0; i < line.size(); ++i) order[i] = static_cast<int>(i);
    // Starting at 255 makes the loop below do nothing when the line has no odd level.
    uint8_t maxLevel = 0, minOdd = 255;
    for (const SGlyph& g : line) {
      maxLevel = std::max(maxLevel, g.level);
      if (g.level & 1) minOdd = std::min(minOdd, g.level);
    }
    // Levels 1 1 2 2, such as a right-to-left word followed by a number: level 2 turns 0 1 2 3
    // into 0 1 3 2, and level 1 turns that into 2 3 1 0. The number still reads left to right and
    // stands left of the word.
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
      size_t i = 0;
      while (i < order.size()) {
        if (line[static_cast<size_t>(order[i])].level < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < order.size() && line[static_cast<size_t>(order[j])].level >= level) ++j;
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
      }
    }

    TextLine tl;
    tl.width = w;
    tl.ascent = m.ascent;
    tl.descent = m.descent;
    tl.height = m.height;
    if (k > 0) y -= s.lineSpacing * base;
    tl.top = y;
    // Spare height is split above and below the letters. Height 24, ascent 16 and descent 4 give a
    // gap of 2, so the baseline lies 18 below the top.
    float gap = (m.height - m.ascent - m.descent) / 2;
    tl.baseline = y - gap - m.ascent;
    y -= m.height;
    float x = 0;
    // A line wider than the rectangle gives a negative x here and sticks out on both sides.
    if (s.horizontal == TextHorizontalAlignment::Center) x = (rect.x - w) / 2;
    if (s.horizontal == TextHorizontalAlignment::Right) x = rect.x - w;
    tl.firstGlyph = static_cast<int>(out.glyphs.size());
    for (int index : order) {
      const SGlyph& g = line[static_cast<size_t>(index)];
      const RichTextRun& run = d.runs[static_cast<size_t>(g.run)];
      float size = run.Size(base);
      float adv = d.Advance(g, base);
      LaidOutGlyph lg;
      lg.face = g.face;
      lg.glyph = g.glyph;
      lg.slanted = g.slanted;
      lg.run = g.run;
      lg.cluster = g.cluster;
      lg.size = size;
      lg.advance = adv;
      float voffset = run.VOffset(base);
      if (g.sprite) {
        lg.isSprite = true;
        lg.face = nullptr;
        lg.spriteSize = glm::vec2(adv, adv > 0 ? size : 0);
        lg.origin = glm::vec2(x, tl.baseline + voffset);
      } else {
        lg.origin = glm::vec2(x + g.xOffset * size, tl.baseline + g.yOffset * size + voffset);
      }
      // Spaces and unknown sprites move the pen but are not emitted. Glyphs without advance, such
      // as combining marks, still have to be drawn.
      if (!g.space && (adv > 0 || !g.sprite)) out.glyphs.push_back(lg);
      x += adv;
    }
    // Counts emitted glyphs, so a line can have a height and a count of 0.
    tl.glyphCount = static_cast<int>(out.glyphs.size()) - tl.firstGlyph;
    out.lines.push_back(tl);
    widest = std::max(widest, w);
  }
  // The height covers the shown lines, not those cut off.
  out.textSize = glm::vec2(widest, total);
}

}  // namespace eng

#pragma once
// Text layout: a label's markup is parsed into runs, ordered for display per paragraph
// (bidirectional text), shaped once, and then flowed into lines for any size and rectangle:
// wrapping at spaces and hyphens (inside a word only when the word alone is too wide), alignment,
// overflow (shown, truncated, or cut with an ellipsis) and auto-size.
//
// Coordinates are the label rectangle's, from its lower-left corner, y up. Sizes are in canvas
// units (a label's font size is the height of one em).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace eng {

class FontAsset;
namespace detail {
class FontFace;
}

enum class TextHorizontalAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };
/// What happens to text that does not fit the rectangle.
enum class TextOverflowMode { Overflow, Truncate, Ellipsis };

struct TextLayoutSettings {
  float fontSize = 36;
  TextHorizontalAlignment horizontal = TextHorizontalAlignment::Left;
  TextVerticalAlignment vertical = TextVerticalAlignment::Top;
  bool wrap = true;
  TextOverflowMode overflow = TextOverflowMode::Overflow;
  /// The largest size between the two (steps of 0.1) at which the text fits the rectangle.
  bool autoSize = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  float lineSpacing = 0;  ///< Extra space between lines, in ems of the font size.
};

/// What the layout needs to know of an inline sprite.
struct TextSpriteInfo {
  bool found = false;
  float aspect = 1;  ///< Width over height.
};
using TextSpriteResolver = std::function<TextSpriteInfo(const RichTextRun& sprite)>;

/// One glyph or sprite placed for drawing.
struct LaidOutGlyph {
  const detail::FontFace* face = nullptr;  ///< Null for a sprite.
  uint32_t glyph = 0;
  bool slanted = false;  ///< Synthetic italic.
  int run = 0;           ///< Index into TextLayout::runs.
  int cluster = 0;       ///< Index of its first character (codepoint) in the text.
  float size = 0;        ///< Font size of its run.
  glm::vec2 origin{0};   ///< Pen position on the baseline (offsets applied).
  float advance = 0;
  bool isSprite = false;
  glm::vec2 spriteSize{0};  ///< Sprites: width and height; the origin is the lower-left corner.
};

struct TextLine {
  float width = 0;     ///< Without trailing spaces.
  float ascent = 0;
  float descent = 0;
  float baseline = 0;  ///< y of the baseline.
  float top = 0;       ///< y of the line's top.
  float height = 0;    ///< Line box height (ascent, descent and gap).
  int firstGlyph = 0;  ///< Into TextLayout::glyphs, which hold each line left to right.
  int glyphCount = 0;
};

struct TextLayout {
  std::vector<RichTextRun> runs;
  std::vector<LaidOutGlyph> glyphs;
  std::vector<TextLine> lines;
  float fontSize = 0;       ///< The size used (the auto-size result when on).
  glm::vec2 textSize{0};    ///< Widest line and the height of all lines shown.
  bool truncated = false;   ///< Lines or glyphs were left out (or cut by an ellipsis).
  bool brokeWords = false;  ///< A word too wide for a line was broken inside.
};

/// A label's text shaped once; Layout flows it for any size and rectangle.
class ShapedText {
 public:
  ShapedText();
  ~ShapedText();
  ShapedText(ShapedText&&) noexcept;
  ShapedText& operator=(ShapedText&&) noexcept;

  /// Parses (when `richText`) and shapes `markup`. Sprites are measured through `sprites`
  /// (none: every sprite is missing and takes no room).
  void Shape(std::string_view markup, const FontAsset& font, bool richText, const TextStyleSheet* styles,
             const TextSpriteResolver& sprites = nullptr);

  /// Lays out for a rectangle of `rectSize` (a width of 0 or less never wraps).
  void Layout(const TextLayoutSettings& settings, glm::vec2 rectSize, TextLayout& out) const;
  /// The widest paragraph at `fontSize`, unwrapped.
  float PreferredWidth(float fontSize) const;
  /// The height of every line at `fontSize`, wrapped at `width` (no wrapping at 0 or less).
  float PreferredHeight(float fontSize, float width, float lineSpacing = 0) const;
  /// The auto-size result for a rectangle (as Layout would choose it).
  float FitFontSize(const TextLayoutSettings& settings, glm::vec2 rectSize) const;

  const std::vector<RichTextRun>& runs() const;
  /// The text's characters (codepoints), markup removed.
  const std::vector<uint32_t>& codepoints() const;
  bool empty() const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

/// Codepoints of UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace eng

#pragma once
// One font file: shaping (HarfBuzz), metrics and glyph rasterising (FreeType) behind a small
// interface. Lengths are in ems (multiply by the font size in pixels); y is up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::detail {

struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  ///< Index of the first codepoint of the glyph's cluster.
  float advance = 0;
  float xOffset = 0;
  float yOffset = 0;
};

/// An 8-bit coverage bitmap, rows top to bottom; `left`/`top` place its top-left corner
/// relative to the pen position on the baseline (pixels, y up).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  /// Null (with `error`) when the file cannot be read as a font.
  static std::unique_ptr<FontFace> Load(const std::string& path, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  /// A number unique to this face for the run (atlas keys).
  uint32_t id() const { return id_; }
  float ascender() const { return ascender_; }    ///< Above the baseline.
  float descender() const { return descender_; }  ///< Below the baseline (positive).
  float lineHeight() const { return lineHeight_; }
  /// Glyph of a codepoint; 0 (the missing-glyph box) when the face has none.
  uint32_t GlyphOf(uint32_t codepoint) const;
  float AdvanceOf(uint32_t glyph) const;

  /// Shapes codepoints [start, start + length) of `text` (the rest is context), left to right or
  /// right to left. Glyphs come out in visual order (for right to left: the last character first).
  void Shape(const uint32_t* text, size_t textLength, size_t start, size_t length, bool rightToLeft,
             std::vector<ShapedGlyph>& out) const;
  /// Renders a glyph at a pixel size; `slanted` shears it as a synthetic italic.
  bool Rasterize(uint32_t glyph, int pixelSize, bool slanted, GlyphBitmap& out) const;

 private:
  FontFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  uint32_t id_ = 0;
  float ascender_ = 0.8f;
  float descender_ = 0.2f;
  float lineHeight_ = 1.2f;
};

/// The slant of synthetic italics (x moves by this much per unit of height).
constexpr float kSyntheticSlant = 0.2f;

}  // namespace eng::detail

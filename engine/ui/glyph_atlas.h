#pragma once
// The glyph atlas of every label: one texture (white, coverage in alpha) into which glyphs are
// rasterised on first use, per face, glyph, pixel size and slant, packed in shelves. When it is
// full it grows once (1024 to 2048 pixels a side); after that it starts over empty and
// `generation` changes, so labels rebuild their meshes.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/math.h"

namespace eng {

class Texture;
namespace detail {
class FontFace;
}

class GlyphAtlas {
 public:
  static constexpr int kInitialSize = 1024;
  static constexpr int kMaxSize = 2048;
  /// Glyphs are rasterised at most this tall; larger text scales the quad up.
  static constexpr int kMaxPixelSize = 256;

  struct Entry {
    glm::vec2 uvMin{0};   ///< In the texture, 0..1, lower-left origin.
    glm::vec2 uvMax{0};
    glm::vec2 offset{0};  ///< Lower-left corner of the bitmap from the pen position, pixels.
    glm::vec2 size{0};    ///< Bitmap size in pixels (0 for blank glyphs such as spaces).
  };

  static GlyphAtlas& Instance();
  /// The glyph's entry, rasterised now when new. Null when the face cannot render it.
  const Entry* Get(const detail::FontFace& face, uint32_t glyph, int pixelSize, bool slanted);
  const std::shared_ptr<Texture>& texture();
  uint32_t generation() const { return generation_; }
  int size() const { return size_; }
  int glyphCount() const { return static_cast<int>(entries_.size()); }
  /// Empties the atlas (a new generation).
  void Clear();

 private:
  GlyphAtlas();
  bool Allocate(int w, int h, int& x, int& y);
  struct Key {
    uint32_t face, glyph;
    uint16_t pixels;
    bool slanted;
    bool operator==(const Key& o) const {
      return face == o.face && glyph == o.glyph && pixels == o.pixels && slanted == o.slanted;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = (static_cast<uint64_t>(k.face) << 40) ^ (static_cast<uint64_t>(k.glyph) << 17) ^
                   (static_cast<uint64_t>(k.pixels) << 1) ^ (k.slanted ? 1u : 0u);
      return std::hash<uint64_t>()(h);
    }
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::shared_ptr<Texture> texture_;
  int size_ = kInitialSize;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint32_t generation_ = 1;
};

}  // namespace eng

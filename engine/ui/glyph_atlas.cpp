/*
 * Packs glyph bitmaps into one shared texture and remembers where each one lies. Get looks up the
 * key and, on a miss, rasterises the glyph, reserves a place with Allocate, writes the texels and
 * stores the entry. Growing or clearing replaces the texture object and raises the generation, so
 * uvs and texture pointers taken earlier are good only while the generation is unchanged.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/detail/font_face.h"

namespace eng {

namespace {
constexpr int kPadding = 1;  // empty texels around each glyph, so bilinear sampling never bleeds
}

GlyphAtlas& GlyphAtlas::Instance() {
  static GlyphAtlas* atlas = new GlyphAtlas();  // the texture outlives static destruction
  return *atlas;
}

GlyphAtlas::GlyphAtlas() { Clear(); }

// Keeps the current size, so an atlas that has grown stays large. Every Entry pointer handed out
// before becomes invalid.
void GlyphAtlas::Clear() {
  entries_.clear();
  texture_ = std::make_shared<Texture>(size_, size_, glm::u8vec4(255, 255, 255, 0));
  texture_->SetName("Glyph atlas");
  texture_->wrap = Texture::Wrap::Clamp;
  texture_->filter = Texture::Filter::Bilinear;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++generation_;
}

const std::shared_ptr<Texture>& GlyphAtlas::texture() { return texture_; }

// Fills a shelf from left to right and opens the next one above the tallest glyph so far. At size
// 1024 with shelfX_ at 1000, a glyph 30 wide needs 31 and starts a new shelf at x 0.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
  w += kPadding;
  h += kPadding;
  if (w > size_ || h > size_) return false;
  if (shelfX_ + w > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// Returns a pointer into the map, which later insertions leave valid but Clear does not. A glyph
// that cannot be rendered is not remembered, so it is tried again on each call.
const GlyphAtlas::Entry* GlyphAtlas::Get(const detail::FontFace& face, uint32_t glyph, int pixelSize,
                                         bool slanted) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Key key{face.id(), glyph, static_cast<uint16_t>(pixelSize), slanted};
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  detail::GlyphBitmap bm;
  if (!face.Rasterize(glyph, pixelSize, slanted, bm)) return nullptr;
  Entry e;
  // A blank glyph takes no room but still gets an entry, which saves rasterising it again.
  if (bm.width > 0 && bm.height > 0) {
    int x = 0, y = 0;
    if (!Allocate(bm.width, bm.height, x, y)) {
      // Full: grow once (keeping what is there), else start over.
      if (size_ < kMaxSize) {
        std::shared_ptr<Texture> old = texture_;
        const int oldSize = size_;
        size_ = kMaxSize;
        std::vector<uint8_t> pixels(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4, 255);
        // Free texels are white with zero alpha, so filtering at a glyph's edge fades it without
        // darkening it.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
        const auto& src = old->pixels();
        for (int row = 0; row < oldSize; ++row)
          std::copy(src.begin() + static_cast<std::ptrdiff_t>(row) * oldSize * 4,
                    src.begin() + static_cast<std::ptrdiff_t>(row + 1) * oldSize * 4,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row) * size_ * 4);
        texture_ = std::make_shared<Texture>();
        texture_->SetPixels(size_, size_, std::move(pixels));
        texture_->SetName("Glyph atlas");
        texture_->wrap = Texture::Wrap::Clamp;
        texture_->filter = Texture::Filter::Bilinear;
        // Old entries keep their texels; their uvs shrink with the bigger texture.
        const float k = static_cast<float>(oldSize) / static_cast<float>(size_);
        for (auto& [_, entry] : entries_) {
          entry.uvMin *= k;
          entry.uvMax *= k;
        }
        // The new room is to the right of and above the old square: continue above it.
        shelfX_ = 0;
        // Shelves from here on span the full 2048 width, starting at row 1024.
        shelfY_ = oldSize;
        shelfHeight_ = 0;
        ++generation_;
      } else {
        Clear();
      }
      // After growing or clearing, this fails only for a glyph too big for the free area.
      if (!Allocate(bm.width, bm.height, x, y)) return nullptr;
    }
    // Bitmap rows run top to bottom; the texture's bottom to top.
    for (int row = 0; row < bm.height; ++row) {
      // With y 10 and height 3, row 0 goes to 12 and row 2 to 10.
      const int ty = y + (bm.height - 1 - row);
      for (int col = 0; col < bm.width; ++col) {
        uint8_t a = bm.coverage[static_cast<size_t>(row * bm.width + col)];
        if (a) texture_->SetPixel(x + col, ty, glm::u8vec4(255, 255, 255, a));
      }
    }
    const float inv = 1.0f / static_cast<float>(size_);
    e.uvMin = glm::vec2(static_cast<float>(x), static_cast<float>(y)) * inv;
    e.uvMax = glm::vec2(static_cast<float>(x + bm.width), static_cast<float>(y + bm.height)) * inv;
    // `top` is measured up from the baseline to the first row, so a glyph with top 12 and height
    // 16 starts 4 pixels below it.
    e.offset = glm::vec2(static_cast<float>(bm.left), static_cast<float>(bm.top - bm.height));
    e.size = glm::vec2(static_cast<float>(bm.width), static_cast<float>(bm.height));
  }
  return &entries_.emplace(key, e).first->second;
}

}  // namespace eng

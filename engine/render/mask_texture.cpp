/*
 * Computes a black-or-white pattern and bakes it into a square texture. The first texture() call
 * samples ValueAt once per pixel and caches the result; later changes to the fields alter ValueAt
 * but not the cached texture.
 */
#include "engine/render/mask_texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/fields.h"

namespace eng {

void MaskTexture::Describe(Fields<MaskTexture>& f) {
  f.Field("pattern", &MaskTexture::pattern);
  f.Field("size", &MaskTexture::size);
  f.Field("count", &MaskTexture::count);
  f.Field("width", &MaskTexture::width);
}

float MaskTexture::ValueAt(float u, float v) const {
  const float n = static_cast<float>(std::clamp(count, 1, 64));
  const float w = std::clamp(width, 0.0f, 0.5f);
  // True in every second unit interval. With 4 stripes, u = 0.2 gives 0.2 * 4 * 2 = 1.6, floor 1,
  // odd, so white; each repeat is 0.125 black, then 0.125 white.
  auto band = [](float x) { return static_cast<int>(std::floor(x)) % 2 != 0; };
  switch (pattern) {
    case Pattern::Solid: return 0;
    case Pattern::Stripes: return band(u * n * 2) ? 1.0f : 0.0f;
    // Distance from u = 0.5 shifts the phase just as v does, which bends the bands at the middle.
    case Pattern::Chevrons: return band((v + std::abs(u - 0.5f)) * n * 2) ? 1.0f : 0.0f;
    case Pattern::Border:
      return (u < w || u > 1 - w || v < w || v > 1 - w) ? 1.0f : 0.0f;
    case Pattern::Checker: return band(u * n) != band(v * n) ? 1.0f : 0.0f;
    case Pattern::Cross:
      // The horizontal bar is centred on v = 0.62, so a width of 0.2 covers 0.52 to 0.72.
      return (std::abs(u - 0.5f) < w / 2 || std::abs(v - 0.62f) < w / 2) ? 1.0f : 0.0f;
  }
  return 0;
}

const std::shared_ptr<Texture>& MaskTexture::texture() {
  if (texture_) return texture_;
  const int s = std::clamp(size, 1, 1024);
  std::vector<uint8_t> px(static_cast<size_t>(s) * static_cast<size_t>(s) * 4);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // The added half samples pixel centres: with 64 pixels, x = 0 gives u = 0.5 / 64, about
      // 0.008.
      const float value = ValueAt((static_cast<float>(x) + 0.5f) / static_cast<float>(s),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(s));
      const auto g = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(s) + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = g;
      p[3] = 255;
    }
  texture_ = std::make_shared<Texture>();
  texture_->SetName(path().empty() ? name() : path());
  texture_->SetPixels(s, s, std::move(px));
  texture_->filter = Texture::Filter::Point;
  texture_->wrap = Texture::Wrap::Clamp;
  return texture_;
}

}  // namespace eng

#pragma once
// The RGBA picture the icon and sprite tools draw into: top-down rows while drawing, shapes as
// signed distances in pixels (negative inside), blended with their coverage.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

struct Rgba {
  uint8_t r, g, b, a;
};

class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  // Blends `c` at coverage `cov` (0..1) over pixel (x, y), y down.
  void Blend(int x, int y, Rgba c, float cov) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || cov <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float a = std::min(1.0f, cov) * c.a / 255.0f;
    const float da = p[3] / 255.0f;
    const float oa = a + da * (1 - a);
    auto mix = [&](uint8_t s, uint8_t d) {
      return static_cast<uint8_t>(oa > 0 ? std::lround((s * a + d * da * (1 - a)) / oa) : 0);
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
  }
  // Fills, within [x0, x1) x [y0, y1), the shape whose signed distance `sd` gives, anti-aliased.
  void Fill(int x0, int y0, int x1, int y1, Rgba c, const std::function<float(float, float)>& sd) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Blend(x, y, c, 0.5f - sd(x + 0.5f, y + 0.5f));
  }
  // Rows bottom to top, as the PNG writer takes them.
  std::vector<uint8_t> BottomUp() const {
    std::vector<uint8_t> out(px_.size());
    const size_t row = static_cast<size_t>(w_) * 4;
    for (int y = 0; y < h_; ++y)
      std::copy_n(&px_[static_cast<size_t>(y) * row], row,
                  &out[static_cast<size_t>(h_ - 1 - y) * row]);
    return out;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

}  // namespace tools

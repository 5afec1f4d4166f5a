#pragma once
// A colour as four floats (red, green, blue, alpha), each nominally in [0, 1].
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

namespace eng {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  glm::vec4 vec4() const { return {r, g, b, a}; }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  /// "#RRGGBB" or "#RRGGBBAA" (case-insensitive); false and `out` untouched on a malformed text.
  static bool TryParseHex(const std::string& text, Color& out);
  /// "#RRGGBBAA", each channel clamped to [0, 1] and rounded to 8 bits.
  std::string ToHex() const;

  friend bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

/// Linear blend with t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace eng

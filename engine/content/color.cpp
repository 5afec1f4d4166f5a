/*
 * Converts colors between hex text and float channels from 0 to 1, and blends two colors.
 */
#include "engine/content/color.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/math.h"

namespace eng {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool Color::TryParseHex(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 1, so text with six digits gives an opaque color: "#FF8000" becomes 1, about
  // 0.502, 0 and 1.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only once every digit is accepted, so failed text leaves out unchanged.
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

std::string Color::ToHex() const {
  // Clamping keeps each channel to two digits, which the buffer relies on. 0.5 gives 127.5,
  // rounded to 128 and printed as 80.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255.0f)); };
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
  return buf;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace eng

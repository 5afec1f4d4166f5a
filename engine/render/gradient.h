#pragma once
// A colour that changes along 0..1: keys of (time, colour) with straight blends between them.
// Before the first key and after the last the end colours hold; a gradient without keys is white.
#include <initializer_list>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"

namespace eng {

struct GradientKey {
  float time = 0;               ///< Where along 0..1.
  Color color = Color::White();  ///< Colour and alpha there.
  static void Describe(Fields<GradientKey>& f);
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::initializer_list<GradientKey> keys);
  /// From `a` at 0 to `b` at 1.
  static Gradient Blend(const Color& a, const Color& b);

  /// The blend of the nearest keys below and above `time` (keys in any order).
  glm::vec4 Evaluate(float time) const;

  std::vector<GradientKey> keys;
  static void Describe(Fields<Gradient>& f);
};

}  // namespace eng

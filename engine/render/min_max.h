#pragma once
// Start values of particles: a number that is fixed, picked between two numbers, or read from a
// curve over the system's run; a colour that is fixed, picked between two colours (each particle
// its own blend) or read from a gradient over the run. A plain number or colour in a file is the
// fixed form.
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"

namespace eng {

class MinMaxCurve {
 public:
  enum class Mode { Constant, TwoConstants, Curve };

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}  // NOLINT: a number is the fixed form
  static MinMaxCurve Between(float min, float max);

  /// `run` is how far the system is through its duration (0..1), `random` the particle's own
  /// 0..1 draw.
  float Evaluate(float run, float random) const;
  /// The largest value it gives at the start of a run; for the fixed form the value itself.
  float max() const;
  /// Sets the upper bound: of the two numbers, or the value of the fixed form.
  void SetMax(float value);

  Mode mode = Mode::Constant;
  float constant = 0;
  float constantMin = 0;
  float constantMax = 0;
  AnimationCurve curve;        ///< Over the run, 0..1.
  float curveMultiplier = 1;   ///< Scales the curve.

  static void Describe(Fields<MinMaxCurve>& f);
};

class MinMaxGradient {
 public:
  enum class Mode { Color, TwoColors, Gradient };

  MinMaxGradient() = default;
  MinMaxGradient(const eng::Color& c) : color(c) {}  // NOLINT: a colour is the fixed form
  /// Each particle gets its own random blend between `a` and `b`.
  static MinMaxGradient TwoColors(const eng::Color& a, const eng::Color& b);

  glm::vec4 Evaluate(float run, float random) const;

  Mode mode = Mode::Color;
  eng::Color color = eng::Color::White();
  eng::Color colorMin = eng::Color::White();
  eng::Color colorMax = eng::Color::White();
  eng::Gradient gradient;  ///< Over the run, 0..1.

  static void Describe(Fields<MinMaxGradient>& f);
};

}  // namespace eng

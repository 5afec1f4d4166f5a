/*
 * Evaluates numbers and colours that are fixed, picked between two ends, or read along a curve or
 * gradient. The mode decides which fields count and the others are ignored. Evaluate keeps no
 * state and draws no random number itself, so a caller that passes the same random value again
 * gets the same pick.
 */
#include "engine/render/min_max.h"

#include <algorithm>

#include "engine/content/fields.h"

namespace eng {

void MinMaxCurve::Describe(Fields<MinMaxCurve>& f) {
  f.Field("mode", &MinMaxCurve::mode);
  f.Field("constant", &MinMaxCurve::constant);
  f.Field("constantMin", &MinMaxCurve::constantMin);
  f.Field("constantMax", &MinMaxCurve::constantMax);
  f.Field("curve", &MinMaxCurve::curve);
  f.Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
  f.Shorthand("constant");
}

MinMaxCurve MinMaxCurve::Between(float min, float max) {
  MinMaxCurve c;
  c.mode = Mode::TwoConstants;
  c.constantMin = min;
  c.constantMax = max;
  return c;
}

// Only Curve uses run and only TwoConstants uses random; both are clamped to 0..1. With ends 2 and
// 6, random 0.25 gives 2 + 4 * 0.25 = 3.
float MinMaxCurve::Evaluate(float run, float random) const {
  switch (mode) {
    case Mode::Constant:
      return constant;
    case Mode::TwoConstants:
      return LerpUnclamped(constantMin, constantMax, Clamp01(random));
    case Mode::Curve:
      return curve.Evaluate(Clamp01(run)) * curveMultiplier;
  }
  return constant;
}

// TwoConstants takes the larger end, whichever field holds it. Curve reports its value at run 0
// times the multiplier.
float MinMaxCurve::max() const {
  switch (mode) {
    case Mode::Constant:
      return constant;
    case Mode::TwoConstants:
      return std::max(constantMin, constantMax);
    case Mode::Curve:
      return curve.Evaluate(0) * curveMultiplier;
  }
  return constant;
}

// With two constants constantMin is left alone; in Curve mode the multiplier is replaced and the
// curve keeps its shape.
void MinMaxCurve::SetMax(float value) {
  if (mode == Mode::TwoConstants)
    constantMax = value;
  else if (mode == Mode::Constant)
    constant = value;
  else
    curveMultiplier = value;
}

void MinMaxGradient::Describe(Fields<MinMaxGradient>& f) {
  f.Field("mode", &MinMaxGradient::mode);
  f.Field("color", &MinMaxGradient::color);
  f.Field("colorMin", &MinMaxGradient::colorMin);
  f.Field("colorMax", &MinMaxGradient::colorMax);
  f.Field("gradient", &MinMaxGradient::gradient);
  f.Shorthand("color");
}

MinMaxGradient MinMaxGradient::TwoColors(const eng::Color& a, const eng::Color& b) {
  MinMaxGradient g;
  g.mode = Mode::TwoColors;
  g.colorMin = a;
  g.colorMax = b;
  return g;
}

glm::vec4 MinMaxGradient::Evaluate(float run, float random) const {
  switch (mode) {
    case Mode::Color:
      return color.vec4();
    case Mode::TwoColors:
      return Lerp(colorMin.vec4(), colorMax.vec4(), random);
    case Mode::Gradient:
      return gradient.Evaluate(Clamp01(run));
  }
  return color.vec4();
}

}  // namespace eng

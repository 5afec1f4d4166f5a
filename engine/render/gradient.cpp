/*
 * Evaluates colour gradients by scanning all keys for the nearest neighbour on each side of the
 * given time, so the list never needs sorting.
 */
#include "engine/render/gradient.h"

#include "engine/content/fields.h"

namespace eng {

void GradientKey::Describe(Fields<GradientKey>& f) {
  f.Field("time", &GradientKey::time);
  f.Field("color", &GradientKey::color);
}

void Gradient::Describe(Fields<Gradient>& f) { f.Field("keys", &Gradient::keys); }

Gradient::Gradient(std::initializer_list<GradientKey> k) : keys(k) {}

Gradient Gradient::Blend(const Color& a, const Color& b) { return Gradient{{0, a}, {1, b}}; }

glm::vec4 Gradient::Evaluate(float time) const {
  if (keys.empty()) return glm::vec4(1);
  const GradientKey* below = nullptr;
  const GradientKey* above = nullptr;
  for (const GradientKey& k : keys) {
    // Among keys with equal times, the last listed wins below and the first listed wins above. Two
    // keys at 0.5 therefore make a hard step, and 0.5 itself takes the later one.
    if (k.time <= time && (!below || k.time >= below->time)) below = &k;
    if (k.time >= time && (!above || k.time < above->time)) above = &k;
  }
  if (!below) return above->color.vec4();
  if (!above || above->time <= below->time) return below->color.vec4();
  const float t = (time - below->time) / (above->time - below->time);
  return Lerp(below->color.vec4(), above->color.vec4(), t);
}

}  // namespace eng

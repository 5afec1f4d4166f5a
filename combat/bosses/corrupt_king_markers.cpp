/*
 * Animates two flat ground effects from clocks advanced by frame time. The jump marker grows in,
 * shrinks its inner disc as a countdown and then destroys its whole object. The blast circle
 * instead stops at its end state and can be replayed by enabling it again. Both read their
 * starting look from the discs in Start, before Update changes it.
 */
#include "combat/bosses/corrupt_king_markers.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/shapes.h"

namespace vostamar {

namespace {
void ScaleDisc(eng::ShapeDisc* disc, float s) {
  if (disc) disc->transform().SetLocalScale(glm::vec3(s));
}
}  // namespace

// Progress held between 0 and 1: 0.5 seconds of 2 gives 0.25. A time of 0 or less gives 0 rather
// than a division by zero.
float CorruptKingJumpMarker::Fraction(float clock, float time) {
  return time > 0 ? std::clamp(clock / time, 0.0f, 1.0f) : 0.0f;
}

void CorruptKingJumpMarker::Describe(eng::Fields<CorruptKingJumpMarker>& f) {
  f.Field("innerDisc", &CorruptKingJumpMarker::innerDisc);
  f.Field("outerDisc", &CorruptKingJumpMarker::outerDisc);
  f.Field("overallTime", &CorruptKingJumpMarker::overallTime);
  f.Field("scaleUpTime", &CorruptKingJumpMarker::scaleUpTime);
  f.Field("scaleUpCurve", &CorruptKingJumpMarker::scaleUpCurve);
  f.Field("fadeColor", &CorruptKingJumpMarker::fadeColor);
}

void CorruptKingJumpMarker::Start() {
  if (const eng::ShapeDisc* inner = innerDisc.get()) initialRadius = inner->radius;
  // Zero scale keeps the discs from appearing at full size before the first Update.
  ScaleDisc(innerDisc.get(), 0);
  ScaleDisc(outerDisc.get(), 0);
  if (const eng::ShapeDisc* outer = outerDisc.get()) initColor = outer->color;
}

void CorruptKingJumpMarker::Update() {
  clock += eng::Time::deltaTime();
  const float grown = scaleUpCurve.Evaluate(Fraction(clock, scaleUpTime));
  ScaleDisc(innerDisc.get(), grown);
  ScaleDisc(outerDisc.get(), grown);
  const float f = Fraction(clock, overallTime);
  // Radius and scale both act on the inner disc. With a radius of 2 and an overall time of 4, it
  // has shrunk to 1.5 after 1 second.
  if (eng::ShapeDisc* inner = innerDisc.get()) inner->radius = initialRadius * (1 - f);
  if (eng::ShapeDisc* outer = outerDisc.get()) outer->color = eng::Lerp(initColor, fadeColor, f);
  if (clock >= overallTime) eng::Destroy(&gameObject());
}

void CorruptKingBlastCircle::Describe(eng::Fields<CorruptKingBlastCircle>& f) {
  f.Field("disc", &CorruptKingBlastCircle::disc);
  f.Field("targetColor", &CorruptKingBlastCircle::targetColor);
  f.Field("animationTime", &CorruptKingBlastCircle::animationTime);
  f.Field("scaleCurve", &CorruptKingBlastCircle::scaleCurve);
  f.Field("colorCurve", &CorruptKingBlastCircle::colorCurve);
}

void CorruptKingBlastCircle::Start() {
  if (const eng::ShapeDisc* d = disc.get()) {
    initcol = d->color;
    hasInitcol_ = true;
  }
}

void CorruptKingBlastCircle::OnEnable() {
  clock = 0;
  // On an enable that comes before Start no colour has been captured yet, and the flag keeps the
  // disc's own colour from being overwritten.
  if (eng::ShapeDisc* d = disc.get(); d && hasInitcol_) d->color = initcol;
}

void CorruptKingBlastCircle::Update() {
  // Tested before the clock advances, so the frame that passes the end still draws the final
  // state.
  if (clock > animationTime) return;
  clock += eng::Time::deltaTime();
  // A blast of no time is over at once: its last scale and colour, never a 0/0.
  const float t = animationTime > 0 ? std::clamp(clock / animationTime, 0.0f, 1.0f) : 1.0f;
  transform().SetLocalScale(glm::vec3(scaleCurve.Evaluate(t)));
  if (eng::ShapeDisc* d = disc.get())
    d->color = eng::Lerp(initcol, targetColor, std::clamp(colorCurve.Evaluate(t), 0.0f, 1.0f));
}

}  // namespace vostamar

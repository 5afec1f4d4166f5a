#pragma once
// The corrupt king's ground markers: where a jump will land (an inner disc that shrinks while
// the outer one fades, then the marker goes) and the blast circle that grows and changes colour.
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class ShapeDisc;
}

namespace vostamar {

class CorruptKingJumpMarker : public eng::Behaviour {
 public:
  eng::Ref<eng::ShapeDisc> innerDisc;  ///< Shrinks to nothing (none).
  eng::Ref<eng::ShapeDisc> outerDisc;  ///< Fades to fadeColor (none).
  float overallTime = 1;               ///< Seconds until the marker goes (1).
  float scaleUpTime = 0.2f;            ///< Seconds both discs grow in (0.2).
  eng::AnimationCurve scaleUpCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::Color fadeColor{1, 1, 1, 0};  ///< The outer disc's last colour.
  float initialRadius = 0;           ///< The inner disc's radius at start (internal).
  float clock = 0;                   ///< Seconds since start (internal).
  eng::Color initColor;              ///< The outer disc's colour at start (internal).

  /// `clock` over `time`, clamped to [0, 1]; a time of 0 or below gives 0.
  static float Fraction(float clock, float time);

  static void Describe(eng::Fields<CorruptKingJumpMarker>& f);
  const char* typeName() const override { return "CorruptKingJumpMarker"; }
  void Start() override;
  void Update() override;
};

class CorruptKingBlastCircle : public eng::Behaviour {
 public:
  eng::Ref<eng::ShapeDisc> disc;  ///< (none).
  eng::Color targetColor{1, 1, 1, 0};
  float animationTime = 0.5f;  ///< Seconds of the blast (0.5).
  eng::AnimationCurve scaleCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve colorCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  float clock = 0;     ///< Seconds since start (internal).
  eng::Color initcol;  ///< The disc's colour at start (internal).

  static void Describe(eng::Fields<CorruptKingBlastCircle>& f);
  const char* typeName() const override { return "CorruptKingBlastCircle"; }
  void Start() override;
  /// A blast taken again from its pool plays again from the start.
  void OnEnable() override;
  void Update() override;

 private:
  bool hasInitcol_ = false;
};

}  // namespace vostamar

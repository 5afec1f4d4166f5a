#pragma once
// Effects drawn with vector shapes and simple scales: the potion vial's ground circle, the
// protection dome's fade, a shape group fading in, a loading text's pulse, a coin growing in,
// hidden editor meshes and the water particles' colours.
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Graphic;
class ParticleSystem;
class ShapeDisc;
class ShapeGroup;
class Text;
}  // namespace eng

namespace vostamar {

/// The vial's circle: hidden each time it is shown, it appears after `activateAt` seconds and
/// blends from its own colour to `targetColor` over `animTime`.
class PotionVialCircle : public eng::Behaviour {
 public:
  eng::Ref<eng::ShapeDisc> disc;   ///< Authored.
  float animTime = 1;              ///< Seconds of the blend. Default 1.
  float activateAt = 0;            ///< Seconds before it shows. Default 0.
  eng::Color targetColor = eng::Color::White();
  float clock = 0;                 ///< Internal.
  eng::Color originalColor;        ///< The disc's colour at start (internal).

  static void Describe(eng::Fields<PotionVialCircle>& f);
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "PotionVialCircle"; }

 private:
  bool started_ = false;
};

/// The dome: activation fades the disc group in along the curve and shows the dome effect;
/// deactivation hides it and shows the destroyed effect.
class ProtectionDomeVisualControl : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> domeVFX;
  eng::Ref<eng::ShapeGroup> domeDisc;
  float fadeTime = 1;  ///< Default 1.
  eng::AnimationCurve fadeCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::Ref<eng::GameObject> domeDestroyedVFX;
  bool isDomeActivated = false;  ///< Internal.
  float fadetimer = 0;           ///< Internal.

  static void Describe(eng::Fields<ProtectionDomeVisualControl>& f);
  void ActivateDomeVFX();
  void DeactivateDomeVFX();
  /// Keeps the group's colour, replaces its alpha.
  void SetDomeDiscAlpha(float alpha);
  void Update() override;
  const char* typeName() const override { return "ProtectionDomeVisualControl"; }
};

/// Fades a shape group (and sprites) in along a curve once, from when it runs.
class ShapeGroupFader : public eng::Behaviour {
 public:
  eng::Ref<eng::ShapeGroup> target;
  float fadeTime = 1;  ///< Default 1.
  eng::AnimationCurve fadeCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::Color groupColor = eng::Color::White();
  float clock = 0;      ///< Internal.
  bool running = true;  ///< Default true.
  std::vector<eng::Ref<eng::Graphic>> sprites;

  static void Describe(eng::Fields<ShapeGroupFader>& f);
  void Update() override;
  const char* typeName() const override { return "ShapeGroupFader"; }
};

/// A text pulsing in and out every 4 s of game time: clear at 0, 4, 8 s, opaque at 2, 6 s.
class LoadingPulse : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> loadingText;  ///< Its own text, found at start.

  static void Describe(eng::Fields<LoadingPulse>& f);
  /// The alpha at `seconds` of game time.
  static float AlphaAt(float seconds);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "LoadingPulse"; }
};

/// A coin growing in along the curve over `animationTime` (the curve is read unclamped); at the
/// end the scale is 1 and the component removes itself. A time of 0 ends it at once.
class PhysicalCoinAnimator : public eng::Behaviour {
 public:
  float animationTime = 0.5f;  ///< Default 0.5.
  eng::AnimationCurve animationCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  float clock = 0;             ///< Internal.

  static void Describe(eng::Fields<PhysicalCoinAnimator>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "PhysicalCoinAnimator"; }
};

/// Hides its own mesh renderer (and, when asked, those below it on shown objects) at start.
class HideMeshRendOnPlay : public eng::Behaviour {
 public:
  bool _hideChildren = false;

  static void Describe(eng::Fields<HideMeshRendOnPlay>& f);
  void Start() override;
  const char* typeName() const override { return "HideMeshRendOnPlay"; }
};

/// Gives the waterfall and its splash particles the colour scheme's water colours (each particle
/// its own blend); skipped without a colour manager.
class ParticleColorSchemeSync : public eng::Behaviour {
 public:
  eng::Ref<eng::ParticleSystem> _waterfall;
  eng::Ref<eng::ParticleSystem> _waterfallImpact;

  static void Describe(eng::Fields<ParticleColorSchemeSync>& f);
  void Awake() override;
  const char* typeName() const override { return "ParticleColorSchemeSync"; }
};

}  // namespace vostamar

#pragma once
// Small components that keep menu containers fitted to their content: respacing a row of
// children to a width, forced layout passes over a few frames, hiding a panel while a menu is
// open, a sideways bounce, a width that follows another rectangle, a background sized to its
// label, and a label that copies another.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Canvas;
class ContentSizeFitter;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

/// Spreads the children of a horizontal layout group over `maxWidth`: the spacing is the room
/// left between them, at most `maxSpacing`; recomputed when the number of children changes.
class DynamicLayoutGroupSpacing : public eng::Behaviour {
 public:
  int maxSpacing = 10;     ///< Spacing at most, units (10).
  float maxWidth = 1070;   ///< The width the row fills, units (1070).

  // ---- Run-time state ----
  int bufferedChildCount = 0;  ///< The child count the spacing was computed for.

  void Refresh();
  static void Describe(eng::Fields<DynamicLayoutGroupSpacing>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "DynamicLayoutGroupSpacing"; }

 private:
  eng::Ref<eng::HorizontalLayoutGroup> group_;
  eng::Ref<eng::RectTransform> rect_;
};

/// Rebuilds its layout and its children's at once, then again in each of the next frames:
/// five passes in all, for content whose sizes settle only after a few rebuilds.
class ForceLayoutGroupRedraw : public eng::Behaviour {
 public:
  static constexpr int kPasses = 5;

  int _count = 0;  ///< Passes still to run.

  void TriggerRebuild();
  eng::RectTransform* rect() const;
  static void Describe(eng::Fields<ForceLayoutGroupRedraw>& f);
  void OnEnable() override { TriggerRebuild(); }
  void Update() override;
  const char* typeName() const override { return "ForceLayoutGroupRedraw"; }

 private:
  void Rebuild();
};

/// Its canvas is drawn only while no menu frame is open.
class DisablePanelWhenUIFrameIsOpen : public eng::Behaviour {
 public:
  eng::Ref<eng::Canvas> targetCanvas;  ///< The canvas of its object, taken at start.

  static void Describe(eng::Fields<DisablePanelWhenUIFrameIsOpen>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "DisablePanelWhenUIFrameIsOpen"; }
};

/// The game clock of the bouncing elements: scaled seconds since start, so they stand still
/// while a menu freezes time.
struct BounceClock {
  static float Phase();
};

/// Moves its rectangle sideways along a curve, once a second (times `speed`).
class HorizontalBounce : public eng::Behaviour {
 public:
  eng::AnimationCurve bounceCurve;  ///< Offset over one cycle (0..1), times the amplitude.
  float amplitude = 20;    ///< Units (20).
  float speed = 1;         ///< Cycles per second (1).
  float phaseOffset = 0;   ///< Cycles (0).
  bool reverse = false;    ///< Moves left instead of right (false).

  // ---- Run-time state ----
  float startX = 0;  ///< The anchored x when created.

  static void Describe(eng::Fields<HorizontalBounce>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "HorizontalBounce"; }

 private:
  eng::Ref<eng::RectTransform> rect_;
};

/// Keeps its width at the target's width plus padding on both sides, never below `minWidth`.
class SetWidthToTarget : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> target;  ///< The rectangle to follow.
  float padding = 0;                    ///< On each side, units (0).
  float minWidth = 800;                 ///< Units (800).

  static void Describe(eng::Fields<SetWidthToTarget>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "SetWidthToTarget"; }

 private:
  eng::Ref<eng::RectTransform> rect_;
};

/// Sizes its rectangle to a label's (refitted first) plus padding, when enabled.
class TextBackgroundFitter : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> target;      ///< The label's rectangle.
  eng::Ref<eng::ContentSizeFitter> csf;     ///< The label's fitter; found on the target.
  float horizontalPaddingPerSide = 0;       ///< Units (0).
  float verticalPaddingPerSide = 0;         ///< Units (0).

  static void Describe(eng::Fields<TextBackgroundFitter>& f);
  void OnEnable() override;
  const char* typeName() const override { return "TextBackgroundFitter"; }
};

/// Shows the text of another label, every frame.
class TextMirror : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> toMirror;  ///< The label copied.
  eng::Ref<eng::Text> ownTMP;    ///< The label written.

  static void Describe(eng::Fields<TextMirror>& f);
  void Update() override;
  const char* typeName() const override { return "TextMirror"; }
};

}  // namespace vostamar

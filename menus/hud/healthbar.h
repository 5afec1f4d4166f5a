#pragma once
// Health bars over units, buildings and enemies: a small world-space canvas with the current
// health, a lagging bar behind it that drains to show the damage just taken, a bump of the bar on
// each hit and an optional flash at low health. Hidden at full health. A dying target's bar leaves
// its object, finishes draining and is destroyed; a knocked-out unit's bar hides until its hit
// points change again. HealthbarMulti splits the bar into segments for targets with many lives.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace vostamar {

class Hp;

class Healthbar : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> canvasParent;  ///< The bar's canvas; hidden at full health.
  eng::Ref<eng::Image> fill;               ///< The current health fraction.
  eng::Ref<eng::Image> delayedFill;        ///< The lagging bar behind `fill`.
  eng::Ref<Hp> target;                     ///< The hit points shown.
  eng::Color deathFillColor{1, 1, 1, 1};   ///< `delayedFill`'s colour once the target is down.
  bool flashWhenBelowThreshold = false;    ///< Flash at low health (false).
  float flashThreshhold = 0.25f;           ///< Health fraction at or below which it flashes.
  float flashInterval = 0.25f;             ///< Seconds between flash toggles (0.25).
  eng::Color flashColor{1, 1, 1, 1};       ///< Flash colour.
  eng::Ref<eng::Image> flashTarget;        ///< The image that flashes.
  float damageFlashSize = 1.2f;            ///< Scale of the bar right after a hit (1.2).
  bool isenemy = false;                    ///< Takes the colour scheme's enemy bar colour.
  eng::Color defaultDelayedFillColor{1, 1, 1, 1};  ///< `delayedFill`'s colour at start.
  float hpLast = 1;                        ///< `fill` of the previous frame.
  float hpNow = 1;                         ///< `fill` of this frame.
  float damageFlash = 0;                   ///< Bump strength: 2 on a hit, decaying.
  bool shouldUnparentAndDestroyOnDeath = false;  ///< The target dies rather than being knocked out.
  eng::Color flashDefaultColor{1, 1, 1, 1};  ///< `flashTarget`'s colour between flashes.
  float flashClock = 0;                    ///< Seconds to the next flash toggle.
  float finalDrainSpeed = 0.5f;            ///< Base drain once the target is down (0.5).
  float maxDrainSpeed = 1;                 ///< Drain for a gap of a whole bar (1).
  float minDrainSpeed = 0.1f;              ///< Base drain while the target stands (0.1).

  static constexpr float kBumpDecayBase = 0.1f;  ///< The bump decays by 0.1^(3 dt).
  static constexpr float kDoneBelow = 0.01f;     ///< The lag bar is drained below this.

  static void Describe(eng::Fields<Healthbar>& f);

  /// Shows or hides the bar and sets the fill from the target's hit points.
  virtual void UpdateDisplay();
  /// An enemy bar takes the colour scheme's enemy bar colour; other bars keep their own.
  void UpdateColor();
  Hp* Target() const;
  /// Leaves the target's object (keeping its place in the world), so it outlives a dying target.
  void UnparentItself();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "Healthbar"; }

 protected:
  /// Shows the canvas and runs the per-frame update, or hides both at full health (or without a
  /// target or a maximum).
  bool ShowOrHide();
  /// The lag bar's colour: the death colour once the target is down.
  void ColorDelayedFill();
  /// The target is down (knocked out, dead or gone): only then does the bar finish.
  bool TargetDown() const;

 private:
  eng::Connection hpChange_, killed_, colorChange_, schemeSwitched_;
};

/// A bar in segments: one lit child of `lifes` per full segment, `fill` the current segment.
class HealthbarMulti : public Healthbar {
 public:
  int segments = 10;                 ///< Segments of the whole bar (10).
  eng::Ref<eng::GameObject> lifes;   ///< Parent of one child per segment.

  static void Describe(eng::Fields<HealthbarMulti>& f);
  /// Full segments for a health fraction, and the fill of the current one.
  static int FullSegments(float fraction, int segments);
  static float SegmentFill(float fraction, int segments);
  void UpdateDisplay() override;
  const char* typeName() const override { return "HealthbarMulti"; }
};

}  // namespace vostamar

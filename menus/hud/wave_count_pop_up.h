#pragma once
// The wave counter that pops up at dusk: "n/N" for the night that is starting, grown along its
// curve, held, and shrunk away again.
#include <string>

#include "core/day_night_cycle.h"
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class WaveCountPopUp : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> popup;  ///< The object shown; inactive while idle.
  eng::AnimationCurve scaleCurve;   ///< Scale over the grow time (shrink: backwards).
  float animationTime = 0.75f;      ///< Seconds of growing, and of shrinking; 0.75.
  float initialDelay = 0.5f;        ///< Seconds from dusk to the text and the growing; 0.5.
  float showTime = 3;               ///< Seconds shown at full size; 3.
  eng::Ref<eng::Text> targetText;   ///< The counter's label.
  bool inAnimation = false;         ///< The sequence runs; a dusk meanwhile is ignored.

  /// The counter's markup for night `number` (1-based) of `count`.
  static std::string CounterText(int number, int count);

  static void Describe(eng::Fields<WaveCountPopUp>& f);
  const char* typeName() const override { return "WaveCountPopUp"; }
  void Start() override;
  void OnDestroy() override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

 private:
  eng::Coroutine PopUpAnimation();
  eng::Coroutine PlaySoundDelayed();
  void SetPopupScale(float s);
  eng::Ref<DayNightCycle> registeredWith_;
};

}  // namespace vostamar

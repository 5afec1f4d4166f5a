#pragma once
// The "Call Night" hold button of the level HUD: holding the action fills a radial image, and a
// full fill starts the night. A release drains the fill twice as fast as holding fills it. After
// the call the button stays full and inactive until the next sunrise re-arms it.
#include "core/day_night_cycle.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class FeedbackPlayer;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class PlayerInteraction;

class NightCall : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Volume scale of the sound played when the action goes down.
  static constexpr float kStartVolume = 0.45f;
  /// Volume scale of the sound played when the fill completes.
  static constexpr float kCompleteVolume = 0.8f;
  /// Share of the fill over which the cue grows to its curve's end.
  static constexpr float kCueScaleWindow = 0.15f;
  /// Share of the fill over which the call sound rises to its full volume.
  static constexpr float kVolumeWindow = 0.3f;
  /// Share of the fill over which the backdrop becomes opaque.
  static constexpr float kBackgroundWindow = 0.4f;

  static eng::Ref<NightCall> instance;

  float nightCallTime = 1;                     ///< Seconds of holding that fill the button; 1.
  eng::Ref<eng::Image> targetGraphic;          ///< Radial fill showing currentFill.
  eng::Ref<eng::Graphic> targetFill;           ///< Zero scale at start and at each sunrise.
  eng::Ref<eng::Graphic> background;           ///< Backdrop whose alpha follows the fill.
  eng::Ref<eng::Text> nightCallCueText;        ///< Cue shown while the fill is above 0.
  eng::Ref<eng::Text> nightCallTimeText;       ///< Remaining hold time.
  eng::Ref<eng::FeedbackPlayer> fullFeedback;  ///< Played when the fill completes; none.
  eng::AnimationCurve textCueScaleCurve;       ///< Cue scale over the first 15 % of the fill.
  eng::Ref<eng::RectTransform> scaleParent;    ///< Set to unit scale every active frame.
  eng::Ref<eng::AudioSource> nightCallAudio;   ///< Carries the call sounds; volume follows fill.

  // Run-time state.
  bool active = true;       ///< Takes input; false from the completed call to the next sunrise.
  float currentFill = 0;    ///< 0..1.
  eng::Ref<PlayerInteraction> player;  ///< The hero asked whether the night may be called.
  eng::Color defaultBackgroundColor;   ///< The backdrop's colour at start.
  float nightCallTargetVolume = 1;     ///< The call source's volume at start.

  static void Describe(eng::Fields<NightCall>& f);
  const char* typeName() const override { return "NightCall"; }
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The hero can call the night now: free to call it, and a day that does not end by itself.
  bool MayCallNight();

  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}

 private:
  void ShowBackgroundAlpha();
  void ShowCue(bool shown);
  eng::Ref<DayNightCycle> registeredWith_;
};

}  // namespace vostamar

#pragma once
// Lights that follow the time of day: a colour blend through day, sunset and night, an intensity
// blend between a day and a night value, the flickering fire light lit at dusk, and occasional
// lightning that takes over from the sun for a moment.
#include <memory>

#include "core/day_night_cycle.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class AudioClip;
class AudioSource;
class GameObject;
class Light;
}  // namespace eng

namespace vostamar {

/// Base of the three day/night lights: registers with the cycle at start, leaves it at the end.
class DaytimeListenerLight : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  void OnDuskEarly() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDestroy() override;

 protected:
  void Register();

 private:
  bool registered_ = false;
};

class DaytimeSensitiveLight : public DaytimeListenerLight {
 public:
  eng::Color dayColor{1, 1, 1, 1};
  eng::Color sunsetColor;
  eng::Color nightColor;
  float dayToSunsetDuration = 2;
  float sunsetToNightDuration = 2;
  eng::Ref<eng::Light> targetLight;  ///< The light on the same object, taken at start.

  void Start() override;
  void OnDusk() override;
  void OnDawn_BeforeSunrise() override;
  static void Describe(eng::Fields<DaytimeSensitiveLight>& f);
  const char* typeName() const override { return "DaytimeSensitiveLight"; }

 private:
  eng::Coroutine Blend(eng::Color a, eng::Color b, float ab, eng::Color c, float bc);
};

class TimesensitiveLight : public DaytimeListenerLight {
 public:
  float dayIntensity = 1;
  float nightIntensity = 0;
  float blendTime = 3;
  eng::Ref<eng::Light> target;  ///< The light on the same object, taken at start.

  void Start() override;
  void OnDusk() override;
  void OnDawn_BeforeSunrise() override;
  static void Describe(eng::Fields<TimesensitiveLight>& f);
  const char* typeName() const override { return "TimesensitiveLight"; }

 private:
  eng::Coroutine Blend(float from, float to, float duration);
};

/// A fire light, dark and inactive by day: lit at dusk (with its flames), flickering through the
/// night, put out before sunrise. Registers its light as a bonfire with the colour manager.
class NightLight : public DaytimeListenerLight {
 public:
  float targetIntensity = 0.75f;
  float intensityFlickerRange = 0.15f;
  float distanceFlickerRange = 5;
  float flickerSpeed = 1;
  float fadeInTime = 2.5f;
  float fadeOutTime = 1;
  eng::Ref<eng::GameObject> flames;  ///< Shown while burning; may be none.
  float transitionTime = 2.5f;       ///< The cycle's sunrise time, taken at start.
  float targetRange = 10;            ///< The light's authored range, taken at start.
  eng::Ref<eng::Light> targetLight;  ///< The light on the same object.
  bool fullyFadedIn = false;

  float currentIntensity() const { return currentIntensity_; }
  float currentRange() const { return currentRange_; }

  void Start() override;
  void Update() override;
  void OnDusk() override;
  void OnDawn_BeforeSunrise() override;
  static void Describe(eng::Fields<NightLight>& f);
  const char* typeName() const override { return "NightLight"; }

 private:
  void Flicker();
  eng::Coroutine FadeIn();
  eng::Coroutine FadeOut();
  float currentIntensity_ = 0.75f;
  float currentRange_ = 10;
};

class LightningStriker : public eng::Behaviour {
 public:
  float minSecondsBetweenStrikes = 20;
  float maxSecondsBetweenStrikes = 120;
  eng::AnimationCurve intensityCurve;  ///< Over 0..1: how far the flash has gone.
  float maxIntensity = 3;
  float strikeDuration = 1;
  eng::Color lightningLightColor{1, 1, 1, 1};
  std::shared_ptr<eng::AudioClip> thunder;
  eng::Ref<eng::Light> mainLight;       ///< The sun.
  eng::Ref<eng::Light> lightningLight;  ///< The light on the same object.
  eng::Ref<eng::AudioSource> aSource;   ///< The audio source on the same object.
  bool inAnimation = false;
  float timer = 0;  ///< Seconds to the next strike.

  void ResetTimer();
  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<LightningStriker>& f);
  const char* typeName() const override { return "LightningStriker"; }

 private:
  eng::Coroutine Strike();
};

}  // namespace vostamar

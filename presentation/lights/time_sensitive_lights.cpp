/*
 * Drives lights from the time of day and from a random lightning timer. The listeners register
 * with the day and night cycle, whose dusk and dawn calls stop the component's running coroutines
 * and start a new blend, so two blends never write the same light at once. `NightLight` also
 * switches its whole object off between nights and hands its intensity back and forth between a
 * fade and a flicker through `fullyFadedIn`. `LightningStriker` swaps the sun for its own light
 * during a strike and then restores it.
 */
#include "presentation/lights/time_sensitive_lights.h"

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

// Repeated calls register once. With no cycle present the flag stays false, so a later call can
// still succeed.
void DaytimeListenerLight::Register() {
  if (registered_) return;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void DaytimeListenerLight::OnDestroy() {
  // The cycle is looked up again, since it may be gone by the time this object is destroyed.
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

// ---- DaytimeSensitiveLight ----

void DaytimeSensitiveLight::Describe(eng::Fields<DaytimeSensitiveLight>& f) {
  f.Field("dayColor", &DaytimeSensitiveLight::dayColor);
  f.Field("sunsetColor", &DaytimeSensitiveLight::sunsetColor);
  f.Field("nightColor", &DaytimeSensitiveLight::nightColor);
  f.Field("dayToSunsetDuration", &DaytimeSensitiveLight::dayToSunsetDuration);
  f.Field("sunsetToNightDuration", &DaytimeSensitiveLight::sunsetToNightDuration);
}

void DaytimeSensitiveLight::Start() {
  targetLight = GetComponent<eng::Light>();
  Register();
}

void DaytimeSensitiveLight::OnDusk() {
  StopAllCoroutines();
  StartCoroutine(Blend(dayColor, sunsetColor, dayToSunsetDuration, nightColor,
                       sunsetToNightDuration));
}

// Runs the dusk blend backwards: the colours are reversed and each duration stays with its own
// pair of colours.
void DaytimeSensitiveLight::OnDawn_BeforeSunrise() {
  StopAllCoroutines();
  StartCoroutine(Blend(nightColor, sunsetColor, sunsetToNightDuration, dayColor,
                       dayToSunsetDuration));
}

// Goes from `a` to `b` in `ab` seconds, then from `b` to `c` in `bc`. It starts from the given
// colour, not from what the light shows at that moment.
eng::Coroutine DaytimeSensitiveLight::Blend(eng::Color a, eng::Color b, float ab, eng::Color c,
                                            float bc) {
  const eng::Color from[2] = {a, b}, to[2] = {b, c};
  const float duration[2] = {ab, bc};
  for (int phase = 0; phase < 2; ++phase) {
    float t = 0;
    while (t <= duration[phase]) {
      t += eng::Time::deltaTime();
      // A phase of no length uses factor 1 and so shows its end colour instead of dividing by
      // zero.
      const float k = duration[phase] > 0 ? t / duration[phase] : 1;
      if (eng::Light* l = targetLight.get()) l->color = eng::Lerp(from[phase], to[phase], k).vec4();
      co_await eng::NextFrame();
    }
  }
  // The last step of a phase can land beyond its duration, so the exact final colour is written
  // here.
  if (eng::Light* l = targetLight.get()) l->color = c.vec4();
}

// ---- TimesensitiveLight ----

void TimesensitiveLight::Describe(eng::Fields<TimesensitiveLight>& f) {
  f.Field("dayIntensity", &TimesensitiveLight::dayIntensity);
  f.Field("nightIntensity", &TimesensitiveLight::nightIntensity);
  f.Field("blendTime", &TimesensitiveLight::blendTime);
}

void TimesensitiveLight::Start() {
  target = GetComponent<eng::Light>();
  Register();
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  // The level may start at night, after the dusk call, so the state is read from the cycle once
  // here.
  if (cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night)
    StartCoroutine(Blend(dayIntensity, nightIntensity, 0));
  else
    StartCoroutine(Blend(nightIntensity, dayIntensity, 0));
}

void TimesensitiveLight::OnDusk() {
  StopAllCoroutines();
  StartCoroutine(Blend(dayIntensity, nightIntensity, blendTime));
}

void TimesensitiveLight::OnDawn_BeforeSunrise() {
  StopAllCoroutines();
  StartCoroutine(Blend(nightIntensity, dayIntensity, blendTime));
}

eng::Coroutine TimesensitiveLight::Blend(float from, float to, float duration) {
  float t = 0;
  while (t <= duration) {
    t += eng::Time::deltaTime();
    // With a duration of 0 the factor stays 0: `from` shows for the pass, and the line after the
    // loop then sets `to`.
    const float k = duration > 0 ? t / duration : 0;
    if (eng::Light* l = target.get()) l->intensity = eng::Lerp(from, to, k);
    co_await eng::NextFrame();
  }
  if (eng::Light* l = target.get()) l->intensity = to;
}

// ---- NightLight ----

void NightLight::Describe(eng::Fields<NightLight>& f) {
  f.Field("targetIntensity", &NightLight::targetIntensity);
  f.Field("intensityFlickerRange", &NightLight::intensityFlickerRange);
  f.Field("distanceFlickerRange", &NightLight::distanceFlickerRange);
  f.Field("flickerSpeed", &NightLight::flickerSpeed);
  f.Field("fadeInTime", &NightLight::fadeInTime);
  f.Field("fadeOutTime", &NightLight::fadeOutTime);
  f.Field("flames", &NightLight::flames);
}

// Reads the light's authored range, registers and stores its references before switching the
// object off, as `Update` and the fades depend on them.
void NightLight::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) transitionTime = cycle->sunriseTime;
  Register();
  targetLight = GetComponent<eng::Light>();
  if (eng::Light* l = targetLight.get()) {
    l->intensity = 0;
    targetRange = l->range;
  }
  currentRange_ = targetRange;
  if (ColorAndLightManager* colours = ColorAndLightManager::instance.get())
    colours->RegisterBonfireLight(targetLight.get());
  if (eng::GameObject* f = flames.get()) f->SetActive(false);
  gameObject().SetActive(false);  // still registered: dusk lights it
}

void NightLight::Flicker() {
  const float t = eng::Time::time() * flickerSpeed;
  const float n = eng::Clamp01(eng::PerlinNoise(t, t));
  currentIntensity_ = targetIntensity + 2 * intensityFlickerRange * n - intensityFlickerRange;
  currentRange_ = targetRange + 2 * distanceFlickerRange * n - distanceFlickerRange;
}

void NightLight::Update() {
  Flicker();
  eng::Light* l = targetLight.get();
  if (!l) return;
  l->range = currentRange_;
  // During a fade only the coroutine writes the intensity; the flicker value is still computed,
  // because the fades scale it.
  if (fullyFadedIn) l->intensity = currentIntensity_;
}

void NightLight::OnDusk() {
  // The object was switched off at start or by the last fade-out, so it is activated before the
  // coroutine starts on it.
  gameObject().SetActive(true);
  StopAllCoroutines();
  StartCoroutine(FadeIn());
}

void NightLight::OnDawn_BeforeSunrise() {
  StopAllCoroutines();
  // Under an inactive parent no fade is run; the light is put straight into its faded-out state.
  if (!gameObject().activeInHierarchy()) {
    if (eng::Light* l = targetLight.get()) l->intensity = 0;
    fullyFadedIn = false;
    return;
  }
  StartCoroutine(FadeOut());
}

eng::Coroutine NightLight::FadeIn() {
  fullyFadedIn = false;
  // Waits a tenth of the cycle's sunrise time, so 10 seconds there give a wait of 1 second before
  // the flames appear.
  co_await eng::WaitForSeconds(transitionTime * 0.1f);
  if (eng::GameObject* f = flames.get()) f->SetActive(true);
  float clock = 0;
  while (clock < fadeInTime) {
    clock += eng::Time::deltaTime();
    if (eng::Light* l = targetLight.get())
      l->intensity = currentIntensity_ * eng::Clamp01(clock / fadeInTime);
    co_await eng::NextFrame();
  }
  if (eng::Light* l = targetLight.get()) l->intensity = targetIntensity;
  // From now on `Update` writes the flickering intensity.
  fullyFadedIn = true;
}

eng::Coroutine NightLight::FadeOut() {
  if (eng::GameObject* f = flames.get()) f->SetActive(false);
  // The fade writes the intensity from here on, not the flicker.
  fullyFadedIn = false;
  float clock = 0;
  while (clock < fadeOutTime) {
    clock += eng::Time::deltaTime();
    if (eng::Light* l = targetLight.get())
      l->intensity = currentIntensity_ * eng::Clamp01(1 - clock / fadeOutTime);
    co_await eng::NextFrame();
  }
  if (eng::Light* l = targetLight.get()) l->intensity = 0;
  // Comes last, once the intensity is 0; `OnDusk` activates the object again.
  gameObject().SetActive(false);
}

// ---- LightningStriker ----

void LightningStriker::Describe(eng::Fields<LightningStriker>& f) {
  f.Field("minSecondsBetweenStrikes", &LightningStriker::minSecondsBetweenStrikes);
  f.Field("maxSecondsBetweenStrikes", &LightningStriker::maxSecondsBetweenStrikes);
  f.Field("intensityCurve", &LightningStriker::intensityCurve);
  f.Field("maxIntensity", &LightningStriker::maxIntensity);
  f.Field("strikeDuration", &LightningStriker::strikeDuration);
  f.Field("lightningLightColor", &LightningStriker::lightningLightColor);
  f.Field("thunder", &LightningStriker::thunder);
}

void LightningStriker::ResetTimer() {
  timer = eng::Random::Range(minSecondsBetweenStrikes, maxSecondsBetweenStrikes);
}

// Needs the manager's sun; without it the component disables itself, and the timer never runs.
void LightningStriker::Start() {
  ColorAndLightManager* colours = ColorAndLightManager::instance.get();
  eng::Light* sun = colours ? colours->Sunlight() : nullptr;
  if (!sun) {
    SetEnabled(false);
    return;
  }
  mainLight = sun;
  lightningLight = GetComponent<eng::Light>();
  aSource = GetComponent<eng::AudioSource>();
  ResetTimer();
  // The flash shines from the sun's direction as it is at start; later turns of the sun are not
  // followed.
  transform().SetRotation(sun->transform().rotation());
}

void LightningStriker::Update() {
  // The timer stands still during a strike and is drawn anew at its end, so the chosen pause runs
  // from the end of one strike to the start of the next.
  if (inAnimation) return;
  timer -= eng::Time::deltaTime();
  if (timer <= 0) StartCoroutine(Strike());
}

eng::Coroutine LightningStriker::Strike() {
  inAnimation = true;
  eng::Light* sun = mainLight.get();
  eng::Light* flash = lightningLight.get();
  // The sun's colour and intensity are read once, before it is switched off, and serve as the base
  // of the whole flash.
  const eng::Color sunColor = sun ? eng::Color(sun->color) : eng::Color(1, 1, 1, 1);
  const float sunIntensity = sun ? sun->intensity : 1;
  // The flash first takes on the sun's look and is enabled before the sun goes dark, so the swap
  // itself does not change the brightness.
  if (flash) {
    flash->color = sunColor.vec4();
    flash->intensity = sunIntensity;
    flash->SetEnabled(true);
  }
  if (sun) sun->SetEnabled(false);
  if (eng::AudioSource* s = aSource.get()) {
    s->pitch = eng::Random::Range(0.8f, 1.2f);
    if (thunder) s->PlayOneShot(thunder);
  }
  float clock = 0;
  while (clock <= strikeDuration) {
    clock += eng::Time::deltaTime();
    const float k = strikeDuration > 0 ? clock / strikeDuration : 1;
    const float a = eng::Clamp01(intensityCurve.Evaluate(eng::Clamp01(k)));
    if (eng::Light* l = lightningLight.get()) {
      l->color = eng::Lerp(sunColor, lightningLightColor, a).vec4();
      // The curve's value moves the light from the sun's intensity to the maximum: with 1, 5 and a
      // value of 0.5 it is 3.
      l->intensity = sunIntensity + (maxIntensity - sunIntensity) * a;
    }
    co_await eng::NextFrame();
  }
  if (eng::Light* l = lightningLight.get()) l->SetEnabled(false);
  // The sun stays off until this line, so any new early exit from the strike has to enable it too.
  if (eng::Light* s = mainLight.get()) s->SetEnabled(true);
  ResetTimer();
  inAnimation = false;
}

}  // namespace vostamar

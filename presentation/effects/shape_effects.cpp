/*
 * Small visual components that each drive one look: a colour blend, an alpha, a scale or whether a
 * mesh is drawn. The timed ones add the frame's delta time to a clock of their own and turn it
 * into a fraction of a duration, which a curve or a colour blend maps to the value written; the
 * text pulse reads the global game time instead. The mesh hiding and the water colours are applied
 * once, at start or awake. No component here calls another, so each can be changed alone.
 */
#include "presentation/effects/shape_effects.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

namespace {
// Progress through a duration; 0 when the duration is 0.
float Progress(float clock, float duration) {
  // Clamping holds the value at 1 once the time is over: 0.5 s of 2 s gives 0.25, 3 s of 2 s gives
  // 1. The test keeps a zero duration from dividing by zero.
  return duration > 0 ? eng::Clamp01(clock / duration) : 0;
}
}  // namespace

// ---- PotionVialCircle ----

void PotionVialCircle::Describe(eng::Fields<PotionVialCircle>& f) {
  f.Field("disc", &PotionVialCircle::disc);
  f.Field("animTime", &PotionVialCircle::animTime);
  f.Field("activateAt", &PotionVialCircle::activateAt);
  f.Field("targetColor", &PotionVialCircle::targetColor);
}

// The colour is read once, before Update first overwrites it, so every later showing blends from
// the same colour and not from where the last blend stopped. Until then `started_` holds Update
// back.
void PotionVialCircle::Start() {
  if (eng::ShapeDisc* d = disc.get()) originalColor = d->color;
  started_ = true;
}

void PotionVialCircle::OnEnable() {
  if (eng::ShapeDisc* d = disc.get()) d->SetEnabled(false);
  clock = 0;
}

void PotionVialCircle::Update() {
  eng::ShapeDisc* d = disc.get();
  if (!d || !started_) return;
  clock += eng::Time::deltaTime();
  // The blend runs on the same clock while the disc is still hidden. With activateAt 0.5 and
  // animTime 1 the disc appears already half way to the target colour.
  if (clock > activateAt) d->SetEnabled(true);
  d->color = eng::Lerp(originalColor, targetColor, Progress(clock, animTime));
}

// ---- ProtectionDomeVisualControl ----

void ProtectionDomeVisualControl::Describe(eng::Fields<ProtectionDomeVisualControl>& f) {
  f.Field("domeVFX", &ProtectionDomeVisualControl::domeVFX);
  f.Field("domeDisc", &ProtectionDomeVisualControl::domeDisc);
  f.Field("fadeTime", &ProtectionDomeVisualControl::fadeTime);
  f.Field("fadeCurve", &ProtectionDomeVisualControl::fadeCurve);
  f.Field("domeDestroyedVFX", &ProtectionDomeVisualControl::domeDestroyedVFX);
  f.Method("ActivateDomeVFX", &ProtectionDomeVisualControl::ActivateDomeVFX);
  f.Method("DeactivateDomeVFX", &ProtectionDomeVisualControl::DeactivateDomeVFX);
  f.Method("SetDomeDiscAlpha", &ProtectionDomeVisualControl::SetDomeDiscAlpha);
}

void ProtectionDomeVisualControl::SetDomeDiscAlpha(float alpha) {
  if (eng::ShapeGroup* g = domeDisc.get()) g->SetAlpha(alpha);
}

void ProtectionDomeVisualControl::ActivateDomeVFX() {
  // The starting alpha is written before the dome is shown, so it doesn't appear with the alpha a
  // previous fade left behind. Resetting the timer lets Update fade again.
  SetDomeDiscAlpha(fadeCurve.Evaluate(0));
  fadetimer = 0;
  isDomeActivated = true;
  if (eng::GameObject* g = domeVFX.get()) g->SetActive(true);
}

void ProtectionDomeVisualControl::DeactivateDomeVFX() {
  isDomeActivated = false;
  if (eng::GameObject* g = domeDestroyedVFX.get()) g->SetActive(true);
  if (eng::GameObject* g = domeVFX.get()) g->SetActive(false);
}

void ProtectionDomeVisualControl::Update() {
  // This tests the timer before the new step is added, so the frame that passes the end still
  // writes the curve's last value: with a fadeTime of 1, 0.95 + 0.1 is clamped to 1, and the next
  // frame returns here.
  if (!isDomeActivated || fadetimer > fadeTime) return;
  fadetimer += eng::Time::deltaTime();
  SetDomeDiscAlpha(fadeCurve.Evaluate(Progress(fadetimer, fadeTime)));
}

// ---- ShapeGroupFader ----

void ShapeGroupFader::Describe(eng::Fields<ShapeGroupFader>& f) {
  f.Field("target", &ShapeGroupFader::target);
  f.Field("fadeTime", &ShapeGroupFader::fadeTime);
  f.Field("fadeCurve", &ShapeGroupFader::fadeCurve);
  f.Field("groupColor", &ShapeGroupFader::groupColor);
  f.Field("running", &ShapeGroupFader::running);
  f.Field("sprites", &ShapeGroupFader::sprites);
}

void ShapeGroupFader::Update() {
  if (!running) return;
  clock += eng::Time::deltaTime();
  const float a = fadeCurve.Evaluate(Progress(clock, fadeTime));
  if (eng::ShapeGroup* g = target.get()) {
    g->color = groupColor;
    // The curve's alpha replaces the one in `groupColor`, so only the red, green and blue authored
    // there have an effect.
    g->color.a = a;
  }
  for (auto& s : sprites)
    if (eng::Graphic* sprite = s.get()) sprite->SetAlpha(a);
  // Stopping comes after the writes, so the group and the sprites receive the value at the curve's
  // end.
  if (clock >= fadeTime) running = false;
}

// ---- LoadingPulse ----

void LoadingPulse::Describe(eng::Fields<LoadingPulse>& f) {
  f.Field("loadingText", &LoadingPulse::loadingText);
}

float LoadingPulse::AlphaAt(float seconds) {
  // The remainder of a negative number is negative, hence the absolute value first. The result is
  // a triangle wave: 5 s leaves t = 1 and alpha 0.5, 6 s leaves t = 2 and alpha 1.
  const float t = std::fmod(std::fabs(seconds), 4.0f);
  return 1 - std::fabs(t - 2) / 2;
}

void LoadingPulse::Start() {
  // An authored text wins; the component's own object is searched only when none is set.
  if (!loadingText) loadingText = GetComponent<eng::Text>();
}

void LoadingPulse::Update() {
  if (eng::Text* t = loadingText.get()) t->SetAlpha(AlphaAt(eng::Time::time()));
}

// ---- PhysicalCoinAnimator ----

void PhysicalCoinAnimator::Describe(eng::Fields<PhysicalCoinAnimator>& f) {
  f.Field("animationTime", &PhysicalCoinAnimator::animationTime);
  f.Field("animationCurve", &PhysicalCoinAnimator::animationCurve);
}

// Scaling to zero already in Awake keeps the coin from showing at full size before its first
// Update.
void PhysicalCoinAnimator::Awake() { transform().SetLocalScale(glm::vec3(0)); }

void PhysicalCoinAnimator::Update() {
  clock += eng::Time::deltaTime();
  if (clock >= animationTime) {
    // Also a time of 0 or below: full size at once instead of a curve read at infinity.
    transform().SetLocalScale(glm::vec3(1));
    // Only this component goes, the coin stays. The return keeps the curve from overwriting the
    // final scale.
    eng::Destroy(this);
    return;
  }
  transform().SetLocalScale(glm::vec3(animationCurve.Evaluate(clock / animationTime)));
}

// ---- HideMeshRendOnPlay ----

void HideMeshRendOnPlay::Describe(eng::Fields<HideMeshRendOnPlay>& f) {
  f.Field("_hideChildren", &HideMeshRendOnPlay::_hideChildren);
}

void HideMeshRendOnPlay::Start() {
  if (auto* own = GetComponent<eng::MeshRenderer>()) own->SetEnabled(false);
  if (!_hideChildren) return;
  for (eng::MeshRenderer* r : gameObject().GetComponentsInChildren<eng::MeshRenderer>())
    r->SetEnabled(false);
}

// ---- ParticleColorSchemeSync ----

void ParticleColorSchemeSync::Describe(eng::Fields<ParticleColorSchemeSync>& f) {
  f.Field("_waterfall", &ParticleColorSchemeSync::_waterfall);
  f.Field("_waterfallImpact", &ParticleColorSchemeSync::_waterfallImpact);
}

void ParticleColorSchemeSync::Awake() {
  ColorAndLightManager* manager = ColorAndLightManager::Instance();
  if (!manager || !manager->CurrentColorScheme()) return;
  const Colorscheme& scheme = *manager->CurrentColorScheme();
  if (eng::ParticleSystem* w = _waterfall.get()) {
    w->startColor =
        eng::MinMaxGradient::TwoColors(scheme.waterLightColor, scheme.waterSecondaryColor);
    // Clearing drops the particles already out, so none in the earlier colours remain beside the
    // new ones.
    w->Clear();
  }
  if (eng::ParticleSystem* i = _waterfallImpact.get()) {
    i->startColor = eng::MinMaxGradient::TwoColors(eng::Color::White(), scheme.waterLightColor);
    i->Clear();
  }
}

}  // namespace vostamar

/*
 * A hold-to-confirm button that ends the day. While active, Update raises currentFill as the
 * button is held and lets it sink otherwise, and derives the fill image, cue, countdown, volume
 * and background from that one value. At 1 it calls SwitchToNight and turns inactive; the glow
 * then drains, and OnDawn_AfterSunrise resets the display and arms the button again.
 */
#include "menus/hud/night_call.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "economy/player_interaction.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "menus/hud/hud_sounds.h"
#include "presentation/audio/audio_set.h"

namespace vostamar {

eng::Ref<NightCall> NightCall::instance;

namespace {
constexpr const char* kCallNight = "Call Night";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
void SetScale(eng::Component* c, float s) {
  if (c) c->transform().SetLocalScale({s, s, s});
}
}  // namespace

void NightCall::Describe(eng::Fields<NightCall>& f) {
  f.Field("nightCallTime", &NightCall::nightCallTime);
  f.Field("targetGraphic", &NightCall::targetGraphic);
  f.Field("targetFill", &NightCall::targetFill);
  f.Field("background", &NightCall::background);
  f.Field("nightCallCueText", &NightCall::nightCallCueText);
  f.Field("nightCallTimeText", &NightCall::nightCallTimeText);
  f.Field("fullFeedback", &NightCall::fullFeedback);
  f.Field("textCueScaleCurve", &NightCall::textCueScaleCurve);
  f.Field("scaleParent", &NightCall::scaleParent);
  f.Field("nightCallAudio", &NightCall::nightCallAudio);
}

void NightCall::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registeredWith_ = cycle;
  }
  SetScale(targetFill.get(), 0);
  player = PlayerInteraction::instance;
  // The original colour and volume are kept because later frames overwrite the background's alpha
  // and the source's volume.
  if (background) defaultBackgroundColor = background->color;
  if (nightCallAudio) nightCallTargetVolume = nightCallAudio->volume;
}

void NightCall::OnDestroy() {
  if (DayNightCycle* cycle = registeredWith_.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

bool NightCall::MayCallNight() {
  // The hero may come after the button (or be replaced): look it up while there is none.
  if (!player) player = PlayerInteraction::instance;
  const PlayerInteraction* hero = player.get();
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  return hero && cycle && hero->IsFreeToCallNight() && !cycle->automatedDaytime;
}

void NightCall::Update() {
  const float dt = eng::Time::deltaTime();
  if (!active) {
    if (currentFill > 0) {
      // Not scaled by the hold time here: from 1 the glow is gone in half a second.
      currentFill -= 2 * dt;
      ShowBackgroundAlpha();
    }
    // The countdown cue means nothing once the night is called: it goes with the drained glow
    // instead of standing at "0.0s" all night.
    if (currentFill <= 0) ShowCue(false);
    return;
  }
  if (scaleParent) scaleParent->transform().SetLocalScale({1, 1, 1});
  const bool may = MayCallNight();
  eng::Player& input = eng::Input::player();
  if (may && input.GetButtonDown(kCallNight)) {
    if (eng::AudioSource* audio = nightCallAudio.get()) {
      audio->Stop();
      PlayHudClip(audio, &AudioSet::nightCallStart, kStartVolume);
    }
  }
  // Guards the divisions below; a hold time of zero or less counts as one second.
  const float time = nightCallTime > 0 ? nightCallTime : 1;
  // Letting go drains twice as fast as holding fills. With a hold time of 2, one second of holding
  // reaches 0.5 and half a second of release empties it.
  if (may && input.GetButton(kCallNight))
    currentFill += dt / time;
  else
    currentFill -= 2 * dt / time;
  if (currentFill >= 1) {
    PlayHudClip(nightCallAudio.get(), &AudioSet::nightCallComplete, kCompleteVolume);
    if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->SwitchToNight();
    if (eng::FeedbackPlayer* feedback = fullFeedback.get()) feedback->Play();
    // Stops the held button from calling a second time; the rest of this frame still draws the
    // full state.
    active = false;
  }
  if (currentFill > 0) {
    ShowCue(true);
    if (eng::Text* text = nightCallTimeText.get()) {
      char buffer[32];
      // Counts down the hold still needed: with a hold time of 2 and a fill of 0.25 it reads 1.5s.
      std::snprintf(buffer, sizeof buffer, "%.1fs", nightCallTime * (1 - Clamp01(currentFill)));
      if (text->text != buffer) text->SetText(buffer);
    }
    // The curve is run through over the first kCueScaleWindow of the fill and then rests at its
    // end value.
    SetScale(nightCallCueText.get(),
             textCueScaleCurve.Evaluate(Clamp01(currentFill / kCueScaleWindow)));
    if (eng::AudioSource* audio = nightCallAudio.get())
      audio->volume = Clamp01(currentFill / kVolumeWindow) * nightCallTargetVolume;
  } else {
    ShowCue(false);
    SetScale(nightCallCueText.get(), 1);
  }
  ShowBackgroundAlpha();
  // Without this an idle button would sink ever further below zero, and the next hold would first
  // have to make that up. The uses above clamp for themselves.
  currentFill = Clamp01(currentFill);
  if (eng::Image* fill = targetGraphic.get()) fill->SetFillAmount(currentFill);
}

void NightCall::ShowBackgroundAlpha() {
  if (eng::Graphic* bg = background.get()) {
    eng::Color c = defaultBackgroundColor;
    // Only the alpha follows the fill, reaching full at kBackgroundWindow; the stored colour's own
    // alpha is replaced.
    c.a = Clamp01(currentFill / kBackgroundWindow);
    bg->color = c;
  }
}

void NightCall::ShowCue(bool shown) {
  if (eng::Text* cue = nightCallCueText.get()) {
    eng::GameObject& go = cue->gameObject();
    if (go.activeSelf() != shown) go.SetActive(shown);
  }
}

void NightCall::OnDawn_AfterSunrise() {
  SetScale(targetFill.get(), 0);
  if (eng::Image* fill = targetGraphic.get()) {
    SetScale(fill, 1);
    fill->SetFillAmount(0);
  }
  ShowCue(false);
  SetScale(nightCallCueText.get(), 1);
  // Zeroed before ShowBackgroundAlpha, which reads it and so turns the background fully
  // transparent.
  currentFill = 0;
  ShowBackgroundAlpha();
  active = true;
}

}  // namespace vostamar

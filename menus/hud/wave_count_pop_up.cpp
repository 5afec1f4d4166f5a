/*
 * Runs a timed sequence at dusk that grows, holds and shrinks a popup, with a second coroutine for
 * its sound. Start hides the popup and registers for the cycle's callbacks, OnDusk launches the
 * sequence, and inAnimation blocks another launch until the last step clears it. OnDestroy
 * unregisters from the same cycle that Start registered with.
 */
#include "menus/hud/wave_count_pop_up.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

namespace {
/// Seconds from writing the counter to its sound.
constexpr float kSoundDelay = 0.1f;
}  // namespace

void WaveCountPopUp::Describe(eng::Fields<WaveCountPopUp>& f) {
  f.Field("popup", &WaveCountPopUp::popup);
  f.Field("scaleCurve", &WaveCountPopUp::scaleCurve);
  f.Field("animationTime", &WaveCountPopUp::animationTime);
  f.Field("initialDelay", &WaveCountPopUp::initialDelay);
  f.Field("showTime", &WaveCountPopUp::showTime);
  f.Field("targetText", &WaveCountPopUp::targetText);
}

// Night 3 of 12 puts 3 and 12 in the numerals style, with the slash between them in bold.
std::string WaveCountPopUp::CounterText(int number, int count) {
  // The total's style is left open on purpose: the label closes it at the end.
  return "<style=Body Numerals>" + std::to_string(number) +
         "</style><style=Body Bold>/</style><style=Body Numerals>" + std::to_string(count);
}

void WaveCountPopUp::Start() {
  if (eng::GameObject* p = popup.get()) p->SetActive(false);
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registeredWith_ = cycle;
  }
}

void WaveCountPopUp::OnDestroy() {
  if (DayNightCycle* cycle = registeredWith_.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

void WaveCountPopUp::OnDusk() {
  // Two sequences at once would both write the popup's scale, and the first to finish would
  // deactivate it under the other.
  if (inAnimation) return;
  StartCoroutine(PopUpAnimation());
}

void WaveCountPopUp::SetPopupScale(float s) {
  if (eng::GameObject* p = popup.get()) p->transform().SetLocalScale({s, s, s});
}

eng::Coroutine WaveCountPopUp::PopUpAnimation() {
  inAnimation = true;
  if (eng::GameObject* p = popup.get()) p->SetActive(true);
  // The popup is active from here on but has no size, so nothing of it, including its previous
  // text, is seen during the initial delay.
  SetPopupScale(0);
  co_await eng::WaitForSeconds(initialDelay);
  // Read after the delay, so the text reflects the spawner at that moment. Its wavenumber counts
  // from 0, hence the + 1: a value of 2 is shown as 3. Without a spawner the label reads 0/0.
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  if (eng::Text* text = targetText.get())
    text->SetText(spawner ? CounterText(spawner->wavenumber + 1, spawner->WaveCount())
                          : CounterText(0, 0));
  // Started on its own and not awaited, so the wait before the sound does not hold up the growing.
  StartCoroutine(PlaySoundDelayed());
  // The tiny minimum keeps the divisions below defined when animationTime is 0 or negative.
  const float duration = std::max(animationTime, 1e-6f);
  for (float timer = 0; timer < duration;) {
    timer += eng::Time::deltaTime();
    // The timer advances before the curve is read, so the final step lands on 1 through the clamp.
    // With 0.75 s of growing, a timer of 0.375 reads the curve at 0.5.
    SetPopupScale(scaleCurve.Evaluate(std::clamp(timer / duration, 0.0f, 1.0f)));
    co_await eng::NextFrame{};
  }
  // Full size is set outright, so the hold does not depend on the value the curve ends with.
  SetPopupScale(1);
  co_await eng::WaitForSeconds(showTime);
  for (float timer = 0; timer < duration;) {
    timer += eng::Time::deltaTime();
    SetPopupScale(scaleCurve.Evaluate(std::clamp(1 - timer / duration, 0.0f, 1.0f)));
    co_await eng::NextFrame{};
  }
  SetPopupScale(0);
  if (eng::GameObject* p = popup.get()) p->SetActive(false);
  inAnimation = false;
}

eng::Coroutine WaveCountPopUp::PlaySoundDelayed() {
  co_await eng::WaitForSeconds(kSoundDelay);
  VostamarAudioManager::Oneshot(VostamarAudioManager::AudioOneShot::ShowWaveCount);
}

}  // namespace vostamar

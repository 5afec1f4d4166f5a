/*
 * Changes the music through one coroutine that works from a stored request. PlayMusic records the
 * wanted piece and fade time and starts FadeController if none is running. The controller fades
 * out, swaps the clip at silence, fades in and compares again, so a request that arrives while one
 * piece replaces another leads to a further round. Fades move logicalVolume_, which
 * SetCurrentVolume turns into the source's volume. Awake has to come first, as it fills the
 * position map that decides which pieces resume.
 */
#include "presentation/audio/music_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vostamar {

eng::Ref<MusicManager> MusicManager::instance;

namespace {

constexpr float kVolumeEpsilon = 1e-5f;  // "approximately" 0 or 1 for the logical volume

bool Approximately(float a, float b) { return std::abs(a - b) < kVolumeEpsilon; }

// The tolerance grows with the durations: around 4 s it is about 0.000004 s. The comparison is <=
// because two zero durations give a tolerance of 0 and must still match.
bool SameDuration(float a, float b) {
  return std::abs(a - b) <= MusicManager::kDurationTolerance * std::max(std::abs(a), std::abs(b));
}

}  // namespace

void MusicManager::OverrideVolume::Describe(eng::Fields<OverrideVolume>& f) {
  f.Field("audioClip", &OverrideVolume::audioClip);
  f.Field("volume", &OverrideVolume::volume);
}

void MusicManager::Describe(eng::Fields<MusicManager>& f) {
  f.Field("audioSource", &MusicManager::audioSource);
  f.Field("resumeableMusicClips", &MusicManager::resumeableMusicClips);
  f.Field("overrideVolumes", &MusicManager::overrideVolumes);
}

void MusicManager::Awake() {
  // A second manager removes its whole object and returns before it touches the shared instance,
  // so the first one stays in charge.
  if (instance && instance.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  for (const auto& clip : resumeableMusicClips)
    if (clip) resumeableMusicPlaybackPositions[clip] = 0;
  SetCurrentVolume(0);
  requestedMusic = nullptr;
  requestedFadeDuration = kWakeFadeDuration;
}

// The factor follows the piece on the source, not the requested one, so a fade-out keeps the old
// piece's factor until the swap.
float MusicManager::OverrideFactor() const {
  for (const OverrideVolume& o : overrideVolumes)
    if (o.audioClip && o.audioClip == currentMusic) return std::clamp(o.volume, 0.f, 1.f);
  return 1;
}

void MusicManager::SetCurrentVolume(float volume) {
  // std::clamp would let NaN through, so NaN is turned into silence first. A volume of 0.5 with a
  // factor of 0.8 gives v = 0.4 and a source volume of 0.16.
  logicalVolume_ = std::clamp(std::isnan(volume) ? 0.f : volume, 0.f, 1.f);
  const float v = logicalVolume_ * OverrideFactor();
  if (audioSource) audioSource->volume = v * v;
}

bool MusicManager::IsResumable(const std::shared_ptr<eng::AudioClip>& clip) const {
  return clip && resumeableMusicPlaybackPositions.count(clip) != 0;
}

// FadeController calls this before the fade-out, so a resumed piece starts again from where its
// fade began.
void MusicManager::StorePlaybackPosition() {
  if (IsResumable(currentMusic) && audioSource)
    resumeableMusicPlaybackPositions[currentMusic] = audioSource->time();
}

void MusicManager::PlayMusic(const std::shared_ptr<eng::AudioClip>& music, float fadeDuration) {
  if (music == requestedMusic && SameDuration(fadeDuration, requestedFadeDuration)) return;
  requestedMusic = music;
  requestedFadeDuration = fadeDuration > 0 ? fadeDuration : 0;
  // A running controller reads the new request by itself, and a second one would fight over the
  // same volume. The fade in progress keeps its own duration, which was passed by value.
  if (!controller_.running() && isActiveAndEnabled())
    controller_ = StartCoroutine(FadeController());
}

eng::Coroutine MusicManager::FadeTo(float target, float duration) {
  // Written as a negation so that a NaN duration also jumps straight to the target.
  if (!(duration > 0)) {
    SetCurrentVolume(target);
    co_return;
  }
  const float start = logicalVolume_;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += eng::Time::unscaledDeltaTime();
    // Interpolates from the volume at the start of the fade: from 1 to 0 over 4 s, the volume is
    // 0.75 after 1 s. The clamp stops a long last frame from overshooting.
    SetCurrentVolume(start + (target - start) * std::clamp(elapsed / duration, 0.f, 1.f));
    co_await eng::NextFrame{};
  }
  SetCurrentVolume(target);
}

eng::Coroutine MusicManager::FadeController() {
  while (true) {
    if (!requestedMusic) {
      if (currentMusic) {
        StorePlaybackPosition();
        co_await FadeTo(0, requestedFadeDuration);
        if (audioSource) {
          audioSource->Stop();
          audioSource->clip = nullptr;
        }
        currentMusic = nullptr;
      }
      if (Approximately(logicalVolume_, 0)) co_return;
      co_await eng::NextFrame{};
      continue;
    }
    if (requestedMusic != currentMusic) {
      StorePlaybackPosition();
      co_await FadeTo(0, requestedFadeDuration);  // from silence too: the whole duration
      // Read again after the fade-out, because the request may have changed while it ran.
      currentMusic = requestedMusic;
      if (audioSource) {
        audioSource->Stop();
        audioSource->clip = currentMusic;
        audioSource->SetTime(
            IsResumable(currentMusic) ? resumeableMusicPlaybackPositions[currentMusic] : 0.f);
        if (currentMusic) audioSource->Play();
      }
      SetCurrentVolume(0);
      co_await FadeTo(1, requestedFadeDuration);
      co_await eng::NextFrame{};
      continue;
    }
    if (!Approximately(logicalVolume_, 1)) SetCurrentVolume(1);
    co_return;
  }
}

void PlayMusicOnStart::Describe(eng::Fields<PlayMusicOnStart>& f) {
  f.Field("audioClip", &PlayMusicOnStart::audioClip);
  f.Field("fadeDuration", &PlayMusicOnStart::fadeDuration);
  f.Field("destroyEntireGameObject", &PlayMusicOnStart::destroyEntireGameObject);
}

// The component serves for this one request and is removed afterwards, even when no manager was
// found.
void PlayMusicOnStart::Start() {
  if (MusicManager* music = MusicManager::instance.get())
    music->PlayMusic(audioClip, fadeDuration);
  else
    eng::Log::Error("MusicManager instance not found.", this);
  if (destroyEntireGameObject)
    eng::Destroy(&gameObject());
  else
    eng::Destroy(this);
}

}  // namespace vostamar

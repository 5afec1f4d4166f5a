/*
 * Holds the playback state of a source: one main sound and a list of one-shots. The methods here
 * only change that state and hand voices back; the audio system's update advances the times,
 * assigns voices and starts them at each sound's stored time. Dropping a voice therefore loses no
 * position. Whenever a Sound is overwritten or removed, its voice has to be released first, or the
 * device voice stays marked as used.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace eng {

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.Field("clip", &AudioSource::clip);
  f.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
  f.Field("playOnAwake", &AudioSource::playOnAwake);
  f.Field("loop", &AudioSource::loop);
  f.Field("priority", &AudioSource::priority);
  f.Field("volume", &AudioSource::volume);
  f.Field("pitch", &AudioSource::pitch);
  f.Field("spatialBlend", &AudioSource::spatialBlend);
  f.Field("rolloffMode", &AudioSource::rolloffMode);
  f.Field("minDistance", &AudioSource::minDistance);
  f.Field("maxDistance", &AudioSource::maxDistance);
  f.Method("Play", &AudioSource::Play);
  f.Method("Stop", &AudioSource::Stop);
  f.Method("Pause", &AudioSource::Pause);
  f.Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
  if (Engine* e = engine()) {
    // Set before Play, which takes its start order from the system.
    system_ = &AudioSystem::Of(*e);
    system_->Add(*this);
  }
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stop needs system_ to return the voices, so it runs before the source is removed and the
  // pointer cleared.
  Stop();
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

void AudioSource::ReleaseVoices() {
  auto release = [this](Sound& s) {
    if (s.voice >= 0 && system_) system_->ReleaseVoice(s.voice);
    s.voice = -1;
  };
  release(main_);
  for (auto& o : oneShots_) release(o);
}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: a disabled source cannot play.", this);
    return;
  }
  if (main_.playing && main_.paused && main_.clip == clip) {
    UnPause();  // a held source goes on where it was
    return;
  }
  // The index is lost when main_ is replaced below, so the voice goes back first.
  if (main_.voice >= 0 && system_) system_->ReleaseVoice(main_.voice);
  // A position set while stopped is where the clip starts (a resumed piece of music); a source
  // that plays starts again from the beginning.
  double start = !main_.playing && main_.clip == clip ? main_.time : 0.0;
  main_ = Sound{};
  main_.clip = clip;
  main_.time = start;
  main_.playing = true;
  main_.fresh = true;
  main_.order = system_ ? system_->NextOrder() : 0;
}

void AudioSource::Stop() {
  ReleaseVoices();
  main_ = Sound{};
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Frees the device voices for other sources while held; each Sound keeps its time, so it can be
  // restarted there after UnPause.
  ReleaseVoices();
  main_.paused = true;
  for (auto& o : oneShots_) o.paused = true;
}

void AudioSource::UnPause() {
  main_.paused = false;
  for (auto& o : oneShots_) o.paused = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: a disabled source cannot play.", this);
    return;
  }
  Sound s;
  s.clip = oneShot;
  // Values above 1 are kept, negative ones become 0, and NaN or infinity counts as 1.
  s.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 1.f;
  s.playing = true;
  s.fresh = true;
  s.order = system_ ? system_->NextOrder() : 0;
  oneShots_.push_back(std::move(s));
}

bool AudioSource::isPlaying() const {
  if (main_.playing && !main_.paused) return true;
  // Finished one-shots are erased by the system's update, so any that remain unpaused count as
  // playing.
  for (auto& o : oneShots_)
    if (!o.paused) return true;
  return false;
}

void AudioSource::SetTime(float seconds) {
  // Takes on the current clip while stopped, so that Play finds the same clip in main_ and starts
  // from the time set here.
  if (!main_.playing) main_.clip = clip;
  if (!main_.clip || !std::isfinite(seconds)) return;
  double length = main_.clip->length();
  // Stays just short of the end, because the update treats a time at or past the length as
  // finished: 10 s on a 3 s clip becomes 2.999999.
  main_.time = std::clamp(double(seconds), 0.0, std::max(0.0, length - 1e-6));
  // A voice restarts at the new position.
  if (main_.voice >= 0 && system_) system_->ReleaseVoice(main_.voice);
  main_.voice = -1;
}

float AudioSource::DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance,
                                float distance) {
  if (!std::isfinite(distance)) return 0.f;
  float mn = std::max(minDistance, 1e-4f);
  float mx = std::max(maxDistance, mn);
  if (distance <= mn) return 1.f;
  if (mode == AudioRolloffMode::Linear) {
    // With no range between the distances the sound cuts off past the minimum, and the division
    // below is avoided.
    if (mx <= mn) return 0.f;
    // With distances 1 and 11, a listener 6 away gets 1 - 5/10 = 0.5.
    return std::clamp(1.f - (distance - mn) / (mx - mn), 0.f, 1.f);
  }
  // With a minimum of 1, a distance of 4 gives 0.25; past maxDistance the gain stays at
  // minDistance / maxDistance.
  return mn / std::min(distance, mx);
}

}  // namespace eng

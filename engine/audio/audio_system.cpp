/*
 * Drives all playback once a frame. Update first advances each sound's time, then shares the
 * device voices among the most important sounds, then sets gain and position for those that have
 * one, and last services the output. Sources and listeners register themselves as raw pointers and
 * must remove themselves before they go. The time step runs even with no output, so sounds end on
 * schedule in a silent game. A Sound's voice index and the voiceUsed flags must change together,
 * which is why voices go back through ReleaseVoice.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/al_output.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

namespace {
/// Frames between two looks at whether the device is still there.
constexpr int kDeviceCheckFrames = 30;
}  // namespace

struct AudioSystem::Impl {
  std::unique_ptr<detail::AlOutput> output;
  // One flag per device voice, empty when there is no output; char avoids the packed bits of
  // vector<bool>.
  std::vector<char> voiceUsed;
  // Fraction of a loopback frame still owed from earlier updates.
  double renderCarry = 0;
  int framesSinceCheck = 0;
  // Reused per frame.
  struct Candidate {
    AudioSource* source;
    AudioSource::Sound* sound;
    int priority;
  };
  std::vector<Candidate> candidates;

  // Takes the lowest free voice and marks it used, or returns -1 when all are taken.
  int TakeVoice() {
    for (size_t v = 0; v < voiceUsed.size(); ++v)
      if (!voiceUsed[v]) {
        voiceUsed[v] = 1;
        return int(v);
      }
    return -1;
  }
};

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() {
  // Sources keep a raw pointer to the system and test it before each use, so it is cleared here.
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

AudioSystem& AudioSystem::Of(Engine& engine) {
  if (AudioSystem* s = engine.GetModule<AudioSystem>()) return *s;
  return *engine.AddModule(std::make_unique<AudioSystem>(engine));
}

AudioSystem* AudioSystem::Find(Engine& engine) { return engine.GetModule<AudioSystem>(); }

bool AudioSystem::Open(const AudioSettings& settings) {
  for (AudioSource* s : sources_) {
    // The indices belong to the output about to be destroyed. Sounds keep their times, so the next
    // update can start them on the new output from where they are.
    s->main_.voice = -1;
    for (auto& o : s->oneShots_) o.voice = -1;
  }
  impl_->output.reset();
  impl_->voiceUsed.clear();
  impl_->renderCarry = 0;
  settings_ = settings;
  // Silence on request counts as success; false is kept for an output that could not be opened.
  if (settings.output == AudioSettings::Output::None) return true;
  std::string why;
  if (settings.output == AudioSettings::Output::Device)
    impl_->output = detail::AlOutput::OpenDevice(settings.maxVoices, why);
  else
    impl_->output =
        detail::AlOutput::OpenLoopback(settings.maxVoices, settings.loopbackFrequency, why);
  if (!impl_->output) {
    Log::Warning("No audio output (" + why + "); the game runs silent.");
    return false;
  }
  impl_->voiceUsed.assign(size_t(impl_->output->voiceCount()), 0);
  return true;
}

bool AudioSystem::hasOutput() const { return impl_->output != nullptr; }
int AudioSystem::voiceCount() const { return impl_->output ? impl_->output->voiceCount() : 0; }

std::vector<float> AudioSystem::TakeLoopbackOutput() {
  std::vector<float> out;
  out.swap(loopback_);
  return out;
}

AudioListener* AudioSystem::activeListener() const {
  return listeners_.empty() ? nullptr : listeners_.back();
}

int AudioSystem::playingSoundCount() const {
  int n = 0;
  for (AudioSource* s : sources_) {
    if (s->main_.playing && !s->main_.paused) ++n;
    for (auto& o : s->oneShots_)
      if (!o.paused) ++n;
  }
  return n;
}

int AudioSystem::voicedSoundCount() const {
  int n = 0;
  for (AudioSource* s : sources_) {
    if (s->main_.voice >= 0) ++n;
    for (auto& o : s->oneShots_)
      if (o.voice >= 0) ++n;
  }
  return n;
}

void AudioSystem::Add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}
void AudioSystem::Remove(AudioSource& s) {
  auto it = std::find(sources_.begin(), sources_.end(), &s);
  if (it != sources_.end()) sources_.erase(it);
}
void AudioSystem::Add(AudioListener& l) {
  // Removing first moves a listener that is added again to the back, where activeListener looks.
  Remove(l);
  listeners_.push_back(&l);
}
void AudioSystem::Remove(AudioListener& l) {
  auto it = std::find(listeners_.begin(), listeners_.end(), &l);
  if (it != listeners_.end()) listeners_.erase(it);
}

void AudioSystem::ReleaseVoice(int voice) {
  // Accepts -1, so callers may pass a sound's voice without checking it; after Open has cleared
  // the flags, an old index is ignored too.
  if (voice < 0 || size_t(voice) >= impl_->voiceUsed.size()) return;
  impl_->voiceUsed[size_t(voice)] = 0;
  if (impl_->output) impl_->output->Stop(voice);
}

void AudioSystem::PostLateUpdate() { Update(engine_.time().unscaledDeltaTime); }

void AudioSystem::Update(float dt) {
  // Catches NaN as well as negative steps.
  if (!(dt >= 0)) dt = 0;
  // 1. Playback time.
  for (AudioSource* s : sources_) {
    // Negative pitch holds the sound like 0 does, and a non-finite one runs at normal speed.
    float speed = std::isfinite(s->pitch) ? std::max(s->pitch, 0.f) : 1.f;
    auto advance = [&](AudioSource::Sound& snd, bool loops) {
      if (!snd.playing || snd.paused) return;
      // A sound started since the last update skips one step, so it is not charged for time before
      // it began.
      if (snd.fresh) {
        snd.fresh = false;
        return;
      }
      snd.time += double(dt) * speed;
      // A missing clip has length 0 and so ends at its first real step, even when looping.
      double length = snd.clip ? snd.clip->length() : 0;
      if (snd.time < length) return;
      if (loops && length > 0) {
        // Keeps the overshoot: a 3 s clip at 2.9 s that advances 0.3 s goes on at 0.2 s.
        snd.time = std::fmod(snd.time, length);
        return;
      }
      snd.playing = false;
      snd.time = 0;
      // The voice has to go back before the finished one-shot is erased below, which would lose
      // its index.
      ReleaseVoice(snd.voice);
      snd.voice = -1;
    };
    advance(s->main_, s->loop);
    for (auto& o : s->oneShots_) advance(o, false);
    std::erase_if(s->oneShots_, [](const AudioSource::Sound& o) { return !o.playing; });
  }
  if (!impl_->output) return;

  // 2. Voices for the most important sounds (ties: the newer sound).
  auto& cands = impl_->candidates;
  // Candidates point into the sources' one-shot vectors, so nothing may add or erase one-shots
  // until the voices are set.
  cands.clear();
  for (AudioSource* s : sources_) {
    if (s->main_.playing && !s->main_.paused && !s->main_.failed)
      cands.push_back({s, &s->main_, s->priority});
    for (auto& o : s->oneShots_)
      if (!o.paused && !o.failed) cands.push_back({s, &o, s->priority});
  }
  std::sort(cands.begin(), cands.end(), [](const Impl::Candidate& a, const Impl::Candidate& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    // Orders are larger for newer sounds, so with equal priority a new sound takes the voice of an
    // older one.
    return a.sound->order > b.sound->order;
  });
  size_t voices = impl_->voiceUsed.size();
  // Losers give up their voices before winners ask for any. With 32 voices and 40 candidates,
  // entries 32 to 39 are released, and TakeVoice can then serve newcomers among the first 32.
  for (size_t i = voices; i < cands.size(); ++i) {
    ReleaseVoice(cands[i].sound->voice);
    cands[i].sound->voice = -1;
  }
  if (cands.size() > voices) cands.resize(voices);

  // 3. Listener space.
  AudioListener* listener = activeListener();
  glm::vec3 lpos(0);
  glm::quat lrotInv(1, 0, 0, 0);
  if (listener) {
    lpos = listener->transform().position();
    lrotInv = glm::inverse(listener->transform().rotation());
  }
  for (auto& c : cands) {
    AudioSource& s = *c.source;
    AudioSource::Sound& snd = *c.sound;
    bool isMain = &snd == &s.main_;
    bool loops = isMain && s.loop;
    if (snd.voice < 0) {
      snd.voice = impl_->TakeVoice();
      if (snd.voice < 0) continue;
      if (!impl_->output->Start(snd.voice, snd.clip, snd.time, loops)) {
        ReleaseVoice(snd.voice);
        snd.voice = -1;
        // Takes the sound out of later candidate lists, so a refused start is not repeated every
        // frame while its time runs on.
        snd.failed = true;
        continue;
      }
    }
    float gain = std::clamp(s.volume, 0.f, 1.f) * snd.volumeScale;
    if (s.outputAudioMixerGroup) gain *= s.outputAudioMixerGroup->gain();
    // Zero puts the sound at the listener, which is how unplaced sounds are heard.
    glm::vec3 rel(0);
    float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    if (listener && blend > 0) {
      glm::vec3 d = s.transform().position() - lpos;
      float dg =
          AudioSource::DistanceGain(s.rolloffMode, s.minDistance, s.maxDistance, glm::length(d));
      // Blends between no attenuation and the full distance gain: a gain of 0.25 at blend 0.5
      // gives 1 - 0.75 x 0.5 = 0.625.
      gain *= 1.f + (dg - 1.f) * blend;
      // Direction is not blended: from 0.5 up the sound gets its full offset, turned into the
      // listener's own axes.
      if (blend >= 0.5f) rel = lrotInv * d;
    }
    // Sent every frame for each voiced sound, so changes to volume, pitch, group or position reach
    // sounds already playing.
    impl_->output->Set(snd.voice, gain, s.pitch, rel, loops);
  }
  impl_->output->Service();
  if (++impl_->framesSinceCheck >= kDeviceCheckFrames) {
    impl_->framesSinceCheck = 0;
    if (!impl_->output->connected()) {
      Log::Warning("The audio device was lost; the game runs silent.");
      AudioSettings silent = settings_;
      silent.output = AudioSettings::Output::None;
      // Open destroys the output and resets every voice, so the update must return before touching
      // the output again.
      Open(silent);
      return;
    }
  }

  // 4. Loopback: this frame's samples.
  if (impl_->output->isLoopback()) {
    impl_->renderCarry += double(dt) * impl_->output->frequency();
    // Only whole frames can be rendered: a step worth 333.33 frames renders 333 and carries 0.33,
    // so the total keeps pace with the time passed.
    int frames = int(impl_->renderCarry);
    impl_->renderCarry -= frames;
    impl_->output->Render(frames, loopback_);
    // Limits what piles up when nobody calls TakeLoopbackOutput: at 48,000 Hz at most 960,000
    // floats stay, and the oldest are dropped first.
    size_t cap = size_t(impl_->output->frequency()) * 2 * 10;
    if (loopback_.size() > cap)
      loopback_.erase(loopback_.begin(), loopback_.begin() + long(loopback_.size() - cap));
  }
}

}  // namespace eng

// One frame of a busy battle's sound: 64 looping sources placed round the listener and 15
// one-shots started on pooled sources, then the audio system's frame (playback time, voice
// ranking, gains and positions handed to OpenAL). Output 0 has no device (our bookkeeping only);
// output 1 is OpenAL's null device, which mixes on its own thread: the time shown is this
// thread's, our calls into OpenAL included, its mixing not.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace {

constexpr int kLoops = 64;
constexpr int kOneShotsPerFrame = 15;
constexpr int kPool = 15;

std::shared_ptr<eng::AudioClip> Tone(float hz, float seconds) {
  std::vector<float> s(size_t(seconds * 22050));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(6.2831853f * hz * float(i) / 22050);
  return eng::AudioClip::FromSamples("tone", s, 1, 22050);
}

void BM_AudioFrame(benchmark::State& state) {
  eng::EngineHarness h;
  eng::AudioSystem& audio = eng::AudioSystem::Of(h.engine());
  if (state.range(0) == 1) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    eng::AudioSettings s;
    s.output = eng::AudioSettings::Output::Device;
    s.maxVoices = 64;
    if (!audio.Open(s)) {
      state.SkipWithError("no null audio device");
      return;
    }
  }
  h.scene().CreateGameObject("ears")->AddComponent<eng::AudioListener>();
  auto loop = Tone(220, 2), shot = Tone(880, 0.25f);
  for (int i = 0; i < kLoops; ++i) {
    float a = 6.2831853f * float(i) / kLoops;
    auto* go = h.scene().CreateGameObject("loop");
    go->transform().SetPosition({std::cos(a) * 20, 0, std::sin(a) * 20});
    auto* src = go->AddComponent<eng::AudioSource>();
    src->clip = loop;
    src->loop = true;
    src->spatialBlend = 1;
    src->priority = 64 + i;
    src->Play();
  }
  std::vector<eng::AudioSource*> pool;
  for (int i = 0; i < kPool; ++i) {
    auto* src = h.scene().CreateGameObject("oneshot")->AddComponent<eng::AudioSource>();
    src->rolloffMode = eng::AudioRolloffMode::Linear;
    src->maxDistance = 80;
    pool.push_back(src);
  }
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kOneShotsPerFrame; ++i) {
      eng::AudioSource* src = pool[size_t(i)];
      src->spatialBlend = (i & 1) ? 1.f : 0.f;
      src->transform().SetPosition({float(i), 0, float(frame % 40)});
      src->priority = (i * 37) % 256;
      src->PlayOneShot(shot, 0.8f);
    }
    audio.Update(1.0f / 60.0f);
    ++frame;
  }
  state.counters["voiced"] = audio.voicedSoundCount();
  state.counters["playing"] = audio.playingSoundCount();
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

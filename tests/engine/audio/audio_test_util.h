#pragma once
// Shared pieces of the audio tests: an engine with a loopback output and generated clips.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace audiotest {

constexpr int kRate = 22050;

/// A mono sine of `hz` at amplitude `amp`, `seconds` long.
inline std::shared_ptr<eng::AudioClip> Sine(float hz, float seconds, float amp = 0.5f,
                                            int rate = kRate) {
  std::vector<float> s(size_t(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amp * std::sin(2.f * 3.14159265f * hz * float(i) / float(rate));
  return eng::AudioClip::FromSamples("sine", s, 1, rate);
}

/// Root mean square of interleaved stereo output (both channels).
inline float Rms(const std::vector<float>& out) {
  if (out.empty()) return 0;
  double sum = 0;
  for (float v : out) sum += double(v) * v;
  return float(std::sqrt(sum / double(out.size())));
}

/// Sign changes of the left channel per second.
inline float CrossingsPerSecond(const std::vector<float>& out, int rate = kRate) {
  int n = 0;
  for (size_t i = 2; i < out.size(); i += 2)
    if ((out[i] >= 0) != (out[i - 2] >= 0)) ++n;
  return float(n) / (float(out.size() / 2) / float(rate));
}

/// An engine stepping 1/60 s with a loopback output of `voices` voices.
class LoopbackEngine {
 public:
  explicit LoopbackEngine(int voices = 32) {
    eng::AudioSettings s;
    s.output = eng::AudioSettings::Output::Loopback;
    s.loopbackFrequency = kRate;
    s.maxVoices = voices;
    opened = audio().Open(s);
  }
  eng::AudioSystem& audio() { return eng::AudioSystem::Of(h.engine()); }
  eng::AudioSource* Source(const std::string& name = "source", glm::vec3 at = glm::vec3(0)) {
    auto* go = h.scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    return go->AddComponent<eng::AudioSource>();
  }
  /// Steps and answers what was mixed meanwhile.
  std::vector<float> Run(float seconds) {
    audio().TakeLoopbackOutput();
    h.StepSeconds(seconds);
    return audio().TakeLoopbackOutput();
  }
  eng::EngineHarness h{1.f / 60.f};
  bool opened = false;
};

}  // namespace audiotest

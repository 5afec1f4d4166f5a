// Opening outputs: the device (the null driver under ctest), silence without one.
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_util.h"

namespace {

// A source with a clip but no opened output still counts as playing: three steps move its time
// above zero although it never gets a voice.
TEST(AudioSystemOutput, WithoutAnOutputSoundsRunSilently) {
  eng::EngineHarness h;
  eng::AudioSystem& audio = eng::AudioSystem::Of(h.engine());
  EXPECT_EQ(&eng::AudioSystem::Of(h.engine()), &audio);  // one per engine
  EXPECT_FALSE(audio.hasOutput());
  EXPECT_EQ(audio.voiceCount(), 0);
  auto* s = h.scene().CreateGameObject("s")->AddComponent<eng::AudioSource>();
  s->clip = audiotest::Sine(300, 1);
  s->Play();
  h.Step(3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->hasVoice());
  EXPECT_GT(s->time(), 0);
}

// Accepts either outcome of opening the device, since a machine may have none. The source starts
// before Open and must pick up a voice afterwards, which is why hasVoice is checked only after the
// steps.
TEST(AudioSystemOutput, TheDeviceOpensOrTheGameRunsSilentAfterOneWarning) {
  eng::EngineHarness h;
  auto* s = h.scene().CreateGameObject("s")->AddComponent<eng::AudioSource>();
  s->clip = audiotest::Sine(300, 1);
  // Looping keeps isPlaying independent of the clip's one second length, so the later checks
  // cannot fail because the sound ran out.
  s->loop = true;
  s->Play();
  eng::ScopedLogCapture log;
  eng::AudioSettings settings;
  settings.output = eng::AudioSettings::Output::Device;
  settings.maxVoices = 4;
  bool opened = eng::AudioSystem::Of(h.engine()).Open(settings);
  h.Step(5);
  if (opened) {
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
    EXPECT_EQ(eng::AudioSystem::Of(h.engine()).voiceCount(), 4);
    EXPECT_TRUE(s->hasVoice());
  } else {
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("runs silent", eng::LogLevel::Warning));
    EXPECT_FALSE(s->hasVoice());
  }
  EXPECT_TRUE(s->isPlaying());
  // Switching outputs keeps what plays.
  eng::AudioSystem::Of(h.engine()).Open({});
  // After default settings replace the device, the source loses its voice but goes on playing.
  h.Step();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->hasVoice());
}

}  // namespace

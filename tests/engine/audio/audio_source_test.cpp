// Sources on a loopback output: what is mixed, playback time, one-shots, voices and distance.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/engine/audio/audio_test_util.h"

namespace {

using audiotest::LoopbackEngine;
using audiotest::Rms;
using audiotest::Sine;

// Plays sources and checks them in two ways: by the sound on a loopback output, and by the
// playback state as frames are stepped. The timing tests need no output and use fixed frames of
// 0.05 s; the frame in which a sound starts does not count, so n steps after Play give n - 1
// frames of time. A playing sound keeps its time whether or not it has a voice, which is what lets
// voices be taken away and given back. The distance tests compare loudness with a reference run,
// so the absolute level drops out.
TEST(AudioSourceLoopback, MixesThePlayedClipAndSilenceAfterStop) {
  LoopbackEngine e;
  ASSERT_TRUE(e.opened);
  auto* s = e.Source();
  s->clip = Sine(441, 2);
  s->Play();
  auto out = e.Run(0.5f);
  ASSERT_GT(out.size(), 10000u);
  // A sine with a peak of 0.5 has an RMS of 0.354; times 0.707 that is 0.25, with 0.1 allowed
  // either way.
  EXPECT_NEAR(Rms(out), 0.5f / std::sqrt(2.f) * 0.707f, 0.1f);
  EXPECT_NEAR(audiotest::CrossingsPerSecond(out), 882, 882 * 0.05f);  // two per period
  EXPECT_TRUE(s->hasVoice());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  // Drains what was already mixed before Stop, so that the next run hears only what follows.
  e.Run(0.05f);
  EXPECT_LT(Rms(e.Run(0.2f)), 1e-5f);
}

TEST(AudioSourcePlayback, RunsOnUnscaledTimeLoopsAndEnds) {
  eng::EngineHarness h(0.05f);
  auto* s = h.scene().CreateGameObject("s")->AddComponent<eng::AudioSource>();
  s->clip = Sine(200, 0.5f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  eng::Time::SetTimeScale(0);  // a paused game still plays its sounds
  h.Step(1);                   // the starting frame does not count
  // Four counted frames of 0.05 s make 0.2 s.
  h.Step(4);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
  s->pitch = 2;
  // At pitch 2 each frame advances the clip by 0.1 s, so two frames go from 0.2 to 0.4 and the
  // next one reaches the end at 0.5, where the time returns to 0.
  h.Step(2);
  EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
  h.Step(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);

  s->pitch = 1;
  s->loop = true;
  s->Play();
  // The first step does not count, so twelve frames give 0.6 s, which wraps to 0.1.
  h.Step(13);  // 0.6 s into a 0.5 s loop
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  h.Step(5);
  EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
  s->UnPause();
  h.Step(1);
  EXPECT_NEAR(s->time(), 0.15f, 1e-4f);
  s->Pause();
  s->Play();  // on a held source: it goes on
  EXPECT_TRUE(s->isPlaying());
  h.Step(1);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
  s->SetTime(0.3f);
  EXPECT_NEAR(s->time(), 0.3f, 1e-6f);
  s->SetTime(9);  // kept within the clip
  EXPECT_LT(s->time(), 0.5f);
}

TEST(AudioSourcePlayback, APositionSetWhileStoppedIsWherePlayStarts) {
  eng::EngineHarness h(0.05f);
  auto* s = h.scene().CreateGameObject("s")->AddComponent<eng::AudioSource>();
  auto piece = Sine(100, 40, 0.1f, 8000), other = Sine(100, 10, 0.1f, 8000);
  s->clip = piece;
  s->SetTime(37.5f);  // a piece resumed where it was left
  s->Play();
  // Three steps count as two frames: 37.5 + 0.1 = 37.6.
  h.Step(3);
  EXPECT_NEAR(s->time(), 37.6f, 1e-3f);
  s->Play();  // while playing: from the start
  EXPECT_EQ(s->time(), 0);
  s->Stop();
  // 5 s also lies within the 10 s of the other clip, so the 0 below shows that the position was
  // dropped with the old clip and not merely clamped.
  s->SetTime(5);
  s->clip = other;  // another clip put on afterwards starts at 0
  s->Play();
  EXPECT_EQ(s->time(), 0);
}

TEST(AudioSourcePlayback, OneShotsOverlapAndCountAsPlaying) {
  eng::EngineHarness h(0.05f);
  auto* s = h.scene().CreateGameObject("s")->AddComponent<eng::AudioSource>();
  auto shortClip = Sine(300, 0.2f), longClip = Sine(300, 0.4f);
  s->PlayOneShot(shortClip);
  s->PlayOneShot(longClip, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 2);
  // Five counted frames end the 0.2 s shot and leave the 0.4 s one. Four more bring it to 0.45 s,
  // past its end.
  h.Step(6);  // 0.25 s of playing
  EXPECT_EQ(s->oneShotCount(), 1);
  EXPECT_TRUE(s->isPlaying());
  h.Step(4);
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(longClip);
  // Stop ends one-shots as well as the main clip.
  s->Stop();
  EXPECT_EQ(s->oneShotCount(), 0);
  s->PlayOneShot(nullptr);  // nothing to play
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourcePlayback, DisablingStopsAndEnablingPlaysOnAwake) {
  eng::EngineHarness h;
  auto* go = h.scene().CreateGameObject("s");
  // Kept inactive until the clip is set, because playOnAwake acts at activation and would find
  // nothing to play before that.
  go->SetActive(false);
  auto* s = go->AddComponent<eng::AudioSource>();
  s->clip = Sine(300, 1);
  s->loop = true;
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  h.Step(10);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  {
    eng::ScopedLogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("disabled", eng::LogLevel::Warning));
  }
  // With this off, enabling again must not restart the clip that was cut off by disabling.
  s->playOnAwake = false;
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceVoices, TheLeastImportantSoundLosesItsVoice) {
  LoopbackEngine e(2);
  ASSERT_EQ(e.audio().voiceCount(), 2);
  auto clip = Sine(300, 5);
  auto* important = e.Source("important");
  auto* common = e.Source("common");
  // A lower number is more important, so the order here is urgent 0, important 10, common 128,
  // minor 200.
  important->priority = 10;
  common->priority = 128;
  important->clip = common->clip = clip;
  important->Play();
  common->Play();
  e.h.Step();
  EXPECT_TRUE(important->hasVoice());
  EXPECT_TRUE(common->hasVoice());

  auto* urgent = e.Source("urgent");
  urgent->priority = 0;
  urgent->clip = clip;
  urgent->Play();
  // Voices are dealt out in the frame update, so each change needs a step before hasVoice is read.
  e.h.Step();
  EXPECT_TRUE(urgent->hasVoice());
  EXPECT_TRUE(important->hasVoice());
  EXPECT_FALSE(common->hasVoice());
  EXPECT_TRUE(common->isPlaying());  // it goes on without a voice
  EXPECT_EQ(e.audio().playingSoundCount(), 3);
  EXPECT_EQ(e.audio().voicedSoundCount(), 2);

  auto* minor = e.Source("minor");
  minor->priority = 200;
  minor->clip = clip;
  minor->Play();
  e.h.Step();
  // Minor is the newest sound but has the lowest priority: age counts only between equals.
  EXPECT_FALSE(minor->hasVoice());

  urgent->Stop();  // the freed voice goes to the best waiting sound
  e.h.Step();
  EXPECT_TRUE(common->hasVoice());
  EXPECT_FALSE(minor->hasVoice());
  EXPECT_GT(common->time(), 0.05f);  // it resumed where its time had run to
}

TEST(AudioSourceVoices, AmongEqualPrioritiesTheNewestSoundIsHeard) {
  LoopbackEngine e(1);
  auto* a = e.Source("a");
  auto* b = e.Source("b");
  a->clip = b->clip = Sine(300, 5);
  a->Play();
  e.h.Step();
  b->Play();
  e.h.Step();
  // Both sources keep the default priority, so the one voice goes to b for having started later.
  EXPECT_TRUE(b->hasVoice());
  EXPECT_FALSE(a->hasVoice());
}

TEST(AudioSourceDistance, RolloffGainTable) {
  using M = eng::AudioRolloffMode;
  struct Case {
    M mode;
    float min, max, distance, gain;
  };
  // Linear falls evenly from the minimum to the maximum: at 40.5 it is (80 - 40.5) / 79 = 0.5.
  // Logarithmic is minimum / distance, with the distance held at the maximum: at 100 with a range
  // of 2 to 10 it is 2 / 10 = 0.2. Both give 1 inside the minimum.
  const Case cases[] = {
      {M::Linear, 1, 80, 0, 1},
      {M::Linear, 1, 80, 1, 1},
      {M::Linear, 1, 80, 40.5f, 0.5f},
      {M::Linear, 1, 80, 80, 0},
      {M::Linear, 1, 80, 500, 0},
      {M::Logarithmic, 1, 500, 0.5f, 1},
      {M::Logarithmic, 1, 500, 2, 0.5f},
      {M::Logarithmic, 1, 500, 4, 0.25f},
      {M::Logarithmic, 2, 10, 100, 0.2f},  // no quieter beyond the maximum
      {M::Linear, 5, 5, 6, 0},             // degenerate range: silent past it
  };
  for (const auto& c : cases)
    EXPECT_NEAR(eng::AudioSource::DistanceGain(c.mode, c.min, c.max, c.distance), c.gain, 1e-5f)
        << "distance " << c.distance;
  // An invalid distance gives silence, so no NaN gets into the mix.
  EXPECT_EQ(eng::AudioSource::DistanceGain(M::Linear, 1, 80, NAN), 0);
}

TEST(AudioSourceDistance, APlacedOneShotIsAttenuatedByDistanceFromTheListener) {
  LoopbackEngine e;
  e.h.scene().CreateGameObject("ears")->AddComponent<eng::AudioListener>();
  auto clip = Sine(441, 1);
  // Measures one shot at a given distance and returns its loudness. The source is destroyed and
  // its tail drained before returning, or it would be heard in the next measurement.
  auto level = [&](float blend, float distance) {
    auto* s = e.Source("shot", {0, 0, distance});
    s->spatialBlend = blend;
    s->rolloffMode = eng::AudioRolloffMode::Linear;
    s->maxDistance = 80;
    s->PlayOneShot(clip);
    float rms = Rms(e.Run(0.3f));
    eng::Destroy(&s->gameObject());
    e.Run(0.05f);
    return rms;
  };
  float reference = level(0, 0);
  ASSERT_GT(reference, 0.05f);
  struct Case {
    float blend, distance, gain;
  };
  // At 20.75 the linear gain is (80 - 20.75) / 79 = 0.75. The blend mixes the plain and the
  // attenuated level: 0.5 at distance 80 gives 0.5 * 1 + 0.5 * 0 = 0.5, and a blend of 0 ignores
  // distance.
  const Case cases[] = {{1, 0.5f, 1}, {1, 20.75f, 0.75f}, {1, 40.5f, 0.5f},
                        {1, 100, 0},  {0, 100, 1},        {0.5f, 80, 0.5f}};
  for (const auto& c : cases)
    EXPECT_NEAR(level(c.blend, c.distance) / reference, c.gain, 0.05f)
        << "blend " << c.blend << " at " << c.distance;
}

TEST(AudioSourceDistance, WithoutAListenerPlacedSoundsPlayUnattenuated) {
  LoopbackEngine e;
  auto* near = e.Source("near");
  near->clip = Sine(441, 1);
  near->Play();
  float reference = Rms(e.Run(0.3f));
  near->Stop();
  // 300 is far beyond the maximum of 80, so with a listener at the origin this source would be
  // silent.
  auto* far = e.Source("far", {0, 0, 300});
  far->spatialBlend = 1;
  far->rolloffMode = eng::AudioRolloffMode::Linear;
  far->maxDistance = 80;
  far->clip = near->clip;
  far->Play();
  e.Run(0.02f);
  EXPECT_NEAR(Rms(e.Run(0.3f)) / reference, 1, 0.05f);

  // The listener enabled last is the one in use.
  auto* a = e.h.scene().CreateGameObject("a")->AddComponent<eng::AudioListener>();
  auto* b = e.h.scene().CreateGameObject("b")->AddComponent<eng::AudioListener>();
  EXPECT_EQ(e.audio().activeListener(), b);
  // Disabling the current listener hands the role back to the one enabled before it, so the scene
  // is not left without one.
  b->SetEnabled(false);
  EXPECT_EQ(e.audio().activeListener(), a);
}

}  // namespace

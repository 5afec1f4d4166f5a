// Clips: made in memory, written and decoded, refused when broken, streamed while playing.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/register_types.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/engine/audio/audio_test_util.h"

namespace {

using audiotest::Sine;

// Takes clips through their whole life: built from samples, saved and decoded, loaded through the
// content system and streamed to a loopback output. A refused clip comes back as null with a
// logged error, so the tests capture the log and check both. Files are written to a scoped folder,
// and the tests use plain sine tones because their length, loudness and zero crossings are known
// beforehand.
TEST(AudioClipMemory, FromSamplesRefusesWhatMakesNoClip) {
  eng::ScopedLogCapture log;
  struct Case {
    size_t samples;
    int channels, rate;
  };
  // In order: no samples, three samples that do not divide into two channels, an unsupported
  // channel count, a rate of zero and a rate far too high. Each logs one error, hence the count of
  // 5.
  const Case bad[] = {{0, 1, 22050}, {3, 2, 22050}, {10, 3, 22050}, {10, 1, 0}, {10, 1, 10000000}};
  for (const auto& c : bad)
    EXPECT_EQ(
        eng::AudioClip::FromSamples("x", std::vector<float>(c.samples, 0.f), c.channels, c.rate),
        nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 5);
  // Four values in two channels are two samples per channel, so the length is 2 / 8000 s.
  // Conversion scales by 32767 and rounds: 0.5 gives 16384, -2 is first clamped to -1, and NaN
  // becomes silence.
  auto clip = eng::AudioClip::FromSamples("s", {0.5f, -2.f, NAN, 1.f}, 2, 8000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 2.f / 8000);
  EXPECT_EQ(clip->pcm(), (std::vector<int16_t>{16384, -32767, 0, 32767}));
}

TEST(AudioClipFiles, WrittenFilesDecodeAgain) {
  eng::ScopedSaveFolder dir;
  auto clip = Sine(500, 0.5f);
  for (const char* ext : {".wav", ".ogg", ".flac"}) {
    std::string path = dir / (std::string("tone") + ext);
    ASSERT_TRUE(clip->SaveToFile(path)) << ext;
    auto back = eng::AudioClip::LoadFromFile(path);
    ASSERT_TRUE(back) << ext;
    EXPECT_EQ(back->channels(), 1);
    EXPECT_EQ(back->frequency(), audiotest::kRate);
    EXPECT_NEAR(back->length(), 0.5f, 0.01f) << ext;
    EXPECT_EQ(back->name(), "tone");
    EXPECT_EQ(back->loadType(), eng::AudioClip::LoadType::DecompressOnLoad);
    // Vorbis is lossy, so the .ogg file is held only to its format and approximate length.
    if (std::string(ext) != ".ogg") {
      EXPECT_EQ(back->pcm(), clip->pcm()) << ext;  // lossless
    }
  }
  eng::ScopedLogCapture log;
  EXPECT_FALSE(clip->SaveToFile(dir / "tone.mp3"));
  EXPECT_TRUE(log.Contains("no sound format", eng::LogLevel::Error));
}

TEST(AudioClipFiles, BrokenFilesAreRefusedWithALoggedError) {
  eng::ScopedSaveFolder dir;
  std::string good = dir / "good.wav";
  ASSERT_TRUE(Sine(500, 0.2f)->SaveToFile(good));
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto write = [&](const std::string& name, const std::string& data) {
    std::ofstream(dir / name, std::ios::binary) << data;
    return dir / name;
  };
  // The random data begins with the Ogg signature, so it gets past a check of the first bytes. Its
  // explicit length of 40 keeps the zero byte inside the string, which would otherwise end it
  // there.
  const std::string broken[] = {
      write("empty.wav", ""),
      write("header.wav", bytes.substr(0, 20)),  // cut inside the header
      write("random.ogg", std::string("OggS\x13\x7f\x00\xfe garbage that is no sound at all", 40)),
      dir / "missing.wav",
      VOSTAMAR_SOURCE_DIR "/content/assets/test/audio/corrupt.wav",
  };
  for (const auto& path : broken) {
    eng::ScopedLogCapture log;
    EXPECT_EQ(eng::AudioClip::LoadFromFile(path), nullptr) << path;
    EXPECT_TRUE(log.Contains("cannot be decoded", eng::LogLevel::Error)) << path;
  }
  // Samples cut short: what decoded is kept, with a warning.
  eng::ScopedLogCapture log;
  // Half the bytes of a 0.2 s file leave about 0.1 s of sound. The decoder may also refuse the
  // file, and then it must log that like any other broken one.
  auto cut = eng::AudioClip::LoadFromFile(write("cut.wav", bytes.substr(0, bytes.size() / 2)));
  if (cut) {
    EXPECT_LT(cut->length(), 0.2f);
    EXPECT_GT(cut->length(), 0.05f);
  } else {
    EXPECT_TRUE(log.Contains("cannot be decoded", eng::LogLevel::Error));
  }
}

TEST(AudioClipContent, SoundFilesAreClipAssetsAndBrokenOnesAreLoadErrors) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  eng::RegisterAudioTypes(content.types());
  eng::ScopedLogCapture log;
  EXPECT_EQ(content.Load<eng::AudioClip>("assets/test/audio/corrupt.wav"), nullptr);
  // The failure has to reach the content system's own error count as well as the log.
  EXPECT_EQ(content.TakeErrorCount(), 1);
  EXPECT_TRUE(log.Contains("corrupt.wav' cannot be decoded", eng::LogLevel::Error));
}

TEST(AudioClipStreaming, AStreamedClipPlaysPastItsBuffersAndLoops) {
  eng::ScopedSaveFolder dir;
  std::string path = dir / "long.wav";
  ASSERT_TRUE(Sine(441, 2.5f)->SaveToFile(path));
  auto clip = eng::AudioClip::LoadFromFile(path, eng::AudioClip::LoadType::Streaming);
  ASSERT_TRUE(clip);
  // A streamed clip keeps no decoded samples in memory, yet its length is known from the file at
  // once.
  EXPECT_TRUE(clip->pcm().empty());
  EXPECT_NEAR(clip->length(), 2.5f, 1e-3f);

  audiotest::LoopbackEngine e;
  auto* s = e.Source();
  s->clip = clip;
  s->loop = true;
  s->Play();
  // Four stream buffers hold 1.5 s; two loops need many refills and a wrap.
  for (int second = 0; second < 6; ++second) {
    // Six seconds of a 2.5 s clip wrap at 2.5 s and at 5 s. A gap at a refill would lower the
    // loudness, and a bad join would disturb the 882 crossings, two per period of 441 Hz.
    auto out = e.Run(1.f);
    EXPECT_GT(audiotest::Rms(out), 0.15f) << "second " << second;
    EXPECT_NEAR(audiotest::CrossingsPerSecond(out), 882, 882 * 0.05f) << "second " << second;
  }
  // Started part-way through, it picks up from there; without a loop it ends.
  s->loop = false;
  s->Play();
  // From 2 s only 0.5 s of the clip remains, so a run of 0.6 s goes past its end.
  s->SetTime(2.f);
  e.Run(0.6f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LT(audiotest::Rms(e.Run(0.3f)), 1e-5f);
}

}  // namespace

// The placeholder sounds checked in under content/audio: every clip of the sound set (two variants
// of each set) and every loop is there, decodes, is short (the music streams), mono and 22 kHz,
// and no two sound alike.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/register_types.h"
#include "engine/content/content.h"

namespace {

TEST(PlaceholderSounds, EveryClipDecodesShortMonoAndDistinct) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  eng::RegisterAudioTypes(content.types());
  struct Folder {
    const char* path;
    size_t count;
    float minLength, maxLength;
    eng::AudioClip::LoadType load;
  };
  using Load = eng::AudioClip::LoadType;
  const Folder folders[] = {
      {"audio/sfx", 112 + 85, 0.05f, 1.5f, Load::DecompressOnLoad},
      {"audio/music", 4, 20, 40, Load::Streaming},
      {"audio/ambience", 3, 4, 20, Load::DecompressOnLoad},
  };
  std::set<size_t> sounds;
  for (const auto& f : folders) {
    auto clips = content.LoadAll<eng::AudioClip>(f.path);
    EXPECT_EQ(clips.size(), f.count) << f.path;
    for (const auto& c : clips) {
      EXPECT_EQ(c->channels(), 1) << c->path();
      EXPECT_EQ(c->frequency(), 22050) << c->path();
      EXPECT_GE(c->length(), f.minLength) << c->path();
      EXPECT_LE(c->length(), f.maxLength) << c->path();
      EXPECT_EQ(c->loadType(), f.load) << c->path();
      if (f.load == Load::Streaming) continue;  // a streamed clip holds no samples
      std::string_view bytes(reinterpret_cast<const char*>(c->pcm().data()),
                             c->pcm().size() * sizeof(int16_t));
      EXPECT_TRUE(sounds.insert(std::hash<std::string_view>{}(bytes)).second)
          << c->path() << " sounds like another clip";
    }
  }
  EXPECT_EQ(content.TakeErrorCount(), 0);
  // The names the sound set and the music and ambience use.
  for (const char* p : {"audio/sfx/crossbowShow.ogg", "audio/sfx/steamCastle.ogg",
                        "audio/sfx/wardrobeCog.ogg", "audio/music/nightMusic.ogg",
                        "audio/music/finalNightMusic.ogg", "audio/music/trialsMusic.ogg",
                        "audio/ambience/nightAmbience.ogg"})
    EXPECT_TRUE(content.IsAssetLoaded(p)) << p;
}

}  // namespace

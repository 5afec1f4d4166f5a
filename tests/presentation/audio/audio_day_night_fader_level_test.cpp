// The game's sound through a scripted day and night of the demo level, started as the game starts
// and heard through the loopback output: the music manager and sound set of the persistent
// scene, the level's ambience fader, and the night-survived jingle at dawn.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "presentation/audio/music_manager.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {
namespace {

constexpr float kDelta = 1.0f / 30.0f;

// Root mean square of the samples, summed in double so that a long capture keeps its precision. An
// empty capture counts as silence instead of dividing by zero.
float Rms(const std::vector<float>& out) {
  double sum = 0;
  for (float v : out) sum += double(v) * v;
  return out.empty() ? 0.f : float(std::sqrt(sum / double(out.size())));
}

class DemoLevelAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's saves. The
    // folder is also removed first, so nothing left by an earlier run is loaded.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_level_audio_" + std::to_string(::getpid())) / "data";
    std::filesystem::remove_all(data_.parent_path());
    eng::Files::SetPersistentDataPath(data_.string());
    // The mode is static and would otherwise carry over from another test in the same process.
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    content_ = &eng::Content::Install(engine_, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    eng::AudioSettings s;
    s.output = eng::AudioSettings::Output::Loopback;
    opened_ = eng::AudioSystem::Of(engine_).Open(s);
  }
  void TearDown() override {
    // The scenes go while the engine, the content and the data folder still exist, so components
    // that use them during their teardown still find them.
    engine_.scenes().DestroyEverything();
    std::filesystem::remove_all(data_.parent_path());
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the loop, so one met in the last frame still counts. The limit is simulated
    // time in steps of kDelta: 1 second is about 30 frames, however long they take to run.
    for (float t = 0; t < seconds; t += kDelta) {
      if (done()) return true;
      engine_.RunFrame(kDelta);
    }
    return done();
  }
  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }
  std::shared_ptr<eng::Asset> Asset(const std::string& path) { return content_->LoadAsset(path); }
  float Db(const char* name) {
    auto mixer = std::dynamic_pointer_cast<eng::AudioMixer>(Asset("assets/audio/main_mixer.json"));
    // The start value 1 matches none of the levels the test expects (0, -3 and -80), so a failed
    // read cannot pass for a real one.
    float db = 1;
    EXPECT_TRUE(mixer && mixer->GetFloat(name, db));
    return db;
  }
  static bool Night() {
    // Without a cycle instance this reads as not night, so a wait for the night keeps running
    // while the level is still loading.
    return DayNightCycle::instance &&
           DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night;
  }
  // Whether any pooled source plays this clip now.
  static bool Playing(const std::shared_ptr<eng::AudioClip>& clip) {
    VostamarAudioManager* m = VostamarAudioManager::instance.get();
    if (!m) return false;
    // Finished sounds may still be listed in a source, hence the check of the playing flag besides
    // the clip.
    for (auto& s : m->oneshotSourcePool)
      for (auto& sound : s.aSource->oneShots())
        if (sound.clip == clip && sound.playing) return true;
    return false;
  }

  std::filesystem::path data_;
  eng::Engine engine_;
  eng::Content* content_ = nullptr;
  bool opened_ = false;
};

TEST_F(DemoLevelAudio, NightMusicComesAtDuskAndGoesAtDawnWithTheAmbience) {
  ASSERT_TRUE(opened_);
  // Capturing starts before the game does, so errors logged during loading count in the final
  // check too.
  eng::ScopedLogCapture log;
  StartGame(engine_, "DemoLevel");
  ASSERT_TRUE(RunUntil([] { return LocalGamestate::InMatch(); }, 30));
  MusicManager* music = MusicManager::instance.get();
  VostamarAudioManager* sounds = VostamarAudioManager::instance.get();
  ASSERT_TRUE(music && sounds);
  ASSERT_TRUE(sounds->audioContent);
  EXPECT_EQ(music->requestedMusic, nullptr);  // the level fades the title music out
  EXPECT_NEAR(Db("DayEnvVolume"), 0, 1e-4f);
  EXPECT_EQ(Db("NightEnvVolume"), -80);

  ASSERT_TRUE(RunUntil(Night, 30));
  const auto night = Asset("audio/music/nightMusic.ogg");
  EXPECT_EQ(music->requestedMusic, night);
  Run(1);
  EXPECT_EQ(Db("DayEnvVolume"), -80);
  EXPECT_NEAR(Db("NightEnvVolume"), -3, 1e-3f);  // the mixer's authored night level
  Run(5.5f);  // the night music fades in
  EXPECT_EQ(music->currentMusic, night);
  EXPECT_EQ(music->CurrentVolume(), 1);
  // Throws away the output gathered so far, so that the level measured next comes from the
  // following half second alone, when the music is at full volume.
  eng::AudioSystem::Of(engine_).TakeLoopbackOutput();
  Run(0.5f);
  EXPECT_GT(Rms(eng::AudioSystem::Of(engine_).TakeLoopbackOutput()), 0.01f);

  bool jingle = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The jingle may start and end while the night still lasts, so it is looked for before
        // each frame and remembered once heard. Looking before the night test also catches a
        // jingle that starts in the very frame that ends the night.
        jingle = jingle || Playing(sounds->audioContent->nightSurvived);
        return !Night();
      },
      120));
  EXPECT_TRUE(jingle);
  EXPECT_EQ(music->requestedMusic, nullptr);
  // One second into a fade of 4 s the volume should be near 0.75, so 0.9 leaves room for the frame
  // in which the fade begins.
  Run(1);
  EXPECT_LT(music->CurrentVolume(), 0.9f);  // fading to silence over 4 s
  EXPECT_NEAR(Db("DayEnvVolume"), 0, 1e-4f);
  EXPECT_EQ(Db("NightEnvVolume"), -80);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace vostamar

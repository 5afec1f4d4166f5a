// Mixer groups and their exposed decibel parameters.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio/register_types.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_util.h"

namespace {

// Turns decibel settings into the gain heard from a source. Each group multiplies its own gain by
// that of its parents, and exposed parameters change a group's level by name while the mixer runs.
// Mixer builds a small tree with Music and SFX under Master; OnLoaded must run after the lists are
// filled, because it links groups and parameters from them. Later tests feed it broken trees, play
// a source through a group and load a mixer from content.
std::shared_ptr<eng::AudioMixer> Mixer() {
  auto m = std::make_shared<eng::AudioMixer>();
  m->groups = {{"Master", "", 0}, {"Music", "Master", 0}, {"SFX", "Master", -6}};
  m->exposedParameters = {{"MasterVolume", "Master", 0}, {"SettingsSFXVolume", "SFX", -6}};
  m->OnLoaded();
  return m;
}

TEST(AudioMixerDecibels, ConvertToLinearGain) {
  struct Case {
    float db, gain;
  };
  // Gain is 10^(dB / 20), so -20 gives 0.1. At -80 and below it is exactly 0, while -79.9 still
  // gives about 0.0001; at the top it stops at 10, so 40 dB gives the same as 20. NaN counts as
  // silence.
  const Case cases[] = {{0, 1},   {-6.0206f, 0.5f}, {-20, 0.1f},  {-40, 0.01f}, {-79.9f, 1.012e-4f},
                        {-80, 0}, {-200, 0},        {6.0206f, 2}, {20, 10},     {40, 10},
                        {NAN, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(eng::DecibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-7f) << c.db << " dB";
  EXPECT_NEAR(eng::GainToDecibels(0.5f), -6.0206f, 1e-3f);
  // 0.0001 is exactly -80 dB, where the floor begins. Zero and negative gains have no logarithm
  // and end at the same floor.
  EXPECT_EQ(eng::GainToDecibels(1e-4f), -80);
  EXPECT_EQ(eng::GainToDecibels(0), -80);
  EXPECT_EQ(eng::GainToDecibels(-1), -80);
}

TEST(AudioMixerGroups, ParametersScaleTheirGroupAndItsChildren) {
  auto m = Mixer();
  auto master = m->FindGroup("Master"), sfx = m->FindGroup("SFX"), music = m->FindGroup("Music");
  ASSERT_TRUE(master && sfx && music);
  EXPECT_EQ(sfx->parent(), master.get());
  EXPECT_NEAR(sfx->gain(), 0.5012f, 1e-3f);
  ASSERT_TRUE(m->SetFloat("MasterVolume", -6.0206f));
  EXPECT_NEAR(music->gain(), 0.5f, 1e-4f);
  // SFX's own -6 dB is a gain of 0.5012; halved by Master it becomes 0.2506.
  EXPECT_NEAR(sfx->gain(), 0.2506f, 1e-3f);
  float db = 0;
  ASSERT_TRUE(m->GetFloat("SettingsSFXVolume", db));
  EXPECT_FLOAT_EQ(db, -6);
  m->SetFloat("MasterVolume", -500);  // kept at the floor
  m->GetFloat("MasterVolume", db);
  EXPECT_EQ(db, -80);
  EXPECT_EQ(music->gain(), 0);
  // The authored level stays what the asset says, whatever has been set since.
  ASSERT_TRUE(m->GetAuthoredFloat("MasterVolume", db));
  EXPECT_EQ(db, 0);
  EXPECT_FALSE(m->GetAuthoredFloat("NoSuchVolume", db));

  eng::ScopedLogCapture log;
  EXPECT_FALSE(m->SetFloat("NoSuchVolume", 0));
  EXPECT_FALSE(m->SetFloat("MasterVolume", NAN));
  EXPECT_FALSE(m->GetFloat("NoSuchVolume", db));
  // Two errors for three failed calls: one of them reports the failure through its return value
  // alone.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  // A group keeps its mixer alive.
  std::weak_ptr<eng::AudioMixer> weak = m;
  // After this the test holds the mixer only through its groups, so the weak pointer shows whether
  // they own it.
  m.reset();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(sfx->audioMixer(), weak.lock().get());
}

TEST(AudioMixerGroups, BadTreesAreLoggedAndBecomeRoots) {
  auto m = std::make_shared<eng::AudioMixer>();
  // Five faults: A and B are each other's parent, C names an unknown parent, C appears twice, one
  // group has no name, and the parameter points at an unknown group.
  m->groups = {{"A", "B", 0}, {"B", "A", 0}, {"C", "Nowhere", 0}, {"C", "", 0}, {"", "", 0}};
  m->exposedParameters = {{"P", "Missing", 0}};
  eng::ScopedLogCapture log;
  m->OnLoaded();
  EXPECT_GE(log.Count(eng::LogLevel::Error), 5);
  auto a = m->FindGroup("A"), b = m->FindGroup("B"), c = m->FindGroup("C");
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->parent() == nullptr || b->parent() == nullptr);  // the cycle is cut
  EXPECT_EQ(c->parent(), nullptr);
  // Gain is found by walking up the parents, so with the cycle left in place this would never
  // finish. At 0 dB throughout, the result is 1 whichever link was cut.
  EXPECT_EQ(a->gain(), 1);
}

TEST(AudioMixerGroups, AGroupAtTheFloorSilencesItsSources) {
  audiotest::LoopbackEngine e;
  auto m = Mixer();
  auto* s = e.Source();
  s->outputAudioMixerGroup = m->FindGroup("SFX");
  s->clip = audiotest::Sine(441, 2);
  s->loop = true;
  s->Play();
  float before = audiotest::Rms(e.Run(0.3f));
  EXPECT_GT(before, 0.05f);
  m->SetFloat("SettingsSFXVolume", 0);
  // SFX starts at -6 dB, so setting it to 0 raises the level by a factor of 10^(6 / 20) = 1.995.
  EXPECT_NEAR(audiotest::Rms(e.Run(0.3f)) / before, 1.995f, 0.1f);  // +6 dB
  m->SetFloat("SettingsSFXVolume", -80);
  // Lets sound mixed before the change run out, since the next check demands exact silence.
  e.Run(0.05f);
  EXPECT_EQ(audiotest::Rms(e.Run(0.3f)), 0);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioMixerContent, FieldsNameAGroupOfAMixerFile) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  eng::RegisterAudioTypes(content.types());
  eng::Scene& scene = h.engine().scenes().CreateScene("Text");
  content.PopulateFromText(scene, R"({"objects": [{"id": 1, "name": "Music", "components": [
      {"type": "AudioSource", "fields": {
        "outputAudioMixerGroup": "assets/test/audio/test_mixer.json#Music",
        "playOnAwake": false, "rolloffMode": "Linear", "priority": 3}}]}]})",
                           "test.json");
  EXPECT_EQ(content.TakeErrorCount(), 0);
  auto* s = scene.objects().front()->GetComponent<eng::AudioSource>();
  ASSERT_TRUE(s && s->outputAudioMixerGroup);
  EXPECT_EQ(s->outputAudioMixerGroup->name(), "Music");
  EXPECT_EQ(s->outputAudioMixerGroup->path(), "assets/test/audio/test_mixer.json#Music");
  EXPECT_EQ(s->rolloffMode, eng::AudioRolloffMode::Linear);
  // Saving must write the reference back in its file#group form, or the scene would lose its group
  // on the next load.
  EXPECT_NE(content.SaveScene(scene).find("test_mixer.json#Music"), std::string::npos);
  // Parameters from the file; the mixer is shared with every other field naming it.
  auto mixer = content.Load<eng::AudioMixer>("assets/test/audio/test_mixer.json");
  ASSERT_TRUE(mixer);
  // The same object, not an equal copy: a volume set on this mixer has to reach the source's
  // group.
  EXPECT_EQ(s->outputAudioMixerGroup->audioMixer(), mixer.get());
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, -6);

  eng::ScopedLogCapture log;
  // Clears the count so that the 3 below covers just these bad paths: an unknown group, an empty
  // group name and a file that does not exist.
  content.TakeErrorCount();
  for (const char* bad :
       {"assets/test/audio/test_mixer.json#Nothing", "assets/test/audio/test_mixer.json#",
        "assets/test/audio/none.json#Music"})
    EXPECT_EQ(content.LoadAsset(bad), nullptr) << bad;
  EXPECT_EQ(content.TakeErrorCount(), 3);
  EXPECT_TRUE(log.Contains("no part named 'Nothing'", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("none.json' not found", eng::LogLevel::Error));
}

}  // namespace

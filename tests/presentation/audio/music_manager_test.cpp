/*
 * Exercises the fades between music pieces by sending requests to a music manager and stepping the
 * engine in simulated time. A request is carried out by a running controller: a wait or a fade-out
 * of one fade length, then the change of clip, then a fade-in of the same length. The tests look
 * at the request, the logical volume and the audio source separately, since the request changes at
 * once while the other two follow over time. The source plays at the square of the logical volume.
 */
#include "presentation/audio/music_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

// A low rate keeps the long pieces small: 60 s are 480,000 samples.
constexpr int kRate = 8000;

std::shared_ptr<eng::AudioClip> Piece(const char* name, float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate), 0.1f);
  return eng::AudioClip::FromSamples(name, s, 1, kRate);
}

// A music manager on a looping source; piece A resumes where it stopped, B does not.
struct MusicFixture {
  explicit MusicFixture(std::vector<MusicManager::OverrideVolume> overrides = {}) {
    auto* go = h.scene().CreateGameObject("Music");
    // The object stays inactive while it is put together, so that the manager wakes only at
    // SetActive(true), with its source, resumable pieces and overrides already set.
    go->SetActive(false);
    source = go->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    music = go->AddComponent<MusicManager>();
    music->audioSource = source;
    // The empty entry checks that a gap in the authored list does no harm.
    music->resumeableMusicClips = {a, nullptr};
    music->overrideVolumes = std::move(overrides);
    go->SetActive(true);
  }
  eng::EngineHarness h{1.f / 60.f};
  std::shared_ptr<eng::AudioClip> a = Piece("A", 60), b = Piece("B", 30);
  eng::AudioSource* source = nullptr;
  MusicManager* music = nullptr;
};

TEST(MusicManagerFades, FromSilenceAPieceWaitsOneFadeThenFadesInOnUnscaledTime) {
  MusicFixture f;
  EXPECT_EQ(MusicManager::instance.get(), f.music);
  EXPECT_EQ(f.music->CurrentVolume(), 0);
  EXPECT_EQ(f.music->requestedFadeDuration, 4);
  eng::Time::SetTimeScale(0);  // fades run while the game is frozen
  f.music->PlayMusic(f.a, 2);
  f.h.StepSeconds(1.9f);
  EXPECT_EQ(f.music->currentMusic, nullptr);
  EXPECT_FALSE(f.source->isPlaying());
  // 3 s after the request, 2 s of waiting and 1 s of the 2 s fade-in have passed: volume 1/2,
  // squared 0.25 at the source.
  f.h.StepSeconds(1.1f);  // 1 s into the fade-in
  EXPECT_EQ(f.music->currentMusic, f.a);
  EXPECT_TRUE(f.source->isPlaying());
  EXPECT_NEAR(f.music->CurrentVolume(), 0.5f, 0.03f);
  EXPECT_NEAR(f.source->volume, 0.25f, 0.03f);  // the square of the logical volume
  f.h.StepSeconds(1.2f);
  EXPECT_EQ(f.music->CurrentVolume(), 1);
  EXPECT_FALSE(f.music->controllerRunning());
  eng::Time::SetTimeScale(1);
}

TEST(MusicManagerFades, TheSameRequestIsIgnoredAndAnotherDurationSnapsAPlayingPiece) {
  MusicFixture f;
  f.music->PlayMusic(f.a, 1);
  // 1 s of waiting and half of the fade-in. The later check at 0.6 would fail if the repeated
  // request had started the fade again.
  f.h.StepSeconds(1.5f);
  f.music->PlayMusic(f.a, 1.0000001f);  // within the tolerance: the same request
  f.h.StepSeconds(0.1f);
  EXPECT_NEAR(f.music->CurrentVolume(), 0.6f, 0.05f);  // the fade-in goes on undisturbed
  f.h.StepSeconds(1);
  // A volume set by hand after the fade has ended shows whether the next request touches it.
  f.music->SetCurrentVolume(0.4f);
  f.music->PlayMusic(f.a, 1);  // the same request: nothing happens
  EXPECT_FLOAT_EQ(f.music->CurrentVolume(), 0.4f);
  f.music->PlayMusic(f.a, 3);  // another duration: the piece plays, so the volume snaps to 1
  EXPECT_EQ(f.music->CurrentVolume(), 1);
  EXPECT_FALSE(f.music->controllerRunning());
  EXPECT_EQ(f.music->requestedFadeDuration, 3);
}

TEST(MusicManagerFades, ResumablePiecesGoOnFromWhereTheirFadeOutBegan) {
  MusicFixture f;
  f.music->PlayMusic(f.a, 1);
  f.h.StepSeconds(2.5f);
  f.source->SetTime(37.5f);
  f.music->PlayMusic(f.b, 1);  // the position is taken as the fade-out begins
  // The source plays on during the fade-out and is near 38 s by now, yet the stored position must
  // still be 37.5.
  f.h.StepSeconds(0.5f);
  EXPECT_NEAR(f.music->resumeableMusicPlaybackPositions[f.a], 37.5f, 1e-3f);
  // 3 s after the request: 1 s of fade-out, then 2 s of piece B.
  f.h.StepSeconds(2.5f);
  EXPECT_EQ(f.music->currentMusic, f.b);
  EXPECT_NEAR(f.source->time(), 2, 0.1f);  // not resumable: from the start, 2 s ago
  f.source->SetTime(12);
  f.music->PlayMusic(f.a, 1);
  f.h.StepSeconds(1.1f);
  EXPECT_EQ(f.music->currentMusic, f.a);
  EXPECT_NEAR(f.source->time(), 37.5f + 0.1f, 0.1f);
  // Piece A is 0.1 s into its fade-in of 1 s. The remaining 0.9 s and a fade-out of 1 s put the
  // change at 1.9 s, so A is still current at 1.5 s and B has run about 0.15 s at 2.05 s. B also
  // starts from its beginning, not from the 12 s it was set to before.
  f.music->PlayMusic(f.b, 1);  // taken up after the running fade-in, then a fade-out
  f.h.StepSeconds(1.5f);
  EXPECT_EQ(f.music->currentMusic, f.a);
  f.h.StepSeconds(0.55f);
  EXPECT_EQ(f.music->currentMusic, f.b);
  EXPECT_LT(f.source->time(), 0.2f);
}

TEST(MusicManagerFades, SilenceFadesOutThenStopsAndClearsTheSource) {
  MusicFixture f;
  f.music->PlayMusic(f.a, 0.5f);
  f.h.StepSeconds(1.5f);
  f.music->PlayMusic(nullptr, 3);
  // Halfway through the 3 s fade-out the volume is 0.5, which the source plays as 0.25.
  f.h.StepSeconds(1.5f);
  EXPECT_NEAR(f.source->volume, 0.25f, 0.02f);
  f.h.StepSeconds(1.6f);
  EXPECT_FALSE(f.source->isPlaying());
  EXPECT_EQ(f.source->clip, nullptr);
  EXPECT_EQ(f.music->currentMusic, nullptr);
  EXPECT_FALSE(f.music->controllerRunning());
}

TEST(MusicManagerFades, DefeatFadesTheMusicToSilenceOverThreeSeconds) {
  MusicFixture f;
  f.music->PlayMusic(f.a, 0.5f);
  f.h.StepSeconds(1.5f);
  eng::ScopedLogCapture log;  // no end-of-match screen in this scene
  auto* state = f.h.scene().CreateGameObject("State")->AddComponent<LocalGamestate>();
  state->SetState(LocalGamestate::State::AfterMatchDefeat);
  // Checked without a step: the manager answers the state change itself and does not wait for a
  // frame.
  EXPECT_EQ(f.music->requestedMusic, nullptr);
  EXPECT_EQ(f.music->requestedFadeDuration, 3);
  f.h.StepSeconds(3.1f);
  EXPECT_FALSE(f.source->isPlaying());
}

TEST(MusicManagerVolume, APieceOverrideScalesBeforeTheSquare) {
  MusicFixture f;
  // The empty entry must match nothing, and the second entry for the same piece must lose: it
  // would give 0.9 squared, 0.81.
  f.music->overrideVolumes = {{nullptr, 0.1f}, {f.a, 0.5f}, {f.a, 0.9f}};
  f.music->PlayMusic(f.a, 0.2f);
  f.h.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(f.source->volume, 0.25f);  // (1 x 0.5)², the first entry of the piece
  f.music->SetCurrentVolume(2);              // kept within 0..1
  EXPECT_EQ(f.music->CurrentVolume(), 1);
  f.music->PlayMusic(f.b, 0.2f);
  f.h.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(f.source->volume, 1);
}

TEST(PlayMusicOnStartTest, RequestsItsPieceAndRemovesItselfOrLogsWithoutAManager) {
  {
    // The inner block ends this engine and its manager before the second half begins, which needs
    // a world where no manager instance is left.
    MusicFixture f;
    auto* go = f.h.scene().CreateGameObject("Title Music");
    eng::Ref<eng::GameObject> ref(go);
    auto* start = go->AddComponent<PlayMusicOnStart>();
    start->audioClip = f.a;
    f.h.Step(2);
    EXPECT_EQ(f.music->requestedMusic, f.a);
    EXPECT_EQ(f.music->requestedFadeDuration, 4);
    EXPECT_FALSE(ref);
  }
  eng::EngineHarness h;
  eng::ScopedLogCapture log;
  auto* go = h.scene().CreateGameObject("Orphan");
  // With this flag off only the component is removed and its object stays, even when the request
  // could not be made.
  go->AddComponent<PlayMusicOnStart>()->destroyEntireGameObject = false;
  h.Step(2);
  EXPECT_TRUE(log.Contains("MusicManager instance not found.", eng::LogLevel::Error));
  EXPECT_TRUE(go->alive());
  EXPECT_EQ(go->GetComponent<PlayMusicOnStart>(), nullptr);
}

}  // namespace
}  // namespace vostamar

/*
 * Drives the audio manager through its static event calls and checks the sources, pitches and
 * clips that result. AudioFixture opens the engine's audio into a loopback buffer, fills a sound
 * set and adds a manager; the event tests then raise an event and read bufferOneshotSource, the
 * pool entry that was last played on. One-shots share a pool of fifteen sources freed by a timed
 * pass, while the payment background has a source of its own. Time scale and the feedback sound
 * handler are global, so the tests that change them put them back.
 */
#include "presentation/audio/vostamar_audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"
#include "presentation/audio/one_shot_audio_trigger.h"
#include "presentation/register_types.h"

namespace vostamar {
namespace {

using Shot = VostamarAudioManager::AudioOneShot;
using Source = VostamarAudioManager::OneshotSource;

// The loopback output and the test clips share this rate, so a clip's length in samples matches
// its length in output frames.
constexpr int kRate = 22050;

std::shared_ptr<eng::AudioClip> Tone(const std::string& name, float seconds = 0.2f) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(0.06f * static_cast<float>(i));
  return eng::AudioClip::FromSamples(name, s, 1, kRate);
}

// Two clips, so that a test of a set has to accept either one, as the draw is random.
AudioSet::ClipArray Variants(const std::string& name) {
  return AudioSet::ClipArray{{Tone(name + " a"), Tone(name + " b")}};
}

// A manager in an engine whose audio renders into the loopback buffer, with a sound set whose
// every field the event table reads holds its own clips and an SFX group from a mixer.
struct AudioFixture {
  // AddComponent already wakes the manager, so its pool exists before audioContent and mgSFX are
  // assigned below. Audio is opened first, and the mixer's groups must be loaded before FindGroup
  // can look up "SFX".
  AudioFixture() {
    eng::AudioSettings s;
    s.output = eng::AudioSettings::Output::Loopback;
    s.loopbackFrequency = kRate;
    opened = eng::AudioSystem::Of(h.engine()).Open(s);
    mixer->groups = {{"Master", "", 0}, {"SFX", "Master", 0}};
    mixer->OnLoaded();
    set->payBackground = Tone("payBackground", 0.25f);
    for (auto clip : {&AudioSet::buildingBuild, &AudioSet::buildingUpgrade, &AudioSet::coinslotFill,
                      &AudioSet::coinslotInteractionStart, &AudioSet::lastCoinslotFill,
                      &AudioSet::nightSurvived, &AudioSet::buildingRepair, &AudioSet::enemySpawn,
                      &AudioSet::showWaveCount, &AudioSet::closeWaveCount, &AudioSet::showTooltip})
      (*set).*clip = Tone("clip");
    for (auto v : {&AudioSet::eismolochAppear,    &AudioSet::eismolochSpawnUnits,
                   &AudioSet::buttonSelect,       &AudioSet::buttonApply,
                   &AudioSet::buttonApplyHero,    &AudioSet::coinCollect,
                   &AudioSet::towerShot,          &AudioSet::ballistaShot,
                   &AudioSet::playerSwordBigHit,  &AudioSet::playerLightningWandActiveAbility,
                   &AudioSet::playerTrapPlace,    &AudioSet::playerTrapHit,
                   &AudioSet::playerPotionHit,    &AudioSet::playerPotionActive,
                   &AudioSet::playerAxeActive,    &AudioSet::playerBloodwandActive,
                   &AudioSet::wardrobeOpen,       &AudioSet::wardrobeClose,
                   &AudioSet::wardrobeEquipCrown, &AudioSet::wardrobeEquipArmour,
                   &AudioSet::wardrobeEquipCape,  &AudioSet::wardrobeEquipLocked,
                   &AudioSet::wardrobeHover})
      (*set).*v = Variants("set");
    m = h.scene().CreateGameObject("Audio")->AddComponent<VostamarAudioManager>();
    m->audioContent = set;
    m->mgSFX = mixer->FindGroup("SFX");
  }
  // There is no range check here: i must lie in 0 to 14.
  Source& Pool(int i) { return m->oneshotSourcePool[static_cast<size_t>(i)]; }
  bool AnyTaken() const {
    for (const Source& s : m->oneshotSourcePool)
      if (!s.available) return true;
    return false;
  }
  eng::AudioSource& Background() { return *m->paymentBackgroundSource.aSource; }
  // Steps the engine and returns just the samples rendered meanwhile. The first take throws away
  // what the buffer held before, which would otherwise be measured too.
  std::vector<float> Run(float seconds) {
    auto& audio = eng::AudioSystem::Of(h.engine());
    audio.TakeLoopbackOutput();
    h.StepSeconds(seconds);
    return audio.TakeLoopbackOutput();
  }

  // Declared first and so destroyed last: the mixer and the sound set are released while the
  // engine still exists. Each frame is a sixtieth of a second.
  eng::EngineHarness h{1.f / 60.f};
  bool opened = false;
  std::shared_ptr<eng::AudioMixer> mixer = std::make_shared<eng::AudioMixer>();
  std::shared_ptr<AudioSet> set = std::make_shared<AudioSet>();
  // Not owned: the component belongs to its game object in the scene, and the pointer dangles once
  // a test destroys that object and steps.
  VostamarAudioManager* m = nullptr;
};

// Root mean square, the square root of the mean of the squares. For {0.3, -0.4} the sum is 0.25,
// the mean 0.125 and the result about 0.354. An empty buffer gives 0 instead of dividing by zero,
// so it fails a "sound was heard" check.
float Rms(const std::vector<float>& out) {
  double sum = 0;
  for (float v : out) sum += double(v) * v;
  return out.empty() ? 0.f : float(std::sqrt(sum / double(out.size())));
}

// No frame is stepped before the pool is examined, so this also pins that the sources are made on
// waking and not on the first update.
TEST(AudioManagerWake, MakesTheLinearPoolOnceAndADuplicateDestroysItsObject) {
  AudioFixture f;
  ASSERT_EQ(f.m->oneshotSourcePool.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    const eng::AudioSource& s = *f.Pool(i).aSource;
    EXPECT_EQ(s.gameObject().name(), "Oneshot Source " + std::to_string(i));
    EXPECT_EQ(s.transform().parent(), &f.m->transform());
    EXPECT_EQ(s.rolloffMode, eng::AudioRolloffMode::Linear);
    EXPECT_EQ(s.minDistance, 1);
    EXPECT_EQ(s.maxDistance, 80);
    EXPECT_EQ(s.spatialBlend, 0);
    EXPECT_TRUE(f.Pool(i).available);
  }
  // The second manager finds the instance taken and destroys its whole game object during
  // AddComponent, before any step. The static instance must go on pointing at the first.
  auto* dup = f.h.scene().CreateGameObject("Audio 2");
  dup->AddComponent<VostamarAudioManager>();
  EXPECT_FALSE(dup->alive());
  EXPECT_EQ(VostamarAudioManager::instance.get(), f.m);
  eng::Destroy(&f.m->gameObject());
  f.h.Step();
  EXPECT_EQ(VostamarAudioManager::instance.get(), nullptr);
}

// No fixture here, so the static instance is null. Both entry points must cope with that: one
// error for each call gives the count of 2.
TEST(AudioManagerWake, WithoutAManagerEventsAreLoggedAndDropped) {
  eng::ScopedLogCapture log;
  VostamarAudioManager::Oneshot(Shot::ButtonSelect);
  VostamarAudioManager::WorldSpaceOneShot(Shot::CoinCollect, glm::vec3(1));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("No Audio Manager", eng::LogLevel::Error));
}

// One expected line of the event table. Exactly one of clip and set is non-null, and the test
// branches on clip. Equal pitchMin and pitchMax mean a fixed pitch.
struct Row {
  Shot shot;
  // A pointer to member, not a clip, so the table can be written before the fixture and its sound
  // set exist.
  std::shared_ptr<eng::AudioClip> AudioSet::*clip;  // or:
  AudioSet::ClipArray AudioSet::*set;
  float volume, pitchMin, pitchMax;
  int priority;
  bool placed;
};

TEST(AudioManagerEvents, EveryRowPlaysItsClipVolumePitchPriorityAndPlacement) {
  using A = AudioSet;
  // CoinslotFill appears once, so its pitch is still 1 here; the rise from tick to tick has its
  // own test.
  const Row rows[] = {
      {Shot::BuildingBuild, &A::buildingBuild, nullptr, 1, 0.9f, 1.1f, 128, false},
      {Shot::BuildingUpgrade, &A::buildingUpgrade, nullptr, 1, 1, 1, 128, false},
      {Shot::CoinslotInteractionStart, &A::coinslotInteractionStart, nullptr, 1, 1, 1, 128, false},
      {Shot::CoinslotFill, &A::coinslotFill, nullptr, 1, 1, 1, 128, false},
      {Shot::LastCoinslotFill, &A::lastCoinslotFill, nullptr, 1, 1, 1, 128, false},
      {Shot::NightSurvived, &A::nightSurvived, nullptr, 0.8f, 1, 1, 0, false},
      {Shot::BuildingRepair, &A::buildingRepair, nullptr, 1, 1, 1, 128, false},
      {Shot::EismolochAppear, nullptr, &A::eismolochAppear, 1, 1, 1, 128, false},
      {Shot::EismolochSpawn, nullptr, &A::eismolochSpawnUnits, 1, 1, 1, 0, false},
      {Shot::ButtonSelect, nullptr, &A::buttonSelect, 1, 1, 1, 128, false},
      {Shot::ButtonApply, nullptr, &A::buttonApply, 1, 1, 1, 128, false},
      {Shot::ButtonApplyHero, nullptr, &A::buttonApplyHero, 1, 1, 1, 128, false},
      {Shot::CoinCollect, nullptr, &A::coinCollect, 1, 0.9f, 1.1f, 128, false},
      {Shot::BuildingStandardProjectile, nullptr, &A::towerShot, 0.5f, 0.95f, 1.05f, 50, true},
      {Shot::BallistaProjectile, nullptr, &A::ballistaShot, 1, 1, 1, 30, true},
      {Shot::PlayerSwordBigHit, nullptr, &A::playerSwordBigHit, 1, 1, 1, 1, false},
      {Shot::EnemySpawn, &A::enemySpawn, nullptr, 0.85f, 0.95f, 1.05f, 140, true},
      {Shot::ShowWaveCount, &A::showWaveCount, nullptr, 0.5f, 1, 1, 128, false},
      {Shot::CloseWaveCount, &A::closeWaveCount, nullptr, 1, 1, 1, 128, false},
      {Shot::ShowTooltip, &A::showTooltip, nullptr, 0.3f, 1, 1, 128, false},
      {Shot::PlayerLightningWandActive, nullptr, &A::playerLightningWandActiveAbility, 0.6f, 1, 1,
       1, true},
      {Shot::PlayerTrapPlace, nullptr, &A::playerTrapPlace, 0.2f, 0.95f, 1.05f, 1, true},
      {Shot::PlayerTrapHit, nullptr, &A::playerTrapHit, 0.6f, 0.95f, 1.05f, 1, true},
      {Shot::PlayerPotionHit, nullptr, &A::playerPotionHit, 0.75f, 0.95f, 1.05f, 1, true},
      {Shot::PlayerPotionActive, nullptr, &A::playerPotionActive, 0.75f, 0.95f, 1.05f, 1, false},
      {Shot::PlayerAxeActive, nullptr, &A::playerAxeActive, 0.7f, 0.975f, 1.025f, 1, false},
      {Shot::BloodwandActive, nullptr, &A::playerBloodwandActive, 0.4f, 0.975f, 1.025f, 1, false},
      {Shot::WardrobeOpen, nullptr, &A::wardrobeOpen, 1, 1, 1, 128, false},
      {Shot::WardrobeClose, nullptr, &A::wardrobeClose, 1, 1, 1, 128, false},
      {Shot::WardrobeApplyCrown, nullptr, &A::wardrobeEquipCrown, 1, 0.975f, 1.025f, 1, false},
      {Shot::WardrobeApplyArmour, nullptr, &A::wardrobeEquipArmour, 1, 0.975f, 1.025f, 1, false},
      {Shot::WardrobeApplyCape, nullptr, &A::wardrobeEquipCape, 1, 0.975f, 1.025f, 1, false},
      {Shot::WardrobeApplyLocked, nullptr, &A::wardrobeEquipLocked, 1, 0.975f, 1.025f, 1, false},
      {Shot::WardrobeHover, nullptr, &A::wardrobeHover, 1, 0.975f, 1.025f, 1, false},
  };
  AudioFixture f;
  ASSERT_TRUE(f.opened);
  const glm::vec3 at(30, 0, -12);
  for (const Row& row : rows) {
    SCOPED_TRACE(VostamarAudioManager::kAudioOneShotNames[static_cast<int>(row.shot)]);
    // Which source the event will take is not assumed, so the whole pool is parked at (5, 5, 5).
    // An unplaced sound must leave its source there, and a placed one must move it to the event's
    // position.
    for (Source& s : f.m->oneshotSourcePool) s.aSource->transform().SetPosition(glm::vec3(5));
    // Cleared for each row, because a dropped event would otherwise leave the previous row's
    // source here and the checks would read that one.
    f.m->bufferOneshotSource = nullptr;
    VostamarAudioManager::WorldSpaceOneShot(row.shot, at);
    ASSERT_NE(f.m->bufferOneshotSource, nullptr);
    const eng::AudioSource& s = *f.m->bufferOneshotSource->aSource;
    // Guards the back() call below, which needs at least one entry.
    ASSERT_GT(s.oneShotCount(), 0);
    // There are more rows than sources and no frame runs between them, so a source can still carry
    // earlier one-shots. The newest is at the back.
    const auto& played = f.m->bufferOneshotSource->aSource->oneShots().back().clip;
    if (row.clip) {
      EXPECT_EQ(played, (*f.set).*(row.clip));
    } else {
      const auto& variants = ((*f.set).*(row.set)).clips;
      EXPECT_TRUE(played == variants[0] || played == variants[1]);
    }
    EXPECT_FLOAT_EQ(s.volume, row.volume);
    // Both bounds are inclusive, so a row with 1 and 1 demands a pitch of exactly 1, while 0.95
    // and 1.05 accept any random draw in that range.
    EXPECT_GE(s.pitch, row.pitchMin);
    EXPECT_LE(s.pitch, row.pitchMax);
    EXPECT_EQ(s.priority, row.priority);
    EXPECT_EQ(s.outputAudioMixerGroup, f.m->mgSFX);
    EXPECT_EQ(s.spatialBlend, row.placed ? 1 : 0);
    // A placed sound moves to the event's position; an unplaced one stays where it stood.
    EXPECT_EQ(s.transform().position(), row.placed ? at : glm::vec3(5));
  }
  // The sounds reach the output.
  EXPECT_GT(Rms(f.Run(0.1f)), 0.01f);
}

TEST(AudioManagerEvents, NoneCancelAndValuesOutsideTheTableTakeNoSource) {
  AudioFixture f;
  // The cast lets through numbers that no enumerator has, so the manager has to reject them before
  // using them to look anything up. One fixture serves the whole list since none of the values may
  // change its state.
  for (int value : {21, 5, 36, -1, 1000}) {
    SCOPED_TRACE(value);
    VostamarAudioManager::Oneshot(static_cast<Shot>(value));
    EXPECT_EQ(f.m->bufferOneshotSource, nullptr);
    EXPECT_FALSE(f.AnyTaken());
  }
}

// A missing sound must be noticed before a source is claimed. Otherwise the source would be marked
// as taken with nothing playing on it.
TEST(AudioManagerEvents, EmptyClipSetsAndMissingClipsPlayNothingForEveryRow) {
  AudioFixture f;
  f.m->audioContent = std::make_shared<AudioSet>();  // every set empty, every clip missing
  // Walks the numeric range instead of the row table, so the values without a sound are covered as
  // well.
  for (int value = 0; value < VostamarAudioManager::kAudioOneShotCount; ++value)
    VostamarAudioManager::WorldSpaceOneShot(static_cast<Shot>(value), glm::vec3(1));
  EXPECT_EQ(f.m->bufferOneshotSource, nullptr);
  EXPECT_FALSE(f.AnyTaken());
  AudioSet::ClipArray empty;
  // With no clips there is no valid index to draw, so the result is null.
  EXPECT_EQ(empty.GetRandomClip(), nullptr);
  // The direct call reports the same outcome through its return value: null for a set without
  // clips, and null again below when there is no set at all.
  EXPECT_EQ(f.m->PlaySoundAsOneShot(&empty, 1, 1, nullptr, 128, false, glm::vec3(0)), nullptr);
  EXPECT_EQ(f.m->PlaySoundAsOneShot(nullptr, 1, 1, nullptr, 128, false, glm::vec3(0)), nullptr);
  // Goes one step further than an empty set: the manager has no sound set to read from.
  f.m->audioContent = nullptr;
  VostamarAudioManager::Oneshot(Shot::ButtonSelect);
  EXPECT_FALSE(f.AnyTaken());
}

TEST(AudioManagerEvents, PlacedEventWithoutAPositionPlaysAtTheWorldOrigin) {
  AudioFixture f;
  // Moved away first, so that the later check proves a move: a source left where it stood would
  // report 9 and not 0.
  f.Pool(0).aSource->transform().SetPosition(glm::vec3(9));
  VostamarAudioManager::Oneshot(Shot::BallistaProjectile);
  ASSERT_EQ(f.m->bufferOneshotSource, &f.Pool(0));
  EXPECT_EQ(f.Pool(0).aSource->spatialBlend, 1);
  EXPECT_EQ(f.Pool(0).aSource->transform().position(), glm::vec3(0));
}

// With 3000 draws over three clips each is expected 1000 times with a standard deviation of about
// 26, so a tolerance of 150 is nearly six deviations wide and chance alone practically cannot fail
// it.
TEST(AudioManagerEvents, ClipSetVariantsAreDrawnUniformly) {
  AudioSet::ClipArray set{{Tone("a"), Tone("b"), Tone("c")}};
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    auto c = set.GetRandomClip();
    // The comparison adds 1 or 0. A draw matches one of the three distinct clips and raises one
    // counter; a null result would raise none and pull the totals down.
    for (int k = 0; k < 3; ++k) counts[k] += c == set.clips[static_cast<size_t>(k)];
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(counts[k], 1000, 150);
}

// Sixteen events without a step leave no chance for a recycling pass. The first fifteen take
// sources 0 to 14 in order, and the next falls back to source 0 instead of being dropped.
TEST(AudioManagerPool, TheSixteenthSoundWithinARecycleTickGoesToSourceZero) {
  AudioFixture f;
  std::vector<Source*> used;
  for (int i = 0; i < 16; ++i) {
    VostamarAudioManager::Oneshot(Shot::ButtonSelect);
    // Saved after each event because the next one overwrites the field.
    used.push_back(f.m->bufferOneshotSource);
  }
  for (int i = 0; i < 15; ++i) EXPECT_EQ(used[static_cast<size_t>(i)], &f.Pool(i));
  EXPECT_EQ(used[15], &f.Pool(0));
  EXPECT_EQ(f.Pool(0).aSource->oneShotCount(), 2);  // the first sound goes on
}

TEST(AudioManagerPool, RecyclingRunsOnUnscaledTimeWhileTheGameIsFrozen) {
  AudioFixture f;
  // The manager holds this same set, so replacing the clip here changes what the next event plays.
  f.set->buildingRepair = Tone("long", 3.0f);
  VostamarAudioManager::Oneshot(Shot::ButtonSelect);    // 0.2 s, on source 0
  VostamarAudioManager::Oneshot(Shot::BuildingRepair);  // 3 s, on source 1
  // Only unscaled time moves from here on. If recycling used scaled time, source 0 would stay
  // taken for as long as the game is frozen.
  eng::Time::SetTimeScale(0);
  f.h.StepSeconds(0.2f);
  EXPECT_FALSE(f.Pool(0).available);  // silent, but no pass has run yet
  // In total 0.6 s have now passed. The 0.2 s sound is over and a pass has freed its source, but
  // the 3 s sound keeps source 1.
  f.h.StepSeconds(0.4f);
  EXPECT_TRUE(f.Pool(0).available);
  EXPECT_FALSE(f.Pool(1).available);
  VostamarAudioManager::Oneshot(Shot::ButtonApply);
  EXPECT_EQ(f.m->bufferOneshotSource, &f.Pool(0));
  eng::Time::SetTimeScale(1);
}

// A payment counts its ticks from 0, and tick n plays at 1 + 0.025 x n. The start event sets the
// count back, so ticks from before a payment don't raise its pitch.
TEST(AudioManagerPayment, TicksRiseByAFortiethPerCoinWithoutBound) {
  AudioFixture f;
  VostamarAudioManager::Oneshot(Shot::CoinslotFill);  // a tick before any payment: pitch 1
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);
  for (int i = 0; i < 12; ++i) {
    VostamarAudioManager::Oneshot(Shot::CoinslotFill);
    EXPECT_NEAR(f.m->bufferOneshotSource->aSource->pitch, 1.0f + 0.025f * i, 1e-5f) << i;
  }
  // These 40 follow the 12 above, so the last one is tick 51: 1 + 0.025 x 51 = 2.275. A cap on the
  // pitch would show here.
  for (int i = 0; i < 40; ++i) VostamarAudioManager::Oneshot(Shot::CoinslotFill);
  EXPECT_NEAR(f.m->bufferOneshotSource->aSource->pitch, 1.0f + 0.025f * 51, 1e-4f);
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);  // a new payment starts at 1
  VostamarAudioManager::Oneshot(Shot::CoinslotFill);
  EXPECT_NEAR(f.m->bufferOneshotSource->aSource->pitch, 1.0f, 1e-6f);
}

// The background climbs from 0.75 to 1 over the fill time. Half of 1.5 s gives 0.75 + 0.25 x 0.5 =
// 0.875, a frozen second adds nothing, and the remaining 0.75 s reach 1, where it stays.
TEST(AudioManagerPayment, BackgroundPitchFollowsScaledTimeOverTheFillTime) {
  AudioFixture f;
  VostamarAudioManager::SetCoinDisplayFillTime(1.5f);
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);
  eng::AudioSource& bg = f.Background();
  EXPECT_EQ(bg.clip, f.set->payBackground);
  EXPECT_FLOAT_EQ(bg.volume, 0.2f);
  EXPECT_FLOAT_EQ(bg.pitch, 0.75f);
  EXPECT_EQ(bg.spatialBlend, 0);
  f.h.StepSeconds(0.75f);
  // One frame moves the pitch by 0.25 / 90, about 0.0028, so the tolerance allows for a difference
  // of one frame.
  EXPECT_NEAR(bg.pitch, 0.875f, 0.005f);
  eng::Time::SetTimeScale(0);
  f.h.StepSeconds(1.0f);
  EXPECT_NEAR(bg.pitch, 0.875f, 0.005f);  // frozen
  eng::Time::SetTimeScale(1);
  f.h.StepSeconds(0.75f);
  EXPECT_FLOAT_EQ(bg.pitch, 1.0f);
  f.h.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(bg.pitch, 1.0f);
}

TEST(AudioManagerPayment, BackgroundSurvivesAFullPoolAndItsClipsEndAndStopsAlone) {
  AudioFixture f;
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);
  // Twenty sounds overflow the fifteen sources. If the background lived in the pool, the overflow
  // could take its source.
  for (int i = 0; i < 20; ++i) VostamarAudioManager::Oneshot(Shot::CoinCollect);  // pool full
  f.h.StepSeconds(1.0f);  // four times the background clip's length
  EXPECT_TRUE(f.Background().isPlaying());
  for (int i = 0; i < 20; ++i) VostamarAudioManager::Oneshot(Shot::CoinCollect);
  // Pitch stands in for identity: a coin sound that had landed on the background's source would
  // have given both the same pitch.
  for (int i = 0; i < 15; ++i) EXPECT_NE(f.Pool(i).aSource->pitch, f.Background().pitch);
  // A second payment replaces the background on the same source.
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);
  EXPECT_TRUE(f.Background().isPlaying());
  // The last tick ends the background but is itself a pooled one-shot, so stopping the one must
  // not cut off the other.
  VostamarAudioManager::Oneshot(Shot::LastCoinslotFill);
  EXPECT_FALSE(f.Background().isPlaying());
  EXPECT_EQ(f.m->coinslotFillBackground, nullptr);
  EXPECT_TRUE(f.m->bufferOneshotSource->aSource->isPlaying());  // the last tick plays on
  // Remembered so that the check after another half second can show that no leftover ramp is still
  // changing a pitch.
  const float pitch = f.m->bufferOneshotSource->aSource->pitch;
  f.h.StepSeconds(0.5f);
  EXPECT_EQ(f.m->bufferOneshotSource->aSource->pitch, pitch);  // the ramp is gone
}

TEST(AudioManagerMute, MutingDropsSoundsButNotBuildsAndTheBackgroundCanStillBeStopped) {
  AudioFixture f;
  int builds = 0;
  // Counts the build notifications, which listeners need even when nothing is to be heard.
  auto c = f.m->onBuildingBuild.Connect([&] { ++builds; });
  VostamarAudioManager::Oneshot(Shot::CoinslotInteractionStart);
  // Wipes the traces of the start event, so a source found here later can only come from the muted
  // events.
  f.m->bufferOneshotSource = nullptr;
  for (Source& s : f.m->oneshotSourcePool) s.available = true;
  VostamarAudioManager::Mute();
  VostamarAudioManager::Oneshot(Shot::BuildingBuild);
  VostamarAudioManager::Oneshot(Shot::ButtonSelect);
  // While muted even the cancel is ignored, so the background keeps playing. The direct call below
  // doesn't depend on the mute state and is the way to stop it.
  VostamarAudioManager::Oneshot(Shot::CoinFillCancel);  // dropped too
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(f.m->bufferOneshotSource, nullptr);
  EXPECT_TRUE(f.Background().isPlaying());
  f.m->MakeSureCoinFillSoundIsNotPlayingAnymore();
  EXPECT_FALSE(f.Background().isPlaying());
  VostamarAudioManager::Unmute();
  VostamarAudioManager::Oneshot(Shot::BuildingBuild);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(f.m->bufferOneshotSource, nullptr);
}

// Ties the registered enum to the parser: equal counts, and each registered name must parse back
// to its registered value.
TEST(AudioManagerFeedback, FeedbackNamesAreTheEventNamesContentFilesUse) {
  eng::TypeRegistry r;
  RegisterPresentationTypes(r);
  const eng::EnumInfo* names = r.FindEnum(typeid(Shot));
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->values.size(), static_cast<size_t>(VostamarAudioManager::kAudioOneShotCount));
  for (const auto& [name, value] : names->values) {
    Shot parsed = Shot::None;
    EXPECT_TRUE(VostamarAudioManager::ParseAudioOneShot(name, parsed)) << name;
    EXPECT_EQ(static_cast<int64_t>(parsed), value) << name;
  }
  // Preset to a value other than None to show that a failed parse leaves the output untouched. The
  // name fails because of its small first letter, as matching is case-sensitive.
  Shot parsed = Shot::ButtonApply;
  EXPECT_FALSE(VostamarAudioManager::ParseAudioOneShot("buildingBuild", parsed));
  EXPECT_EQ(parsed, Shot::ButtonApply);
}

TEST(AudioManagerFeedback, SoundStepsNamingAnEventRaiseItAndOtherNamesWarnOnce) {
  AudioFixture f;
  // Installs the handler that feedback players pass their sound names to. Without it the step
  // below would not reach the manager.
  OneShotAudioTrigger::ConnectFeedbackPlayers();
  auto* go = f.h.scene().CreateGameObject("Pop-up");
  auto* player = go->AddComponent<eng::FeedbackPlayer>();
  eng::FeedbackStep step;
  step.kind = eng::FeedbackKind::Sound;
  step.sound = "CloseWaveCount";
  player->steps = {step};
  player->Play();
  f.h.Step(2);
  ASSERT_NE(f.m->bufferOneshotSource, nullptr);
  EXPECT_EQ(f.m->bufferOneshotSource->aSource->oneShots().back().clip, f.set->closeWaveCount);

  // Opened after the valid sound, so it counts only what the unknown name logs. Three plays must
  // give one warning, or a repeating effect would flood the log.
  eng::ScopedLogCapture log;
  player->steps[0].sound = "NoSuchEvent";
  for (int i = 0; i < 3; ++i) {
    player->Play();
    f.h.Step(2);
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  // The handler is static and would outlive this test's engine, so it is removed.
  eng::FeedbackPlayer::SetSoundHandler(nullptr);
}

}  // namespace
}  // namespace vostamar

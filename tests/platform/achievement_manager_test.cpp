/*
 * Drives the static achievement, review, vibration and backend-locator calls and checks what
 * reaches fakes standing in for the platform. PhoneWorld installs the fake game services and an
 * own preferences file, then adds the phone components to a running engine; a test calls
 * AchievementManager or RateUs and reads the result back from the fakes. Services, preferences,
 * the URL opener and the haptic output are process-wide, so each test that sets one has to put it
 * back before the next test runs.
 */
#include "platform/achievement_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/platform/in_app_review.h"
#include "engine/platform/system.h"
#include "engine/services/preferences.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/map_achievements.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "platform/mobile_services/rate_us.h"
#include "platform/mobile_services/vibration_manager.h"
#include "tests/platform/fake_game_services.h"
#include "tests/fixtures/recording_game_services.h"

namespace vostamar {
namespace {

using A = Achievements;

// The review flow of a platform: counts requests and answers as told, in a later frame.
class FakeReview : public eng::InAppReview {
 public:
  explicit FakeReview(bool launches) : launches_(launches) {}
  // The callback is only stored, so a test can look at the state between the request and the
  // answer; nothing is answered until it calls AnswerAll.
  void RequestReview(std::function<void(bool, const std::string&)> done) override {
    ++requests;
    pending.push_back(std::move(done));
  }
  void AnswerAll() {
    for (auto& d : pending) d(launches_, launches_ ? "" : "no flow");
    pending.clear();
  }
  int requests = 0;
  std::vector<std::function<void(bool, const std::string&)>> pending;

 private:
  bool launches_;
};

struct PhoneWorld {
  PhoneWorld() {
    // A store of its own: the review prompt reads whether the player was already asked.
    std::filesystem::remove(PrefsPath());
    eng::Preferences::Open(PrefsPath().string());
    auto fake = std::make_unique<test::FakeGameServices>();
    // The raw pointer is taken before ownership moves to GameServices, and serves the tests until
    // the destructor replaces the instance.
    games = fake.get();
    eng::GameServices::SetInstance(std::move(fake));
    auto* go = h.scene().CreateGameObject("Services");
    phone = go->AddComponent<AndroidSocialServices>();
    rate = go->AddComponent<RateUs>();
  }
  // This body runs before the members are destroyed, so the global services are cleared and the
  // preferences closed while the engine still exists. The file is removed last, after the store
  // has let go of it.
  ~PhoneWorld() {
    eng::GameServices::SetInstance(nullptr);
    eng::InAppReview::SetInstance(nullptr);
    eng::Preferences::Close();
    std::filesystem::remove(PrefsPath());
  }
  static std::filesystem::path PrefsPath() {
    return std::filesystem::temp_directory_path() / "achievement_test_missing_prefs.json";
  }
  // Replaces the current review flow and returns the new one for counting. Its count starts at 0,
  // so a test that installs a second flow must go on with the newly returned pointer.
  FakeReview* InstallReview(bool launches) {
    auto r = std::make_unique<FakeReview>(launches);
    FakeReview* raw = r.get();
    eng::InAppReview::SetInstance(std::move(r));
    return raw;
  }
  /// The achievements unlocked through the phone services since the last Clear.
  std::vector<A> Unlocked() const {
    // Turns recorded ids back into enum values by comparing each with every achievement name. An
    // id that matches no name is left out, so a misspelt id shows up as a missing entry rather
    // than as a failure here.
    std::vector<A> out;
    for (const std::string& id : games->Unlocked())
      for (int v = 0; v < kAchievementCount; ++v)
        if (AchievementName(static_cast<A>(v)) == id) out.push_back(static_cast<A>(v));
    return out;
  }
  void Clear() { games->increments.clear(); }
  eng::EngineHarness h;
  test::FakeGameServices* games = nullptr;
  AndroidSocialServices* phone = nullptr;
  RateUs* rate = nullptr;
};

TEST(Achievements, LevelBeaten) {
  PhoneWorld w;
  FakeReview* review = w.InstallReview(true);
  AchievementManager::LevelBeaten("Derorad(Adiruriv)");
  // The tutorial level gives two achievements in one call, one for starting and one for completing
  // it, and asks for no review.
  EXPECT_EQ(w.Unlocked(), (std::vector<A>{A::START_TUTORIAL, A::COMPLETE_TUTORIAL}));
  EXPECT_EQ(review->requests, 0);
  w.Clear();
  AchievementManager::LevelBeaten("Frostsee");
  AchievementManager::LevelBeaten("Frostsee Boss Rush");  // a challenge: review only
  EXPECT_EQ(w.Unlocked(), std::vector<A>{A::FROSTSEE_BEATEN});
  // Two beaten levels in one profile save ask one review, not one each.
  EXPECT_EQ(review->requests, 1);
  // FROSTSEE_BEATEN is still recorded from above, so the total of 2 below means that Totend added
  // one achievement and the tutorial level added none for its quests.
  AchievementManager::LevelAllQuestsComplete("Totend");
  AchievementManager::LevelAllQuestsComplete("Derorad(Adiruriv)");
  EXPECT_EQ(w.Unlocked().back(), A::TOTEND_QUESTSCOMPLETE);
  EXPECT_EQ(w.Unlocked().size(), 2u);
}

TEST(Achievements, CrownThresholdsAndStages) {
  PhoneWorld w;
  struct Case {
    int crowns;
    size_t unlocked;
  } cases[] = {{4, 0}, {5, 1}, {37, 4}, {50, 6}, {120, 6}};
  // Each count unlocks all thresholds it has reached, not just the newest. The first lies at
  // exactly 5, since 4 gives none and 5 gives one; 50 already gives all six, so 120 adds nothing.
  for (const Case& c : cases) {
    w.Clear();
    AchievementManager::GiveCrownsAchievement(c.crowns);
    EXPECT_EQ(w.Unlocked().size(), c.unlocked) << c.crowns;
  }
  w.Clear();
  // Stages 0, 8 and -2 lie outside 1 to 7 and must be ignored, not turned into some neighbouring
  // achievement.
  for (int stage : {0, 1, 7, 8, -2})
    AchievementManager::UnlockEternalTrialsAchievementForBeating(stage);
  EXPECT_EQ(w.Unlocked(), (std::vector<A>{A::ET_STAGE_1, A::ET_STAGE_7}));
  EXPECT_EQ(AchievementName(A::ET_STAGE_7), "ET_STAGE_7");
  EXPECT_EQ(AchievementName(A::CROWNS_50), "CROWNS_50");
}

TEST(Achievements, WithoutServicesNothingHappens) {
  // No world is built here, so this also requires that the components of earlier tests have left
  // no instance behind.
  EXPECT_EQ(AndroidSocialServices::instance, nullptr);
  AchievementManager::LevelBeaten("Nordfels");
  EXPECT_FALSE(MobileSocialServices::ShowLeaderboard("Nordfels"));
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 0);
  EXPECT_EQ(MobileSocialServices::GetLastDownloadedLeaderboardEntires(), nullptr);
}

TEST(Achievements, MapAchievementsWaitTwoFramesAndNeedEveryItemUnlocked) {
  PhoneWorld w;
  auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  auto free = std::make_shared<EquippablePerk>(), locked = std::make_shared<EquippablePerk>();
  // Both perks depend on campaign progress, but only the locked one names a level, Totend, which
  // nobody has beaten in this world.
  free->unlockRequirement = locked->unlockRequirement =
      Equippable::UnlockRequirement::CampaignProgress;
  locked->requiredBeatenLevel = Equippable::LevelName::Totend;
  pm->allEquippables = {free, locked};
  w.h.scene().CreateGameObject("Map")->AddComponent<MapAchievements>();
  w.h.Step(2);
  EXPECT_TRUE(w.Unlocked().empty());
  w.h.Step(2);
  EXPECT_TRUE(w.Unlocked().empty());  // one item is locked
  // With the locked perk gone, a new component repeats the check. This shows that the empty result
  // above came from the lock and not from a check that never ran.
  pm->allEquippables = {free};
  w.h.scene().CreateGameObject("Map 2")->AddComponent<MapAchievements>();
  w.h.Step(4);
  EXPECT_EQ(w.Unlocked(), std::vector<A>{A::MAXLEVEL_REACHED});
}

TEST(Achievements, AnEmptyEquippableListIsMissingDataAndUnlocksNoMaxLevel) {
  PhoneWorld w;
  // "Every item is unlocked" holds trivially for an empty list, so the check has to treat this
  // case separately or it would give the achievement away.
  w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  w.h.scene().CreateGameObject("Map")->AddComponent<MapAchievements>();
  w.h.Step(4);
  EXPECT_TRUE(w.Unlocked().empty());
}

TEST(RateUs, ALaunchedFlowMarksThePlayerAskedAFailedOneOpensNothing) {
  std::vector<std::string> opened;
  // The opener captures a local by reference, so it is set before the world is built and removed
  // once the world is gone, before the local dies.
  eng::System::SetUrlOpenerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  {
    PhoneWorld w;
    FakeReview* review = w.InstallReview(false);
    w.rate->AskForReviewIfAppropriate();
    w.rate->AskForReviewIfAppropriate();
    EXPECT_EQ(review->requests, 1);  // one request per run
    review->AnswerAll();
    // A failed flow leaves the key at 0, which is what allows the next run to ask again.
    EXPECT_EQ(eng::Preferences::GetInt(RateUs::kAlreadyAskedKey, 0), 0);
    EXPECT_TRUE(opened.empty());  // no browser without a click

    // The next run (a fresh component) asks again; this time the flow launches.
    RateUs* nextRun = w.h.scene().CreateGameObject("Run 2")->AddComponent<RateUs>();
    review = w.InstallReview(true);
    nextRun->AskForReviewIfAppropriate();
    review->AnswerAll();
    EXPECT_EQ(eng::Preferences::GetInt(RateUs::kAlreadyAskedKey, 0), 1);
    // This component has asked nothing itself; only the stored key can stop it, so the count stays
    // at the one request of the second run.
    RateUs* thirdRun = w.h.scene().CreateGameObject("Run 3")->AddComponent<RateUs>();
    thirdRun->AskForReviewIfAppropriate();
    EXPECT_EQ(review->requests, 1);  // asked already: nothing more
    EXPECT_TRUE(opened.empty());
  }
  eng::System::SetUrlOpenerForTesting(nullptr);
}

TEST(RateUs, TheStorePageOpensOnlyWhenAuthoredAndHttps) {
  std::vector<std::string> opened;
  eng::System::SetUrlOpenerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  {
    PhoneWorld w;
    eng::ScopedLogCapture log;
    // Three states of storePage in turn: unset, plain http and https. Only the last reaches the
    // opener, as the single entry in opened confirms.
    EXPECT_FALSE(w.rate->OpenStoreListing());
    w.rate->storePage = "http://example.org/vostamar";
    EXPECT_FALSE(w.rate->OpenStoreListing());
    w.rate->storePage = "https://example.org/vostamar";
    EXPECT_TRUE(w.rate->OpenStoreListing());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/vostamar"});
  }
  eng::System::SetUrlOpenerForTesting(nullptr);
}

// Counts a pulse even when present is false, so the count shows whether the output was called and
// the return value whether a pad answered.
class CountingRumble : public eng::RumbleOutput {
 public:
  bool Rumble(float, float, float) override {
    ++pulses;
    return present;
  }
  bool present = true;
  int pulses = 0;
};

TEST(VibrationManager, TicksFollowTheSettingAndAnswerWhetherAPadRumbled) {
  CountingRumble pad;
  eng::Haptics::SetOutput(&pad);
  bool settingOn = false;
  // The static callback holds a reference to a local, so it must be reset before this test
  // returns.
  VibrationManager::vibrationSetting = [&] { return settingOn; };
  VibrationManager::HapticVibrate();
  VibrationManager::Vibrate();
  // With the setting off neither call may reach the output, so the count of 1 further down belongs
  // to the later call alone.
  EXPECT_EQ(pad.pulses, 0);
  settingOn = true;
  VibrationManager::HapticVibrate();
  EXPECT_EQ(pad.pulses, 1);
  EXPECT_TRUE(AndroidManager::HapticFeedbackCall());
  pad.present = false;  // no controller
  EXPECT_FALSE(AndroidManager::HapticFeedbackCall());
  VibrationManager::vibrationSetting = nullptr;
  eng::Haptics::SetOutput(nullptr);
}

// A PC backend that records what it is asked.
TEST(Achievements, ResetAllClearsEveryNameInOrderOnlyWhileTheGameRuns) {
  auto backend = std::make_unique<test::RecordingGameServices>();
  // Used for reading after the locator has taken ownership, so Reset comes only after the last
  // check on it.
  test::RecordingGameServices* raw = backend.get();
  GameServices::GameServicesLocator::SetInstanceForTesting(std::move(backend));
  {
    eng::ScopedLogCapture log;
    AchievementManager::ResetAllAchievements();  // no engine running
    EXPECT_TRUE(raw->cleared.empty());
    EXPECT_TRUE(log.Contains("Warning: Resetting achievements only works while in play mode."));
  }
  {
    // Constructing the harness is what makes the game count as running; the same call then clears
    // the achievements.
    eng::EngineHarness h;
    AchievementManager::ResetAllAchievements();
  }
  ASSERT_EQ(raw->cleared.size(), static_cast<size_t>(kAchievementCount));
  EXPECT_EQ(raw->cleared.front(), "START_TUTORIAL");
  // Together with the first and last names, this position pins the order of the enum, so inserting
  // or moving a value breaks the test.
  EXPECT_EQ(raw->cleared[8], "MAXLEVEL_REACHED");
  EXPECT_EQ(raw->cleared.back(), "CROWNS_50");
  GameServices::GameServicesLocator::Reset();
}

TEST(GameServices, LocatorFindsNoBackendAndWarnsOnce) {
  GameServices::GameServicesLocator::Reset();
  eng::ScopedLogCapture log;
  // The second lookup finds nothing either, but must not log again, so a caller may ask repeatedly
  // without flooding the log.
  EXPECT_EQ(GameServices::GameServicesLocator::Instance(), nullptr);
  EXPECT_EQ(GameServices::GameServicesLocator::Instance(), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(
      log.Contains("[GameServices] No platform-specific implementation defined for this build"));
}

}  // namespace
}  // namespace vostamar

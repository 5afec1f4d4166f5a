// The end-of-match screen over a stepped unscaled clock with the game frozen: the banner, the
// score rows counting up, the skip, the experience bar with its reward pop-ups, the campaign
// rewards of a first win, the buttons of the result, and the profile written first.
#include "menus/end_of_match/end_of_match_score_ui_helper.h"

#include <filesystem>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/safe_file_writer.h"
#include "core/save_load/save_load_manager.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "menus/end_of_match/graph_drawer.h"
#include "tests/menus/menus_fixture.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;
using testing_frames::Probe;

// An unreadable or missing profile reads as empty text, so the searches for its entries fail as
// plain expectations.
std::string ReadFile(const std::string& path) {
  try {
    return SafeFileWriter::ReadAllText(path);
  } catch (const std::exception&) {
    return {};
  }
}

// What 250 experience makes of level 1 with an empty bar: 100 and 100 fill two levels and 50
// remain in the third.
constexpr const char* kLevel3Xp50 = "Perk Level\n3\n\nPerk XP\n50\n";

// Wires the screen by hand, opens it through the same trigger as a finished match, and plays the
// part of the player. Open records a result and starts the sequence; Tick advances it, accepts
// pop-ups and notes what a test can't see afterwards, such as the experience at each pop-up or the
// profile at the moment the buttons appear.
class EndScreenTest : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    eng::CloudSave::SetInstance(std::make_unique<eng::LocalCloudSave>(
        eng::LocalCloudSave::DefaultPathFor(eng::Files::persistentDataPath())));
    MenuTest::SetUp();
    harness.delta = 0.02f;
    profile = managers->AddComponent<SaveLoadManager>();
    auto* matchObject = eng::CreateGameObject("Match");
    // Inactive until autoStartMatch is off, so the component doesn't come alive with its default
    // setting and start a match of its own.
    matchObject->SetActive(false);
    match = matchObject->AddComponent<LocalGamestate>();
    match->autoStartMatch = false;
    matchObject->SetActive(true);
    weapon->displayName = "TestBow";
    perk->displayName = "TestGreed";
    perks->metaLevels = {MetaLevel(100, weapon), MetaLevel(100, perk), MetaLevel(1000, nullptr)};
    perks->trophyPerkForPastMaxMeta = nullptr;
    BuildScreen();
    Step();
    // Set after the first frame, so each test begins at level 1 with an empty bar whatever that
    // frame did to the perks.
    perks->xp = 0;
    perks->level = 1;
    MatchSaveLoadHandler::currentSave.reset();
  }
  void TearDown() override {
    MatchSaveLoadHandler::currentSave.reset();
    MenuTest::TearDown();
    eng::CloudSave::SetInstance(nullptr);
  }

  eng::GameObject* Obj(const std::string& name, eng::GameObject* parent) {
    auto* go = eng::CreateGameObject(name, &parent->transform());
    go->AddComponent<eng::RectTransform>();
    return go;
  }
  eng::Text* Txt(const std::string& name, eng::GameObject* parent) {
    return Obj(name, parent)->AddComponent<eng::Text>();
  }
  eng::Image* Img(const std::string& name, eng::GameObject* parent) {
    return Obj(name, parent)->AddComponent<eng::Image>();
  }

  void BuildScreen() {
    endFrame = Frame("End Of Match", &ui->transform());
    // Opening this frame sets the time scale to 0, so the whole sequence has to run on unscaled
    // time. The reward frame freezes time as well, which keeps the game still while a pop-up is
    // up.
    endFrame->freezeTime = true;
    endFrame->canNotBeEscaped = true;
    eng::GameObject* root = &endFrame->gameObject();
    screen = root->AddComponent<EndOfMatchScoreUIHelper>();
    // The frame reports each activation, and that includes coming back to the front when a pop-up
    // above it closes. OnActivate therefore has to tell a first opening from a return. The
    // connection is kept in a member for as long as the fixture lives.
    activation = endFrame->onActivate.Connect(screen, [this] { screen->OnActivate(); });
    auto& s = *screen;
    banner = Obj("Banner", root);
    s.preFrameParent = banner;
    s.preFrameCG = banner->AddComponent<eng::CanvasGroup>();
    auto* mask = Obj("Mask", banner);
    s.preFrameMask = mask->GetComponent<eng::RectTransform>();
    s.preFrameVictory = Obj("Victory Banner", mask);
    s.preFrameDefeat = Obj("Defeat Banner", mask);
    panel = Obj("Panel", root);
    s.mainFrameParent = panel;
    s.mainFrameCG = panel->AddComponent<eng::CanvasGroup>();
    s.baseScoreName = Txt("Base Caption", panel);
    s.goldBonusName = Txt("Gold Caption", panel);
    s.MutatorBonusName = Txt("Mutator Caption", panel);
    s.noRetryBonusName = Txt("No Retry Caption", panel);
    s.baseScore = Txt("Base", panel);
    s.goldScore = Txt("Gold", panel);
    s.mutatorScore = Txt("Mutator", panel);
    s.noRetriesScore = Txt("No Retry", panel);
    s.overallScore = overall = Txt("Overall", panel);
    s.bestScore = Txt("Best", panel);
    s.victoryParent = Obj("Victory", panel);
    s.defeatParent = Obj("Defeat", panel);
    s.victoryDisplay = Txt("Victory Text", s.victoryParent.get());
    s.defeatDisplay = Txt("Defeat Text", s.defeatParent.get());
    s.newHighscoreIndicator = Obj("New Highscore", panel);
    s.dividerParent = Obj("Divider", panel);
    s.skipButton = Obj("Skip", root);
    // The bar block and the maximum-level sign share this parent. Tests take its becoming active
    // as the moment the sequence reaches the experience part.
    s.progressionBarORMaxLevelParent = Obj("Bar Or Max", panel);
    s.progressionBarParent = Obj("Bar Block", s.progressionBarORMaxLevelParent.get());
    s.progressionBarOnly = Obj("Bar", s.progressionBarParent.get());
    s.xpFill = Img("Fill", s.progressionBarOnly.get());
    s.xpDisplay = Txt("Xp", s.progressionBarParent.get());
    s.nextPerk = Obj("Next", s.progressionBarParent.get());
    s.nextunlockBG = Img("Next Bg", s.nextPerk.get());
    s.nextUnlockIcon = Img("Next Icon", s.nextPerk.get());
    s.regularMaxLevel = Obj("Max Level", s.progressionBarORMaxLevelParent.get());
    s.levelDisplay = Txt("Level", panel);
    victoryButtons = Obj("Victory Buttons", panel);
    defeatButtons = Obj("Defeat Buttons", panel);
    s.victoryButtonsClassic = victoryButtons;
    s.defeatButtonsClassic = defeatButtons;
    s.victoryButtonsET = Obj("Victory Buttons ET", panel);
    s.defeatButtonsET = Obj("Defeat Buttons ET", panel);
    // The button sits inside the group of its result, so it can be selected once that group is
    // shown. The tests expect the selection to land on it.
    continueButton = Widget(*victoryButtons->GetComponent<eng::RectTransform>(), "Continue");
    tryAgainButton = Widget(*defeatButtons->GetComponent<eng::RectTransform>(), "Try Again");
    s.victoryClassicSelectedButton = continueButton;
    s.defeatClassicSelectedButton = tryAgainButton;

    rewardFrame = Frame("Reward", &ui->transform());
    rewardFrame->freezeTime = true;
    eng::GameObject* reward = &rewardFrame->gameObject();
    s.rewardFrame = rewardFrame;
    s.levelUpLevelDisplay = Txt("Reward Title", reward);
    s.levelUpRewardDescription = rewardText = Txt("Reward Text", reward);
    s.levelUpRewardBg = Img("Reward Bg", reward);
    s.levelUpRewardIcon = Img("Reward Icon", reward);
    s.rewardWaitIndicator = Obj("Reward Wait", reward);
    s.rewardWaitFill = Img("Reward Wait Fill", s.rewardWaitIndicator.get());
    accept = Widget(*reward->GetComponent<eng::RectTransform>(), "Accept");
    s.rewardAcceptButton = accept;

    // As authored: what the sequence shows starts hidden.
    for (auto* go : {victoryButtons, defeatButtons, s.progressionBarORMaxLevelParent.get()})
      go->SetActive(false);
    // The manager opens the end screen and the pop-up through these two references. Clearing the
    // second one is how a test takes the pop-up away.
    frames->endOfMatchFrame = endFrame;
    frames->levelUpRewardFrame = rewardFrame;
  }

  /// The end of a match with these parts, as the transitions record it.
  void Open(LocalGamestate::State result, int base, int gold, int mutator, int noRetry,
            bool record = false) {
    // The result and the score parts are recorded before the trigger, because opening the frame
    // starts the sequence that reads them.
    match->currentState = result;
    transitions->ingameScoreFromLastMatch = base;
    transitions->goldBonusScoreFromLastMatch = gold;
    transitions->mutatorBonusScoreFromLastMatch = mutator;
    transitions->noRetryBonusScoreFromLastMatch = noRetry;
    // The total is the sum of the parts, as in 40 + 20 + 0 + 10 = 70, so the rows counted up one
    // by one must end on it.
    transitions->totalScoreFromLastMatch = base + gold + mutator + noRetry;
    transitions->totalScoreFromLastMatchIsNewPersonalRecord = record;
    transitions->comingFromGameplayScene = "Test";
    transitions->levelDataFromLastMatch = levels->GetLevelDataForScene("Test");
    LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
    UIFrameManager::TriggerEndOfMatch();
    // Zeroed after the trigger, so the clock reads seconds since the frame opened.
    clock = 0;
  }

  // Looks at the classic groups, which fit the game mode Open selects. Their appearance is taken
  // as the end of the sequence.
  bool ButtonsShown() const { return victoryButtons->activeSelf() || defeatButtons->activeSelf(); }

  /// One frame, watching the screen: bumps of the total, the pop-ups (accepted as soon as their
  /// button shows, when `autoAccept`), and the profile as it stands when the buttons appear.
  void Tick() {
    Step();
    clock += harness.delta;
    const float scale = overall->transform().localScale().x;
    // A bump keeps the total enlarged over several frames, so it is counted on the frame where the
    // scale first rises above 1. The margin of 0.001 keeps rounding from counting as a bump.
    if (scale > 1.001f && !inBump) ++bumps;
    inBump = scale > 1.001f;
    // The accept button appears after the pop-up's own wait, so the pop-up is left alone until
    // then. Text and experience are noted before the close, since closing lets the sequence go on
    // and change both.
    if (autoAccept && frames->ActiveFrame() == rewardFrame && accept->gameObject().activeSelf()) {
      rewards.push_back(rewardText->text);
      xpAtReward.push_back(perks->xp);
      frames->CloseActiveFrame();
    }
    // Read once, on the first frame with buttons: a player may leave from here on, so what must be
    // saved has to be in the file already.
    if (!buttonsSeen && ButtonsShown()) {
      buttonsSeen = true;
      profileAtButtons = ReadFile(profile->FullSaveFilePath());
    }
  }
  // The condition is tested before each frame and once after the last, so one that already holds
  // runs no frame at all. The limit keeps a stuck sequence from hanging the test.
  template <class F>
  bool RunUntil(F done, float maxSeconds = 60) {
    for (float t = 0; t < maxSeconds; t += harness.delta) {
      if (done()) return true;
      Tick();
    }
    return done();
  }
  void RunToTheEnd() { ASSERT_TRUE(RunUntil([this] { return ButtonsShown(); })); }
  // The button is down for exactly one frame. The release takes effect with the next frame, which
  // the caller runs.
  void PressInteract() {
    scripted().HoldAction("Interact");
    Tick();
    scripted().ReleaseAction("Interact");
  }
  // Looks through the parents too: a caption that is active itself still doesn't count while the
  // panel around it is hidden, as it is during the banner.
  bool Shown(const eng::Ref<eng::Text>& t) const { return t->gameObject().activeInHierarchy(); }

  eng::ScopedSaveFolder folder;
  eng::Connection activation;
  SaveLoadManager* profile = nullptr;
  LocalGamestate* match = nullptr;
  std::shared_ptr<EquippableWeapon> weapon = std::make_shared<EquippableWeapon>();
  std::shared_ptr<EquippablePerk> perk = std::make_shared<EquippablePerk>();
  UIFrame *endFrame = nullptr, *rewardFrame = nullptr;
  EndOfMatchScoreUIHelper* screen = nullptr;
  eng::GameObject *banner = nullptr, *panel = nullptr;
  eng::GameObject *victoryButtons = nullptr, *defeatButtons = nullptr;
  eng::Text *overall = nullptr, *rewardText = nullptr;
  Probe *continueButton = nullptr, *tryAgainButton = nullptr, *accept = nullptr;
  // Sums the frame lengths, so it keeps running while the time scale is 0.
  float clock = 0;
  int bumps = 0;
  bool inBump = false, autoAccept = true, buttonsSeen = false;
  std::vector<std::string> rewards;
  std::vector<int> xpAtReward;
  std::string profileAtButtons;
};

TEST_F(EndScreenTest, TheBannerThenTheRowsCountUpOnUnscaledTimeWithTheGameFrozen) {
  auto record = levels->GetLevelDataForScene("Test");  // the match's record, as the match left it
  // The run's own results. The fold at the end carries them over into highscoreBest and
  // beatenBest, checked at the bottom of the test.
  record->highscore = 70;
  record->beaten = true;
  Open(LocalGamestate::State::AfterMatchVictory, 40, 20, 0, 10);
  // Moments of the timeline, seconds after the frame opened.
  struct Moment {
    float at;
    bool banner, panel;
    int rowsShown;  // captions shown so far
  };
  // In rising order, because the clock only moves forward from one entry to the next. Banner and
  // panel swap between 1.2 s and 2.2 s and are never expected together.
  const Moment moments[] = {
      {0.4f, true, false, 0},   // the banner unfolds
      {1.2f, true, false, 0},   // it stands
      {2.2f, false, true, 1},   // the panel is in; the base row counts
      {5.2f, false, true, 2},   // the gold row
  };
  auto& s = *screen;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    ASSERT_TRUE(RunUntil([&] { return clock >= m.at; }));
    EXPECT_EQ(banner->activeSelf(), m.banner);
    EXPECT_EQ(panel->activeSelf(), m.panel);
    // Each true counts as 1, so the sum is the number of captions on screen.
    const int rows = Shown(s.baseScoreName) + Shown(s.goldBonusName) + Shown(s.MutatorBonusName) +
                     Shown(s.noRetryBonusName);
    EXPECT_EQ(rows, m.rowsShown);
    if (m.at == 0.4f) {
      // Partway through unfolding, the mask's height lies strictly between closed and its target,
      // which shows that it grows over time and doesn't jump open.
      const float h = s.preFrameMask->sizeDelta().y;
      EXPECT_GT(h, 0);
      EXPECT_LT(h, s.preFrameMaskTargetHeight);
      EXPECT_TRUE(s.preFrameVictory->activeSelf());
      EXPECT_FALSE(s.preFrameDefeat->activeSelf());
    }
    if (m.panel) {
      EXPECT_EQ(eng::Time::timeScale(), 0);
    }
  }
  // The mutator part of 0: a 0.15 s pause in place of the counting, and no bump.
  ASSERT_TRUE(RunUntil([&] { return Shown(s.mutatorScore); }));
  // The wait is measured from the mutator's number to the next caption: the short pause that
  // replaces the counting, plus the usual step between rows. The tolerance of 0.05 s is two and a
  // half frames.
  const float mutatorShown = clock;
  ASSERT_TRUE(RunUntil([&] { return Shown(s.noRetryBonusName); }));
  EXPECT_NEAR(clock - mutatorShown, s.minorWaitStep + EndOfMatchScoreUIHelper::kZeroPartPause,
              0.05f);
  RunToTheEnd();
  EXPECT_EQ(overall->text, "70");
  // Three of the four parts are above 0, and each gives one bump as it is added. The mutator part
  // adds nothing and so leaves the total still.
  EXPECT_EQ(bumps, 3);  // base, gold and no-retry locked in
  EXPECT_EQ(s.baseScore->text, "40");
  EXPECT_EQ(s.victoryDisplay->text, TextTranslator::Translate("Menu/Victory") + ".");
  EXPECT_EQ(endFrame->CurrentSelection(), continueButton);
  EXPECT_FALSE(defeatButtons->activeSelf());
  EXPECT_FALSE(s.skipButton->activeSelf());
  // The record was folded into the level's best and the profile written.
  EXPECT_EQ(record->highscoreBest, 70);
  EXPECT_TRUE(record->beatenBest);
  EXPECT_TRUE(fs::exists(profile->FullSaveFilePath()));
}

TEST_F(EndScreenTest, InteractDuringTheUnrollShowsTheFinalRowsAndOneBump) {
  Open(LocalGamestate::State::AfterMatchVictory, 40, 20, 30, 10, /*record=*/true);
  auto& s = *screen;
  // Waits until the total has left 0, so the press lands while the base row is counting and not
  // during the banner, where there would be no rows to skip.
  ASSERT_TRUE(RunUntil([&] { return Shown(s.baseScore) && overall->text != "0"; }));
  const int before = bumps;
  PressInteract();
  Tick();
  for (auto* t : {&s.baseScoreName, &s.goldBonusName, &s.MutatorBonusName, &s.noRetryBonusName,
                  &s.baseScore, &s.goldScore, &s.mutatorScore, &s.noRetriesScore})
    EXPECT_TRUE(Shown(*t));
  // 40 + 20 + 30 + 10. The skip has to fill in rows that hadn't started yet as well as finish the
  // one in progress.
  EXPECT_EQ(overall->text, "100");
  EXPECT_EQ(s.noRetriesScore->text, "10");
  EXPECT_FALSE(screen->inScoreUnroll());
  RunToTheEnd();
  // One bump stands for all the parts that were skipped, where the full sequence would have given
  // one for each.
  EXPECT_EQ(bumps, before + 1);
  EXPECT_TRUE(s.newHighscoreIndicator->activeSelf());
}

TEST_F(EndScreenTest, ExperienceAcrossTwoLevelsGivesTwoPopUpsInOrderAndIsSavedFirst) {
  Open(LocalGamestate::State::AfterMatchVictory, 250, 0, 0, 0);
  // The profile holds the experience before the bar has moved (and before the match save's
  // best score is raised).
  ASSERT_TRUE(RunUntil([&] { return screen->progressionBarORMaxLevelParent->activeSelf(); }));
  // The perks still show the old level because they rise along with the bar, while the file
  // already holds the final result. Quitting during the animation therefore loses no experience.
  EXPECT_EQ(perks->level, 1);
  const std::string early = ReadFile(profile->FullSaveFilePath());
  EXPECT_NE(early.find(kLevel3Xp50), std::string::npos) << early;
  RunToTheEnd();
  ASSERT_EQ(rewards.size(), 2u);
  // The weapon belongs to the first bar and the perk to the second, so the order of the pop-ups
  // shows the order in which the levels were crossed.
  EXPECT_NE(rewards[0].find("Equippable/TestBow"), std::string::npos) << rewards[0];
  EXPECT_NE(rewards[1].find("Equippable/TestGreed"), std::string::npos);
  // Noted while each pop-up was open. The full bar has been spent by then and the rest not yet
  // added, so both read 0 and not 100 or the surplus.
  EXPECT_EQ(xpAtReward, (std::vector<int>{0, 0}));  // the bar restarts from 0 each time
  EXPECT_EQ(perks->level, 3);
  EXPECT_EQ(perks->xp, 50);
  // The third level's bar is 1000 long, and the 50 left over from 250 - 100 - 100 stay in it.
  EXPECT_EQ(screen->xpDisplay->text, "50 / 1000");
  // Written before the buttons showed.
  EXPECT_NE(profileAtButtons.find(kLevel3Xp50), std::string::npos)
      << profileAtButtons;
  // Each closing of a pop-up reopened the screen, which only froze time again.
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FALSE(banner->activeSelf());
}

// One payment: a match's total, the best the run had reached before it, and the experience that
// should come of the two.
struct FillCase {
  const char* name;
  int total;
  int runBest;  // -1: no match save
  int expectedXp;
};
class EndScreenFillTest : public EndScreenTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(EndScreenFillTest, TheFillNeverGivesMoreThanItHasAndAReplayPaysOnlyAboveTheRunsBest) {
  const FillCase& c = GetParam();
  // At 0.3 s a frame the fill moves in coarse steps, so the last one has to be cut to what is left
  // or the amount would come out too high.
  harness.delta = 0.3f;  // long frames: a step could overshoot
  if (c.runBest >= 0) {
    MatchSaveLoadHandler::currentSave = MatchSave();
    MatchSaveLoadHandler::currentSave->highestScoreThisRun = c.runBest;
  }
  // A bar of 1000 can't be filled by these totals, so no level or pop-up gets in the way of the
  // amounts.
  perks->metaLevels = {MetaLevel(1000, weapon)};
  Open(LocalGamestate::State::AfterMatchVictory, c.total, 0, 0, 0);
  RunToTheEnd();
  // A best of 12 leaves 30 - 12 = 18 to pay; a best of 45 leaves nothing, since the difference is
  // not allowed below 0; with no match save all 30 are paid.
  EXPECT_EQ(perks->xp, c.expectedXp);
  EXPECT_EQ(perks->level, 1);
  EXPECT_EQ(screen->experienceGiven(), c.expectedXp);
  if (c.runBest >= 0) {
    // The run's best rises to 30 in the second case and stays at 45 in the third. It has to be
    // raised after the payment is worked out, or 30 would be compared with itself and pay nothing.
    EXPECT_EQ(MatchSaveLoadHandler::CurrentSave()->highestScoreThisRun,
              std::max(c.total, c.runBest));
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, EndScreenFillTest,
                         ::testing::Values(FillCase{"NoMatchSave", 30, -1, 30},
                                           FillCase{"AboveTheRunsBest", 30, 12, 18},
                                           FillCase{"NotAboveIt", 30, 45, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndScreenTest, AFirstWinHandsOutTheCampaignRewardsAndASecondWinNone) {
  // Ties the scene "Test" to the level the rewards ask for: their requirement names Nordfels,
  // while the match is recorded under its scene.
  auto info = std::make_shared<LevelInfo>();
  info->sceneName = "Test";
  info->displayName = "Nordfels";
  levels->levelInfos = {info};
  auto sword = std::make_shared<EquippableWeapon>();
  sword->displayName = "TestSword";
  sword->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  sword->requiredBeatenLevel = Equippable::LevelName::Nordfels;
  auto gate = std::make_shared<EquippableBuildingUpgrade>();  // upgrades are never shown
  gate->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  gate->requiredBeatenLevel = Equippable::LevelName::Nordfels;
  // The upgrade stands first in the list and has the same requirement, so if it were shown it
  // would come up as an extra pop-up and break the count of one.
  perks->allEquippables = {gate, sword};
  // 10 experience a round stays far below 1000, so a pop-up seen here can only come from the
  // campaign.
  perks->metaLevels = {MetaLevel(1000, weapon)};
  for (bool beatenBefore : {false, true}) {
    SCOPED_TRACE(beatenBefore ? "second win" : "first win");
    rewards.clear();
    buttonsSeen = false;
    // The match object serves both rounds. With this flag still set, the second opening would only
    // freeze time and play nothing.
    match->endScreenShownThisMatch = false;
    // The best record from before the match is what tells a first win from a repeated one; it is
    // set anew because the first round's fold changes it.
    levels->GetLevelDataForScene("Test")->beatenBest = beatenBefore;
    frames->CloseAllFrames();
    // Buttons left over from the first round would make RunToTheEnd succeed at once, before a
    // single frame of the second round had run.
    victoryButtons->SetActive(false);
    Open(LocalGamestate::State::AfterMatchVictory, 10, 0, 0, 0);
    RunToTheEnd();
    if (beatenBefore) {
      EXPECT_TRUE(rewards.empty());
    } else {
      ASSERT_EQ(rewards.size(), 1u);
      EXPECT_NE(rewards[0].find("Equippable/TestSword"), std::string::npos);
    }
  }
}

// A win is written into the profile before the match save is marked complete: a quit between the
// two resumes the match rather than losing the win.
TEST_F(EndScreenTest, TheMatchSaveIsMarkedCompleteOnlyAfterTheProfileHoldsTheWin) {
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  // The win as the match leaves it. The fold turns it into the entry that is looked for in the
  // profile below.
  levels->GetLevelDataForScene("Test")->beaten = true;
  Open(LocalGamestate::State::AfterMatchVictory, 30, 0, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return screen->progressionBarORMaxLevelParent->activeSelf(); }));
  // By the time the bar shows, the match save is still open, so a quit here can resume the run.
  EXPECT_FALSE(MatchSaveLoadHandler::currentSave->runComplete);
  RunToTheEnd();
  EXPECT_TRUE(MatchSaveLoadHandler::currentSave->runComplete);
  EXPECT_NE(profileAtButtons.find("Beaten\n1\n"), std::string::npos) << profileAtButtons;
  // The map's name is static and TearDown resets only the save, so it is cleared here to keep it
  // out of later tests.
  MatchSaveLoadHandler::currentMap.clear();
}

TEST_F(EndScreenTest, AfterADefeatTheDefeatBannerAndButtons) {
  Open(LocalGamestate::State::AfterMatchDefeat, 5, 0, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return clock >= 0.4f; }));
  EXPECT_TRUE(screen->preFrameDefeat->activeSelf());
  EXPECT_FALSE(screen->preFrameVictory->activeSelf());
  RunToTheEnd();
  EXPECT_TRUE(screen->defeatParent->activeSelf());
  EXPECT_FALSE(screen->victoryParent->activeSelf());
  EXPECT_TRUE(defeatButtons->activeSelf());
  EXPECT_FALSE(victoryButtons->activeSelf());
  EXPECT_EQ(endFrame->CurrentSelection(), tryAgainButton);
  // Set on the first showing; it is what makes the second opening below a quiet one.
  EXPECT_TRUE(match->endScreenShownThisMatch);
  // Opened again in the same match: time freezes, nothing plays or counts twice.
  const int xp = perks->xp;
  frames->CloseAllFrames();
  // The time scale is put back to 1 by hand, so the 0 found afterwards proves that the second
  // opening froze time again.
  eng::Time::SetTimeScale(1);
  UIFrameManager::TriggerEndOfMatch();
  Tick();
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FALSE(screen->inAnimation());
  EXPECT_FALSE(banner->activeSelf());
  // A second run of the sequence would have paid the 5 points again.
  EXPECT_EQ(perks->xp, xp);
}

// The parameter says whether there is a pop-up frame; the test derives from it which half of the
// reward is lacking.
class EndScreenNoPopUpTest : public EndScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndScreenNoPopUpTest, ALevelWithoutARewardOrAScreenWithoutAPopUpStillReachesTheButtons) {
  const bool haveRewardFrame = GetParam();
  // With a frame the level has no reward; without one the reward has nowhere to show.
  perks->metaLevels = {MetaLevel(50, haveRewardFrame ? nullptr : weapon), MetaLevel(1000, perk)};
  // The level keeps its weapon in this case, so what stops the pop-up is the lack of a frame and
  // not the lack of a reward.
  if (!haveRewardFrame) frames->levelUpRewardFrame = nullptr;
  // Nothing closes a pop-up here. If one opened all the same, the sequence would wait on it and
  // the run to the buttons would reach its time limit.
  autoAccept = false;
  eng::ScopedLogCapture log;
  Open(LocalGamestate::State::AfterMatchVictory, 80, 0, 0, 0);
  RunToTheEnd();
  // 80 fills the bar of 50 and leaves 30: the level still counts although its reward couldn't be
  // shown.
  EXPECT_EQ(perks->level, 2);
  EXPECT_EQ(perks->xp, 30);
  // Each cause has its own warning, so the log tells which of the two was lacking.
  EXPECT_TRUE(log.Contains(haveRewardFrame ? "has no reward" : "no reward frame",
                           eng::LogLevel::Warning));
  EXPECT_NE(frames->ActiveFrame(), rewardFrame);
}
INSTANTIATE_TEST_SUITE_P(Cases, EndScreenNoPopUpTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "NoRewardOnTheLevel" : "NoRewardFrame");
                         });

TEST_F(EndScreenTest, ColoursByKindOfItem) {
  auto trophy = std::make_shared<EquippablePerk>();
  // The name is all that sets this perk apart from the ordinary one, so the trophy has to be
  // recognised before the general colour for perks applies.
  trophy->displayName = "Trophy";
  const auto& s = *screen;
  struct Case {
    std::shared_ptr<Equippable> item;
    eng::Color expected;
  };
  // No item and an item of the plain base type both fall back to white. The other entries cover
  // one kind each, the trophy being a perk with a colour of its own.
  const Case cases[] = {{nullptr, eng::Color::White()},
                        {weapon, s.weaponBG},
                        {perk, s.perkBG},
                        {trophy, s.trophyBG},
                        {std::make_shared<PerkPoint>(), s.perkpointBG},
                        {std::make_shared<EquippableMutation>(), s.mutatorBG},
                        {std::make_shared<EquippableBuildingUpgrade>(), s.buildingUpgradeBG},
                        {std::make_shared<Equippable>(), eng::Color::White()}};
  for (const Case& c : cases) {
    const eng::Color got = s.GetColorForEquippable(c.item.get());
    EXPECT_EQ(got.vec4(), c.expected.vec4());
  }
}

TEST_F(EndScreenTest, TheGraphsShowTheRunAgainstTheBestAsTheRecordStoodBeforeTheFold) {
  // The graphs build their markers and labels from templates, so this test needs real content,
  // with the game's types registered before the first template is loaded.
  eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  // Set after the content is installed, so scenes come from the fixture's own source.
  harness.engine().scenes().SetSource(&scenes);
  auto addGraph = [&](const char* name, GraphDrawer::Type type) {
    eng::GameObject* go = Obj(name, panel);
    // The surface needs a real size, since the graph is drawn into its area.
    go->GetComponent<eng::RectTransform>()->SetSizeDelta({160, 100});
    auto* graph = go->AddComponent<GraphDrawer>();
    graph->type = type;
    graph->graphSurface = go->GetComponent<eng::RectTransform>();
    graph->markerTemplate = content.LoadTemplate("templates/ui/graph/marker.json");
    graph->scaleLabelTemplate = content.LoadTemplate("templates/ui/graph/scale_label.json");
    return graph;
  };
  screen->graphDrawerA = addGraph("Score Graph", GraphDrawer::Type::Score);
  screen->graphDrawerB = addGraph("Networth Graph", GraphDrawer::Type::Networth);
  auto record = levels->GetLevelDataForScene("Test");
  // The earlier best: two days ending at 50. The run set below has three days ending at 70, so the
  // two curves differ in length as well as height and can't be mistaken for each other.
  record->highscoreBest = 50;
  record->dayToDayScoreBest = {0, 50};
  record->dayToDayNetworthBest = {20, 40};
  record->highscore = 70;
  record->beaten = true;
  record->dayToDayScore = {0, 30, 70};
  record->dayToDayNetworth = {20, 60, 90};
  Open(LocalGamestate::State::AfterMatchVictory, 70, 0, 0, 0, /*record=*/true);
  RunToTheEnd();
  EXPECT_EQ(record->dayToDayScore, std::vector<int>{0});  // the close folded and reset the run
  EXPECT_EQ(record->dayToDayScoreBest, (std::vector<int>{0, 30, 70}));
  GraphDrawer& score = *screen->graphDrawerA;
  // The record's own list has been cut back to a single 0 by now, so the graph must have taken its
  // copy before the fold.
  EXPECT_EQ(score.current, (std::vector<int>{0, 30, 70}));
  // Likewise the old best: the record's best already equals the new run, and a graph reading it
  // now would draw the same curve twice.
  EXPECT_EQ(score.oldBest, (std::vector<int>{0, 50}));
  // A curve has one line fewer than it has points: the old best with 2 points gives 1 line, the
  // run with 3 points gives 2, and two scale labels make 5 children.
  EXPECT_EQ(score.graphSurface->transform().children().size(), 2u + 1u + 2u);  // labels, lines
  // The second graph reads the net worth lists of the same record, so its curves start at 20 where
  // the score's start at 0.
  EXPECT_EQ(screen->graphDrawerB->current, (std::vector<int>{20, 60, 90}));
  EXPECT_EQ(screen->graphDrawerB->oldBest, (std::vector<int>{20, 40}));
}

}  // namespace
}  // namespace vostamar

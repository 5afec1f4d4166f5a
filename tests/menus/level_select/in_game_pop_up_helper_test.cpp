// The level-select map's one-time pop-ups: which Eternal Trials pop-up a player gets (first time,
// what changed, or none), the bonus modes' pop-up once, and flags written only once a pop-up's
// frame has opened.
#include "menus/level_select/in_game_pop_up_helper.h"

#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/eternal_trials_interactor.h"
#include "tests/menus/menus_fixture.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

// Sets up a player's history in the preferences, the trials highscore and the current run, asks
// the helper for a pop-up, then reads back three things: the answer, the active frame and the
// stored flags. The answer must agree with the frame, and the flags decide what a second request
// gets. Preferences and the current run are shared by the whole process, so the fixture clears
// them on both sides of a test. The last test goes through the static hooks of the level sites
// instead of calling the helper directly.
constexpr const char* kFirst = "PopupShown_EternalTrialsFirstTime";
constexpr const char* kPatch = "PopupShown_EternalTrialsNewPatch";
constexpr const char* kMini = "PopupShown_MinimodesFirstTime";

class InGamePopUps : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    // The base goes first: the parent object, the frame manager and the level progress used below
    // come from it.
    MenuTest::SetUp();
    eng::Preferences::DeleteAll();
    EternalTrialsRunManager::CurrentRun() = EternalTrialsRun();
    firstTime = Frame("Trials First Time", &ui->transform());
    newPatch = Frame("Trials New Patch", &ui->transform());
    minimodes = Frame("Minimodes", &ui->transform());
    helper = ui->AddComponent<InGamePopUpHelper>();
    // The second value is the tail of the preference key: "EternalTrialsFirstTime" is stored as
    // "PopupShown_EternalTrialsFirstTime". Changing it here without the constants above would make
    // the flag checks read a key nobody writes.
    helper->eternalTrialsFirstTime = {firstTime, "EternalTrialsFirstTime"};
    helper->eternalTrialsNewPatch = {newPatch, "EternalTrialsNewPatch"};
    helper->minimodesFirstTime = {minimodes, "MinimodesFirstTime"};
    Step();
    // Each test starts with no active frame, whatever the first step opened.
    frames->CloseAllFrames();
  }
  void TearDown() override {
    eng::Preferences::DeleteAll();
    EternalTrialsRunManager::CurrentRun() = EternalTrialsRun();
    MenuTest::TearDown();
  }
  // As a member it exists before SetUp and outlasts TearDown, so the fixture's own setting up and
  // clearing happen inside the scoped folder.
  eng::ScopedSaveFolder folder;
  InGamePopUpHelper* helper = nullptr;
  UIFrame *firstTime = nullptr, *newPatch = nullptr, *minimodes = nullptr;
};

TEST_F(InGamePopUps, EachPlayerGetsTheTrialsPopUpDueOnce) {
  struct Case {
    const char* who;
    bool ongoingRun;
    int best;
    // A zero leaves the key absent instead of storing 0, as it is for a player who never saw the
    // pop-up.
    int firstFlag, patchFlag;
    const char* opens;  // none: nullptr
  } cases[] = {
      {"a new player", false, 0, 0, 0, "Trials First Time"},
      {"a player with a run under way", true, 0, 0, 0, "Trials New Patch"},
      {"a player with a best score", false, 250, 0, 0, "Trials New Patch"},
      {"a player who saw the first pop-up before the change", false, 0, 1, 0, "Trials New Patch"},
      {"a player who saw both", false, 0, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    eng::Preferences::DeleteAll();
    frames->CloseAllFrames();
    if (c.firstFlag) eng::Preferences::SetInt(kFirst, c.firstFlag);
    if (c.patchFlag) eng::Preferences::SetInt(kPatch, c.patchFlag);
    EternalTrialsRunManager::CurrentRun().stage = c.ongoingRun ? 2 : 0;
    // Written for every row, zeros included, because the score carries over. The 250 of the third
    // row would otherwise give the fourth row its pop-up for the wrong reason.
    levels->SetEternalTrialsHighscore(c.best);

    EXPECT_EQ(helper->PopEternalTrials(), c.opens != nullptr);
    UIFrame* open = frames->ActiveFrame();
    EXPECT_EQ(open ? open->gameObject().name() : "", c.opens ? c.opens : "");
    // Both flags are set whichever pop-up opened, and stay set if none did. A new player who has
    // just seen the first-time one is therefore not shown the change notice on the next visit.
    EXPECT_EQ(eng::Preferences::GetInt(kFirst), 1);
    EXPECT_EQ(eng::Preferences::GetInt(kPatch), 1);
    // Asked again, nothing more shows.
    frames->CloseAllFrames();
    EXPECT_FALSE(helper->PopEternalTrials());
    EXPECT_EQ(frames->ActiveFrame(), nullptr);
  }
  levels->SetEternalTrialsHighscore(0);
}

TEST_F(InGamePopUps, AMissingPopUpFrameOpensNothingAndKeepsItsFlagsUnset) {
  // With no flags, run or score the first-time pop-up is the one due. The new-patch frame is still
  // assigned, yet it must not open as a substitute.
  helper->eternalTrialsFirstTime.uiFrame = nullptr;
  helper->minimodesFirstTime.uiFrame = nullptr;
  {
    eng::ScopedLogCapture log;
    EXPECT_FALSE(helper->PopEternalTrials());
    EXPECT_FALSE(helper->PopMiniModes());
    EXPECT_TRUE(log.Contains("has no frame to open", eng::LogLevel::Warning));
  }
  // HasKey tells a flag that was never written from one stored as 0; GetInt would not.
  EXPECT_FALSE(eng::Preferences::HasKey(kFirst));
  EXPECT_FALSE(eng::Preferences::HasKey(kPatch));
  EXPECT_FALSE(eng::Preferences::HasKey(kMini));
  // Once the frames are back, the first use gets its pop-up.
  helper->eternalTrialsFirstTime.uiFrame = firstTime;
  helper->minimodesFirstTime.uiFrame = minimodes;
  EXPECT_TRUE(helper->PopEternalTrials());
  EXPECT_EQ(frames->ActiveFrame(), firstTime);
}

TEST_F(InGamePopUps, TheBonusModesPopUpShowsOnceOverTheOpenFrameThroughTheSitesHook) {
  // An open frame underneath lets the test see that the pop-up is laid over it and that closing
  // the pop-up makes it the active one again.
  frames->SwitchToTitleFrame();
  // The test binds nothing itself, so a filled hook shows that adding the helper was enough.
  ASSERT_TRUE(BonusLevelInteractor::popMiniModes);
  EXPECT_TRUE(BonusLevelInteractor::popMiniModes());
  EXPECT_EQ(frames->ActiveFrame(), minimodes);
  EXPECT_TRUE(title->gameObject().activeSelf()) << "kept shown below";
  EXPECT_EQ(eng::Preferences::GetInt(kMini), 1);
  frames->CloseActiveFrame();
  EXPECT_FALSE(BonusLevelInteractor::popMiniModes());
  EXPECT_EQ(frames->ActiveFrame(), title);
  // With the helper gone the sites' hooks answer that nothing opened.
  eng::Preferences::DeleteAll();
  // The flags were cleared just before, so a false answer cannot come from a pop-up already shown.
  // The hooks are static and outlive the helper, and must not reach into it once it is destroyed.
  eng::Destroy(helper);
  Step();
  EXPECT_FALSE(BonusLevelInteractor::popMiniModes());
  EXPECT_FALSE(EternalTrialsInteractor::popEternalTrials());
}

}  // namespace
}  // namespace vostamar

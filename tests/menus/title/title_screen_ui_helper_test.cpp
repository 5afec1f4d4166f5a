// The title: Play into the first-run map or the level select, the start-up guard, and Escape,
// which quits only over the title itself.
#include "menus/title/title_screen_ui_helper.h"

#include "core/levels/level_data.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "engine/core/log.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "tests/menus/menus_fixture.h"

namespace vostamar {
namespace {

class TitleScreenTest : public testing_menus::MenuTest {
 public:
  // No frame runs after the helper is added, so each test decides for itself how much of the
  // start-up guard has passed.
  void SetUp() override {
    MenuTest::SetUp();
    helper = title->gameObject().AddComponent<TitleScreenUIHelper>();
    helper->_frame = title;
    helper->tutorialWeapon = weapon;
    loadoutUI = title->gameObject().AddComponent<LoadoutUIHelper>();
    helper->loadoutUI = loadoutUI;
    settingsFrame = Frame("Settings", &ui->transform());
    helper->settingsFrame = settingsFrame;
  }
  std::shared_ptr<EquippableWeapon> weapon = std::make_shared<EquippableWeapon>();
  TitleScreenUIHelper* helper = nullptr;
  LoadoutUIHelper* loadoutUI = nullptr;
  UIFrame* settingsFrame = nullptr;
};

TEST_F(TitleScreenTest, PlayEntersTheFirstRunMapUntilItWasPlayedAndWaitsForTheGuard) {
  struct Case {
    const char* name;
    int tutorialBest;
    bool tutorialBeaten;
    int framesBeforePress;
    const char* expectedScene;  // none: the press is ignored
  };
  // Either mark counts as played: a best score of 40 without a win leads to the level select, and
  // so does a win with a score of 0. The last two rows have a fresh profile and differ from the
  // first in the frames waited.
  const Case cases[] = {
      {"fresh profile", 0, false, 4, TitleScreenUIHelper::kTutorialScene},
      {"best score but never won", 40, false, 4, "_LevelSelect"},
      {"won", 0, true, 4, "_LevelSelect"},
      {"first frame", 0, false, 1, nullptr},
      {"third frame", 0, false, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The helper is shared by the rows, so the guard is set anew for each. With 4 here, a press
    // after 1 or 3 frames is ignored and one after 4 goes through.
    helper->framesTillYouCanPlay = 4;
    auto record = levels->GetLevelDataForScene(TitleScreenUIHelper::kTutorialScene);
    ASSERT_TRUE(record);
    record->highscoreBest = c.tutorialBest;
    record->beatenBest = c.tutorialBeaten;
    // One perk that is not the tutorial weapon. The list has one entry before and after the swap,
    // so the checks compare the entry itself and not just the size.
    perks->currentlyEquipped = {std::make_shared<EquippablePerk>()};
    // Starting from the other mode makes Classic, expected after the tutorial start, a change that
    // ClickPlay must have made.
    LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
    Step(c.framesBeforePress);
    // The first row leaves a buffered loadout behind, which would spoil the check that a level
    // select start buffers none.
    loadoutUI->DropBufferedLoadout();

    eng::ScopedLogCapture log;
    helper->ClickPlay();
    transitions->StopAllCoroutines();  // the scenes of the world stay
    const bool started = transitions->sceneTransitionIsRunning;
    // The stopped coroutine can no longer clear the flag, so it is done by hand; otherwise the
    // next row would begin with a transition seemingly under way.
    transitions->sceneTransitionIsRunning = false;
    if (!c.expectedScene) {
      EXPECT_FALSE(started);
      EXPECT_EQ(perks->currentlyEquipped.size(), 1u);
      EXPECT_NE(perks->currentlyEquipped[0], weapon);
      continue;
    }
    EXPECT_TRUE(log.Contains(std::string("Scene transition to '") + c.expectedScene + "'"));
    // One side is made a std::string so that the text is compared; two char pointers would compare
    // addresses.
    if (c.expectedScene == std::string(TitleScreenUIHelper::kTutorialScene)) {
      EXPECT_TRUE(log.Contains("Start it tutorial!"));
      ASSERT_EQ(perks->currentlyEquipped.size(), 1u);
      EXPECT_EQ(perks->currentlyEquipped[0], weapon);
      EXPECT_EQ(LocalGamestate::SelectedGameMode(), LocalGamestate::GameMode::Classic);
      // The in-match loadout frame holds the first run's loadout to put back.
      EXPECT_TRUE(loadoutUI->HasBufferedLoadout());
      EXPECT_EQ(loadoutUI->lastLoadout, perks->currentlyEquipped);
    } else {
      EXPECT_FALSE(loadoutUI->HasBufferedLoadout());
      EXPECT_TRUE(
          log.Contains("Start game in level select as tutorial has already been played."));
      EXPECT_EQ(LocalGamestate::SelectedGameMode(), LocalGamestate::GameMode::EternalTrial);
    }
  }
}

TEST_F(TitleScreenTest, EscapeQuitsOnlyOverTheTitleAndOnlyAfterTheGuard) {
  eng::Application& app = harness.engine().application();
  // Within the guard: nothing.
  scripted().PressKey(eng::KeyCode::Escape);
  Step();
  scripted().ReleaseKey(eng::KeyCode::Escape);
  Step();
  EXPECT_FALSE(app.quitRequested());

  // Press and release above used two frames, so these four bring the count to six and past the
  // guard.
  Step(4);
  // Over the settings (opened from the title), Escape goes back to the title and stays there.
  helper->OpenSettings();
  Step();
  ASSERT_EQ(frames->ActiveFrame(), settingsFrame);
  Tap(eng::KeyCode::Escape);
  EXPECT_EQ(frames->ActiveFrame(), title);
  // The tap that closes the settings makes the title active again, so this checks that the title
  // does not take the same press as its own.
  EXPECT_FALSE(app.quitRequested());

  // Over a pop-up that keeps the title shown: the same.
  UIFrame* popUp = Frame("Pop-up", &ui->transform());
  // The title stays visible underneath, so being shown must not be enough for it to react to
  // Escape; it has to be the active frame.
  frames->ChangeActiveFrameKeepOldVisible(popUp);
  Step();
  Tap(eng::KeyCode::Escape);
  EXPECT_EQ(frames->ActiveFrame(), title);
  EXPECT_FALSE(app.quitRequested());

  // Same key, but now the title is the active frame and the guard is over, so this tap quits.
  Tap(eng::KeyCode::Escape);
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace vostamar

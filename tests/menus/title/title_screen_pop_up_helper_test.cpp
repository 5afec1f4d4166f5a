// The title's pop-up series: one per call, shown-once flags, retry after a failed open, and
// Escape closing a pop-up while the game goes on.
#include "menus/title/title_screen_pop_up_helper.h"

#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "menus/title/title_screen_ui_helper.h"
#include "tests/menus/menus_fixture.h"

namespace vostamar {
namespace {

class PopUpTest : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    eng::Preferences::DeleteAll();
    helper = title->gameObject().AddComponent<TitleScreenPopUpHelper>();
    howTo = Frame("How To Play", &ui->transform());
    hint = Frame("Settings Hint", &ui->transform());
    helper->popUpOrder = {{howTo, true, "HowToPlay"}, {hint, true, "SettingsHint"}};
    Step();
  }
  void TearDown() override {
    eng::Preferences::DeleteAll();
    MenuTest::TearDown();
  }
  /// One call, and the frame it waits.
  void PopNext() {
    helper->PopNext();
    Step();
  }
  eng::ScopedSaveFolder folder;
  TitleScreenPopUpHelper* helper = nullptr;
  UIFrame *howTo = nullptr, *hint = nullptr;
};

TEST_F(PopUpTest, EachCallShowsAtMostOneAndAShownOneIsSkippedByItsCall) {
  eng::Preferences::SetInt("PopupShown_HowToPlay", 1);
  PopNext();  // the first is flagged: this call shows nothing
  EXPECT_EQ(frames->ActiveFrame(), title);
  EXPECT_EQ(helper->currentIndex, 1);
  PopNext();
  EXPECT_EQ(frames->ActiveFrame(), hint);
  EXPECT_TRUE(title->gameObject().activeSelf());  // the title stays shown below
  EXPECT_EQ(eng::Preferences::GetInt("PopupShown_SettingsHint"), 1);
  frames->CloseActiveFrame();
  PopNext();  // past the end: nothing
  EXPECT_EQ(frames->ActiveFrame(), title);
  EXPECT_EQ(helper->currentIndex, 2);
}

TEST_F(PopUpTest, AFailedOpenKeepsTheIndexAndTheFlagSoTheNextCallRetries) {
  helper->popUpOrder[0].uiFrame = nullptr;  // the frame is gone: the open fails
  {
    eng::ScopedLogCapture log;
    PopNext();
    EXPECT_TRUE(log.Contains("There was a problem with the pop-ups in TitleScreenPopUpHelper",
                             eng::LogLevel::Error));
  }
  EXPECT_EQ(helper->currentIndex, 0);
  EXPECT_FALSE(eng::Preferences::HasKey("PopupShown_HowToPlay"));
  helper->popUpOrder[0].uiFrame = howTo;
  PopNext();
  EXPECT_EQ(frames->ActiveFrame(), howTo);
  EXPECT_EQ(eng::Preferences::GetInt("PopupShown_HowToPlay"), 1);
}

TEST_F(PopUpTest, EscapeOverAPopUpClosesItAndTheGameGoesOn) {
  auto* titleHelper = title->gameObject().AddComponent<TitleScreenUIHelper>();
  titleHelper->_frame = title;
  Step(5);  // past the start-up guard
  PopNext();
  ASSERT_EQ(frames->ActiveFrame(), howTo);
  Tap(eng::KeyCode::Escape);
  EXPECT_EQ(frames->ActiveFrame(), title);
  EXPECT_FALSE(harness.engine().application().quitRequested());
}

}  // namespace
}  // namespace vostamar

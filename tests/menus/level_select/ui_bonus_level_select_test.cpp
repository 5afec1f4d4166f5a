// The bonus site of the level-select fixture scene and its frame: the crowns of its three modes
// summed on the site, one button per mode with its crowns, a ring for up and down, and a
// chosen mode opening the level frame. Also the level frame's title and rules markup.
#include "menus/level_select/ui_bonus_level_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "menus/level_select/level_name_display.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/level_interactor.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {
namespace {

// Checks the title and rules markup as plain functions, then follows a bonus site from its crowns
// to a chosen mode. Interacting with the site records it as the last selected one and opens the
// bonus frame, which builds its buttons from that site's levels; pressing one stores the level and
// opens the level frame. A preference flag decides whether the first interaction shows a pop-up
// instead. The fixture loads a small test scene directly, without the game's start-up.
constexpr float kStep = 1.0f / 30.0f;

TEST(LevelTitle, NameThenTheSubtitleInASmallerLineAndTheRulesUnderTheirHeading) {
  // The markup is compared character by character, including the size tag closing before the style
  // tag. The size prints without needless decimals: 20 stays "20" and 22.5 becomes "22.5".
  EXPECT_EQ(LevelTitleMarkup("Coast", "Trials", true, 20),
            "Coast\n<size=20><style=Subheader>Trials</size></style>");
  EXPECT_EQ(LevelTitleMarkup("Coast", "Trials", true, 22.5f),
            "Coast\n<size=22.5><style=Subheader>Trials</size></style>");
  EXPECT_EQ(LevelTitleMarkup("Coast", "Trials", false, 20), "Coast");
  // An empty subtitle gives the same result as one switched off: no line break and no empty tags.
  EXPECT_EQ(LevelTitleMarkup("Coast", "", true, 20), "Coast");
  EXPECT_EQ(ModeRulesMarkup("Trials", "Survive."),
            "<size=20><style=Subheader>Trials:</size></style>\nSurvive.");
}

class BonusFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelInteractor::lastActiveLevelInfo.reset();
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    // Clears the pop-up's shown flag, which the first interaction in the ring test depends on.
    eng::Preferences::DeleteAll();
  }
  void TearDown() override {
    engine.scenes().DestroyEverything();
    LevelInteractor::lastActiveLevelInfo.reset();
    eng::Preferences::DeleteAll();
  }
  void Load() {
    ASSERT_NE(engine.scenes().LoadScene("test_level_select"), nullptr);
    // A few frames let the components of the scene start before the site is read.
    for (int i = 0; i < 3; ++i) engine.RunFrame(kStep);
    EXPECT_EQ(content->TakeErrorCount(), 0);
    auto sites = eng::FindObjectsOfType<BonusLevelInteractor>();
    // The tests work on a single site, so a second one in the scene would make the choice below
    // arbitrary.
    ASSERT_EQ(sites.size(), 1u);
    site = sites[0];
  }
  void Tap(eng::KeyCode key) {
    input->scripted().TapKey(key);
    engine.RunFrame(kStep);
    engine.RunFrame(kStep);
  }
  static UIFrame* OpenFrame() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }

  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
  BonusLevelInteractor* site = nullptr;
};

TEST_F(BonusFrame, TheSiteSumsItsModesAndItsFrameListsThemWithTheirCrownsInARing) {
  Load();
  ASSERT_EQ(site->levelsToPick.size(), 3u);
  // The first mode won with a score of 500: two of its three crowns.
  auto record = site->levelsToPick[0]->LevelData();
  ASSERT_NE(record, nullptr);
  // Changes the level's own record in place, which spares playing a match to win the crowns.
  record->beatenBest = true;
  record->highscoreBest = 500;
  // The site worked out its visuals when it started, before the record changed, so they have to be
  // refreshed by hand.
  site->UpdateVisualsOnStart();
  // Three modes with three crowns each make nine; the first mode has two and the others none.
  EXPECT_EQ(site->questsComplete->text, "2/9");
  EXPECT_TRUE(site->unlockedLevelVisuals->activeSelf()) << "crowns left to win";

  // The first use shows the bonus modes' pop-up instead; the second opens the frame.
  site->InteractionBegin(nullptr);
  ASSERT_NE(OpenFrame(), nullptr);
  EXPECT_EQ(OpenFrame()->gameObject().name(), "Bonus Modes Popup");
  UIFrameManager::instance->CloseAllFrames();
  // The flag is set by now, so the same call gets through to the frame.
  site->InteractionBegin(nullptr);
  engine.RunFrame(kStep);
  // This reference is how the frame learns which site's modes to list.
  EXPECT_EQ(BonusLevelInteractor::lastSelected.get(), site);
  UIFrame* frame = UIFrameManager::instance->bonusLevelSelectFrame.get();
  ASSERT_EQ(OpenFrame(), frame);
  UIBonusLevelSelect* list = frame->GetComponent<UIBonusLevelSelect>();
  ASSERT_EQ(list->levelButtonPairs.size(), 3u);
  std::vector<std::string> captions;
  for (const LevelButtonPair& p : list->levelButtonPairs)
    captions.push_back(dynamic_cast<VOUITextButton*>(p.button.get())->originalString);
  EXPECT_EQ(captions, (std::vector<std::string>{"Classic", "Trials", "Endless"}));
  // The crowns are found by position, as the first child of the button, so the button's layout
  // must keep them there.
  eng::Transform* crowns = list->levelButtonPairs[0].button->transform().GetChild(0);
  ASSERT_EQ(crowns->childCount(), 3);
  auto crown = [&](int i) {
    return crowns->GetChild(i)->gameObject().GetComponent<eng::Graphic>()->color.vec4();
  };
  // Crowns fill from the first one on: with two of three won, 0 and 1 have the unlocked colour and
  // 2 the locked one.
  EXPECT_EQ(crown(0), list->crownUnlocked.vec4());
  EXPECT_EQ(crown(1), list->crownUnlocked.vec4());
  EXPECT_EQ(crown(2), list->crownLocked.vec4());
  EXPECT_NE(list->levelTitle->text.find("Bonus modes"), std::string::npos);

  EXPECT_EQ(frame->CurrentSelection(), list->levelButtonPairs[0].button.get());
  // Up from button 0 goes round to 2; the two steps down then pass 0 and stop at 1, the Trials
  // mode.
  Tap(eng::KeyCode::UpArrow);
  EXPECT_EQ(frame->CurrentSelection(), list->levelButtonPairs[2].button.get()) << "wraps";
  Tap(eng::KeyCode::DownArrow);
  Tap(eng::KeyCode::DownArrow);
  ASSERT_EQ(frame->CurrentSelection(), list->levelButtonPairs[1].button.get());
  Tap(eng::KeyCode::Return);
  // The very object held by the site is passed on, not a copy.
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo, site->levelsToPick[1]);
  EXPECT_EQ(OpenFrame(), UIFrameManager::instance->levelSelectFrame.get());

  // Reopened, the frame is rebuilt, not added to.
  UIFrameManager::instance->CloseAllFrames();
  site->InteractionBegin(nullptr);
  engine.RunFrame(kStep);
  // Adding to the old buttons would give six.
  EXPECT_EQ(list->buttonParent->childCount(), 3);
}

TEST_F(BonusFrame, WithItsSiteGoneTheFrameLogsAndOffersNothing) {
  Load();
  // Marks the pop-up as already seen, so the first interaction opens the frame at once.
  eng::Preferences::SetInt("PopupShown_MinimodesFirstTime", 1);
  site->InteractionBegin(nullptr);
  engine.RunFrame(kStep);
  UIFrame* frame = UIFrameManager::instance->bonusLevelSelectFrame.get();
  ASSERT_EQ(OpenFrame(), frame);
  UIFrameManager::instance->CloseAllFrames();
  eng::Destroy(&site->gameObject());
  engine.RunFrame(kStep);
  // The test never clears the reference; it has to turn empty by itself once the site is
  // destroyed.
  EXPECT_FALSE(BonusLevelInteractor::lastSelected);
  eng::ScopedLogCapture log;
  // Opens the frame without going through a site, the one way left now that it is gone.
  UIFrameManager::TryOpenBonusLevelSelect();
  engine.RunFrame(kStep);
  EXPECT_TRUE(log.Contains("no bonus site chosen", eng::LogLevel::Error));
  // The earlier opening had filled this list, so it must be emptied even when there is nothing to
  // replace it with; otherwise the buttons of the destroyed site would stay on offer.
  EXPECT_TRUE(frame->GetComponent<UIBonusLevelSelect>()->levelButtonPairs.empty());
  EXPECT_EQ(frame->CurrentSelection(), nullptr);
}

}  // namespace
}  // namespace vostamar

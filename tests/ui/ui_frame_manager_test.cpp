// The frame manager: the one transition, the stack of left frames, time scale and hero freeze,
// the menu keys, the openers and the idle cursor.
#include "ui/ui_frame_manager.h"

#include "core/local_gamestate.h"
#include "economy/choice_manager.h"
#include "economy/player_movement.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::UIFrame;
using vostamar::UIFrameManager;

// Gives the manager four sibling frames, of which the title has two widgets and the pause frame
// freezes time. The popup and other frames have no role until a test assigns one.
class FrameManagerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    vostamar::PlayerMovement::gameplayTimeScale = 1;
    root = eng::CreateGameObject("UI", &canvas->transform());
    // The root stays inactive while the frames, widgets and manager fields are put together, so
    // that when it is switched on the manager starts with a complete setup. Activating it earlier
    // would let it start without its title and pause frames.
    root->SetActive(false);
    manager = root->AddComponent<UIFrameManager>();
    title = Frame("Title", &root->transform());
    pause = Frame("Pause", &root->transform());
    popup = Frame("Popup", &root->transform());
    other = Frame("Other", &root->transform());
    play = Widget(*title, "Play", {0, 100});
    settings = Widget(*title, "Settings", {0, 0});
    // The title needs two widgets so that a remembered selection (settings) can be told from the
    // default one (play).
    play->botNav = settings;
    title->firstSelected = play;
    pause->freezeTime = true;
    manager->titleFrame = title;
    manager->inMatchPauseMenuFrame = pause;
    root->SetActive(true);
    Step();
  }
  void TearDown() override {
    // Static, so a value set by one test would otherwise carry over into the next.
    vostamar::PlayerMovement::gameplayTimeScale = 1;
    FrameTest::TearDown();
  }
  void Tap(eng::KeyCode key) {
    // One frame down and one frame up, so that a second tap of the same key counts as a new press.
    scripted().PressKey(key);
    Step();
    scripted().ReleaseKey(key);
    Step();
  }

  eng::GameObject* root = nullptr;
  UIFrameManager* manager = nullptr;
  UIFrame *title = nullptr, *pause = nullptr, *popup = nullptr, *other = nullptr;
  Probe *play = nullptr, *settings = nullptr;
};

TEST_F(FrameManagerTest, FramesRegisterAndStartHidden) {
  EXPECT_EQ(manager->frames().size(), 4u);
  for (UIFrame* f : {title, pause, popup, other}) {
    EXPECT_FALSE(f->gameObject().activeSelf());
    EXPECT_FALSE(f->Interactable());
  }
  EXPECT_EQ(manager->ActiveFrame(), nullptr);  // no main-menu scene is loaded
}

TEST_F(FrameManagerTest, ClosingEveryFrameAlsoHidesTheFramesKeptShownBelowAPopUp) {
  manager->ChangeActiveFrame(title);
  manager->ChangeActiveFrameKeepOldVisible(popup);
  // Makes sure the title really is still shown under the popup; otherwise the check that closing
  // hides it would prove nothing.
  ASSERT_TRUE(title->gameObject().activeSelf());
  manager->CloseAllFrames();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  EXPECT_FALSE(title->gameObject().activeSelf());
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(FrameManagerTest, APopUpKeepsTheOldFrameShownAndClosingReturnsWithItsSelection) {
  manager->ChangeActiveFrame(title);
  title->Select(settings);
  manager->ChangeActiveFrameKeepOldVisible(popup);
  EXPECT_TRUE(title->gameObject().activeSelf());
  // Being shown and taking input are separate: the covered frame stays active as an object but
  // leaves input to the popup.
  EXPECT_FALSE(title->HandlesInput());
  EXPECT_TRUE(popup->HandlesInput());
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), title);
  EXPECT_EQ(title->CurrentSelection(), settings);
  EXPECT_FALSE(popup->gameObject().activeSelf());

  // With storing switched off, the return ignores the settings widget selected before leaving and
  // falls back to firstSelected, which is play.
  title->storeLastSelectedElementInFrameStack = false;
  title->Select(settings);
  manager->ChangeActiveFrame(popup);
  manager->CloseActiveFrame();
  EXPECT_EQ(title->CurrentSelection(), play);
}

TEST_F(FrameManagerTest, TimeScaleAndHeroFreezeFollowTheFrameAndAreRestoredOnClose) {
  auto* match = eng::CreateGameObject("Match")->AddComponent<vostamar::LocalGamestate>();
  // A value other than 1 shows that unfreezing goes back to the gameplay scale and not to a fixed
  // 1. The time scale then runs 0 for pause, 2 for other, 0 for pause again and 2 with no frame.
  vostamar::PlayerMovement::gameplayTimeScale = 2;
  manager->ChangeActiveFrame(pause);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(match->playerFrozen);
  // The pause frame froze the hero without setting this flag, so freezing is the default and a
  // frame has to opt out of it.
  other->freezePlayer = false;
  manager->ChangeActiveFrame(other);  // the new frame replaces the old frame's settings
  EXPECT_EQ(eng::Time::timeScale(), 2);
  EXPECT_FALSE(match->playerFrozen);
  // Closing applies the settings of the frame returned to, so time stops again here rather than
  // keeping the scale of the frame just closed.
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), pause);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  EXPECT_EQ(eng::Time::timeScale(), 2);
  EXPECT_FALSE(match->playerFrozen);
}

// Cancel and OpenMenu differ on the title: Cancel leaves it open, while OpenMenu closes it unless
// canNotBeEscaped is set.
TEST_F(FrameManagerTest, CancelNeverClosesTheTitleAndPauseMenuClosesItWhenEscapable) {
  manager->ChangeActiveFrame(title);
  manager->Cancel();
  EXPECT_EQ(manager->ActiveFrame(), title);
  manager->OpenMenu();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);

  title->canNotBeEscaped = true;
  manager->ChangeActiveFrame(title);
  manager->OpenMenu();
  EXPECT_EQ(manager->ActiveFrame(), title);
}

// The same key opens and closes, depending on whether a frame is active when it is pressed.
TEST_F(FrameManagerTest, EscapeOpensAndClosesThePauseMenuDuringPlay) {
  Tap(eng::KeyCode::Escape);
  EXPECT_EQ(manager->ActiveFrame(), pause);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  Tap(eng::KeyCode::Escape);
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(FrameManagerTest, LosingFocusPausesPlayButNeverTheMainMenu) {
  // The pause follows from the focus change itself; no frame is stepped before the check.
  harness.engine().application().SetFocused(false);
  EXPECT_EQ(manager->ActiveFrame(), pause);
  manager->CloseAllFrames();
  // Focus has to come back first, so that the second loss below is a real change.
  harness.engine().application().SetFocused(true);

  // In the main menu neither the key nor a loss of focus opens the in-match pause frame.
  harness.engine().scenes().CreateScene("_StartMenu");
  harness.engine().application().SetFocused(false);
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  manager->OpenMenu();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
}

TEST_F(FrameManagerTest, OpenersThatPushNothingCloseToNone) {
  manager->endOfMatchFrame = other;
  manager->choiceFrame = popup;
  manager->ChangeActiveFrame(title);
  // The end-of-match frame takes over from the title without putting it on the stack, so closing
  // it leads to no frame instead of back to the title.
  UIFrameManager::TriggerEndOfMatch();
  EXPECT_TRUE(manager->frameStack().empty());
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  manager->PresentChoiceFrame();
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
}

TEST_F(FrameManagerTest, GoingBackNeverReopensTheFrameBeingLeft) {
  manager->ChangeActiveFrame(title);
  manager->ChangeActiveFrame(other);
  manager->ChangeActiveFrame(other);  // reopens itself: pushes itself
  EXPECT_EQ(manager->ActiveFrame(), other);
  EXPECT_TRUE(other->gameObject().activeSelf());
  // At this point both title and other have been pushed while other is active. Going back passes
  // over the entry equal to the frame being left and lands on title; without that skip, closing
  // would reopen other.
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), title);
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
}

TEST_F(FrameManagerTest, ADestroyedFrameOnTheStackIsSkipped) {
  manager->ChangeActiveFrame(title);
  manager->ChangeActiveFrame(other);
  manager->ChangeActiveFrame(popup);
  // Title and other are on the stack under the active popup. The destroyed entry is passed over,
  // so closing the popup goes straight to title.
  eng::Destroy(&other->gameObject());
  manager->CloseActiveFrame();
  EXPECT_EQ(manager->ActiveFrame(), title);
}

// The pick is cancelled by the ordinary change to another frame; nothing in the test calls the
// choice manager directly.
TEST_F(FrameManagerTest, LeavingTheChoiceFrameCancelsAPendingPick) {
  auto* choices = eng::CreateGameObject("Choices")->AddComponent<vostamar::ChoiceManager>();
  manager->choiceFrame = popup;
  manager->PresentChoiceFrame();
  manager->ChangeActiveFrame(other);
  EXPECT_TRUE(choices->choiceCanceled);
}

TEST_F(FrameManagerTest, OpenersAskedWhileClosedOrWithoutAManager) {
  manager->levelSelectFrame = other;
  manager->ChangeActiveFrame(title);
  // Refused because the title is open, even though a level select frame is assigned. After
  // CloseAllFrames the same call succeeds.
  EXPECT_FALSE(UIFrameManager::TryOpenLevelSelect());
  EXPECT_FALSE(UIFrameManager::TryOpenWardrobe());
  manager->CloseAllFrames();
  EXPECT_FALSE(UIFrameManager::TryOpenWardrobe());  // no wardrobe frame
  EXPECT_TRUE(UIFrameManager::TryOpenLevelSelect());
  EXPECT_EQ(manager->ActiveFrame(), other);
  UIFrameManager::ForceOpenLevelSelect();  // already open: nothing
  EXPECT_TRUE(manager->frameStack().empty());

  eng::ScopedLogCapture logs;
  // Destroying the root takes the manager with it and clears the static instance at once. From
  // here on, the static openers have to cope with having no manager.
  eng::Destroy(root);
  EXPECT_EQ(UIFrameManager::instance, nullptr);
  EXPECT_FALSE(UIFrameManager::TryOpenLevelSelect());
  EXPECT_FALSE(UIFrameManager::TryOpenWardrobe());
  EXPECT_FALSE(UIFrameManager::TryOpenBonusLevelSelect());
  EXPECT_FALSE(UIFrameManager::TryOpenEternalTrialsSelect());
  EXPECT_FALSE(UIFrameManager::OpenEternalTrialsLoadoutPick());
  EXPECT_FALSE(UIFrameManager::OpenInMapPerkSelect());
  // These three return nothing, so the check is simply that they come back without a manager to
  // act on.
  UIFrameManager::ForceOpenLevelSelect();
  UIFrameManager::ShowLevelUpReward();
  UIFrameManager::ShowResetControlsFrame();
}

// The first manager keeps the instance; the newcomer removes its whole game object while being
// added, before any frame is stepped.
TEST_F(FrameManagerTest, ASecondManagerDestroysItself) {
  auto* go = eng::CreateGameObject("Second");
  go->AddComponent<UIFrameManager>();
  EXPECT_FALSE(go->alive());
  EXPECT_EQ(UIFrameManager::instance, manager);
}

TEST_F(FrameManagerTest, TheTitleOpensWhenTheMainMenuArrivesAFrameLate) {
  // The main menu is loaded after the manager started (the start-up requests both at once).
  EXPECT_EQ(manager->ActiveFrame(), nullptr);
  eng::Scene& menu = harness.engine().scenes().CreateScene("_StartMenu");
  // The load event is raised by hand for the new scene, and the title opens inside that call, with
  // its first widget selected and no step in between.
  harness.engine().scenes().sceneLoaded.Invoke(&menu, eng::LoadSceneMode::Additive);
  EXPECT_EQ(manager->ActiveFrame(), title);
  EXPECT_EQ(title->CurrentSelection(), play);
}

TEST_F(FrameManagerTest, TheIdleCursorHidesAfterThreeSecondsOutsideMenus) {
  // Two positions on separate frames give a real movement, which leaves the cursor awake and
  // starts the idle time afresh.
  Point({100, 100});
  Step();
  Point({120, 100});
  Step();
  EXPECT_TRUE(eng::Cursor::visible());
  harness.StepSeconds(3.2f);
  EXPECT_FALSE(eng::Cursor::visible());
  Point({130, 110});
  Step();
  EXPECT_TRUE(eng::Cursor::visible());

  // In a menu with a selection and an awake pointer the clock stands still.
  manager->ChangeActiveFrame(title);
  // 3.5 seconds is longer than the 3.2 that hid the cursor above, so it would be hidden by now if
  // idle time still ran.
  harness.StepSeconds(3.5f);
  EXPECT_TRUE(eng::Cursor::visible());

  // This input priority hides the cursor on the next frame, without waiting for the idle time. The
  // setting is static; the fixture's SetUp puts it back for the next test.
  vostamar::InputStyleSwitcher::inputPriority =
      vostamar::InputStyleSwitcher::InputPriority::PrioritizeCustom;
  Step();
  EXPECT_FALSE(eng::Cursor::visible());
}

}  // namespace

namespace {

// The cursor picture: rows handed over from the top with the hot spot at the corner; a picture
// too large for a cursor keeps the system's arrow.
TEST(FrameManagerCursor, TheDefaultCursorIsSetAtStartTopRowFirst) {
  eng::EngineHarness h;
  // The cursor picture is global, so any left by an earlier test is dropped before the version is
  // read.
  eng::Cursor::ClearImage();
  auto texture = std::make_shared<eng::Texture>(2, 3, glm::u8vec4(0, 0, 0, 255));
  // Texture rows count from the bottom, so in a picture three rows high y = 2 is the top row. The
  // cursor takes the top row first, which puts this red pixel into the first four bytes.
  texture->SetPixel(0, 2, glm::u8vec4(255, 0, 0, 255));  // the top-left pixel (rows from the bottom)
  auto* manager = h.scene().CreateGameObject("UI")->AddComponent<vostamar::UIFrameManager>();
  // Set after the manager is added but before the first step, which is when the manager hands the
  // picture to the cursor.
  manager->defaultCursor = std::make_shared<eng::Sprite>(texture);
  const uint32_t before = eng::Cursor::imageVersion();
  h.Step();
  ASSERT_NE(eng::Cursor::imageVersion(), before);
  const eng::Cursor::Image& image = eng::Cursor::image();
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.hotX, 0);
  EXPECT_EQ(image.hotY, 0);
  EXPECT_EQ(image.rgba[0], 255);  // red first
  // Both refused calls pass buffers of the right size, 300 x 1 x 4 = 1200 and 2 x 2 x 4 = 16
  // bytes. The first fails on its width, the second on a hot spot at x = 2, outside the valid
  // columns 0 and 1.
  EXPECT_FALSE(eng::Cursor::SetImage(300, 1, std::vector<uint8_t>(1200), 0, 0));
  EXPECT_FALSE(eng::Cursor::SetImage(2, 2, std::vector<uint8_t>(16), 2, 0));
  eng::Cursor::ClearImage();
  EXPECT_TRUE(eng::Cursor::image().rgba.empty());
}

}  // namespace

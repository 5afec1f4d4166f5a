/*
 * Decides which menu frame is open and what the game does meanwhile. Opening, closing and going
 * back run through ProcessFrameChange, which sets the time scale and the player freeze, puts the
 * old frame on a stack if asked, closes it and activates the next. CloseActiveFrame goes back to
 * the newest usable stack entry, and with none left the game resumes. The static openers work on
 * the one instance set in Awake. Start closes the frames registered so far before it shows the
 * title, while Update reads the pause and cancel buttons and hides an idle cursor.
 */
#include "ui/ui_frame_manager.h"

#include <algorithm>

#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "economy/choice_manager.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/platform/cursor.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "platform/challege_servise.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "ui/input/input_style_switcher.h"
#include "waves/eternal_trials/eternal_trials_select_screen.h"

namespace vostamar {

namespace {
/// Touch is the input style: the on-screen controller is in use and no system cursor shows.
bool TouchStyle() {
  return InputStyleSwitcher::inputPriority == InputStyleSwitcher::InputPriority::PrioritizeCustom;
}
}  // namespace

eng::Ref<UIFrameManager> UIFrameManager::instance;

void UIFrameManager::Describe(eng::Fields<UIFrameManager>& f) {
  f.Field("timeBeforeHideIdleCursor", &UIFrameManager::timeBeforeHideIdleCursor);
  f.Field("defaultCursor", &UIFrameManager::defaultCursor);
  f.Field("titleFrameSceneName", &UIFrameManager::titleFrameSceneName);
  f.Field("titleFrame", &UIFrameManager::titleFrame);
  f.Field("overworldPauseMenuFrame", &UIFrameManager::overworldPauseMenuFrame);
  f.Field("perkSelectFrame", &UIFrameManager::perkSelectFrame);
  f.Field("inMatchPauseMenuFrame", &UIFrameManager::inMatchPauseMenuFrame);
  f.Field("levelSelectFrame", &UIFrameManager::levelSelectFrame);
  f.Field("bonusLevelSelectFrame", &UIFrameManager::bonusLevelSelectFrame);
  f.Field("eternalTrialsSelectFrame", &UIFrameManager::eternalTrialsSelectFrame);
  f.Field("eternalTrialsLoadoutPickFrame", &UIFrameManager::eternalTrialsLoadoutPickFrame);
  f.Field("endOfMatchFrame", &UIFrameManager::endOfMatchFrame);
  f.Field("levelUpRewardFrame", &UIFrameManager::levelUpRewardFrame);
  f.Field("choiceFrame", &UIFrameManager::choiceFrame);
  f.Field("resetControlsFrame", &UIFrameManager::resetControlsFrame);
  f.Field("inmatchPerkSelectFrame", &UIFrameManager::inmatchPerkSelectFrame);
  f.Field("wardrobeFrame", &UIFrameManager::wardrobeFrame);
  f.Field("inGameUIContainer", &UIFrameManager::inGameUIContainer);
  f.Field("onScreenMarkerContainer", &UIFrameManager::onScreenMarkerContainer);
  f.Field("treasureChest", &UIFrameManager::treasureChest);
  f.Field("eternalTrialsStageDisplay", &UIFrameManager::eternalTrialsStageDisplay);
  f.Field("onFrameOpen", &UIFrameManager::onFrameOpen);
  f.Method("CloseActiveFrame", &UIFrameManager::CloseActiveFrame);
  f.Method("CloseAllFrames", &UIFrameManager::CloseAllFrames);
  f.Method("SwitchToTitleFrame", &UIFrameManager::SwitchToTitleFrame);
  f.Method("ResetToTileScreen", &UIFrameManager::ResetToTileScreen);
  f.Method("InMatchPause", &UIFrameManager::InMatchPause);
  f.Method("OpenMenu", &UIFrameManager::OpenMenu);
  f.Method("Cancel", &UIFrameManager::Cancel);
  f.Method("QuitToDesktop", &UIFrameManager::QuitToDesktop);
}

void UIFrameManager::Awake() {
  if (instance && instance.get() != this) {
    // The first manager stays and a later one removes its whole object. Once the first is
    // destroyed, `instance` reads none and a new manager can take its place.
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
}

void UIFrameManager::OnDestroy() {
  // The connected lambdas capture `this`, so none of them may be called once the manager is gone.
  sceneMid_.Disconnect();
  sceneLoaded_.Disconnect();
  focusChanged_.Disconnect();
}

void UIFrameManager::RegisterFrame(UIFrame* frame) {
  if (!frame) return;
  // Start deactivates each entry, so a frame listed twice would fire its onDeactivate twice.
  for (const eng::Ref<UIFrame>& f : frames_)
    if (f.get() == frame) return;
  frames_.emplace_back(frame);
}

void UIFrameManager::SetCursorPicture() {
  const eng::Sprite* sprite = defaultCursor.get();
  const eng::Texture* texture = sprite ? sprite->texture().get() : nullptr;
  if (!texture || texture->pixels().empty()) return;
  // The texture's rows run from the bottom; the cursor's from the top.
  const int w = texture->width(), h = texture->height();
  const std::vector<uint8_t>& bottomUp = texture->pixels();
  std::vector<uint8_t> topDown(bottomUp.size());
  // Four bytes a pixel, so pixels() must hold w * h * 4 bytes: a 32 by 32 picture has rows of 128
  // bytes and 4096 bytes in all.
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, source row 2 goes to row 0, row 1 stays in place and row 0 goes to row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(
        bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(h - 1 - y)), row,
        topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  if (!eng::Cursor::SetImage(w, h, std::move(topDown), 0, 0))
    eng::Log::Warning("The cursor picture '" + sprite->name() +
                          "' cannot be a cursor (at most 256 pixels a side).",
                      this);
}

void UIFrameManager::Start() {
  eng::Engine* e = engine();
  if (e && e->scenes().sceneCount() <= 1 && e->scenes().SceneExists(titleFrameSceneName))
    e->scenes().LoadSceneAsync(titleFrameSceneName, eng::LoadSceneMode::Additive);
  // Has to run before the title opens, or it would close the title again.
  for (const eng::Ref<UIFrame>& f : frames_)
    if (UIFrame* frame = f.get()) frame->Deactivate(false);
  if (e && e->scenes().GetSceneByName(titleFrameSceneName)) {
    SwitchToTitleFrame();
  } else if (e) {
    // The main menu may still be loading (it is requested with the managers): the title opens
    // when it arrives, unless a frame was opened meanwhile.
    sceneLoaded_ = e->scenes().sceneLoaded.Connect(
        this, [this](eng::Scene* scene, eng::LoadSceneMode) { OnSceneLoaded(scene); });
  }
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get())
    sceneMid_ = t->onSceneChangeMid.Connect(this, [this] { UpdateUIBasedOnCurrentScene(); });
  UpdateUIBasedOnCurrentScene();
  SetCursorPicture();
  if (e)
    focusChanged_ = e->application().focusChanged.Connect(
        this, [this](bool focused) { OnFocusChanged(focused); });
}

void UIFrameManager::OnSceneLoaded(eng::Scene* scene) {
  if (!scene || scene->name() != titleFrameSceneName) return;
  sceneLoaded_.Disconnect();
  if (!activeFrame_ && !VostamarUIElement::SceneTransitionRunning()) SwitchToTitleFrame();
}

void UIFrameManager::OnFocusChanged(bool focused) {
  // OpenMenu closes a frame that is open, so without this check losing the window focus would
  // dismiss the player's menu instead of pausing the game.
  if (!focused && !activeFrame_) OpenMenu();
}

bool UIFrameManager::InMainMenu() const {
  // The transition manager's state decides when there is one; without it, a loaded title scene
  // counts as the main menu.
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get(); t && t->alive())
    return t->currentSceneState == SceneTransitionManager::SceneState::MainMenu;
  eng::Engine* e = engine();
  return e && e->scenes().GetSceneByName(titleFrameSceneName);
}

bool UIFrameManager::LevelSelectLoaded() const {
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  eng::Engine* e = engine();
  return t && t->alive() && e && e->scenes().GetSceneByName(t->levelSelectScene);
}

void UIFrameManager::UpdateUIBasedOnCurrentScene() {
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  const bool inGame =
      t && t->alive() && t->currentSceneState == SceneTransitionManager::SceneState::InGame;
  if (eng::GameObject* chest = treasureChest.get()) chest->SetActive(inGame);
  if (eng::GameObject* stage = eternalTrialsStageDisplay.get()) {
    stage->SetActive(inGame);
    if (auto* counter = stage->GetComponent<EternalTrialsStageCountDisplay>()) counter->Refresh();
  }
}

// A null nextFrame closes the open frame and those kept shown below it, and gives control back to
// the player. The order matters: the old selection is recorded, the old frame is closed, the next
// is activated and activeFrame_ changes last, so listeners run while activeFrame_ still names the
// old frame. If a frame replaces itself, closing first is what leaves it open at the end.
void UIFrameManager::ProcessFrameChange(UIFrame* nextFrame, bool writeOldFrameToStack,
                                        bool keepOldFrameGameObjectActive,
                                        VostamarUIElement* firstSelected) {
  UIFrame* open = activeFrame_.get();
  LocalGamestate* match = LocalGamestate::instance.get();
  if (match && !match->alive()) match = nullptr;
  if (nextFrame) {
    if (match) match->playerFrozen = nextFrame->freezePlayer;
    // Time goes back to gameplayTimeScale, not to a fixed 1, so a different game speed survives a
    // menu.
    eng::Time::SetTimeScale(nextFrame->freezeTime ? 0.0f : PlayerMovement::gameplayTimeScale);
    // The selection has to be read before the change, because Activate clears it when a frame
    // reopens itself.
    if (open && writeOldFrameToStack) frameStack_.push_back({open, open->CurrentSelection()});
    onFrameOpen.Invoke();
  } else {
    if (match) match->playerFrozen = false;
    eng::Time::SetTimeScale(PlayerMovement::gameplayTimeScale);
    // Frames kept shown below a pop-up close with it.
    for (const FrameStackElement& left : frameStack_)
      if (UIFrame* f = left.frame.get(); f && f != open && f->gameObject().activeSelf())
        f->Deactivate(false);
    // The loop left out `open`, which is closed just below and would otherwise fire onDeactivate
    // twice.
    frameStack_.clear();
  }
  if (open) {
    // Leaving the choice frame cancels a choice that is still waiting, so a choice that was made
    // must stop waiting before the frame closes.
    if (open == choiceFrame.get()) {
      ChoiceManager* choices = ChoiceManager::instance.get();
      if (choices && choices->alive() && choices->ChoiceWaiting()) choices->CancelChoice();
    }
    open->Deactivate(keepOldFrameGameObjectActive);
  }
  if (nextFrame) nextFrame->Activate(firstSelected);
  activeFrame_ = nextFrame;
}

// A null frame, such as a field left unset, closes the open frame and empties the stack.
void UIFrameManager::ChangeActiveFrame(UIFrame* nextFrame) {
  ProcessFrameChange(nextFrame, true, false, nullptr);
}
void UIFrameManager::ChangeActiveFrameKeepOldVisible(UIFrame* nextFrame) {
  ProcessFrameChange(nextFrame, true, true, nullptr);
}
void UIFrameManager::SwitchToTitleFrame() {
  ChangeActiveFrame(titleFrame.get());
  // The title's first show is when the game can take links; held ones act now.
  if (ChallegeServise* links = ChallegeServise::instance.get(); links && !links->isGameLoaded())
    links->SetIsGameLoaded();
}
void UIFrameManager::ResetToTileScreen() {
  ProcessFrameChange(titleFrame.get(), false, false, nullptr);
  // ProcessFrameChange empties the stack when it closes to nothing, not when it opens a frame.
  // Without this line, closing a later frame could lead back to one from before the reset.
  frameStack_.clear();
}
void UIFrameManager::InMatchPause() { ChangeActiveFrame(inMatchPauseMenuFrame.get()); }

void UIFrameManager::OpenMenu() {
  if (UIFrame* open = activeFrame_.get()) {
    // With a frame open, the same button goes back one step, or does nothing if the frame cannot
    // be escaped.
    if (!open->canNotBeEscaped) CloseActiveFrame();
    return;
  }
  // The main menu has no pause menu: its title frame is opened by the flow, not by this key.
  if (InMainMenu()) return;
  ChangeActiveFrame(LevelSelectLoaded() ? overworldPauseMenuFrame.get()
                                        : inMatchPauseMenuFrame.get());
}

void UIFrameManager::Cancel() {
  UIFrame* open = activeFrame_.get();
  if (open && open != titleFrame.get() && !open->canNotBeEscaped) CloseActiveFrame();
}

// Goes back one step without looking at canNotBeEscaped, which OpenMenu and Cancel test before
// they call it. With A and B on the stack and B open, B's entry is dropped and A reopens; with
// nothing left, the game resumes.
void UIFrameManager::CloseActiveFrame() {
  UIFrame* open = activeFrame_.get();
  if (!open) return;
  // Entries of the frame being left (it may have reopened itself) and of destroyed frames are
  // skipped: going back never lands on the frame being closed.
  while (!frameStack_.empty() &&
         (!frameStack_.back().frame || frameStack_.back().frame.get() == open))
    frameStack_.pop_back();
  if (frameStack_.empty()) {
    ProcessFrameChange(nullptr, false, false, nullptr);
    return;
  }
  // Copied before the pop, which destroys the entry. The loop above has made sure that its frame
  // still exists.
  FrameStackElement top = frameStack_.back();
  frameStack_.pop_back();
  UIFrame* frame = top.frame.get();
  // If the stored widget has been destroyed this is null, and Activate falls back to
  // firstSelected.
  VostamarUIElement* selection = frame->storeLastSelectedElementInFrameStack
                                     ? top.selectedElement.get()
                                     : frame->firstSelected.get();
  ProcessFrameChange(frame, false, false, selection);
}

void UIFrameManager::CloseAllFrames() {
  if (!activeFrame_) return;
  ProcessFrameChange(nullptr, false, false, nullptr);  // also empties the stack
}

void UIFrameManager::PresentChoiceFrame() {
  if (!choiceFrame) {
    eng::Log::Warning("UIFrameManager: no choice frame to present.", this);
    return;
  }
  // The replaced frame is not pushed, and CloseChoiceFrame closes to nothing, so play resumes
  // after the choice.
  ProcessFrameChange(choiceFrame.get(), false, false, nullptr);
}

void UIFrameManager::CloseChoiceFrame() {
  if (activeFrame_ && activeFrame_.get() == choiceFrame.get())
    ProcessFrameChange(nullptr, false, false, nullptr);
}

void UIFrameManager::QuitToDesktop() {
  eng::Log::Info("Quitting to the desktop.", this);
  if (eng::Engine* e = engine()) e->application().Quit();
}

bool UIFrameManager::TryOpenWhileClosed(const eng::Ref<UIFrame>& frame, const char* what) {
  UIFrameManager* m = instance.get();
  if (!m) {
    eng::Log::Warning(std::string("No UIFrameManager yet to open ") + what + ".");
    return false;
  }
  // False tells the caller that nothing was opened, because some frame is already open or because
  // this one is unset.
  if (m->activeFrame_ || !frame) return false;
  m->ChangeActiveFrame(frame.get());
  return true;
}

void UIFrameManager::ForceOpenLevelSelect() {
  UIFrameManager* m = instance.get();
  // Unlike TryOpenLevelSelect, this opens over another frame. The last test keeps the level select
  // from being pushed below itself.
  if (!m || !m->levelSelectFrame || m->activeFrame_.get() == m->levelSelectFrame.get()) return;
  m->ChangeActiveFrame(m->levelSelectFrame.get());
}
bool UIFrameManager::TryOpenLevelSelect() {
  return instance && TryOpenWhileClosed(instance->levelSelectFrame, "the level select");
}
void UIFrameManager::ShowLevelLockedPopup(const std::string& levelName, const std::string& text) {
  // The hook returns true once it has dealt with the message; if it is unset or returns false, the
  // text goes to the log.
  if (levelLockedPopup && levelLockedPopup(levelName, text)) return;
  eng::Log::Info("Level locked: " + levelName + ": " + text);
}

bool UIFrameManager::TryOpenWardrobe() {
  return instance && TryOpenWhileClosed(instance->wardrobeFrame, "the wardrobe");
}
bool UIFrameManager::TryOpenBonusLevelSelect() {
  return instance && TryOpenWhileClosed(instance->bonusLevelSelectFrame, "the bonus level select");
}
bool UIFrameManager::TryOpenEternalTrialsSelect() {
  return instance &&
         TryOpenWhileClosed(instance->eternalTrialsSelectFrame, "the Eternal Trials select");
}
bool UIFrameManager::OpenEternalTrialsLoadoutPick() {
  if (!instance) return false;
  // The open frame is pushed, so closing the loadout pick goes back to it. The result says that a
  // manager was there.
  instance->ChangeActiveFrame(instance->eternalTrialsLoadoutPickFrame.get());
  return true;
}
bool UIFrameManager::OpenInMapPerkSelect() {
  if (!instance) return false;
  instance->ChangeActiveFrame(instance->inmatchPerkSelectFrame.get());
  return true;
}

void UIFrameManager::TriggerEndOfMatch() {
  if (!instance) {
    eng::Log::Error("No UIFrameManager to show the end of the match.");
    return;
  }
  eng::Log::Info("End of match: showing the end-of-match screen.", instance.get());
  // The frame open at this moment is not pushed, so closing the end screen does not reopen it from
  // here.
  instance->ProcessFrameChange(instance->endOfMatchFrame.get(), false, false, nullptr);
}
void UIFrameManager::ShowLevelUpReward() {
  if (instance) instance->ChangeActiveFrameKeepOldVisible(instance->levelUpRewardFrame.get());
}
void UIFrameManager::ShowResetControlsFrame() {
  if (instance) instance->ChangeActiveFrameKeepOldVisible(instance->resetControlsFrame.get());
}

void UIFrameManager::Update() {
  // Neither button may change frames during a scene transition, and the idle clock waits as well.
  if (VostamarUIElement::SceneTransitionRunning()) return;
  eng::Player& p = eng::Input::player();
  // One of the two runs per frame: a Cancel pressed together with Pause Menu would otherwise close
  // the menu just opened.
  if (p.GetButtonDown("Pause Menu")) {
    OpenMenu();
  } else if (p.GetButtonDown("Cancel")) {
    Cancel();
  }
  if (p.GetButtonDown("Change Colorscheme")) {
    ColorAndLightManager* colours = ColorAndLightManager::instance.get();
    if (colours && colours->alive() && !colours->forbidColorschemeCycle)
      colours->CycleToNextColorscheme();
  }
  UpdateIdleCursor();
}

// The idle clock runs while the mouse is not in use: no frame is open, the open one has no
// selection, or its mouse sleeps after button navigation. Otherwise the clock stands still, and
// mouse movement sets it back to 0.
void UIFrameManager::UpdateIdleCursor() {
  if (TouchStyle()) {
    eng::Cursor::SetVisible(false);
    return;
  }
  const glm::vec2 delta = eng::Input::mouseDelta();
  if (delta.x != 0 || delta.y != 0) {
    idleCursorClock_ = 0;
    if (!eng::Cursor::visible()) eng::Cursor::SetVisible(true);
  }
  UIFrame* open = activeFrame_.get();
  // Unscaled time keeps the clock running in frames that set the time scale to 0.
  if (!open || !open->CurrentSelection() || open->MouseSleeping())
    idleCursorClock_ += eng::Time::unscaledDeltaTime();
  // With a limit of 3 seconds, the cursor goes once the clock passes 3 and stays hidden until the
  // mouse moves. UIFrame::HandlePointer reads no pointer meanwhile.
  if (idleCursorClock_ > timeBeforeHideIdleCursor) eng::Cursor::SetVisible(false);
}

}  // namespace vostamar

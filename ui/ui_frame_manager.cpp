#include "ui/ui_frame_manager.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "platform/challege_servise.h"

namespace vostamar {

eng::Ref<UIFrameManager> UIFrameManager::instance;

void UIFrameManager::Describe(eng::Fields<UIFrameManager>& f) {
  f.Field("titleFrameSceneName", &UIFrameManager::titleFrameSceneName);
  f.Field("titleFrame", &UIFrameManager::titleFrame);
  f.Field("endOfMatchFrame", &UIFrameManager::endOfMatchFrame);
  f.Field("choiceFrame", &UIFrameManager::choiceFrame);
  f.Method("CloseAllFrames", &UIFrameManager::CloseAllFrames);
  f.Method("SwitchToTitleFrame", &UIFrameManager::SwitchToTitleFrame);
}

void UIFrameManager::Awake() {
  if (instance && instance != this && instance->alive()) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
}

void UIFrameManager::Start() {
  // Frames start hidden; the title opens when the game starts in the main menu.
  for (auto* frame : {titleFrame.get(), endOfMatchFrame.get(), choiceFrame.get()}) {
    if (frame) frame->SetActive(false);
  }
  eng::Engine* e = engine();
  if (e && e->scenes().GetSceneByName(titleFrameSceneName)) SwitchToTitleFrame();
}

void UIFrameManager::ChangeActiveFrame(eng::GameObject* frame) {
  if (eng::GameObject* open = activeFrame_.get(); open && open != frame) open->SetActive(false);
  activeFrame_ = frame;
  if (frame) frame->SetActive(true);
}

void UIFrameManager::CloseAllFrames() {
  if (activeFrame_) ChangeActiveFrame(nullptr);
}

void UIFrameManager::PresentChoiceFrame() {
  if (!choiceFrame) {
    eng::Log::Warning("UIFrameManager: no choice frame to present.", this);
    return;
  }
  ChangeActiveFrame(choiceFrame.get());
}

void UIFrameManager::CloseChoiceFrame() {
  if (activeFrame_ && activeFrame_.get() == choiceFrame.get()) ChangeActiveFrame(nullptr);
}

void UIFrameManager::SwitchToTitleFrame() {
  ChangeActiveFrame(titleFrame.get());
  // The title's first show is when the game can take links; held ones act now.
  if (ChallegeServise* links = ChallegeServise::instance.get(); links && !links->isGameLoaded())
    links->SetIsGameLoaded();
}

void UIFrameManager::TriggerEndOfMatch() {
  if (!instance) {
    eng::Log::Error("No UIFrameManager to show the end of the match.");
    return;
  }
  eng::Log::Info("End of match: showing the end-of-match screen.", instance.get());
  instance->ChangeActiveFrame(instance->endOfMatchFrame.get());
}

}  // namespace vostamar

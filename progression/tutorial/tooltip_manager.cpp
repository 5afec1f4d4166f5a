/*
 * Picks one tooltip per frame, keeps it above the hero and hides its plate when there is no text.
 * LateUpdate runs down a fixed order: an open frame or the hide flag, the priority override, the
 * plain override when no interactor can speak, then the focussed interactor. The winner goes into
 * nextTooltipText and reaches the label only if it differs from shownKey_.
 */
#include "progression/tutorial/tooltip_manager.h"

#include "core/scene_transition_manager.h"
#include "economy/interactor_base.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "ui/balancing/text_translator.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<TooltipManager> TooltipManager::instance;

void TooltipManager::Describe(eng::Fields<TooltipManager>& f) {
  f.Field("targetTooltip", &TooltipManager::targetTooltip);
  f.Field("offsetAboveHero", &TooltipManager::offsetAboveHero);
  f.Field("hideAllTooltips", &TooltipManager::hideAllTooltips);
}

// An override stays until it is replaced, set to an empty text or cleared by a scene change.
void TooltipManager::SetTutorialOverride(const std::string& text, bool priorityText) {
  (priorityText ? tutorialOverridePriority : tutorialOverride) = text;
}

void TooltipManager::Start() {
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.get())
    sceneChange_ = transitions->onSceneChangeStart.Connect(this, [this] { ResetAfterSceneLoad(); });
}

void TooltipManager::ResetAfterSceneLoad() {
  tutorialOverridePriority.clear();
  tutorialOverride.clear();
  nextTooltipText.clear();
}

void TooltipManager::LateUpdate() {
  if (PlayerInteraction::instance.get() != playerInteraction.get())
    playerInteraction = PlayerInteraction::instance.get();
  PlayerInteraction* hero = playerInteraction.get();
  if (!hero) return;
  if (!settings) settings = SettingsManager::Instance();
  const UIFrameManager* frames = UIFrameManager::instance.get();
  InteractorBase* focus = hero->FocussedInteractor();
  if ((frames && frames->ActiveFrame()) || hideAllTooltips) {
    nextTooltipText.clear();
    interactorRefreshFlag = true;
  } else if (!tutorialOverridePriority.empty()) {
    // An empty override means there is none, so kNone is the way to force a blank tooltip over a
    // focussed interactor.
    nextTooltipText = tutorialOverridePriority == kNone ? std::string() : tutorialOverridePriority;
    interactorRefreshFlag = true;
  } else if (!focus || (settings && settings->DisableTooltips())) {
    if (!tutorialOverride.empty()) {
      nextTooltipText = tutorialOverride;
      interactorRefreshFlag = true;
    } else {
      nextTooltipText.clear();
      // Forgetting the focus makes the same interactor count as new when the hero returns to it.
      lastFocus = nullptr;
    }
  } else if (focus != lastFocus.get() || interactorRefreshFlag) {
    // Asked for once per focus, not each frame. The branches that show something else raise the
    // flag, so the text is fetched again afterwards.
    nextTooltipText = focus->ReturnTooltip();
    lastFocus = focus;
    interactorRefreshFlag = false;
  }
  // Placed before the early returns so the tooltip follows the hero while its text stays the same.
  transform().SetPosition(hero->transform().position() + offsetAboveHero);
  eng::Text* label = targetTooltip.get();
  if (!label) return;
  // Compares keys, since the label holds the translated text.
  if (nextTooltipText == shownKey_) return;
  shownKey_ = nextTooltipText;
  // A text containing '<' is taken as finished markup and shown as it is; others are looked up as
  // translation keys.
  label->text = nextTooltipText.empty() || nextTooltipText.find('<') != std::string::npos
                    ? nextTooltipText
                    : TextTranslator::Translate(nextTooltipText);
  // The label's parent is its plate, shown only with a text.
  if (eng::Transform* plate = label->transform().parent(); plate && plate != &transform())
    plate->gameObject().SetActive(!label->text.empty());
}

}  // namespace vostamar

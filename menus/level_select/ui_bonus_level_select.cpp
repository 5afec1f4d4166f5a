/*
 * Builds a list of mode buttons when the bonus frame opens and turns an applied button into the
 * chosen level. OnShow reads BonusLevelInteractor::lastSelected, makes the buttons and records
 * each with its level in levelButtonPairs. OnSelectionApplied later searches those pairs for the
 * frame's last applied widget, so the pairs must match the buttons on display. The choice is
 * handed on through LevelInteractor::lastActiveLevelInfo, which the level frame reads.
 */
#include "menus/level_select/ui_bonus_level_select.h"

#include "core/levels/level_info.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "menus/level_select/level_name_display.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/level_interactor.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {

void UIBonusLevelSelect::Describe(eng::Fields<UIBonusLevelSelect>& f) {
  f.Field("frame", &UIBonusLevelSelect::frame);
  f.Field("buttonTemplate", &UIBonusLevelSelect::buttonTemplate);
  f.Field("buttonParent", &UIBonusLevelSelect::buttonParent);
  f.Field("levelTitle", &UIBonusLevelSelect::levelTitle);
  f.Field("untertitleSize", &UIBonusLevelSelect::untertitleSize);
  f.Field("crownLocked", &UIBonusLevelSelect::crownLocked);
  f.Field("crownUnlocked", &UIBonusLevelSelect::crownUnlocked);
  f.Method("OnShow", &UIBonusLevelSelect::OnShow);
  f.Method("OnSelectionApplied", &UIBonusLevelSelect::OnSelectionApplied);
}

void UIBonusLevelSelect::OnShow() {
  // Old pairs and buttons go first, so the early returns below cannot leave choices from the
  // previous site. Counting down keeps the remaining indices valid even if a destroyed child
  // leaves its parent at once.
  levelButtonPairs.clear();
  if (eng::Transform* parent = buttonParent.get())
    for (int i = parent->childCount() - 1; i >= 0; --i)
      eng::Destroy(&parent->GetChild(i)->gameObject());
  const BonusLevelInteractor* site = BonusLevelInteractor::lastSelected.get();
  if (!site) {
    eng::Log::Error("The bonus frame opened with no bonus site chosen: nothing to play.", this);
    if (UIFrame* f = frame.get()) f->firstSelected = nullptr;
    return;
  }
  if (eng::Text* title = levelTitle.get(); title && site->baseLevelInfo)
    title->SetText(site->baseLevelInfo->LocalizedDisplayName() + "\n<size=" +
                   SizeNumber(untertitleSize) + "><style=Subheader>" +
                   TextTranslator::Translate("Menu/Bonus Modes") + "</size></style>");
  if (!buttonTemplate.valid() || !buttonParent) {
    eng::Log::Error("The bonus frame's button template or column is not set.", this);
    return;
  }
  for (const std::shared_ptr<LevelInfo>& info : site->levelsToPick) {
    // An empty entry gets no button and no pair, so the ring below closes over the gap.
    if (!info) continue;
    eng::GameObject* made = eng::Instantiate(buttonTemplate, buttonParent.get());
    VostamarUIElement* button = made ? made->GetComponentInChildren<VostamarUIElement>(true) : nullptr;
    if (!button) {
      eng::Log::Error("The bonus frame's button template has no widget.", this);
      if (made) eng::Destroy(made);
      return;
    }
    made->SetName("Bonus Mode " + info->sceneName);
    // The caption needs a VOUITextButton; another kind of widget keeps the text of its template.
    if (auto* text = dynamic_cast<VOUITextButton*>(button))
      text->SetOriginalString(info->displaySubtitle());
    // The template's first child holds the crowns. They fill from the front: with 2 quests
    // complete and 3 crowns, indices 0 and 1 take crownUnlocked and index 2 takes crownLocked.
    if (eng::Transform* crowns = made->transform().GetChild(0)) {
      const int complete = info->QuestsComplete();
      for (int i = 0; i < crowns->childCount(); ++i)
        if (auto* crown = crowns->GetChild(i)->gameObject().GetComponent<eng::Graphic>())
          crown->color = i < complete ? crownUnlocked : crownLocked;
    }
    levelButtonPairs.push_back({button, info});
  }
  const int n = static_cast<int>(levelButtonPairs.size());
  for (int i = 0; i < n; ++i) {
    VostamarUIElement* button = levelButtonPairs[i].button.get();
    // Adding n before the modulo keeps the index from going negative. With 3 buttons, the first
    // has (0 + 2) % 3 = 2 above it, and the last has (2 + 1) % 3 = 0 below it. A lone button links
    // to itself.
    button->topNav = levelButtonPairs[(i + n - 1) % n].button;
    button->botNav = levelButtonPairs[(i + 1) % n].button;
  }
  if (UIFrame* f = frame.get()) {
    // The buttons were just created, so the frame has to collect its elements again before one of
    // them becomes the first selection. An empty list clears the selection.
    f->RefetchManagedElements();
    f->firstSelected = n > 0 ? levelButtonPairs[0].button : nullptr;
  }
}

void UIBonusLevelSelect::OnSelectionApplied() {
  const UIFrame* f = frame.get();
  const VostamarUIElement* applied = f ? f->LastApplied() : nullptr;
  if (!applied) return;
  for (const LevelButtonPair& pair : levelButtonPairs) {
    if (pair.button.get() != applied) continue;
    // The level must be set before the frame opens, because LevelSelectUIFrameHelper::OnShow looks
    // it up through SelectedLevel. A widget that is in no pair changes nothing.
    LevelInteractor::lastActiveLevelInfo = pair.info;
    UIFrameManager::ForceOpenLevelSelect();
    return;
  }
}

}  // namespace vostamar

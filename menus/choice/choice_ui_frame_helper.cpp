/*
 * Fills a grid with one tile per offered upgrade, links the tiles for moving between them, and
 * passes the applied one to the choice manager. OnShow rebuilds the set: old tiles go,
 * AddChoiceVOUI makes new ones and RecomputeNavigation links them. UpdateSelectedChoice and
 * OnApply then work from the frame's focus, selection and last applied element. The choices vector
 * is shared by all of these, and a tile's position in it is the index used for links and for
 * currentSelectionIndex. ChoiceUI shows a single choice without using the frame.
 */
#include "menus/choice/choice_ui_frame_helper.h"

#include "core/perk_system/equippable.h"
#include "economy/build_slot.h"
#include "economy/choice_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

void ChoiceUIFrameHelper::Describe(eng::Fields<ChoiceUIFrameHelper>& f) {
  f.Field("frame", &ChoiceUIFrameHelper::frame);
  f.Field("choicesParent", &ChoiceUIFrameHelper::choicesParent);
  f.Field("upgradeChoiceButtonTemplate", &ChoiceUIFrameHelper::upgradeChoiceButtonTemplate);
  f.Field("choiceTitle", &ChoiceUIFrameHelper::choiceTitle);
  f.Field("choiceDescription", &ChoiceUIFrameHelper::choiceDescription);
  f.Method("OnShow", &ChoiceUIFrameHelper::OnShow);
  f.Method("UpdateSelectedChoice", &ChoiceUIFrameHelper::UpdateSelectedChoice);
  f.Method("OnApply", &ChoiceUIFrameHelper::OnApply);
  f.Method("RecomputeNavigation", &ChoiceUIFrameHelper::RecomputeNavigation);
}

ChoiceUIFrameHelper::Neighbours ChoiceUIFrameHelper::Navigation(int i, int n, int c) {
  Neighbours nb;
  if (n <= 0 || i < 0 || i >= n) return nb;
  // With a single tile, left and right both lead back to that tile.
  nb.left = i == 0 ? n - 1 : i - 1;
  nb.right = i == n - 1 ? 0 : i + 1;
  // Vertical moves need a second row. They step c places and wrap by list index, not by column:
  // with n = 5 and c = 3, up from 1 gives 5 - (3 - 1) = 3, and down from 3 gives 3 + 3 - 5 = 1.
  if (c < n) {
    nb.up = i - c >= 0 ? i - c : (n - (c - i) >= 0 ? n - (c - i) : n - 1);
    nb.down = i + c < n ? i + c : (i + c - n < n ? i + c - n : 0);
  }
  return nb;
}

void ChoiceUIFrameHelper::OnShow() {
  choices.clear();
  eng::GridLayoutGroup* grid = choicesParent.get();
  if (!grid) {
    eng::Log::Warning("ChoiceUIFrameHelper: no grid for the choice tiles.", this);
    return;
  }
  // Tiles of an earlier opening go (a destroyed object leaves its parent at once).
  while (!grid->transform().children().empty())
    eng::Destroy(&grid->transform().children().back()->gameObject());
  ChoiceManager* manager = ChoiceManager::instance.get();
  if (!manager || !manager->ChoicesAlive()) return;
  const int n = static_cast<int>(manager->availableChoices.size());
  // The column count must be set before RecomputeNavigation, which reads it back from the grid.
  // Four choices get 4 columns and so one row without vertical links; five get 3 columns and two
  // rows.
  grid->SetConstraintCount(ColumnsFor(n));
  for (Choice* choice : manager->availableChoices) AddChoiceVOUI(&grid->transform(), choice);
  if (auto* rect = GetComponent<eng::RectTransform>())
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  // Comes last because it links only the tiles already in choices.
  RecomputeNavigation();
}

VOUIUpgradeChoice* ChoiceUIFrameHelper::AddChoiceVOUI(eng::Transform* parent, Choice* choice) {
  if (!upgradeChoiceButtonTemplate) {
    eng::Log::Warning("ChoiceUIFrameHelper: no tile template; the choice is not shown.", this);
    return nullptr;
  }
  eng::GameObject* go = eng::Instantiate(upgradeChoiceButtonTemplate, parent);
  VOUIUpgradeChoice* tile = go ? go->GetComponent<VOUIUpgradeChoice>() : nullptr;
  if (!tile) {
    eng::Log::Error("ChoiceUIFrameHelper: the tile template " + upgradeChoiceButtonTemplate.path() +
                        " carries no VOUIUpgradeChoice.",
                    this);
    // The instance already sits under the grid, so it has to be destroyed or it would remain there
    // as a tile nobody tracks.
    if (go) eng::Destroy(go);
    return nullptr;
  }
  tile->SetData(choice);
  // A caption in the template names the branch (or says that it is locked).
  if (eng::Text* caption = go->GetComponentInChildren<eng::Text>(true); caption && choice) {
    // A locked tile shows the locked key; otherwise the slot's name for the branch is used, or the
    // choice's own name when there is no slot.
    const ChoiceManager* manager = ChoiceManager::instance.get();
    const BuildSlot* slot = manager ? manager->currentOriginBuildSlot.get() : nullptr;
    caption->SetText(TextTranslator::Translate(
        tile->Locked() ? std::string(kLockedTitleKey)
                       : (slot ? slot->GET_LOCIDENTIFIER_CHOICENAME(*choice) : choice->name)));
  }
  choices.emplace_back(tile);
  return tile;
}

void ChoiceUIFrameHelper::RecomputeNavigation() {
  const int n = static_cast<int>(choices.size());
  const eng::GridLayoutGroup* grid = choicesParent.get();
  const int c = grid ? grid->constraintCount : ColumnsFor(n);
  // Turns the -1 of a missing neighbour into a null link.
  auto at = [this](int i) -> VOUIUpgradeChoice* { return i >= 0 ? choices[i].get() : nullptr; };
  for (int i = 0; i < n; ++i) {
    VOUIUpgradeChoice* tile = choices[i].get();
    // A destroyed tile reads as null but keeps its place, so the indices of the others do not
    // shift, and links pointing at it become null.
    if (!tile) continue;
    const Neighbours nb = Navigation(i, n, c);
    tile->leftNav = at(nb.left);
    tile->rightNav = at(nb.right);
    tile->topNav = at(nb.up);
    tile->botNav = at(nb.down);
  }
  // With no tiles the frame's first selection is cleared, so it does not keep one from before.
  if (UIFrame* f = frame.get()) f->firstSelected = n > 0 ? choices[0].get() : nullptr;
}

void ChoiceUIFrameHelper::OnDisable() {
  ChoiceManager* manager = ChoiceManager::instance.get();
  if (manager && manager->alive() && manager->ChoiceRunning() && manager->ChoiceWaiting())
    manager->CancelChoice();
}

VOUIUpgradeChoice* ChoiceUIFrameHelper::CurrentTile() const {
  const UIFrame* f = frame.get();
  if (!f) return nullptr;
  // Focus wins over selection; the selection counts only when the focus is empty or is not an
  // upgrade tile.
  if (auto* focus = dynamic_cast<VOUIUpgradeChoice*>(f->CurrentFocus())) return focus;
  return dynamic_cast<VOUIUpgradeChoice*>(f->CurrentSelection());
}

void ChoiceUIFrameHelper::UpdateSelectedChoice() {
  VOUIUpgradeChoice* tile = CurrentTile();
  // With the cursor on no tile, the texts and the published index keep their last values.
  if (!tile) return;
  const ChoiceManager* manager = ChoiceManager::instance.get();
  // The branch records belong to the slot; read them only while it is there.
  const Choice* choice = manager && manager->ChoicesAlive() ? tile->Data() : nullptr;
  // Both strings stay empty when the choice cannot be read, which clears the texts; the index is
  // still published below.
  std::string title, description;
  // Tested before the ordinary lock, so a choice that is both disabled in this mode and locked
  // gets the mode's description.
  if (choice && choice->disabledInThisMode) {
    title = TextTranslator::Translate(kLockedTitleKey);
    description = TextTranslator::Translate(kLockedDescriptionKey);
  } else if (choice && tile->Locked()) {
    title = TextTranslator::Translate(kLockedTitleKey);
    // The item that unlocks it explains how; without one only the generic locked text.
    description = choice->requiresUnlocked ? choice->requiresUnlocked->GetLockedTooltip()
                                           : TextTranslator::Translate(kLockedTitleKey);
  } else if (choice) {
    // The manager needs no null check here: choice is non-null only if the manager was there.
    const BuildSlot* slot = manager->currentOriginBuildSlot.get();
    title = TextTranslator::Translate(slot ? slot->GET_LOCIDENTIFIER_CHOICENAME(*choice) : choice->name);
    description = TextTranslator::Translate(
        slot ? slot->GET_LOCIDENTIFIER_CHOICEDESCRIPTION(*choice) : choice->name + " Description");
  }
  if (eng::Text* t = choiceTitle.get()) t->SetText(title);
  if (eng::Text* t = choiceDescription.get()) t->SetText(description);
  // A tile that is not in choices leaves the index as it was.
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].get() == tile) currentSelectionIndex = static_cast<int>(i);
}

void ChoiceUIFrameHelper::OnApply() {
  const UIFrame* f = frame.get();
  // The last applied element is a Ref: a tile of an earlier opening, or one destroyed since,
  // reads as none.
  auto* tile = f ? dynamic_cast<VOUIUpgradeChoice*>(f->LastApplied()) : nullptr;
  if (!tile || tile->Locked()) return;
  bool ours = false;
  // Only a tile of the current opening may be applied; OnShow empties this list each time.
  for (const eng::Ref<VOUIUpgradeChoice>& c : choices) ours = ours || c.get() == tile;
  ChoiceManager* manager = ChoiceManager::instance.get();
  // Pick has to come before the close: hiding the frame while the choice still waits would make
  // OnDisable cancel it. If Pick returns false, the frame stays open.
  if (!ours || !manager || !manager->Pick(tile->Data())) return;
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseActiveFrame();
}

void ChoiceUI::Describe(eng::Fields<ChoiceUI>& f) {
  f.Field("choice", &ChoiceUI::choice);
  f.Field("title", &ChoiceUI::title);
  f.Field("description", &ChoiceUI::description);
  f.Field("selected", &ChoiceUI::selected);
  f.Field("icon", &ChoiceUI::icon);
  f.Field("unlocked", &ChoiceUI::unlocked);
  f.Field("locked", &ChoiceUI::locked);
  f.Field("isunlocked", &ChoiceUI::isunlocked);
  f.Method("SetHighlighted", &ChoiceUI::SetHighlighted);
}

void ChoiceUI::SetChoice(const Choice& shown) {
  choice = shown;
  // Both conditions must hold: a choice that requires nothing still shows as locked when it is
  // disabled in this mode.
  isunlocked = (!choice.requiresUnlocked || choice.CanBePicked()) && !choice.disabledInThisMode;
  if (eng::GameObject* go = unlocked.get()) go->SetActive(isunlocked);
  if (eng::GameObject* go = locked.get()) go->SetActive(!isunlocked);
  if (eng::Text* t = title.get()) t->SetText(choice.name);
  if (eng::Text* t = description.get()) t->SetText(choice.tooltip);
  if (eng::Image* i = icon.get()) i->SetSprite(choice.icon);
  // Drops the highlight, so a tile reused for another choice does not keep the earlier one.
  SetHighlighted(false);
}

void ChoiceUI::SetHighlighted(bool highlighted) {
  if (eng::GameObject* go = selected.get()) go->SetActive(highlighted);
}

}  // namespace vostamar

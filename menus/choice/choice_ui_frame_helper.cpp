#include "menus/choice/choice_ui_frame_helper.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "economy/choice.h"
#include "core/perk_system/equippable.h"
#include "economy/choice_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

eng::Ref<ChoiceUIFrameHelper> ChoiceUIFrameHelper::instance;

namespace {
std::string ChoiceKey(const Choice& choice, const BuildSlot* slot) {
  return slot ? slot->GET_LOCIDENTIFIER_CHOICENAME(choice) : choice.name;
}

std::string TileCaption(const Choice& choice, const BuildSlot* slot) {
  return TextTranslator::Translate(choice.Locked() ? ChoiceUIFrameHelper::kLockedNameKey
                                               : ChoiceKey(choice, slot));
}
}  // namespace

void ChoiceUIFrameHelper::Describe(eng::Fields<ChoiceUIFrameHelper>& f) {
  f.Field("tileParent", &ChoiceUIFrameHelper::tileParent);
  f.Field("nameLabel", &ChoiceUIFrameHelper::nameLabel);
  f.Field("descriptionLabel", &ChoiceUIFrameHelper::descriptionLabel);
  f.Field("tileSize", &ChoiceUIFrameHelper::tileSize);
  f.Field("tileSpacing", &ChoiceUIFrameHelper::tileSpacing);
  f.Field("tileColor", &ChoiceUIFrameHelper::tileColor);
  f.Field("selectedColor", &ChoiceUIFrameHelper::selectedColor);
  f.Field("lockedColor", &ChoiceUIFrameHelper::lockedColor);
  f.Method("Apply", &ChoiceUIFrameHelper::Apply);
  f.Method("Cancel", &ChoiceUIFrameHelper::Cancel);
}

ChoiceUIFrameHelper::Neighbours ChoiceUIFrameHelper::Navigation(int i, int n, int c) {
  Neighbours nb;
  if (n <= 0 || i < 0 || i >= n) return nb;
  nb.left = i == 0 ? n - 1 : i - 1;
  nb.right = i == n - 1 ? 0 : i + 1;
  if (c < n) {
    nb.up = i - c >= 0 ? i - c : (n - (c - i) >= 0 ? n - (c - i) : n - 1);
    nb.down = i + c < n ? i + c : (i + c - n < n ? i + c - n : 0);
  }
  return nb;
}

void ChoiceUIFrameHelper::Move(int dx, int dy) {
  const int n = TileCount();
  if (n == 0 || selected_ < 0) return;
  const Neighbours nb = Navigation(selected_, n, ColumnsFor(n));
  const int to = dx < 0 ? nb.left : dx > 0 ? nb.right : dy > 0 ? nb.up : dy < 0 ? nb.down : -1;
  if (to >= 0) Select(to);
}

void ChoiceUIFrameHelper::OnEnable() {
  instance = this;
  BuildTiles();
}

void ChoiceUIFrameHelper::OnDisable() {
  ClearTiles();
  if (instance.get() == this) instance = nullptr;
  // Leaving the frame without a pick cancels the choice.
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (choices && choices->ChoiceRunning() && choices->ChoiceWaiting()) choices->CancelChoice();
}

void ChoiceUIFrameHelper::BuildTiles() {
  ClearTiles();
  ChoiceManager* choices = ChoiceManager::instance.get();
  eng::RectTransform* row = tileParent.get();
  if (!choices || !row || !choices->ChoicesAlive()) return;
  const int n = static_cast<int>(choices->availableChoices.size());
  // A grid centred in the parent: rows of ColumnsFor(n) tiles.
  const int columns = std::min(n, ColumnsFor(n));
  const int rows = columns > 0 ? (n + columns - 1) / columns : 0;
  const float width = columns * tileSize.x + std::max(0, columns - 1) * tileSpacing;
  const float height = rows * tileSize.y + std::max(0, rows - 1) * tileSpacing;
  for (int i = 0; i < n; ++i) {
    const int gridColumn = i % ColumnsFor(n), gridRow = i / ColumnsFor(n);
    const Choice* choice = choices->availableChoices[i];
    eng::GameObject* go =
        eng::CreateGameObject("Choice Tile " + std::to_string(i), &row->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(tileSize);
    rt->SetAnchoredPosition({-width / 2 + tileSize.x / 2 + gridColumn * (tileSize.x + tileSpacing),
                             height / 2 - tileSize.y / 2 - gridRow * (tileSize.y + tileSpacing)});
    auto* image = go->AddComponent<eng::Image>();
    if (choice->icon) image->sprite = choice->icon;
    // The tile's caption: the branch's name, or the locked text.
    eng::GameObject* caption = eng::CreateGameObject("Caption", &go->transform());
    auto* captionRect = caption->AddComponent<eng::RectTransform>();
    captionRect->SetAnchors({0, 0}, {1, 0});
    captionRect->SetPivot({0.5f, 0});
    captionRect->SetSizeDelta({-12, 56});
    captionRect->SetAnchoredPosition({0, 8});
    auto* text = caption->AddComponent<eng::Text>();
    text->fontSize = 22;
    text->horizontalAlignment = eng::TextHorizontalAlignment::Center;
    text->verticalAlignment = eng::TextVerticalAlignment::Bottom;
    text->raycastTarget = false;
    text->SetText(TileCaption(*choice, choices->currentOriginBuildSlot.get()));
    auto* tile = go->AddComponent<ChoiceTile>();
    tile->frame = this;
    tile->index = i;
    tiles_.emplace_back(go);
    tileImages_.emplace_back(image);
  }
  selected_ = n > 0 ? 0 : -1;
  Refresh();
}

void ChoiceUIFrameHelper::ClearTiles() {
  for (const eng::Ref<eng::GameObject>& tile : tiles_)
    if (tile) eng::Destroy(tile.get());
  tiles_.clear();
  tileImages_.clear();
  selected_ = -1;
}

Choice* ChoiceUIFrameHelper::SelectedChoice() const {
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (!choices || !choices->ChoicesAlive() || selected_ < 0 ||
      selected_ >= static_cast<int>(choices->availableChoices.size()))
    return nullptr;
  return choices->availableChoices[selected_];
}

void ChoiceUIFrameHelper::Select(int index) {
  if (tiles_.empty()) return;
  selected_ = std::clamp(index, 0, static_cast<int>(tiles_.size()) - 1);
  Refresh();
}

bool ChoiceUIFrameHelper::Apply() {
  Choice* choice = SelectedChoice();
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (!choice || !choices || choice->Locked()) return false;
  return choices->Pick(choice);
}

void ChoiceUIFrameHelper::Cancel() {
  if (ChoiceManager* choices = ChoiceManager::instance.get();
      choices && choices->ChoiceRunning() && choices->ChoiceWaiting())
    choices->CancelChoice();
}

std::string ChoiceUIFrameHelper::SelectedName() const {
  const Choice* choice = SelectedChoice();
  if (!choice) return {};
  if (choice->Locked()) return TextTranslator::Translate(kLockedTitleKey);
  const ChoiceManager* choices = ChoiceManager::instance.get();
  return TileCaption(*choice, choices ? choices->currentOriginBuildSlot.get() : nullptr);
}

std::string ChoiceUIFrameHelper::SelectedDescription() const {
  const Choice* choice = SelectedChoice();
  if (!choice) return {};
  if (choice->disabledInThisMode) return TextTranslator::Translate(kLockedDescriptionKey);
  if (choice->Locked()) {
    // The item that unlocks it explains how; a locked choice without one says only that it is.
    if (const auto& item = choice->requiresUnlocked) return item->GetLockedTooltip();
    return TextTranslator::Translate(kLockedTitleKey);
  }
  const ChoiceManager* choices = ChoiceManager::instance.get();
  const BuildSlot* slot = choices ? choices->currentOriginBuildSlot.get() : nullptr;
  return TextTranslator::Translate(ChoiceKey(*choice, slot) + " Description");
}

void ChoiceUIFrameHelper::Refresh() {
  if (selected_ >= 0) currentSelectionIndex = selected_;
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (choices && !choices->ChoicesAlive()) return;
  for (size_t i = 0; i < tileImages_.size(); ++i) {
    eng::Image* image = tileImages_[i].get();
    if (!image || !choices || i >= choices->availableChoices.size()) continue;
    const bool locked = choices->availableChoices[i]->Locked();
    const bool selected = static_cast<int>(i) == selected_;
    image->color = selected ? selectedColor : (locked ? lockedColor : tileColor);
  }
  if (eng::Text* label = nameLabel.get()) label->SetText(SelectedName());
  if (eng::Text* label = descriptionLabel.get()) label->SetText(SelectedDescription());
}

void ChoiceUIFrameHelper::Update() {
  eng::Player& input = eng::Input::player();
  if (input.GetButtonDown("Menu Left") || input.GetButtonDown("UILeft")) Move(-1, 0);
  if (input.GetButtonDown("Menu Right") || input.GetButtonDown("UIRight")) Move(1, 0);
  if (input.GetButtonDown("Menu Up") || input.GetButtonDown("UIUp")) Move(0, 1);
  if (input.GetButtonDown("Menu Down") || input.GetButtonDown("UIDown")) Move(0, -1);
  if (input.GetButtonDown("Menu Apply") || input.GetButtonDown("UISubmit")) Apply();
  if (input.GetButtonDown("Cancel") || input.GetButtonDown("UICancel")) Cancel();
}

void ChoiceTile::OnPointerEnter(eng::PointerEventData&) {
  if (ChoiceUIFrameHelper* f = frame.get()) f->Select(index);
}

void ChoiceTile::OnPointerClick(eng::PointerEventData&) {
  if (ChoiceUIFrameHelper* f = frame.get()) {
    f->Select(index);
    f->Apply();
  }
}

}  // namespace vostamar

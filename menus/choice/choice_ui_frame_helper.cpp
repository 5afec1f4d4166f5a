#include "menus/choice/choice_ui_frame_helper.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "economy/choice.h"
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
  const float width = n * tileSize.x + std::max(0, n - 1) * tileSpacing;
  for (int i = 0; i < n; ++i) {
    const Choice* choice = choices->availableChoices[i];
    eng::GameObject* go =
        eng::CreateGameObject("Choice Tile " + std::to_string(i), &row->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(tileSize);
    rt->SetAnchoredPosition({-width / 2 + tileSize.x / 2 + i * (tileSize.x + tileSpacing), 0});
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
  const ChoiceManager* choices = ChoiceManager::instance.get();
  return TileCaption(*choice, choices ? choices->currentOriginBuildSlot.get() : nullptr);
}

std::string ChoiceUIFrameHelper::SelectedDescription() const {
  const Choice* choice = SelectedChoice();
  if (!choice) return {};
  if (choice->Locked()) return TextTranslator::Translate(kLockedDescriptionKey);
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
  if (input.GetButtonDown("Menu Left") || input.GetButtonDown("UILeft")) Select(selected_ - 1);
  if (input.GetButtonDown("Menu Right") || input.GetButtonDown("UIRight")) Select(selected_ + 1);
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

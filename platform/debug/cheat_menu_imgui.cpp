/*
 * Runs the cheat menu as a small modal loop: F1 opens or closes it, and while it is open each
 * Update handles input first and then draws the result. Opening records the controller maps'
 * states and leaves just the menu's own maps enabled, and closing puts the recorded states back,
 * so the two have to stay paired. The selected category and cheat are plain indices shared by
 * HandleInput and Draw. The panel is built on the first Draw after opening, and its rows are
 * reused from one category to the next.
 */
#include "platform/debug/cheat_menu_imgui.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/debug/debug_controller.h"

namespace vostamar {

namespace {
constexpr const char* kMapCategory = "CheatMenu";
const eng::Color kYellow{255 / 255.0f, 235 / 255.0f, 4 / 255.0f, 1};
constexpr float kRowHeight = 24;
constexpr float kRowGap = 2;

// When both anchors are the same point, the offsets alone set the size: a row from {10, top - 24}
// to {250, top} is 240 by 24. When the anchors differ, the rectangle stretches with its parent
// along that axis.
eng::RectTransform* Rect(eng::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 offsetMin, glm::vec2 offsetMax) {
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot({0, 1});
  rt->SetOffsets(offsetMin, offsetMax);
  return rt;
}
}  // namespace

void CheatMenuIMGUI::Describe(eng::Fields<CheatMenuIMGUI>& f) {
  f.Field("playerId", &CheatMenuIMGUI::playerId);
}

// Copies the list but shares the categories themselves, so a cheat added later to a listed
// category still shows up. The selection starts over because the old indices belong to the old
// list.
void CheatMenuIMGUI::Init(const std::vector<std::shared_ptr<CheatCategory>>& cheatCategories) {
  categories = cheatCategories;
  selectedCategory = 0;
  selectedCheat = 0;
}

void CheatMenuIMGUI::Awake() { player_ = &eng::Input::player(); }

void CheatMenuIMGUI::Start() {
  if (!DebugController::devToolsEnabled) SetEnabled(false);  // a player's run: no cheat menu
}

// Without this a menu destroyed while open would leave the game's own maps switched off.
void CheatMenuIMGUI::OnDestroy() {
  if (visible) Close();
}

void CheatMenuIMGUI::Open() {
  if (visible || !player_) return;  // a second Open would record the menu's own map states
  visible = true;
  previousMapStates.clear();
  // The states have to be read before the next call switches the maps off.
  for (eng::ControllerMap* map : player_->AllMaps()) previousMapStates[map->id()] = map->enabled();
  player_->SetAllMapsEnabled(false);
  player_->SetMapsEnabled(true, kMapCategory);
}

void CheatMenuIMGUI::Close() {
  if (!visible) return;
  visible = false;
  ClearPanel();
  if (!player_) return;
  // Starting from all maps off means that a map which appeared while the menu was open, and so has
  // no record, stays off.
  player_->SetAllMapsEnabled(false);
  for (eng::ControllerMap* map : player_->AllMaps())
    if (auto it = previousMapStates.find(map->id()); it != previousMapStates.end())
      map->SetEnabled(it->second);
  // Comes after the restore so that the menu's maps end up off even if they were recorded as
  // enabled.
  player_->SetMapsEnabled(false, kMapCategory);
}

void CheatMenuIMGUI::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::F1)) {
    if (visible) {
      Close();
    } else {
      // The registry is read just while the list is empty, so a category made after the first
      // successful read does not appear until Init is called again.
      if (categories.empty()) Init(CheatSystem::GetCategories());
      Open();
    }
    // The frame that toggles the menu handles no menu input; after opening, the panel appears with
    // the next Update.
    return;
  }
  if (!visible) return;
  HandleInput();
  // HandleInput may have closed the menu, and drawing then would build the panel again.
  if (visible) Draw();
}

void CheatMenuIMGUI::HandleInput() {
  if (!player_ || categories.empty()) return;
  if (player_->GetButtonDown("UICancel")) {
    Close();
    return;
  }
  const int n = static_cast<int>(categories.size());
  selectedCategory = std::clamp(selectedCategory, 0, n - 1);
  if (player_->GetButtonDown("PrevCategory") || player_->GetButtonDown("NextCategory")) {
    const bool next = player_->GetButtonDown("NextCategory");
    // Adding n - 1 steps back without a negative operand for %: with 3 categories, going back from
    // 0 gives (0 + 2) % 3 = 2. If both buttons go down in one frame, next wins.
    selectedCategory = (selectedCategory + (next ? 1 : n - 1)) % n;
    selectedCheat = 0;
    scrollPos = glm::vec2(0);
  }
  const auto& cheats = categories[static_cast<size_t>(selectedCategory)]->Cheats;
  if (cheats.empty()) return;
  const int last = static_cast<int>(cheats.size()) - 1;
  if (player_->GetButtonDown("UIUp")) selectedCheat = std::max(0, selectedCheat - 1);
  if (player_->GetButtonDown("UIDown")) selectedCheat = std::min(last, selectedCheat + 1);
  // Up and down stop at the ends instead of wrapping; this clamp also covers an index left over
  // from a longer list.
  selectedCheat = std::clamp(selectedCheat, 0, last);
  CheatEntry& entry = *cheats[static_cast<size_t>(selectedCheat)];
  if (player_->GetButtonDown("UISubmit")) {
    if (entry.Type == CheatType::Action && entry.OnActivate) entry.OnActivate();
    // The value flips before the callback runs and flips even when there is no callback.
    if (entry.Type == CheatType::Toggle) {
      entry.ToggleValue = !entry.ToggleValue;
      if (entry.OnToggleChanged) entry.OnToggleChanged(entry.ToggleValue);
    }
  }
  if (entry.Type == CheatType::Slider) {
    const bool left = player_->GetButtonDown("UILeft");
    const bool right = player_->GetButtonDown("UIRight");
    if (left || right) {
      const float step = left ? -entry.SliderStep : entry.SliderStep;
      // A step past the end lands on the end: 0.95 + 0.1 in a range of 0 to 1 becomes 1. The
      // callback runs even if the value was already at its limit.
      entry.SliderValue = std::clamp(entry.SliderValue + step, entry.SliderMin, entry.SliderMax);
      if (entry.OnSliderChanged) entry.OnSliderChanged(entry.SliderValue);
    }
  }
}

// The title and rows sit below the panel object, so their references are dropped with it; an empty
// panel_ is what makes Draw build a new one.
void CheatMenuIMGUI::ClearPanel() {
  if (panel_) eng::Destroy(panel_.get());
  panel_ = {};
  title_ = {};
  rows_.clear();
}

void CheatMenuIMGUI::Draw() {
  if (categories.empty()) {
    ClearPanel();
    return;
  }
  const auto& category = *categories[static_cast<size_t>(
      std::clamp(selectedCategory, 0, static_cast<int>(categories.size()) - 1))];
  if (!panel_) {
    // A canvas of its own over everything: a box 350 wide, 20 from the left, top and bottom.
    eng::GameObject* go = eng::CreateGameObject("Cheat Menu", &transform());
    auto* canvas = go->AddComponent<eng::Canvas>();
    canvas->sortingOrder = 32000;
    eng::GameObject* box = eng::CreateGameObject("Box", &go->transform());
    Rect(box, {0, 0}, {0, 1}, {20, 20}, {370, -20});
    box->AddComponent<eng::Image>()->SetColor(eng::Color{0, 0, 0, 0.75f});
    eng::GameObject* title = eng::CreateGameObject("Category", &box->transform());
    Rect(title, {0, 1}, {1, 1}, {10, -34}, {-10, -10});
    auto* t = title->AddComponent<eng::Text>();
    t->fontSize = 18;
    t->horizontalAlignment = eng::TextHorizontalAlignment::Center;
    t->SetColor(kYellow);
    panel_ = go;
    title_ = t;
  }
  title_->SetText(category.Name);
  // One row per entry: its name in 180 pixels, then the value of a slider or toggle in 60.
  while (rows_.size() < category.Cheats.size()) {
    // Offsets run downwards from the top of the box: row 0 starts at -44, row 1 at -70 and row 2
    // at -96. Rows are added just when a category needs more than exist.
    const float top = -44 - static_cast<float>(rows_.size()) * (kRowHeight + kRowGap);
    eng::GameObject* row =
        eng::CreateGameObject("Row", &title_->gameObject().parentObject()->transform());
    Rect(row, {0, 1}, {0, 1}, {10, top - kRowHeight}, {250, top});
    auto* t = row->AddComponent<eng::Text>();
    t->fontSize = 16;
    t->enableWordWrapping = false;
    rows_.emplace_back(t);
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    eng::Text* t = rows_[i].get();
    if (!t) continue;
    // Rows left over from a longer category are blanked, not destroyed, so they can be used again.
    if (i >= category.Cheats.size()) {
      t->SetText("");
      continue;
    }
    const CheatEntry& e = *category.Cheats[i];
    std::string value;
    if (e.Type == CheatType::Slider) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", e.SliderValue);
      value = buf;
    } else if (e.Type == CheatType::Toggle) {
      value = e.ToggleValue ? "ON" : "OFF";
    }
    t->SetText(value.empty() ? e.Name : e.Name + "    " + value);
    t->SetColor(static_cast<int>(i) == selectedCheat ? kYellow : eng::Color::White());
  }
}

}  // namespace vostamar

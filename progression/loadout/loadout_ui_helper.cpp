/*
 * Runs a loadout screen from opening to leaving. OnShow resolves the level, derives the rules from
 * it, lets loadout::Open build the grids and adjust the equipped list, then makes the tiles. Each
 * later click goes through loadout::Click on those same grids, rules and equipped list, and
 * SyncTiles copies the outcome to the tiles. The picks live in grids_ and the tiles only mirror
 * them, so OnShow has to run before clicks mean anything. Leaving the frame ends in
 * ResetLoadoutOnCancel, which either restores the buffered loadout or drops it.
 */
#include "progression/loadout/loadout_ui_helper.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "core/utils/coroutine_helper.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "progression/level_select/level_interactor.h"
#include "progression/quest_entry.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/input_style_switcher.h"
#include "ui/scroll_rect_utils.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

namespace {

constexpr const char* kPerksTerm = "Menu/Perks";
constexpr const char* kBonusTerm = "Menu/Mutator Bonus Preview";

// Works on a copy of the child list, because detaching a child changes the parent's own list. Each
// child is hidden and detached before it is destroyed, so the parent is already empty when this
// returns and new children can be added at once.
void DestroyChildren(eng::Transform* parent) {
  if (!parent) return;
  const std::vector<eng::Transform*> children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    eng::GameObject& child = (*it)->gameObject();
    child.SetActive(false);
    (*it)->SetParent(nullptr);
    eng::Destroy(&child);
  }
}

// Drops references that no longer resolve, so callers may dereference every entry. Positions can
// therefore differ from those in the tile list passed in.
std::vector<VostamarUIElement*> Live(const LoadoutUIHelper::Tiles& tiles) {
  std::vector<VostamarUIElement*> out;
  for (const auto& t : tiles)
    if (VOUIEquippable* e = t.get()) out.push_back(e);
  return out;
}

}  // namespace

// Binds members to string names. Lists and data that are only filled at run time, such as weapons
// or levelData, are left out.
void LoadoutUIHelper::Describe(eng::Fields<LoadoutUIHelper>& f) {
  using H = LoadoutUIHelper;
  f.Field("inMatch", &H::inMatch);
  f.Field("autoSelectPlay", &H::autoSelectPlay);
  f.Field("bufferLastLoadoutOnShow", &H::bufferLastLoadoutOnShow);
  f.Field("mode", &H::mode);
  f.Field("frame", &H::frame);
  f.Field("perksText", &H::perksText);
  f.Field("mutatorBonusText", &H::mutatorBonusText);
  f.Field("currentEternalTrialBalanceText", &H::currentEternalTrialBalanceText);
  f.Field("playButton", &H::playButton);
  f.Field("weaponsParent", &H::weaponsParent);
  f.Field("perksParent", &H::perksParent);
  f.Field("mutatorsParent", &H::mutatorsParent);
  f.Field("tileTemplate", &H::tileTemplate);
  f.Field("questsParent", &H::questsParent);
  f.Field("questEntryTemplate", &H::questEntryTemplate);
  f.Field("fixedLoadoutWarning", &H::fixedLoadoutWarning);
  f.Field("scrollRect", &H::scrollRect);
  f.Field("levelInfo", &H::levelInfo);
  f.Method("OnShow", &H::OnShow);
  f.Method("TrySelectEquippableForLoadout", &H::TrySelectEquippableForLoadout);
  f.Method("OnSelectionScroll", &H::OnSelectionScroll);
  f.Method("BufferCurrentLoadout", &H::BufferCurrentLoadout);
  f.Method("Play", &H::Play);
}

// A level's fixed loadout counts in Classic alone; in the other modes this is false even when
// levelInfo is set. The answer depends on levelInfo, so in Classic it is only current after
// ResolveLevel.
bool LoadoutUIHelper::HasFixedLoadout() const {
  return mode == GameMode::Classic && levelInfo && levelInfo->HasFixedLoadout();
}

void LoadoutUIHelper::ResolveLevel() {
  // Outside Classic levelInfo is authored on the frame, so this branch has to return before the
  // resets below would wipe it.
  if (mode != GameMode::Classic) {
    if (!levelInfo)
      eng::Log::Error("The trials loadout frame has no level: plain loadout rules.", this);
    return;
  }
  // Both are cleared first, so an early return leaves no level rather than the one from the
  // previous opening.
  levelData = nullptr;
  levelInfo = nullptr;
  LevelProgressManager* levels = LevelProgressManager::instance();
  if (!levels) {
    eng::Log::Error("The loadout frame has no level catalogue: plain loadout rules.", this);
    return;
  }
  // Inside a match the running scene decides the level, and the last level chosen in the level
  // select is not consulted.
  if (inMatch) {
    levelData = levels->GetLevelDataForActiveScene();
    levelInfo = levels->GetLevelInfoFromCurrentSceneName();
    if (!levelInfo)
      eng::Log::Error("The running scene is no level of the catalogue: plain loadout rules.", this);
    return;
  }
  const std::shared_ptr<LevelInfo> chosen = LevelInteractor::lastActiveLevelInfo;
  if (!chosen) {
    eng::Log::Error("The loadout frame opened with no level chosen: plain loadout rules.", this);
    return;
  }
  levelData = levels->GetLevelDataForScene(chosen->sceneName);
  // An entry with a challenge name is kept as chosen, because a lookup by scene name alone could
  // not tell it from the scene's ordinary entry. levelData comes from the scene name in both
  // cases. As chosen is not null here, only the lookup can leave levelInfo empty.
  levelInfo =
      chosen->challengeName.empty() ? levels->GetLevelInfoFromSceneName(chosen->sceneName) : chosen;
  if (!levelInfo)
    eng::Log::Error("The chosen level's scene \"" + chosen->sceneName +
                        "\" is no level of the catalogue: plain loadout rules.",
                    this);
}

void LoadoutUIHelper::ClearGrid(eng::GridLayoutGroup* grid) {
  if (grid) DestroyChildren(&grid->transform());
}

// Rebuilds everything on each opening. The order matters: level, rules, buffer, cleared grids,
// Open, tiles, picks, and then navigation and texts, which read the results.
void LoadoutUIHelper::OnShow() {
  PerkManager* pm = PerkManager::instance();
  // When saving and loading is forbidden, the frame offers no choice: the match restarts with the
  // present loadout and the frame hides itself. Buffering first means that a reset on leaving
  // finds a buffer and puts the same loadout back. The frame is hidden even if there is no
  // transition manager.
  if (inMatch && MatchSaveLoadHandler::SaveLoadForbidden()) {
    BufferCurrentLoadout();
    if (SceneTransitionManager* t = SceneTransitionManager::instance.get())
      t->RestartCurrentLevel();
    else
      eng::Log::Error("No SceneTransitionManager to restart the level.", this);
    gameObject().SetActive(false);
    return;
  }
  ResolveLevel();
  rules_ = loadout::Rules::For(mode == GameMode::EternalTrial, levelInfo.get());
  if (eng::GameObject* w = fixedLoadoutWarning.get()) w->SetActive(HasFixedLoadout());
  // Has to come before Open, which may remove equipped items. With six perks equipped and one
  // removed as excess, the buffer still holds all six for a cancel.
  if (bufferLastLoadoutOnShow) BufferCurrentLoadout();

  // AddVOUIEquippable appends to these lists, so they must start empty or they would keep
  // references to the tiles destroyed below.
  weapons.clear();
  perks.clear();
  mutators.clear();
  equippedWeapons.clear();
  equippedPerks.clear();
  equippedMutators.clear();
  ClearGrid(weaponsParent.get());
  ClearGrid(perksParent.get());
  if (DrawMutators()) ClearGrid(mutatorsParent.get());

  if (!pm) eng::Log::Error("The loadout frame has no PerkManager: nothing is equipped.", this);
  // A reference, not a copy: what Open changes is changed in the PerkManager's own list. Without a
  // manager the edits go to noManagerLoadout_, and the catalogue passed to Open is empty.
  loadout::Items& equipped = pm ? pm->currentlyEquipped : noManagerLoadout_;
  static const loadout::Items kNone;
  const loadout::OpenResult opened =
      loadout::Open(pm ? pm->allEquippables : kNone, equipped, rules_,
                    [](const Equippable& e) { return e.IsUnlocked(); });
  grids_ = opened.grids;
  const std::pair<const loadout::Items*, eng::GridLayoutGroup*> grids[] = {
      {&grids_.weapons, weaponsParent.get()},
      {&grids_.perks, perksParent.get()},
      {&grids_.mutators, mutatorsParent.get()}};
  for (const auto& [items, parent] : grids)
    for (const loadout::Item& e : *items) AddVOUIEquippable(parent, e);
  if (opened.hadExcess)
    eng::Log::Info("Unequipped " + std::to_string(opened.excessRemoved) + " excess perks.", this);
  if (opened.noWeaponToFallBackOn)
    eng::Log::Error("The loadout has no weapon and the catalogue no weapon to give.", this);
  // Needs the tiles to exist, since picks are matched to tiles by their item.
  SyncTiles();

  RecomputeNavigation();
  UpdatePerkPointsRemainingText();
  if (DrawQuests()) {
    RewriteQuestTexts();
    UpdateMutatorBonusText();
  }
}

// Makes one tile and files it in the list of its kind. Returns null if the template is unset or
// holds no VOUIEquippable; in the second case the object just made is destroyed, so no stray stays
// in the grid.
VOUIEquippable* LoadoutUIHelper::AddVOUIEquippable(eng::GridLayoutGroup* parent,
                                                   const loadout::Item& e) {
  if (!tileTemplate.valid()) {
    eng::Log::Error("The loadout frame has no tile template.", this);
    return nullptr;
  }
  eng::GameObject* made = eng::Instantiate(tileTemplate, parent ? &parent->transform() : nullptr);
  VOUIEquippable* tile = made ? made->GetComponentInChildren<VOUIEquippable>(true) : nullptr;
  if (!tile) {
    eng::Log::Error("The loadout frame's tile template has no VOUIEquippable.", this);
    if (made) eng::Destroy(made);
    return nullptr;
  }
  made->SetName("Tile " + (e ? e->displayName : std::string()));
  tile->SetData(e, HasFixedLoadout(), false, levelInfo.get());
  // The list follows from the item's kind, not from the parent grid. An item of kind Other still
  // gets its tile on screen, but as it is in none of the lists, SyncTiles and navigation pass it
  // by.
  switch (loadout::KindOf(e.get())) {
    case loadout::Kind::Weapon:
      weapons.emplace_back(tile);
      break;
    case loadout::Kind::Perk:
      perks.emplace_back(tile);
      break;
    case loadout::Kind::Mutator:
      mutators.emplace_back(tile);
      break;
    case loadout::Kind::Other:
      break;
  }
  return tile;
}

// Compares item pointers, not names, and returns the first match in the order weapons, perks,
// mutators. Null means that no live tile shows the item.
VOUIEquippable* LoadoutUIHelper::TileOf(const Equippable* item) const {
  for (const Tiles* list : {&weapons, &perks, &mutators})
    for (const auto& t : *list)
      if (VOUIEquippable* tile = t.get(); tile && tile->Data().get() == item) return tile;
  return nullptr;
}

// Brings the tiles in line with grids_, never the other way round. It can be called again at any
// time, because a tile whose flag already agrees gets neither Pick nor UnPick.
void LoadoutUIHelper::SyncTiles() {
  for (Tiles* list : {&weapons, &perks, &mutators})
    for (const auto& t : *list) {
      VOUIEquippable* tile = t.get();
      if (!tile) continue;
      const bool picked = grids_.IsPicked(tile->Data().get());
      if (picked && !tile->selectedForLoadout) tile->Pick();
      if (!picked && tile->selectedForLoadout) tile->UnPick();
    }
  // The picked lists are rebuilt from the picks, which keeps pick order instead of grid order.
  // With tiles A, B, C and C picked before A, the list becomes C, A. A pick without a live tile is
  // skipped, so a list here can be shorter than its picks in grids_.
  const std::pair<const loadout::Items*, Tiles*> lists[] = {
      {&grids_.pickedWeapons, &equippedWeapons},
      {&grids_.pickedPerks, &equippedPerks},
      {&grids_.pickedMutators, &equippedMutators}};
  for (const auto& [items, tiles] : lists) {
    tiles->clear();
    for (const loadout::Item& item : *items)
      if (VOUIEquippable* tile = TileOf(item.get())) tiles->emplace_back(tile);
  }
}

// Acts on the widget the frame last applied. If that is something other than a loadout tile, the
// cast gives null and nothing happens.
void LoadoutUIHelper::TrySelectEquippableForLoadout() {
  UIFrame* f = frame.get();
  auto* tile = f ? dynamic_cast<VOUIEquippable*>(f->LastApplied()) : nullptr;
  if (!tile) return;
  PerkManager* pm = PerkManager::instance();
  loadout::Items& equipped = pm ? pm->currentlyEquipped : noManagerLoadout_;
  // Click changes the grids and the equipped list together. When it returns false there is nothing
  // to redraw.
  if (!loadout::Click(grids_, equipped, rules_, tile->Data(), tile->Locked())) return;
  SyncTiles();
  UpdatePerkPointsRemainingText();
  if (DrawMutators()) UpdateMutatorBonusText();
}

// Centres the selected tile when the selection moves by keys or pad. It does nothing while custom
// input has priority.
void LoadoutUIHelper::OnSelectionScroll() {
  if (InputStyleSwitcher::inputPriority == InputStyleSwitcher::InputPriority::PrioritizeCustom)
    return;
  // A selection made as the left button comes up stems from the pointer, and scrolling then would
  // move the tile away from under it.
  if (eng::Input::GetMouseButtonUp(0)) return;
  UIFrame* f = frame.get();
  auto* tile = f ? dynamic_cast<VOUIEquippable*>(f->CurrentSelection()) : nullptr;
  eng::ScrollRect* scroll = scrollRect.get();
  if (!tile || !scroll) return;
  auto* target = tile->GetComponent<eng::RectTransform>();
  // Without a separate viewport the scroll view's own rectangle serves as the visible area.
  eng::RectTransform* mask =
      scroll->viewport ? scroll->viewport.get() : scroll->GetComponent<eng::RectTransform>();
  if (!target || !mask) return;
  const glm::vec2 to = ScrollRectUtils::GetRectNormalizedPosition(
      *target, *scroll, *mask, ScrollRectUtils::ScrollRectCentering::Center, glm::vec3(0));
  // Read at the moment of the call, so a scroll that interrupts another starts from where the list
  // stands now.
  const glm::vec2 from = scroll->normalizedPosition();
  // The tween outlives this call, so it holds a reference that is checked at each step instead of
  // a raw pointer.
  eng::Ref<eng::ScrollRect> ref = scroll;
  // Ends an earlier scroll of the same view; otherwise two tweens would write its position in
  // turn.
  eng::Tweens::Kill(scroll);
  // Blends from start to goal over a quarter of a second. Going from 1.0 to 0.4, a value of 0.5
  // gives 1.0 + (0.4 - 1.0) * 0.5 = 0.7. Unscaled time keeps it moving when game time is slowed or
  // stopped.
  eng::Tweens::Value(scroll, 0, 1, 0.25f,
                     [ref, from, to](float t) {
                       if (eng::ScrollRect* s = ref.get())
                         s->SetNormalizedPosition(from + (to - from) * t);
                     })
      .SetEase(eng::Ease::OutCubic)
      .SetUnscaled();
}

// Takes a copy, so later clicks do not reach it. A second call replaces a buffer that was not yet
// used. The separate flag is needed because an empty loadout is a valid one to restore.
void LoadoutUIHelper::BufferCurrentLoadout() {
  PerkManager* pm = PerkManager::instance();
  lastLoadout = pm ? pm->currentlyEquipped : noManagerLoadout_;
  hasBuffer_ = true;
}

void LoadoutUIHelper::ResetToBufferedLoadout() {
  if (!hasBuffer_) {
    eng::Log::Warning("The loadout frame was left with no buffered loadout: the loadout stays.",
                      this);
    return;
  }
  // Cleared before either path below, so one buffer cannot be restored twice.
  hasBuffer_ = false;
  PerkManager* pm = PerkManager::instance();
  if (!pm) {
    noManagerLoadout_ = lastLoadout;
    return;
  }
  // Unequipping can change the list being walked, hence the temporary copy. Emptying the loadout
  // first and then equipping in buffered order brings back the old order as well as the old items.
  for (const loadout::Item& e : loadout::Items(pm->currentlyEquipped))
    PerkManager::SetEquipped(e, false);
  for (const loadout::Item& e : lastLoadout) PerkManager::SetEquipped(e, true);
}

// GridNavigation sees only counts and whether an element exists, and answers with a place and an
// index. This turns those into pointers: Below with index 2 becomes belowList[2], and None becomes
// null. The entries of targetElements must not be null, as they are dereferenced unchecked.
void LoadoutUIHelper::AssignNavigationTargets(const std::vector<VostamarUIElement*>& targetElements,
                                              VostamarUIElement* aboveElement,
                                              const std::vector<VostamarUIElement*>& aboveList,
                                              VostamarUIElement* belowElement,
                                              const std::vector<VostamarUIElement*>& belowList,
                                              int maxColumns) {
  using W = loadout::NavTarget::Where;
  const std::vector<loadout::NavLinks> links =
      loadout::GridNavigation(static_cast<int>(targetElements.size()), maxColumns,
                              aboveElement != nullptr, static_cast<int>(aboveList.size()),
                              belowElement != nullptr, static_cast<int>(belowList.size()));
  auto resolve = [&](const loadout::NavTarget& t) -> VostamarUIElement* {
    // Clamped before the cast, since a negative index would turn into a huge unsigned number.
    // Links to a single element or to nothing do not use it.
    const size_t i = static_cast<size_t>(std::max(t.index, 0));
    switch (t.where) {
      case W::Own:
        return targetElements[i];
      case W::Above:
        return aboveList[i];
      case W::Below:
        return belowList[i];
      case W::AboveElement:
        return aboveElement;
      case W::BelowElement:
        return belowElement;
      case W::None:
        break;
    }
    return nullptr;
  };
  for (size_t i = 0; i < targetElements.size(); ++i) {
    VostamarUIElement* e = targetElements[i];
    e->leftNav = resolve(links[i].left);
    e->rightNav = resolve(links[i].right);
    e->topNav = resolve(links[i].up);
    e->botNav = resolve(links[i].down);
  }
}

// Links the non-empty grids into one chain and closes it through the play control. With four
// weapons, no perks and two mutators the chain has two entries, so the weapons lead straight down
// to the mutators.
void LoadoutUIHelper::RecomputeNavigation() {
  const int columns = weaponsParent ? std::max(weaponsParent->constraintCount, 1) : 1;
  // The grids in order, empty ones left out, between the play control at both ends.
  std::vector<std::vector<VostamarUIElement*>> chain;
  for (const Tiles* list : {&weapons, &perks, &mutators}) {
    if (list == &mutators && !DrawMutators()) continue;
    std::vector<VostamarUIElement*> live = Live(*list);
    if (!live.empty()) chain.push_back(std::move(live));
  }
  VostamarUIElement* play = playButton.get();
  static const std::vector<VostamarUIElement*> kNone;
  for (size_t g = 0; g < chain.size(); ++g) {
    // The first grid has the play control above it and the last has it below. A lone grid is both,
    // so it gets the control on both sides.
    const bool first = g == 0, last = g + 1 == chain.size();
    AssignNavigationTargets(chain[g], first ? play : nullptr, first ? kNone : chain[g - 1],
                            last ? play : nullptr, last ? kNone : chain[g + 1], columns);
  }
  // Taking front and back is valid because empty lists never enter the chain.
  VostamarUIElement* firstTile = chain.empty() ? nullptr : chain.front().front();
  VostamarUIElement* lastTile = chain.empty() ? nullptr : chain.back().back();
  // With no tiles at all these links become null, which also removes links to tiles of the
  // previous build.
  if (play) {
    play->topNav = lastTile;
    play->leftNav = lastTile;
    play->botNav = firstTile;
    play->rightNav = firstTile;
  }
  // Has to be set after each rebuild, as the earlier first tile is gone by then. It goes to the
  // UIFrame on this same object, not to the one in the frame field.
  if (!autoSelectPlay)
    if (UIFrame* own = gameObject().GetComponent<UIFrame>(); own && !weapons.empty())
      own->firstSelected = weapons.front().get();
}

// Counts the picks in grids_, not the tiles, so the heading holds even if a pick has no tile. For
// the balance text only the visibility is set here.
void LoadoutUIHelper::UpdatePerkPointsRemainingText() {
  if (eng::Text* t = perksText.get())
    t->SetText(loadout::PerkHeading(TextTranslator::Translate(kPerksTerm), rules_,
                                    static_cast<int>(grids_.pickedPerks.size())));
  if (eng::Text* b = currentEternalTrialBalanceText.get())
    b->gameObject().SetActive(mode == GameMode::EternalTrial);
}

// No value means there is no bonus line to show. The text object is then hidden, so wording from
// an earlier pick does not linger.
void LoadoutUIHelper::UpdateMutatorBonusText() {
  eng::Text* t = mutatorBonusText.get();
  if (!t) return;
  const std::optional<std::string> line = loadout::MutatorBonusText(
      TextTranslator::Translate(kBonusTerm, true, 0, true, false), grids_.pickedMutators);
  t->gameObject().SetActive(line.has_value());
  if (line) t->SetText(*line);
}

// Rebuilds the lines from scratch. Old ones are removed before the level check, so an unresolved
// level shows no quests instead of those of the level before.
void LoadoutUIHelper::RewriteQuestTexts() {
  eng::RectTransform* parent = questsParent.get();
  if (!parent) return;
  DestroyChildren(&parent->transform());
  questLines_.clear();
  // The level the rules were resolved for (the chosen level, or the running one in a match).
  if (!levelInfo) return;
  if (!questEntryTemplate.valid()) {
    // A missing template is only worth an error if the level has quests to show.
    if (!levelInfo->quests.empty())
      eng::Log::Error("The loadout frame has no quest line template.", this);
    return;
  }
  for (size_t i = 0; i < levelInfo->quests.size(); ++i) {
    const Quest& quest = levelInfo->quests[i];
    eng::GameObject* made = eng::Instantiate(questEntryTemplate, &parent->transform());
    QuestEntry* line = made ? made->GetComponentInChildren<QuestEntry>(true) : nullptr;
    if (!line) {
      eng::Log::Error("The loadout frame's quest line template has no QuestEntry.", this);
      if (made) eng::Destroy(made);
      return;
    }
    // Without levelData each quest counts as not beaten.
    line->Init(quest, static_cast<int>(i), levelData && quest.CheckBeaten(*levelData));
    questLines_.emplace_back(line);
  }
  // The lines are measured on the next update, not in the call that creates them. The reference
  // makes the callback do nothing if the helper is gone by then.
  eng::Ref<LoadoutUIHelper> self = this;
  CoroutineHelper::NextUpdate([self] {
    if (LoadoutUIHelper* h = self.get()) h->EqualiseQuestFontSizes();
  });
}

// Gives all quest lines the size of the one that needs the smallest. If they would fit at 24, 18
// and 21, all of them end at 18.
void LoadoutUIHelper::EqualiseQuestFontSizes() {
  std::vector<eng::Text*> texts;
  for (const auto& ref : questLines_)
    if (QuestEntry* line = ref.get(); line && line->questText)
      texts.push_back(line->questText.get());
  if (texts.empty()) return;
  float smallest = std::numeric_limits<float>::max();
  for (eng::Text* t : texts) {
    // An earlier run left auto-sizing off, and the size read below would then be the fixed one
    // instead of the fitting one.
    t->enableAutoSizing = true;
    t->SetText(t->text);  // lays out anew with auto-size
    smallest = std::min(smallest, t->fontSizeUsed());
  }
  for (eng::Text* t : texts) {
    // Switched off so that a line does not grow back to its own fitting size.
    t->enableAutoSizing = false;
    t->SetFontSize(smallest);
  }
}

void LoadoutUIHelper::Play() {
  if (mode != GameMode::Classic) return;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to start the level.", this);
    return;
  }
  // Set ahead of both the restart and the transition, so the mode is in place when the scene
  // loads.
  LocalGamestate::SetSelectedGameMode(GameMode::Classic);
  // A restart needs no levelInfo, so Play works in a match even if the running scene was not
  // resolved.
  if (inMatch) {
    transitions->RestartCurrentLevel();
    return;
  }
  if (!levelInfo) {
    eng::Log::Error("The loadout frame has no level to start.", this);
    return;
  }
  transitions->TransitionFromLevelSelectToLevel(levelInfo->sceneName);
}

bool LoadoutUIHelper::OpenPreLevelLoadout(const std::shared_ptr<LevelInfo>& level) {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!level || !frames || !frames->perkSelectFrame) {
    eng::Log::Error(!level    ? "No level to open the loadout frame for."
                    : !frames ? "No UIFrameManager to open the loadout frame."
                              : "The UIFrameManager has no pre-level loadout frame.");
    return false;
  }
  // Stored before the frame changes, because ResolveLevel reads it when the frame opens. All
  // checks come first, so a failed call leaves the earlier choice as it was.
  LevelInteractor::lastActiveLevelInfo = level;
  frames->ChangeActiveFrame(frames->perkSelectFrame.get());
  return true;
}

void ResetLoadoutOnCancel::Describe(eng::Fields<ResetLoadoutOnCancel>& f) {
  f.Field("loadoutHelper", &ResetLoadoutOnCancel::loadoutHelper);
  f.Method("OnShow", &ResetLoadoutOnCancel::OnShow);
  f.Method("LockInLoadout", &ResetLoadoutOnCancel::LockInLoadout);
  f.Method("OnDeactivate", &ResetLoadoutOnCancel::OnDeactivate);
}

void ResetLoadoutOnCancel::OnDeactivate() {
  // Clearing the flag makes the hook act once per opening: a second deactivation, or one before
  // the first OnShow, leaves the loadout alone.
  if (!shown_) return;
  shown_ = false;
  LoadoutUIHelper* h = loadoutHelper.get();
  if (!h) return;
  if (loadoutLockedIn)
    h->DropBufferedLoadout();
  else
    h->ResetToBufferedLoadout();
}

}  // namespace vostamar

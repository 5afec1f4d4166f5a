/*
 * Shows the map offers of a run as cards, keeps one of them selected and starts the next map from
 * the one the player confirms. Activate rebuilds everything from the run manager: the cards, the
 * row of perks the run already has, the selection and the navigation links. Later, focus and
 * selection events of the frame are traced back to a card, which SelectNewChoice makes the
 * selected one. A confirm goes from the card's button through the stored screen to ConfirmChoice.
 * The link functions work on plain widget lists, collected anew for each call because rebuilding
 * replaces the widgets.
 */
#include "waves/eternal_trials/et_choice_pick_screen.h"

#include <algorithm>

#include "core/perk_system/equippable.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/optional_refs.h"
#include "menus/markers/screen_marker_icon.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/voui_data_tiles.h"
#include "waves/eternal_trials/eternal_trials_map_preview.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

namespace {

/// Destroys an object at once for the hierarchy: it leaves its parent now (the memory goes at
/// the end of the frame), so sibling places count only the objects that stay.
void DestroyNow(eng::GameObject& go) {
  go.SetActive(false);
  go.transform().SetParent(nullptr, false);
  eng::Destroy(&go);
}

/// A tile made from `tileTemplate` under `parent`; none (logged) without a template or tile.
VOUIEquippable* MakeTile(const eng::Template& tileTemplate, eng::RectTransform* parent,
                         const eng::Object* owner) {
  if (!tileTemplate.valid()) {
    eng::Log::Error("Eternal Trials choice: no perk tile template.", owner);
    return nullptr;
  }
  eng::GameObject* made = eng::Instantiate(tileTemplate, parent ? &parent->transform() : nullptr);
  // The tile may sit below the template's root and may be inactive, hence the search through the
  // children with true.
  VOUIEquippable* tile = made ? made->GetComponentInChildren<VOUIEquippable>(true) : nullptr;
  if (!tile) {
    eng::Log::Error("Eternal Trials choice: the perk tile template has no VOUIEquippable.", owner);
    if (made) eng::Destroy(made);
  }
  return tile;
}

void SetLinks(VostamarUIElement* e, VostamarUIElement* left, VostamarUIElement* right,
              VostamarUIElement* up, VostamarUIElement* down) {
  if (!e) return;
  // Unselect hides a card's confirm button, and the links still have to lead there, so disabled
  // targets are allowed.
  e->forceNavigateToDisabledElements = true;
  e->leftNav = left;
  e->rightNav = right;
  e->topNav = up;
  e->botNav = down;
}

}  // namespace

// ---- Navigation --------------------------------------------------------------------------------

void LinkChoiceNavigation(const std::vector<ChoiceNavigationOffer>& offers,
                          const std::vector<VostamarUIElement*>& runPerks) {
  const int n = static_cast<int>(offers.size());
  VostamarUIElement* rowLast = runPerks.empty() ? nullptr : runPerks.back();
  // The nearest offer from `from` in steps of `step` that has perk tiles; -1 for none.
  auto offerWithPerks = [&](int from, int step) {
    for (int i = from; i >= 0 && i < n; i += step)
      if (!offers[static_cast<size_t>(i)].perks.empty()) return i;
    return -1;
  };
  for (int i = 0; i < n; ++i) {
    const ChoiceNavigationOffer& o = offers[static_cast<size_t>(i)];
    // The neighbours wrap around: of three offers, the first has the third above it, and a single
    // offer is its own neighbour. At the outer edges the run's perk row, if there is one, takes
    // the place of the wrap.
    const ChoiceNavigationOffer& above = offers[static_cast<size_t>(i > 0 ? i - 1 : n - 1)];
    const ChoiceNavigationOffer& below = offers[static_cast<size_t>(i < n - 1 ? i + 1 : 0)];
    const bool top = i == 0, bottom = i == n - 1;
    VostamarUIElement* firstPerk = o.perks.empty() ? nullptr : o.perks.front();
    VostamarUIElement* lastPerk = o.perks.empty() ? nullptr : o.perks.back();

    // Sideways the links form a ring of weapon, perks and confirm. Going right from the weapon
    // lands on the last perk, going left from confirm on the first; without perks, weapon and
    // confirm point at each other.
    SetLinks(o.weapon, o.confirm, lastPerk ? lastPerk : o.confirm,
             top && rowLast ? rowLast : above.weapon, bottom && rowLast ? rowLast : below.weapon);
    SetLinks(o.confirm, firstPerk ? firstPerk : o.weapon, o.weapon,
             top && rowLast ? rowLast : above.confirm,
             bottom && rowLast ? rowLast : below.confirm);

    for (size_t j = 0; j < o.perks.size(); ++j) {
      VostamarUIElement* up = nullptr;
      VostamarUIElement* down = nullptr;
      // Perks form one vertical chain across the offers, skipping offers without any. With 2, 0
      // and 1 perks and no run row, up from the third offer's perk leads to the first offer's
      // second perk, and down leads to the first offer's first.
      if (j > 0) {
        up = o.perks[j - 1];
      } else if (int a = offerWithPerks(i - 1, -1); a >= 0) {
        up = offers[static_cast<size_t>(a)].perks.back();
      } else if (rowLast) {
        up = rowLast;
      } else {
        // This search cannot return -1: offer i has perks itself, so at worst it finds that one.
        up = offers[static_cast<size_t>(offerWithPerks(n - 1, -1))].perks.back();
      }
      if (j + 1 < o.perks.size()) {
        down = o.perks[j + 1];
      } else if (int b = offerWithPerks(i + 1, 1); b >= 0) {
        down = offers[static_cast<size_t>(b)].perks.front();
      } else if (rowLast) {
        down = rowLast;
      } else {
        down = offers[static_cast<size_t>(offerWithPerks(0, 1))].perks.front();
      }
      SetLinks(o.perks[j], o.weapon, o.confirm, up, down);
    }
  }
  LinkRunPerkNavigation(offers, runPerks);
}

void LinkRunPerkNavigation(const std::vector<ChoiceNavigationOffer>& offers,
                           const std::vector<VostamarUIElement*>& runPerks) {
  const size_t k = runPerks.size();
  VostamarUIElement* firstConfirm = offers.empty() ? nullptr : offers.front().confirm;
  VostamarUIElement* lastConfirm = offers.empty() ? nullptr : offers.back().confirm;
  // Left goes to the next index and right to the previous one, both wrapping: of three tiles, tile
  // 0 has 1 on its left and 2 on its right. A single tile links to itself. Up leads to the last
  // offer and down to the first, which closes the vertical circle.
  for (size_t i = 0; i < k; ++i)
    SetLinks(runPerks[i], runPerks[(i + 1) % k], runPerks[(i + k - 1) % k], lastConfirm,
             firstConfirm);
}

// ---- ETMapChoiceDisplay ------------------------------------------------------------------------

void ETMapChoiceDisplay::MapIcon::Describe(eng::Fields<MapIcon>& f) {
  f.Field("mapName", &MapIcon::mapName);
  f.Field("icon", &MapIcon::icon);
}

void ETMapChoiceDisplay::Describe(eng::Fields<ETMapChoiceDisplay>& f) {
  using D = ETMapChoiceDisplay;
  f.Field("confirmButton", &D::confirmButton);
  f.Field("weapon", &D::weapon);
  f.Field("perkTemplate", &D::perkTemplate);
  f.Field("perkGroup", &D::perkGroup);
  f.Field("mapPreviewImage", &D::mapPreviewImage);
  f.Field("mapIcons", &D::mapIcons);
  f.Field("imageUnselectedCol", &D::imageUnselectedCol);
  f.Field("outlineSelectedCol", &D::outlineSelectedCol);
  f.Field("outlineUnselectedCol", &D::outlineUnselectedCol);
  f.Field("scaleAnimationCurve", &D::scaleAnimationCurve);
  f.Field("animationTime", &D::animationTime);
  f.Field("targetScale", &D::targetScale);
  f.Field("mapOutline", &D::mapOutline);
  f.Field("mapNameText", &D::mapNameText);
  f.Method("Confirm", &D::Confirm);
  f.Method("Select", &D::Select);
  f.Method("Unselect", &D::Unselect);
}

void ETMapChoiceDisplay::SetData(const MapChoice& choice, ETChoicePickScreen* screen) {
  for (const eng::Ref<VOUIEquippable>& tile : currentPerkVOUIs)
    if (VOUIEquippable* t = tile.get()) DestroyNow(t->gameObject());
  currentPerkVOUIs.clear();
  data = choice;
  target = screen;
  if (VOUIEquippable* w = weapon.get()) w->SetData(choice.containedWeapon, false, true, nullptr);
  for (const std::shared_ptr<EquippablePerk>& perk : choice.containedPerks) {
    VOUIEquippable* tile = MakeTile(perkTemplate, perkGroup.get(), this);
    if (!tile) break;
    tile->SetDataEternalTrials(perk);
    currentPerkVOUIs.emplace_back(tile);
  }
  if (VostamarUIElement* c = confirmButton.get())
    c->onApply.AddListener(this, [this] { Confirm(); });
  // The first entry with the map's name decides, even if it has no icon; without a match the image
  // keeps its sprite.
  for (const MapIcon& icon : mapIcons)
    if (icon.mapName == choice.mapName) {
      if (eng::Image* image = mapPreviewImage.get(); image && icon.icon) image->SetSprite(icon.icon);
      break;
    }
  if (eng::Text* name = mapNameText.get())
    name->SetText(TextTranslator::Translate("Map Name/" + choice.mapName));
}

void ETMapChoiceDisplay::MarkTiles(bool picked) {
  auto mark = [picked](VOUIEquippable* t) {
    if (!t) return;
    if (picked)
      t->Pick();
    else
      t->UnPick();
  };
  mark(weapon.get());
  for (const eng::Ref<VOUIEquippable>& tile : currentPerkVOUIs) mark(tile.get());
}

void ETMapChoiceDisplay::Select() {
  selected_ = true;
  ScaleTo(targetScale);
  if (VostamarUIElement* c = confirmButton.get()) c->gameObject().SetActive(true);
  MarkTiles(true);
  if (eng::Image* image = mapPreviewImage.get()) image->SetColor(eng::Color::White());
  if (eng::RoundedImage* outline = mapOutline.get()) outline->SetOutlineColor(outlineSelectedCol);
}

void ETMapChoiceDisplay::Unselect() {
  selected_ = false;
  ScaleTo(1);
  if (VostamarUIElement* c = confirmButton.get()) {
    // Back to the default state before it is hidden, so the next Select does not bring it back
    // highlighted.
    c->SetState(SelectionState::Default);
    c->gameObject().SetActive(false);
  }
  MarkTiles(false);
  if (eng::Image* image = mapPreviewImage.get()) image->SetColor(imageUnselectedCol);
  if (eng::RoundedImage* outline = mapOutline.get()) outline->SetOutlineColor(outlineUnselectedCol);
}

void ETMapChoiceDisplay::ScaleTo(float scale) {
  StopCoroutine(scaling_);
  // Starting from the current scale lets a change in mid-animation go on without a jump. Only x is
  // read and all three axes get the result, so the card has to be scaled evenly.
  const float from = transform().localScale().x;
  // An inactive card cannot run a sequence: it takes the end scale at once.
  if (!gameObject().activeInHierarchy()) {
    transform().SetLocalScale(glm::vec3(scale));
    return;
  }
  scaling_ = StartCoroutine(ScaleAnimation(from, scale));
}

// Runs on unscaled time, so a changed time scale does not slow it down. From 1 to 1.2, a curve
// value of 0.5 gives a scale of 1.1. An animationTime of 0 skips the division and uses the end of
// the curve at once.
eng::Coroutine ETMapChoiceDisplay::ScaleAnimation(float from, float to) {
  transform().SetLocalScale(glm::vec3(from));
  for (float clock = 0; clock <= animationTime;) {
    clock += eng::Time::unscaledDeltaTime();
    const float t = animationTime > 0 ? eng::Clamp01(clock / animationTime) : 1.0f;
    transform().SetLocalScale(glm::vec3(from + (to - from) * scaleAnimationCurve.Evaluate(t)));
    co_await eng::NextFrame{};
  }
  // The curve need not end at exactly 1, so the target is set once more.
  transform().SetLocalScale(glm::vec3(to));
}

void ETMapChoiceDisplay::Confirm() {
  if (ETChoicePickScreen* screen = target.get()) screen->ConfirmChoice(data);
}

ChoiceNavigationOffer ETMapChoiceDisplay::NavigationWidgets() const {
  ChoiceNavigationOffer o;
  o.weapon = weapon.get();
  for (const eng::Ref<VOUIEquippable>& tile : currentPerkVOUIs)
    if (VOUIEquippable* t = tile.get()) o.perks.push_back(t);
  o.confirm = confirmButton.get();
  return o;
}

// ---- ETChoicePickScreen ------------------------------------------------------------------------

void ETChoicePickScreen::Describe(eng::Fields<ETChoicePickScreen>& f) {
  using S = ETChoicePickScreen;
  f.Field("targetFrame", &S::targetFrame);
  f.Field("choiceUIDisplayTemplate", &S::choiceUIDisplayTemplate);
  f.Field("mapPreviewTT", &S::mapPreviewTT);
  f.Field("tooltipObject", &S::tooltipObject);
  f.Field("choicesParent", &S::choicesParent);
  f.Field("currentLoadoutParent", &S::currentLoadoutParent);
  f.Field("noLoadoutYet", &S::noLoadoutYet);
  f.Field("currentLevelDisplay", &S::currentLevelDisplay);
  f.Field("currentLoadoutVOUITemplate", &S::currentLoadoutVOUITemplate);
  f.Method("Activate", &S::Activate);
  f.Method("CheckForPerkDisable", &S::CheckForPerkDisable);
  f.Method("RecomputeAllNavigation", &S::RecomputeAllNavigation);
}

void ETChoicePickScreen::Start() {
  UIFrame* frame = targetFrame.get();
  // Activate calls this as well, and the flag prevents double listeners. Without a frame the flag
  // stays unset, so a later call can still subscribe.
  if (!frame || listening_) return;
  listening_ = true;
  frame->onNewFocus.AddListener(this, [this] { OnTargetFrameFocusChange(); });
  frame->onNewSelection.AddListener(this, [this] { OnTargetFrameSelectionChange(); });
}

void ETChoicePickScreen::Activate() {
  // The frame's events may open it before its first frame: listen from the first opening.
  Start();
  confirmed_ = false;
  if (eng::Transform* parent = choicesParent ? &choicesParent->transform() : nullptr) {
    // Collected first and destroyed afterwards, because DestroyNow takes the object out of the
    // parent and would shift the places during the loop. Children without an ETMapChoiceDisplay
    // stay.
    std::vector<eng::GameObject*> old;
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject().GetComponent<ETMapChoiceDisplay>())
        old.push_back(&parent->GetChild(i)->gameObject());
    for (eng::GameObject* go : old) DestroyNow(*go);
  }
  choicesUIDisplays.clear();
  selectedChoice = nullptr;

  std::array<MapChoice, 3> choices = EternalTrialsRunManager::GetMapChoices();
  // Must come before SetData, which stores the offer in the card: the map preview later reads the
  // wave infos from there. The shorter of the two lists sets the end.
  for (MapChoice& choice : choices)
    for (size_t n = 0; n < choice.waveInfos.size() && n < choice.waves.size(); ++n)
      FillEnemyInfoFromMarkers(choice.waveInfos[n], choice.waves[n]);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (!choiceUIDisplayTemplate.valid() || !choicesParent) {
      eng::Log::Error("Eternal Trials choice: no offer template or parent.", this);
      break;
    }
    eng::Transform& parent = choicesParent->transform();
    eng::GameObject* made = eng::Instantiate(choiceUIDisplayTemplate, &parent);
    ETMapChoiceDisplay* display = made ? made->GetComponent<ETMapChoiceDisplay>() : nullptr;
    if (!display) {
      eng::Log::Error("Eternal Trials choice: the offer template has no ETMapChoiceDisplay.", this);
      if (made) eng::Destroy(made);
      break;
    }
    made->SetName("Offer " + std::to_string(i));
    // Places 1, 4 and 7: with six other children, one stands before the first card, two between
    // neighbouring cards and one after the last. With fewer, the limit below keeps the place
    // inside the list.
    const int place = static_cast<int>(3 * i + 1);
    made->transform().SetSiblingIndex(std::min(place, parent.childCount() - 1));
    display->SetData(choices[i], this);
    choicesUIDisplays.emplace_back(display);
  }
  // At this point the run row still holds the tiles of the last opening, so the links made here
  // are provisional; RecomputeAllNavigation at the end sets them for the new tiles.
  InitializeChoiceSelection();

  const EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  if (eng::Text* t = currentLevelDisplay.get())
    t->SetText("<style=Body Bold>" + TextTranslator::Translate("Menu/Stage") +
               "<style=Body Numerals> " + std::to_string(run.stage + 1));

  if (eng::Transform* parent =
          currentLoadoutParent ? &currentLoadoutParent->transform() : nullptr) {
    std::vector<eng::GameObject*> old;
    for (int i = 0; i < parent->childCount(); ++i) old.push_back(&parent->GetChild(i)->gameObject());
    for (eng::GameObject* go : old) DestroyNow(*go);
  }
  currentLoadoutVOUIs.clear();
  eng::ShowIfSet(noLoadoutYet, run.acquiredPerks.empty());
  for (const std::shared_ptr<EquippablePerk>& perk : run.acquiredPerks) {
    VOUIEquippable* tile = MakeTile(currentLoadoutVOUITemplate, currentLoadoutParent.get(), this);
    if (!tile) break;
    tile->SetDataEternalTrials(perk);
    tile->Pick();
    tile->onApply.AddListener(this, [this] { CheckForPerkDisable(); });
    currentLoadoutVOUIs.emplace_back(tile);
  }
  RecomputeAllNavigation();
  if (UIFrame* frame = targetFrame.get()) frame->RefetchManagedElements();
}

void ETChoicePickScreen::InitializeChoiceSelection() {
  if (choicesUIDisplays.empty()) return;
  // The middle one of three; if fewer cards could be made, the first.
  const size_t initial = choicesUIDisplays.size() == 3 ? 1 : 0;
  SelectNewChoice(choicesUIDisplays[initial].get(), false, true);
}

void ETChoicePickScreen::SelectNewChoice(ETMapChoiceDisplay* display, bool autoSelectPlayButton,
                                         bool makePlayButtonUIFrameDefaultSelection) {
  if (!display) return;
  // Set before the frame is touched: frame->Select may fire the selection event, and
  // OnWidgetChanged then returns because this card is already the selected one.
  selectedChoice = display;
  for (const eng::Ref<ETMapChoiceDisplay>& d : choicesUIDisplays)
    if (ETMapChoiceDisplay* other = d.get(); other && other != display) other->Unselect();
  display->Select();
  UIFrame* frame = targetFrame.get();
  if (frame && autoSelectPlayButton && display->confirmButton)
    frame->Select(display->confirmButton.get());
  if (frame && makePlayButtonUIFrameDefaultSelection) frame->firstSelected = display->confirmButton;
  RecomputeCurrentLoadoutVOUINavigation();
  if (EternalTrialsMapPreview* preview = mapPreviewTT.get())
    preview->SetData(display->data.waveInfos, display->data.goldAtStart);
  if (frame) frame->RefetchManagedElements();
}

void ETChoicePickScreen::OnTargetFrameFocusChange() {
  if (UIFrame* frame = targetFrame.get()) OnWidgetChanged(frame->CurrentFocus());
}

void ETChoicePickScreen::OnTargetFrameSelectionChange() {
  if (UIFrame* frame = targetFrame.get()) OnWidgetChanged(frame->CurrentSelection());
}

void ETChoicePickScreen::OnWidgetChanged(VostamarUIElement* widget) {
  if (!widget) return;
  // The search includes inactive parents. Widgets outside the cards, such as the run's perk row,
  // find none and leave the selection alone.
  ETMapChoiceDisplay* display = widget->GetComponentInParent<ETMapChoiceDisplay>(true);
  if (!display || display == selectedChoice.get()) return;
  // On a perk or weapon tile the frame's selection stays where it is; other widgets of a card pass
  // it on to the confirm button.
  const bool isTile = dynamic_cast<VOUIEquippable*>(widget) != nullptr;
  SelectNewChoice(display, !isTile, false);
}

bool ETChoicePickScreen::ConfirmChoice(const MapChoice& choice) {
  if (confirmed_) {
    eng::Log::Warning("Eternal Trials choice: an offer was already taken; ignored.", this);
    return false;
  }
  // Checked before confirmed_ is set, so that a map that cannot be loaded leaves the other offers
  // open.
  if (!EternalTrialsRunManager::CanLoadMap(choice.mapName)) {
    eng::Log::Error("Eternal Trials choice: the map '" + choice.mapName +
                        "' cannot be loaded; the offer is not taken.",
                    this);
    return false;
  }
  // Set before the run is changed, so a second press cannot apply another offer. It stays set
  // until the next Activate, whatever LoadNextMap returns.
  confirmed_ = true;
  EternalTrialsRunManager::ConfirmChoice(choice);
  return EternalTrialsRunManager::LoadNextMap();
}

void ETChoicePickScreen::CheckForPerkDisable() {
  UIFrame* frame = targetFrame.get();
  auto* tile = frame ? dynamic_cast<VOUIEquippable*>(frame->CurrentSelection()) : nullptr;
  if (!tile) return;
  bool runTile = false;
  // Offer tiles are equippables too; only tiles of the run's row may toggle a perk.
  for (const eng::Ref<VOUIEquippable>& t : currentLoadoutVOUIs) runTile |= t.get() == tile;
  auto perk = std::dynamic_pointer_cast<EquippablePerk>(tile->Data());
  if (!runTile || !perk) return;
  std::vector<std::shared_ptr<EquippablePerk>>& disabled =
      EternalTrialsRunManager::CurrentRun().disabledPerks;
  // Toggles by identity: the same shared object is looked for, not an equal perk. The list belongs
  // to the run, so the change is not limited to this screen.
  if (auto it = std::find(disabled.begin(), disabled.end(), perk); it != disabled.end())
    disabled.erase(it);
  else
    disabled.push_back(perk);
  tile->SetDataEternalTrials(perk);
  // The refresh comes first, so that whatever it does to the look, the tile ends up selected and
  // picked.
  tile->SetState(SelectionState::Selected);
  tile->Pick();
}

std::vector<ChoiceNavigationOffer> ETChoicePickScreen::OfferWidgets() const {
  std::vector<ChoiceNavigationOffer> offers;
  for (const eng::Ref<ETMapChoiceDisplay>& d : choicesUIDisplays)
    if (ETMapChoiceDisplay* display = d.get()) offers.push_back(display->NavigationWidgets());
  return offers;
}

std::vector<VostamarUIElement*> ETChoicePickScreen::RunPerkWidgets() const {
  std::vector<VostamarUIElement*> row;
  for (const eng::Ref<VOUIEquippable>& t : currentLoadoutVOUIs)
    if (VOUIEquippable* tile = t.get()) row.push_back(tile);
  return row;
}

void ETChoicePickScreen::RecomputeAllNavigation() {
  LinkChoiceNavigation(OfferWidgets(), RunPerkWidgets());
}

void ETChoicePickScreen::RecomputeCurrentLoadoutVOUINavigation() {
  // Enough after a change of selection, since the cards and their own links stay the same and only
  // the row is set again.
  LinkRunPerkNavigation(OfferWidgets(), RunPerkWidgets());
}

}  // namespace vostamar

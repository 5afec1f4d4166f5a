/*
 * Holds three components that poll shared singletons each frame: one writes the hero's balance and
 * tracks whether a payment is in progress, the other two switch a panel by the time of day.
 * TreasuryUI finds the hero through the tag manager and follows payments through two event
 * connections. When its own label or scale target is unset it borrows the chest helper's in Start,
 * which works only if that helper's Awake has already set its instance. The chest and the minimap
 * share one match test, with day for the first and night for the second.
 */
#include "menus/hud/treasury_ui.h"

#include <algorithm>
#include <string>

#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/minimap/minimap_renderer.h"

namespace vostamar {

eng::Ref<TreasureChestUIHelper> TreasureChestUIHelper::instance;

namespace {
void SetActiveIfChanged(eng::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

// False while either singleton is missing, so the panels that depend on it stay hidden until both
// exist.
bool DayInMatch(const DayNightCycle* dnc, const LocalGamestate* lgs, DayNightCycle::Timestate when) {
  return dnc && lgs && dnc->currentTimestate == when && lgs->currentState == LocalGamestate::State::InMatch;
}
}  // namespace

void TreasuryUI::Describe(eng::Fields<TreasuryUI>& f) {
  f.Field("displayText", &TreasuryUI::displayText);
  f.Field("scaleTarget", &TreasuryUI::scaleTarget);
  f.Field("activationLifetime", &TreasuryUI::activationLifetime);
  f.Method("LockActivation", &TreasuryUI::LockActivation);
  f.Method("UnlockActivation", &TreasuryUI::UnlockActivation);
}

void TreasuryUI::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    // The cycle registered with is remembered so that OnDestroy unregisters from that one, not
    // from whichever cycle is the singleton by then.
    registeredWith_ = cycle;
  }
  if (TreasureChestUIHelper* chest = TreasureChestUIHelper::instance.get()) {
    if (!displayText) displayText = chest->balanceNumber;
    if (!scaleTarget) scaleTarget = chest->scaleTarget;
  }
  FindPlayer();
}

void TreasuryUI::OnDestroy() {
  if (DayNightCycle* cycle = registeredWith_.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

// The hero belongs to the level: looked up again whenever it is absent (a level loaded later,
// a hero made after this started), never read through a stale pointer.
void TreasuryUI::FindPlayer() {
  if (targetPlayer) return;
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  // The first tagged player that carries a PlayerInteraction is taken, and the rest are not looked
  // at. If none has one, targetPlayer stays empty and the next Update searches again.
  for (const TaggedObject* t : tags->Players())
    if (auto* player = t->gameObject().GetComponent<PlayerInteraction>()) {
      targetPlayer = player;
      focus_ = player->onFocusPaymentInteraction.Connect(this, [this] { LockActivation(); });
      unfocus_ = player->onUnfocusPaymentInteraction.Connect(this, [this] { UnlockActivation(); });
      return;
    }
}

void TreasuryUI::LockActivation() { overrideActivation = true; }

void TreasuryUI::UnlockActivation() {
  // Releasing the lock starts the countdown, so shouldBeActive stays true without a gap until
  // Update has run the counter down to 0.
  overrideActivation = false;
  activationCounter = activationLifetime;
}

void TreasuryUI::Update() {
  FindPlayer();
  // Counted down before the hero check, so activation still runs out while there is no hero. The
  // lower bound stops the counter at 0 when a frame is longer than the time left.
  activationCounter = std::max(0.0f, activationCounter - eng::Time::deltaTime());
  const PlayerInteraction* player = targetPlayer.get();
  if (!player) return;
  const int balance = player->Balance();
  // Only the buffered value is capped: a balance of 250 gives 200 here, while the label below
  // still reads 250.
  bufferedBalance = std::min(balance, PHYSICAL_COIN_LIMIT);
  coinQeue = bufferedBalance - shownCoins_;
  if (eng::Text* text = displayText.get()) {
    std::string s = "<sprite name=\"coin\">" + std::to_string(balance);
    if (text->text != s) text->SetText(std::move(s));
  }
}

void TreasureChestUIHelper::Describe(eng::Fields<TreasureChestUIHelper>& f) {
  f.Field("overrideActiveState", &TreasureChestUIHelper::overrideActiveState);
  f.Field("scaleTarget", &TreasureChestUIHelper::scaleTarget);
  f.Field("balanceNumber", &TreasureChestUIHelper::balanceNumber);
  f.Field("toggleParent", &TreasureChestUIHelper::toggleParent);
}

void TreasureChestUIHelper::Awake() { instance = this; }

void TreasureChestUIHelper::Update() {
  // Looked up again while empty, so a cycle or game state that appears after this component is
  // picked up on a later frame.
  if (!dnc_) dnc_ = DayNightCycle::instance;
  if (!lgs_) lgs_ = LocalGamestate::instance;
  if (DayInMatch(dnc_.get(), lgs_.get(), DayNightCycle::Timestate::Day)) {
    SetActiveIfChanged(toggleParent.get(), overrideActiveState);
  } else {
    SetActiveIfChanged(toggleParent.get(), false);
    // Outside the day of a running match the override returns to true, so hiding the chest lasts
    // for the current day at most and has to be asked for again on the next.
    overrideActiveState = true;
  }
}

void MinimapUIHelper::Describe(eng::Fields<MinimapUIHelper>& f) {
  f.Field("toggleParent", &MinimapUIHelper::toggleParent);
}

void MinimapUIHelper::Update() {
  if (!dnc_) dnc_ = DayNightCycle::instance;
  if (!lgs_) lgs_ = LocalGamestate::instance;
  // A level that draws no minimap shows no empty panel.
  SetActiveIfChanged(toggleParent.get(),
                     MinimapRenderer::instance &&
                         DayInMatch(dnc_.get(), lgs_.get(), DayNightCycle::Timestate::Night));
}

}  // namespace vostamar

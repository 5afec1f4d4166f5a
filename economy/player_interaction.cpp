/*
 * Runs the hero's frame in a fixed order: pull coins, choose the focus, then route the input to
 * that focus. The focus is the state the steps share, and it is held still while a button is down
 * so that one press begins, holds and ends on the same interactor. The purse methods change the
 * balance first and raise their event afterwards, so listeners read the new amount. Saving folds
 * gold still in the world into the balance.
 */
#include "economy/player_interaction.h"

#include "combat/auto_attack.h"
#include "combat/manual_attack.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "economy/building_interactor.h"
#include "economy/coin.h"
#include "economy/coin_spawner.h"
#include "economy/interactor_base.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/haptics.h"
#include "presentation/audio/player_character_audio.h"
#include "menus/hud/building_range_indicator.h"
#include "progression/tutorial/tutorial_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<PlayerInteraction> PlayerInteraction::instance;

namespace {
constexpr float kHapticTickStrength = 0.2f;
constexpr float kHapticTickSeconds = 0.02f;
}  // namespace

void PlayerInteraction::Describe(eng::Fields<PlayerInteraction>& f) {
  f.Field("balance", &PlayerInteraction::balance);
  f.Field("coinMagnetRadius", &PlayerInteraction::coinMagnetRadius);
  f.Field("coinLayer", &PlayerInteraction::coinLayer);
  f.Field("interactionRadius", &PlayerInteraction::interactionRadius);
  f.Field("interactorLayer", &PlayerInteraction::interactorLayer);
  f.Field("manualAttack", &PlayerInteraction::manualAttack);
  f.Field("autoAttack", &PlayerInteraction::autoAttack);
  f.Field("networth", &PlayerInteraction::networth);
  f.Field("coinSpendFX", &PlayerInteraction::coinSpendFX);
  f.Field("coinSpendFXOrigin", &PlayerInteraction::coinSpendFXOrigin);
  f.Field("onBalanceGain", &PlayerInteraction::onBalanceGain);
  f.Field("onBalanceSpend", &PlayerInteraction::onBalanceSpend);
  f.Field("onFocusPaymentInteraction", &PlayerInteraction::onFocusPaymentInteraction);
  f.Field("onUnfocusPaymentInteraction", &PlayerInteraction::onUnfocusPaymentInteraction);
  f.Field("onFocusInteraction", &PlayerInteraction::onFocusInteraction);
  f.Field("onUnfocusInteraction", &PlayerInteraction::onUnfocusInteraction);
  f.Method("AddCoin", &PlayerInteraction::AddCoin);
}

ManualAttack* PlayerInteraction::GetManualAttack() const { return manualAttack.get(); }
ManualAttack* PlayerInteraction::GetAutoAttack() const { return autoAttack.get(); }
InteractorBase* PlayerInteraction::FocussedInteractor() const { return focussedInteractor.get(); }

void PlayerInteraction::Awake() { instance = this; }

void PlayerInteraction::Start() { tagManager = TagManager::instance.get(); }

void PlayerInteraction::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Each living coin counts as one gold and destroyed entries as none: 12 carried, 3 in the world
// and 5 still to be released give 20.
int PlayerInteraction::TrueBalance() const {
  int inWorld = 0;
  if (const TagManager* tags = TagManager::instance.get()) {
    for (const eng::Ref<Coin>& coin : tags->coins) inWorld += coin ? 1 : 0;
  }
  return balance + inWorld + CoinSpawner::AllCoinsLeftToBeSpawned();
}

// A missing game state or tag manager refuses the night, while a missing spawner does not, since
// it only serves to tell that the match is over.
bool PlayerInteraction::IsFreeToCallNight() const {
  const LocalGamestate* state = LocalGamestate::instance.get();
  if (!state || state->PlayerFrozen() || state->CurrentState() != LocalGamestate::State::InMatch)
    return false;
  if (focussedInteractor) return false;
  const TagManager* tags = TagManager::instance.get();
  if (!tags || tags->CountObjectsWithTag(TagManager::ETag::CastleCenter) == 0) return false;
  if (!TutorialManager::AllowStartingTheNight()) return false;
  if (const EnemySpawner* spawner = EnemySpawner::instance.get(); spawner && spawner->MatchOver())
    return false;
  return true;
}

// Raises the net worth along with the balance; SpendCoins leaves the net worth alone, so it keeps
// counting gains only.
void PlayerInteraction::AddCoin(int amount) {
  eng::Haptics::Pulse(kHapticTickStrength, kHapticTickSeconds);
  balance += amount;
  networth += amount;
  onBalanceGain.Invoke(amount);
}

// Nothing here stops the balance from going below zero. The effect is created once per call,
// whatever the amount.
void PlayerInteraction::SpendCoins(int amount) {
  eng::Haptics::Pulse(kHapticTickStrength, kHapticTickSeconds);
  balance -= amount;
  onBalanceSpend.Invoke(amount);
  if (coinSpendFX) {
    const eng::Transform* origin = coinSpendFXOrigin ? coinSpendFXOrigin.get() : &transform();
    eng::Instantiate(coinSpendFX, origin->position(), origin->rotation(), &transform());
  }
}

void PlayerInteraction::EquipWeapon(ManualAttack* manual, ManualAttack* automatic) {
  manualAttack = manual;
  autoAttack = automatic;
  // The hero's sounds take the new weapon's attack sound.
  if (PlayerCharacterAudio* audio = GetComponentInChildren<PlayerCharacterAudio>())
    audio->OnWeaponEquip(automatic ? automatic : manual);
}

void PlayerInteraction::OnLoad(const std::string& guid) {
  MatchSaveLoadHandler::TryLoadValue(guid, "balance", balance);
}

// Writes TrueBalance instead of the carried amount, so coins not yet collected come back as
// carried gold. The net worth is not saved.
void PlayerInteraction::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "balance", TrueBalance());
}

// The focus is chosen before the input is read, so a press reaches the interactor that is nearest
// in this frame. A frozen hero still attracts coins and changes focus; only the buttons are
// ignored.
void PlayerInteraction::Update() {
  PullCoins();
  ChooseFocus();
  const LocalGamestate* state = LocalGamestate::instance.get();
  if (!state || !state->PlayerFrozen()) RouteInput();
}

void PlayerInteraction::PullCoins() {
  const int n = eng::Physics::OverlapSphere(transform().position(), coinMagnetRadius,
                                            overlappingCoins, coinLayer,
                                            eng::QueryTriggerInteraction::Collide);
  // One search returns no more than the buffer's 32 colliders. Coins that are not free are left
  // alone, so their target is not set again.
  for (int i = 0; i < n; ++i) {
    Coin* coin = overlappingCoins[i]->GetComponent<Coin>();
    if (coin && coin->IsFree()) coin->SetTarget(this);
  }
}

void PlayerInteraction::ChooseFocus() {
  eng::Player& input = eng::Input::player();
  // Keeps the focus and the range display as they are while either button is held; otherwise a
  // hero walking during a hold could begin on one interactor and end on another.
  if (input.GetButton("Call Night") || input.GetButton("Interact")) return;
  // An open choice belongs to the focused building, so the focus must not move until it is made.
  if (auto* building = dynamic_cast<BuildingInteractor*>(focussedInteractor.get());
      building && building->IsWaitingForChoice())
    return;

  const glm::vec3 here = transform().position();
  const int n = eng::Physics::OverlapSphere(here, interactionRadius, overlappingInteractors,
                                            interactorLayer,
                                            eng::QueryTriggerInteraction::Collide);
  buildingRangeIndicatorThisFrame = nullptr;
  InteractorBase* best = nullptr;
  float bestDistance = 0;
  for (int i = 0; i < n; ++i) {
    eng::Collider* collider = overlappingInteractors[i];
    // Looked up before the usability test, so a building that can't be interacted with now can
    // still show its range. If several are in reach, the last one in the buffer is kept.
    if (auto* indicator = collider->GetComponent<BuildingRangeIndicator>())
      buildingRangeIndicatorThisFrame = indicator;
    InteractorBase* candidate = collider->GetComponent<InteractorBase>();
    if (!candidate || !candidate->enabled() || !candidate->CanBeInteractedWith()) continue;
    // Measured to the nearest point of the collider, not its centre: a large building with its
    // edge 1 unit away beats a small one at 1.5, even if its centre is farther. On a tie the first
    // found stays.
    const float d = glm::length(collider->ClosestPoint(here) - here);
    if (!best || d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }

  InteractorBase* current = focussedInteractor.get();
  // The old interactor is let go before the new one is focused, so two are never in focus at once.
  // This also runs when nothing is in reach and best is null.
  if (current && current != best) {
    if (dynamic_cast<BuildingInteractor*>(current)) onUnfocusPaymentInteraction.Invoke();
    current->Unfocus(this);
    focussedInteractor = nullptr;
  }
  if (best && best != focussedInteractor.get()) {
    if (dynamic_cast<BuildingInteractor*>(best)) onFocusPaymentInteraction.Invoke();
    // The focus is stored only after this call returns, so code run inside Focus still sees no
    // focused interactor.
    best->Focus(this);
    focussedInteractor = best;
  }

  BuildingRangeIndicator* now = buildingRangeIndicatorThisFrame.get();
  BuildingRangeIndicator* last = lastBuildingRangeIndicator.get();
  // The range display is tracked apart from the focus, and its calls run only when it changes. The
  // focus event needs an AutoAttack below the display's parent, but the unfocus event follows any
  // display that goes away, so listeners can get an unfocus without a focus before it.
  if (now && now != last) {
    now->Activate();
    eng::Transform* parent = now->transform().parent();
    if (parent && parent->gameObject().GetComponentInChildren<AutoAttack>(true))
      onFocusInteraction.Invoke();
  }
  if (last && last != now) {
    last->Deactivate();
    onUnfocusInteraction.Invoke();
  }
  lastBuildingRangeIndicator = now;
}

void PlayerInteraction::RouteInput() {
  eng::Player& input = eng::Input::player();
  if (input.GetButtonDown("Interact")) {
    // The focus is fetched anew for each of the three steps, because InteractionBegin may destroy
    // the interactor. A weapon press has no hold or release step here.
    if (InteractorBase* focus = focussedInteractor.get())
      focus->InteractionBegin(this);
    else if (ManualAttack* attack = manualAttack.get())
      attack->TryToAttack();
  }
  if (input.GetButton("Interact")) {
    if (InteractorBase* focus = focussedInteractor.get()) focus->InteractionHold(this);
  }
  if (input.GetButtonUp("Interact")) {
    if (InteractorBase* focus = focussedInteractor.get()) focus->InteractionEnd(this);
  }
  // Shared by all building interactors and rewritten on each call, so letting go of the button
  // ends the preview. While the hero is frozen it keeps its last value.
  BuildingInteractor::displayAllBuildPreviews = input.GetButton("Preview Build Options");
}

}  // namespace vostamar

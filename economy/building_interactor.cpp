/*
 * Turns the hero's focus and button hold into harvests and coin-by-coin payments for one
 * BuildSlot. UpdateInteractionState is the hub: it derives currentState from the slot, the time of
 * day and the harvest flags, then sets the cues and the price display to match, so a changed input
 * shows only once it runs again. A payment goes from InteractionBegin through repeated
 * InteractionHold calls to the slot's step, and ends in BuildComplete or a refund. When the step
 * waits for a choice, isWaitingForChoice keeps the state as it is until the owner slot's upgrade
 * or cancel event arrives.
 */
#include "economy/building_interactor.h"

#include "combat/hp.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include <algorithm>
#include <cmath>

#include "economy/build_slot.h"
#include "economy/choice_manager.h"
#include "economy/coin_spawner.h"
#include "economy/cost_display.h"
#include "economy/income_modifyer.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "engine/render/mesh.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "menus/choice/choice_ui_frame_helper.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

bool BuildingInteractor::displayAllBuildPreviews = false;
eng::Event<> BuildingInteractor::BuildAction;

namespace {
constexpr float kHapticTickStrength = 0.2f;
constexpr float kHapticTickSeconds = 0.02f;

// An unset cue is skipped, so a building can do without any of its cues.
void Show(const eng::Ref<eng::GameObject>& cue, bool on) {
  if (eng::GameObject* g = cue.get()) g->SetActive(on);
}
bool Visible(const eng::Ref<eng::GameObject>& cue) {
  const eng::GameObject* g = cue.get();
  return g && g->activeSelf();
}
void StopFillSound() {
  if (VostamarAudioManager* a = VostamarAudioManager::instance.get())
    a->MakeSureCoinFillSoundIsNotPlayingAnymore();
}
}  // namespace

void BuildingInteractor::Describe(eng::Fields<BuildingInteractor>& f) {
  f.Field("targetBuilding", &BuildingInteractor::targetBuilding);
  f.Field("buildingHP", &BuildingInteractor::buildingHP);
  f.Field("coinSpawner", &BuildingInteractor::coinSpawner);
  f.Field("harvestCue", &BuildingInteractor::harvestCue);
  f.Field("harvestDeniedCue", &BuildingInteractor::harvestDeniedCue);
  f.Field("upgradeCue", &BuildingInteractor::upgradeCue);
  f.Field("costDisplay", &BuildingInteractor::costDisplay);
  f.Field("previewMaterial", &BuildingInteractor::previewMaterial);
  f.Field("showsHarvestDeniedCueEvenWithNoIncome",
          &BuildingInteractor::showsHarvestDeniedCueEvenWithNoIncome);
  f.Field("incomeModifiers", &BuildingInteractor::incomeModifiers);
  f.Field("knockedOutTonight", &BuildingInteractor::knockedOutTonight);
  f.Field("neverDenyHarvest", &BuildingInteractor::neverDenyHarvest);
  f.Method("OnKnockOut", &BuildingInteractor::OnKnockOut);
}

// Without a day-night cycle this is false, and the slot keeps its daytime offers.
bool BuildingInteractor::IsNight() {
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

int BuildingInteractor::GoldIncome() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot ? slot->GoldIncome() : 0;
}

bool BuildingInteractor::canBeHarvested() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot && slot->State() == BuildSlot::BuildingState::Built && !harvestedToday &&
         slot->GoldIncome() > 0 && !knockedOutTonight;
}

// Tests knockedOutTonight the opposite way to canBeHarvested, so the two are never true together.
// harvestedToday plays no part, so the denied cue can stay on after the day's harvest is marked as
// taken.
bool BuildingInteractor::harvestIsDenied() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot && slot->State() == BuildSlot::BuildingState::Built &&
         (slot->GoldIncome() > 0 || showsHarvestDeniedCueEvenWithNoIncome) && knockedOutTonight;
}

std::string BuildingInteractor::ReturnTooltip() {
  BuildSlot* slot = targetBuilding.get();
  return slot ? slot->ReturnTooltip() : std::string();
}

bool BuildingInteractor::HarvestCueVisible() const { return Visible(harvestCue); }
bool BuildingInteractor::UpgradeCueVisible() const { return Visible(upgradeCue); }

void BuildingInteractor::UpdateInteractionState(bool forceState, InteractionState forcedState) {
  // While a choice is open even a forced call changes nothing, so code that ends the wait must
  // clear isWaitingForChoice before calling this.
  if (isWaitingForChoice || !alive()) return;
  const BuildSlot* slot = targetBuilding.get();
  InteractionState state = InteractionState::None;
  // A waiting harvest outranks an upgrade: a slot that allows both becomes a payment point only
  // once its income is collected.
  if (canBeHarvested())
    state = InteractionState::Harvest;
  else if (slot && slot->CanBeUpgraded())
    state = InteractionState::Upgrade;
  // The overrides depend on their order: night clears the offer, a forced state replaces that
  // result, and the busy flag further down beats both. A forced Upgrade would stand at night, but
  // on a busy building it still ends as None.
  if (IsNight()) state = InteractionState::None;
  if (forceState) state = forcedState;
  // The denied cue follows its own test and not the state, so it can show while the building
  // offers nothing.
  Show(harvestDeniedCue, harvestIsDenied());
  if (buildingIsCurrentlyBusyAndCantBeUpgraded) state = InteractionState::None;
  currentState = state;
  const bool built = slot && slot->State() == BuildSlot::BuildingState::Built;
  switch (state) {
    case InteractionState::Upgrade:
      Show(harvestCue, false);
      if (focussed) {
        ActivateCostDisplay();
        Show(upgradeCue, false);
      } else {
        DisableCostDisplay();
        // An unbuilt slot out of focus shows no upgrade cue although its state is Upgrade.
        Show(upgradeCue, built);
      }
      break;
    case InteractionState::Harvest:
      Show(harvestCue, true);
      // Both cues can be on together here, and focus makes no difference: the price stays hidden
      // until the harvest is taken.
      Show(upgradeCue, slot && slot->CanBeUpgraded());
      DisableCostDisplay();
      break;
    case InteractionState::None:
      Show(harvestCue, false);
      Show(upgradeCue, false);
      DisableCostDisplay();
      break;
  }
}

void BuildingInteractor::DisableCostDisplay() {
  if (CostDisplay* display = costDisplay.get()) display->Hide();
}

void BuildingInteractor::ActivateCostDisplay() {
  CostDisplay* display = costDisplay.get();
  const BuildSlot* slot = targetBuilding.get();
  // Inside the slot's step the full slots are the payment being completed: leave them.
  if (!display || !slot || stepping_) return;
  display->UpdateDisplay(slot->NextUpgradeOrBuildCost(), true);
}

void BuildingInteractor::CancelBuild() {
  if (CostDisplay* display = costDisplay.get()) display->CancelFill(bufferedPlayer.get());
}

// A press is recorded whatever the current state is; InteractionHold decides whether it can pay.
// Clearing interactionComplete here is what lets a new press pay for the next level after an
// earlier hold has built one.
void BuildingInteractor::InteractionBegin(PlayerInteraction* player) {
  if (isWaitingForChoice) return;
  bufferedPlayer = player;
  interactionComplete = false;
  interactionStarted = true;
  if (CostDisplay* display = costDisplay.get()) display->payer = player;
  if (currentState == InteractionState::Upgrade && VostamarAudioManager::instance.get())
    VostamarAudioManager::Oneshot(VostamarAudioManager::AudioOneShot::CoinslotInteractionStart);
}

void BuildingInteractor::InteractionHold(PlayerInteraction* player) {
  // interactionComplete ends paying for the rest of the press, so a button still held after an
  // upgrade does not start on the next price.
  if (currentState != InteractionState::Upgrade || !interactionStarted || interactionComplete ||
      isWaitingForChoice || !player)
    return;
  CostDisplay* display = costDisplay.get();
  BuildSlot* slot = targetBuilding.get();
  if (!display || !slot) return;
  // Fullness is tested before the purse because the last coin may empty it. With a price of 3 and
  // a balance of 3, three accepted coins leave 0, and the next call must take the step instead of
  // denying the payment.
  if (display->CompletelyFilled()) {
    stepping_ = true;
    const BuildSlot::UpgradeOutcome outcome = slot->TryToBuildOrUpgradeAndPay(player, true);
    stepping_ = false;
    // The slot's step can run other code, so the outcome is handled only if this interactor is
    // still alive afterwards.
    if (!alive()) return;
    switch (outcome) {
      case BuildSlot::UpgradeOutcome::ChoicePending:
        // From here InteractionEnd ignores the release of the button, so letting go while choosing
        // does not send the coins back. OnTargetUpgrade or OnTargetUpgradeCanceled ends the wait.
        isWaitingForChoice = true;
        display->gameObject().SetActive(false);
        break;
      case BuildSlot::UpgradeOutcome::Applied:
        BuildComplete();
        break;
      case BuildSlot::UpgradeOutcome::Refused:
        // Nothing was built: every paid coin goes back, and this hold is over.
        interactionStarted = false;
        CancelBuild();
        UpdateInteractionState();
        break;
    }
    return;
  }
  if (player->Balance() <= 0) {
    display->Deny();
    return;
  }
  // The purse is charged only when FillUp accepts the coin; a call that returns false costs
  // nothing.
  if (display->FillUp()) player->SpendCoins(1);
}

void BuildingInteractor::InteractionEnd(PlayerInteraction* player) {
  if (isWaitingForChoice || !interactionStarted) return;
  interactionStarted = false;
  if (currentState == InteractionState::Upgrade) {
    if (CostDisplay* display = costDisplay.get()) display->CancelFill(player);
    StopFillSound();
  }
}

void BuildingInteractor::OnTargetUpgrade() {
  // If the slot raises this event inside InteractionHold's own call, the flag is still false and
  // the event is ignored, because the Applied case completes that step. Without this test
  // BuildComplete would run twice.
  if (!isWaitingForChoice) return;
  isWaitingForChoice = false;
  if (CostDisplay* display = costDisplay.get()) display->gameObject().SetActive(true);
  interactionStarted = false;
  BuildComplete();
}

void BuildingInteractor::OnTargetUpgradeCanceled() {
  if (!isWaitingForChoice) return;
  isWaitingForChoice = false;
  if (CostDisplay* display = costDisplay.get(); display && !IsNight())
    display->gameObject().SetActive(true);
  // Ending the press here keeps a button that is still held from paying again at once; a new press
  // is needed.
  interactionStarted = false;
  CancelBuild();
  UpdateInteractionState();  // the night may have come while the choice was open
}

void BuildingInteractor::BuildComplete() {
  // Set before the state is refreshed, so the new level's income cannot turn the state to Harvest.
  // OnCompletion also has to precede the refresh: if a further upgrade is open and the building is
  // in focus, the refresh asks the same display for the next price.
  harvestedToday = true;
  interactionComplete = true;
  if (CostDisplay* display = costDisplay.get()) display->OnCompletion();
  UpdateInteractionState(false, InteractionState::None);
  BuildAction.Invoke();
  eng::Haptics::Pulse(kHapticTickStrength, kHapticTickSeconds);
}

void BuildingInteractor::Update() {
  if ((focussed || displayAllBuildPreviews) && currentState == InteractionState::Upgrade) {
    // A sub-part steps with its owner, so the owner's interactor draws the whole preview from the
    // top. If the owner has no interactor, the sub-part draws its own.
    BuildingInteractor* who = this;
    if (const BuildSlot* slot = targetBuilding.get(); slot && slot->IsSubPart())
      if (BuildingInteractor* owner = slot->activatorBuilding->buildingInteractor.get()) who = owner;
    who->DrawUpgradePreview();
  }
  if (CostDisplay* display = costDisplay.get();
      !focussed && display && display->gameObject().activeSelf())
    display->Hide();
}

void BuildingInteractor::DrawUpgradePreview() {
  if (previewMaterial.empty()) return;
  // The material is kept after the first successful lookup; a failed one is tried again on the
  // next draw.
  if (!previewMaterial_) previewMaterial_ = eng::MaterialLibrary::Find(previewMaterial);
  if (!previewMaterial_) return;
  DrawPreview(0);
}

// A null `mesh` means the filter's own mesh; otherwise `mesh` is drawn at the filter's place and
// on its layer.
void BuildingInteractor::DrawMeshFilter(const eng::MeshFilter& filter,
                                        const std::shared_ptr<eng::Mesh>& mesh) {
  // A filter under an object never switched on has not resolved its mesh yet.
  const std::shared_ptr<eng::Mesh>& own =
      filter.sharedMesh() || filter.mesh.empty() ? filter.sharedMesh()
                                                 : eng::MeshFilter::Builtin(filter.mesh);
  eng::Graphics::DrawMesh(mesh ? mesh : own,
                          filter.transform().localToWorldMatrix(), previewMaterial_,
                          filter.gameObject().layer());
}

void BuildingInteractor::DrawPreview(int depth) {
  BuildSlot* slot = targetBuilding.get();
  // Depths 0 to 8 are drawn, which bounds the recursion even if sub-parts refer to each other in a
  // loop. Each sub-part is drawn by its own interactor, with its own material and scratch list, so
  // the recursion does not disturb the list used here.
  if (!slot || depth > 8) return;
  if (!previewMaterial_) previewMaterial_ = eng::MaterialLibrary::Find(previewMaterial);
  if (!previewMaterial_) return;
  // 1. The next mesh, where the main mesh is.
  if (const eng::MeshFilter* main = slot->mainMesh.get()) {
    // Without a next mesh the main mesh is drawn only while it is inactive, since an active one is
    // already in the scene.
    if (std::shared_ptr<eng::Mesh> next = UpgradePreviewMesh())
      DrawMeshFilter(*main, next);
    else if (!main->gameObject().activeInHierarchy())
      DrawMeshFilter(*main, nullptr);
  }
  // 2. What the previewed branch switches on (skipping what waits under a switched-off parent
  //    that the branch does not switch on either).
  const auto& unlocks =
      slot->GetGameObjectsThatWillUnlockWhenUpgraded(CurrentUpgradePreviewBranchNumber());
  blueprintPreviews.clear();
  for (const eng::Ref<eng::GameObject>& ref : unlocks) {
    const eng::GameObject* o = ref.get();
    if (!o) continue;
    if (const eng::Transform* parent = o->transform().parent()) {
      const eng::GameObject& p = parent->gameObject();
      const bool listed = std::any_of(unlocks.begin(), unlocks.end(),
                                      [&](const eng::Ref<eng::GameObject>& u) { return u.get() == &p; });
      // buildingParent is exempt: objects directly under it are previewed even while it is
      // switched off and not listed.
      if (!p.activeInHierarchy() && !listed && &p != slot->buildingParent.get()) continue;
    }
    BuildSlot::CollectMeshFilters(*o, true, blueprintPreviews);
  }
  for (const eng::MeshFilter* m : blueprintPreviews) DrawMeshFilter(*m, nullptr);
  // 3. The sub-parts step with it.
  for (const eng::Ref<BuildSlot>& ref : slot->builtSlotsThatRelyOnThisBuilding)
    if (const BuildSlot* d = ref.get(); d && d->IsSubPart() && d->activatorBuilding.get() == slot)
      if (BuildingInteractor* i = d->buildingInteractor.get()) i->DrawPreview(depth + 1);
  // 4. The slots the step shows.
  slot->GetBlueprintPreviewsThatWillUnlockWhenUpgraded(blueprintPreviews);
  for (const eng::MeshFilter* m : blueprintPreviews) DrawMeshFilter(*m, nullptr);
}

bool BuildingInteractor::IsChoosingUpgrade() {
  const ChoiceManager* choices = ChoiceManager::instance.get();
  return choices && choices->ChoiceRunning();
}

// The result is not limited to the number of branches; UpgradePreviewMesh wraps it for its own
// lookup.
int BuildingInteractor::CurrentUpgradePreviewBranchNumber() {
  if (IsChoosingUpgrade()) return ChoiceUIFrameHelper::CurrentSelectionIndex();
  // Rounding the doubled time gives a new number each half second: 3.1 s gives 6.2 and so 6, 3.3 s
  // gives 6.6 and so 7. The clock is shared, so previews of different buildings change together.
  return static_cast<int>(std::nearbyint(eng::Time::timeAsDouble() * 2.0));
}

std::shared_ptr<eng::Mesh> BuildingInteractor::UpgradePreviewMesh() const {
  const BuildSlot* slot = targetBuilding.get();
  if (!slot) return nullptr;
  if (slot->State() != BuildSlot::BuildingState::Built) {
    const eng::MeshFilter* main = slot->mainMesh.get();
    return main ? main->sharedMesh() : nullptr;
  }
  if (!slot->CanBeUpgraded()) return nullptr;
  const auto& steps = slot->Upgrades();
  const int level = slot->Level();
  // The current level is the index of the next step, so a level equal to the number of steps has
  // nothing left to show.
  if (level < 0 || level >= static_cast<int>(steps.size())) return nullptr;
  const auto& branches = steps[static_cast<size_t>(level)].upgradeBranches;
  if (branches.empty()) return nullptr;
  const int n = static_cast<int>(branches.size());
  // The double modulo keeps the index in range for negative numbers too: with 3 branches, 7 gives
  // 1 and -1 gives 2.
  const int b = ((CurrentUpgradePreviewBranchNumber() % n) + n) % n;
  const std::string& mesh = branches[static_cast<size_t>(b)].replacementMesh;
  return mesh.empty() ? nullptr : eng::MeshFilter::Builtin(mesh);
}

// Safe to call without checking first, as OnDawn_AfterSunrise does: it returns when nothing is
// due. The harvest counts as taken even when there is no coin spawner, and marking it before the
// refresh lets the state move on to Upgrade or None.
void BuildingInteractor::Harvest(PlayerInteraction* player) {
  if (!canBeHarvested()) return;
  if (CoinSpawner* spawner = coinSpawner.get())
    spawner->TriggerCoinSpawn(GoldIncome(), player);
  harvestedToday = true;
  UpdateInteractionState();
}

// The flag lasts until the next dusk, so the harvest stays denied for the whole following day and
// not just at dawn. The cues follow at the next UpdateInteractionState.
void BuildingInteractor::OnKnockOut() {
  if (!neverDenyHarvest) knockedOutTonight = true;
}

void BuildingInteractor::Focus(PlayerInteraction* player) {
  focussed = true;
  UpdateInteractionState();
  // Harvest refreshes the state again, so one approach can collect the income and then show the
  // upgrade price, as `focussed` is already set.
  if (currentState == InteractionState::Harvest) Harvest(player);
}

void BuildingInteractor::Unfocus(PlayerInteraction* player) {
  focussed = false;
  // Coins in a part-filled display go back to the hero before the refresh hides it.
  if (CostDisplay* display = costDisplay.get(); display && !display->CompletelyEmpty())
    display->CancelFill(player);
  UpdateInteractionState();
  StopFillSound();
}

void BuildingInteractor::OnDusk() {
  knockedOutTonight = false;
  // Forced to None, so the offer ends at dusk whatever time of day the cycle reports at this
  // moment.
  UpdateInteractionState(true, InteractionState::None);
}

void BuildingInteractor::OnDawn_AfterSunrise() {
  PlayerInteraction* hero = nullptr;
  if (TagManager* tags = TagManager::instance.get()) {
    for (TaggedObject* p : tags->Players())
      if (p && (hero = p->GetComponent<PlayerInteraction>())) break;
  }
  // This relies on OnDawn_BeforeSunrise having cleared harvestedToday. `hero` is null when no
  // tagged player has a PlayerInteraction, and the harvest is still taken.
  Harvest(hero);
  // The modifiers act after the payout, so what they change cannot affect this dawn's coins. The
  // refresh that follows is needed because Harvest skips its own when nothing was due.
  for (const eng::Ref<IncomeModifyer>& m : incomeModifiers)
    if (IncomeModifyer* modifier = m.get()) modifier->OnDawn();
  UpdateInteractionState();
}

void BuildingInteractor::OnLoad(const std::string& guid) {
  MatchSaveLoadHandler::TryLoadValue(guid, "knockedOutTonight", knockedOutTonight);
  harvestedToday = true;  // no harvest right after a reload
  if (isActiveAndEnabled())
    StartCoroutine(RefreshAfterLoad());
  else
    refreshPending_ = true;  // loaded while the level is created: refreshed once switched on
}

// Until the second frame has passed, the state and cues stay as they were before the load.
eng::Coroutine BuildingInteractor::RefreshAfterLoad() {
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  UpdateInteractionState();
}

// harvestedToday needs no saved value, since OnLoad sets it to true in any case.
void BuildingInteractor::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "knockedOutTonight", knockedOutTonight);
}

void BuildingInteractor::Start() {
  if (BuildSlot* slot = targetBuilding.get()) {
    // Other interactors reach this one through the slot, both to pass a sub-part's preview to its
    // owner and to draw sub-parts below it.
    slot->buildingInteractor = this;
    // A sub-part's step is its owner's: its upgrade and its cancel are raised there.
    BuildSlot* owner = slot->Owner();
    upgraded_ = owner->OnUpgrade.Connect(this, [this] { OnTargetUpgrade(); });
    cancelled_ = owner->OnUpgradeCancel.Connect(this, [this] { OnTargetUpgradeCanceled(); });
  }
  if (Hp* hp = buildingHP.get())
    knockOut_ = hp->OnKillOrKnockout.Connect(this, [this] { OnKnockOut(); });
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->RegisterDaytimeSensitiveObject(this);
  UpdateInteractionState();
  if (TagManager* tags = TagManager::instance.get()) tags->playerBuildingInteractors.emplace_back(this);
}

void BuildingInteractor::OnEnable() {
  if (refreshPending_) {
    refreshPending_ = false;
    StartCoroutine(RefreshAfterLoad());
  }
}

void BuildingInteractor::OnDisable() {
  // Switched off or destroyed mid-payment: the hero gets the coins back. (While a choice is
  // open the step's end decides.)
  if (isWaitingForChoice) return;
  if (CostDisplay* display = costDisplay.get(); display && !display->CompletelyEmpty())
    display->RefundToPurse(bufferedPlayer.get());
  // A press does not survive being switched off; after re-enabling, the hero must press again to
  // pay.
  interactionStarted = false;
}

void BuildingInteractor::OnDestroy() {
  knockOut_ = {};
  upgraded_ = {};
  cancelled_ = {};
  // Covers the case OnDisable leaves out: with the interactor gone, no event can settle an open
  // choice here, so the coins are refunded now.
  if (isWaitingForChoice)
    if (CostDisplay* display = costDisplay.get(); display && !display->CompletelyEmpty())
      display->RefundToPurse(bufferedPlayer.get());
  // Dead references are removed along with this one.
  if (TagManager* tags = TagManager::instance.get())
    std::erase_if(tags->playerBuildingInteractors, [this](const eng::Ref<BuildingInteractor>& r) {
      return !r || r.get() == this;
    });
}

}  // namespace vostamar

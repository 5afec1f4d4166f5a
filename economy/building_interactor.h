#pragma once
// The hero's way into a build slot. By day it is a harvest point while the building's income
// waits (walking up collects it) and otherwise a payment point while the slot can step: holding
// "Interact" pays the price coin by coin into the cost display's slots, and once every slot is
// full the slot takes its step, possibly after the player's choice. Releasing, walking away or
// cancelling the choice sends the paid coins back. At night it offers nothing. At each dawn it
// takes the building's harvest, then lets its income modifiers act; a building knocked out
// during the night yields nothing the next morning.
//
// The wait for a choice follows the step the slot reports (a sub-part's step is its owner's, so
// the interactor listens to the owner's events); a refused step, and an interactor switched off
// or destroyed mid-payment, give every paid coin back.
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "economy/interactor_base.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class GameObject;
class Material;
class Mesh;
class MeshFilter;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class CoinSpawner;
class CostDisplay;
class Hp;
class IncomeModifyer;

class BuildingInteractor : public InteractorBase,
                           public DayNightCycle::IDaytimeSensitive,
                           public ISaveLoad {
 public:
  enum class InteractionState { None = 0, Harvest = 1, Upgrade = 2 };

  /// Held "Preview Build Options": every slot shows its next build. Copied each frame by the
  /// hero's interaction.
  static bool displayAllBuildPreviews;
  /// Raised after every completed build or upgrade.
  static eng::Event<> BuildAction;

  eng::Ref<BuildSlot> targetBuilding;     ///< The slot served.
  eng::Ref<Hp> buildingHP;                ///< The building's hit points; none.
  eng::Ref<CoinSpawner> coinSpawner;      ///< Releases the harvest coins.
  eng::Ref<eng::GameObject> harvestCue;        ///< Shown while a harvest waits.
  eng::Ref<eng::GameObject> harvestDeniedCue;  ///< Shown while the harvest is denied.
  eng::Ref<eng::GameObject> upgradeCue;        ///< Over built, upgradable buildings not in focus.
  eng::Ref<CostDisplay> costDisplay;           ///< The coin slots of the price.
  std::string previewMaterial;  ///< Library material of the upgrade previews; empty: none.
  std::vector<eng::MeshFilter*> blueprintPreviews;  ///< Scratch: previewed meshes (this frame).
  bool showsHarvestDeniedCueEvenWithNoIncome = false;  ///< Denied cue without income too.
  std::vector<eng::Ref<IncomeModifyer>> incomeModifiers;  ///< Act after each dawn harvest.
  InteractionState currentState = InteractionState::None;  ///< What it offers now.
  bool knockedOutTonight = false;   ///< The building went down since the last dusk.
  bool harvestedToday = false;      ///< The harvest of this day is taken (or not due).
  bool focussed = false;            ///< The hero's focus is on it.
  bool interactionComplete = false;  ///< The current hold has built or upgraded.
  bool interactionStarted = false;   ///< A press began here and was not yet released.
  bool isWaitingForChoice = false;  ///< An upgrade choice is open for this building.
  eng::Ref<PlayerInteraction> bufferedPlayer;  ///< The hero of the current press.
  bool buildingIsCurrentlyBusyAndCantBeUpgraded = false;  ///< Research: offers nothing.
  bool neverDenyHarvest = false;    ///< A knock-out never denies the harvest.

  static void Describe(eng::Fields<BuildingInteractor>& f);

  bool KnockedOutTonight() const { return knockedOutTonight; }
  bool IsWaitingForChoice() const { return isWaitingForChoice; }
  bool Focussed() const { return focussed; }
  int GoldIncome() const;
  /// Built, not harvested today, with income, and not knocked out tonight.
  bool canBeHarvested() const;
  /// Built, with income (or the cue shows without), and knocked out tonight.
  bool harvestIsDenied() const;
  bool CanBeInteractedWith() const override { return currentState != InteractionState::None; }
  std::string ReturnTooltip() override;
  bool HarvestCueVisible() const;
  bool UpgradeCueVisible() const;
  const std::vector<eng::Ref<IncomeModifyer>>& IncomeModifiers() const { return incomeModifiers; }

  void InteractionBegin(PlayerInteraction* player) override;
  void InteractionHold(PlayerInteraction* player) override;
  void InteractionEnd(PlayerInteraction* player) override;
  /// The paid coins fly back to the hero of the press.
  void CancelBuild();
  void DisableCostDisplay();
  /// Shows the next price (re-laid out on the next frame).
  void ActivateCostDisplay();
  /// The step was taken: no harvest again today, the slots' coins are spent.
  void BuildComplete();

  /// A choice is open.
  static bool IsChoosingUpgrade();
  /// The branch the previews show: the choice frame's selection while a choice is open, else
  /// one that moves on twice a second.
  static int CurrentUpgradePreviewBranchNumber();
  /// The mesh the next step builds: the main mesh of an unbuilt slot, else the replacement mesh
  /// of the previewed branch; none when the slot cannot step.
  std::shared_ptr<eng::Mesh> UpgradePreviewMesh() const;
  /// Draws this frame's preview of the next step with the preview material: the next mesh, the
  /// objects the previewed branch switches on, the sub-parts' previews and the blueprints the
  /// step shows. Nothing without a renderer.
  void DrawUpgradePreview();

  void UpdateInteractionState(bool forceState = false,
                              InteractionState forcedState = InteractionState::None);
  /// Pays the waiting harvest to `player` as flying coins.
  void Harvest(PlayerInteraction* player);
  void SetHarvested(bool v) { harvestedToday = v; }
  void MarkAsHarvested() { harvestedToday = true; }
  void SetNeverDenyHarvest(bool v) { neverDenyHarvest = v; }
  /// Marks the building as down for tonight (no harvest at the next dawn) unless a perk forbids.
  virtual void OnKnockOut();

  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override { harvestedToday = false; }
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "BuildingInteractor"; }

 private:
  void OnTargetUpgrade();
  void OnTargetUpgradeCanceled();
  eng::Coroutine RefreshAfterLoad();
  eng::Connection knockOut_;
  eng::Connection upgraded_;
  eng::Connection cancelled_;
  void DrawPreview(int depth);
  void DrawMeshFilter(const eng::MeshFilter& filter, const std::shared_ptr<eng::Mesh>& mesh);
  std::shared_ptr<eng::Material> previewMaterial_;
  bool stepping_ = false;
  bool refreshPending_ = false;  // inside the slot's step: no re-layout of the paid slots
  static bool IsNight();
};

}  // namespace vostamar

#pragma once
// A build slot with its upgrade tree. Step n takes the slot from level n to n + 1; a step offers
// one or more branches, each with its own Choice record (its identity when picked), and a branch
// changes the main mesh, the income, the building's hit points and switches objects on and off.
//
// Slots form chains: a slot may wait for an activator to pass a level, may be a sub-part of its
// activator (sharing its owner's level, price and upgrade moments), and may be held back
// relative to the root of its chain. Taking a step answers whether it was applied, is waiting
// for the player's choice, or was refused (the caller then refunds what it took).
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "economy/choice.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class GameObject;
class Mesh;
class MeshFilter;
}  // namespace eng

namespace vostamar {

class BuildingInteractor;
class BuildingMeshTracker;
class Hp;
class PlayerInteraction;

class BuildSlot : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive, public ISaveLoad {
 public:
  enum class BuildingState { Blueprint = 0, Built = 1 };
  /// What taking a step did.
  enum class UpgradeOutcome { Applied, ChoicePending, Refused };

  struct UpgradeBranch {
    Choice choiceDetails;                      ///< Shown in the choice frame; the identity.
    std::string replacementMesh;  ///< Built-in mesh name replacing the main mesh; empty: kept.
    int goldIncomeChange = 0;                  ///< Added to the slot's income.
    int hpChange = 0;                          ///< Added to the building's maximum (and healed).
    std::vector<eng::Ref<eng::GameObject>> objectsToActivate;  ///< On when applied.
    std::vector<eng::Ref<eng::GameObject>> objectsToDisable;   ///< Off when applied.
    static void Describe(eng::Fields<UpgradeBranch>& f);
  };

  struct Upgrade {
    std::string upgradeTooltip;           ///< Authored note.
    int cost = 3;                         ///< Gold price of this step. Default 3.
    bool disableInThisMode = false;       ///< The step cannot be taken in this level.
    std::vector<UpgradeBranch> upgradeBranches;  ///< The alternatives; at least one.
    static void Describe(eng::Fields<Upgrade>& f);
  };

  std::string buildingName;                 ///< Key part of the slot's texts.
  int requiredRootLevelDifference = -100;   ///< Gate against the root's level. Default -100.
  eng::Ref<BuildSlot> requiredRoot;         ///< Top of the activator chain, set at start.
  std::vector<eng::Ref<BuildSlot>> isRootOf;      ///< Slots whose root this slot is.
  std::vector<eng::Ref<BuildSlot>> isActivatorOf;  ///< Slots activated by this slot.
  bool startDeactivated = true;             ///< Hidden until activated. Default true.
  eng::Ref<BuildSlot> activatorBuilding;    ///< The slot that activates this one; none.
  int activatorLevel = 0;                   ///< The activator must be above this level.
  bool activatorUpgradesThis = false;       ///< This slot is a sub-part of its activator.
  std::vector<Upgrade> upgrades;            ///< The steps.
  int level = 0;                            ///< Steps taken; 0 is the blueprint. Default 0.
  std::vector<int> appliedUpgrades;         ///< Branch index taken at each step.
  eng::Event<> OnAfterDelayedLoadFinished;  ///< The loaded branches were re-applied.
  eng::Ref<Hp> hpParent;  ///< The building's hit points; found under buildingParent when not set.
  eng::Ref<eng::GameObject> buildingParent;  ///< The built look.
  eng::Ref<eng::GameObject> bluepringParent;  ///< The blueprint look.
  eng::Ref<BuildingInteractor> interactor;   ///< The slot's interactor (authored).
  eng::Ref<eng::MeshFilter> mainMesh;        ///< The building's main mesh.
  /// Combines the building's meshes while they stay as they are; none.
  eng::Ref<BuildingMeshTracker> buildingMeshTracker;
  eng::Ref<BuildingInteractor> buildingInteractor;  ///< Set by the interactor at its start.
  int goldIncome = 0;                        ///< Coins yielded at each dawn harvest.
  std::vector<int> upgradesWithCostsLoadedFromSave;  ///< Steps whose price the save set.
  eng::Event<> OnUpgradeEarly;    ///< First after a step of a slot that is not a sub-part.
  eng::Event<> OnUpgrade;         ///< Right after OnUpgradeEarly.
  eng::Event<> OnParentUpgrade;   ///< Instead of both, after a step of a sub-part.
  eng::Event<> OnUpgradeCancel;   ///< The step was cancelled or its pick refused.
  std::vector<eng::Ref<BuildSlot>> builtSlotsThatRelyOnThisBuilding;  ///< Activated by this.
  bool gotActivated = false;      ///< Activation happened.
  int upgradeSelected = -1;       ///< Index of the step being taken; -1 for none.
  eng::Ref<PlayerInteraction> playerInteractionSelected;  ///< The hero who started it.

  static void Describe(eng::Fields<BuildSlot>& f);

  // The owner's view (a sub-part answers for its owner).
  int Level() const;
  const std::vector<Upgrade>& Upgrades() const;
  const std::vector<Upgrade>& OwnUpgrades() const { return upgrades; }
  const std::vector<int>& AppliedUpgrades() const { return appliedUpgrades; }
  BuildingState State() const { return level > 0 ? BuildingState::Built : BuildingState::Blueprint; }
  bool IsBlueprint() const { return level == 0; }
  bool IsSubPart() const { return activatorUpgradesThis && activatorBuilding; }
  /// The slot itself, or the first slot up the activators that is not a sub-part (a looping chain
  /// ends at its last slot before a repeat).
  BuildSlot* Owner();
  const BuildSlot* Owner() const;
  int GoldIncome() const { return goldIncome; }
  void SetGoldIncome(int v) { goldIncome = v; }
  Hp* HpParent();

  virtual bool CanBeUpgraded() const;
  /// The owner's next price, or 100 when it cannot step.
  int NextUpgradeOrBuildCost() const;
  void SetNextUpgradeOrBuildCost(int cost);
  bool NextUpgradeIsChoice() const;

  /// Takes the next step (paid by the caller): on the owner, its sub-parts first.
  UpgradeOutcome TryToBuildOrUpgradeAndPay(PlayerInteraction* player, bool presentChoice);
  UpgradeOutcome ExecuteBuildOrUpgrade(PlayerInteraction* player, bool presentChoice);
  UpgradeOutcome ExecuteUpgrade(int step, PlayerInteraction* player, bool presentChoice);
  /// Finishes the step: none, or a pick that is none of the step's branches, cancels it.
  virtual bool OnUpgradeChoiceComplete(Choice* choiceMade);
  /// Takes a step with `branch` of the current step, without the upgrade events.
  void ForceManualUpgradeWithoutFeedbackEffects(int branch);
  void ApplyLocalUpgradeChanges(const UpgradeBranch& branch, bool isLoadingFromSavedata);
  /// Takes the building's meshes out of the combined batches and asks for a new combine later.
  void RefreezeMeshes();
  /// Lets other parts swap the building's main mesh.
  void ReplaceMeshExternal(std::shared_ptr<eng::Mesh> mesh);
  void Activate();
  void ActivateIgrnoringActivatorLevel();
  void ActivateOrDeactivateBuliding(BuildingState state);

  // Preview queries.
  const std::vector<eng::Ref<eng::GameObject>>& GetGameObjectsThatWillUnlockWhenUpgraded(
      int branchNumber) const;
  std::vector<BuildSlot*> GetBuildSlotsThatWillUnlockWhenUpgraded() const;
  /// Fills `out` with the mesh filters of the active objects of every slot the next step shows
  /// (its built look when built or a sub-part, else its blueprint); answers the count.
  int GetBlueprintPreviewsThatWillUnlockWhenUpgraded(std::vector<eng::MeshFilter*>& out) const;
  /// Appends the mesh filters on `root` and below it (inactive objects too when asked).
  static void CollectMeshFilters(const eng::GameObject& root, bool includeInactive,
                                 std::vector<eng::MeshFilter*>& out);

  /// The building's tooltip: a header, the next step's name, and the hit points and income
  /// before and after it; empty when the slot cannot step.
  std::string ReturnTooltip() const;
  /// A developer action: takes every step (random branches, no choice, nothing paid).
  void DEBUGUpgradeToMax();

  std::string LOCIDENTIFIER_NAME() const { return "Building/" + buildingName; }
  std::string GET_LOCIDENTIFIER_UPGRADE(int n) const;
  std::string GET_LOCIDENTIFIER_CHOICENAME(const Choice& choice) const;
  std::string GET_LOCIDENTIFIER_CHOICEDESCRIPTION(const Choice& choice) const;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;

  /// Locks half the branches of every own step (rounded down) by the save GUID, so the same
  /// slot locks the same branches on every load; a step's last pickable branch stays open.
  void LockChoices(const std::string& guid);

  /// The authoring faults of this slot, one line each (empty when sound): a step without
  /// branches, a sub-part with fewer steps than its owner, branch objects authored active.
  std::vector<std::string> AuthoringProblems() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "BuildSlot"; }

 private:
  eng::Coroutine ReapplyLoadedUpgrades();
  eng::Coroutine ChoiceLocking();
  void SwitchOffBranchObjects();
  void RefreshInteractorsUnderRoots();
  void RequestTooltipRefresh() const;
  bool started_ = false;
  bool reapplyPending_ = false;
  bool stepRunning_ = false;
  UpgradeOutcome stepOutcome_ = UpgradeOutcome::Refused;
  eng::Connection activatorListener_;
};

}  // namespace vostamar

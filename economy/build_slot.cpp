/*
 * Moves a building through its list of upgrade steps, taking one branch per step, and keeps
 * objects, hit points, income and saved data in line with its level. Player requests run from
 * TryToBuildOrUpgradeAndPay through ExecuteUpgrade to OnUpgradeChoiceComplete, which a choice
 * panel may call later; scripted builds use ForceManualUpgradeWithoutFeedbackEffects. Both ways
 * end in ApplyLocalUpgradeChanges. Slots form chains through activatorBuilding, which Start links
 * in the other direction, and a sub-part follows its owner. Loading restores the level and picks
 * first and replays their effects a frame later.
 */
#include "economy/build_slot.h"

#include <algorithm>
#include <set>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/player_interaction.h"
#include "economy/research_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "presentation/rendering/building_mesh_tracker.h"
#include "progression/tutorial/tooltip_manager.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

namespace {
// Reported as the price when the owner has no step to take; it does not come from any step's cost.
constexpr int kMaxedPrice = 100;

}  // namespace

void BuildSlot::UpgradeBranch::Describe(eng::Fields<UpgradeBranch>& f) {
  f.Field("choiceDetails", &UpgradeBranch::choiceDetails);
  f.Field("replacementMesh", &UpgradeBranch::replacementMesh);
  f.Field("goldIncomeChange", &UpgradeBranch::goldIncomeChange);
  f.Field("hpChange", &UpgradeBranch::hpChange);
  f.Field("objectsToActivate", &UpgradeBranch::objectsToActivate);
  f.Field("objectsToDisable", &UpgradeBranch::objectsToDisable);
}

void BuildSlot::Upgrade::Describe(eng::Fields<Upgrade>& f) {
  f.Field("upgradeTooltip", &Upgrade::upgradeTooltip);
  f.Field("cost", &Upgrade::cost);
  f.Field("disableInThisMode", &Upgrade::disableInThisMode);
  f.Field("upgradeBranches", &Upgrade::upgradeBranches);
}

void BuildSlot::Describe(eng::Fields<BuildSlot>& f) {
  f.Field("buildingName", &BuildSlot::buildingName);
  f.Field("requiredRootLevelDifference", &BuildSlot::requiredRootLevelDifference);
  f.Field("startDeactivated", &BuildSlot::startDeactivated);
  f.Field("activatorBuilding", &BuildSlot::activatorBuilding);
  f.Field("activatorLevel", &BuildSlot::activatorLevel);
  f.Field("activatorUpgradesThis", &BuildSlot::activatorUpgradesThis);
  f.Field("upgrades", &BuildSlot::upgrades);
  f.Field("level", &BuildSlot::level);
  f.Field("appliedUpgrades", &BuildSlot::appliedUpgrades);
  f.Field("OnAfterDelayedLoadFinished", &BuildSlot::OnAfterDelayedLoadFinished);
  f.Field("hpParent", &BuildSlot::hpParent);
  f.Field("buildingParent", &BuildSlot::buildingParent);
  f.Field("bluepringParent", &BuildSlot::bluepringParent);
  f.Field("interactor", &BuildSlot::interactor);
  f.Field("mainMesh", &BuildSlot::mainMesh);
  f.Field("buildingMeshTracker", &BuildSlot::buildingMeshTracker);
  f.Field("goldIncome", &BuildSlot::goldIncome);
  f.Field("OnUpgradeEarly", &BuildSlot::OnUpgradeEarly);
  f.Field("OnUpgrade", &BuildSlot::OnUpgrade);
  f.Field("OnParentUpgrade", &BuildSlot::OnParentUpgrade);
  f.Field("OnUpgradeCancel", &BuildSlot::OnUpgradeCancel);
  f.Method("Activate", &BuildSlot::Activate);
}

// ---- Chain ----------------------------------------------------------------------------------

BuildSlot* BuildSlot::Owner() {
  // Authored chains may loop (a sub-part of its own sub-part): the walk stops before a slot it
  // has seen, at the last new one.
  constexpr int kMaxChain = 64;
  BuildSlot* seen[kMaxChain];
  int n = 0;
  BuildSlot* s = this;
  while (s->IsSubPart() && n < kMaxChain) {
    seen[n++] = s;
    BuildSlot* next = s->activatorBuilding.get();
    // If A and B are each a sub-part of the other, a walk from A moves to B, finds A already seen
    // and ends at B; a walk from B ends at A.
    if (std::find(seen, seen + n, next) != seen + n) break;
    s = next;
  }
  return s;
}

// The walk changes no slot, so dropping const here only lets both versions share one body.
const BuildSlot* BuildSlot::Owner() const { return const_cast<BuildSlot*>(this)->Owner(); }

int BuildSlot::Level() const { return Owner()->level; }

const std::vector<BuildSlot::Upgrade>& BuildSlot::Upgrades() const { return Owner()->upgrades; }

// Falls back to the first Hp under the building and remembers it. Inactive children must count,
// because the building is switched off while the slot is still a blueprint. If none is found the
// result is null and the next call searches again.
Hp* BuildSlot::HpParent() {
  if (!hpParent) {
    if (eng::GameObject* b = buildingParent.get()) hpParent = b->GetComponentInChildren<Hp>(true);
  }
  return hpParent.get();
}

bool BuildSlot::CanBeUpgraded() const {
  if (IsSubPart()) return activatorBuilding->CanBeUpgraded();
  if (level < 0 || level >= static_cast<int>(upgrades.size())) return false;
  // A disabled step also bars the steps behind it, since the level cannot pass it by this route.
  if (upgrades[static_cast<size_t>(level)].disableInThisMode) return false;
  const BuildSlot* root = requiredRoot.get();
  if (!root) return true;
  const BuildSlot* r = root->Owner();
  // With a difference of 1, a slot at level 2 needs a root above level 3. The first build, at
  // level 0, skips the comparison. A slot without an activator is its own root, so once built it
  // passes only with a negative difference.
  return level + requiredRootLevelDifference < r->level || level == 0;
}

int BuildSlot::NextUpgradeOrBuildCost() const {
  const BuildSlot* owner = Owner();
  if (!owner->CanBeUpgraded()) return kMaxedPrice;
  return owner->upgrades[static_cast<size_t>(owner->level)].cost;
}

// Changes only the owner's current step; the request is dropped without a message when that step
// cannot be taken.
void BuildSlot::SetNextUpgradeOrBuildCost(int cost) {
  BuildSlot* owner = Owner();
  if (owner->CanBeUpgraded()) owner->upgrades[static_cast<size_t>(owner->level)].cost = cost;
}

// CanBeUpgraded answers for the owner when this is a sub-part, while the list read here is the
// slot's own and may be shorter, so the range has to be tested again.
bool BuildSlot::NextUpgradeIsChoice() const {
  return CanBeUpgraded() && level >= 0 && level < static_cast<int>(upgrades.size()) &&
         upgrades[static_cast<size_t>(level)].upgradeBranches.size() > 1;
}

// ---- Steps ----------------------------------------------------------------------------------

BuildSlot::UpgradeOutcome BuildSlot::TryToBuildOrUpgradeAndPay(PlayerInteraction* player,
                                                               bool presentChoice) {
  // A request made on a sub-part climbs to the slot that decides for it, so the whole group steps
  // from one place.
  BuildSlot* s = this;
  while (s->CanBeUpgraded() && s->IsSubPart()) s = s->activatorBuilding.get();
  if (!s->CanBeUpgraded()) return UpgradeOutcome::Refused;
  if (ChoiceManager* choices = ChoiceManager::instance.get(); choices && choices->ChoiceRunning())
    return UpgradeOutcome::Refused;
  // Sub-parts step before their owner, so listeners to the owner's upgrade event find them already
  // changed. They are never offered a choice: passing false makes each take a random branch of its
  // own. Slots that merely wait for this one are passed over.
  for (const eng::Ref<BuildSlot>& ref : s->builtSlotsThatRelyOnThisBuilding) {
    BuildSlot* d = ref.get();
    if (!d || !d->IsSubPart() || d->activatorBuilding.get() != s) continue;
    d->gameObject().SetActive(true);
    d->ExecuteBuildOrUpgrade(player, false);
  }
  const UpgradeOutcome outcome = s->ExecuteBuildOrUpgrade(player, presentChoice);
  for (const eng::Ref<BuildSlot>& ref : s->builtSlotsThatRelyOnThisBuilding)
    if (BuildSlot* d = ref.get())
      if (BuildingInteractor* i = d->buildingInteractor.get()) i->UpdateInteractionState();
  if (BuildingInteractor* i = s->buildingInteractor.get()) i->UpdateInteractionState();
  return outcome;
}

void BuildSlot::DEBUGUpgradeToMax() {
  // No choice is presented, because a pending one would end the loop after a single step. The
  // count of 1000 bounds the loop in any case.
  for (int guard = 0; CanBeUpgraded() && guard < 1000; ++guard)
    if (TryToBuildOrUpgradeAndPay(nullptr, false) != UpgradeOutcome::Applied) break;
  if (BuildingInteractor* i = interactor.get()) i->UpdateInteractionState();
}

// The level of this slot is part of the CanBeUpgraded test of the slots rooted here, so their
// interactors must look again after every step.
void BuildSlot::RefreshInteractorsUnderRoots() {
  for (const eng::Ref<BuildSlot>& ref : isRootOf)
    if (BuildSlot* s = ref.get())
      for (BuildingInteractor* i : s->gameObject().GetComponentsInChildren<BuildingInteractor>())
        i->UpdateInteractionState();
}

void BuildSlot::RequestTooltipRefresh() const {
  if (IsSubPart()) return;
  if (TooltipManager* tooltips = TooltipManager::instance.get()) tooltips->SetInteractorRefreshFlag();
}

BuildSlot::UpgradeOutcome BuildSlot::ExecuteBuildOrUpgrade(PlayerInteraction* player,
                                                           bool presentChoice) {
  // A sub-part steps with its owner, on its own list.
  if (IsSubPart() ? level >= static_cast<int>(upgrades.size()) : !CanBeUpgraded())
    return UpgradeOutcome::Refused;
  // A sub-part was measured against its own level and list above, so one with fewer steps than its
  // owner is refused once its list runs out.
  return ExecuteUpgrade(level, player, presentChoice);
}

BuildSlot::UpgradeOutcome BuildSlot::ExecuteUpgrade(int step, PlayerInteraction* player,
                                                    bool presentChoice) {
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (choices && choices->ChoiceRunning()) return UpgradeOutcome::Refused;
  if (step < 0 || step >= static_cast<int>(upgrades.size())) return UpgradeOutcome::Refused;
  std::vector<UpgradeBranch>& branches = upgrades[static_cast<size_t>(step)].upgradeBranches;
  if (branches.empty()) {
    eng::Log::Error("BuildSlot '" + gameObject().name() + "': step " + std::to_string(step) +
                        " has no branch; nothing is built.",
                    this);
    return UpgradeOutcome::Refused;
  }
  // The step is kept in a member because the pick may arrive many frames later, when this call's
  // arguments are gone.
  upgradeSelected = step;
  playerInteractionSelected = player;
  stepRunning_ = true;
  // Must be set before a pick can come in. A pick made during this call overwrites it with Applied
  // or Refused; if none is made, the caller is told that the choice is still open.
  stepOutcome_ = UpgradeOutcome::ChoicePending;
  if (presentChoice && choices) {
    std::vector<Choice*> offered;
    offered.reserve(branches.size());
    // The panel receives pointers into this slot's own branches and the pick is later recognised
    // by its address, so the upgrades list must not be resized or replaced while a choice is open.
    for (UpgradeBranch& b : branches) offered.push_back(&b.choiceDetails);
    // The slot may be destroyed while the panel is open; the callback then finds the reference
    // empty and does nothing.
    eng::Ref<BuildSlot> self(this);
    const bool taken = choices->PresentChoices(offered, this, [self](Choice* picked) {
      if (BuildSlot* s = self.get()) s->OnUpgradeChoiceComplete(picked);
    });
    if (!taken) {
      stepRunning_ = false;
      return UpgradeOutcome::Refused;
    }
  } else {
    // Goes through the same completion as a player's pick but within this call, so the outcome is
    // never left pending.
    const int r = eng::Random::Range(0, static_cast<int>(branches.size()));
    OnUpgradeChoiceComplete(&branches[static_cast<size_t>(r)].choiceDetails);
  }
  const UpgradeOutcome outcome = stepOutcome_;
  return outcome;
}

bool BuildSlot::OnUpgradeChoiceComplete(Choice* choiceMade) {
  stepRunning_ = false;
  const int step = upgradeSelected;
  int matched = -1;
  if (choiceMade && step >= 0 && step < static_cast<int>(upgrades.size())) {
    const auto& branches = upgrades[static_cast<size_t>(step)].upgradeBranches;
    for (size_t i = 0; i < branches.size(); ++i)
      if (&branches[i].choiceDetails == choiceMade) matched = static_cast<int>(i);
  }
  // The level may have moved on while the panel was open, for example by a forced upgrade, and the
  // pick then belongs to a step already taken. A null pick is an ordinary cancel and is not
  // logged.
  if (matched < 0 || step != level) {
    if (choiceMade)
      eng::Log::Warning("BuildSlot '" + gameObject().name() +
                            "': the pick is none of the step's branches; the step is cancelled.",
                        this);
    stepOutcome_ = UpgradeOutcome::Refused;
    OnUpgradeCancel.Invoke();
    return false;
  }
  if (level == 0) ActivateOrDeactivateBuliding(BuildingState::Built);
  // Raised before the changes are applied: ApplyLocalUpgradeChanges reads level 1 as a first build
  // and anything higher as an upgrade of a standing or ruined building.
  level += 1;
  appliedUpgrades.push_back(matched);
  ApplyLocalUpgradeChanges(upgrades[static_cast<size_t>(step)].upgradeBranches[static_cast<size_t>(matched)],
                           false);
  stepOutcome_ = UpgradeOutcome::Applied;
  RefreshInteractorsUnderRoots();
  if (!IsSubPart()) {
    OnUpgradeEarly.Invoke();
    // Slots hidden behind this one listen here and compare its level in Activate, so the new level
    // has to be in place by now. A sub-part raises OnParentUpgrade instead.
    OnUpgrade.Invoke();
    RequestTooltipRefresh();
  } else {
    OnParentUpgrade.Invoke();
  }
  return true;
}

// Takes the next step without asking CanBeUpgraded, so neither the root's level nor a disabled
// step holds it back. A branch index outside the step becomes 0, and that corrected index is what
// gets recorded. At the end of the list, or on a step without branches, nothing happens.
void BuildSlot::ForceManualUpgradeWithoutFeedbackEffects(int branch) {
  if (level < 0 || level >= static_cast<int>(upgrades.size())) return;
  auto& branches = upgrades[static_cast<size_t>(level)].upgradeBranches;
  if (branches.empty()) return;
  const int index = branch >= 0 && branch < static_cast<int>(branches.size()) ? branch : 0;
  const UpgradeBranch& chosen = branches[static_cast<size_t>(index)];
  if (level == 0) ActivateOrDeactivateBuliding(BuildingState::Built);
  level += 1;
  ApplyLocalUpgradeChanges(chosen, false);
  RefreshInteractorsUnderRoots();
  // No upgrade event is raised on this route, so the slots waiting for this one would hear
  // nothing; they are asked directly and still check the level themselves.
  for (const eng::Ref<BuildSlot>& s : isActivatorOf)
    if (BuildSlot* slot = s.get()) slot->Activate();
  appliedUpgrades.push_back(index);
  RequestTooltipRefresh();
}

// Called before a mesh is swapped: the tracker lets go at once and freezes again only after a
// delay, which leaves room for the caller's change.
void BuildSlot::RefreezeMeshes() {
  if (BuildingMeshTracker* tracker = buildingMeshTracker.get()) {
    tracker->Unfreeze();
    tracker->FreezeMeshWithDelay();
  }
}

// Income and maximum hit points are added to the current values, so each recorded pick may be
// applied only once to a slot; a second pass would count both twice.
void BuildSlot::ApplyLocalUpgradeChanges(const UpgradeBranch& branch, bool isLoadingFromSavedata) {
  RefreezeMeshes();
  if (!branch.replacementMesh.empty()) {
    if (eng::MeshFilter* m = mainMesh.get()) {
      m->mesh = branch.replacementMesh;
      m->SetSharedMesh(eng::MeshFilter::Builtin(branch.replacementMesh));
    }
  }
  goldIncome += branch.goldIncomeChange;
  if (Hp* hp = HpParent()) {
    if (!isLoadingFromSavedata) {
      // Upgrading a destroyed building brings it back, but not at full health: it is cut to 1
      // point and the heal below adds the step's gain, so an hpChange of 50 leaves it near 51. A
      // first build, at level 1, skips this.
      if (hp->hp <= 0 && level > 1) {
        hp->Revive(true, 1);
        hp->SetHpTo(1);
      }
      hp->maxHp += static_cast<float>(branch.hpChange);
      hp->Heal(static_cast<float>(branch.hpChange));
      if (TaggedObject* tags = hp->TaggedObj()) tags->RemoveTag(TagManager::ETag::AUTO_NoReviveNextMorning);
    } else {
      // A replay raises only the maximum. Healing here would hand out the step's points again on
      // every load. The event tells listeners about the new maximum.
      hp->maxHp += static_cast<float>(branch.hpChange);
      hp->OnHpChange.Invoke();
    }
  }
  for (const eng::Ref<eng::GameObject>& o : branch.objectsToActivate)
    if (o) o->SetActive(true);
  // Runs after the activations, so an object named in both lists ends up switched off.
  for (const eng::Ref<eng::GameObject>& o : branch.objectsToDisable)
    if (o) o->SetActive(false);
}

void BuildSlot::ReplaceMeshExternal(std::shared_ptr<eng::Mesh> mesh) {
  RefreezeMeshes();
  if (eng::MeshFilter* m = mainMesh.get()) m->SetSharedMesh(std::move(mesh));
}

// ---- Activation -----------------------------------------------------------------------------

void BuildSlot::Activate() {
  if (gotActivated) return;
  if (startDeactivated) {
    const BuildSlot* activator = activatorBuilding.get();
    // The comparison is strict: an activatorLevel of 0 opens this slot when the activator's owner
    // reaches level 1. Until then the call changes nothing and can be repeated.
    if (!activator || !(activator->Owner()->level > activatorLevel)) return;
  }
  ActivateIgrnoringActivatorLevel();
}

void BuildSlot::ActivateIgrnoringActivatorLevel() {
  if (gotActivated) return;
  // Set before anything is switched on, so a nested or later call returns at once and the slot is
  // activated a single time.
  gotActivated = true;
  gameObject().SetActive(true);
  ActivateOrDeactivateBuliding(level > 0 ? BuildingState::Built : BuildingState::Blueprint);
}

// Exactly one of the two looks is switched on, and either may be missing.
void BuildSlot::ActivateOrDeactivateBuliding(BuildingState state) {
  const bool built = state == BuildingState::Built;
  if (eng::GameObject* b = buildingParent.get()) b->SetActive(built);
  if (eng::GameObject* b = bluepringParent.get()) b->SetActive(!built);
}

void BuildSlot::SwitchOffBranchObjects() {
  for (const Upgrade& u : upgrades)
    for (const UpgradeBranch& b : u.upgradeBranches)
      for (const eng::Ref<eng::GameObject>& o : b.objectsToActivate)
        if (o) o->SetActive(false);
}

std::vector<std::string> BuildSlot::AuthoringProblems() const {
  std::vector<std::string> problems;
  for (size_t i = 0; i < upgrades.size(); ++i) {
    if (upgrades[i].upgradeBranches.empty())
      problems.push_back("step " + std::to_string(i) + " has no branch");
    for (const UpgradeBranch& b : upgrades[i].upgradeBranches)
      for (const eng::Ref<eng::GameObject>& o : b.objectsToActivate) {
        if (o && o->activeSelf())
          problems.push_back("branch object '" + o->name() + "' of step " + std::to_string(i) +
                             " is authored active");
        if (o)
          for (std::string& p : UpgradeAuthoringProblems(*o))
            problems.push_back(std::move(p) + " in step " + std::to_string(i));
      }
  }
  // A sub-part steps along with its owner, so with a shorter list it would be left behind on the
  // owner's last steps.
  if (IsSubPart() && upgrades.size() < Owner()->upgrades.size())
    problems.push_back("a sub-part with " + std::to_string(upgrades.size()) +
                       " steps under an owner with " +
                       std::to_string(Owner()->upgrades.size()));
  return problems;
}

void BuildSlot::Awake() {
  for (const std::string& p : AuthoringProblems())
    eng::Log::Error("BuildSlot '" + gameObject().name() + "': " + p + ".", this);
}

void BuildSlot::OnEnable() {
  // Branch objects start switched off. After a load, the replay a frame later switches on those of
  // the saved picks, so objects of branches not taken stay hidden.
  SwitchOffBranchObjects();
  StartCoroutine(ChoiceLocking());
  // Set when OnLoad ran while the slot was inactive. Clearing it first keeps a later enable from
  // replaying the picks again.
  if (reapplyPending_) {
    reapplyPending_ = false;
    StartCoroutine(ReapplyLoadedUpgrades());
  }
}

eng::Coroutine BuildSlot::ChoiceLocking() {
  co_await eng::NextFrame();
  const PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->GodOfChoiceEquipped()) co_return;
  const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true);
  LockChoices(entity ? entity->guid : std::string());
}

// Chooses the locked branches from the bytes of the guid instead of a random draw, so a building
// with the same pickable branches gets the same locks each time. Old locks are cleared first,
// which lets the method run again on every enable. With an empty guid the branches stay unlocked.
void BuildSlot::LockChoices(const std::string& guid) {
  for (size_t step = 0; step < upgrades.size(); ++step) {
    auto& branches = upgrades[step].upgradeBranches;
    for (UpgradeBranch& b : branches) b.choiceDetails.disabledInThisMode = false;
    if (guid.empty()) {
      eng::Log::Warning("GUID is null or empty for upgrade: BuildSlot.Upgrade", this);
      continue;
    }
    const int c = static_cast<int>(branches.size());
    // With four branches of which three can be picked, min(4 / 2, 3 - 1) locks two. With two
    // branches and one pickable, min(1, 0) locks none.
    int pickable = 0;
    for (const UpgradeBranch& b : branches) pickable += b.choiceDetails.CanBePicked() ? 1 : 0;
    // Half the branches, but never the last one that could still be picked.
    const int n = std::min(c / 2, std::max(0, pickable - 1));
    int k = 0;
    auto lockable = [&](int i) {
      return !branches[static_cast<size_t>(i)].choiceDetails.disabledInThisMode;
    };
    auto lock = [&](int i) {
      branches[static_cast<size_t>(i)].choiceDetails.disabledInThisMode = true;
      ++k;
    };
    const int len = static_cast<int>(guid.size());
    // Branch i is locked when guid byte i, wrapping at the end, is even. For "a1b2" the bytes are
    // 97, 49, 98 and 50, so with four branches and two locks due, branches 2 and 3 are taken.
    for (int i = 0; i < c && k < n; ++i)
      if (static_cast<unsigned char>(guid[static_cast<size_t>(i % len)]) % 2 == 0 && lockable(i))
        lock(i);
    // Fills up when too few bytes were even, starting at the byte sum modulo the branch count and
    // visiting each branch once. For "a1" with two branches both bytes are odd; the sum 146 gives
    // index 0, so branch 0 is locked. A step without branches has n = 0 and never reaches the
    // modulo.
    if (k < n) {
      int sum = 0;
      for (unsigned char ch : guid) sum += ch;
      for (int j = 1; j <= c && k < n; ++j) {
        const int i = ((sum % c) + j - 1) % c;
        if (lockable(i)) lock(i);
      }
    }
    int locked = 0;
    for (const UpgradeBranch& b : branches) locked += b.choiceDetails.disabledInThisMode ? 1 : 0;
    if (locked != n)
      eng::Log::Warning("Mismatch in disabled branches for upgrade BuildSlot.Upgrade. Expected: " +
                            std::to_string(n) + ", Actual: " + std::to_string(locked),
                        this);
  }
}

void BuildSlot::Start() {
  started_ = true;
  requiredRoot = this;
  BuildSlot* activator = activatorBuilding.get();
  // These back links exist only once this Start has run; before that the activator does not know
  // of this slot.
  if (activator) activator->isActivatorOf.emplace_back(this);
  BuildSlot* root = this;
  // Climbs through every activator, sub-part or not, unlike Owner. If C waits for B and B for A,
  // the root of C is A. The count of 64 ends the climb when the links form a loop.
  for (int guard = 0; root->activatorBuilding && guard < 64; ++guard)
    root = root->activatorBuilding.get();
  requiredRoot = root;
  if (root != this) root->isRootOf.emplace_back(this);
  if (activator) activator->builtSlotsThatRelyOnThisBuilding.emplace_back(this);
  if (startDeactivated) {
    // Connected before the slot hides itself, since the activator's upgrade is what will show it
    // again.
    if (activator) activatorListener_ = activator->OnUpgrade.Connect(this, [this] { Activate(); });
    gameObject().SetActive(false);
    Activate();  // the activator may already be past the level (a reload)
  } else {
    Activate();
  }
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->RegisterDaytimeSensitiveObject(this);
}

void BuildSlot::OnDestroy() { activatorListener_ = {}; }

// Only an unbuilt slot shows a blueprint, so it is put away for the night and OnDawn_AfterSunrise
// brings it back; a built slot is left alone.
void BuildSlot::OnDusk() {
  if (level == 0) {
    if (eng::GameObject* b = bluepringParent.get()) b->SetActive(false);
  }
}

void BuildSlot::OnDawn_AfterSunrise() {
  if (level == 0) {
    if (eng::GameObject* b = bluepringParent.get()) b->SetActive(true);
  }
}

// ---- Previews -------------------------------------------------------------------------------

const std::vector<eng::Ref<eng::GameObject>>& BuildSlot::GetGameObjectsThatWillUnlockWhenUpgraded(
    int branchNumber) const {
  // A static list, because the method returns a reference that must outlive the call.
  static const std::vector<eng::Ref<eng::GameObject>> kNone;
  if (level < 0 || level >= static_cast<int>(upgrades.size())) return kNone;
  const auto& branches = upgrades[static_cast<size_t>(level)].upgradeBranches;
  if (branches.empty()) return kNone;
  const int n = static_cast<int>(branches.size());
  // Wraps in both directions, as % keeps the sign of a negative number: with three branches, -1
  // gives 2 and 4 gives 1.
  return branches[static_cast<size_t>(((branchNumber % n) + n) % n)].objectsToActivate;
}

// Activation needs a level above activatorLevel, so the slots whose value equals the present level
// are the ones the next step opens.
std::vector<BuildSlot*> BuildSlot::GetBuildSlotsThatWillUnlockWhenUpgraded() const {
  std::vector<BuildSlot*> out;
  for (const eng::Ref<BuildSlot>& s : builtSlotsThatRelyOnThisBuilding)
    if (BuildSlot* slot = s.get(); slot && slot->activatorLevel == level) out.push_back(slot);
  return out;
}

void BuildSlot::CollectMeshFilters(const eng::GameObject& root, bool includeInactive,
                                   std::vector<eng::MeshFilter*>& out) {
  // Without inactive objects, an inactive parent cuts off its whole subtree. Otherwise a parent's
  // filter comes before those of its children.
  if (!includeInactive && !root.activeInHierarchy()) return;
  if (eng::MeshFilter* m = root.GetComponent<eng::MeshFilter>()) out.push_back(m);
  for (const eng::Transform* child : root.transform().children())
    CollectMeshFilters(child->gameObject(), includeInactive, out);
}

int BuildSlot::GetBlueprintPreviewsThatWillUnlockWhenUpgraded(
    std::vector<eng::MeshFilter*>& out) const {
  out.clear();
  for (const eng::Ref<BuildSlot>& ref : builtSlotsThatRelyOnThisBuilding) {
    const BuildSlot* s = ref.get();
    if (!s || s->activatorLevel != level) continue;
    // A sub-part is built together with its owner's step, so its finished building is previewed
    // even though it is not built yet.
    const eng::GameObject* look =
        s->State() == BuildingState::Built || s->IsSubPart() ? s->buildingParent.get()
                                                            : s->bluepringParent.get();
    // The look of a slot still hidden is switched on as authored: its own switches decide.
    if (look) CollectMeshFilters(*look, true, out);
  }
  return static_cast<int>(out.size());
}

// ---- Texts ----------------------------------------------------------------------------------

std::string BuildSlot::ReturnTooltip() const {
  // For a sub-part the first test speaks for the owner, so its own range and branches are checked
  // as well. This also guarantees that the value sets below are not empty.
  if (!CanBeUpgraded() || level < 0 || level >= static_cast<int>(upgrades.size()) ||
      upgrades[static_cast<size_t>(level)].upgradeBranches.empty())
    return {};
  auto tr = [](const std::string& key) { return TextTranslator::Translate(key); };
  const std::string arrow = "<sprite name=\"arrow_right\">";
  const std::string heart = "<sprite name=\"heart\">";
  const std::string coin = "<sprite name=\"coin\">";
  std::string out = "<style=\"Tooltip Header\">" +
                    tr(level == 0 ? "Tooltip/Build" : "Tooltip/Upgrade Building") + " " +
                    tr(LOCIDENTIFIER_NAME()) + ":</style>\n";
  out += "<style=\"Tooltip Default\">" + tr(GET_LOCIDENTIFIER_UPGRADE(level)) + "</style>\n";
  out += "<style=\"Tooltip Numerals\">";
  const Hp* hp = gameObject().GetComponentInChildren<Hp>(true);
  const int h = hp ? static_cast<int>(hp->maxHp) : 0;
  // Sets sort the values and merge equal ones: 100 points with branch changes of 50, 20 and 50
  // read "120/150".
  std::set<int> hps, incomes;
  for (const UpgradeBranch& b : upgrades[static_cast<size_t>(level)].upgradeBranches) {
    incomes.insert(goldIncome + b.goldIncomeChange);
    hps.insert(h + b.hpChange);
  }
  auto join = [](const std::set<int>& values) {
    std::string j;
    for (int v : values) {
      if (!j.empty()) j.push_back('/');
      j.append(std::to_string(v));
    }
    return j;
  };
  if (level == 0) {
    out += "\n" + arrow + " " + join(hps) + heart;
    out += "\n" + arrow + " " + join(incomes) + coin;
  } else {
    out += "\n" + std::to_string(h) + heart;
    // The arrow and new values appear only when some branch changes the number; a lone value equal
    // to the present one is left out.
    if (hps.size() > 1 || *hps.begin() != h) out += " " + arrow + " " + join(hps) + heart;
    out += "\n" + std::to_string(goldIncome) + coin;
    if (incomes.size() > 1 || *incomes.begin() != goldIncome)
      out += " " + arrow + " " + join(incomes) + coin;
  }
  return out + "</style>";
}

// The number is the level before the step, so the first build uses the key ending in "Upgrade 0".
std::string BuildSlot::GET_LOCIDENTIFIER_UPGRADE(int n) const {
  return LOCIDENTIFIER_NAME() + " Upgrade " + std::to_string(n);
}

std::string BuildSlot::GET_LOCIDENTIFIER_CHOICENAME(const Choice& choice) const {
  return LOCIDENTIFIER_NAME() + " Choice " + choice.name;
}

std::string BuildSlot::GET_LOCIDENTIFIER_CHOICEDESCRIPTION(const Choice& choice) const {
  return GET_LOCIDENTIFIER_CHOICENAME(choice) + " Description";
}

// ---- Saving ---------------------------------------------------------------------------------

void BuildSlot::OnLoad(const std::string& guid) {
  const int steps = static_cast<int>(upgrades.size());
  int loadedLevel = 0;
  if (MatchSaveLoadHandler::TryLoadValue(guid, "level", loadedLevel)) {
    // The level is settled first because the trimming of picks and the stored cost below depend on
    // it. A saved 5 on a slot with three steps becomes 3.
    const int clamped = std::clamp(loadedLevel, 0, steps);
    if (clamped != loadedLevel)
      eng::Log::Warning("BuildSlot '" + gameObject().name() + "': saved level " +
                            std::to_string(loadedLevel) + " is outside 0.." +
                            std::to_string(steps) + "; " + std::to_string(clamped) + " is used.",
                        this);
    level = clamped;
    // A built slot shows itself; an unbuilt one still waits for its activator (whose level
    // the same load restores), so a reload shows no blueprint early.
    if (level > 0) startDeactivated = false;
  }
  std::vector<int> applied;
  if (MatchSaveLoadHandler::TryLoadValue(guid, "appliedUpgrades", applied) && !applied.empty()) {
    std::vector<int> checked;
    for (size_t i = 0; i < applied.size(); ++i) {
      const int branches =
          i < upgrades.size() ? static_cast<int>(upgrades[i].upgradeBranches.size()) : 0;
      if (applied[i] < 0 || applied[i] >= branches) {
        eng::Log::Warning("BuildSlot '" + gameObject().name() + "': saved branch " +
                              std::to_string(applied[i]) + " of step " + std::to_string(i) +
                              " does not exist; skipped.",
                          this);
        // The placeholder keeps later picks at the index of their own step; the replay skips
        // negative entries.
        checked.push_back(-1);
        continue;
      }
      checked.push_back(applied[i]);
    }
    appliedUpgrades = std::move(checked);
  }
  if (static_cast<int>(appliedUpgrades.size()) > level) {
    eng::Log::Warning("BuildSlot '" + gameObject().name() + "': " +
                          std::to_string(appliedUpgrades.size()) +
                          " saved branches for level " + std::to_string(level) +
                          "; the extra ones are dropped.",
                      this);
    appliedUpgrades.resize(static_cast<size_t>(level));
  }
  int cost = 0;
  // A stored 0 counts as no price and leaves the authored one. A slot at its last level has no
  // next step to put a price on.
  if (MatchSaveLoadHandler::TryLoadValue(guid, "NextUpgradeOrBuildCost", cost) && cost != 0 &&
      level < steps) {
    upgrades[static_cast<size_t>(level)].cost = cost;
    upgradesWithCostsLoadedFromSave.push_back(level);
  }
  // The level loads its save while it is created, before this slot is switched on: the
  // sequence starts when it is.
  if (isActiveAndEnabled())
    StartCoroutine(ReapplyLoadedUpgrades());
  else
    reapplyPending_ = true;
}

// Applies the effects of the saved picks without touching the level, which OnLoad has already
// restored, and without raising upgrade events. The wait of a frame puts it after the switching
// off in OnEnable. The finished event is raised even when there was nothing to replay.
eng::Coroutine BuildSlot::ReapplyLoadedUpgrades() {
  co_await eng::NextFrame();
  const size_t n = std::min(appliedUpgrades.size(), upgrades.size());
  for (size_t i = 0; i < n; ++i) {
    const int b = appliedUpgrades[i];
    if (b < 0 || b >= static_cast<int>(upgrades[i].upgradeBranches.size())) continue;
    ApplyLocalUpgradeChanges(upgrades[i].upgradeBranches[static_cast<size_t>(b)], true);
  }
  OnAfterDelayedLoadFinished.Invoke();
}

void BuildSlot::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "level", level);
  MatchSaveLoadHandler::SaveValue(guid, "appliedUpgrades", appliedUpgrades);
  // Only the price of the next step is stored, and OnLoad puts it back at the same index because
  // it restores the level first.
  if (level < static_cast<int>(upgrades.size()))
    MatchSaveLoadHandler::SaveValue(guid, "NextUpgradeOrBuildCost",
                                    upgrades[static_cast<size_t>(level)].cost);
}

}  // namespace vostamar

/*
 * Works out how far a slot's weapons reach and asks the ring handler to show or hide rings, each
 * identified by this object and a kind. There are two paths. Activate starts a coroutine that
 * recomputes the built and preview ranges every frame, while DisplayAllTowerRange runs on focus
 * and on upgrade, load, option and time-of-day events and handles the BuiltAll ring alone. Both
 * measure weapons with RangeOf and count them only by day, at a slot that is built or focused.
 * Deactivate ends the first path and hides the rings of both.
 */
#include "menus/hud/building_range_indicator.h"

#include <algorithm>
#include <cmath>

#include "combat/auto_attack.h"
#include "core/day_night_cycle.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/shrine.h"
#include "economy/tower_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "menus/hud/range_indicator_handler.h"
#include "progression/perks/perk_destroy_game_object_modifyer.h"
#include "progression/perks/perk_range_modifyer.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

namespace {
using Kind = RangeIndicatorHandler::IndicatorType;
constexpr float kLift = 0.04f;  // above the ground, so the ring never fights it

// Looks at the object itself, not its children. An object that carries the perk component still
// counts as long as the perk reports no removal.
bool GoingToBeDestroyed(const eng::GameObject& go) {
  const auto* perk = go.GetComponent<PerkDestroyGameObjectModifyer>();
  return perk && perk->IsGoingToBeDestroyed();
}

// Without a cycle it is never night, so ranges show as by day.
bool IsNight() {
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

// The tolerance is absolute: 12 and 12.0005 count as equal, 12 and 12.01 do not. It keeps a
// preview ring from being drawn on top of a built ring of the same size.
bool RoughlyEqual(float a, float b) { return std::abs(a - b) < 1e-3f; }

// Without a settings manager the option counts as off.
bool RangesOnInteract() {
  const SettingsManager* settings = SettingsManager::instance.get();
  return settings && settings->DisplayTowerRangesOnInteract();
}
}  // namespace

void BuildingRangeIndicator::Describe(eng::Fields<BuildingRangeIndicator>& f) {
  f.Field("weaponsParent", &BuildingRangeIndicator::weaponsParent);
  f.Field("buildSlot", &BuildingRangeIndicator::buildSlot);
  f.Field("interactor", &BuildingRangeIndicator::interactor);
  f.Field("optionalShrine", &BuildingRangeIndicator::optionalShrine);
  f.Field("onActivate", &BuildingRangeIndicator::onActivate);
  f.Field("onDeactivate", &BuildingRangeIndicator::onDeactivate);
  f.Method("Activate", &BuildingRangeIndicator::Activate);
  f.Method("Deactivate", &BuildingRangeIndicator::Deactivate);
  f.Method("OnFocus", &BuildingRangeIndicator::OnFocus);
  f.Method("OnUnfocus", &BuildingRangeIndicator::OnUnfocus);
  f.Method("DisplayAllTowerRange", &BuildingRangeIndicator::DisplayAllTowerRange);
}

// Takes the assigned slot first, then one on the parent, then one on this object, and keeps what
// it finds. While nothing is found each call searches again, so callers must expect null.
BuildSlot* BuildingRangeIndicator::Slot() {
  if (!buildSlot)
    if (eng::Transform* parent = transform().parent()) buildSlot = parent->gameObject().GetComponent<BuildSlot>();
  if (!buildSlot) buildSlot = gameObject().GetComponent<BuildSlot>();
  return buildSlot.get();
}

// Searches wider than Slot does: the parent's whole subtree, so an interactor on a sibling object
// is found too, and only then this object.
BuildingInteractor* BuildingRangeIndicator::Interactor() {
  if (!interactor)
    if (eng::Transform* parent = transform().parent())
      interactor = parent->gameObject().GetComponentInChildren<BuildingInteractor>(true);
  if (!interactor) interactor = gameObject().GetComponent<BuildingInteractor>();
  return interactor.get();
}

// Rings centre on the slot (its interactor may stand aside, as a shrine's does).
glm::vec3 BuildingRangeIndicator::RingPosition() {
  // Without a slot the ring centres on this object instead.
  const BuildSlot* slot = Slot();
  const eng::Transform& at = slot ? slot->transform() : transform();
  return at.position() + glm::vec3(0, kLift, 0);
}

bool BuildingRangeIndicator::SlotBuilt() {
  const BuildSlot* slot = Slot();
  return slot && slot->State() == BuildSlot::BuildingState::Built;
}

bool BuildingRangeIndicator::InteractorFocused() {
  const BuildingInteractor* i = Interactor();
  return i && i->Focussed();
}

// The widest target rule decides. Rules of 8 and 12 with an active perk of 1.5 give 18. Zero means
// the weapon does not count, and callers drop it on that value.
float BuildingRangeIndicator::RangeOf(const eng::GameObject& child) {
  if (GoingToBeDestroyed(child)) return 0;
  const AutoAttack* attack = child.GetComponentInChildren<AutoAttack>(true);
  if (!attack) return 0;
  // A range perk not started yet has not lengthened the rules: its factor counts here.
  const PerkRangeModifyer* perk = child.GetComponentInChildren<PerkRangeModifyer>(true);
  const float factor = perk && perk->IsActive() ? perk->rangeMultiplyer : 1;
  float range = 0;
  for (const TargetPriority& rule : attack->targetPriorities) range = std::max(range, factor * rule.range);
  return range;
}

void BuildingRangeIndicator::Start() { Subscribe(); }

// Can be called again at any time. The slot is connected once, and each manager is compared with
// the one last subscribed to, so one that appears after Start, or replaces another, is picked up
// by the next Activate.
void BuildingRangeIndicator::Subscribe() {
  if (BuildSlot* slot = Slot(); slot && !upgraded_.connected()) {
    upgraded_ = slot->OnUpgrade.Connect(this, [this] { DisplayAllTowerRange(); });
    loaded_ = slot->OnAfterDelayedLoadFinished.Connect(this, [this] { DisplayAllTowerRange(); });
  }
  if (SettingsManager* s = SettingsManager::instance.get(); s && subscribedSettings_.get() != s) {
    option_ = s->onDisplayTowerRangeChange.Connect(this, [this] { DisplayAllTowerRange(); });
    subscribedSettings_ = s;
  }
  if (DayNightCycle* c = DayNightCycle::instance.get(); c && subscribedCycle_.get() != c) {
    timeChange_ = c->OnTimeChange.Connect(this, [this] { DisplayAllTowerRange(); });
    subscribedCycle_ = c;
  }
}

void BuildingRangeIndicator::Activate() {
  // Stops a running sequence first, so two of them never drive the same rings.
  StopCoroutine(tickRoutine);
  Subscribe();
  // A disabled component starts no sequence, but onActivate is raised all the same.
  if (isActiveAndEnabled()) tickRoutine = StartCoroutine(Tick());
  onActivate.Invoke();
}

void BuildingRangeIndicator::Deactivate() {
  StopCoroutine(tickRoutine);
  if (RangeIndicatorHandler* rings = RangeIndicatorHandler::instance.get()) {
    // With the option off, DisplayAllTowerRange hides this kind itself, so it needs hiding here
    // only while the option is on.
    if (RangesOnInteract()) rings->HideIndicator(this, Kind::BuiltAll);
    rings->HideIndicator(this, Kind::Built);
    rings->HideIndicator(this, Kind::Preview);
    rings->HideIndicator(this, Kind::PreviewAll);
    if (optionalShrine) rings->HideIndicator(this, Kind::Special);
  }
  onDeactivate.Invoke();
}

void BuildingRangeIndicator::OnFocus() {
  // Must be set before the call, which returns at once for an unfocused slot when the option is
  // on.
  focused = true;
  DisplayAllTowerRange();
}

void BuildingRangeIndicator::OnUnfocus() {
  focused = false;
  Deactivate();
}

// Enabling the component does not resume the sequence; that takes another Activate.
void BuildingRangeIndicator::OnDisable() { StopCoroutine(tickRoutine); }

void BuildingRangeIndicator::OnDestroy() {
  // The slot, the settings and the day cycle can outlive this object, and their handlers capture
  // it.
  upgraded_.Disconnect();
  loaded_.Disconnect();
  option_.Disconnect();
  timeChange_.Disconnect();
}

eng::Coroutine BuildingRangeIndicator::Tick() {
  // Has no end of its own: it runs until StopCoroutine is called on its handle.
  for (;;) {
    TickOnce();
    co_await eng::NextFrame();
  }
}

void BuildingRangeIndicator::TickOnce() {
  RangeIndicatorHandler* rings = RangeIndicatorHandler::instance.get();
  float built = 0, preview = 0;
  bool somethingBuilt = false, previewing = false;
  // When this fails both ranges stay 0 and both flags false, which makes the code below hide the
  // built and preview rings.
  if (!IsNight() && (SlotBuilt() || InteractorFocused())) {
    if (eng::Transform* parent = weaponsParent.get()) {
      for (eng::Transform* t : parent->children()) {
        const eng::GameObject& child = t->gameObject();
        // A child switched off itself is skipped here, but it may still count below as something
        // the upgrade unlocks.
        if (!child.activeSelf()) continue;
        const float r = RangeOf(child);
        if (r <= 0) continue;
        // The same test of range sorts the weapon by its parents: standing in the scene it adds to
        // the built range, under a switched-off parent to the preview.
        if (child.activeInHierarchy()) {
          built = std::max(built, r);
          somethingBuilt = true;
        } else {
          preview = std::max(preview, r);
          previewing = true;
        }
      }
    }
    // Adds what the branch now being previewed would unlock, on top of the blueprint weapons
    // already found.
    if (BuildSlot* slot = Slot(); slot && slot->CanBeUpgraded()) {
      for (const eng::Ref<eng::GameObject>& go :
           slot->GetGameObjectsThatWillUnlockWhenUpgraded(
               BuildingInteractor::CurrentUpgradePreviewBranchNumber())) {
        if (!go || GoingToBeDestroyed(*go)) continue;
        if (const float r = RangeOf(*go); r > 0) {
          preview = std::max(preview, r);
          previewing = true;
        }
        // A tower upgrade scales the branch's reach; the walk ends with the first one.
        if (const TowerUpgrade* upgrade = go->GetComponent<TowerUpgrade>()) {
          // List order matters: weapons listed before the upgrade are scaled with the preview so
          // far, and later ones are not looked at. A preview of 10 with a factor of 1.2 becomes
          // 12.
          preview *= upgrade->RangeMulti();
          previewing = true;
          break;
        }
      }
    }
  }
  // Stored before the check for a ring handler, so BuiltRange and PreviewRange are current even
  // when nothing can be drawn.
  builtRange_ = built;
  previewRange_ = preview;
  if (!rings) return;
  const glm::vec3 at = RingPosition();
  // A shrine's collection reach shows until it wakes.
  if (const Shrine* shrine = optionalShrine.get()) {
    if (!shrine->ShrineHasBeenActivated())
      rings->ShowIndicator(at, shrine->CollectionRange(), this, Kind::Special);
    else
      rings->HideIndicator(this, Kind::Special);
  }
  if (somethingBuilt)
    rings->ShowIndicator(at, built, this, Kind::Built);
  else
    rings->HideIndicator(this, Kind::Built);
  const BuildSlot* slot = Slot();
  const ChoiceManager* choices = ChoiceManager::instance.get();
  // True only while a choice is open that was started from this very slot.
  const bool choosing = choices && choices->ChoiceRunning() && slot &&
                        choices->currentOriginBuildSlot.get() == slot;
  if (RangesOnInteract()) {
    // A slot above level 0 shows its preview only during its own choice. At level 0, built 0 and
    // preview 12 show a ring at once; at level 1, built 12 and preview 15 wait for the choice.
    const bool hide = RoughlyEqual(preview, built) || !previewing ||
                      (!choosing && slot && slot->Level() > 0);
    if (hide)
      rings->HideIndicator(this, Kind::PreviewAll);
    else
      rings->ShowIndicator(at, preview, this, Kind::PreviewAll);
  } else {
    // The option may have been switched off while this ring was up, and this branch no longer
    // shows it.
    rings->HideIndicator(this, Kind::PreviewAll);
    if (!previewing || RoughlyEqual(preview, built))
      rings->HideIndicator(this, Kind::Preview);
    else
      rings->ShowIndicator(at, preview, this, Kind::Preview);
  }
}

void BuildingRangeIndicator::DisplayAllTowerRange() {
  const bool option = RangesOnInteract();
  // With the option on, only the focused slot goes on. With it off, an unfocused slot still
  // continues, so that its ring gets hidden below.
  if (!focused && option) return;
  RangeIndicatorHandler* rings = RangeIndicatorHandler::instance.get();
  if (!rings) return;
  const bool night = IsNight();
  float range = 0;
  // Takes only children active in the scene, so blueprint weapons, which count as preview in
  // TickOnce, do not widen this ring.
  if (!night && (SlotBuilt() || InteractorFocused()))
    if (eng::Transform* parent = weaponsParent.get())
      for (eng::Transform* t : parent->children())
        if (t->gameObject().activeInHierarchy()) range = std::max(range, RangeOf(t->gameObject()));
  // The time-change event brings the code here at nightfall, which clears a ring shown during the
  // day.
  if (!option || night)
    rings->HideIndicator(this, Kind::BuiltAll);
  else if (range > 0)
    rings->ShowIndicator(RingPosition(), range, this, Kind::BuiltAll);
}

}  // namespace vostamar

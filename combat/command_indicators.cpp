/*
 * Shows the player what commanding units is doing, through four independent behaviours. Building
 * selectors keep themselves in a static list while enabled; FindClosestToPoint searches that list,
 * and CustomUpdate fills the ring of the one it is given and, when full, passes the building's
 * units to CommandUnits. The radius animation is a small state machine driven by elapsed time. The
 * type icon polls the command state each frame, while the group icon reacts to events and needs
 * Update just for its delayed hide.
 */
#include "combat/command_indicators.h"

#include <algorithm>
#include <limits>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "menus/hud/control_group_ui_helper.h"
#include "menus/hud/select_unit_ui.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

// ---- Building selection ------------------------------------------------------------------------

std::vector<eng::Ref<UnitProductionSelector>> UnitProductionSelector::allUnitProductionSelectors;

void UnitProductionSelector::Describe(eng::Fields<UnitProductionSelector>& f) {
  f.Field("unitSprite", &UnitProductionSelector::unitSprite);
  f.Field("selectUnitUI", &UnitProductionSelector::selectUnitUI);
  f.Field("measureDistanceCollider", &UnitProductionSelector::measureDistanceCollider);
  f.Field("selectSpeed", &UnitProductionSelector::selectSpeed);
  f.Field("deselectSpeed", &UnitProductionSelector::deselectSpeed);
}

void UnitProductionSelector::OnEnable() {
  auto& all = allUnitProductionSelectors;
  // Guards against a second entry for the same selector.
  if (std::none_of(all.begin(), all.end(),
                   [&](const eng::Ref<UnitProductionSelector>& r) { return r.get() == this; }))
    all.emplace_back(this);
  // The ring survives a disable, so enabling again reuses it. It is a child of the selector but is
  // placed at the position of the selector's parent, when there is one.
  if (!mySelectUnitUI && selectUnitUI.valid()) {
    eng::GameObject* ring = eng::Instantiate(selectUnitUI, &transform());
    if (ring) {
      eng::Transform* parent = transform().parent();
      ring->transform().SetPosition(parent ? parent->position() : transform().position());
      mySelectUnitUI = eng::Ref<SelectUnitUI>(ring->GetComponentInChildren<SelectUnitUI>());
    }
  }
}

void UnitProductionSelector::OnDisable() {
  auto& all = allUnitProductionSelectors;
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const eng::Ref<UnitProductionSelector>& r) {
                             // Expired references are swept out along with this selector.
                             return !r || r.get() == this;
                           }),
            all.end());
}

UnitProductionSelector* UnitProductionSelector::FindClosestToPoint(const glm::vec3& point,
                                                                   float& distanceFromCollider) {
  distanceFromCollider = std::numeric_limits<float>::max();
  UnitProductionSelector* best = nullptr;
  auto& all = allUnitProductionSelectors;
  // Going backwards lets an expired entry be erased in place: the entries that shift down have
  // already been visited.
  for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
    UnitProductionSelector* s = all[static_cast<size_t>(i)].get();
    if (!s) {
      all.erase(all.begin() + i);
      continue;
    }
    eng::Collider* c = s->measureDistanceCollider.get();
    // A selector without an active collider cannot be chosen, but it stays in the list for when
    // the collider comes back.
    if (!c || !c->isActiveAndEnabled()) continue;
    const float d = eng::Distance(point, c->ClosestPoint(point));
    // Walking from the last, a tie goes to the later one.
    if (d < distanceFromCollider) {
      distanceFromCollider = d;
      best = s;
    }
  }
  return best;
}

void UnitProductionSelector::ShowRing(bool visible) {
  if (SelectUnitUI* ring = mySelectUnitUI.get())
    ring->UpdateState(visible, visible ? unitSprite : nullptr, visible ? currentSelectProgress : 0);
}

void UnitProductionSelector::CustomUpdate(UnitProductionSelector* standingInSelectRangeOf,
                                          bool selectButtonPressed, bool smartCommand, float dt) {
  // A copy: commanding the units may enable or disable selectors.
  const std::vector<eng::Ref<UnitProductionSelector>> all = allUnitProductionSelectors;
  for (const auto& ref : all) {
    UnitProductionSelector* s = ref.get();
    if (!s || s == standingInSelectRangeOf) continue;
    // Progress on a building is lost at once when another one, or none, is in range; the slower
    // drain below applies just to the building still in range.
    s->currentSelectProgress = 0;
    if (SelectUnitUI* ring = s->mySelectUnitUI.get()) ring->UpdateState(false, nullptr, 0);
  }
  UnitProductionSelector* s = standingInSelectRangeOf;
  if (!s) return;
  if (selectButtonPressed) {
    const float before = s->currentSelectProgress;
    s->currentSelectProgress += s->selectSpeed * dt;
    // Fires on the crossing to full, not while full. At selectSpeed 1, 0.99 plus a 0.02 s frame
    // gives 1.01 and commands the units; the clamp then leaves 1, so the next held frame starts at
    // 1 and does nothing. Releasing drains the ring below 1, and refilling it commands them again.
    if (before < 1 && s->currentSelectProgress >= 1) s->CommandAllMyUnits(smartCommand);
  } else {
    s->currentSelectProgress -= s->deselectSpeed * dt;
  }
  s->currentSelectProgress = std::clamp(s->currentSelectProgress, 0.0f, 1.0f);
  s->ShowRing(true);
}

void UnitProductionSelector::CommandAllMyUnits(bool smartCommand) {
  CommandUnits* command = CommandUnits::instance.get();
  if (!command) return;
  // Copied, so a change to the child list during OnUnitAdd does not upset the loop. Just direct
  // children are considered, and those without a TaggedObject are passed over.
  const std::vector<eng::Transform*> children = transform().children();
  for (eng::Transform* child : children) {
    if (!child || !child->gameObject().activeInHierarchy()) continue;
    if (TaggedObject* t = child->GetComponent<TaggedObject>()) command->OnUnitAdd(t, smartCommand);
  }
}

// ---- Command radius ----------------------------------------------------------------------------

void UnitCommandRadiusAnimation::Describe(eng::Fields<UnitCommandRadiusAnimation>& f) {
  f.Field("animationCurve", &UnitCommandRadiusAnimation::animationCurve);
  f.Field("hideCurve", &UnitCommandRadiusAnimation::hideCurve);
  f.Field("animationTime", &UnitCommandRadiusAnimation::animationTime);
  f.Field("hideTime", &UnitCommandRadiusAnimation::hideTime);
}

void UnitCommandRadiusAnimation::Start() {
  // An Activate that came before Start has set the flag, and the radius then stays visible.
  if (!active) gameObject().SetActive(false);
}

void UnitCommandRadiusAnimation::SetScale(float s) {
  transform().SetLocalScale(glm::vec3(s));
}

void UnitCommandRadiusAnimation::Activate() {
  active = true;
  gameObject().SetActive(true);
  phase_ = Phase::Growing;
  elapsed_ = 0;
  // Set right away, so the old scale does not show until the next Update. Growth restarts from the
  // beginning, even when it interrupts a shrink.
  SetScale(animationTime > 0 ? animationCurve.Evaluate(0) : 0);
}

void UnitCommandRadiusAnimation::Deactivate() {
  active = false;
  // Nothing is visible to shrink when the object is already off. Otherwise the shrink starts from
  // the beginning, also when one is already running.
  if (!gameObject().activeSelf()) return;
  phase_ = Phase::Shrinking;
  elapsed_ = 0;
}

void UnitCommandRadiusAnimation::Update() {
  const float dt = eng::Time::deltaTime();
  if (phase_ == Phase::Growing) {
    elapsed_ += dt;
    if (elapsed_ <= animationTime) {
      // At 0.2 s of 0.25 the curve is read at 0.8. The test for a time of 0 matters in a frame
      // with zero delta, where the division would be 0 / 0.
      SetScale(animationTime > 0 ? animationCurve.Evaluate(std::clamp(elapsed_ / animationTime, 0.0f, 1.0f)) : 0);
    } else {
      // Ends on exactly 1, whatever value the curve has at its end.
      SetScale(1);
      phase_ = Phase::None;
    }
  } else if (phase_ == Phase::Shrinking) {
    elapsed_ += dt;
    if (elapsed_ <= hideTime) {
      SetScale(hideTime > 0 ? hideCurve.Evaluate(std::clamp(elapsed_ / hideTime, 0.0f, 1.0f)) : 0);
    } else {
      SetScale(0);
      phase_ = Phase::None;
      // Switched off after the shrink has played, since Deactivate leaves the object active for
      // it.
      gameObject().SetActive(false);
    }
  }
}

// ---- Unit type icon ----------------------------------------------------------------------------

void UnitTypeDisplay::Describe(eng::Fields<UnitTypeDisplay>& f) {
  f.Field("displayParent", &UnitTypeDisplay::displayParent);
  f.Field("ranged", &UnitTypeDisplay::ranged);
  f.Field("icon", &UnitTypeDisplay::icon);
  f.Field("hp", &UnitTypeDisplay::hp);
}

void UnitTypeDisplay::Start() {
  if (!commandingUnits) commandingUnits = eng::Ref<CommandUnits>(CommandUnits::instance.get());
  if (!hp) hp = eng::Ref<Hp>(GetComponentInParent<Hp>());
  ColorAndLightManager* colours = ColorAndLightManager::Instance();
  if (colours && colours->CurrentColorScheme()) {
    const Colorscheme& scheme = *colours->CurrentColorScheme();
    // Without a colour scheme, originalColor keeps the value it had, white by default.
    originalColor = ranged ? scheme.allyRangedIndicatorColor : scheme.allyMeleeIndicatorColor;
  }
  if (eng::Image* i = icon.get()) i->SetColor(originalColor);
}

void UnitTypeDisplay::Update() {
  eng::GameObject* parent = displayParent.get();
  if (!parent) return;
  Hp* h = hp.get();
  // Falls back to the instance on each frame, which covers a CommandUnits that did not exist yet
  // at Start.
  CommandUnits* command = commandingUnits ? commandingUnits.get() : CommandUnits::instance.get();
  // A unit without an Hp counts as alive; without a CommandUnits the icon is hidden.
  const bool shown = (!h || h->Alive()) && command && command->ShouldShowUnitTypes();
  if (parent->activeSelf() != shown) parent->SetActive(shown);
}

void UnitTypeDisplay::SetSelected(bool selected) {
  if (eng::Image* i = icon.get()) i->SetColor(selected ? eng::Color::White() : originalColor);
}

// ---- Group icon --------------------------------------------------------------------------------

void UnitGroupIndicator::GroupIcon::Describe(eng::Fields<GroupIcon>& f) {
  f.Field("groupTag", &GroupIcon::groupTag);
  f.Field("sprite", &GroupIcon::sprite);
  f.Field("mat", &GroupIcon::mat);
}

void UnitGroupIndicator::Describe(eng::Fields<UnitGroupIndicator>& f) {
  f.Field("groups", &UnitGroupIndicator::groups);
  f.Field("removeTime", &UnitGroupIndicator::removeTime);
}

void UnitGroupIndicator::Start() {
  if (!groupIndicator) groupIndicator = eng::Ref<eng::Image>(GetComponent<eng::Image>());
  if (!taggedObject) taggedObject = eng::Ref<TaggedObject>(GetComponentInParent<TaggedObject>());
  if (TaggedObject* t = taggedObject.get())
    groupChanged_ = t->onUnitGroupChanged.Connect(this, [this] { OnUnitGroupChanged(); });
  if (SettingsManager* s = SettingsManager::Instance())
    settingChanged_ = s->onEnableControlGroupsChange.Connect(this, [this] { Refresh(); });
  // The events report later changes, so the group the unit is already in has to be read once here.
  OnUnitGroupChanged();
}

void UnitGroupIndicator::Show(bool shown) {
  if (eng::Image* i = groupIndicator.get()) i->SetEnabled(shown);
}

void UnitGroupIndicator::OnUnitGroupChanged() {
  eng::Image* image = groupIndicator.get();
  if (!image) return;
  // Comes before the setting is checked, so the HUD flags are refreshed even when this icon ends
  // up hidden.
  if (ControlGroupUIHelper* hud = ControlGroupUIHelper::instance.get()) hud->RefreshGroupFlags();
  SettingsManager* settings = SettingsManager::Instance();
  if (!settings || !settings->EnableControlGroups()) {
    hideIn_ = -1;
    Show(false);
    return;
  }
  TaggedObject* t = taggedObject.get();
  // A unit in two groups shows the one listed earlier in groups, not the one it joined last.
  for (const GroupIcon& g : groups) {
    if (!t || !t->Contains(g.groupTag)) continue;
    // Back in a group: a hide still pending from leaving the last one must not happen.
    hideIn_ = -1;
    image->SetSprite(g.sprite);
    image->SetColor(g.mat);
    Show(true);
    return;
  }
  // A countdown already running is kept: with 0.2 s left of 0.5, another change without a matching
  // group does not start it over.
  if (hideIn_ < 0) hideIn_ = removeTime;
}

void UnitGroupIndicator::Update() {
  // Negative means nothing is pending. A value of 0 still counts as pending, so a removeTime of 0
  // hides the icon on the next Update with time passing.
  if (hideIn_ < 0) return;
  hideIn_ -= eng::Time::deltaTime();
  if (hideIn_ < 0) {
    hideIn_ = -1;
    Show(false);
  }
}

void UnitGroupIndicator::Refresh() {
  SettingsManager* s = SettingsManager::Instance();
  SetUnitGroupIndicatorVisible(s && s->EnableControlGroups());
}

void UnitGroupIndicator::SetUnitGroupIndicatorVisible(bool visible) {
  if (!visible) {
    // Hiding by the setting takes effect at once and drops the countdown, unlike leaving a group.
    hideIn_ = -1;
    Show(false);
    return;
  }
  // Being allowed to show is not enough: the groups decide whether an icon appears and which one.
  OnUnitGroupChanged();
}

}  // namespace vostamar

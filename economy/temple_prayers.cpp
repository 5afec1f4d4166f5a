/*
 * Widens the reach of all shrines found at purchase and narrows it again at dawn, while switching
 * the income of their slots. The purchase fills `shrines` and `widened_`, which the dusk and dawn
 * steps walk, so a shrine made later is left alone by both.
 */
#include "economy/temple_prayers.h"

#include "combat/auto_attack.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/shrine.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

// Scales only the first targeting rule and recomputes its square to keep the pair in step: range
// 10 by 1.5 becomes 15, with rangeSqr 225. An attack without rules is left as it is.
void ScaleFirstRule(AutoAttack& attack, float factor) {
  if (attack.targetPriorities.empty()) return;
  TargetPriority& rule = attack.targetPriorities[0];
  rule.range *= factor;
  rule.rangeSqr = rule.range * rule.range;
}

// Prefers `interactor` and falls back to `buildingInteractor`; the result can be null, which the
// caller checks.
BuildingInteractor* InteractorOf(BuildSlot* slot) {
  if (!slot) return nullptr;
  return slot->interactor ? slot->interactor.get() : slot->buildingInteractor.get();
}

}  // namespace

void TemplePrayers::Describe(eng::Fields<TemplePrayers>& f) {
  f.Base<TempleUpgrade>();
  f.Field("rangeMulti", &TemplePrayers::rangeMulti);
}

void TemplePrayers::EnableEffectAtPurchase() {
  shrines.clear();
  widened_.clear();
  for (Shrine* shrine : eng::FindObjectsOfType<Shrine>(true)) {
    shrines.emplace_back(shrine);
    shrine->collectionRange *= rangeMulti;
    if (AutoAttack* attack = shrine->GetComponentInChildren<AutoAttack>(true)) {
      ScaleFirstRule(*attack, rangeMulti);
      widened_.emplace_back(attack);
    }
    if (BuildSlot* slot = shrine->ParentBuildSlot()) slot->goldIncome = 0;
  }
}

void TemplePrayers::EnableEffectAtDusk() {
  // Income is worked out from the shrine's present state, so one activated since the purchase
  // counts: its slot gets IncomeOnceUnlocked, the others 0.
  for (const eng::Ref<Shrine>& ref : shrines)
    if (Shrine* shrine = ref.get())
      if (BuildSlot* slot = shrine->ParentBuildSlot())
        slot->goldIncome = shrine->ShrineHasBeenActivated() ? shrine->IncomeOnceUnlocked() : 0;
  StartCoroutine(KnockOutShrinesLater());
}

eng::Coroutine TemplePrayers::KnockOutShrinesLater() {
  // Two frames pass first, so the knock-outs come after the work of the dusk frame. The refs are
  // checked again afterwards, as a shrine may be gone by then.
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  for (const eng::Ref<Shrine>& ref : shrines)
    if (Shrine* shrine = ref.get())
      if (BuildingInteractor* site = InteractorOf(shrine->ParentBuildSlot())) site->OnKnockOut();
}

void TemplePrayers::DisableEffectAtDawn() {
  for (const eng::Ref<Shrine>& ref : shrines)
    if (Shrine* shrine = ref.get()) shrine->collectionRange /= rangeMulti;
  // Scaling by the reciprocal undoes the purchase: 15 / 1.5 gives 10 again, and the square
  // follows.
  for (const eng::Ref<AutoAttack>& ref : widened_)
    if (AutoAttack* attack = ref.get()) ScaleFirstRule(*attack, 1.0f / rangeMulti);
  widened_.clear();
  std::erase_if(shrines, [](const eng::Ref<Shrine>& s) { return !s; });
}

}  // namespace vostamar

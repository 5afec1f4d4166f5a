/*
 * Computes interest from a coin balance and pays it out at dusk. The same calculation answers
 * callers who want the amount in advance, and it checks the perk itself, so it gives 0 even where
 * Start has not yet removed the component. Only an equipped perk registers with the day cycle.
 */
#include "progression/perks/interest_perk.h"

#include <algorithm>
#include <cmath>

#include "core/perk_system/perk_manager.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {

eng::Ref<InterestPerk> InterestPerk::instance;

void InterestPerk::Describe(eng::Fields<InterestPerk>& f) {
  f.Field("requiredEquippable", &InterestPerk::requiredEquippable);
  f.Field("interestForEach", &InterestPerk::interestForEach);
  f.Field("maximumInterest", &InterestPerk::maximumInterest);
}

int InterestPerk::InterestAmount(int coinBalance) {
  if (!PerkManager::IsEquipped(requiredEquippable)) return 0;
  // Keeps the division below from meeting zero or a negative divisor; the flag limits the warning
  // to one per component.
  if (interestForEach <= 0) {
    if (!warnedBadDivisor_) {
      warnedBadDivisor_ = true;
      eng::Log::Warning("Interest perk: coins per interest is " + std::to_string(interestForEach) +
                            "; no interest is paid.",
                        this);
    }
    return 0;
  }
  // Divided as floats, since integer division would drop the remainder before the rounding up: 7
  // coins at 3 each give 2.33, so 3.
  float interest = std::ceil(static_cast<float>(coinBalance) / static_cast<float>(interestForEach));
  // The cap is applied while the value is still a float, before the cast to int. With the defaults
  // 100 coins give 34, cut to 20. A negative balance or a negative maximum gives 0.
  return std::clamp(static_cast<int>(std::min(interest, static_cast<float>(maximumInterest))), 0,
                    std::max(maximumInterest, 0));
}

}  // namespace vostamar

namespace vostamar {

int InterestPerk::InterestAmount() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  return InterestAmount(hero ? hero->balance : 0);
}

void InterestPerk::Start() {
  if (!PerkManager::IsEquipped(requiredEquippable)) {
    eng::Destroy(this);
    return;
  }
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    listening_ = true;
  }
}

void InterestPerk::OnDestroy() {
  // A component removed in Start for lack of the perk never registered, so there is nothing to
  // undo.
  if (listening_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void InterestPerk::OnDusk() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  if (!hero) return;
  if (int interest = InterestAmount(hero->balance); interest > 0) hero->AddCoin(interest);
}

}  // namespace vostamar

#include "core/on_death_hooks.h"

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/utils/coroutine_helper.h"
#include "engine/content/fields.h"

namespace vostamar {

void OnDeathKillAllEnemies::Describe(eng::Fields<OnDeathKillAllEnemies>&) {}

void OnDeathKillAllPlayerUnits::Describe(eng::Fields<OnDeathKillAllPlayerUnits>&) {}

void OnDeathStartNextDay::Describe(eng::Fields<OnDeathStartNextDay>&) {}

void OnDeathKillAllEnemies::Start() {
  if (Hp* hp = GetComponent<Hp>()) {
    connection_ = hp->OnKillOrKnockout.Connect(this, [] { Hp::KillAllEnemyUnits(); });
  }
}

void OnDeathKillAllPlayerUnits::Start() {
  if (Hp* hp = GetComponent<Hp>()) {
    connection_ = hp->OnKillOrKnockout.Connect(this, [] { Hp::KillAllPlayerUnits(); });
  }
}

void OnDeathStartNextDay::Start() {
  // The wait runs on the persistent runner: an enemy that dies is destroyed at once, and its own
  // sequences would go with it.
  if (Hp* hp = GetComponent<Hp>()) {
    connection_ = hp->OnKillOrKnockout.Connect(this, [] {
      CoroutineHelper::After(kDelaySeconds, [] {
        if (DayNightCycle::instance) DayNightCycle::instance->SwithToDay();
      });
    });
  }
}

}  // namespace vostamar

/*
 * Start checks the authored data once and sets usable_; from then on Update compares the fraction
 * of hit points left with fixed thresholds and advances the waves below them.
 */
#include "waves/iron_castle_enemy_spawning.h"

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void IronCastleEnemySpawning::Describe(eng::Fields<IronCastleEnemySpawning>& f) {
  f.Field("waves", &IronCastleEnemySpawning::waves);
  f.Field("hp", &IronCastleEnemySpawning::hp);
}

void IronCastleEnemySpawning::Start() {
  if (static_cast<int>(waves.size()) < kWaveCount) {
    eng::Log::Error("Enemy stronghold has " + std::to_string(waves.size()) +
                        " waves; it needs three and releases nothing.",
                    this);
    return;
  }
  if (!hp || hp->maxHp <= 0) {
    eng::Log::Error("Enemy stronghold has no hit points; it releases nothing.", this);
    return;
  }
  usable_ = true;
  for (Wave& w : waves) w.Reset(true);
}

void IronCastleEnemySpawning::Update() {
  Hp* h = hp.get();
  if (!usable_ || !h || h->maxHp <= 0) return;
  // A finished wave releases nothing more, so each threshold releases its wave once.
  const float f = h->hp / h->maxHp;
  // The tests are independent, so waves can overlap: at 0.2 all three advance in the same frame.
  // If the fraction climbs back over a threshold, that wave is not advanced until it falls again.
  if (f < 0.75f) waves[0].Update();
  if (f < 0.5f) waves[1].Update();
  if (f < 0.25f) waves[2].Update();
}

}  // namespace vostamar

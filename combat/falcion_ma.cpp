/*
 * Fires shots in groups from a single press. Attack counts the shots and picks the short or the
 * full cooldown, and Update reads the same count to keep requesting shots until the group is
 * complete.
 */
#include "combat/falcion_ma.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {

namespace {
constexpr int kDefaultBursts = 5;
}  // namespace

void FalcionMA::Describe(eng::Fields<FalcionMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("shortCooldownTime", &FalcionMA::shortCooldownTime);
  f.Field("consecutiveBursts", &FalcionMA::consecutiveBursts);
}

void FalcionMA::Start() {
  ManualAttack::Start();
  // Both BurstUnderWay and Attack take a remainder by this number, so it must not stay 0.
  if (consecutiveBursts <= 0) {
    eng::Log::Error("FalcionMA on '" + gameObject().name() + "': consecutiveBursts " +
                        std::to_string(consecutiveBursts) + " is not above 0; bursts of " +
                        std::to_string(kDefaultBursts) + " are used.",
                    this);
    consecutiveBursts = kDefaultBursts;
  }
}

void FalcionMA::Update() {
  ManualAttack::Update();
  // The rest of a burst fires by itself: the request is renewed every frame until it ends.
  if (consecutiveBursts > 0 && BurstUnderWay()) inputBuffer = shortCooldownTime;
}

void FalcionMA::Attack() {
  ManualAttack::Attack();
  if (consecutiveBursts <= 0) return;
  // With bursts of 5, counts 0 to 3 set the short cooldown; count 4 gives 4 + 1 = 5 and sets the
  // full one.
  const bool lastOfBurst = (attackNr % consecutiveBursts) + 1 == consecutiveBursts;
  cooldown = lastOfBurst ? cooldownTime : shortCooldownTime;
  ++attackNr;
}

}  // namespace vostamar

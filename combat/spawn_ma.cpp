/*
 * Adds two abilities on top of ManualAttack that create a template copy at their own position. The
 * second one counts its uses: HandleAttackUpdate notes a perfect press before the base class
 * handles the input, and Attack then decides from the count what happens to the cooldown. The day
 * and night cycle resets that count, which is why the ability registers itself there.
 */
#include "combat/spawn_ma.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace vostamar {

namespace {
constexpr int kDefaultActivations = 3;
}  // namespace

void SpawnMA::Describe(eng::Fields<SpawnMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("spawnHere", &SpawnMA::spawnHere);
  f.Field("enableBaseAttack", &SpawnMA::enableBaseAttack);
}

eng::GameObject* SpawnMA::SpawnCopy(const eng::Template& original, const glm::vec3& position) {
  if (!original.valid()) return nullptr;
  eng::GameObject* copy = eng::Instantiate(original);
  if (copy) copy->transform().SetPosition(position);
  return copy;
}

void SpawnMA::Attack() {
  if (enableBaseAttack) ManualAttack::Attack();
  SpawnCopy(spawnHere, transform().position());
}

void SpawnWithFreeMA::Describe(eng::Fields<SpawnWithFreeMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("spawnHere", &SpawnWithFreeMA::spawnHere);
  f.Field("consecutiveActivations", &SpawnWithFreeMA::consecutiveActivations);
}

void SpawnWithFreeMA::Start() {
  ManualAttack::Start();
  if (consecutiveActivations <= 0) {
    eng::Log::Error("SpawnWithFreeMA on '" + gameObject().name() + "': consecutiveActivations " +
                        std::to_string(consecutiveActivations) + " is not above 0; sets of " +
                        std::to_string(kDefaultActivations) + " are used.",
                    this);
    consecutiveActivations = kDefaultActivations;
  }
  // The flag prevents a second registration and tells OnDestroy whether there is one to undo.
  // Without a cycle the count is not reset at dusk.
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void SpawnWithFreeMA::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void SpawnWithFreeMA::HandleAttackUpdate() {
  // A perfect press does not shorten this use's cooldown: it marks the set's closing one.
  const bool perfect = timedActivationPerfectly;
  if (perfect && inputBuffer >= 0 && cooldown <= 0) {
    // Hidden from the base class for this one pass, then restored below so that the press stays
    // visible afterwards.
    timedActivationPerfectly = false;
    if (consecutiveActivations > 0 && activationNr % consecutiveActivations == 0) {
      cutCooldownNextTime = true;
      PlayClips(caAttackTimedPerfectly, RandomPitch(0.9f, 1.1f), 4);
    }
  }
  ManualAttack::HandleAttackUpdate();
  timedActivationPerfectly = perfect;
}

void SpawnWithFreeMA::Attack() {
  SpawnMA::SpawnCopy(spawnHere, transform().position());
  ++activationNr;
  // With sets of 3, counts 1 and 2 clear the cooldown and count 3 keeps it. Both branches change
  // cooldown in place, so a value written after Attack returns would undo them.
  if (consecutiveActivations > 0 && activationNr % consecutiveActivations != 0) {
    cooldown = 0;  // the next use of the set is free
  } else if (cutCooldownNextTime) {
    cutCooldownNextTime = false;
    cooldown *= PerfectTimingFactor();
  }
}

}  // namespace vostamar

/*
 * Moves a coin through its phases and pays it out at the end. One update runs at most one phase:
 * the drop, then the hop, then the flight. The first two return early, so a target set meanwhile
 * takes effect only once they are over. Start searches for the ground when asked to, and Update
 * searches again when a target is lost.
 */
#include "economy/coin.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

namespace {
/// `from` moved towards `to` by at most `step`.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float step) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Ending exactly on `to` prevents overshoot, and the zero test guards the division below. At a
  // distance of 5, a step of 2 goes two fifths of the way, while a step of 6 answers `to`.
  if (length <= step || length <= 0) return to;
  return from + d / length * step;
}

template <class T>
void Forget(std::vector<eng::Ref<T>>& list, const T* item) {
  // Empty references are swept out along with the item, so entries whose objects are gone do not
  // pile up.
  std::erase_if(list, [item](const eng::Ref<T>& r) { return !r || r.get() == item; });
}
}  // namespace

void Coin::Describe(eng::Fields<Coin>& f) {
  f.Field("mesh", &Coin::mesh);
  f.Field("maxSpeed", &Coin::maxSpeed);
  f.Field("accelerationTime", &Coin::accelerationTime);
  f.Field("accelerationCurve", &Coin::accelerationCurve);
  f.Field("spawnAnimationDuration", &Coin::spawnAnimationDuration);
  f.Field("spawnAnimationScale", &Coin::spawnAnimationScale);
  f.Field("spawnAnimationCurve", &Coin::spawnAnimationCurve);
  f.Field("groundOnSpawn", &Coin::groundOnSpawn);
  f.Field("groundLayer", &Coin::groundLayer);
  f.Field("groundingOffset", &Coin::groundingOffset);
  f.Field("registerInTagManager", &Coin::registerInTagManager);
  f.Field("onPickUpParticles", &Coin::onPickUpParticles);
  f.Field("target", &Coin::target);
  f.Field("targetOffset", &Coin::targetOffset);
  f.Field("pickupRange", &Coin::pickupRange);
}

void Coin::SetTarget(PlayerInteraction* player) { target = player; }

void Coin::Awake() {
  if (TagManager* tags = TagManager::instance.get()) {
    if (registerInTagManager) tags->freeCoins.emplace_back(this);
    tags->coins.emplace_back(this);
  }
}

void Coin::OnDestroy() {
  if (TagManager* tags = TagManager::instance.get()) {
    Forget(tags->freeCoins, this);
    Forget(tags->coins, this);
  }
}

void Coin::Start() {
  if (eng::Transform* m = mesh.get()) {
    m->SetEulerAngles({static_cast<float>(eng::Random::Range(0, 360)),
                       static_cast<float>(eng::Random::Range(0, 360)),
                       static_cast<float>(eng::Random::Range(0, 360))});
  }
  initialPosition = transform().position();
  if (groundOnSpawn) {
    FindGround();
    // The hop sets the position outright from this base, so it has to be the landing point;
    // otherwise the coin would jump back up to where it spawned.
    if (!grounded) initialPosition = groundingPos;
  } else {
    grounded = true;
  }
  // Remembers a target given before Start, so that losing it during the drop or the hop is noticed
  // as well.
  hadTarget_ = static_cast<bool>(target);
}

void Coin::FindGround() {
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(transform().position(), {0, -1, 0}, hit, eng::kInfinity,
                            groundLayer, eng::QueryTriggerInteraction::Ignore)) {
    groundingPos = hit.point + groundingOffset;
    grounded = false;
  } else {
    grounded = true;
  }
  // Each drop starts from rest; otherwise a second drop would begin at the speed the first one
  // ended with.
  groundingVelocity = 0;
}

void Coin::Update() {
  const float dt = eng::Time::deltaTime();
  if (eng::Transform* m = mesh.get()) {
    m->Rotate({45 * dt, 0, 0}, true);
    m->Rotate({0, 120 * dt, 0}, true);
  }
  // An empty target alone does not tell a lost hero from a coin that had none, hence the flag.
  if (hadTarget_ && !target) {
    // The hero is gone: the coin is free again and comes down where it is.
    hadTarget_ = false;
    accelerationClock = 0;
    particlesSpawned = false;
    FindGround();
  }
  if (!grounded) {
    // Speed grows before the move. From rest, a frame of 0.02 s gives 9.81 * 0.02 = 0.196 units
    // per second and a move of about 0.004 units.
    groundingVelocity += kGravity * dt;
    const glm::vec3 next =
        MoveTowards(transform().position(), groundingPos, groundingVelocity * dt);
    transform().SetPosition(next);
    if (glm::length(groundingPos - next) < kGroundSnap) {
      transform().SetPosition(groundingPos);
      grounded = true;
    }
    return;
  }
  // A duration of 0 skips the hop and keeps the division below from meeting zero. The last step
  // may pass the duration, so the curve can be read slightly beyond 1.
  if (spawnAnimationClock < spawnAnimationDuration) {
    spawnAnimationClock += dt;
    const float share = spawnAnimationCurve.Evaluate(spawnAnimationClock / spawnAnimationDuration);
    transform().SetPosition(initialPosition + glm::vec3(0, 1, 0) * spawnAnimationScale * share);
    return;
  }
  PlayerInteraction* hero = target.get();
  if (!hero) return;
  hadTarget_ = true;
  accelerationClock += dt;
  const glm::vec3 goal = hero->transform().position() + targetOffset;
  // Without an acceleration time the coin flies at the curve's end value from the first frame, and
  // nothing is divided by zero.
  const float share = accelerationTime > 0
                          ? accelerationCurve.Evaluate(accelerationClock / accelerationTime)
                          : accelerationCurve.Evaluate(1);
  const glm::vec3 next = MoveTowards(transform().position(), goal, maxSpeed * dt * share);
  transform().SetPosition(next);
  const float distance = glm::length(goal - next);
  // The flag limits the effect to one per flight; losing the hero clears it, so a later flight can
  // show it again. The effect is parented to the hero and moves along with them.
  if (!particlesSpawned && distance < kParticleRange) {
    particlesSpawned = true;
    if (onPickUpParticles)
      eng::Instantiate(onPickUpParticles, goal, glm::quat(1, 0, 0, 0), &hero->transform());
  }
  if (distance < pickupRange) Collect(hero);
}

void Coin::Collect(PlayerInteraction* hero) {
  hero->AddCoin(1);
  if (PerkManager* perks = PerkManager::instance(); perks && perks->HealingGoldEquipped()) {
    const PlayerUpgradeManager* upgrades = PlayerUpgradeManager::instance.get();
    // Without an upgrade manager the heal stays at the perk's plain amount.
    const float factor = upgrades ? upgrades->PlayerHealthRegenerationMultiplyer() : 1;
    if (Hp* hp = hero->GetComponent<Hp>()) hp->Heal(perks->healingGoldHealAmount * factor);
  }
  if (VostamarAudioManager::instance.get())
    VostamarAudioManager::WorldSpaceOneShot(VostamarAudioManager::AudioOneShot::CoinCollect,
                                            transform().position());
  eng::Destroy(&gameObject());
}

}  // namespace vostamar

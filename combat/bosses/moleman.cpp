/*
 * Runs a dig as one coroutine: sink into the ground, slide along the tunnel with the model hidden,
 * rise at the exit. Update counts down to the next dig and stands still while teleportAnimRunning
 * is set. Dig switches the attack and the mover off; EndDig switches them on again, whether the
 * coroutine reaches its end or OnDisable cuts it short. The root transform crosses the ground,
 * while aliveParent carries the spin and depth of the pose.
 */
#include "combat/bosses/moleman.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/auto_attack.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/weapon_effects/fire_archer_burn.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "presentation/audio/audio_set.h"

namespace vostamar {

void Moleman::Describe(eng::Fields<Moleman>& f) {
  f.Field("enemyMovement", &Moleman::enemyMovement);
  f.Field("nextTeleportIn", &Moleman::nextTeleportIn);
  f.Field("teleportIntervalMin", &Moleman::teleportIntervalMin);
  f.Field("teleportIntervalMax", &Moleman::teleportIntervalMax);
  f.Field("teleportTowardsTargetAmount", &Moleman::teleportTowardsTargetAmount);
  f.Field("targetDistanceMin", &Moleman::targetDistanceMin);
  f.Field("targetDistanceMax", &Moleman::targetDistanceMax);
  f.Field("maxTunnelingDistance", &Moleman::maxTunnelingDistance);
  f.Field("aliveParent", &Moleman::aliveParent);
  f.Field("meshParent", &Moleman::meshParent);
  f.Field("autoAttack", &Moleman::autoAttack);
  f.Field("digDepth", &Moleman::digDepth);
  f.Field("spawnOnDigDown", &Moleman::spawnOnDigDown);
  f.Field("spawnOnDigUp", &Moleman::spawnOnDigUp);
  f.Field("digDownFX", &Moleman::digDownFX);
  f.Field("digUpFX", &Moleman::digUpFX);
  f.Field("digAudioSource", &Moleman::digAudioSource);
  f.Field("digAudioPitchRange", &Moleman::digAudioPitchRange);
  f.Field("animationSpeed", &Moleman::animationSpeed);
  f.Field("digTrevelingSpeed", &Moleman::digTrevelingSpeed);
  f.Method("DigAnimation", &Moleman::DigAnimation);
}

void Moleman::Awake() {
  if (!enemyMovement) enemyMovement = GetComponent<PathfindMovementEnemy>();
  if (!autoAttack) autoAttack = GetComponent<AutoAttack>();
  // Written as !(x > 0) so that NaN is refused along with zero and negatives. At a speed of 0 the
  // loops in Dig would not end, since t would stand still.
  if (!(animationSpeed > 0) || !(digTrevelingSpeed > 0) || !std::isfinite(animationSpeed) ||
      !std::isfinite(digTrevelingSpeed)) {
    refused_ = true;
    eng::Log::Error("Moleman on '" + gameObject().name() + "': animationSpeed " +
                        std::to_string(animationSpeed) + " and digTrevelingSpeed " +
                        std::to_string(digTrevelingSpeed) +
                        " must be above 0; it walks and never digs.",
                    this);
  }
}

eng::GameObject* Moleman::CreateHere(const eng::Template& original) {
  return CreateBurningGroundHere(original, transform().position(), autoAttack.get());
}

void Moleman::DigAnimation(float t) {
  if (PathfindMovementEnemy* mover = enemyMovement.get()) mover->ClearCurrentPath();
  eng::Transform* visuals = aliveParent.get();
  if (!visuals) return;
  visuals->SetLocalRotation(glm::angleAxis(glm::radians(t * kDigSpinDegrees), eng::kUp));
  glm::vec3 p = visuals->localPosition();
  // The height is 0 at t = 1 and t = 0.3. With digDepth 2.5, t = 0.65 gives 0.35 * 0.35 * 3.333 *
  // 2.5, about 1.02 up, and t = 0 about -2.5.
  p.y = (1 - t) * (t - 0.3f) * 3.333f * digDepth;
  visuals->SetLocalPosition(p);
}

glm::vec3 Moleman::TunnelExit(const glm::vec3& from, const glm::vec3& target) const {
  glm::vec3 p = from + (target - from) * std::clamp(teleportTowardsTargetAmount, 0.0f, 1.0f);
  const float a = eng::Random::Range(0.0f, 2 * glm::pi<float>());
  const float r = eng::Random::Range(targetDistanceMin, targetDistanceMax);
  p += glm::vec3(std::cos(a), 0, std::sin(a)) * r;
  // The cap comes after the offset, so the random part cannot stretch the tunnel past it. For a
  // target 10 units away and a share of 0.5, p lies 5 out; an offset of 20 the same way makes 25,
  // cut back to 20.
  const glm::vec3 along = p - from;
  const float length = glm::length(along);
  if (length > maxTunnelingDistance && length > 0)
    p = from + along * (maxTunnelingDistance / length);
  return p;
}

void Moleman::Update() {
  if (refused_ || teleportAnimRunning) return;
  nextTeleportIn -= eng::Time::deltaTime();
  if (nextTeleportIn > 0) return;
  // Drawn as the dig starts but not counted down until it ends, so the pause runs from coming up
  // to the next descent.
  nextTeleportIn = eng::Random::Range(teleportIntervalMin, teleportIntervalMax);
  dig_ = StartCoroutine(Dig());
}

eng::Coroutine Moleman::Dig() {
  PathfindMovementEnemy* mover = enemyMovement.get();
  teleportAnimRunning = true;
  if (AutoAttack* attack = autoAttack.get()) attack->SetEnabled(false);
  // The mover stays off underground, so avoidance does not push the tunnelling body around.
  if (mover) mover->SetEnabled(false);
  CreateHere(spawnOnDigDown);
  if (eng::ParticleSystem* fx = digDownFX.get()) fx->Play();
  float t = 1;
  DigAnimation(t);
  while (t > 0) {
    co_await eng::NextFrame{};
    t -= eng::Time::deltaTime() * animationSpeed;
    // The last frame may overshoot, so the clamp makes the final pose land exactly on full depth.
    DigAnimation(std::max(t, 0.0f));
  }

  const glm::vec3 start = transform().position();
  // Chosen after the descent, so it aims at where the target is by then. Without a mover the
  // target is the start itself, which leaves just the random offset.
  glm::vec3 exit = TunnelExit(start, mover ? mover->SeekToTargetPosSnappedtoNavmesh() : start);
  if (mover) exit = mover->GetNearestGroundPosition(exit);
  if (eng::GameObject* mesh = meshParent.get()) mesh->SetActive(false);
  const float length = eng::Distance(exit, start);
  t = 0;
  while (length > 0 && t < 1) {
    transform().SetPosition(eng::Lerp(start, exit, std::clamp(t, 0.0f, 1.0f)));
    co_await eng::NextFrame{};
    // Dividing by length turns units per second into a share of the way: 10 units at speed 2 add
    // 0.2 per second, so 5 seconds. A length of 0 skips the loop and this division.
    t += eng::Time::deltaTime() * digTrevelingSpeed / length;
  }

  transform().SetPosition(exit);
  if (eng::GameObject* mesh = meshParent.get()) mesh->SetActive(true);
  CreateHere(spawnOnDigUp);
  if (eng::ParticleSystem* fx = digUpFX.get()) fx->Play();
  if (eng::AudioSource* source = digAudioSource.get()) {
    source->pitch = AudioRandomRange(digAudioPitchRange.x, digAudioPitchRange.y);
    if (source->clip) source->PlayOneShot(source->clip);
  }
  t = 0;
  DigAnimation(t);
  while (t < 1) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime() * animationSpeed;
    DigAnimation(std::min(t, 1.0f));
  }
  EndDig();
}

void Moleman::EndDig() {
  PathfindMovementEnemy* mover = enemyMovement.get();
  if (mover) {
    mover->SetEnabled(true);
    // DigAnimation cleared the path, so the mover needs a new one, unless it is inactive, as when
    // the whole object is switched off.
    if (mover->isActiveAndEnabled()) mover->RequestPath();
  }
  if (eng::Transform* visuals = aliveParent.get()) {
    visuals->SetLocalPosition(glm::vec3(0));
    visuals->SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  if (eng::GameObject* mesh = meshParent.get()) mesh->SetActive(true);
  teleportAnimRunning = false;
  if (AutoAttack* attack = autoAttack.get()) attack->SetEnabled(true);
}

void Moleman::OnDisable() {
  // A mole man pooled or switched off mid-dig comes back standing, not half underground.
  if (!teleportAnimRunning) return;
  // Stopped before the reset, so the coroutine cannot resume and pose the model over the upright
  // stance.
  StopCoroutine(dig_);
  EndDig();
}

}  // namespace vostamar

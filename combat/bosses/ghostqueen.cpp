/*
 * Runs a boss's attacks as one endless coroutine that waits for each phase in turn, while Update
 * separately eases the lighting. The phases share the spray attack: the storm and the bolts'
 * warning switch it off, and each switches it on again when done. ScaleStorm ties the storm's
 * size, particles and volume to a single number. GhostQueenDeath is a separate component that
 * shrinks its own object and dims a light by the same factor.
 */
#include "combat/bosses/ghostqueen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/auto_attack.h"
#include "combat/movement_follow_path.h"
#include "combat/spawned_attacks/spawn_attack_after.h"
#include "economy/player_movement.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/seeker.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "presentation/lights/time_sensitive_lights.h"

namespace vostamar {

void Ghostqueen::Describe(eng::Fields<Ghostqueen>& f) {
  f.Field("nightLight", &Ghostqueen::nightLight);
  f.Field("nichtLightColor", &Ghostqueen::nichtLightColor);
  f.Field("directionalLightColor", &Ghostqueen::directionalLightColor);
  f.Field("waveToSpawn", &Ghostqueen::waveToSpawn);
  f.Field("directionalLight", &Ghostqueen::directionalLight);
  f.Field("seeker", &Ghostqueen::seeker);
  f.Field("fireBolt", &Ghostqueen::fireBolt);
  f.Field("autoAttack", &Ghostqueen::autoAttack);
  f.Field("followPath", &Ghostqueen::followPath);
  f.Field("specialAttackAudio", &Ghostqueen::specialAttackAudio);
  f.Field("specialAttackParticles", &Ghostqueen::specialAttackParticles);
  f.Field("aaFireStorm", &Ghostqueen::aaFireStorm);
  f.Field("transFireStorm", &Ghostqueen::transFireStorm);
  f.Field("transFireStormParticles", &Ghostqueen::transFireStormParticles);
  f.Field("aaFireSpray", &Ghostqueen::aaFireSpray);
  f.Field("fireStormAudio", &Ghostqueen::fireStormAudio);
  f.Field("fireStormDuration", &Ghostqueen::fireStormDuration);
  f.Field("fireBoltPreDelay", &Ghostqueen::fireBoltPreDelay);
  f.Field("fireBoltInterval", &Ghostqueen::fireBoltInterval);
  f.Field("fireBoltCount", &Ghostqueen::fireBoltCount);
  f.Field("fireBoltAfterDelay", &Ghostqueen::fireBoltAfterDelay);
  f.Field("fireSprayDuration", &Ghostqueen::fireSprayDuration);
  f.Field("nightLightIntensity", &Ghostqueen::nightLightIntensity);
}

void Ghostqueen::Start() {
  if (!seeker) seeker = GetComponent<eng::Seeker>();
  if (!followPath) followPath = GetComponent<MovementFollowPath>();
  waveToSpawn.Reset(true);
  // The graph mask is copied once, so a later change to the seeker's graphs does not reach the
  // bolts.
  if (const eng::Seeker* s = seeker.get()) nearestConstraint.graphMask = s->graphMask();
  SetAttack(aaFireStorm, false);
  SetAttack(aaFireSpray, false);
  // The full volume has to be read before the cycle starts, because ScaleStorm overwrites the
  // source's volume, beginning with 0.
  if (const eng::AudioSource* storm = fireStormAudio.get()) fireTargetVolume = storm->volume;
  StartCoroutine(AttackCycle());
}

void Ghostqueen::SetAttack(const eng::Ref<AutoAttack>& attack, bool on) {
  if (AutoAttack* a = attack.get()) a->SetEnabled(on);
}

void Ghostqueen::WarnOnce(const std::string& what) {
  // One flag serves every reason, so after the first warning a different cause stays silent as
  // well.
  if (warned_) return;
  warned_ = true;
  eng::Log::Warning(
      "Ghostqueen on '" + gameObject().name() + "': " + what + "; her fire bolts are skipped.",
      this);
}

eng::Coroutine Ghostqueen::AttackCycle() {
  co_await eng::NextFrame{};
  // Switched off a second time after one frame, which also covers anything that enabled them after
  // Start.
  SetAttack(aaFireStorm, false);
  SetAttack(aaFireSpray, false);
  for (;;) {
    co_await FireStorm(fireStormDuration);
    co_await FireBolts();
    co_await Ghosts();
    // The spray is already on here, since FireBolts left it on, and it stays on until the next
    // storm begins. It therefore also burns while the bolts fall and the ghosts appear; this wait
    // only adds to that time.
    co_await eng::WaitForSeconds(fireSprayDuration);
  }
}

void Ghostqueen::ScaleStorm(float s) {
  stormScale_ = s;
  if (eng::Transform* storm = transFireStorm.get()) storm->SetLocalScale(glm::vec3(s));
  if (eng::Transform* particles = transFireStormParticles.get())
    particles->SetLocalScale(glm::vec3(s));
  // Volume follows size: at scale 0.5 a full volume of 0.8 plays at 0.4.
  if (eng::AudioSource* sound = fireStormAudio.get()) sound->volume = s * fireTargetVolume;
}

eng::Coroutine Ghostqueen::FireStorm(float duration) {
  SetAttack(aaFireSpray, false);
  if (eng::Transform* storm = transFireStorm.get()) storm->gameObject().SetActive(true);
  float s = 0;
  // Grows by one unit a second, so the storm needs about 1 s to reach full size. Its damage is
  // enabled only after that and disabled before the shrinking, which makes the default storm last
  // about 1 + 10 + 1 = 12 s.
  while (s < 1) {
    ScaleStorm(s);
    co_await eng::NextFrame{};
    s += eng::Time::deltaTime();
  }
  // The loop leaves before applying a value of 1 or more, so the full size is set here exactly.
  ScaleStorm(1);
  SetAttack(aaFireStorm, true);
  co_await eng::WaitForSeconds(duration);
  SetAttack(aaFireStorm, false);
  while (s > 0) {
    ScaleStorm(s);
    co_await eng::NextFrame{};
    s -= eng::Time::deltaTime();
  }
  // The last step may land below zero; setting 0 exactly avoids a negative scale or volume and
  // leaves StormScale at 0 between storms.
  ScaleStorm(0);
  if (eng::Transform* storm = transFireStorm.get()) storm->gameObject().SetActive(false);
  SetAttack(aaFireSpray, true);
}

bool Ghostqueen::ThrowBolt() {
  const PlayerMovement* hero = PlayerMovement::instance.get();
  if (!hero) {
    WarnOnce("there is no hero");
    return false;
  }
  if (!fireBolt.valid()) {
    WarnOnce("she has no bolt template");
    return false;
  }
  glm::vec3 p = hero->transform().position();
  // Centring the random value puts the hero in the middle of the square: a value of 0.9 shifts the
  // bolt by 0.4 * 15 = 6 units. Height is left alone, and the navigation search settles it.
  p.x += (eng::Random::value() - 0.5f) * kBoltSpread;
  p.z += (eng::Random::value() - 0.5f) * kBoltSpread;
  eng::NavigationWorld* world = eng::NavigationWorld::Of(*this);
  const eng::NearestResult ground =
      world ? world->GetNearest(p, nearestConstraint) : eng::NearestResult{};
  if (!ground.found) {
    WarnOnce("no walkable point near the hero");
    return false;
  }
  eng::GameObject* bolt = eng::Instantiate(fireBolt, ground.position, glm::quat(1, 0, 0, 0));
  if (!bolt) return false;
  // The bolt's own multiplier is kept and scaled: 1.5 on the template and 2 on her normal attack
  // give 3. Without either component the bolt keeps the template's damage.
  if (auto* strike = bolt->GetComponent<SpawnAttackAfter>())
    if (const AutoAttack* attack = autoAttack.get())
      strike->damageMultiplyer *= attack->damageMultiplyer;
  ++boltsThrown_;
  return true;
}

eng::Coroutine Ghostqueen::FireBolts() {
  SetAttack(aaFireSpray, false);
  MovementFollowPath* route = followPath.get();
  // She stands still during the warning. The speed is remembered here and written back afterwards,
  // so a change made by other code during the wait is lost.
  const float speed = route ? route->speed : 0;
  if (route) route->speed = 0;
  if (eng::AudioSource* sound = specialAttackAudio.get()) sound->Play();
  if (eng::ParticleSystem* fx = specialAttackParticles.get()) fx->Play();
  co_await eng::WaitForSeconds(fireBoltPreDelay);
  // The route is looked up again because it may have been destroyed during the wait.
  if (MovementFollowPath* r = followPath.get()) r->speed = speed;
  SetAttack(aaFireSpray, true);
  // A failed throw still uses up its interval, so the phase keeps its length: 14 bolts at 0.33 s
  // take about 4.6 s.
  for (int i = 0; i < fireBoltCount; ++i) {
    ThrowBolt();
    co_await eng::WaitForSeconds(fireBoltInterval);
  }
  co_await eng::WaitForSeconds(fireBoltAfterDelay);
}

eng::Coroutine Ghostqueen::Ghosts() {
  // The same wave is used in every cycle, so it must be rewound here or later cycles would find it
  // finished.
  waveToSpawn.Reset(true);
  while (!waveToSpawn.Finished()) {
    waveToSpawn.Update(1);
    co_await eng::NextFrame{};
  }
}

void Ghostqueen::Update() {
  const float dt = eng::Time::deltaTime();
  if (NightLight* light = nightLight.get()) {
    // The light named by targetLight is preferred over one on the same object. The result is kept,
    // and the search runs again only while the cache is empty.
    if (!nightLightCache)
      nightLightCache =
          light->targetLight ? light->targetLight.get() : light->GetComponent<eng::Light>();
    if (eng::Light* l = nightLightCache.get()) {
      l->color = nichtLightColor.vec4();
      l->range = kNightLightRange;
    }
    light->targetIntensity = nightLightIntensity;
    light->targetRange = kNightLightRange;
    light->transform().SetPosition(transform().position());
  }
  // The gap to the target shrinks to a fifth each second whatever the frame rate: from 0 it
  // reaches 1.2 after 1 s and 1.44 after 2 s. The light was given its value above, so it shows
  // each step one frame later.
  nightLightIntensity = kNightLightTarget + (nightLightIntensity - kNightLightTarget) *
                                                std::clamp(std::pow(0.2f, dt), 0.0f, 1.0f);
  if (eng::Light* sun = directionalLight.get()) {
    const glm::vec4 target = directionalLightColor.vec4();
    // Half of the colour difference remains after each second; the cap at 1 keeps a negative time
    // step from pushing the colour away from its target.
    sun->color = target + (sun->color - target) * std::min(std::pow(2.0f, -dt), 1.0f);
  }
}

void GhostQueenDeath::Describe(eng::Fields<GhostQueenDeath>& f) {
  f.Field("nightLight", &GhostQueenDeath::nightLight);
}

void GhostQueenDeath::Start() {
  scale = 1;
  if (const eng::Light* light = nightLight.get()) startLightIntensity = light->intensity;
}

void GhostQueenDeath::Update() {
  // Once the end is reached nothing more is done, so the children are switched off a single time.
  if (scale <= 0) return;
  scale -= 0.5f * eng::Time::deltaTime();
  eng::Light* light = nightLight.get();
  if (scale > 0) {
    transform().SetLocalScale(glm::vec3(scale));
    if (light) light->intensity = startLightIntensity * scale;
    return;
  }
  // The last step can overshoot, for example 0.005 - 0.008 = -0.003, so size and light are set to
  // exactly zero.
  transform().SetLocalScale(glm::vec3(0));
  if (light) light->intensity = 0;
  for (eng::Transform* child : transform().children()) child->gameObject().SetActive(false);
}

}  // namespace vostamar

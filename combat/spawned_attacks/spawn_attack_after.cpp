/*
 * Waits for a delay, then makes one weapon attack at its own position and destroys its game
 * object. Start stores the disc's width and the full delay, which Update needs as the fixed ends
 * of the disc's growth while it counts delay down. Without a weapon the object still goes when the
 * time is up.
 */
#include "combat/spawned_attacks/spawn_attack_after.h"

#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

void SpawnAttackAfter::Describe(eng::Fields<SpawnAttackAfter>& f) {
  f.Field("spwanAttackOnDeath", &SpawnAttackAfter::spwanAttackOnDeath);
  f.Field("delay", &SpawnAttackAfter::delay);
  f.Field("disc", &SpawnAttackAfter::disc);
  f.Field("sound", &SpawnAttackAfter::sound);
  f.Field("mute", &SpawnAttackAfter::mute);
  f.Field("isPlayerAttack", &SpawnAttackAfter::isPlayerAttack);
  f.Field("taggedObject", &SpawnAttackAfter::taggedObject);
  f.Field("damageMultiplyer", &SpawnAttackAfter::damageMultiplyer);
}

void SpawnAttackAfter::Start() {
  if (eng::Transform* d = disc.get()) startRadius = d->localScale().x;
  startDelay = delay;
  if (!mute) VostamarAudioManager::WorldSpaceOneShot(sound, transform().position());
  if (isPlayerAttack) damageMultiplyer *= PlayerUpgradeManager::CurrentDamageMultiplyer();
}

void SpawnAttackAfter::Update() {
  delay -= eng::Time::deltaTime();
  if (delay > 0) {
    if (eng::Transform* d = disc.get()) {
      // The disc grows from nothing to its authored width: with a width of 4 and a delay of 2, it
      // is 3 wide when 0.5 seconds remain.
      const float r = startRadius * (1 - eng::Clamp01(startDelay > 0 ? delay / startDelay : 0));
      const glm::vec3 s = d->localScale();
      d->SetLocalScale(glm::vec3(r, s.y, r));
    }
    return;
  }
  if (spwanAttackOnDeath)
    spwanAttackOnDeath->Attack(transform().position(), nullptr, glm::vec3(0), taggedObject.get(),
                               damageMultiplyer, 1);
  eng::Destroy(&gameObject());
}

}  // namespace vostamar

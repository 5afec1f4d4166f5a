#pragma once
// The hero's own sounds: a step loop that fades in while the hero moves (higher while
// sprinting), damage, death and revive sounds, and the equipped weapon's attack sound.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}

namespace vostamar {

class AutoRevive;
class Hp;
class ManualAttack;
class PlayerMovement;
class PlayerWeaponAudio;

class PlayerCharacterAudio : public eng::Behaviour {
 public:
  eng::Ref<Hp> playerHp;
  eng::Ref<AutoRevive> playerReviveComponent;
  eng::Ref<eng::AudioSource> stepAudioSource;
  eng::Ref<eng::AudioSource> fxAudioSource;
  eng::Ref<eng::AudioSource> dmgAudioSource;
  eng::Ref<PlayerMovement> targetController;
  float fadeTime = 0.3f;
  float sprintPitch = 1.1f;
  eng::Ref<PlayerWeaponAudio> weaponAudio;
  float initialVolume = 1;
  float initialPitch = 1;
  float fadeSpeed = 0;

  /// A weapon was equipped: its attacks play its sound from now on (and the old weapon's no
  /// more).
  void OnWeaponEquip(ManualAttack* weapon);
  virtual void OnDeath();
  void OnDmg();
  void OnRevive();

  const char* typeName() const override { return "PlayerCharacterAudio"; }
  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<PlayerCharacterAudio>& f);

 private:
  void PlayWeapon();
  eng::Connection deathConn_, dmgConn_, reviveConn_, weaponConn_;
};

}  // namespace vostamar

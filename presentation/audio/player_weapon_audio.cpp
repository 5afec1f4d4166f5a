/*
 * Picks a weapon's attack clips from the shared sound set by weapon type and keeps them in the
 * component. The choice is made on the first AttackSound call that finds a sound set; earlier
 * calls return the array as it stands and leave the choice to a later one.
 */
#include "presentation/audio/player_weapon_audio.h"

#include "combat/manual_attack.h"
#include "engine/content/fields.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

void PlayerWeaponAudio::Describe(eng::Fields<PlayerWeaponAudio>& f) {
  f.Field("autoWeapon", &PlayerWeaponAudio::autoWeapon);
  f.Field("activeAbility", &PlayerWeaponAudio::activeAbility);
  f.Field("weaponType", &PlayerWeaponAudio::weaponType);
  f.Field("pitchRange", &PlayerWeaponAudio::pitchRange);
  f.Field("volume", &PlayerWeaponAudio::volume);
}

// Returns a reference to the member, so it is valid only as long as the component. Changing
// weaponType after the choice has no effect while initialized stays true.
const AudioSet::ClipArray& PlayerWeaponAudio::AttackSound() {
  if (initialized) return attackSound;
  const AudioSet* s = VostamarAudioManager::Sounds();
  if (!s) return attackSound;  // chosen once a sound set exists
  initialized = true;
  switch (weaponType) {
    case WeaponType::Sword:
      attackSound = s->playerSword;
      break;
    case WeaponType::Spear:
      attackSound = s->playerSpear;
      break;
    case WeaponType::Bow:
      attackSound = s->playerBow;
      break;
    case WeaponType::LightningWand:
      attackSound = s->playerLightningWand;
      break;
    case WeaponType::ShadowCodex:
      attackSound = s->playerShadowCodex;
      break;
    case WeaponType::Falchion:
      attackSound = s->playerFalchion;
      break;
    case WeaponType::PotionVials:
      attackSound = s->playerPotionThrow;
      break;
    case WeaponType::Axe:
      attackSound = s->playerAxeHit;
      break;
    case WeaponType::Bloodwand:
      attackSound = s->playerBloodwandHit;
      break;
  }
  return attackSound;
}

}  // namespace vostamar

#pragma once
// The attack sound of one of the hero's weapons, set by the weapon's type.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "presentation/audio/audio_set.h"

namespace vostamar {

class ManualAttack;

class PlayerWeaponAudio : public eng::Behaviour {
 public:
  enum class WeaponType {
    Sword = 0,
    Spear = 1,
    Bow = 2,
    LightningWand = 3,
    ShadowCodex = 4,
    Falchion = 5,
    PotionVials = 6,
    Axe = 7,
    Bloodwand = 8
  };

  eng::Ref<ManualAttack> autoWeapon;     ///< The weapon's basic attack.
  eng::Ref<ManualAttack> activeAbility;  ///< The weapon's ability (not read).
  WeaponType weaponType = WeaponType::Sword;
  float pitchRange = 0;
  float volume = 0.75f;
  AudioSet::ClipArray attackSound;
  bool initialized = false;

  /// The set of the weapon's type, chosen on first use.
  const AudioSet::ClipArray& AttackSound();

  const char* typeName() const override { return "PlayerWeaponAudio"; }
  static void Describe(eng::Fields<PlayerWeaponAudio>& f);
};

}  // namespace vostamar

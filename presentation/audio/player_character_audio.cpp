/*
 * Plays the hero's sounds through three audio sources. Start records the step source's authored
 * pitch and volume, mutes it and connects to the damage, death and revive events; Update then sets
 * the step pitch and moves the step volume towards the recorded value or 0. The other sounds are
 * one-shots with clips from the audio manager's sound set. OnWeaponEquip ties the attack sound to
 * the weapon in hand.
 */
#include "presentation/audio/player_character_audio.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "economy/auto_revive.h"
#include "economy/player_movement.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "presentation/audio/player_weapon_audio.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

namespace {
// A missing source or clip is skipped, so callers can pass lookups unchecked. Pitch and priority
// belong to the source, so they are set on each call and nothing carries over from the sound
// before.
void Play(eng::AudioSource* source, float pitch, const std::shared_ptr<eng::AudioClip>& clip,
          float volume) {
  if (!source || !clip) return;
  source->priority = 5;
  source->pitch = pitch;
  source->PlayOneShot(clip, volume);
}
}  // namespace

void PlayerCharacterAudio::Describe(eng::Fields<PlayerCharacterAudio>& f) {
  f.Field("playerHp", &PlayerCharacterAudio::playerHp);
  f.Field("playerReviveComponent", &PlayerCharacterAudio::playerReviveComponent);
  f.Field("stepAudioSource", &PlayerCharacterAudio::stepAudioSource);
  f.Field("fxAudioSource", &PlayerCharacterAudio::fxAudioSource);
  f.Field("dmgAudioSource", &PlayerCharacterAudio::dmgAudioSource);
  f.Field("targetController", &PlayerCharacterAudio::targetController);
  f.Field("fadeTime", &PlayerCharacterAudio::fadeTime);
  f.Field("sprintPitch", &PlayerCharacterAudio::sprintPitch);
}

void PlayerCharacterAudio::Start() {
  if (eng::AudioSource* steps = stepAudioSource.get()) {
    // Pitch and volume have to be read before the source is muted, or the recorded volume would be
    // 0 and the steps would never fade in.
    initialPitch = steps->pitch;
    initialVolume = steps->volume;
    steps->volume = 0;
    steps->priority = 110;
  }
  // A fade time of 0 (or less) moves the volume at once.
  fadeSpeed = fadeTime > 0 ? initialVolume / fadeTime : -1;
  if (Hp* hp = playerHp.get()) {
    deathConn_ = hp->OnKillOrKnockout.Connect(this, [this] { OnDeath(); });
    dmgConn_ = hp->OnReceiveDamage.Connect(this, [this](bool) { OnDmg(); });
  }
  if (AutoRevive* revive = playerReviveComponent.get())
    reviveConn_ = revive->onReviveTrigger.Connect(this, [this] { OnRevive(); });
}

void PlayerCharacterAudio::Update() {
  eng::AudioSource* steps = stepAudioSource.get();
  if (!steps) return;
  const PlayerMovement* mover = targetController.get();
  const Hp* hp = playerHp.get();
  steps->pitch = mover && mover->Sprinting() ? sprintPitch : initialPitch;
  // A knocked-out hero makes no steps even if the mover still reports movement; without an Hp
  // component only the movement counts.
  const bool walking = mover && mover->Moving() && !(hp && hp->KnockedOut());
  const float target = walking ? initialVolume : 0;
  if (fadeSpeed < 0) {
    steps->volume = target;
    return;
  }
  // With a recorded volume of 0.6 and a fade time of 0.3 s, fadeSpeed is 2 per second, so a frame
  // of 0.1 s moves the volume by 0.2. The min and max below stop it at the target.
  const float step = fadeSpeed * eng::Time::unscaledDeltaTime();
  steps->volume = steps->volume < target ? std::min(target, steps->volume + step)
                                         : std::max(target, steps->volume - step);
}

void PlayerCharacterAudio::OnDeath() {
  if (const AudioSet* s = VostamarAudioManager::Sounds())
    Play(dmgAudioSource.get(), 1, s->playerDeath.GetRandomClip(), 1);
}

void PlayerCharacterAudio::OnDmg() {
  if (const AudioSet* s = VostamarAudioManager::Sounds())
    Play(dmgAudioSource.get(), AudioRandomRange(0.9f, 1.1f), s->playerDamage.GetRandomClip(),
         0.65f);
}

void PlayerCharacterAudio::OnRevive() {
  if (const AudioSet* s = VostamarAudioManager::Sounds()) Play(fxAudioSource.get(), 1, s->playerRevive, 0.8f);
}

void PlayerCharacterAudio::OnWeaponEquip(ManualAttack* weapon) {
  // One listener at a time: the weapon put away plays nothing more.
  weaponConn_.Disconnect();
  // With no weapon, or one without a PlayerWeaponAudio, the reference ends up empty and no attack
  // is connected.
  weaponAudio = weapon ? weapon->GetComponent<PlayerWeaponAudio>() : nullptr;
  PlayerWeaponAudio* audio = weaponAudio.get();
  if (!audio) return;
  // The connection goes to the attack named by the audio component, which need not be the weapon
  // passed in.
  if (ManualAttack* attack = audio->autoWeapon.get())
    weaponConn_ = attack->onAttack.Connect(this, [this] { PlayWeapon(); });
}

void PlayerCharacterAudio::PlayWeapon() {
  PlayerWeaponAudio* audio = weaponAudio.get();
  if (!audio) return;
  // A range of 0.1 gives pitch bounds of 0.9 and 1.1.
  const float range = audio->pitchRange;
  Play(fxAudioSource.get(), AudioRandomRange(1 - range, 1 + range),
       audio->AttackSound().GetRandomClip(), audio->volume);
}

}  // namespace vostamar

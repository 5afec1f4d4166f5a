/*
 * Turns a unit's health, attack and walk events into sounds, and runs the looping sound of units
 * that roll or move perpetually. Start picks the clip sets by type and connects the events; from
 * then on the play methods answer those events, while the per-frame update drives only the loops.
 * Steps and loops share one source, and attack, damage and death sounds share another. The `dead`
 * flag gates the play methods and the update until a revival clears it.
 */
#include "presentation/audio/unit_audio.h"

#include <glm/geometric.hpp>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/audio/simple_walk.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

namespace {
constexpr float kDeathSourceLingerSeconds = 3;
}  // namespace

// The chosen clip sets, `dead` and `lastPosition` are left out because they are worked out at run
// time.
void UnitAudio::Describe(eng::Fields<UnitAudio>& f) {
  f.Field("locomotionMode", &UnitAudio::locomotionMode);
  f.Field("walkSource", &UnitAudio::walkSource);
  f.Field("maxSpeed", &UnitAudio::maxSpeed);
  f.Field("stepSource", &UnitAudio::stepSource);
  f.Field("sfxSource", &UnitAudio::sfxSource);
  f.Field("attackTrigger", &UnitAudio::attackTrigger);
  f.Field("hp", &UnitAudio::hp);
  f.Field("movementTrigger", &UnitAudio::movementTrigger);
  f.Field("step", &UnitAudio::step);
  f.Field("stepVolume", &UnitAudio::stepVolume);
  f.Field("stepPitchVariation", &UnitAudio::stepPitchVariation);
  f.Field("attack", &UnitAudio::attack);
  f.Field("attackVolume", &UnitAudio::attackVolume);
  f.Field("attackPitchVariation", &UnitAudio::attackPitchVariation);
  f.Field("death", &UnitAudio::death);
  f.Field("deathVolume", &UnitAudio::deathVolume);
  f.Field("deathPitchVariation", &UnitAudio::deathPitchVariation);
  f.Field("dmg", &UnitAudio::dmg);
  f.Field("dmgVolume", &UnitAudio::dmgVolume);
  f.Field("dmgPitchVariation", &UnitAudio::dmgPitchVariation);
  f.Field("rollPriority", &UnitAudio::rollPriority);
  f.Field("stepPriority", &UnitAudio::stepPriority);
  f.Field("damagePriority", &UnitAudio::damagePriority);
  f.Field("attackPriority", &UnitAudio::attackPriority);
  f.Field("deathPriority", &UnitAudio::deathPriority);
}

// The switch has no default label, so a compiler can warn when a new step type has no case. The
// final return is reached only by a number that matches no enumerator.
AudioSet::ClipArray UnitAudio::StepClips(const AudioSet& s, StepType type) {
  switch (type) {
    case StepType::DefaultOnFoot:
      return s.defaultOnFootStep;
    case StepType::Giant:
      return s.giantStep;
    case StepType::Fly:
      return s.flyingSmall;
    case StepType::SiegeRoll:
      return s.siegeRoll;
    case StepType::RacerRoll:
      return s.racerRoll;
    case StepType::SquishyBounce:
      return s.squishyBounce;
    case StepType::ExploderRoll:
      return s.exploderRoll;
    case StepType::MonsterRider:
      return s.monsterRiderGallop;
    case StepType::Slime:
      return s.slimeStep;
    case StepType::FlyBig:
      return s.flyingBig;
    case StepType::FlyWizzard:
      return s.flyingWizzard;
    case StepType::Windboat:
      return s.windboatFly;
    case StepType::Steamcastle:
      return s.steamCastle;
    case StepType::Firestorm:
      return s.firestorm;
  }
  return {};
}

AudioSet::ClipArray UnitAudio::AttackClips(const AudioSet& s, AttackType type) {
  switch (type) {
    case AttackType::DefaultSword:
      return s.defaultSwordAttack;
    case AttackType::MassiveBlunt:
      return s.massiveBluntAttack;
    case AttackType::FlyerSpit:
      return s.flyerSpit;
    case AttackType::Flatbow:
      return s.flatbowShot;
    case AttackType::Crossbow:
      return s.crossbowShow;
    case AttackType::Catapult:
      return s.catapultShot;
    case AttackType::RacerBite:
      return s.racerBite;
    case AttackType::HunterlingBite:
      return s.hunterlingBite;
    case AttackType::Ram:
      return s.ram;
    case AttackType::Slime:
      return s.slimeSpit;
    case AttackType::Healing:
      return s.healingProjectile;
    case AttackType::Firespit:
      return s.fireSpit;
    case AttackType::Spear:
      return s.playerSpear;
    case AttackType::Wizard:
      return s.flyingWizardCast;
    case AttackType::Spider:
      return s.spiderBite;
    case AttackType::Flail:
      return s.flailAttack;
    // These two types share one set, so changing that set alters both.
    case AttackType::Windboat:
    case AttackType::HeavyMechanical:
      return s.windboatShot;
  }
  return {};
}

AudioSet::ClipArray UnitAudio::DmgClips(const AudioSet& s, DmgType type) {
  switch (type) {
    case DmgType::DefaultHumanoidOnFoot:
      return s.defaultHumanoidOnFootDamage;
    case DmgType::BigOrganic:
      return s.bigOrganicDamage;
    case DmgType::SmallOrganic:
      return s.smallOrganicDamage;
    case DmgType::Siege:
      return s.siegeDamage;
  }
  return {};
}

AudioSet::ClipArray UnitAudio::DeathClips(const AudioSet& s, DeathType type) {
  switch (type) {
    case DeathType::DefaultHumanoidOnFoot:
      return s.defaultHumanoidOnFootDeath;
    case DeathType::BigOrganic:
      return s.bigOrganicDeath;
    case DeathType::Siege:
      return s.siegeDeath;
    case DeathType::Exploder:
      return s.exploderDeath;
    case DeathType::Building:
      return s.unitBuildingCollpse;
  }
  return {};
}

void UnitAudio::StartRoutine() {
  eng::AudioSource* steps = stepSource.get();
  if (steps) steps->priority = isBounceLocomotion() ? stepPriority : rollPriority;
  // The sets are taken once, here. If there is no manager or sound set at this moment they stay
  // empty, and nothing later in this class fills them. The loop below draws its clip from
  // `soundOnStep`, so this must come first.
  if (const AudioSet* s = VostamarAudioManager::Sounds()) {
    soundOnStep = StepClips(*s, step);
    soundOnAttack = AttackClips(*s, attack);
    soundOnDmg = DmgClips(*s, dmg);
    soundOnDeath = DeathClips(*s, death);
  }
  if (Hp* h = hp.get()) {
    deathConn_ = h->OnKillOrKnockout.Connect(this, [this] { PlayDeath(); });
    damageConn_ = h->OnReceiveDamage.Connect(this, [this](bool) { PlayDamage(); });
    // Death and knockout both set `dead`; this is what lets a revived unit sound again.
    reviveConn_ = h->OnRevive.Connect(this, [this] { dead = false; });
  }
  if (AutoAttack* a = attackTrigger.get())
    attackConn_ = a->onAttackTriggered.Connect(this, [this] { PlayAttack(); });
  // Gives the first rolling update a real starting point; measured from the default origin, the
  // unit would seem to have crossed the map in one frame.
  lastPosition = transform().position();
  started_ = true;
  if ((isPerpetualLocomotion() || isRollingLocomotion()) && steps) {
    // One clip and one pitch are drawn for the whole life of the loop. A perpetual loop starts at
    // once, while a rolling one waits until Update measures movement.
    steps->clip = soundOnStep.GetRandomClip();
    steps->volume = stepVolume;
    steps->loop = true;
    steps->pitch = AudioRandomRange(1 - stepPitchVariation, 1 + stepPitchVariation);
    if (isPerpetualLocomotion()) steps->Play();
    // Squared in place so that Update can compare squared speeds without a root: 4 becomes 16.
    // This must run only once per unit, since a second pass would make it 256 and leave the loop
    // almost silent.
    if (isRollingLocomotion()) maxSpeed *= maxSpeed;
  } else if (isBounceLocomotion()) {
    if (SimpleWalk* walk = walkSource.get())
      stepConn_ = walk->onGroundContact.Connect(this, [this] { PlayStep(); });
  }
}

void UnitAudio::OnEnable() {
  // Distance covered while disabled must not count as speed in the next frame. Before the first
  // start there is nothing to correct, as StartRoutine records the position itself.
  if (started_) lastPosition = transform().position();
}

void UnitAudio::Update() {
  if (dead) return;
  eng::AudioSource* steps = stepSource.get();
  // In a pause or near standstill the loop is held. The branches below start it again once time
  // runs, because they check `isPlaying`.
  if (eng::Time::timeScale() < 0.1f) {
    if (steps) steps->Pause();
    return;
  }
  if (!steps) return;
  if (isPerpetualLocomotion()) {
    if (!steps->isPlaying()) steps->Play();
  } else if (isRollingLocomotion()) {
    const float dt = eng::Time::deltaTime();
    const glm::vec3 position = transform().position();
    if (dt <= 0) return;  // no speed is measured over no time
    const glm::vec3 v = (position - lastPosition) / dt;
    lastPosition = position;
    const float speedSqr = glm::dot(v, v);
    // The threshold is a speed of 0.5 units per second, squared. With a `maxSpeed` of 4 (now 16),
    // a speed of 2 gives 4 / 16 = 0.25, so the loop plays at a quarter of `stepVolume`; from speed
    // 4 up it stays at the full `stepVolume`.
    if (speedSqr > 0.25f) {
      if (!steps->isPlaying()) steps->Play();
      steps->volume = std::clamp(speedSqr / maxSpeed, 0.0f, 1.0f) * stepVolume;
    } else if (steps->isPlaying()) {
      steps->Pause();
    }
  }
}

// Priority and pitch are set on the shared source before the clip plays. A variation of 0.3 draws
// a pitch from 0.7 to 1.3. With no clip to draw nothing plays, though the settings have already
// changed.
void UnitAudio::PlayOn(eng::AudioSource* source, int priority, float pitchVariation,
                       const AudioSet::ClipArray& clips, float volume) {
  if (!source) return;
  source->priority = priority;
  source->pitch = AudioRandomRange(1 - pitchVariation, 1 + pitchVariation);
  if (auto clip = clips.GetRandomClip()) source->PlayOneShot(clip, volume);
}

void UnitAudio::PlayStep() {
  if (dead) return;
  PlayOn(stepSource.get(), stepPriority, stepPitchVariation, soundOnStep, stepVolume);
}

void UnitAudio::PlayDamage() {
  if (dead) return;
  // The hit that brings the unit down plays its death sound, not this one.
  if (const Hp* h = hp.get(); h && h->hp < 0.01f) return;
  PlayOn(sfxSource.get(), damagePriority, dmgPitchVariation, soundOnDmg, dmgVolume);
}

void UnitAudio::PlayAttack() {
  if (dead) return;
  PlayOn(sfxSource.get(), attackPriority, attackPitchVariation, soundOnAttack, attackVolume);
}

void UnitAudio::PlayDeath() {
  if (dead) return;
  eng::AudioSource* sfx = sfxSource.get();
  PlayOn(sfx, deathPriority, deathPitchVariation, soundOnDeath, deathVolume);
  // Set after the death sound and even when there is no source, so a second kill event plays
  // nothing until a revival.
  dead = true;
  const Hp* h = hp.get();
  // A unit that is knocked out keeps its source, since it may be revived and need it. Without a
  // health component the death counts as final.
  if (!sfx || (h && h->getsKnockedOutInsteadOfDying)) return;
  // Dead for good: the source leaves the unit so its death sound plays on after the unit is
  // gone. A source on the unit's own object goes with it.
  eng::GameObject& sourceObject = sfx->gameObject();
  // This test must precede the detaching: otherwise the unit's own object would be unparented and
  // scheduled for destruction.
  if (&sourceObject == &gameObject()) return;
  sourceObject.transform().SetParent(nullptr, true);
  eng::Destroy(&sourceObject, kDeathSourceLingerSeconds);
  // The reference is dropped because the object is now due to be destroyed; PlayOn ignores an
  // empty source.
  sfxSource = {};
}

}  // namespace vostamar

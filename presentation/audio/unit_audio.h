#pragma once
// The sounds a unit, enemy or building makes itself, on its own sources: steps (on each ground
// contact of its walk bounce) or a rolling or perpetual loop, and its attack, damage and death
// sounds, each set chosen by type from the shared sound set.
#include <glm/vec3.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/audio_set.h"

namespace eng {
class AudioSource;
}

namespace vostamar {

class AutoAttack;
class Hp;
class SimpleWalk;

class UnitAudio : public eng::Behaviour {
 public:
  enum class LocomotionMode { Bounce = 0, Rolling = 1, Perpetual = 2, None = 3 };
  enum class StepType {
    DefaultOnFoot = 0,
    Giant = 1,
    Fly = 2,
    SiegeRoll = 3,
    RacerRoll = 4,
    SquishyBounce = 5,
    ExploderRoll = 6,
    MonsterRider = 7,
    Slime = 8,
    FlyBig = 9,
    FlyWizzard = 10,
    Windboat = 11,
    Steamcastle = 12,
    Firestorm = 13
  };
  enum class AttackType {
    DefaultSword = 0,
    MassiveBlunt = 1,
    FlyerSpit = 2,
    Flatbow = 3,
    Crossbow = 4,
    Catapult = 5,
    RacerBite = 6,
    HunterlingBite = 7,
    Ram = 8,
    Slime = 9,
    Healing = 10,
    Firespit = 11,
    Spear = 12,
    Wizard = 13,
    Spider = 14,
    Flail = 15,
    Windboat = 16,
    HeavyMechanical = 17
  };
  enum class DmgType { DefaultHumanoidOnFoot = 0, BigOrganic = 1, SmallOrganic = 2, Siege = 3 };
  enum class DeathType {
    DefaultHumanoidOnFoot = 0,
    BigOrganic = 1,
    Siege = 2,
    Exploder = 3,
    Building = 4
  };
  enum class OneshotType { TakeDamage = 0, Attack = 1, Die = 2 };

  LocomotionMode locomotionMode = LocomotionMode::Bounce;
  eng::Ref<SimpleWalk> walkSource;
  float maxSpeed = 4;  ///< Loudest rolling speed (squared when rolling starts).
  eng::Ref<eng::AudioSource> stepSource;
  eng::Ref<eng::AudioSource> sfxSource;
  eng::Ref<AutoAttack> attackTrigger;
  eng::Ref<Hp> hp;
  eng::Ref<eng::Behaviour> movementTrigger;  ///< The avoidance agent (not read).
  StepType step = StepType::DefaultOnFoot;
  float stepVolume = 0.5f, stepPitchVariation = 0.1f;
  AttackType attack = AttackType::DefaultSword;
  float attackVolume = 0.5f, attackPitchVariation = 0.3f;
  DeathType death = DeathType::DefaultHumanoidOnFoot;
  float deathVolume = 0.5f, deathPitchVariation = 0.3f;
  DmgType dmg = DmgType::DefaultHumanoidOnFoot;
  float dmgVolume = 0.5f, dmgPitchVariation = 0.3f;
  int rollPriority = 80, stepPriority = 110, damagePriority = 20, attackPriority = 10,
      deathPriority = 3;
  AudioSet::ClipArray soundOnDmg, soundOnAttack, soundOnDeath, soundOnStep;
  bool dead = false;
  glm::vec3 lastPosition{0};

  bool isBounceLocomotion() const { return locomotionMode == LocomotionMode::Bounce; }
  bool isRollingLocomotion() const { return locomotionMode == LocomotionMode::Rolling; }
  bool isPerpetualLocomotion() const { return locomotionMode == LocomotionMode::Perpetual; }

  /// The clip sets of the shared sound set by type; an empty set for a value outside a table.
  static AudioSet::ClipArray StepClips(const AudioSet& set, StepType type);
  static AudioSet::ClipArray AttackClips(const AudioSet& set, AttackType type);
  static AudioSet::ClipArray DmgClips(const AudioSet& set, DmgType type);
  static AudioSet::ClipArray DeathClips(const AudioSet& set, DeathType type);

  const char* typeName() const override { return "UnitAudio"; }
  virtual void StartRoutine();
  void Start() override { StartRoutine(); }
  void OnEnable() override;
  void Update() override;
  static void Describe(eng::Fields<UnitAudio>& f);

  void PlayStep();
  void PlayDamage();
  void PlayAttack();
  void PlayDeath();

 private:
  void PlayOn(eng::AudioSource* source, int priority, float pitchVariation,
              const AudioSet::ClipArray& clips, float volume);
  eng::Connection deathConn_, damageConn_, reviveConn_, attackConn_, stepConn_;
  bool started_ = false;
};

}  // namespace vostamar

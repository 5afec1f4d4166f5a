#pragma once
// The final boss: a dragon whose hit points fall in equal segments. Each segment begins with 7 s
// of invulnerability, a scream, its own attack animation and its own wave. Its animation switches
// a puking damage area on and off; its fire is thrown at the ground where the target stands.
// Brought down, it opens the second stage: a spawner placed away from the castle and a whole
// wave released at once.
#include <memory>
#include <string>
#include <vector>

#include "combat/auto_attack.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "waves/wave.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class Hp;

class FinalBossDragon : public eng::Behaviour {
 public:
  /// Seconds of invulnerability at the start of each segment.
  static constexpr float kSegmentInvulnerability = 7;

  eng::Ref<Hp> hp;                             ///< Default: the object's.
  eng::Ref<eng::Animator> animator;            ///< (none).
  std::vector<std::string> animationTriggers;  ///< Per segment, its attack's animator flag.
  int healthSegments = 0;                      ///< The number of triggers (set at start).
  int currentSegment = 0;                      ///< The segment fought (internal).
  std::vector<Wave> waves;                     ///< Per segment, summoned when it begins.
  eng::Ref<eng::GameObject> stage2SpawnerObj;  ///< Switched on at the end (none).
  eng::Ref<eng::Transform> spawnFromPosition;  ///< Where the second stage is placed first.
  Wave immediateWaveOnDeath;                   ///< Released whole at the end.
  std::vector<std::shared_ptr<eng::AudioClip>> bossScreams;  ///< Per segment, its scream.
  eng::Ref<eng::AudioSource> screamAudioSource;              ///< (none: silent).
  eng::Ref<eng::Transform> castleCenter;  ///< Default: the level's castle centre.
  float minDistanceStage2 = 40;           ///< Least distance of the second stage from it (40).
  eng::Ref<eng::ParticleSystem> puke;     ///< The puking effect (none).
  eng::Ref<eng::GameObject> pukingLogic;  ///< Holds the puke's damage area (none).
  float invulnerableFor = 0;              ///< Seconds of invulnerability left (internal).

  static void Describe(eng::Fields<FinalBossDragon>& f);
  const char* typeName() const override { return "FinalBossDragon"; }

  /// The segment for `hitPoints` of `maxHp` over `segments`: 0 at full health, one more for each
  /// lost share, clamped to the last.
  static int SegmentFor(float hitPoints, float maxHp, int segments);
  /// Begins segment `segmentNr` (ignored outside the segments); the transition plays "NewAttack".
  void OnLoseHealthSegment(int segmentNr, bool triggerTransition);
  /// The animation's puke on and off: the particles' emission and the damage area together.
  void EnablePuke();
  void DisablePuke();
  /// The second stage, when the dragon is brought down.
  void SpawnSecondBossStage();
  /// Where the second stage stands for a first point near `from`: on the walkable ground, at
  /// least minDistanceStage2 from the castle centre.
  glm::vec3 SecondStagePoint(const glm::vec3& from) const;
  /// Refused (no segments, or fewer waves or screams than segments): the dragon only fights.
  bool Refused() const { return refused_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Coroutine ReleaseWave(int segment);
  void SetPuke(bool on);

  eng::CoroutineHandle waveRoutine_;
  eng::Connection killed_;
  bool refused_ = false;
};

/// The puke's damage area: a tick every `tickCooldown` seconds hits the victim for a flat amount
/// plus a share of its current hit points, and costs the dragon its own share.
class PukeLogic : public eng::Behaviour {
 public:
  eng::Ref<Hp> hpToDamage;     ///< The victim (none).
  float tickCooldown = 0.5f;   ///< Seconds per tick (0.5).
  float percentageDamage = 0;  ///< Share of the victim's current hit points per tick (0).
  float realDamage = 0;        ///< Flat damage per tick (0).
  eng::Ref<Hp> hpOwn;          ///< The dragon (none).
  float ownDps = 0;            ///< Damage the dragon takes per tick (0).
  float cooldown = 0;          ///< Seconds to the next tick (internal).

  static void Describe(eng::Fields<PukeLogic>& f);
  const char* typeName() const override { return "PukeLogic"; }
  /// The damage one tick deals to a victim at `victimHp`, before the blacksmith's resistance.
  float TickDamage(float victimHp) const { return realDamage + percentageDamage * victimHp; }
  void Step(float deltaTime);
  void Update() override;
};

/// The dragon's fire: shot at the point where the target stands, not following it.
class FinalBossSpellThrower : public AutoAttack {
 public:
  static void Describe(eng::Fields<FinalBossSpellThrower>& f);
  const char* typeName() const override { return "FinalBossSpellThrower"; }
  void OnAttack(TaggedObject* target) override;
};

/// Marks the second stage's appearance effect.
class Spawn2ndStageFinalBossFx : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<Spawn2ndStageFinalBossFx>& f);
  const char* typeName() const override { return "Spawn2ndStageFinalBossFx"; }
};

}  // namespace vostamar

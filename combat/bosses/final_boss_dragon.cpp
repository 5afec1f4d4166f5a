/*
 * Splits a boss fight into hit point segments and opens a second stage when the boss is killed or
 * knocked out. Awake checks the per-segment lists and may set refused_, which turns off the rest
 * of the dragon's logic; Start opens segment 0, and Update opens another whenever the hit points
 * no longer match currentSegment. Opening a segment restarts the invulnerability timer and
 * replaces the running wave coroutine. PukeLogic damages its victim and its owner on a separate
 * timer, and FinalBossSpellThrower supplies its own attack step for AutoAttack.
 */
#include "combat/bosses/final_boss_dragon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/castle_center.h"
#include "core/tagged_object.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void FinalBossDragon::Describe(eng::Fields<FinalBossDragon>& f) {
  f.Field("hp", &FinalBossDragon::hp);
  f.Field("animator", &FinalBossDragon::animator);
  f.Field("animationTriggers", &FinalBossDragon::animationTriggers);
  f.Field("waves", &FinalBossDragon::waves);
  f.Field("stage2SpawnerObj", &FinalBossDragon::stage2SpawnerObj);
  f.Field("spawnFromPosition", &FinalBossDragon::spawnFromPosition);
  f.Field("immediateWaveOnDeath", &FinalBossDragon::immediateWaveOnDeath);
  f.Field("bossScreams", &FinalBossDragon::bossScreams);
  f.Field("screamAudioSource", &FinalBossDragon::screamAudioSource);
  f.Field("castleCenter", &FinalBossDragon::castleCenter);
  f.Field("minDistanceStage2", &FinalBossDragon::minDistanceStage2);
  f.Field("puke", &FinalBossDragon::puke);
  f.Field("pukingLogic", &FinalBossDragon::pukingLogic);
  f.Method("EnablePuke", &FinalBossDragon::EnablePuke);
  f.Method("DisablePuke", &FinalBossDragon::DisablePuke);
  f.Method("SpawnSecondBossStage", &FinalBossDragon::SpawnSecondBossStage);
}

int FinalBossDragon::SegmentFor(float hitPoints, float maxHp, int segments) {
  // The negated comparison turns away a NaN maximum as well as zero and below, before it is used
  // as a divisor.
  if (segments <= 0 || !(maxHp > 0)) return 0;
  const float s = static_cast<float>(segments);
  // Subtracts the shares still left from the segment count. With 100 points in 4 segments a share
  // is 25: 80 points give floor(4 - 3.2) = 0, 75 give 1, and 0 give 4, which the clamp lowers to
  // 3. Points above the maximum come out negative and are clamped to 0.
  const int n = static_cast<int>(std::floor(s - hitPoints / (maxHp / s)));
  return std::clamp(n, 0, segments - 1);
}

// These checks let the later code index animationTriggers, waves and bossScreams by segment
// without testing their sizes. Longer wave or scream lists pass, and their extra entries go
// unused.
void FinalBossDragon::Awake() {
  if (!hp) hp = GetComponent<Hp>();
  const size_t n = animationTriggers.size();
  std::string why;
  if (!hp)
    why = "it has no hit points";
  else if (n == 0)
    why = "it has no health segments (no animation triggers)";
  else if (waves.size() < n)
    why = "fewer waves than health segments";
  else if (bossScreams.size() < n)
    why = "fewer screams than health segments";
  if (why.empty()) return;
  refused_ = true;
  eng::Log::Error("FinalBossDragon on '" + gameObject().name() + "': " + why +
                      "; it fights without segments, waves or a second stage.",
                  this);
}

void FinalBossDragon::Start() {
  if (refused_) return;
  if (!castleCenter)
    if (CastleCenter* centre = CastleCenter::instance.get()) castleCenter = &centre->transform();
  // Must be set before the first segment opens: OnLoseHealthSegment ignores a number that is not
  // below healthSegments.
  healthSegments = static_cast<int>(animationTriggers.size());
  currentSegment = 0;
  OnLoseHealthSegment(0, false);
  killed_ = hp->OnKillOrKnockout.Connect(this, [this] { SpawnSecondBossStage(); });
  // The first scream once more: it is heard twice at the start.
  if (eng::AudioSource* source = screamAudioSource.get())
    if (bossScreams[0]) source->PlayOneShot(bossScreams[0]);
}

void FinalBossDragon::OnLoseHealthSegment(int segmentNr, bool triggerTransition) {
  if (refused_ || segmentNr < 0 || segmentNr >= healthSegments) return;
  if (Hp* h = hp.get()) h->invulnerable = true;
  invulnerableFor = kSegmentInvulnerability;
  if (eng::Animator* a = animator.get()) {
    // Only these three flags are lowered, so a name in animationTriggers has to be one of them or
    // it stays raised into later segments.
    for (const char* flag : {"AttackLeft", "AttackRight", "AttackMiddle"}) a->SetBool(flag, false);
    a->SetBool(animationTriggers[segmentNr], true);
    if (triggerTransition) a->SetTrigger("NewAttack");
  }
  if (eng::AudioSource* source = screamAudioSource.get())
    if (bossScreams[segmentNr]) source->PlayOneShot(bossScreams[segmentNr]);
  // Leaving a segment early cuts its wave short, so two segments never release waves side by side.
  StopCoroutine(waveRoutine_);
  waveRoutine_ = StartCoroutine(ReleaseWave(segmentNr));
}

eng::Coroutine FinalBossDragon::ReleaseWave(int segment) {
  // This reference is held across frames, so waves must not be resized while the coroutine runs.
  Wave& wave = waves[segment];
  wave.Reset(true);
  while (!wave.HasFinished()) {
    wave.Update();
    co_await eng::NextFrame{};
  }
}

void FinalBossDragon::Update() {
  if (refused_) return;
  Hp* h = hp.get();
  if (!h) return;
  // A heavy blow opens only the segment it lands in: with 4 shares of 25, falling from 80 to 30
  // points goes from segment 0 straight to 2. Healing back over a boundary opens the earlier
  // segment again.
  const int n = SegmentFor(h->hp, h->maxHp, healthSegments);
  if (n != currentSegment) {
    currentSegment = n;
    OnLoseHealthSegment(n, true);
  }
  invulnerableFor -= eng::Time::deltaTime();
  // The timer keeps falling below zero, so the flag is lowered on every later update too,
  // overruling other code that raises it.
  if (invulnerableFor < 0) h->invulnerable = false;
}

void FinalBossDragon::SetPuke(bool on) {
  if (eng::ParticleSystem* p = puke.get()) p->emissionEnabled = on;
  if (eng::GameObject* logic = pukingLogic.get()) logic->SetActive(on);
}

void FinalBossDragon::EnablePuke() { SetPuke(true); }
void FinalBossDragon::DisablePuke() { SetPuke(false); }

glm::vec3 FinalBossDragon::SecondStagePoint(const glm::vec3& from) const {
  glm::vec3 p = EnemySpawner::GetValidSpawnPointForEnemy(false, false, from);
  const eng::Transform* centre = castleCenter.get();
  if (!centre) return p;
  const glm::vec3 c = centre->position();
  if (eng::Distance(p, c) >= minDistanceStage2) return p;
  glm::vec3 away = p - c;
  const float length = glm::length(away);
  // With the default minimum, a point 30 units from the centre moves out along the same line to
  // 40. It then goes through the spawn search again, since the shifted point need not be a valid
  // one. A point exactly on the centre has no direction, and the test avoids dividing by zero.
  p = length > 0 ? c + away / length * minDistanceStage2 : c;
  return EnemySpawner::GetValidSpawnPointForEnemy(false, false, p);
}

void FinalBossDragon::SpawnSecondBossStage() {
  if (refused_) return;
  if (eng::GameObject* stage2 = stage2SpawnerObj.get()) {
    const eng::Transform* from = spawnFromPosition.get();
    // The position is set before activation, so code that runs on being switched on already finds
    // the spawner in place.
    stage2->transform().SetPosition(
        SecondStagePoint(from ? from->position() : transform().position()));
    stage2->SetActive(true);
  }
  immediateWaveOnDeath.Reset(true);
  immediateWaveOnDeath.ReleaseAtOnce();
}

void FinalBossDragon::OnDestroy() { killed_.Disconnect(); }

void PukeLogic::Describe(eng::Fields<PukeLogic>& f) {
  f.Field("hpToDamage", &PukeLogic::hpToDamage);
  f.Field("tickCooldown", &PukeLogic::tickCooldown);
  f.Field("percentageDamage", &PukeLogic::percentageDamage);
  f.Field("realDamage", &PukeLogic::realDamage);
  f.Field("hpOwn", &PukeLogic::hpOwn);
  f.Field("ownDps", &PukeLogic::ownDps);
  f.Field("cooldown", &PukeLogic::cooldown);
}

void PukeLogic::Update() { Step(eng::Time::deltaTime()); }

void PukeLogic::Step(float deltaTime) {
  cooldown -= deltaTime;
  if (cooldown >= 0) return;
  // Adding, not assigning, keeps the overshoot: 0.01 s left minus a 0.02 s frame gives -0.01, and
  // a 0.5 s tick then leaves 0.49. One call deals at most one tick, so after a long frame the
  // missed ticks follow one per call.
  cooldown += tickCooldown;
  // The share is taken from the hit points before this hit: 5 flat plus 0.1 of 200 is 25, and a
  // resistance of 2 halves it to 12.5.
  if (Hp* victim = hpToDamage.get(); victim && victim->Alive())
    victim->TakeDamage(TickDamage(victim->hp) / Weapon::RangedResistance(), nullptr, false, true);
  if (Hp* own = hpOwn.get(); own && own->Alive()) own->TakeDamage(ownDps, nullptr, false, false);
}

void FinalBossSpellThrower::Describe(eng::Fields<FinalBossSpellThrower>& f) {
  f.Base<AutoAttack>();
}

void FinalBossSpellThrower::OnAttack(TaggedObject* target) {
  if (!target) return;
  const eng::Transform* originAt = optionalAttackOrigin.get();
  const glm::vec3 origin = originAt ? originAt->position() : OwnOrigin();
  const glm::vec3 aim = target->transform().position();
  // The weapon gets a direction and no target object. Without a weapon the event still fires and
  // the cooldown still begins; without a target neither happens.
  if (weapon)
    weapon->Attack(origin, nullptr, aim - origin, taggedObject.get(), damageMultiplyer,
                   projectileSpeedMultiplyer);
  lastTargetPosition = aim;
  onAttackTriggered.Invoke();
  onCooldown = true;
}

void Spawn2ndStageFinalBossFx::Describe(eng::Fields<Spawn2ndStageFinalBossFx>& f) { (void)f; }

}  // namespace vostamar

/*
 * Moves a boss between placed poses as its hit points fall, and has it summon waves at growing
 * intervals in between. Start runs the Entrance coroutine; Update watches the stage boundaries and
 * replaces the running sequence with StageChange when one is crossed. Both sequences are built
 * from Glide, and sequenceRunning tells Update to hold back new summonings until the boss has
 * settled. The boss is made invulnerable when a sequence begins and released when it ends, with
 * the health bar redrawn each time.
 */
#include "combat/bosses/keyframed_boss.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/hp.h"
#include "core/utils/enable_behaviours.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "menus/hud/healthbar.h"
#include "presentation/animation/wiggler.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

void KeyframedBoss::Describe(eng::Fields<KeyframedBoss>& f) {
  f.Field("hpBarMulti", &KeyframedBoss::hpBarMulti);
  f.Field("hp", &KeyframedBoss::hp);
  f.Field("stratKeyframe", &KeyframedBoss::stratKeyframe);
  f.Field("cutsceneKeyframe", &KeyframedBoss::cutsceneKeyframe);
  f.Field("cutsceneHoldPosition", &KeyframedBoss::cutsceneHoldPosition);
  f.Field("mainKeyframes", &KeyframedBoss::mainKeyframes);
  f.Field("transitionalKeyframes", &KeyframedBoss::transitionalKeyframes);
  f.Field("animationDuration", &KeyframedBoss::animationDuration);
  f.Field("cutsceneAnimationDuration", &KeyframedBoss::cutsceneAnimationDuration);
  f.Field("disablerComponent", &KeyframedBoss::disablerComponent);
  f.Field("bossStage", &KeyframedBoss::bossStage);
  f.Field("wigglerAnimationState", &KeyframedBoss::wigglerAnimationState);
  f.Field("spawnWarningTime", &KeyframedBoss::spawnWarningTime);
  f.Field("waveToSpawn", &KeyframedBoss::waveToSpawn);
  f.Field("waveToSpawnInterval", &KeyframedBoss::waveToSpawnInterval);
  f.Field("waveToSpawnIntervalIncrease", &KeyframedBoss::waveToSpawnIntervalIncrease);
  f.Field("cooldownToEnemySpawn", &KeyframedBoss::cooldownToEnemySpawn);
  f.Field("audioSourceSpawnsAndScream", &KeyframedBoss::audioSourceSpawnsAndScream);
  f.Field("audioManager", &KeyframedBoss::audioManager);
  f.Field("audioSet", &KeyframedBoss::audioSet);
  f.Field("takeDamageDuringEnemySpawn", &KeyframedBoss::takeDamageDuringEnemySpawn);
}

// Gives the share of hit points at which a stage ends. With 4 stages, stage 0 ends at 3/4, stage 1
// at 2/4 and stage 2 at 1/4; the last stage gets 0.
float KeyframedBoss::StageThreshold(int stage) const {
  const int n = StageCount();
  if (n <= 0 || stage >= n - 1) return 0;
  return static_cast<float>(n - 1 - stage) / static_cast<float>(n);
}

void KeyframedBoss::Awake() {
  if (!hp) hp = GetComponent<Hp>();
  // Every main pose must exist, because the boss comes to rest on them. Transitional poses are
  // only counted: an empty one makes Glide end at once without moving.
  const bool posesMissing =
      mainKeyframes.empty() ||
      std::any_of(mainKeyframes.begin(), mainKeyframes.end(), [](const auto& k) { return !k; });
  if (posesMissing || transitionalKeyframes.size() < mainKeyframes.size() || !hp) {
    refused_ = true;
    std::string why = !hp            ? std::string("it has no hit points")
                      : posesMissing ? std::string("a main pose is missing")
                                     : std::string("fewer transitional than main poses");
    eng::Log::Error("KeyframedBoss on '" + gameObject().name() + "': " + why +
                        "; the boss stays where it is and does nothing.",
                    this);
    SetEnabled(false);
  }
}

void KeyframedBoss::Start() {
  if (refused_) return;
  if (!audioManager) audioManager = VostamarAudioManager::instance.get();
  if (!audioSet)
    if (VostamarAudioManager* manager = audioManager.get()) audioSet = manager->audioContent;
  waveToSpawnIntervalCurrent = waveToSpawnInterval;
  // The start pose is optional; without it the entrance sets out from wherever the boss was
  // placed.
  if (eng::Transform* start = stratKeyframe.get()) {
    transform().SetLocalPosition(start->localPosition());
    transform().SetLocalRotation(start->localRotation());
  }
  StopCoroutine(sequence_);
  sequence_ = StartCoroutine(Entrance());
}

void KeyframedBoss::Update() {
  if (refused_) return;
  Hp* h = hp.get();
  if (!h) return;
  const float dt = eng::Time::deltaTime();

  // 1. The stage: a blow that crosses a boundary ends there; the last stage lasts until death.
  if (h->Alive() && bossStage < StageCount() - 1 &&
      h->HpPercentage() <= StageThreshold(bossStage)) {
    // Hit points are set back to the boundary, so one blow cannot skip a stage: with 4 stages, a
    // hit from 0.8 down to 0.3 leaves 0.75. A blow that kills is not undone, since the test asks
    // for a living boss.
    h->SetHpPercentage(StageThreshold(bossStage));
    waveToSpawnIntervalCurrent = waveToSpawnInterval;
    ++bossStage;
    // The old sequence is stopped first, or two coroutines would move the same transform.
    StopCoroutine(sequence_);
    sequence_ = StartCoroutine(StageChange(bossStage));
  }

  // 2. The next summoning, once no pose change runs.
  cooldownToEnemySpawn -= dt;
  // The cooldown also runs during pose changes and waves, so an overdue summoning starts on the
  // first update that finds both flags clear.
  if (cooldownToEnemySpawn <= 0 && !sequenceRunning && !waveRunning) {
    cooldownToEnemySpawn = waveToSpawnIntervalCurrent;
    // Raised after use, so the first wait has the base length: a base of 20 and an increase of 5
    // give 20, 25, 30, until a new stage returns it to 20.
    waveToSpawnIntervalCurrent += waveToSpawnIntervalIncrease;
    waveToSpawn.Reset(true);
    waveRunning = true;
  }

  // 3. Summoning costs blood (refused while untouchable).
  if (waveRunning) {
    // Scaled by the frame time, so the field is a rate per second: 10 costs 0.2 points in a 0.02 s
    // frame. Hit points lost here can themselves end a stage on the next update.
    if (h->Alive()) h->TakeDamage(dt * takeDamageDuringEnemySpawn, nullptr, false, false);
    waveToSpawn.Update();
    if (waveToSpawn.HasFinished()) waveRunning = false;
  }

  // 4. The look.
  if (waveRunning || (cooldownToEnemySpawn <= spawnWarningTime && !sequenceRunning))
    SetLook(1, true);
  else
    SetLook(cutSceneAnimation ? 1 : 0, false);
}

void KeyframedBoss::SetLook(int look, bool summoningLook) {
  const bool changed = look != look_;
  look_ = look;
  if (WigglerAnimationState* state = wigglerAnimationState.get()) state->animationState = look;
  // Sounds play only when the look changes into a summoning one, not on each frame of it. Going
  // straight from the cutscene look to summoning is silent, because both use look 1.
  if (!changed || !summoningLook) return;
  eng::AudioSource* source = audioSourceSpawnsAndScream.get();
  const AudioSet* set = audioSet.get();
  if (!source || !set) return;
  if (auto clip = set->EismolochSpawnUnits().GetRandomClip()) source->PlayOneShot(clip);
  if (AudioRandomRange(0, 1) < kScreamChance)
    if (auto scream = set->EismolochScream().GetRandomClip()) source->PlayOneShot(scream);
}

void KeyframedBoss::RefreshBar() {
  if (HealthbarMulti* bar = hpBarMulti.get()) bar->UpdateDisplay();
}

void KeyframedBoss::BeginSequence() {
  // The bar is redrawn after the change, so it can show the new state. Chained glides come through
  // here several times before one release.
  if (Hp* h = hp.get()) h->MakeInvulerable(true);
  RefreshBar();
  sequenceRunning = true;
}

void KeyframedBoss::EndSequence() {
  sequenceRunning = false;
  if (Hp* h = hp.get()) h->MakeInvulerable(false);
  RefreshBar();
}

eng::Coroutine KeyframedBoss::Glide(eng::Transform* pose, float duration, bool settle) {
  BeginSequence();
  eng::Transform& t = transform();
  // The starting pose is fixed here while the target is read anew each frame, so a moving target
  // is followed. Both use local coordinates, so boss and poses need parents that share the same
  // space.
  const glm::vec3 startPosition = t.localPosition();
  const glm::quat startRotation = t.localRotation();
  // A pose destroyed mid-glide ends it where it is.
  eng::Ref<eng::Transform> target = pose;
  float elapsed = 0;
  // A duration of zero or below skips the loop, which avoids the division, and the boss jumps
  // straight to the pose.
  while (target && elapsed < duration) {
    const float s = elapsed / duration;
    // Smooth easing, slow at both ends: a quarter of the way through time, 3 * 0.0625 - 2 *
    // 0.015625 gives about 0.16 of the distance.
    const float e = std::clamp(3 * s * s - 2 * s * s * s, 0.0f, 1.0f);
    t.SetLocalPosition(startPosition + (target->localPosition() - startPosition) * e);
    t.SetLocalRotation(glm::slerp(startRotation, target->localRotation(), e));
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();
  }
  // The loop stops before the fraction reaches 1, so the exact pose is applied here.
  if (eng::Transform* end = target.get()) {
    t.SetLocalPosition(end->localPosition());
    t.SetLocalRotation(end->localRotation());
  }
  // Without settling, the boss stays invulnerable and summoning stays blocked, which lets the
  // caller add another glide with no gap.
  if (settle) EndSequence();
}

eng::Coroutine KeyframedBoss::Entrance() {
  co_await Glide(cutsceneKeyframe ? cutsceneKeyframe.get() : nullptr, cutsceneAnimationDuration,
                 false);
  BeginSequence();
  // Makes Update show look 1 during the hold without the summoning sounds.
  cutSceneAnimation = true;
  if (DestroyOrDisableOnEnable* disabler = disablerComponent.get()) disabler->SetEnabled(true);
  co_await eng::WaitForSeconds(cutsceneHoldPosition);
  cutSceneAnimation = false;
  co_await Glide(mainKeyframes[0].get(), animationDuration / 2, false);
  sequenceRunning = false;
  if (Hp* h = hp.get()) {
    // Lifted before the damage below, which would otherwise be refused. EndSequence is written out
    // here so that this damage falls before the bar is redrawn.
    h->MakeInvulerable(false);
    // One point of feedback damage shows the bar, which hides at full health.
    h->TakeDamage(1, nullptr, false, true);
  }
  RefreshBar();
}

eng::Coroutine KeyframedBoss::StageChange(int stage) {
  // The stage number is already the new one, so its transitional pose leads into its own main
  // pose. Each half takes half of animationDuration, and only the second ends the invulnerability.
  co_await Glide(transitionalKeyframes[stage].get(), animationDuration / 2, false);
  co_await Glide(mainKeyframes[stage].get(), animationDuration / 2, true);
}

}  // namespace vostamar

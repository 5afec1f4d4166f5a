// Units' and the hero's own sounds: the sets by type, rolling by speed, death instead of damage,
// knocked-out units that keep their source, paused steps, the hero's step fade, one weapon sound
// per attack, the walk bounce's ground contacts, and which listener is heard.
#include "presentation/audio/unit_audio.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "economy/player_movement.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/audio/backup_audio_listener.h"
#include "presentation/audio/global_audio_listener.h"
#include "presentation/audio/player_character_audio.h"
#include "presentation/audio/player_weapon_audio.h"
#include "presentation/audio/priority_audio_listener.h"
#include "presentation/audio/simple_walk.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {
namespace {

// The tests count one-shots, and 20 s of sound outlasts the few simulated seconds of a test.
std::shared_ptr<eng::AudioClip> Clip(const std::string& name) {
  // Long enough that no sound of a test ends before the test looks at it.
  return eng::AudioClip::FromSamples(name, std::vector<float>(22050 * 20, 0.1f), 1, 22050);
}
AudioSet::ClipArray One(const std::string& name) { return AudioSet::ClipArray{{Clip(name)}}; }

// A silent test world with a sound manager and just those sets filled that the tests play. Unit
// builds a unit in it and leaves its parts in hp, steps and sfx, which a second call would
// overwrite.
struct SoundWorld {
  SoundWorld() {
    // Goes through pointers to members to fill many sets in one loop. One makes a new clip on each
    // call, so two sets hold equal clips only if they are really the same set.
    for (auto field :
         {&AudioSet::defaultOnFootStep, &AudioSet::siegeRoll, &AudioSet::windboatShot,
          &AudioSet::playerSpear, &AudioSet::defaultSwordAttack,
          &AudioSet::defaultHumanoidOnFootDamage, &AudioSet::defaultHumanoidOnFootDeath,
          &AudioSet::playerSword, &AudioSet::playerBow})
      (*set).*field = One("clip");
    set->windboatShot = One("windboat");
    set->playerSpear = One("spear");
    manager = h.scene().CreateGameObject("Audio")->AddComponent<VostamarAudioManager>();
    manager->audioContent = set;
  }
  // The time scale is global and some tests freeze it. The destructor also resets it when an
  // ASSERT leaves a test early.
  ~SoundWorld() { eng::Time::SetTimeScale(1); }
  /// A unit with hit points, an attack, a step source and a child sfx source.
  UnitAudio* Unit(UnitAudio::LocomotionMode mode, bool knockOut = false) {
    eng::GameObject* go = h.scene().CreateGameObject("Unit");
    hp = go->AddComponent<Hp>();
    hp->maxHp = 10;
    hp->getsKnockedOutInsteadOfDying = knockOut;
    steps = go->AddComponent<eng::AudioSource>();
    steps->playOnAwake = false;
    eng::GameObject* fx = h.scene().CreateGameObject("Sfx");
    // The sfx source sits on a child object, so that a dying unit can detach it and let its last
    // sound play on.
    fx->transform().SetParent(&go->transform());
    sfx = fx->AddComponent<eng::AudioSource>();
    sfx->playOnAwake = false;
    // The component comes after the parts it uses, and its fields are filled before it starts,
    // which happens in the test's next step. A test can therefore still change settings such as
    // the step type on the returned unit.
    auto* audio = go->AddComponent<UnitAudio>();
    audio->locomotionMode = mode;
    audio->stepSource = steps;
    audio->sfxSource = sfx;
    audio->hp = hp;
    return audio;
  }
  eng::EngineHarness h{0.1f};
  std::shared_ptr<AudioSet> set = std::make_shared<AudioSet>();
  VostamarAudioManager* manager = nullptr;
  Hp* hp = nullptr;
  eng::AudioSource* steps = nullptr;
  eng::AudioSource* sfx = nullptr;
};

TEST(UnitAudio, SetsByTypeIncludingTheSharedOnes) {
  SoundWorld w;
  EXPECT_EQ(UnitAudio::AttackClips(*w.set, UnitAudio::AttackType::HeavyMechanical).clips,
            w.set->windboatShot.clips);
  EXPECT_EQ(UnitAudio::AttackClips(*w.set, UnitAudio::AttackType::Spear).clips,
            w.set->playerSpear.clips);
  // A number outside the enum has to give an empty set, both above and below the valid range.
  EXPECT_TRUE(UnitAudio::StepClips(*w.set, static_cast<UnitAudio::StepType>(99)).empty());
  EXPECT_TRUE(UnitAudio::DeathClips(*w.set, static_cast<UnitAudio::DeathType>(-1)).empty());
}

TEST(UnitAudio, ARollingLoopFollowsTheSpeed) {
  SoundWorld w;
  UnitAudio* audio = w.Unit(UnitAudio::LocomotionMode::Rolling);
  audio->step = UnitAudio::StepType::SiegeRoll;
  w.h.Step();
  EXPECT_EQ(audio->maxSpeed, 16);  // squared once
  EXPECT_TRUE(w.steps->loop);
  // The volume follows the squared speed over the squared maximum of 16, capped at 1, times 0.5.
  // Speed 2 gives 4 / 16 * 0.5 = 0.125, speed 8 gives 64 / 16, capped to 1, so 0.5, and 0.4 is too
  // slow for the loop to play at all.
  struct Case {
    float speed;
    bool playing;
    float volume;
  } cases[] = {{0.4f, false, 0}, {2.0f, true, 0.25f * 0.5f}, {8.0f, true, 0.5f}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      // A frame lasts 0.1 s, so moving by speed * 0.1 per frame makes the unit travel at the speed
      // of the case.
      audio->transform().SetPosition(audio->transform().position() +
                                     glm::vec3(c.speed * 0.1f, 0, 0));
      w.h.Step();
    }
    EXPECT_EQ(w.steps->isPlaying(), c.playing) << c.speed;
    if (c.playing) {
      EXPECT_NEAR(w.steps->volume, c.volume, 1e-4) << c.speed;
    }
  }
  eng::Time::SetTimeScale(0);  // paused: the loop holds
  w.h.Step();
  EXPECT_FALSE(w.steps->isPlaying());
}

TEST(UnitAudio, AKillingHitPlaysTheDeathSoundOnlyAndTheSourceOutlivesTheUnit) {
  SoundWorld w;
  UnitAudio* audio = w.Unit(UnitAudio::LocomotionMode::None);
  w.h.Step();
  // 3 of the 10 hit points: the unit survives and must give its damage sound.
  w.hp->TakeDamage(3, nullptr, false, true);
  ASSERT_EQ(w.sfx->oneShots().size(), 1u);  // the damage sound
  // A Ref turns false when its object is destroyed, so it can be asked about the source after the
  // unit is gone, which a plain pointer could not.
  eng::Ref<eng::AudioSource> source = w.sfx;
  w.hp->TakeDamage(50, nullptr, false, true);
  EXPECT_TRUE(audio->dead || !audio->alive());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->oneShots().size(), 2u);  // death, no second damage sound
  EXPECT_EQ(source->transform().parent(), nullptr);
  // The detached source is removed after a set time, between 1 s and 3.5 s after the death, and
  // not when the clip of 20 s ends.
  w.h.StepSeconds(1);
  EXPECT_TRUE(source);  // still playing after the unit is gone
  w.h.StepSeconds(2.5f);
  EXPECT_FALSE(source);
}

TEST(UnitAudio, AKnockedOutUnitKeepsItsSourceAndSoundsAgainAfterItsRevive) {
  SoundWorld w;
  UnitAudio* audio = w.Unit(UnitAudio::LocomotionMode::None, /*knockOut=*/true);
  w.h.Step();
  w.hp->TakeDamage(50, nullptr, false, true);
  EXPECT_TRUE(audio->dead);
  // The unit will be revived and needs its source again, so here it must stay a child and not be
  // detached as on a real death.
  EXPECT_EQ(w.sfx->transform().parent(), &audio->transform());
  // The knock-out has already added a sound, so the checks compare with this count instead of a
  // fixed number.
  const size_t before = w.sfx->oneShots().size();
  audio->PlayAttack();
  EXPECT_EQ(w.sfx->oneShots().size(), before);  // nothing while down
  // The event is raised by hand: what is tested is that the audio listens to it, not how hit
  // points come back.
  w.hp->OnRevive.Invoke();
  audio->PlayAttack();
  EXPECT_EQ(w.sfx->oneShots().size(), before + 1);
}

TEST(UnitAudio, TheWalkBounceStepsOncePerCycleAndStandsStill) {
  SoundWorld w;
  UnitAudio* audio = w.Unit(UnitAudio::LocomotionMode::Bounce);
  eng::GameObject* model = w.h.scene().CreateGameObject("Model");
  model->transform().SetParent(&audio->transform());
  auto* walk = audio->gameObject().AddComponent<SimpleWalk>();
  walk->animationRoot = &model->transform();
  walk->bounceCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  walk->bounceSpeed = 1;
  audio->walkSource = walk;
  w.h.Step();
  // The clock gains 0.1 per frame, so starting at 0.05 lets it pass a full cycle in the middle of
  // a frame, as from 0.95 to 1.05, where rounding cannot shift a contact. After 30 frames it has
  // run to 3.05 in total, which makes three contacts.
  walk->bounceClock = 0.05f;
  int contacts = 0;
  auto c = walk->onGroundContact.Connect([&] { ++contacts; });
  for (int i = 0; i < 30; ++i) {  // 3 s at 1 unit per frame of 0.1 s
    audio->transform().SetPosition(audio->transform().position() + glm::vec3(1, 0, 0));
    w.h.Step();
  }
  EXPECT_EQ(contacts, 3);
  EXPECT_EQ(w.steps->oneShots().size(), 3u);
  w.h.Step(2);  // standing: the model back at rest
  EXPECT_EQ(model->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(walk->bounceClock, 0);
  eng::Time::SetTimeScale(0);  // a frame of no time divides by nothing
  audio->transform().SetPosition(glm::vec3(50, 0, 0));
  w.h.Step();
  EXPECT_EQ(contacts, 3);
}

TEST(PlayerCharacterAudio, TheStepLoopFadesOnUnscaledTimeAndOneWeaponSoundsPerAttack) {
  SoundWorld w;
  eng::GameObject* hero = w.h.scene().CreateGameObject("Hero");
  auto* mover = hero->AddComponent<PlayerMovement>();
  auto* steps = hero->AddComponent<eng::AudioSource>();
  steps->playOnAwake = false;
  // The authored volume is what the fade rises to while the hero walks. It must be set before the
  // first step, which remembers it and silences the source.
  steps->volume = 0.6f;
  auto* fx = hero->AddComponent<eng::AudioSource>();
  fx->playOnAwake = false;
  auto* audio = hero->AddComponent<PlayerCharacterAudio>();
  audio->stepAudioSource = steps;
  audio->fxAudioSource = fx;
  audio->targetController = mover;
  w.h.Step();
  EXPECT_EQ(steps->volume, 0);
  eng::Time::SetTimeScale(0);  // the fade runs also while paused
  // A disabled mover no longer updates the moving flag, so the value set here stays.
  mover->SetEnabled(false);    // the test says when the hero walks
  mover->moving = true;
  // Two frames are 0.2 s of unscaled time, and 0.6 * 0.2 / 0.3 = 0.4. With a scaled clock the
  // volume would still be 0.
  w.h.Step(2);
  EXPECT_NEAR(steps->volume, 0.4f, 1e-4);  // 0.6 over 0.3 s, 0.2 s in
  // Now 0.4 s have passed, more than the fade takes, so the volume must have been held at the
  // target.
  w.h.Step(2);
  EXPECT_EQ(steps->volume, 0.6f);  // stops exactly at the target
  eng::Time::SetTimeScale(1);

  // Two weapons equipped one after the other: the first is heard no more.
  auto weapon = [&](PlayerWeaponAudio::WeaponType type) {
    eng::GameObject* go = w.h.scene().CreateGameObject("Weapon");
    auto* attack = go->AddComponent<ManualAttack>();
    auto* sound = go->AddComponent<PlayerWeaponAudio>();
    sound->weaponType = type;
    sound->autoWeapon = attack;
    return attack;
  };
  ManualAttack* sword = weapon(PlayerWeaponAudio::WeaponType::Sword);
  ManualAttack* bow = weapon(PlayerWeaponAudio::WeaponType::Bow);
  // The sword is equipped twice on purpose. A second subscription left behind would survive the
  // change to the bow, and the sword's attack would then still be heard.
  audio->OnWeaponEquip(sword);
  audio->OnWeaponEquip(sword);
  audio->OnWeaponEquip(bow);
  sword->onAttack.Invoke();
  EXPECT_TRUE(fx->oneShots().empty());
  bow->onAttack.Invoke();
  ASSERT_EQ(fx->oneShots().size(), 1u);
  EXPECT_EQ(fx->oneShots()[0].clip, w.set->playerBow.clips[0]);
}

TEST(AudioListeners, APriorityListenerIsHeardThenTheGlobalThenTheBackup) {
  eng::EngineHarness h;
  auto make = [&](const char* name) {
    eng::GameObject* go = h.scene().CreateGameObject(name);
    return go->AddComponent<eng::AudioListener>();
  };
  eng::AudioListener* backupEar = make("Backup");
  backupEar->gameObject().AddComponent<BackupAudioListener>();
  eng::AudioListener* globalEar = make("Global");
  auto* global = globalEar->gameObject().AddComponent<GlobalAudioListener>();
  // The choice is made as the engine steps, so each change in this test is followed by a step
  // before the result is checked.
  h.Step();
  EXPECT_TRUE(globalEar->enabled());
  EXPECT_FALSE(backupEar->enabled());
  EXPECT_EQ(globalEar->transform().position(), glm::vec3(0));  // no hero: the origin
  eng::AudioListener* sceneEar = make("Scene");
  auto* priority = sceneEar->gameObject().AddComponent<PriorityAudioListener>();
  h.Step();
  EXPECT_TRUE(sceneEar->enabled());
  EXPECT_FALSE(globalEar->enabled());
  EXPECT_FALSE(backupEar->enabled());
  // Only the priority component is switched off, not its listener. That is enough to withdraw its
  // claim and hand hearing back to the global one.
  priority->SetEnabled(false);
  h.Step();
  EXPECT_TRUE(globalEar->enabled());
  eng::Destroy(&global->gameObject());
  h.Step();
  // Called directly, so that the choice of the last remaining candidate does not depend on some
  // component's update making it.
  ChooseAudioListener();
  EXPECT_TRUE(backupEar->enabled());
  eng::Destroy(&backupEar->gameObject());
  eng::Destroy(&sceneEar->gameObject());
  h.Step();
}

}  // namespace
}  // namespace vostamar

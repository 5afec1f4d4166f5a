// The final dragon: its health segments, the invulnerability and animator flags of each, the
// segment waves, the second stage pushed away from the castle with its whole wave out in one
// frame (also with time frozen), the puke ticks, and the layouts it refuses.
#include "combat/bosses/final_boss_dragon.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/castle_center.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

// Checks the segment arithmetic alone, then a whole dragon on a clock that moves only when a test
// steps it. Make wires a castle, a hidden second stage, a point to the castle's side and a dragon
// with three triggers, waves and screams. The first step begins segment 0, later steps compare
// health with the current segment, and a killing blow does its work inside TakeDamage. The puke
// and the refused layouts build worlds of their own, since they need no castle or second stage.
TEST(FinalBossDragonSegments, EachLostShareAddsOneClampedToTheLast) {
  const struct {
    float hp;
    int segment;
  } cases[] = {{900, 0}, {601, 0}, {600, 1}, {300, 2}, {1, 2}, {0, 2}, {-40, 2}, {2000, 0}};
  // With 900 points in three segments each is 300 wide: 601 has lost 299 and stays in 0, while 600
  // has lost exactly 300 and enters 1. Health of 0 or -40 would reach index 3 and is held at 2;
  // 2000 is held at 0.
  for (auto c : cases) EXPECT_EQ(FinalBossDragon::SegmentFor(c.hp, 900, 3), c.segment) << c.hp;
  // A maximum of zero leaves no share to compute, so the answer must be segment 0.
  EXPECT_EQ(FinalBossDragon::SegmentFor(10, 0, 3), 0);
}

struct DragonTest : ::testing::Test {
  SpecialSpawnerWorld w{false, 0.1f};
  FinalBossDragon* dragon = nullptr;
  Hp* hp = nullptr;
  eng::Animator* animator = nullptr;
  eng::GameObject* stage2 = nullptr;

  void Make() {
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* castle = w.h.scene().CreateGameObject("Castle");
    castle->AddComponent<CastleCenter>();
    stage2 = w.h.scene().CreateGameObject("Stage 2");
    stage2->SetActive(false);
    eng::GameObject* from = w.h.scene().CreateGameObject("From");
    // The castle stays at the origin, so this point fixes the direction in which the second stage
    // is pushed: along +x.
    from->transform().SetPosition({10, 0, 0});
    eng::GameObject* go = w.h.scene().CreateGameObject("Dragon");
    hp = go->AddComponent<Hp>();
    hp->maxHp = 900;
    animator = go->AddComponent<eng::Animator>();
    dragon = go->AddComponent<FinalBossDragon>();
    dragon->animator = animator;
    // Three entries make three health segments. Despite the field's name, the tests read them back
    // as animator bools.
    dragon->animationTriggers = {"AttackLeft", "AttackRight", "AttackMiddle"};
    for (int i = 0; i < 3; ++i) dragon->waves.emplace_back(w.MakeSpawn(0, 1, 2, 0));
    dragon->bossScreams.resize(3);
    dragon->stage2SpawnerObj = stage2;
    dragon->spawnFromPosition = &from->transform();
    // The third argument is the number of units. A hundred of them would normally come out over
    // many steps, so finding all of them at once proves the immediate release.
    dragon->immediateWaveOnDeath = Wave(w.MakeSpawn(3, 2, 100, 0));
  }
};

TEST_F(DragonTest, ASegmentBeginsWithSevenSecondsUntouchableItsFlagAndItsWave) {
  eng::ScopedLogCapture log;
  Make();
  w.h.Step();
  EXPECT_EQ(dragon->healthSegments, 3);
  EXPECT_TRUE(hp->invulnerable);
  EXPECT_TRUE(animator->GetBool("AttackLeft"));
  // 6.6 s have passed with the first step, still inside the seven, so the blow below must be
  // turned away.
  w.h.StepSeconds(6.5f);
  EXPECT_FALSE(hp->TakeDamage(500, nullptr, false, false));
  EXPECT_EQ(SpecialSpawnerWorld::Released(dragon->waves[0]), 2);
  w.h.StepSeconds(1.0f);
  EXPECT_FALSE(hp->invulnerable);
  hp->TakeDamage(650, nullptr, false, false);  // 250 left: lands in the last segment
  w.h.Step();
  EXPECT_EQ(dragon->currentSegment, 2);
  EXPECT_TRUE(hp->invulnerable);
  // Both other flags must be down: the one of the segment just left and the one of the segment
  // that was skipped.
  EXPECT_FALSE(animator->GetBool("AttackLeft"));
  EXPECT_FALSE(animator->GetBool("AttackRight"));
  EXPECT_TRUE(animator->GetBool("AttackMiddle"));
  w.h.StepSeconds(1.5f);
  EXPECT_EQ(SpecialSpawnerWorld::Released(dragon->waves[1]), 0) << "the segment passed over";
  EXPECT_EQ(SpecialSpawnerWorld::Released(dragon->waves[2]), 2);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(DragonTest, BroughtDownTheSecondStageStandsFortyAwayAndItsWaveComesOutAtOnce) {
  Make();
  // The first segment's seven seconds must be over, or the killing blow would be refused.
  w.h.StepSeconds(7.5f);
  eng::Time::SetTimeScale(0);  // the release does not wait for time to pass
  hp->TakeDamage(5000, nullptr, false, false);
  eng::Time::SetTimeScale(1);
  EXPECT_TRUE(stage2->activeSelf());
  // No step runs between the blow and these checks. A distance of 40 together with x = 40 leaves
  // nothing for y and z, so the stage lies exactly towards the From point.
  EXPECT_NEAR(eng::Distance(stage2->transform().position(), glm::vec3(0)), 40, 1e-3);
  EXPECT_NEAR(stage2->transform().position().x, 40, 1e-3);
  EXPECT_EQ(SpecialSpawnerWorld::Released(dragon->immediateWaveOnDeath), 100);
  EXPECT_TRUE(dragon->immediateWaveOnDeath.HasFinished());
}

TEST(FinalBossPuke, TicksAFlatAmountPlusAShareOfWhatIsLeft) {
  SpecialSpawnerWorld w(false, 0.1f);
  Hp* victim = nullptr;
  Hp* own = nullptr;
  PukeLogic* puke = nullptr;
  {
    eng::ActivationBatch batch(w.h.engine());
    victim = w.h.scene().CreateGameObject("Victim")->AddComponent<Hp>();
    own = w.h.scene().CreateGameObject("Dragon")->AddComponent<Hp>();
    own->maxHp = 900;
    puke = w.h.scene().CreateGameObject("Puke")->AddComponent<PukeLogic>();
    puke->hpToDamage = victim;
    puke->hpOwn = own;
    puke->percentageDamage = 0.1f;
    puke->realDamage = 5;
    puke->ownDps = 2;
    puke->tickCooldown = 1;
    // Disabled so that the world's step starts the hit points without ticking the puke; the test
    // then calls Step by hand with its own times.
    puke->SetEnabled(false);
  }
  w.h.Step();
  // The first call ticks at once: 100 - 5 - 10 % of 100 = 85.
  puke->Step(0.01f);
  EXPECT_FLOAT_EQ(victim->hp, 85);
  puke->Step(0.5f);
  EXPECT_FLOAT_EQ(victim->hp, 85);
  // The two halves complete the one-second cooldown. The share is taken from what is left: 85 - 5
  // - 8.5 = 71.5. The dragon has paid 2 on each of the two ticks, 900 - 4 = 896.
  puke->Step(0.5f);
  EXPECT_FLOAT_EQ(victim->hp, 71.5f);
  EXPECT_FLOAT_EQ(own->hp, 896);
}

TEST(FinalBossDragonLayout, NoSegmentsOrTooFewWavesOrScreamsAreRefused) {
  struct Case {
    int triggers, waves, screams;
  };
  // In turn: no triggers and so no segments, one wave too few, and two screams too few.
  for (Case c : {Case{0, 0, 0}, Case{3, 2, 3}, Case{3, 3, 1}}) {
    eng::ScopedLogCapture log;
    SpecialSpawnerWorld w(false, 0.1f);
    FinalBossDragon* dragon = nullptr;
    Hp* hp = nullptr;
    {
      eng::ActivationBatch batch(w.h.engine());
      eng::GameObject* go = w.h.scene().CreateGameObject("Dragon");
      hp = go->AddComponent<Hp>();
      dragon = go->AddComponent<FinalBossDragon>();
      dragon->animationTriggers.assign(c.triggers, "AttackLeft");
      dragon->waves.resize(c.waves);
      dragon->bossScreams.resize(c.screams);
    }
    w.h.Step(3);
    EXPECT_TRUE(dragon->Refused());
    // An accepted dragon would be untouchable after its first step; a refused one must leave its
    // hit points open to damage.
    EXPECT_FALSE(hp->invulnerable);
    hp->TakeDamage(1000, nullptr, false, false);  // brought down: no second stage, no crash
    // Counted after three steps and the blow: the refusal is reported once, not on each step.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

}  // namespace
}  // namespace vostamar

// The keyframed boss on a stepped clock: its entrance, one stage per pose with a glide that keeps
// it untouchable, a blow that crosses two boundaries, the summonings with their growing pauses,
// the bleeding and the warning look, and the layouts it refuses.
#include "combat/bosses/keyframed_boss.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/hp.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "presentation/animation/wiggler.h"
#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

constexpr float kStep = 0.05f;

struct KeyframedBossTest : ::testing::Test {
  SpecialSpawnerWorld w{false, kStep};
  KeyframedBoss* boss = nullptr;
  Hp* hp = nullptr;
  WigglerAnimationState* look = nullptr;

  eng::Transform* Pose(const glm::vec3& at) {
    eng::GameObject* go = w.h.scene().CreateGameObject("Pose");
    go->transform().SetLocalPosition(at);
    return &go->transform();
  }
  /// A boss with `stages` poses at x = 10, 20, ... (transitional poses 3 up), an entrance of
  /// 1 s in, 1 s held and 1 s to the first pose, and no bleeding unless asked.
  void Make(int stages, float bleed = 0) {
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* go = w.h.scene().CreateGameObject("Boss");
    hp = go->AddComponent<Hp>();
    hp->maxHp = 1000;
    hp->getsKnockedOutInsteadOfDying = true;  // the boss stays to be looked at once it is down
    look = go->AddComponent<WigglerAnimationState>();
    boss = go->AddComponent<KeyframedBoss>();
    boss->hp = hp;
    boss->wigglerAnimationState = look;
    boss->stratKeyframe = Pose({0, 0, 0});
    boss->cutsceneKeyframe = Pose({0, 5, 0});
    for (int i = 0; i < stages; ++i) {
      boss->mainKeyframes.emplace_back(Pose({10.0f * (i + 1), 0, 0}));
      boss->transitionalKeyframes.emplace_back(Pose({10.0f * (i + 1), 3, 0}));
    }
    boss->cutsceneAnimationDuration = 1;
    boss->cutsceneHoldPosition = 1;
    boss->animationDuration = 2;
    boss->waveToSpawnInterval = 3;
    boss->takeDamageDuringEnemySpawn = bleed;
    boss->waveToSpawn.spawns = {w.MakeSpawn(0, 1, 1, 0)};
  }
  void Seconds(float s) { w.h.StepSeconds(s); }
  glm::vec3 At() const { return boss->transform().localPosition(); }
};

TEST_F(KeyframedBossTest, EntranceGlidesInHoldsAndSettlesWithOneFeedbackPoint) {
  Make(3);
  w.h.Step();
  EXPECT_TRUE(hp->invulnerable);
  EXPECT_TRUE(boss->SequenceRunning());
  Seconds(1.5f);  // holding in the entrance pose, showing the summoning look
  EXPECT_NEAR(At().y, 5, 1e-4);
  EXPECT_TRUE(boss->cutSceneAnimation);
  EXPECT_EQ(look->animationState, 1);
  EXPECT_FALSE(hp->TakeDamage(100, nullptr, false, false));
  EXPECT_FLOAT_EQ(hp->hp, 1000);
  Seconds(1.6f);
  EXPECT_FALSE(boss->SequenceRunning());
  EXPECT_FALSE(hp->invulnerable);
  EXPECT_NEAR(At().x, 10, 1e-4);
  EXPECT_NEAR(At().y, 0, 1e-4);
  EXPECT_FLOAT_EQ(hp->hp, 999);
}

TEST_F(KeyframedBossTest, OneBlowPastTwoBoundariesAdvancesOneStageAndTheGlideIgnoresDamage) {
  Make(3);
  Seconds(3.2f);
  ASSERT_FALSE(boss->SequenceRunning());
  hp->TakeDamage(800, nullptr, false, false);  // 199 left: below 2/3 and 1/3
  w.h.Step();
  EXPECT_EQ(boss->bossStage, 1);
  EXPECT_NEAR(hp->HpPercentage(), 2.0f / 3.0f, 1e-5);
  EXPECT_TRUE(hp->invulnerable);
  EXPECT_FALSE(hp->TakeDamage(300, nullptr, false, false));
  Seconds(1.0f);  // half way: at the transitional pose
  EXPECT_NEAR(At().x, 20, 0.2);
  EXPECT_NEAR(At().y, 3, 0.2);
  Seconds(1.1f);
  EXPECT_NEAR(At().x, 20, 1e-4);
  EXPECT_NEAR(At().y, 0, 1e-4);
  EXPECT_FALSE(hp->invulnerable);
  EXPECT_NEAR(hp->HpPercentage(), 2.0f / 3.0f, 1e-5);

  // The last stage lasts until the boss dies: no pose past the last one is ever read.
  hp->TakeDamage(400, nullptr, false, false);
  Seconds(2.2f);
  EXPECT_EQ(boss->bossStage, 2);
  EXPECT_NEAR(At().x, 30, 1e-4);
  hp->TakeDamage(5000, nullptr, false, false);
  w.h.Step(3);
  EXPECT_EQ(boss->bossStage, 2);
  EXPECT_FALSE(hp->Alive());
}

TEST_F(KeyframedBossTest, WithOnePoseThereIsNoStageChange) {
  Make(1);
  Seconds(3.2f);
  hp->TakeDamage(900, nullptr, false, false);
  w.h.Step(2);
  EXPECT_EQ(boss->bossStage, 0);
  EXPECT_FALSE(boss->SequenceRunning());
  EXPECT_NEAR(hp->hp, 99, 1e-3);
  EXPECT_EQ(boss->StageThreshold(0), 0);
}

TEST_F(KeyframedBossTest, PausesGrowByTwoSecondsAndStartAgainEachStage) {
  Make(2);
  std::vector<float> starts;
  float clock = 0;
  w.h.Step();
  float pause = boss->waveToSpawnIntervalCurrent;
  auto Watch = [&](float seconds) {
    // A summoning of one enemy is over within its frame: it shows as the next pause growing.
    for (float t = 0; t < seconds; t += kStep) {
      w.h.Step();
      clock += kStep;
      if (boss->waveToSpawnIntervalCurrent > pause) starts.push_back(clock);
      pause = boss->waveToSpawnIntervalCurrent;
    }
  };
  Watch(15);
  // Right after the entrance (3 s), then 3 s and 5 s later.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[1] - starts[0], 3, 0.11);
  EXPECT_NEAR(starts[2] - starts[1], 5, 0.11);
  EXPECT_NEAR(boss->waveToSpawnIntervalCurrent, 9, 1e-4);
  hp->TakeDamage(600, nullptr, false, false);
  Watch(1);
  EXPECT_EQ(boss->bossStage, 1);
  EXPECT_FLOAT_EQ(boss->waveToSpawnIntervalCurrent, 3);
}

TEST_F(KeyframedBossTest, SummoningBleedsAndTheLookWarnsTwoSecondsAhead) {
  Make(2, 100);
  boss->waveToSpawn.spawns = {w.MakeSpawn(0, 1, 3, 0)};  // about 2 s of summoning
  boss->waveToSpawnInterval = 6;
  Seconds(3.1f);
  ASSERT_TRUE(boss->waveRunning);
  const float before = hp->hp;
  Seconds(1.0f);
  EXPECT_NEAR(before - hp->hp, 100, 6);
  EXPECT_EQ(look->animationState, 1);
  Seconds(1.5f);  // the wave is out; the next summoning is about 3.5 s away
  EXPECT_FALSE(boss->waveRunning);
  EXPECT_EQ(look->animationState, 0);
  Seconds(2.0f);  // within 2 s of it
  EXPECT_EQ(look->animationState, 1);
  EXPECT_FALSE(boss->waveRunning);
}

TEST_F(KeyframedBossTest, LayoutsWithoutPosesAreRefused) {
  struct Case {
    int main, transitional;
  };
  for (Case c : {Case{0, 0}, Case{3, 2}}) {
    eng::ScopedLogCapture log;
    SpecialSpawnerWorld world(false, kStep);
    KeyframedBoss* b = nullptr;
    Hp* h = nullptr;
    {
      eng::ActivationBatch batch(world.h.engine());
      eng::GameObject* go = world.h.scene().CreateGameObject("Boss");
      h = go->AddComponent<Hp>();
      b = go->AddComponent<KeyframedBoss>();
      for (int i = 0; i < c.main; ++i)
        b->mainKeyframes.emplace_back(&world.h.scene().CreateGameObject("P")->transform());
      for (int i = 0; i < c.transitional; ++i)
        b->transitionalKeyframes.emplace_back(&world.h.scene().CreateGameObject("T")->transform());
    }
    world.h.Step(3);
    EXPECT_TRUE(b->Refused()) << c.main << " " << c.transitional;
    EXPECT_FALSE(h->invulnerable);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

}  // namespace
}  // namespace vostamar

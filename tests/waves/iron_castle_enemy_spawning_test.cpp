/*
 * Drives a stronghold that releases its waves as its hit points fall, and logs an error instead
 * when it is set up wrongly. Each case builds a fresh world without an EnemySpawner, writes the
 * hit points directly, steps the clock by 0.25 s a frame and reads how many units each wave has
 * released.
 */
#include "waves/iron_castle_enemy_spawning.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "engine/core/log.h"
#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

struct Stronghold {
  explicit Stronghold(SpecialSpawnerWorld& w, int waves = 3) {
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* g = w.h.scene().CreateGameObject("Stronghold");
    hp = g->AddComponent<Hp>();
    hp->maxHp = 100;
    castle = g->AddComponent<IronCastleEnemySpawning>();
    castle->hp = hp;
    for (int i = 0; i < waves; ++i) castle->waves.emplace_back(w.MakeSpawn(0, 0.25f, 2, 1));
  }
  std::vector<int> Released() const {
    std::vector<int> out;
    for (const Wave& wave : castle->waves) out.push_back(SpecialSpawnerWorld::Released(wave));
    return out;
  }
  Hp* hp = nullptr;
  IronCastleEnemySpawning* castle = nullptr;
};

TEST(IronCastleEnemySpawning, EachThresholdReleasesItsWaveOnce) {
  struct Case {
    float fraction;
    std::vector<int> released;  // per wave, after the waves have run
  } cases[] = {
      {1.0f, {0, 0, 0}}, {0.75f, {0, 0, 0}}, {0.7f, {2, 0, 0}},
      {0.4f, {2, 2, 0}}, {0.2f, {2, 2, 2}},  // full to 20 % in one hit: all three at once
  };
  for (const Case& c : cases) {
    SpecialSpawnerWorld w(false);
    Stronghold s(w);
    w.h.Step();
    s.hp->hp = s.hp->maxHp * c.fraction;
    w.h.Step();
    // One frame after the hit a due wave need only have begun; its two units come 0.25 s apart, so
    // the exact counts are compared after 8 more frames (2 s).
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(s.Released()[i] > 0, c.released[i] > 0) << c.fraction << " wave " << i;
    w.h.Step(8);
    EXPECT_EQ(s.Released(), c.released) << c.fraction;
  }
}

TEST(IronCastleEnemySpawning, BadSetupsAreLoggedAndReleaseNothing) {
  struct Case {
    const char* name;
    int waves;
    bool hp;
    float maxHp;
  } cases[] = {
      {"two waves", 2, true, 100}, {"no hit points", 3, false, 100}, {"maximum 0", 3, true, 0}};
  for (const Case& c : cases) {
    SpecialSpawnerWorld w(false);
    eng::ScopedLogCapture log;
    Stronghold s(w, c.waves);
    // Clears only the castle's reference, before the first Step; s.hp still points at the
    // component, so the lines below can go on writing to it.
    if (!c.hp) s.castle->hp = nullptr;
    s.hp->maxHp = c.maxHp;
    w.h.Step();
    // Zero hit points lie below the thresholds of all three waves, so a valid setup would release
    // here.
    s.hp->hp = 0;
    w.h.Step(4);
    EXPECT_TRUE(log.Contains("Enemy stronghold", eng::LogLevel::Error)) << c.name;
    for (int n : s.Released()) EXPECT_EQ(n, 0) << c.name;
  }
}

}  // namespace
}  // namespace vostamar

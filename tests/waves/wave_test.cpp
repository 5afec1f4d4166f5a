/*
 * Exercises waves and their spawns: release times, gold, stat scaling, the elite look, shortened
 * waits, points on the spawn line and the summaries shown for a wave. Most tests fill a Wave by
 * hand, call Reset to prepare its entries, hand it to the WaveRunner and step the harness, whose
 * frames then advance the wave; enemies are found again by their object name. The simpler rules
 * are called directly, without a runner. WaveWorld supplies the level and EliteLookWorld extends
 * it with materials, which are global and are cleaned up in its destructor.
 */
#include "waves/wave.h"

#include <gtest/gtest.h>

#include <numeric>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "waves/wave_info.h"

namespace vostamar {
namespace {

/// Advances one wave each frame, as the spawner does at night.
class WaveRunner : public eng::Behaviour {
 public:
  // Borrowed from the test, which must keep the wave alive while frames run; null leaves the
  // runner idle.
  Wave* wave = nullptr;
  void Update() override {
    if (wave) wave->Update();
  }
};

struct WaveWorld {
  explicit WaveWorld(float delta = 0.25f) : h(delta) {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // Combat first: the game-wide registration only fills in what no folder registered.
    RegisterAllGameTypes(content->types());
    eng::ActivationBatch batch(h.engine());
    h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
    line = h.scene().CreateGameObject("Line");
    runner = h.scene().CreateGameObject("Runner")->AddComponent<WaveRunner>();
    enemy = content->LoadTemplate("templates/waves/test_enemy.json");
  }
  Spawn MakeSpawn(float delay, float interval, int count, int gold) {
    return Spawn(enemy, &line->transform(), count, interval, gold, delay, false);
  }
  std::vector<Hp*> Enemies() {
    std::vector<Hp*> out;
    // Finds enemies by the name an instantiated test enemy carries, so other objects with hit
    // points are not counted.
    for (Hp* hp : eng::FindObjectsOfType<Hp>())
      if (hp->gameObject().name() == "Test Enemy(Clone)") out.push_back(hp);
    return out;
  }
  eng::EngineHarness h;
  eng::Content* content = nullptr;
  eng::GameObject* line = nullptr;
  WaveRunner* runner = nullptr;
  eng::Template enemy;
};

TEST(WaveTimeline, SpawnsReleaseOnTheirDelaysAndIntervalsWithTheirGold) {
  WaveWorld w;
  ASSERT_TRUE(w.enemy);
  struct Case {
    float delay, interval;
    int count, gold;
    std::vector<float> releases;  // seconds after the wave started
  } cases[] = {
      {2.0f, 1.5f, 3, 7, {2.0f, 3.5f, 5.0f}},
      {0.0f, 1.0f, 2, 0, {0.25f, 1.25f}},  // the first frame releases a spawn without delay
      {1.0f, 0.0f, 2, 4, {1.0f, 1.25f}},   // interval 0: one per frame
      {1.0f, 1.0f, 0, 5, {}},              // nothing to release: no gold, finished at once
      {1.0f, 1.0f, -2, 5, {}},
  };
  Wave wave;
  for (const Case& c : cases)
    wave.spawns.push_back(w.MakeSpawn(c.delay, c.interval, c.count, c.gold));
  // Reset deals the gold and marks entries with a count of 0 or less as finished, before any frame
  // has run.
  wave.Reset(true);
  EXPECT_TRUE(wave.spawns[3].finished);
  EXPECT_TRUE(wave.spawns[3].goldCoinsPerEnemy.empty());
  EXPECT_TRUE(wave.spawns[4].finished);
  w.runner->wave = &wave;
  const double start = eng::Time::timeAsDouble();
  std::vector<std::vector<float>> seen(std::size(cases));
  // The last release is due at 5 s, frame 20; the limit of 40 frames only keeps a stuck wave from
  // looping forever.
  for (int frame = 0; frame < 40 && !wave.HasFinished(); ++frame) {
    std::vector<int> before;
    // A release shows as a change of spawnedUnits over one frame, so the counts are noted before
    // the step and the time is recorded after it.
    for (const Spawn& s : wave.spawns) before.push_back(s.spawnedUnits);
    w.h.Step();
    for (size_t i = 0; i < wave.spawns.size(); ++i)
      if (wave.spawns[i].spawnedUnits != before[i])
        seen[i].push_back(static_cast<float>(eng::Time::timeAsDouble() - start));
  }
  EXPECT_TRUE(wave.HasFinished());
  // Exact comparison works because the times are multiples of 0.25 s, which floats hold without
  // rounding.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].releases) << i;
  // Every coin of the entries sits on one of their enemies.
  int coins = 0;
  for (Hp* hp : w.Enemies()) coins += hp->coinCount;
  EXPECT_EQ(coins, 7 + 0 + 4);
  // 3 + 2 + 2 enemies; the entries with counts 0 and -2 add none.
  EXPECT_EQ(w.Enemies().size(), 7u);
}

TEST(WaveTimeline, GoldIsDealtOverTheEnemiesOnlyWithGold) {
  WaveWorld w;
  Spawn s = w.MakeSpawn(0, 1, 5, 7);
  s.Reset(true);
  ASSERT_EQ(s.goldCoinsPerEnemy.size(), 5u);
  // The split itself is not fixed, so the test holds only to its limits: no share below 0 or above
  // the total, and a sum of exactly 7.
  for (int c : s.goldCoinsPerEnemy) EXPECT_TRUE(c >= 0 && c <= 7);
  EXPECT_EQ(std::accumulate(s.goldCoinsPerEnemy.begin(), s.goldCoinsPerEnemy.end(), 0), 7);
  // Without gold the list keeps one entry per enemy, all zero, and is not left empty.
  s.Reset(false);
  EXPECT_EQ(s.goldCoinsPerEnemy, std::vector<int>(5, 0));
}

TEST(WaveScaling, DifficultyAndEliteMultiplyTheCopyNotTheTemplate) {
  WaveWorld w;
  Wave wave;
  wave.difficultyMulti = 1.4f;
  wave.spawns.push_back(w.MakeSpawn(0, 0, 2, 0));
  wave.spawns[0].eliteEnemies = true;
  wave.Reset(true);
  w.runner->wave = &wave;
  // With interval 0 the two enemies take one frame each, so three frames are enough.
  w.h.Step(3);
  auto enemies = w.Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  for (Hp* hp : enemies) {
    // Hit points grow by the difficulty and by 4 for an elite: 10 * 1.4 * 4 = 56. hpOritinal keeps
    // the unscaled 10.
    EXPECT_FLOAT_EQ(hp->maxHp, 10 * 5.6f);
    EXPECT_FLOAT_EQ(hp->hp, 10 * 5.6f);
    EXPECT_FLOAT_EQ(hp->hpOritinal, 10);
    EXPECT_TRUE(hp->elite);
    auto* attack = hp->gameObject().GetComponent<AutoAttack>();
    ASSERT_NE(attack, nullptr);
    // Damage takes half of the added difficulty, then 3 for an elite: (1 + 1.4) / 2 = 1.2, and 1.2
    // * 3 = 3.6.
    EXPECT_FLOAT_EQ(attack->damageMultiplyer, 3.6f);
  }
}

TEST(WaveScaling, APlacedEnemyReleasedAgainKeepsItsBaseStats) {
  WaveWorld w;
  eng::GameObject* placed = eng::Instantiate(w.enemy, glm::vec3(3, 0, 3), glm::quat(1, 0, 0, 0));
  // Switched off so that the wave itself has to bring the enemy into play.
  placed->SetActive(false);
  Hp* hp = placed->GetComponent<Hp>();
  AutoAttack* attack = placed->GetComponent<AutoAttack>();
  Wave wave;
  wave.difficultyMulti = 2;
  Spawn s;
  s.enemyInScene = placed;
  s.spawnLine = &w.line->transform();
  s.count = 3;
  wave.spawns.push_back(s);
  w.runner->wave = &wave;
  // The same object is released on three nights. Scaling must start from the base each time; if it
  // built on the last result, the hit points would run 20, 40, 80 instead of staying at 20.
  for (int night = 0; night < 3; ++night) {
    wave.Reset(true);
    w.h.Step(4);
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_FLOAT_EQ(hp->maxHp, 20) << night;
    EXPECT_FLOAT_EQ(hp->hpOritinal, 10) << night;
    EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1.5f) << night;
  }
}

TEST(WaveScaling, AnEnemyRisingWhereAnotherFellGetsTheEliteTreatment) {
  WaveWorld w;
  for (bool elite : {false, true}) {
    eng::GameObject* risen = eng::Instantiate(w.enemy, glm::vec3(0), glm::quat(1, 0, 0, 0));
    // No wave is involved here, so no difficulty applies: an elite gets 4 times the hit points and
    // 3 times the damage, an ordinary enemy stays as it was.
    Spawn::AdjustEnemyParametersAfterSpawn(risen, elite);
    Hp* hp = risen->GetComponent<Hp>();
    EXPECT_FLOAT_EQ(hp->hpOritinal, 10);
    EXPECT_FLOAT_EQ(hp->maxHp, elite ? 40 : 10);
    EXPECT_FLOAT_EQ(hp->hp, hp->maxHp);
    EXPECT_EQ(hp->elite, elite);
    EXPECT_FLOAT_EQ(risen->GetComponent<AutoAttack>()->damageMultiplyer, elite ? 3 : 1);
  }
}

TEST(WaveScaling, ACopyOfAReleasedEnemyIsScaledOnItsOwnComponents) {
  WaveWorld w;
  Wave wave;
  wave.difficultyMulti = 2;
  wave.spawns.push_back(w.MakeSpawn(0, 0, 1, 0));
  wave.Reset(true);
  w.runner->wave = &wave;
  w.h.Step(2);
  ASSERT_EQ(w.Enemies().size(), 1u);
  eng::GameObject* copy = eng::Instantiate(w.Enemies()[0]->gameObject());
  Spawn::AdjustEnemyParametersAfterSpawn(copy, true);
  // Unlike a placed enemy released again, a copy takes the hit points it was copied with as its
  // base: 10 * 2 = 20 from the wave, then 20 * 4 = 80.
  EXPECT_FLOAT_EQ(copy->GetComponent<Hp>()->maxHp, 20 * 4);
  EXPECT_FLOAT_EQ(w.Enemies()[0]->maxHp, 20);  // the original is left alone
}

// A colour manager whose enemy material is "Wave Enemy", and an enemy with two renderers: one
// wearing the enemy material beside another material, one wearing the enemy material alone.
struct EliteLookWorld : WaveWorld {
  EliteLookWorld() {
    enemyLook = eng::Material::Create("Flat");
    otherLook = eng::Material::Create("Flat");
    eng::MaterialLibrary::Register("Wave Enemy", enemyLook);
    auto scheme = std::make_shared<Colorscheme>();
    scheme->enemyLightColor = {1, 0, 0, 1};
    scheme->enemyMidColor = {0.5f, 0, 0, 1};
    eng::ActivationBatch batch(h.engine());
    auto* colours = h.scene().CreateGameObject("Colours")->AddComponent<ColorAndLightManager>();
    colours->colorscheme = scheme;
    colours->enemyMaterial = "Wave Enemy";
  }
  // The colour mode, the current scheme and the material library outlive a test, so they are reset
  // here. This runs before the base class destroys the harness, and the scene objects go before
  // the library is cleared.
  ~EliteLookWorld() {
    ColorAndLightManager::colorBlindMode = 0;
    ColorAndLightManager::currentColorscheme = nullptr;
    h.engine().scenes().DestroyEverything();
    eng::MaterialLibrary::Clear();
  }
  // An enemy from the template with the two renderers, switched off until released.
  eng::GameObject* Enemy() {
    eng::GameObject* e = eng::Instantiate(enemy, glm::vec3(0), glm::quat(1, 0, 0, 0));
    e->SetActive(false);
    eng::GameObject* body = h.scene().CreateGameObject("Body");
    body->transform().SetParent(&e->transform());
    body->AddComponent<eng::MeshRenderer>()->SetSharedMaterials({enemyLook, otherLook});
    eng::GameObject* head = h.scene().CreateGameObject("Head");
    // The head hangs below the body, not directly below the enemy, so the elite material has to
    // reach deeper levels too.
    head->transform().SetParent(&body->transform());
    head->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(enemyLook);
    return e;
  }
  std::shared_ptr<eng::Material> enemyLook, otherLook;
};

TEST(WaveEliteLook, ElitesWearTheOneEliteMaterialThatAColourBlindChangeRecolours) {
  EliteLookWorld w;
  w.h.Step();
  const std::shared_ptr<eng::Material> elite = ColorAndLightManager::EliteEnemyMaterial();
  ASSERT_NE(elite, nullptr);

  struct Case {
    const char* how;
    bool elite;
  };
  for (const Case& c : {Case{"released by a wave", true}, Case{"released by a wave", false},
                        Case{"risen where another fell", true},
                        Case{"risen where another fell", false}}) {
    SCOPED_TRACE(std::string(c.how) + (c.elite ? ", elite" : ", ordinary"));
    eng::GameObject* e = w.Enemy();
    if (std::string(c.how) == "released by a wave") {
      Wave wave;
      Spawn s;
      s.enemyInScene = e;
      s.spawnLine = &w.line->transform();
      s.count = 1;
      s.eliteEnemies = c.elite;
      wave.spawns.push_back(s);
      wave.Reset(true);
      w.runner->wave = &wave;
      w.h.Step(2);
      // The wave ends with this block; the runner must let go of it first, or a later frame would
      // update a destroyed object.
      w.runner->wave = nullptr;
      ASSERT_TRUE(e->activeSelf());
    } else {
      e->SetActive(true);
      Spawn::AdjustEnemyParametersAfterSpawn(e, c.elite);
    }
    const auto renderers = e->GetComponentsInChildren<eng::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    const auto& look = c.elite ? elite : w.enemyLook;
    // Only the slot with the enemy material changes; the other material keeps its place in the
    // list. The body comes before the head because it is its parent.
    EXPECT_EQ(renderers[0]->sharedMaterials(),
              (std::vector<std::shared_ptr<eng::Material>>{look, w.otherLook}));
    EXPECT_EQ(renderers[1]->sharedMaterial(), look);
  }

  // A colour-blind change rewrites the material the live elites wear: they recolour at once.
  EXPECT_NEAR(elite->GetColor("_BaseColor").b, 0, 1e-4f);
  ColorAndLightManager::colorBlindMode = 3;  // purple enemies
  ColorAndLightManager::Instance()->EasyReloadColorScheme();
  // The material must be the same object as before, because the living elites hold pointers to it;
  // a new one would leave them in the old colour.
  EXPECT_EQ(ColorAndLightManager::EliteEnemyMaterial(), elite);
  EXPECT_NEAR(elite->GetColor("_BaseColor").b, 0.7f, 1e-3f);
  EXPECT_EQ(elite->GetColor("_OutlineColor"), ColorAndLightManager::kEliteOutline);
}

TEST(WaveTimers, AnEmptyMapWaitsAtMostFiveSeconds) {
  struct Case {
    std::vector<float> waits, expected;
  } cases[] = {{{12, 20, 40}, {5, 13, 33}}, {{3, 9}, {3, 9}}, {{}, {}}};
  // The shortest wait sets the shift: 12 is cut to 5, so all move by 7 and 20 and 40 become 13 and
  // 33, keeping their spacing. With a shortest wait of 3 nothing moves.
  for (const Case& c : cases) {
    Wave wave;
    for (float wait : c.waits) {
      Spawn s;
      s.count = 1;
      s.waitBeforeNextSpawn = wait;
      wave.spawns.push_back(s);
    }
    // A finished entry neither sets the pace nor moves.
    Spawn done;
    done.finished = true;
    done.waitBeforeNextSpawn = 1;
    wave.spawns.push_back(done);
    wave.ReduceMaxDelayTillNextSpawn();
    std::vector<float> got;
    // Stops before the last entry, the finished one, which is checked on its own below.
    for (size_t i = 0; i + 1 < wave.spawns.size(); ++i)
      got.push_back(wave.spawns[i].waitBeforeNextSpawn);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(wave.spawns.back().waitBeforeNextSpawn, 1);
  }
}

TEST(WaveSpawnLine, PointsComeFromSegmentsWithLength) {
  WaveWorld w;
  auto point = [&](const glm::vec3& p) {
    auto* child = w.h.scene().CreateGameObject("Point");
    child->transform().SetParent(&w.line->transform());
    // Set after the parent and in world space: the points are expected at these coordinates
    // although the line itself stands at (7, 0, 7).
    child->transform().SetPosition(p);
  };
  Spawn s = w.MakeSpawn(0, 0, 1, 0);
  w.line->transform().SetPosition({7, 0, 7});
  EXPECT_EQ(s.GetRandomPointOnSpawnLine(true), glm::vec3(7, 0, 7));  // no points: the line itself
  point({1, 0, 0});
  EXPECT_EQ(s.GetRandomPointOnSpawnLine(false), glm::vec3(1, 0, 0));
  // Passing true raises a point by 5, but the fallback to the line itself above stays unraised.
  EXPECT_EQ(s.GetRandomPointOnSpawnLine(true), glm::vec3(1, 5, 0));
  point({1, 0, 0});  // the first segment has no length
  point({1, 0, 10});
  EXPECT_FLOAT_EQ(s.GetTotalSpawnLineLength(), 10);
  // The point is random, so many are drawn. A NaN from the segment without length would fail these
  // comparisons as well.
  for (int i = 0; i < 50; ++i) {
    glm::vec3 p = s.GetRandomPointOnSpawnLine(false);
    EXPECT_EQ(p.x, 1);
    EXPECT_TRUE(p.z >= 0 && p.z <= 10);
  }
  // Without a line the spawn answers with the origin.
  s.spawnLine = nullptr;
  EXPECT_EQ(s.GetRandomPointOnSpawnLine(false), glm::vec3(0));
}

TEST(WaveSummaries, EntriesGroupByEnemyAndEliteFlag) {
  WaveWorld w;
  auto* other = w.h.scene().CreateGameObject("Other Line");
  eng::Template flyer = w.content->LoadTemplate("templates/waves/test_flyer.json");
  Wave wave;
  wave.spawns.push_back(w.MakeSpawn(0, 1, 3, 4));
  wave.spawns.push_back(Spawn(w.enemy, &other->transform(), 2, 1, 1, 0, false));
  wave.spawns.push_back(Spawn(w.enemy, &other->transform(), 1, 1, 2, 0, true));
  wave.spawns.push_back(Spawn(flyer, &other->transform(), 5, 1, 0, 0, false));
  wave.spawns.push_back(Spawn(eng::Template{}, &other->transform(), 9, 1, 100, 0, false));
  // The first two entries share enemy and elite flag and merge to 3 + 2 = 5 although their lines
  // differ; the elite entry stays apart. Gold is 4 + 1 + 2 + 0 = 7, without the 100 of the entry
  // that has no enemy.
  WaveInfo info = wave.GetWaveInfo();
  EXPECT_EQ(info.waveNumber, 0);
  EXPECT_EQ(info.goldReward, 7);  // the spawn without an enemy is left out
  ASSERT_EQ(info.enemies.size(), 3u);
  EXPECT_EQ(info.enemies[0].enemyName, "test_enemy");
  EXPECT_EQ(info.enemies[0].enemyCount, 5);
  EXPECT_FALSE(info.enemies[0].eliteEnemy);
  EXPECT_EQ(info.enemies[1].enemyCount, 1);
  EXPECT_TRUE(info.enemies[1].eliteEnemy);
  EXPECT_EQ(info.enemies[2].enemyName, "test_flyer");
  // Adding the same wave again merges into the existing groups, so counts and gold double.
  wave.AddInfoToExisting(info);
  EXPECT_EQ(info.enemies[0].enemyCount, 10);
  EXPECT_EQ(info.goldReward, 14);
  info.waveNumber = 2;
  info.outOfWaves = 5;
  info.enemies.resize(1);
  info.enemies[0].enemyDescription = "Walks.";
  // The wave number is printed as stored, without adding one, and the gold does not appear in the
  // text.
  EXPECT_EQ(info.ToDebugString(), "Wave 2/5:\n\n10x test_enemy:\nWalks.\n\n");
}

TEST(WaveSummaries, DistributeEvenlyGivesTheRemainderToTheFirst) {
  struct Case {
    int total, divisions;
    std::vector<int> expected;
  } cases[] = {{10, 3, {4, 3, 3}}, {2, 4, {1, 1, 0, 0}}, {9, 3, {3, 3, 3}}, {5, 0, {}}};
  // 10 over 3 gives 3 each with 1 left for the first; 2 over 4 gives 0 each with one more for the
  // first two. Zero divisions yield an empty list.
  for (const Case& c : cases)
    EXPECT_EQ(WaveInfo::DistributeEvenly(c.total, c.divisions), c.expected) << c.total;
}

}  // namespace
}  // namespace vostamar

/*
 * Checks the trials' generated nights from the single helpers up to the shipped levels. The first
 * tests call the base generator and the helpers alone, while the later ones install the real
 * content to class enemy templates and run each level's generator. Randomness has two sources: the
 * global eng::Random, reseeded before a split is compared, and eng::SeededRandom objects passed in
 * by the caller. The pinned lists hold only for their seed and for the same order of draws.
 */
#include "waves/eternal_trials/eternal_wave_generator.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/game_start.h"
#include "core/tag_manager.h"
#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/navigation_world.h"
#include "core/levels/level_info.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

TEST(WaveGenerator, TheBaseMakesNoNightsAndTenGold) {
  EternalWaveGenerator base;
  // Starts at a value the base never gives, so the 10 below proves that the out parameter was
  // written.
  int gold = -1;
  EXPECT_TRUE(base.GenerateWaves({}, nullptr, 0, gold, 123, -1).empty());
  EXPECT_EQ(gold, 10);
  EXPECT_EQ(base.ReturnDebugInfoAboutWave(0), "");
}

TEST(WaveGenerator, DistributeEnemiesKeepsTheTotalInDescendingWeightOrder) {
  // No enemies still gives one entry per kind, but no kinds gives an empty list, so the total is
  // kept only when there is at least one kind.
  EXPECT_EQ(WaveGenUtility::DistributeEnemies(0, 2), (std::vector<int>{0, 0}));
  EXPECT_TRUE(WaveGenUtility::DistributeEnemies(10, 0).empty());
  eng::Random::InitState(42);
  const std::vector<int> first = WaveGenUtility::DistributeEnemies(10, 3);
  // The draw above moved the global generator on, so the same split comes out again only after
  // going back to the seed.
  eng::Random::InitState(42);
  EXPECT_EQ(WaveGenUtility::DistributeEnemies(10, 3), first);
  EXPECT_EQ(std::accumulate(first.begin(), first.end(), 0), 10);
  EXPECT_EQ(first, (std::vector<int>{6, 3, 1}));
  for (int seed = 0; seed < 50; ++seed) {
    eng::Random::InitState(static_cast<uint32_t>(seed));
    // 37 does not divide evenly by 4, so this checks that no enemy is lost or added in the split,
    // whatever the weights drawn.
    auto counts = WaveGenUtility::DistributeEnemies(37, 4);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 37) << seed;
  }
}

TEST(WaveGenerator, SeededPicksAndShufflesArePinned) {
  const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
  // Each check gets its own generator, because a shared one would start the next pick from
  // wherever the last one stopped.
  eng::SeededRandom a(2024);
  EXPECT_EQ(WaveGenUtility::GetRandomElements(list, 3, a), (std::vector<int>{5, 1, 6}));
  eng::SeededRandom b(2024);
  // Asking for 100 of 8 is capped at the list's size and gives each element once, in drawn order.
  auto all = WaveGenUtility::GetRandomElements(list, 100, b);
  EXPECT_EQ(all.size(), list.size());
  EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), list.begin()));
  eng::SeededRandom c(2024);
  EXPECT_TRUE(WaveGenUtility::GetRandomElements(list, 0, c).empty());

  std::vector<int> shuffled = list;
  eng::SeededRandom d(7);
  RandomizeExtensionsForLists::ETShuffle(shuffled, d);
  EXPECT_EQ(shuffled, (std::vector<int>{6, 5, 3, 2, 1, 8, 7, 4}));
  std::vector<int> again = list;
  eng::SeededRandom e(7);
  RandomizeExtensionsForLists::ETShuffle(again, e);
  EXPECT_EQ(again, shuffled);
}

TEST(WaveGenerator, RoundingGoesHalfToEven) {
  // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and other values go to
  // the nearest. 1e12 does not fit an int and is held at the largest one.
  struct Case {
    double in;
    int out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4},
               {2.4, 2}, {2.6, 3}, {0.5, 0},   {1e12, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
}

TEST(WaveGenerator, EnemiesThatWouldNeverUseUpABudgetAreRefused) {
  eng::ScopedLogCapture log;
  EternalTrialEnemySet set;
  set.enemies.resize(3);
  set.enemies[0].difficultyValue = 1.5f;
  set.enemies[1].difficultyValue = 0;
  set.enemies[2].difficultyValue = -2;
  // Loading drops the entries at 0 and -2 with one error each, and copies the value of the one
  // that stays, 1.5, into difficultyValueTemp.
  set.OnLoaded();
  ASSERT_EQ(set.enemies.size(), 1u);
  EXPECT_FLOAT_EQ(set.enemies[0].difficultyValueTemp, 1.5f);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}

TEST(WaveGenerator, EnemyKindsComeFromTheTemplatesTagsAndGraphs) {
  eng::EngineHarness h;
  auto* nav = h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
  // The kinds depend on these graphs, so they are added by name before any template is asked about
  // itself.
  for (const char* name : {"Small", "Medium", "Large"}) {
    eng::NavGraphSettings g;
    g.name = name;
    nav->AddGraph(g);
  }
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The component types have to be known before templates that use them are loaded.
  RegisterAllGameTypes(content.types());
  h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
  EternalTrialEnemySet set;
  for (const char* t : {"templates/waves/test_flyer.json", "templates/waves/test_walker.json",
                        "templates/waves/test_enemy.json"}) {
    set.enemies.emplace_back();
    set.enemies.back().enemyTemplate = content.LoadTemplate(t);
  }
  // In the order the templates are loaded: flyer, walker, enemy. The kinds are not exclusive and
  // need not apply: the walker is both small and big ground, the last one is none of the three.
  struct Case {
    bool flying, small, big;
  } cases[] = {{true, false, false}, {false, true, true}, {false, false, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(set.enemies[i].flying(), cases[i].flying) << i;
    EXPECT_EQ(set.enemies[i].smallGround(), cases[i].small) << i;
    EXPECT_EQ(set.enemies[i].bigGround(), cases[i].big) << i;
  }
  EXPECT_EQ(set.ListAllFlying().size(), 1u);
  ASSERT_EQ(set.ListAllGroundBig().size(), 1u);
  EXPECT_EQ(set.ListAllGroundBig()[0].enemyTemplate, set.enemies[1].enemyTemplate);
  EXPECT_EQ(set.ListAllGroundSmall().size(), 1u);
  // Asking woke nothing: no enemy joined the registry.
  h.Step();
  // The kinds are read from the templates without spawning them. The step above gives a woken
  // enemy a frame to register, so a count of 0 means something.
  EXPECT_EQ(TagManager::instance->CountAllTaggedObjectsWithTag(TagManager::ETag::EnemyOwned), 0);
}

TEST(WaveGenerator, EveryShippedGeneratorLevelYieldsNights) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  int levels = 0;
  for (const auto& info : content.LoadAll<LevelInfo>("assets/levels")) {
    if (!info->enemySpawner) continue;
    eng::GameObject* holder = h.scene().CreateGameObject("Dormant " + info->sceneName);
    // Switched off before the copy is made under it, so the spawner's components do not wake and
    // start a match of their own.
    holder->SetActive(false);
    eng::GameObject* copy = eng::Instantiate(info->enemySpawner, &holder->transform());
    ASSERT_NE(copy, nullptr) << info->sceneName;
    auto* spawner = copy->GetComponent<EnemySpawner>();
    ASSERT_NE(spawner, nullptr) << info->sceneName;
    // A level may bring its generator as the main script or only for endless mode; the main one
    // wins.
    std::shared_ptr<EternalWaveGenerator> gen = spawner->waveGeneratorScript
                                                    ? spawner->waveGeneratorScript
                                                    : spawner->endlessModeWaveGeneratorScript;
    ASSERT_NE(gen, nullptr) << info->sceneName;
    // The copy sits under an inactive parent, so the search must include inactive objects or it
    // would find no lines.
    const std::vector<EnemySpawnLine*> lines = copy->GetComponentsInChildren<EnemySpawnLine>(true);
    ++levels;
    for (int seed : {1, 77, 12345, -5000})
      for (int stage = 0; stage <= 10; ++stage) {
        // A new capture for each call ties an error to its own seed and stage. With 4 seeds and 11
        // stages that makes 44 calls per level.
        eng::ScopedLogCapture log;
        int gold = 0;
        EXPECT_FALSE(gen->GenerateWaves(lines, info.get(), stage, gold, seed, -1).empty())
            << info->sceneName << " seed " << seed << " stage " << stage;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << info->sceneName;
      }
  }
  // Without this the test would pass even if no level had a spawner and the checks above never
  // ran.
  EXPECT_GE(levels, 1);
}

}  // namespace
}  // namespace vostamar

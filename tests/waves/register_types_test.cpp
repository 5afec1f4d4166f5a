/*
 * Loads a spawner from scene text and checks that its nested waves and spawns reach the C++
 * fields. RegisterWavesTypes is the one registration made, so the load rests on what it provides.
 */
#include "waves/register_types.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

TEST(WavesTypes, AuthoredSpawnerWithWavesLoadsFromASceneFile) {
  eng::ScopedLogCapture log;
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterWavesTypes(content.types());
  const char* scene = R"({ "objects": [
    { "id": 1, "name": "Spawner", "components": [ { "type": "EnemySpawner", "fields": {
        "goldBalanceAtStart": 12,
        "waves": [ { "difficultyMulti": 1.4, "spawns": [
          { "delay": 2, "count": 3, "interval": 0.5, "goldCoins": 4,
            "spawnLine": { "ref": 2, "component": "Transform" } } ] } ] } } ] },
    { "id": 2, "name": "Line", "position": [10, 0, 0] } ] })";
  ASSERT_TRUE(content.PopulateFromText(h.scene(), scene, "spawner test"));
  EXPECT_EQ(content.TakeErrorCount(), 0);
  // No frame has been stepped: the instance must already be set when PopulateFromText returns.
  ASSERT_NE(EnemySpawner::instance, nullptr);
  EnemySpawner& s = *EnemySpawner::instance;
  EXPECT_EQ(s.goldBalanceAtStart, 12);
  ASSERT_EQ(s.WaveCount(), 1);
  EXPECT_FLOAT_EQ(s.waves[0].difficultyMulti, 1.4f);
  ASSERT_EQ(s.waves[0].spawns.size(), 1u);
  EXPECT_EQ(s.waves[0].spawns[0].count, 3);
  // Object 1 refers to object 2, which stands later in the text, so references must also resolve
  // forwards.
  ASSERT_TRUE(s.waves[0].spawns[0].spawnLine);
  // The line has no child points, so the spawn falls back to the line's own position.
  EXPECT_EQ(s.waves[0].spawns[0].GetRandomPointOnSpawnLine(false), glm::vec3(10, 0, 0));
}

}  // namespace
}  // namespace vostamar

// The registry of one pool per template.
#include "core/utils/object_pools.h"

#include <gtest/gtest.h>

#include "core/register_types.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

// Tests the static ObjectPools registry, which keeps one pool for each template under the
// template's hash code. An object taken out carries a ReturnGameObjectToPool marker with that
// code, and a release follows it back to the pool. The fixture builds the Spark template from JSON
// text, then adds the ObjectPools component to the scene before a test asks for objects.
class ObjectPoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &eng::Content::Install(h.engine());
    // The template text names a component by its type, so the types are registered before it is
    // read.
    RegisterCoreTypes(content->types());
    spark = content->TemplateFromText(
        R"({"objects": [{"id": 1, "name": "Spark", "components": [{"type": "TimeUtils"}]}]})",
        "templates/test/spark.json");
    ASSERT_TRUE(spark);
    h.scene().CreateGameObject("pools")->AddComponent<ObjectPools>();
  }
  // TearDown runs before the fixture's members are destroyed, so the pools go while the engine and
  // the content still exist.
  void TearDown() override { ObjectPools::DisposeAllPools(); }

  eng::EngineHarness h;
  eng::Content* content = nullptr;
  eng::Template spark;
};

TEST_F(ObjectPoolsTest, ObjectsComeOutInactiveWithTheirMarkerAndReturnLastInFirstOut) {
  eng::GameObject* a = ObjectPools::GetPooledItemByObject(spark);
  eng::GameObject* b = ObjectPools::GetPooledItemByObject(spark);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->activeSelf());
  auto* marker = a->GetComponent<ReturnGameObjectToPool>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->owningPoolHashCode, ObjectPools::HashCodeOf(spark));
  // Objects come out inactive, so they are switched on here; otherwise the check after the release
  // would prove nothing.
  a->SetActive(true);
  b->SetActive(true);
  ObjectPools::ReleasePooledItemByObject(a);
  ObjectPools::ReleasePooledItemByObject(b);
  EXPECT_FALSE(a->activeSelf()) << "returned inactive";
  EXPECT_EQ(ObjectPools::GetPooledItemByObject(spark), b);
  EXPECT_EQ(ObjectPools::GetPooledItemByObject(spark), a);
}

TEST_F(ObjectPoolsTest, ASecondReleaseIsIgnoredSoNoObjectServesTwoUsers) {
  eng::ScopedLogCapture log;
  eng::GameObject* a = ObjectPools::GetPooledItemByObject(spark);
  ObjectPools::ReleasePooledItemByObject(a);
  // If this release were accepted, the pool would hold the same object twice and the two Get calls
  // below would both return it.
  ObjectPools::ReleasePooledItemByObject(a);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  GameObjectPool* pool = ObjectPools::GetObjectPoolByHashCode(ObjectPools::HashCodeOf(spark));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->CountInactive(), 1);
  EXPECT_EQ(ObjectPools::GetPooledItemByObject(spark), a);
  EXPECT_NE(ObjectPools::GetPooledItemByObject(spark), a);
}

TEST_F(ObjectPoolsTest, APoolHoldsAtMostAThousandAndDestroysTheSurplus) {
  std::vector<eng::GameObject*> out;
  // Nothing is released inside this loop, so 1001 objects are in use at once: the limit applies to
  // held objects, not to those handed out. The last one released finds 1000 held and is destroyed.
  for (int i = 0; i < ObjectPools::kMaxSize + 1; ++i)
    out.push_back(ObjectPools::GetPooledItemByObject(spark));
  for (eng::GameObject* go : out) ObjectPools::ReleasePooledItemByObject(go);
  GameObjectPool* pool = ObjectPools::GetObjectPoolByHashCode(ObjectPools::HashCodeOf(spark));
  EXPECT_EQ(pool->CountInactive(), 1000);
  EXPECT_FALSE(out.back()->alive());
}

TEST_F(ObjectPoolsTest, AnObjectWithoutMarkerIsDestroyed) {
  eng::GameObject* stray = h.scene().CreateGameObject("stray");
  ObjectPools::ReleasePooledItemByObject(stray);
  EXPECT_FALSE(stray->alive());
}

TEST_F(ObjectPoolsTest, AChangeOfTheActiveSceneTearsThePoolsDown) {
  eng::GameObject* out = ObjectPools::GetPooledItemByObject(spark);
  eng::GameObject* held = ObjectPools::GetPooledItemByObject(spark);
  ObjectPools::ReleasePooledItemByObject(held);
  eng::Scene& next = h.engine().scenes().CreateScene("Next");
  // The old scene stays loaded, so the held object dies with its pool and not with its scene.
  h.engine().scenes().SetActiveScene(&next);
  EXPECT_EQ(ObjectPools::GetObjectPoolByHashCode(ObjectPools::HashCodeOf(spark)), nullptr);
  EXPECT_FALSE(held->alive()) << "held objects are destroyed";
  eng::ScopedLogCapture log;
  // The marker is still there but its pool is gone. The object is reported and left alive, unlike
  // one without a marker, which is destroyed.
  ObjectPools::ReleasePooledItemByObject(out);
  EXPECT_TRUE(log.Contains("Pool Error - Missing a valid pool for this game object Spark(Clone)",
                           eng::LogLevel::Error));
  EXPECT_TRUE(out->alive());
}

}  // namespace
}  // namespace vostamar

// The small last-in-first-out pool and the pooled-object base.
#include "core/utils/simple_object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/utils/pooled_object.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

// Tests the pool and the PooledObject base with all three callbacks set: create makes a numbered
// scene object, and each callback adds a word to trace. Get returns the object released last, or
// creates one if no live object is held, and then runs the get action. Each created object is told
// its pool, so DestroyPoolObject can send it back there. The pool is the last member and so is
// destroyed first, while the fixture state its callbacks use still exists.
class SimpleObjectPoolTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  eng::Scene& scene = h.scene();
  int created = 0;
  std::vector<std::string> trace;
  std::unique_ptr<SimpleObjectPool<PooledObject>> pool =
      std::make_unique<SimpleObjectPool<PooledObject>>(
          [this] {
            ++created;
            trace.push_back("create");
            auto* p = scene.CreateGameObject("pooled " + std::to_string(created))
                          ->AddComponent<PooledObject>();
            // The callback captures the fixture and reads the pool member only when it runs, by
            // which time the member has been set.
            p->SetPool(pool.get());
            return p;
          },
          [this](PooledObject*) { trace.push_back("get"); },
          [this](PooledObject*) { trace.push_back("release"); });
};

TEST_F(SimpleObjectPoolTest, TheObjectReleasedLastComesOutFirst) {
  PooledObject* a = pool->Get();
  PooledObject* b = pool->Get();
  pool->Release(a);
  pool->Release(b);
  EXPECT_EQ(pool->CountInactive(), 2);
  EXPECT_EQ(pool->Get(), b);
  EXPECT_EQ(pool->Get(), a);
  EXPECT_EQ(created, 2);
}

TEST_F(SimpleObjectPoolTest, AnEmptyPoolCreatesOnceThenRunsTheGetAction) {
  pool->Get();
  EXPECT_EQ(trace, (std::vector<std::string>{"create", "get"}));
}

TEST_F(SimpleObjectPoolTest, ASecondReleaseOfAHeldObjectIsIgnoredWithAWarning) {
  eng::ScopedLogCapture log;
  PooledObject* a = pool->Get();
  pool->Release(a);
  pool->Release(a);
  EXPECT_EQ(pool->CountInactive(), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  // This Get empties the pool, so the next one has to create a new object.
  EXPECT_EQ(pool->Get(), a);
  EXPECT_NE(pool->Get(), a) << "one object is never handed to two users";
}

TEST_F(SimpleObjectPoolTest, AnObjectDestroyedInThePoolIsNeverHandedOut) {
  PooledObject* a = pool->Get();
  pool->Release(a);
  eng::Destroy(&a->gameObject());
  EXPECT_EQ(pool->CountInactive(), 0) << "it removed itself";
  EXPECT_NE(pool->Get(), a);
}

TEST_F(SimpleObjectPoolTest, ADestroyedEntryIsReplacedByANewObject) {
  // An object that never woke has no destroy callback; its entry reads empty.
  PooledObject* sleeper = nullptr;
  {
    eng::ActivationBatch batch(h.engine());
    sleeper = scene.CreateGameObject("sleeper")->AddComponent<PooledObject>();
    // Waking is held back until the batch closes, so the sleeper enters the pool and is destroyed
    // without having woken.
    pool->Release(sleeper);
    eng::Destroy(&sleeper->gameObject());
  }
  PooledObject* got = pool->Get();
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->alive());
  // The sleeper was not made by the pool's create function, so the one creation counted is its
  // replacement.
  EXPECT_EQ(created, 1);
}

TEST_F(SimpleObjectPoolTest, AMissingCreateFunctionIsAnArgumentError) {
  try {
    SimpleObjectPool<PooledObject> bad(nullptr);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("createFunc"), std::string::npos);
  }
}

TEST_F(SimpleObjectPoolTest, DestroyPoolObjectReleasesOrDestroys) {
  PooledObject* a = pool->Get();
  a->DestroyPoolObject(false);
  EXPECT_EQ(pool->CountInactive(), 1);
  // The pool holds one object, so b is the same object as a, now in use again.
  PooledObject* b = pool->Get();
  eng::Ref<eng::GameObject> bObject(&b->gameObject());
  b->DestroyPoolObject(true);
  EXPECT_FALSE(bObject) << "forceDelete destroys even a pooled object";
  // Zero shows that the forced delete did not also release the object into the pool.
  EXPECT_EQ(pool->CountInactive(), 0);
}

TEST_F(SimpleObjectPoolTest, APooledObjectWhosePoolIsGoneIsDestroyed) {
  PooledObject* a = pool->Get();
  eng::Ref<eng::GameObject> object(&a->gameObject());
  pool.reset();
  // The object sees that its pool is gone and reads null, so the call below has nowhere to release
  // to and destroys the object instead.
  EXPECT_EQ(a->Pool(), nullptr);
  a->DestroyPoolObject(false);
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace vostamar

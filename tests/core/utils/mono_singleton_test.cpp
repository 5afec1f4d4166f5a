// Singletons: the locked scene search, self-destroying duplicates, creation on request and the
// waiting listeners.
#include "core/utils/mono_singleton.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace testtypes {
// Exercises the cached instance that MonoSingleton keeps for each type: set when a copy wakes,
// found by a scene search, made on request and cleared on destruction. Radio counts its Init
// calls, so a test can tell the accepted copy from a rejected one. PlaceUncached leaves a live
// copy in the scene while the cache is empty, the state in which Instance() has to search.
class Radio : public MonoSingleton<Radio> {
 public:
  int inits = 0;
  void Init() override { ++inits; }
};
class Lamp : public MonoSingleton<Lamp> {};
class Bell : public MonoSingleton<Bell> {};
}  // namespace testtypes

namespace {
using testtypes::Bell;
using testtypes::Lamp;
using testtypes::Radio;

// Places a copy in the scene that is not the cached instance (as after a reload of the cache).
template <class T>
T* PlaceUncached(eng::Scene& s, const char* name) {
  T* t = s.CreateGameObject(name)->AddComponent<T>();
  // Waking made the copy the cached instance; this call empties the cache and leaves the object
  // alive. A second call can therefore place another live copy, which would otherwise destroy
  // itself as a duplicate.
  t->OnApplicationQuit();
  return t;
}

class MonoSingletonTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  eng::Scene& scene = h.scene();
};

TEST_F(MonoSingletonTest, InstanceWithNoCopySearchesAndCreatesNothing) {
  // The count is taken before the read, because a search that made an object on a miss would raise
  // it.
  size_t objects = scene.objects().size();
  EXPECT_EQ(Radio::Instance(), nullptr);
  EXPECT_FALSE(Radio::HasInstance());
  EXPECT_EQ(scene.objects().size(), objects);
  Radio* placed = PlaceUncached<Radio>(scene, "radio");
  // HasInstance reads only the cache, so it stays false with a copy in the scene until Instance()
  // has found that copy.
  EXPECT_FALSE(Radio::HasInstance());
  EXPECT_EQ(Radio::Instance(), placed) << "a later read searches again";
  EXPECT_TRUE(Radio::HasInstance());
}

TEST_F(MonoSingletonTest, TheFirstCopyIsTheInstanceAndALaterOneDestroysItsObject) {
  Radio* first = scene.CreateGameObject("first")->AddComponent<Radio>();
  EXPECT_EQ(Radio::Instance(), first);
  EXPECT_EQ(first->inits, 1);
  // The duplicate goes into another scene to show that one instance is allowed across scenes, not
  // one in each.
  eng::Scene& later = h.engine().scenes().CreateScene("Later");
  eng::GameObject* second = later.CreateGameObject("second");
  eng::Ref<eng::GameObject> secondRef(second);
  Radio* copy = second->AddComponent<Radio>();
  EXPECT_FALSE(secondRef) << "the duplicate's whole object goes";
  // The duplicate is turned away before Init, so set-up work placed there runs for the accepted
  // copy alone.
  EXPECT_EQ(copy->inits, 0);
  EXPECT_EQ(Radio::Instance(), first);
  EXPECT_TRUE(Radio::AwakeDone());
}

TEST_F(MonoSingletonTest, SeveralCopiesFoundBySearchLogTheErrorAndUseTheFirst) {
  eng::ScopedLogCapture log;
  Lamp* a = PlaceUncached<Lamp>(scene, "a");
  Lamp* b = PlaceUncached<Lamp>(scene, "b");
  EXPECT_EQ(Lamp::Instance(), a);
  EXPECT_TRUE(log.Contains(
      "[MonoSingleton] Something went really wrong - there should never be more than 1 "
      "vostamar::testtypes::Lamp! Reopening the scene might fix it. ",
      eng::LogLevel::Error));
  EXPECT_TRUE(b->alive()) << "the search destroys nothing";
}

TEST_F(MonoSingletonTest, CreateInstanceMakesANamedPersistentObjectOnce) {
  Bell* made = Bell::CreateInstance(true);
  ASSERT_NE(made, nullptr);
  // The object takes the bare type name, while the log messages carry the name with its
  // namespaces.
  EXPECT_EQ(made->gameObject().name(), "Bell");
  EXPECT_EQ(made->gameObject().scene(), &h.engine().scenes().persistentScene());
  EXPECT_EQ(Bell::CreateInstance(true), made);
  EXPECT_EQ(Bell::Instance(), made);
}

TEST_F(MonoSingletonTest, CreateInstanceOverAnExistingCopyWarnsAndMakesNoSecond) {
  eng::ScopedLogCapture log;
  Lamp* a = PlaceUncached<Lamp>(scene, "a");
  PlaceUncached<Lamp>(scene, "b");
  size_t objects = scene.objects().size();
  // With the cache empty, the call searches before it creates. It finds two copies, so it logs the
  // error for the surplus as well as the warning, and returns the first.
  EXPECT_EQ(Lamp::CreateInstance(false), a);
  EXPECT_EQ(scene.objects().size(), objects);
  ASSERT_TRUE(log.Contains(
      "[MonoSingleton]: You trying to create instance of vostamar::testtypes::Lamp, but it is "
      "already existing!",
      eng::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("[MonoSingleton]: Something went really wrong", eng::LogLevel::Error));
  for (auto& e : log.entries) {
    if (e.level == eng::LogLevel::Warning) {
      EXPECT_EQ(e.context, "a");
    }
  }
}

TEST_F(MonoSingletonTest, SubscribeOnInstanceWaitsForTheNextCreationWithoutSearching) {
  // This copy is the bait: a subscription that searched would find it and call the action at once.
  PlaceUncached<Radio>(scene, "unregistered");
  Radio* got = nullptr;
  int calls = 0;
  Radio::SubscribeOnInstance([&](Radio* r) {
    got = r;
    ++calls;
  });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Radio::HasInstance()) << "subscribing does not search";
  // The cache is still empty, so this copy becomes the instance although "unregistered" is also
  // alive. Waking checks the cache, not the scene.
  Radio* next = scene.CreateGameObject("next")->AddComponent<Radio>();
  EXPECT_EQ(got, next);
  scene.CreateGameObject("another")->AddComponent<Radio>();
  EXPECT_EQ(calls, 1) << "waiting listeners fire once";
  Radio::SubscribeOnInstance([&](Radio* r) {
    got = r;
    ++calls;
  });
  EXPECT_EQ(calls, 2) << "with an instance cached the action runs at once";
  // An instance is cached here, so a null action that was not skipped would be called at once.
  Radio::SubscribeOnInstance(nullptr);
}

TEST_F(MonoSingletonTest, DestroyingTheInstanceClearsTheCache) {
  Radio* r = scene.CreateGameObject("radio")->AddComponent<Radio>();
  eng::Destroy(&r->gameObject());
  // The cache is checked first, because Instance() would search the scene and could fill it again.
  EXPECT_FALSE(Radio::HasInstance());
  EXPECT_EQ(Radio::Instance(), nullptr);
}

}  // namespace
}  // namespace vostamar

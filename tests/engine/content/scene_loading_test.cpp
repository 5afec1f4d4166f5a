// Scene loading through the content layer: by name and index, single and additive, async with
// held activation, unloading, the active scene, persistent objects and the events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "tests/engine/content/test_types.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Creates an extra object in Awake: it must land in the scene being loaded.
class SpawnsInAwake : public Behaviour {
 public:
  // The object is created with no scene given, so where it lands depends on the scene being loaded
  // at that moment. The first test looks for "Spawned" in A.
  void Awake() override { CreateGameObject("Spawned"); }
};

// Asks for a single load from its own Update, then keeps using itself.
class LoadsFromUpdate : public Behaviour {
 public:
  int updates = 0;
  void Update() override {
    // The post-increment lets just the first Update ask for the load. The single load destroys
    // this component's scene while the method is still on the stack.
    if (updates++ == 0) engine()->scenes().LoadScene("B");
    updates += 10;  // must still be valid memory (ASan checks)
  }
};

// Unloads its own scene from its Update, then keeps using itself.
class UnloadsOwnScene : public Behaviour {
 public:
  int updates = 0;
  void Update() override {
    // This is the same one-shot guard, but the scene removed is the one that holds this component,
    // so the next line runs after its own unload request.
    if (updates++ == 0) engine()->scenes().UnloadScene(*gameObject().scene());
    updates += 10;
  }
};

// Gives each test its own content folder with three small scenes, an engine with the content layer
// installed, and a log of scene events in the order they fire.
class SceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folders.
    root = fs::temp_directory_path() /
           ("vostamar_scenes_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run may have left under the same name, so the scenes come just
    // from the files written below.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // The place in this list is the build index: Boot is 0, A is 1 and B is 2. The tests load A as
    // index 1 and use 7 as an index past the end.
    Write("scenes/build.json", R"({"scenes": ["Boot", "A", "B"]})");
    Write("layers.json", R"({"layers": ["Default"]})");
    Write("scenes/Boot.json", R"({"objects": []})");
    Write("scenes/A.json",
          R"({"objects": [{"id": 1, "name": "InA", "components": [{"type": "SpawnsInAwake"}]}]})");
    Write("scenes/B.json", R"({"objects": [{"id": 1, "name": "InB"}]})");
    content = &Content::Install(h.engine(), root.string());
    // A.json names this component type, so it has to be registered before a test loads A.
    content->types().Component<SpawnsInAwake>("SpawnsInAwake");
    auto& sm = h.engine().scenes();
    c1 = sm.sceneLoaded.Connect([this](Scene* s, LoadSceneMode m) {
      events.push_back("loaded " + s->name() +
                       (m == LoadSceneMode::Single ? " single" : " additive"));
    });
    c2 = sm.sceneUnloaded.Connect([this](Scene* s) { events.push_back("unloaded " + s->name()); });
    // Either side of an active scene change can be null, which is logged as "-".
    c3 = sm.activeSceneChanged.Connect([this](Scene* a, Scene* b) {
      events.push_back("active " + (a ? a->name() : "-") + " > " + (b ? b->name() : "-"));
    });
  }
  void TearDown() override { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line runs. The parent folder must already exist, since a file stream does not create it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Skips destroyed objects, because they can stay in the scene's list until the frame ends. Gives
  // null when no living object has the name.
  static GameObject* Find(Scene& s, const std::string& name) {
    for (auto& go : s.objects())
      if (go->alive() && go->name() == name) return go.get();
    return nullptr;
  }

  fs::path root;
  EngineHarness h;
  Content* content = nullptr;
  std::vector<std::string> events;
  // A Connection disconnects when it is destroyed, so these must be kept for the whole test.
  // Declared last, they go first, before the event list and the engine that their handlers use.
  Connection c1, c2, c3;
};

TEST_F(SceneLoading, SingleReplacesAdditiveAddsAndEventsComeInOrder) {
  auto& sm = h.engine().scenes();
  Scene* a = sm.LoadScene(1);  // "A" by build index
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "A");
  EXPECT_EQ(a->buildIndex(), 1);
  EXPECT_EQ(sm.GetActiveScene(), a);
  EXPECT_NE(Find(*a, "Spawned"), nullptr);                // created during the load: belongs to A
  Scene* b = sm.LoadScene("b", LoadSceneMode::Additive);  // names are case-insensitive
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "B");
  EXPECT_EQ(sm.sceneCount(), 2);
  EXPECT_EQ(sm.GetSceneAt(1), b);
  EXPECT_EQ(sm.GetSceneByName("B"), b);
  EXPECT_EQ(sm.GetActiveScene(), a);  // additive leaves the active scene
  // Making B active means that the single load below has to report a change from B to A.
  ASSERT_TRUE(sm.SetActiveScene(b));
  events.clear();
  Scene* again = sm.LoadScene("A");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(sm.sceneCount(), 1);
  // Old scenes unload first, in the order they were loaded, then the active scene changes, and the
  // loaded event comes last, when the new scene can be used.
  std::vector<std::string> expected = {"unloaded A", "unloaded B", "active B > A",
                                       "loaded A single"};
  EXPECT_EQ(events, expected);
}

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto& sm = h.engine().scenes();
  auto op = sm.LoadSceneAsync("B", LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  // Set before the first Step, so no frame runs with activation allowed.
  op->allowSceneActivation = false;
  int completed = 0;
  // The returned connection must be kept in a variable: dropping it would disconnect the handler
  // at once.
  auto c = op->completed.Connect([&](AsyncOperation*) { ++completed; });
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(op->progress(), 0.0f);
  h.Step(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(sm.GetSceneByName("B"), nullptr);  // nothing created while held
  // A later operation waits behind the held one.
  auto later = sm.LoadSceneAsync("A", LoadSceneMode::Additive);
  // The second load has activation allowed, yet it stays unfinished because operations complete in
  // the order they were asked for.
  h.Step();
  EXPECT_FALSE(later->isDone());
  op->allowSceneActivation = true;
  // One frame is enough for both: the released load activates, and the one waiting behind it
  // finishes in the same Step.
  h.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  ASSERT_NE(op->scene(), nullptr);
  EXPECT_EQ(op->scene()->name(), "B");
  EXPECT_TRUE(later->isDone());
  EXPECT_EQ(sm.sceneCount(), 2);
}

TEST_F(SceneLoading, AsyncUnloadAndFailures) {
  auto& sm = h.engine().scenes();
  sm.LoadScene("A");
  sm.LoadScene("B", LoadSceneMode::Additive);
  auto op = sm.UnloadSceneAsync("A");
  ASSERT_NE(op, nullptr);
  // The asynchronous unload leaves the operation open until a frame runs, even for a scene that is
  // already loaded.
  EXPECT_FALSE(op->isDone());
  h.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(sm.sceneCount(), 1);
  EXPECT_EQ(sm.GetActiveScene()->name(), "B");  // the active scene moved to what is left
  ScopedLogCapture log;
  // A is gone by now, so there is nothing to unload and the result is null. A failed load differs:
  // it gives a finished operation that carries an error text.
  EXPECT_EQ(sm.UnloadSceneAsync("A"), nullptr);
  auto bad = sm.LoadSceneAsync("Nowhere");
  EXPECT_TRUE(bad->isDone());
  EXPECT_FALSE(bad->error().empty());
  EXPECT_TRUE(log.Contains("Cannot load scene 'Nowhere'", LogLevel::Error));
  // The persistent scene cannot be unloaded, so this request is refused with null.
  EXPECT_EQ(sm.UnloadSceneAsync(&sm.persistentScene()), nullptr);
  EXPECT_TRUE(sm.SceneExists("boot"));
  EXPECT_FALSE(sm.SceneExists("Nowhere"));
  EXPECT_EQ(sm.LoadScene(7), nullptr);
  EXPECT_TRUE(log.Contains("build index 7", LogLevel::Error));
}

TEST_F(SceneLoading, PersistentObjectsSurviveSingleLoads) {
  auto& sm = h.engine().scenes();
  Scene* a = sm.LoadScene("A");
  GameObject* keeper = a->CreateGameObject("Keeper");
  GameObject* child = a->CreateGameObject("Child", &keeper->transform());
  sm.DontDestroyOnLoad(*child);  // a child moves its root
  // Taken before the load, so the test can ask afterwards whether the object died without touching
  // its memory.
  Ref<GameObject> inA = Find(*a, "InA");
  sm.LoadScene("B");
  // Running a frame lets the destroyed objects' memory go, so the checks below show that the kept
  // pair outlives that cleanup too.
  h.Step();
  EXPECT_TRUE(keeper->alive());
  EXPECT_EQ(keeper->scene(), &sm.persistentScene());
  EXPECT_EQ(child->scene(), &sm.persistentScene());
  EXPECT_FALSE(inA);
  EXPECT_EQ(sm.GetActiveScene()->name(), "B");
}

TEST_F(SceneLoading, ASingleLoadFromAnUpdateOfTheOldSceneIsSafe) {
  auto& sm = h.engine().scenes();
  Scene* a = sm.LoadScene("A");
  // A raw pointer would dangle after the load. The Ref reads as null once the component is
  // destroyed.
  Ref<LoadsFromUpdate> caller = a->CreateGameObject("Caller")->AddComponent<LoadsFromUpdate>();
  h.Step();
  EXPECT_FALSE(caller);  // destroyed with its scene
  EXPECT_EQ(sm.GetActiveScene()->name(), "B");
  h.Step();
  EXPECT_EQ(sm.sceneCount(), 1);
  Ref<UnloadsOwnScene> self =
      sm.GetActiveScene()->CreateGameObject("Self")->AddComponent<UnloadsOwnScene>();
  // B was the last scene, so unloading it from within leaves a count of zero. The persistent scene
  // is not part of that count.
  h.Step();
  EXPECT_FALSE(self);
  EXPECT_EQ(sm.sceneCount(), 0);
}

}  // namespace
}  // namespace eng::test

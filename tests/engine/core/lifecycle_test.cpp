// Callback order of components across activation, enabling, adding and destroying.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Where probes write their callbacks. While it is null, Note drops them.
std::vector<std::string>* g_events = nullptr;

class Probe : public eng::Behaviour {
 public:
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  std::string tag;
  // Lets a test run code in the middle of a frame, after the "Update" entry is recorded. It stays
  // set until it is cleared, so the one-shot hooks reset it themselves.
  std::function<void(Probe&)> onUpdate;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) {
    if (g_events) g_events->push_back(tag + "." + what);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // The event list is destroyed before the engine, because it is declared after it. Clearing the
  // pointer keeps a callback that runs while the engine shuts down from writing to a dead list.
  void TearDown() override { g_events = nullptr; }
  // Returns the entries since the last call and empties the list, so each check covers just the
  // latest action.
  std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
  }
  eng::EngineHarness h;
  std::vector<std::string> events;
};

using Steps = std::vector<std::string>;

TEST_F(LifecycleTest, ParentActivationWakesOnlyActiveChildren) {
  eng::Scene& s = h.scene();
  eng::GameObject* parent = s.CreateGameObject("parent");
  parent->SetActive(false);
  eng::GameObject* a = s.CreateGameObject("a", &parent->transform());
  eng::GameObject* b = s.CreateGameObject("b", &parent->transform());
  b->SetActive(false);
  a->AddComponent<Probe>("a");
  b->AddComponent<Probe>("b");
  // Adding a component to an object that is inactive, itself or through its parent, runs no
  // callback yet. Awake waits for the first activation.
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Steps{"a.Awake", "a.OnEnable"}));
  h.Step();
  EXPECT_EQ(Take(), (Steps{"a.Start", "a.Update"}));
  b->SetActive(true);
  EXPECT_EQ(Take(), (Steps{"b.Awake", "b.OnEnable"}));
  h.Step();
  // Starts run before the frame's updates, so b.Start comes ahead of a.Update although b was
  // activated later.
  EXPECT_EQ(Take(), (Steps{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, OrderTable) {
  struct Case {
    const char* name;
    // Gets an engine in which a, at index 0, and b, at index 1, have already been awakened,
    // started and updated once.
    std::function<void(eng::EngineHarness&, std::vector<Probe*>&)> act;
    Steps expected;
  };
  // The expected list of the case at index 1 is assigned after the table, so a case inserted
  // before it would shift that assignment to the wrong entry.
  std::vector<Case> cases = {
      {"reactivation runs no second Awake or Start",
       [](eng::EngineHarness& h, std::vector<Probe*>& p) {
         p[0]->gameObject().SetActive(false);
         p[0]->gameObject().SetActive(true);
         h.Step();
       },
       // a re-enabled behaviour joins the end of the update order
       {"a.OnDisable", "a.OnEnable", "b.Update", "a.Update"}},
      {"enabling mid-frame starts before the first update, in the next frame",
       [](eng::EngineHarness& h, std::vector<Probe*>& p) {
         p[1]->SetEnabled(false);
         // Object a is active, so c gets Awake and OnEnable inside this call, and disabling it on
         // the next line gives OnDisable. It has not started yet.
         auto* c = p[0]->gameObject().AddComponent<Probe>("c");
         c->SetEnabled(false);
         p[0]->onUpdate = [c](Probe& self) {
           c->SetEnabled(true);
           self.onUpdate = nullptr;
         };
         h.Step();
         h.Step();
       },
       {"a.OnDisable" /*placeholder replaced below*/}},
      {"component added inside another's Update starts next frame",
       [](eng::EngineHarness& h, std::vector<Probe*>& p) {
         // Component c wakes inside a's Update but misses the rest of that frame. In the next one
         // its Start precedes the updates.
         p[0]->onUpdate = [](Probe& self) {
           self.gameObject().AddComponent<Probe>("c");
           self.onUpdate = nullptr;
         };
         h.Step();
         h.Step();
       },
       {"a.Update", "c.Awake", "c.OnEnable", "b.Update", "c.Start", "a.Update", "b.Update",
        "c.Update"}},
      {"object destroyed inside another's Update gets no further callback",
       [](eng::EngineHarness& h, std::vector<Probe*>& p) {
         // The hook captures a Ref because it can be asked whether b is alive after the Destroy,
         // which a raw pointer cannot.
         eng::Ref<Probe> b = p[1];
         p[0]->onUpdate = [b](Probe& self) {
           // OnDisable and OnDestroy run inside this call, before b's turn in the frame, so
           // b.Update does not appear.
           eng::Destroy(&b->gameObject());
           EXPECT_FALSE(b);
           self.onUpdate = nullptr;
         };
         h.Step();
         h.Step();
       },
       {"a.Update", "b.OnDisable", "b.OnDestroy", "a.Update"}},
  };
  // The mid-frame enabling case, spelled out: b is disabled first; c is added disabled (Awake
  // only); a enables c inside its Update; c starts in the next frame's start phase.
  cases[1].expected = {"b.OnDisable", "c.Awake",  "c.OnEnable", "c.OnDisable", "a.Update",
                       "c.OnEnable",  "c.Start", "a.Update",   "c.Update"};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::EngineHarness local;
    eng::Scene& s = local.scene();
    std::vector<Probe*> probes;
    for (const char* tag : {"a", "b"}) {
      eng::GameObject* go = s.CreateGameObject(tag);
      Probe* p = go->AddComponent<Probe>(tag);
      probes.push_back(p);
    }
    // Uses up the first Start and Update, so the cleared list afterwards holds just what the case
    // itself causes.
    local.Step();
    events.clear();
    c.act(local, probes);
    EXPECT_EQ(events, c.expected);
    events.clear();
  }
}

// Destroying takes effect in two stages: references read null and the callbacks run inside
// Destroy, while the object leaves the scene's list when the frame ends.
TEST_F(LifecycleTest, RefReadsNullAtOnceAndMemoryGoesAtFrameEnd) {
  eng::GameObject* go = h.scene().CreateGameObject("x");
  Probe* p = go->AddComponent<Probe>();
  eng::Ref<Probe> ref = p;
  eng::Ref<eng::GameObject> goRef = go;
  // Is not destroyed directly: its Ref must read null because its parent goes.
  eng::GameObject* child = h.scene().CreateGameObject("child", &go->transform());
  eng::Ref<eng::GameObject> childRef = child;
  h.Step();
  events.clear();
  eng::Destroy(go);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(events, (Steps{"p.OnDisable", "p.OnDestroy"}));
  events.clear();
  h.Step();
  // The callbacks already ran inside Destroy, so the cleanup at the end of the frame must not
  // repeat them.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(h.scene().objects().size(), 0u);
}

TEST_F(LifecycleTest, DestroyComponentLeavesObject) {
  eng::GameObject* go = h.scene().CreateGameObject("x");
  Probe* p = go->AddComponent<Probe>();
  h.Step();
  eng::Destroy(p);
  // The lookup skips a destroyed component at once, although it is not counted out of the list
  // until after the next Step.
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  h.Step();
  EXPECT_EQ(go->components().size(), 1u);
}

// The delay of 0.5 s has used 0.4 s when time is frozen. The 1.0 s at scale 0 adds nothing, and
// 0.2 s more makes 0.6 s, which passes the limit.
TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
  eng::GameObject* go = h.scene().CreateGameObject("x");
  eng::Ref<eng::GameObject> r = go;
  eng::Destroy(go, 0.5f);
  h.StepSeconds(0.4f);
  EXPECT_TRUE(r);
  eng::Time::SetTimeScale(0);
  h.StepSeconds(1.0f);
  EXPECT_TRUE(r);
  eng::Time::SetTimeScale(1);
  h.StepSeconds(0.2f);
  EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndOthersRun) {
  eng::ScopedLogCapture log;
  auto* a = h.scene().CreateGameObject("a")->AddComponent<Probe>("a");
  h.scene().CreateGameObject("b")->AddComponent<Probe>("b");
  a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  // The first frame includes the Start entries and already throws once. The second shows that a is
  // still updated after throwing, and that b still gets its turn.
  h.Step();
  events.clear();
  h.Step();
  EXPECT_EQ(events, (Steps{"a.Update", "b.Update"}));
  EXPECT_TRUE(log.Contains("boom", eng::LogLevel::Error));
}

TEST_F(LifecycleTest, ComponentQueries) {
  eng::Scene& s = h.scene();
  eng::GameObject* root = s.CreateGameObject("root");
  eng::GameObject* mid = s.CreateGameObject("mid", &root->transform());
  eng::GameObject* leaf = s.CreateGameObject("leaf", &mid->transform());
  auto* p1 = root->AddComponent<Probe>();
  auto* p2 = leaf->AddComponent<Probe>();
  // The upward search starts at the object itself, so leaf finds its own probe, while mid has none
  // and gets the one on root.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), p2);
  EXPECT_EQ(mid->GetComponentInParent<Probe>(), p1);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{p1, p2}));
  // Leaf stays active itself but sits under an inactive parent, so the searches leave it out
  // unless they are asked to include inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(eng::FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<Probe>(true).size(), 2u);
  // A lookup by base class finds the derived probe.
  EXPECT_NE(root->GetComponent<eng::Behaviour>(), nullptr);
  // The path is relative to root, with a slash between names, and it resolves even though mid is
  // inactive here.
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
}

TEST_F(LifecycleTest, PersistentSceneSurvivesUnload) {
  eng::Scene& level = h.engine().scenes().CreateScene("level");
  h.engine().scenes().SetActiveScene(&level);
  eng::GameObject* keep = level.CreateGameObject("keep");
  eng::GameObject* child = level.CreateGameObject("child", &keep->transform());
  eng::Ref<eng::GameObject> gone = level.CreateGameObject("gone");
  // Asking for the child moves keep along with it, so the pair stays together in the persistent
  // scene while "gone" is left behind in the level.
  h.engine().scenes().DontDestroyOnLoad(*child);  // moves its root
  eng::Ref<eng::GameObject> keepRef = keep;
  // No Step follows, so the unload must destroy what is left in the level before it returns.
  h.engine().scenes().UnloadScene(level);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(gone);
  EXPECT_EQ(keep->scene(), &h.engine().scenes().persistentScene());
  EXPECT_EQ(child->scene(), keep->scene());
}

}  // namespace

/*
 * Checks copies made from live objects and from templates: what is duplicated, where references
 * end up, and when callbacks run. References inside the copied tree must move to the copy, while
 * those leading outside keep their target. All of them have to be set before the first Awake. The
 * Probe component writes its callbacks to a list owned by the running fixture, which a file-wide
 * pointer reaches, so the order across objects can be compared as one sequence.
 */
#include "engine/content/instantiate.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/content/test_types.h"

namespace eng::test {
namespace {

// Records the order of Awake/OnEnable/Start across objects.
std::vector<std::string>* g_calls = nullptr;

// Notes whether its peer was already set when Awake ran, which cannot be told afterwards. Logging
// is skipped while no fixture has set the list.
class Probe : public Behaviour {
 public:
  std::string tag;
  Ref<GameObject> peer;
  bool peerSetAtAwake = false;
  void Awake() override {
    peerSetAtAwake = static_cast<bool>(peer);
    if (g_calls) g_calls->push_back("Awake " + gameObject().name());
  }
  void OnEnable() override {
    if (g_calls) g_calls->push_back("OnEnable " + gameObject().name());
  }
  void Start() override {
    if (g_calls) g_calls->push_back("Start " + gameObject().name());
  }
  static void Describe(Fields<Probe>& f) {
    f.Field("tag", &Probe::tag);
    f.Field("peer", &Probe::peer);
  }
};

class InstantiateTest : public ::testing::Test {
 protected:
  // Types are registered before any template is read, because a component is looked up by its
  // registered name. The last line asks for the scene so that one exists before the tests
  // instantiate anything.
  void SetUp() override {
    content = &Content::Install(h.engine(), ContentRoot());
    RegisterTestTypes(content->types());
    content->types().Component<Probe>("Probe");
    g_calls = &calls;
    h.scene();
  }
  // The list dies with the fixture, so the pointer is cleared to keep a later callback from
  // writing to it.
  void TearDown() override { g_calls = nullptr; }
  EngineHarness h;
  Content* content = nullptr;
  std::vector<std::string> calls;
};

// Builds a root with one child and one unrelated object, then gives the root's component
// references of both sorts, so a single copy shows which are redirected and which are kept.
TEST_F(InstantiateTest, CopyOfALiveObjectRemapsInternalRefsAndKeepsExternalOnes) {
  Scene& s = h.scene();
  GameObject* outside = s.CreateGameObject("Outside");
  GameObject* root = s.CreateGameObject("Root");
  GameObject* child = s.CreateGameObject("Child", &root->transform());
  child->transform().SetLocalPosition({0, 2, 0});
  auto* recv = child->AddComponent<Receiver>();
  auto* e = root->AddComponent<Everything>();
  e->count = 5;
  e->other = outside;
  e->receiver = recv;
  // One inner and one outer target in the same list, so each element has to be decided on its own.
  e->points = {&child->transform(), &outside->transform()};
  e->stats = {Stat{"k", 1, {}}};
  {
    ConstantArg none;
    TypeDescOf<Event<>>().addCall(&e->onFire, recv, RecordDescOf<Receiver>().FindMethod("Ping"),
                                  none);
  }

  GameObject* copy = Instantiate(*root, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->transform().position(), glm::vec3(10, 0, 0));
  auto* ce = copy->GetComponent<Everything>();
  Transform* copyChild = copy->transform().Find("Child");
  ASSERT_NE(copyChild, nullptr);
  // The given position applies to the root only. The child keeps its local offset of (0, 2, 0),
  // which puts it at (10, 2, 0).
  EXPECT_EQ(copyChild->position(), glm::vec3(10, 2, 0));
  EXPECT_EQ(ce->count, 5);
  EXPECT_EQ(ce->other.get(), outside);  // external: kept
  EXPECT_EQ(ce->receiver.get(), copyChild->gameObject().GetComponent<Receiver>());  // internal
  EXPECT_EQ(ce->points[0].get(), copyChild);
  EXPECT_EQ(ce->points[1].get(), &outside->transform());
  EXPECT_EQ(ce->stats, e->stats);
  ce->onFire.Invoke();  // the copy's listener calls the copy's receiver
  EXPECT_EQ(copyChild->gameObject().GetComponent<Receiver>()->calls, 1);
  // The original's count stays at zero, so the copied event did not keep its old target.
  EXPECT_EQ(recv->calls, 0);
  // The component overload returns the copy's matching component.
  Receiver* r2 = Instantiate(*recv);
  ASSERT_NE(r2, nullptr);
  EXPECT_NE(r2, recv);
}

// Object 1 refers to object 3, which comes later in the text, so references can be filled in only
// after all objects exist, and still before any Awake.
TEST_F(InstantiateTest, TemplatesAreWiredBeforeAwakeAndCallbacksRunInCreationOrder) {
  Template t = content->TemplateFromText(R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"peer": {"ref": 3}}}]},
      {"id": 2, "name": "B", "parent": 1, "components": [{"type": "Probe"}]},
      {"id": 3, "name": "C", "parent": 2, "components": [{"type": "Probe"}]}]})",
                                         "templates/probe.json");
  ASSERT_TRUE(t);
  GameObject* a = Instantiate(t);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetComponent<Probe>()->peerSetAtAwake);
  EXPECT_EQ(a->GetComponent<Probe>()->peer.get(), &a->transform().Find("B/C")->gameObject());
  // Awake and OnEnable have already run within Instantiate. Start waits for this step.
  h.Step();
  // The root is already renamed when its Awake runs.
  std::vector<std::string> expected = {"Awake A(Clone)", "OnEnable A(Clone)", "Awake B",
                                       "OnEnable B",     "Awake C",           "OnEnable C",
                                       "Start A(Clone)", "Start B",           "Start C"};
  // Each object finishes Awake and OnEnable before the next one begins, parents first, and the
  // Starts follow in the same order.
  EXPECT_EQ(calls, expected);
}

TEST_F(InstantiateTest, TemplateInstancesUnderAParentKeepTheirLocalPoseAndShareAnIdentity) {
  GameObject* holder = h.scene().CreateGameObject("Holder");
  holder->transform().SetPosition({0, 0, 3});
  Template t1 = content->LoadTemplate("templates/test/marker.json");
  Template t2 = content->LoadTemplate("templates/test/../test/marker.json");
  ASSERT_TRUE(t1);
  // The second path is normalised to the first, so both handles name one template.
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(t1.id(), t2.id());
  EXPECT_NE(t1.id(), 0u);
  GameObject* m = Instantiate(t1, &holder->transform());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->transform().parent(), &holder->transform());
  // The tip's local (0, 1, 0) is added to the holder's (0, 0, 3), as the marker keeps its own
  // local pose under the parent.
  EXPECT_EQ(m->transform().Find("Tip")->position(), glm::vec3(0, 1, 3));
  EXPECT_EQ(m->layer(), Layers::NameToLayer("Effects"));
  EXPECT_EQ(m->scene(), holder->scene());
  // The id is the same after the template was dropped and read again.
  uint64_t id = t1.id();
  t1 = Template();
  t2 = Template();
  content->UnloadUnusedAssets();
  EXPECT_EQ(content->LoadTemplate("templates/test/marker.json").id(), id);
}

// The inner instance gets its overrides from the outer template, so the id 1 there means the outer
// root, while references that are not overridden stay within the marker.
TEST_F(InstantiateTest, NestedTemplatesTakeOverridesAndSelfNestingStops) {
  Template outer = content->TemplateFromText(R"({"objects": [
      {"id": 1, "name": "Outer"},
      {"id": 2, "parent": 1, "template": "templates/test/marker.json", "name": "Inner",
       "overrides": {"Everything": {"count": 9, "other": {"ref": 1}}}},
      {"id": 3, "name": "Pointer", "parent": 1, "components": [{"type": "Probe",
       "fields": {"peer": {"ref": 2, "path": "Tip"}}}]}]})",
                                             "templates/outer.json");
  GameObject* o = Instantiate(outer);
  ASSERT_NE(o, nullptr);
  auto* inner = o->transform().Find("Inner")->gameObject().GetComponent<Everything>();
  EXPECT_EQ(inner->count, 9);
  EXPECT_EQ(inner->other.get(), o);
  EXPECT_EQ(inner->receiver.get(), inner->GetComponent<Receiver>());
  // A reference into an instance names the descendant by its path.
  EXPECT_EQ(o->transform().Find("Pointer")->gameObject().GetComponent<Probe>()->peer.get(),
            &o->transform().Find("Inner/Tip")->gameObject());

  ScopedLogCapture log;
  GameObject* loop = Instantiate(content->LoadTemplate("templates/test/recursive.json"));
  ASSERT_NE(loop, nullptr);  // what could be built is there
  EXPECT_TRUE(log.Contains("'templates/test/recursive.json' contains itself", LogLevel::Error));
  // The nested copy of itself is left out entirely, so the root has no child.
  EXPECT_EQ(loop->transform().childCount(), 0);  // stopped at the first repeat
  // An empty template gives null and an error, so a caller has to check the result before using
  // it.
  EXPECT_EQ(Instantiate(Template()), nullptr);
  EXPECT_TRUE(log.Contains("the template is empty", LogLevel::Error));
}

}  // namespace
}  // namespace eng::test

// Detaching and following.
#include "core/utils/follow_behaviours.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace vostamar {
namespace {

// A child at a known offset under a moved parent is detached, made to follow or frozen, and its
// world position is checked after the frames that matter. Most helpers act on start or during a
// frame, so the scene must step between moving a leader and reading the follower. Freezing is the
// exception, taking effect as soon as the component is enabled.
class FollowBehavioursTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  eng::Scene& scene = h.scene();
  eng::GameObject* parent = scene.CreateGameObject("parent");
  eng::GameObject* child = scene.CreateGameObject("child", &parent->transform());
  void SetUp() override {
    parent->transform().SetPosition({10, 0, 0});
    child->transform().SetLocalPosition({1, 2, 3});
  }
};

TEST_F(FollowBehavioursTest, UnparentOnStartKeepsTheWorldPosition) {
  child->AddComponent<UnparentOnStart>();
  h.Step();
  EXPECT_EQ(child->transform().parent(), nullptr);
  // Parent (10, 0, 0) plus local (1, 2, 3) gives (11, 2, 3), so detaching must turn the local
  // position into a world one.
  EXPECT_EQ(child->transform().position(), glm::vec3(11, 2, 3));
}

TEST_F(FollowBehavioursTest, FakeChildFollowsByPositionAndGoesOnceWithItsParent) {
  eng::GameObject* leader = scene.CreateGameObject("leader");
  auto* f = child->AddComponent<FakeChildTo>();
  f->fakeParent = &leader->transform();
  int raised = 0;
  f->onDestroy.AddListener(nullptr, [&] { ++raised; });
  // The first step detaches the child and fixes its offset while the leader is still at the
  // origin. Moving the leader earlier would change what is being measured.
  h.Step();
  EXPECT_EQ(child->transform().parent(), nullptr);
  leader->transform().SetPosition({0, 5, 0});
  h.Step();
  // The offset is the child's local (1, 2, 3), without the old parent's 10 on x: (0, 5, 0) + (1,
  // 2, 3) = (1, 7, 3).
  EXPECT_EQ(child->transform().position(), glm::vec3(1, 7, 3)) << "leader position + start offset";
  // The reference turns false once the object is gone, so the test can ask about the child without
  // using a dangling pointer.
  eng::Ref<eng::GameObject> childRef(child);
  eng::Destroy(leader);
  h.Step();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(childRef) << "destroyed in the same frame";
}

TEST_F(FollowBehavioursTest, FakeChildCanLoseOnlyItselfOrStopAfterStart) {
  eng::GameObject* leader = scene.CreateGameObject("leader");
  auto* f = child->AddComponent<FakeChildTo>();
  f->fakeParent = &leader->transform();
  f->destroyWhenParentIsDestroyed = false;
  h.Step();
  eng::Destroy(leader);
  h.Step();
  EXPECT_TRUE(child->alive());
  // The component removes itself when its leader is gone, while the object it sat on lives on.
  EXPECT_EQ(child->GetComponent<FakeChildTo>(), nullptr);

  eng::GameObject* other = scene.CreateGameObject("other");
  auto* still = other->AddComponent<FakeChildTo>();
  still->fakeParent = &parent->transform();
  still->disableThisComponentAfterStart = true;
  h.Step();
  // Moved after the follower has started and switched itself off, so the follower stays at the
  // origin.
  parent->transform().SetPosition({50, 0, 0});
  h.Step();
  EXPECT_FALSE(still->enabled());
  EXPECT_EQ(other->transform().position(), glm::vec3(0));
}

TEST_F(FollowBehavioursTest, FollowersTakeTheTargetPosition) {
  eng::GameObject* target = scene.CreateGameObject("target");
  target->transform().SetPosition({4, 4, 4});
  auto* a = scene.CreateGameObject("a")->AddComponent<FollowTransform>();
  a->target = &target->transform();
  auto* b = scene.CreateGameObject("b")->AddComponent<CustomPositionConstraint>();
  b->followTransform = &target->transform();
  // A follower without a target takes part in the same step, which must pass without reading the
  // null.
  scene.CreateGameObject("unset")->AddComponent<FollowTransform>();
  h.Step();
  EXPECT_EQ(a->transform().position(), glm::vec3(4, 4, 4));
  EXPECT_EQ(b->transform().position(), glm::vec3(4, 4, 4));
}

TEST_F(FollowBehavioursTest, FreezePositionLeavesItsParentAndReturnsWhenTheParentHides) {
  parent->transform().SetEulerAngles({0, 90, 0});
  auto* freeze = child->AddComponent<FreezePositionOnEnable>();
  EXPECT_EQ(child->transform().parent(), nullptr);
  // The child drops its own (1, 2, 3) offset and takes the parent's position, with no step in
  // between.
  EXPECT_EQ(child->transform().position(), parent->transform().position());
  parent->transform().SetPosition({0, 0, 0});
  h.Step();
  EXPECT_EQ(child->transform().position(), glm::vec3(10, 0, 0)) << "frozen where the parent was";
  parent->SetActive(false);
  // The detached child cannot be hidden by its parent directly, so a frame is needed for it to
  // notice and attach itself again.
  h.Step();
  EXPECT_EQ(child->transform().parent(), &parent->transform());
  EXPECT_FALSE(child->activeInHierarchy()) << "hidden with its parent";
  // Showing the parent enables the child again, which detaches it at once, while the remembered
  // parent is kept for the next return.
  parent->SetActive(true);
  EXPECT_EQ(freeze->oldParent.get(), &parent->transform());
  EXPECT_EQ(child->transform().parent(), nullptr) << "enabled again, it leaves again";
}

}  // namespace
}  // namespace vostamar

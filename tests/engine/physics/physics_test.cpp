// Overlap, ray and sweep queries: buffers, layer masks, the trigger choice and hit order.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace {

using eng::LayerMask;
using eng::Physics;
using QTI = eng::QueryTriggerInteraction;

class PhysicsQueryTest : public ::testing::Test {
 protected:
  template <class T = eng::SphereCollider>
  T* Make(const glm::vec3& pos, int layer = 0, bool trigger = false) {
    eng::GameObject* go = h.scene().CreateGameObject("c");
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    T* c = go->AddComponent<T>();
    // The flag is set before any query or step, so the tests can query a new trigger without
    // stepping first.
    c->isTrigger = trigger;
    return c;
  }
  eng::EngineHarness h{0.02f};
};

TEST_F(PhysicsQueryTest, OverlapBeyondTheBufferIsNotSeen) {
  std::vector<eng::SphereCollider*> made;
  // Twenty columns and ten rows at 0.4 spacing put the centres within about 4.5 of the origin, so
  // a query of radius 10 covers all 200.
  for (int i = 0; i < 200; ++i) made.push_back(Make({(i % 20) * 0.4f - 4, 0, (i / 20) * 0.4f - 2}));
  Make({50, 0, 0});  // out of range
  std::array<eng::Collider*, 64> buffer{};
  // The returned count is what was written, not how many matched: 64 out of 200.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10, buffer), 64);
  // The oldest colliders fill the buffer, the same ones every time.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(buffer[static_cast<size_t>(i)], made[static_cast<size_t>(i)]);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10).size(), 200u);
  std::array<eng::Collider*, 250> big{};
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10, big), 200);
  // A capacity of 0 is allowed and gives 0, even though the pointer is valid.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10, big.data(), 0), 0);
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {10, 10, 10}, buffer), 64);
  EXPECT_EQ(Physics::OverlapCapsule({0, -5, 0}, {0, 5, 0}, 10, buffer), 64);
}

TEST_F(PhysicsQueryTest, LayerMaskAndTriggerChoice) {
  // Creation order matters, because the expected lists are compared in order and results come
  // oldest first.
  auto* solid3 = Make({0, 0, 0}, 3);
  auto* trigger3 = Make({0.5f, 0, 0}, 3, true);
  auto* solid5 = Make({-0.5f, 0, 0}, 5);
  // Bit n of a mask stands for layer n, so `both` has bits 3 and 5 set.
  const LayerMask l3(1u << 3), l5(1u << 5), both(1u << 3 | 1u << 5);
  struct Case {
    const char* name;
    LayerMask mask;
    QTI q;
    bool globalHitsTriggers;
    std::vector<eng::Collider*> expected;
  };
  // UseGlobal follows the global switch, while Ignore and Collide override it; the rows set the
  // switch against the explicit choice to show that.
  const Case cases[] = {
      {"layer 3, global on", l3, QTI::UseGlobal, true, {solid3, trigger3}},
      {"layer 3, global off", l3, QTI::UseGlobal, false, {solid3}},
      {"layer 3, ignore", l3, QTI::Ignore, true, {solid3}},
      {"layer 3, collide despite global off", l3, QTI::Collide, false, {solid3, trigger3}},
      {"layer 5", l5, QTI::Collide, true, {solid5}},
      {"both layers, ignore", both, QTI::Ignore, true, {solid3, solid5}},
      {"no layer", LayerMask::Nothing(), QTI::Collide, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, c.mask, c.q), c.expected);
    // With room for one collider, the box query can return only 0 or 1, however many match.
    eng::Collider* one = nullptr;
    EXPECT_EQ(
        Physics::OverlapBox({0, 0, 0}, {2, 2, 2}, &one, 1, glm::quat(1, 0, 0, 0), c.mask, c.q),
        c.expected.empty() ? 0 : 1);
  }
  // The switch is global state that outlives this test, so it is put back for the tests that run
  // after it.
  Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsQueryTest, RotatedBoxOverlapIsExact) {
  // The collider's near face is at x = 1.7, half a unit before its centre. The sphere checks below
  // bracket it: radius 1.6 falls short and 1.75 reaches it.
  auto* near = Make<eng::BoxCollider>({2.2f, 0, 0});
  // A thin box 6 long on x reaches the collider; turned 90 degrees about y it misses it.
  std::array<eng::Collider*, 4> buf{};
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {3, 0.1f, 0.1f}, buf), 1);
  EXPECT_EQ(buf[0], near);
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {3, 0.1f, 0.1f}, buf, eng::AngleAxis(90, eng::kUp)), 0);
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.6f));
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1.75f));
}

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestHitAndHonoursTheMask) {
  // The far box is created first, so returning the near one proves that hits are ordered by
  // distance and not by age.
  auto* far = Make<eng::BoxCollider>({0, 0, 10}, 1);
  auto* near = Make<eng::BoxCollider>({0, 0, 5}, 4);
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  // The direction has length 2, yet the distance comes back in world units as 9.5, so it does not
  // scale with the vector. The mask lets the ray pass the nearer box on layer 4.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, eng::kInfinity, LayerMask(1u << 1)));
  EXPECT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The near face is at 4.5, just beyond this range of 4.4.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
  // A zero direction gives no hit, even though there are colliders in the scene.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));

  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, far);
  // With a single slot the nearest hit is the one kept.
  std::array<eng::RaycastHit, 1> one;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, one), 1);
  EXPECT_EQ(one[0].collider, near);
}

TEST_F(PhysicsQueryTest, RaysSkipTheIgnoreRaycastLayerByDefault) {
  Make<eng::BoxCollider>({0, 0, 5}, Physics::kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // The layer is left out only by the default mask; naming every layer brings it back.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, eng::kInfinity, Physics::kAllLayers));
}

TEST_F(PhysicsQueryTest, SphereCastStopsWhereTheSphereTouches) {
  auto* wall = Make<eng::BoxCollider>({0, 0, 10});
  Make({0, 0, 0});  // overlapping at the start: not reported
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, wall);
  // The distance is how far the sphere's centre travels: the face at 9.5 minus the radius 1 is
  // 8.5. The hit point is on the wall, not at the centre, and a range of 8 ends before contact.
  EXPECT_NEAR(hit.distance, 8.5f, 0.02f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.02f);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1, {0, 0, 1}, hit, 8));
}

TEST_F(PhysicsQueryTest, QueriesSeeMovedAndChangedColliders) {
  auto* c = Make({0, 0, 0});
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  // Moves, enabling, activation and destruction are checked with no step in between, so queries
  // must see them at once. Only the radius change below waits for a step.
  c->transform().SetPosition({20, 0, 0});
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({20, 0, 0}, 0.1f));
  c->SetEnabled(false);
  EXPECT_FALSE(Physics::CheckSphere({20, 0, 0}, 0.1f));
  c->SetEnabled(true);
  EXPECT_TRUE(Physics::CheckSphere({20, 0, 0}, 0.1f));
  c->gameObject().SetActive(false);
  EXPECT_FALSE(Physics::CheckSphere({20, 0, 0}, 0.1f));
  c->gameObject().SetActive(true);
  c->radius = 3;
  h.Step();  // field changes are picked up at the next step
  // With radius 3 the surface is at x = 17, so the probe at 17.5 is inside. The old radius of 0.5
  // would have left it outside.
  EXPECT_TRUE(Physics::CheckSphere({17.5f, 0, 0}, 0.1f));
  eng::Destroy(&c->gameObject());
  EXPECT_FALSE(Physics::CheckSphere({20, 0, 0}, 0.1f));

  // A collider under a plain parent moves with it, seen in the same frame.
  eng::GameObject* parent = h.scene().CreateGameObject("parent");
  eng::GameObject* child = h.scene().CreateGameObject("child", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  child->AddComponent<eng::SphereCollider>();
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 1}, 0.1f));
  parent->transform().SetPosition({0, 5, 0});
  EXPECT_TRUE(Physics::CheckSphere({0, 5, 1}, 0.1f));
  parent->transform().SetEulerAngles({0, 90, 0});
  // A quarter turn about y takes the child's local +z to world +x, from (0, 5, 1) to (1, 5, 0).
  // The old place must be empty as well.
  EXPECT_TRUE(Physics::CheckSphere({1, 5, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({0, 5, 1}, 0.1f));
}

TEST_F(PhysicsQueryTest, MeshColliderIsHitByRaysAndOverlaps) {
  auto mesh = std::make_shared<eng::TriangleMesh>();
  mesh->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  auto* ground = Make<eng::MeshCollider>({0, 1, 0});
  ground->sharedMesh = mesh;
  // The mesh is assigned after the collider was added, so a step comes before the first query.
  h.Step();
  eng::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  // The normal may point to either side of the flat mesh; only its being vertical is checked.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1, 1e-3f);
  // The surface is at y = 1: a centre 0.4 above it is within the radius of 0.5, and one 0.6 above
  // is not.
  EXPECT_TRUE(Physics::CheckSphere({0, 1.4f, 0}, 0.5f));
  EXPECT_FALSE(Physics::CheckSphere({0, 1.6f, 0}, 0.5f));
  EXPECT_TRUE(Physics::CheckBox({0, 1.4f, 0}, glm::vec3(0.5f)));
}

}  // namespace

namespace {

TEST_F(PhysicsQueryTest, ANonFinitePoseIsRefusedAndLogged) {
  auto* c = Make({0, 0, 0});
  eng::ScopedLogCapture log;
  c->transform().SetPosition({std::nanf(""), 0, 0});
  // This sphere covers the old position too, so the collider must not stay findable at its last
  // valid pose.
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  // The bad pose stays in place for two more steps; a finite position afterwards must make the
  // collider findable again.
  h.Step(2);
  c->transform().SetPosition({1, 0, 0});
  EXPECT_TRUE(Physics::CheckSphere({1, 0, 0}, 0.1f));
}

}  // namespace

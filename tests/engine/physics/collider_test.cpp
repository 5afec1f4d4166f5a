// Closest points and bounds of the primitive colliders, rotated and scaled.
#include "engine/physics/collider.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"

namespace {

// Compares each component on its own, with an absolute tolerance.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct ClosestCase {
  const char* name;
  glm::vec3 point;
  glm::vec3 expected;
};

class ColliderTest : public ::testing::Test {
 protected:
  eng::GameObject* Make(glm::vec3 pos, glm::vec3 euler = glm::vec3(0),
                        glm::vec3 scale = glm::vec3(1)) {
    eng::GameObject* go = h.scene().CreateGameObject("c");
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    go->transform().SetLocalScale(scale);
    return go;
  }
  eng::EngineHarness h{0.02f};
};

// The body a collider reports is the same before the first physics step as after it.
TEST_F(ColliderTest, AttachedRigidbodyIsTheSameBeforeAndAfterTheFirstStep) {
  eng::GameObject* root = Make({0, 0, 0});
  auto* rb = root->AddComponent<eng::Rigidbody>();
  // The sphere has no body on its own object and must find the one on its parent.
  eng::GameObject* child = h.scene().CreateGameObject("child", &root->transform());
  auto* sphere = child->AddComponent<eng::SphereCollider>();
  auto* controller = child->AddComponent<eng::CharacterController>();
  eng::GameObject* loose = Make({5, 0, 0});
  auto* idleBody = loose->AddComponent<eng::Rigidbody>();
  idleBody->SetEnabled(false);
  auto* box = loose->AddComponent<eng::BoxCollider>();
  // The step at the end of the body makes the first pass check the state before any physics step
  // and the second pass the state after one.
  for (const char* when : {"before the first step", "after it"}) {
    EXPECT_EQ(sphere->attachedRigidbody(), rb) << when;
    EXPECT_EQ(controller->attachedRigidbody(), nullptr) << when << ": a controller rides none";
    EXPECT_EQ(box->attachedRigidbody(), nullptr) << when << ": a disabled body takes none";
    h.Step();
  }
}

TEST_F(ColliderTest, BoxClosestPointRotatedAndScaled) {
  // A 1x1x1 box scaled to 4x2x2, centred 1 unit along its local x, turned 90 degrees about y:
  // it spans x in [-1, 1], y in [-1, 1], z in [-3, 1] (local +x maps to world -z).
  eng::GameObject* go = Make({0, 0, 0}, {0, 90, 0}, {4, 2, 2});
  auto* box = go->AddComponent<eng::BoxCollider>();
  // The centre is in local units: 0.25 times the scale of 4 moves it 1 along local x, to world (0,
  // 0, -1). Half the length is 2, which gives z from -3 to 1.
  box->center = {0.25f, 0, 0};
  const ClosestCase cases[] = {
      {"inside", {0.5f, 0.5f, -2}, {0.5f, 0.5f, -2}},
      {"centre", {0, 0, -1}, {0, 0, -1}},
      {"on face", {1, 0, 0}, {1, 0, 0}},
      {"outside face", {5, 0.2f, -1}, {1, 0.2f, -1}},
      {"outside far end", {0, 0, -10}, {0, 0, -3}},
      {"outside corner", {3, 3, 3}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Points inside or on the surface come back unchanged. Outside points are clamped on each axis
    // of the box, so (3, 3, 3) gives the corner (1, 1, 1).
    ExpectNear(box->ClosestPoint(c.point), c.expected);
  }
  // At a quarter turn the box lines up with the world axes, so its bounds are exactly the box
  // itself.
  const eng::Bounds b = box->bounds();
  ExpectNear(b.min(), {-1, -1, -3});
  ExpectNear(b.max(), {1, 1, 1});
}

TEST_F(ColliderTest, SphereClosestPointUsesLargestScale) {
  // The turn must not affect a sphere, and the uneven scale must not stretch it into an ellipsoid:
  // the largest factor, 3, applies in every direction.
  eng::GameObject* go = Make({1, 2, 3}, {30, 40, 0}, {1, 3, 2});
  auto* s = go->AddComponent<eng::SphereCollider>();  // radius 0.5 x 3 = 1.5
  const ClosestCase cases[] = {
      {"inside", {1, 3, 3}, {1, 3, 3}},
      {"on surface", {2.5f, 2, 3}, {2.5f, 2, 3}},
      {"outside", {1, 2, 13}, {1, 2, 4.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The outside point is 10 away from the centre along z, so the answer is the centre plus the
    // radius: 3 + 1.5 = 4.5.
    ExpectNear(s->ClosestPoint(c.point), c.expected);
  }
  ExpectNear(s->bounds().extents, glm::vec3(1.5f));
}

TEST_F(ColliderTest, CapsuleClosestPointAlongItsAxis) {
  // Height 4, radius 0.5 along local z; the object is turned so local z points along world x.
  eng::GameObject* go = Make({0, 1, 0}, {0, 90, 0});
  auto* c = go->AddComponent<eng::CapsuleCollider>();
  // 2 selects local z as the long axis.
  c->direction = 2;
  c->height = 4;
  const ClosestCase cases[] = {
      {"inside the cylinder", {1, 1.2f, 0}, {1, 1.2f, 0}},
      {"inside a cap", {1.9f, 1, 0}, {1.9f, 1, 0}},
      {"beside the middle", {0.5f, 5, 0}, {0.5f, 1.5f, 0}},
      {"past an end", {10, 1, 0}, {2, 1, 0}},
      {"on the surface", {-1, 1, 0.5f}, {-1, 1, 0.5f}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The inner segment reaches 4 / 2 - 0.5 = 1.5 each way along world x. For (10, 1, 0) the
    // nearest segment point is (1.5, 1, 0), and adding the radius gives x = 2.
    ExpectNear(c->ClosestPoint(k.point), k.expected);
  }
  const eng::Bounds b = c->bounds();
  ExpectNear(b.extents, {2, 0.5f, 0.5f});
}

TEST_F(ColliderTest, ScaledCapsuleGrowsRadiusByTheWiderCrossAxis) {
  eng::GameObject* go = Make({0, 0, 0}, {0, 0, 0}, {2, 1, 3});
  auto* c = go->AddComponent<eng::CapsuleCollider>();  // y axis: height 2, radius 0.5 x 3
  const eng::ColliderShape s = c->shape();
  EXPECT_FLOAT_EQ(s.radius, 1.5f);
  // Half the height minus the radius is 1 - 1.5 = -0.5, which is held at 0 so the segment never
  // turns negative. The shape then reaches 1.5 up, although half its height is only 1.
  EXPECT_FLOAT_EQ(s.halfSegment, 0.0f);  // shorter than its diameter: a sphere
  ExpectNear(c->ClosestPoint({0, 10, 0}), {0, 1.5f, 0});
}

TEST_F(ColliderTest, MeshClosestPointIsOnTheTriangles) {
  auto mesh = std::make_shared<eng::TriangleMesh>();
  mesh->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  // Scaled by 2, the square spans -2 to 2 on x and z, at y = 1.
  eng::GameObject* go = Make({0, 1, 0}, {0, 0, 0}, {2, 1, 2});
  auto* m = go->AddComponent<eng::MeshCollider>();
  m->sharedMesh = mesh;
  // A point above the square drops straight down onto it, while one beside it, at x = 5, goes to
  // the nearest edge at x = 2.
  ExpectNear(m->ClosestPoint({0.5f, 5, 0.5f}), {0.5f, 1, 0.5f});
  ExpectNear(m->ClosestPoint({5, 1, 0}), {2, 1, 0});
  ExpectNear(m->bounds().min(), {-2, 1, -2});
}

TEST_F(ColliderTest, BoundsHelpers) {
  // The second argument is the full size, so the box reaches 1, 2 and 3 from its centre.
  eng::Bounds b({0, 0, 0}, {2, 4, 6});
  // The exact corner counts as inside.
  EXPECT_TRUE(b.Contains({1, 2, 3}));
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  ExpectNear(b.ClosestPoint({5, 0, -9}), {1, 0, -3});
  ExpectNear(b.ClosestPoint({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f});
  // The other box spans x from 1 to 3 and shares only the face at x = 1. Moved to 2.1 it starts at
  // 1.1, and the gap of 0.1 separates them.
  EXPECT_TRUE(b.Intersects(eng::Bounds({2, 0, 0}, {2, 2, 2})));  // touching
  EXPECT_FALSE(b.Intersects(eng::Bounds({2.1f, 0, 0}, {2, 2, 2})));
  // Only the side facing the new point moves: x grows from 1 to 3 and the other two maxima stay.
  b.Encapsulate(glm::vec3(3, 0, 0));
  ExpectNear(b.max(), {3, 2, 3});
}

}  // namespace

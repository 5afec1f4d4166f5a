// World and local poses through the hierarchy.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

// Compares each component within 1e-4, because rotated and scaled positions carry float rounding.
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, ParentingKeepsOrNotTheWorldPose) {
  eng::EngineHarness h;
  eng::Transform& parent = h.scene().CreateGameObject("parent")->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  eng::Transform& child = h.scene().CreateGameObject("child")->transform();
  child.SetPosition({10, 0, 2});
  child.SetParent(&parent, true);
  ExpectVec(child.position(), {10, 0, 2});
  // The world offset is (0, 0, 2). Undoing the parent's 90 degree yaw turns it into (-2, 0, 0),
  // and dividing by the scale of 2 gives (-1, 0, 0).
  ExpectVec(child.localPosition(), {-1, 0, 0});
  // With false the local values stay as they are, so without a parent the local position is read
  // as the world position.
  child.SetParent(nullptr, false);
  ExpectVec(child.position(), {-1, 0, 0});
  child.SetParent(&parent, false);
  ExpectVec(child.position(), {10, 0, 2});
  parent.SetPosition({0, 5, 0});
  // Children follow the parent: the offset (0, 0, 2) is now added to (0, 5, 0).
  ExpectVec(child.position(), {0, 5, 2});
  // The child's local rotation cancels the parent's (kept from the first, world-keeping
  // parenting), and its local scale of 0.5 cancels the parent's 2.
  ExpectVec(child.TransformPoint({0, 0, 1}), child.position() + glm::vec3(0, 0, 1));
  ExpectVec(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
  ExpectVec(parent.forward(), {1, 0, 0});
}

TEST(TransformTest, LookAtAndSiblings) {
  eng::EngineHarness h;
  eng::Transform& t = h.scene().CreateGameObject("t")->transform();
  // The argument is a point to face, not a direction; from the origin the two give the same
  // forward vector.
  t.LookAt(glm::vec3(0, 0, -5));
  ExpectVec(t.forward(), {0, 0, -1});
  eng::Transform& p = h.scene().CreateGameObject("p")->transform();
  eng::Transform& a = h.scene().CreateGameObject("a", &p)->transform();
  eng::Transform& b = h.scene().CreateGameObject("b", &p)->transform();
  b.SetAsFirstSibling();
  EXPECT_EQ(p.GetChild(0), &b);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  p.SetParent(&a);  // a cycle is refused
  // The refused call leaves p a root, so the hierarchy stays a tree.
  EXPECT_EQ(p.parent(), nullptr);
}

}  // namespace

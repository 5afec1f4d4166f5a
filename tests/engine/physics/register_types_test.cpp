// Colliders and bodies authored in a scene file.
#include "engine/physics/register_types.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

// Loads a level written as JSON and checks that its colliders, bodies and character controller
// work as if built in code. The physics types are registered with the content module first,
// because the level names its components by type. The scene is then filled from the text and
// stepped, and overlap queries, a raycast and the components' own fields are checked against the
// authored values.
constexpr const char* kLevel = R"({ "objects": [
  { "id": 1, "name": "Ground", "position": [0, -0.5, 0], "layer": "Ground", "components": [
      { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
  { "id": 2, "name": "Zone", "position": [5, 3, 0], "components": [
      { "type": "SphereCollider", "fields": { "radius": 2, "isTrigger": true } } ] },
  { "id": 3, "name": "Ball", "position": [0, 4, 0], "components": [
      { "type": "SphereCollider", "fields": { "radius": 0.5 } },
      { "type": "Rigidbody", "fields": { "mass": 3, "constraints": 112 } } ] },
  { "id": 4, "name": "Hero", "position": [-5, 1.1, 0], "components": [
      { "type": "CharacterController", "fields": { "stepOffset": 0.4, "center": [0, 0.1, 0] } } ] },
  { "id": 5, "name": "Ramp", "position": [0, 0, 10], "components": [
      { "type": "MeshCollider", "fields": { "isTrigger": false } } ] }
] })";

TEST(PhysicsTypes, AnAuthoredSceneCollidesAndAnswersQueries) {
  EngineHarness h(0.02f);
  Content& content = Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterPhysicsTypes(content.types());
  ASSERT_NE(content.types().Find("MeshCollider"), nullptr);
  ASSERT_NE(content.types().Find("TriangleMesh"), nullptr);
  ScopedLogCapture log;
  content.PopulateFromText(h.scene(), kLevel, "level");
  // Any captured entry fails the test, whatever its level. This covers the ramp too, whose
  // MeshCollider names no mesh and must still load quietly.
  for (auto& e : log.entries) ADD_FAILURE() << e.message;

  // Two seconds, enough for the ball to fall from 4 and come to rest: the ground's top is at -0.5
  // + 0.5 = 0, so its centre stops at its radius, 0.5.
  h.Step(100);
  auto found = Physics::OverlapSphere({5, 3, 0}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0]->isTrigger);
  EXPECT_EQ(found[0]->gameObject().name(), "Zone");

  GameObject* ball = nullptr;
  for (GameObject* go : h.scene().GetRootGameObjects())
    if (go->name() == "Ball") ball = go;
  ASSERT_NE(ball, nullptr);
  EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->mass, 3);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

  const int ground = Layers::NameToLayer("Ground");
  // Stops here if the layer name is unknown, because a negative index must not reach the shift
  // that builds the mask.
  ASSERT_GE(ground, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, kInfinity, LayerMask(1u << ground)));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  auto controllers = FindObjectsOfType<CharacterController>();
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_FLOAT_EQ(controllers[0]->stepOffset, 0.4f);
}

}  // namespace
}  // namespace eng

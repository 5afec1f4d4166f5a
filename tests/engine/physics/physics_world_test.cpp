// The fixed step: rigid bodies, write-back, and the trigger and collision events.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace {

// Runs the physics world in fixed steps and checks which events reach which objects, and where
// bodies end up. Recorder components turn each enter and exit callback into a line such as
// "zone.TriggerEnter:mover" in a log that all listeners of a test share. Take returns the log and
// empties it, so each comparison covers just the events since the previous Take, in delivery
// order. A test builds its objects, attaches listeners, steps the harness, then compares the log
// and the transforms that the bodies wrote back.
class Recorder : public eng::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  // The name comes from the object that holds the collider, not from its body's object, so a
  // landing foot shows up as "ground.CollisionEnter:foot". Without a log the event is dropped.
  void Note(const std::string& what, const eng::Collider& other) {
    if (log) log->push_back(tag + "." + what + ":" + other.gameObject().name());
  }
  void OnTriggerEnter(eng::Collider& c) override { Note("TriggerEnter", c); }
  void OnTriggerExit(eng::Collider& c) override { Note("TriggerExit", c); }
  void OnCollisionEnter(const eng::Collision& c) override {
    Note("CollisionEnter", *c.collider);
    lastContacts = c.contactCount();
    // A collision may carry no contacts; the normal is then zeroed instead of reading the first
    // element of an empty list.
    lastNormal = c.contactCount() ? c.contacts[0].normal : glm::vec3(0);
  }
  void OnCollisionExit(const eng::Collision& c) override { Note("CollisionExit", *c.collider); }
  // Stays are counted and not logged: they repeat on every step of an overlap and would break the
  // exact comparisons of the log.
  void OnTriggerStay(eng::Collider&) override { ++stays; }
  int stays = 0;
  int lastContacts = 0;
  glm::vec3 lastNormal{0};
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  eng::GameObject* Object(const std::string& name, const glm::vec3& pos) {
    eng::GameObject* go = h.scene().CreateGameObject(name);
    go->transform().SetPosition(pos);
    return go;
  }
  Recorder* Listen(eng::GameObject* go, const std::string& tag) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->tag = tag;
    return r;
  }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  // Declared before the harness on purpose of lifetime: members are destroyed in reverse order, so
  // the engine and its Recorders go first and their pointers to this log stay valid until then.
  std::vector<std::string> log;
  eng::EngineHarness h{0.02f};  // one fixed step per frame
};

using Steps = std::vector<std::string>;

// The zone spans -2 to 2 on each axis, so the mover is inside at x = 1 and outside at x = 10. The
// checks follow one overlap through every way it can end: disabling the collider, deactivating the
// object, moving away and destroying it. Each expected list has the zone's line before the
// mover's.
TEST_F(PhysicsWorldTest, TriggerEnterAndExitExactlyOnce) {
  eng::GameObject* zone = Object("zone", {0, 0, 0});
  auto* zc = zone->AddComponent<eng::BoxCollider>();
  zc->size = glm::vec3(4);
  zc->isTrigger = true;
  Recorder* zr = Listen(zone, "zone");

  eng::GameObject* mover = Object("mover", {10, 0, 0});
  auto* mc = mover->AddComponent<eng::SphereCollider>();
  auto* body = mover->AddComponent<eng::Rigidbody>();
  // A body is needed for the pair to raise events at all, since two static colliders raise none; a
  // kinematic one stays where the transform puts it instead of falling.
  body->isKinematic = true;
  Listen(mover, "mover");
  h.Step(2);
  EXPECT_TRUE(Take().empty());

  mover->transform().SetPosition({1, 0, 0});  // enter
  h.Step();
  EXPECT_EQ(Take(), (Steps{"zone.TriggerEnter:mover", "mover.TriggerEnter:zone"}));
  h.Step(3);  // stay
  EXPECT_TRUE(Take().empty());
  // Four steps have run since the move: the first gave the enter and only the three after it gave
  // a stay.
  EXPECT_EQ(zr->stays, 3);

  mc->SetEnabled(false);  // disabling delivers the exit at once, to both sides
  EXPECT_EQ(Take(), (Steps{"zone.TriggerExit:mover", "mover.TriggerExit:zone"}));
  h.Step(2);
  EXPECT_TRUE(Take().empty());

  mc->SetEnabled(true);  // re-enable inside: a new enter
  h.Step();
  EXPECT_EQ(Take(), (Steps{"zone.TriggerEnter:mover", "mover.TriggerEnter:zone"}));

  mover->SetActive(false);  // a deactivated object hears nothing; the zone hears the exit
  EXPECT_EQ(Take(), (Steps{"zone.TriggerExit:mover"}));
  mover->SetActive(true);
  h.Step();
  EXPECT_EQ(Take(), (Steps{"zone.TriggerEnter:mover", "mover.TriggerEnter:zone"}));

  mover->transform().SetPosition({10, 0, 0});  // leave
  h.Step();
  EXPECT_EQ(Take(), (Steps{"zone.TriggerExit:mover", "mover.TriggerExit:zone"}));
  mover->transform().SetPosition({0, 0, 0});
  h.Step();
  // Drops the enter lines of this move so that the next comparison holds the exit alone.
  Take();

  eng::Destroy(mover);  // destroyed: the zone hears the exit once
  EXPECT_EQ(Take(), (Steps{"zone.TriggerExit:mover"}));
  h.Step(3);
  EXPECT_TRUE(Take().empty());
}

// The body's object has no collider of its own, yet hears the events of both children. Each
// contact with the ground therefore gives three lines: the child's, the body's and the ground's.
// Two contacts make six, and the exact total also shows that foot and sensor, which overlap each
// other on the same body, raise nothing between them.
TEST_F(PhysicsWorldTest, EventsReachTheRigidBodysObjectToo) {
  eng::GameObject* ground = Object("ground", {0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->size = {20, 1, 20};
  eng::GameObject* body = Object("body", {0, 3, 0});
  body->AddComponent<eng::Rigidbody>();
  Listen(body, "body");
  eng::GameObject* foot = h.scene().CreateGameObject("foot", &body->transform());
  foot->transform().SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<eng::SphereCollider>()->radius = 0.5f;
  Listen(foot, "foot");
  eng::GameObject* sensor = h.scene().CreateGameObject("sensor", &body->transform());
  auto* s = sensor->AddComponent<eng::SphereCollider>();
  s->isTrigger = true;
  s->radius = 2;
  Listen(sensor, "sensor");
  Listen(ground, "ground");
  h.StepSeconds(2);
  // The solid foot lands (the collision names the body's object); the body's sensor, which moves
  // with it, overlaps the ground as a trigger.
  std::vector<std::string> got = Take();
  // Demands exactly one occurrence, so a repeated event fails too. Order is left open because the
  // sensor, with its larger radius, reaches the ground some steps before the foot.
  auto has = [&](const std::string& e) { return std::count(got.begin(), got.end(), e) == 1; };
  EXPECT_TRUE(has("foot.CollisionEnter:ground"));
  EXPECT_TRUE(has("body.CollisionEnter:ground"));
  EXPECT_TRUE(has("ground.CollisionEnter:foot"));
  EXPECT_TRUE(has("sensor.TriggerEnter:ground"));
  EXPECT_TRUE(has("body.TriggerEnter:ground"));
  EXPECT_TRUE(has("ground.TriggerEnter:sensor"));
  EXPECT_EQ(got.size(), 6u);
  EXPECT_NEAR(body->transform().position().y, 1.0f, 0.05f);  // the foot hangs 0.5 below
}

TEST(PhysicsShutdown, TearingTheEngineDownRaisesNoExits) {
  // Lives outside the block so that it can still be read, and written to by a late event, after
  // the harness has been destroyed.
  std::vector<std::string> log;
  {
    eng::EngineHarness h(0.02f);
    eng::GameObject* zone = h.scene().CreateGameObject("zone");
    zone->AddComponent<eng::BoxCollider>()->isTrigger = true;
    zone->AddComponent<Recorder>()->log = &log;
    eng::GameObject* mover = h.scene().CreateGameObject("mover");
    mover->AddComponent<eng::SphereCollider>();
    mover->AddComponent<eng::Rigidbody>()->isKinematic = true;
    h.Step();
    // Proves that the overlap is live before the teardown; without it, the empty log at the end
    // would show nothing. There is one entry because only the zone has a Recorder.
    ASSERT_EQ(log.size(), 1u);
    log.clear();
  }
  EXPECT_TRUE(log.empty());
}

// The centres are 0.5 apart, so the boxes overlap, but neither object has a Rigidbody and the pair
// is passed over.
TEST_F(PhysicsWorldTest, StaticCollidersRaiseNoEventsWithEachOther) {
  eng::GameObject* zone = Object("zone", {0, 0, 0});
  zone->AddComponent<eng::BoxCollider>()->isTrigger = true;
  Listen(zone, "zone");
  Object("wall", {0.5f, 0, 0})->AddComponent<eng::BoxCollider>();
  h.Step(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsWorldTest, IgnoredLayerPairsRaiseNoEvents) {
  eng::LayerCollisionMatrix::IgnoreLayerCollision(8, 9);
  eng::GameObject* zone = Object("zone", {0, 0, 0});
  zone->SetLayer(8);
  zone->AddComponent<eng::BoxCollider>()->isTrigger = true;
  Listen(zone, "zone");
  eng::GameObject* mover = Object("mover", {0, 0, 0});
  mover->SetLayer(9);
  mover->AddComponent<eng::SphereCollider>();
  mover->AddComponent<eng::Rigidbody>()->isKinematic = true;
  h.Step(2);
  EXPECT_TRUE(Take().empty());
  // Lifts the ignore. Neither object has moved since, so the enter that follows shows that a pair
  // already overlapping is picked up once its layers may collide.
  eng::LayerCollisionMatrix::IgnoreLayerCollision(8, 9, false);
  h.Step(2);
  EXPECT_EQ(Take(), (Steps{"zone.TriggerEnter:mover"}));
  // The matrix is reached through static calls and not through this harness, so it is put back for
  // later tests in the same process. The checks above are EXPECT and not ASSERT, so a failure
  // still gets here.
  eng::LayerCollisionMatrix::Reset();
}

TEST_F(PhysicsWorldTest, DynamicBodyFallsLandsAndReportsTheContact) {
  eng::GameObject* ground = Object("ground", {0, -0.5f, 0});
  ground->AddComponent<eng::BoxCollider>()->size = {20, 1, 20};
  eng::GameObject* ball = Object("ball", {0, 3, 0});
  ball->AddComponent<eng::SphereCollider>();
  auto* rb = ball->AddComponent<eng::Rigidbody>();
  Recorder* br = Listen(ball, "ball");
  Listen(ground, "ground");

  h.Step(10);
  EXPECT_LT(ball->transform().position().y, 3.0f);  // written back to the transform
  EXPECT_LT(rb->velocity().y, 0.0f);
  h.StepSeconds(2);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  // One enter for each side over the whole two seconds: a bounce that broke the contact would add
  // exits and further enters.
  EXPECT_EQ(Take(), (Steps{"ground.CollisionEnter:ball", "ball.CollisionEnter:ground"}));
  EXPECT_GT(br->lastContacts, 0);
  EXPECT_NEAR(br->lastNormal.y, 1, 1e-3f);  // from the ground towards the ball

  // Teleporting through the transform moves the body; leaving the ground ends the contact.
  ball->transform().SetPosition({0, 5, 0});
  // With the velocity cleared, the single step adds only its own gravity: 9.81 * 0.02 * 0.02 is
  // about 0.004, which leaves the ball near 4.996.
  rb->SetVelocity(glm::vec3(0));
  h.Step();
  EXPECT_EQ(Take(), (Steps{"ground.CollisionExit:ball", "ball.CollisionExit:ground"}));
  EXPECT_GT(ball->transform().position().y, 4.9f);
}

TEST_F(PhysicsWorldTest, VelocityConstraintsAndForces) {
  eng::GameObject* go = Object("body", {0, 0, 0});
  go->AddComponent<eng::BoxCollider>();
  auto* rb = go->AddComponent<eng::Rigidbody>();
  rb->useGravity = false;
  rb->mass = 2;
  rb->SetVelocity({1, 2, 3});  // before the first step: kept for the body
  h.Step(50);                  // one second
  glm::vec3 p = go->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-3f);
  EXPECT_NEAR(p.y, 2, 1e-3f);
  EXPECT_NEAR(p.z, 3, 1e-3f);

  // Freezes y alone. The impulse divided by the mass of 2 would give 5 units/s on y and 2 on z;
  // only the z part may show, as 2 units after one second.
  rb->constraints = eng::Rigidbody::FreezePositionY;
  rb->SetVelocity(glm::vec3(0));
  rb->AddForce({0, 10, 4}, eng::Rigidbody::ForceMode::Impulse);  // 2 units/s on z for 2 kg
  h.Step(50);
  glm::vec3 q = go->transform().position();
  EXPECT_NEAR(q.y, p.y, 1e-3f);
  EXPECT_NEAR(q.z - p.z, 2, 0.05f);

  rb->SetAngularVelocity({0, 100, 0});  // clamped to the maximum spin
  // Read back with no step in between, so the limit must already hold right after the setter.
  EXPECT_NEAR(glm::length(rb->angularVelocity()), rb->maxAngularVelocity, 1e-3f);
}

TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsTransformAndPushes) {
  eng::GameObject* pusher = Object("pusher", {-2, 0, 0});
  pusher->AddComponent<eng::BoxCollider>();
  auto* k = pusher->AddComponent<eng::Rigidbody>();
  k->isKinematic = true;
  eng::GameObject* crate = Object("crate", {0, 0, 0});
  crate->AddComponent<eng::BoxCollider>();
  crate->AddComponent<eng::Rigidbody>()->useGravity = false;
  h.Step();
  for (int i = 0; i < 30; ++i) {
    // Each target builds on the transform as the last step left it, so every move must have
    // arrived before the next is asked for. Thirty moves of 0.05 add up to 1.5, from -2 to -0.5.
    k->MovePosition(pusher->transform().position() + glm::vec3(0.05f, 0, 0));
    h.Step();
  }
  EXPECT_NEAR(pusher->transform().position().x, -0.5f, 1e-4f);
  // The crate started at rest at x = 0 without gravity, so only the pusher can have moved it.
  EXPECT_GT(crate->transform().position().x, 0.3f);
}

TEST_F(PhysicsWorldTest, ChildCollidersMoveWithTheirBody) {
  eng::GameObject* root = Object("root", {0, 5, 0});
  auto* rb = root->AddComponent<eng::Rigidbody>();
  rb->useGravity = false;
  eng::GameObject* child = h.scene().CreateGameObject("child", &root->transform());
  child->transform().SetLocalPosition({2, 0, 0});
  auto* c = child->AddComponent<eng::SphereCollider>();
  h.Step();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  rb->SetVelocity({0, 0, 5});
  h.Step(50);
  EXPECT_NEAR(child->transform().position().z, 5, 1e-2f);
  // The child started at (2, 5, 0) and its body moved 5 units along z in one second, so the query
  // looks where the collider should now be.
  std::vector<eng::Collider*> found = eng::Physics::OverlapSphere({2, 5, 5}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], c);
  EXPECT_EQ(found[0]->attachedRigidbody(), rb);

  // Two more parts: a box overlap picks the touched ones out of the compound.
  eng::GameObject* box = h.scene().CreateGameObject("box", &root->transform());
  box->transform().SetLocalPosition({-2, 0, 0});
  auto* b = box->AddComponent<eng::BoxCollider>();
  eng::GameObject* far = h.scene().CreateGameObject("far", &root->transform());
  far->transform().SetLocalPosition({0, 0, 3});
  far->AddComponent<eng::BoxCollider>();
  const glm::vec3 p = root->transform().position();
  // No step has run since the new parts were added, so queries must see them at once. This box
  // covers x from -3.0 to -2.4 and so touches only the outer edge of the part centred at -2.
  found = eng::Physics::OverlapBox(p + glm::vec3(-2.7f, 0, 0), glm::vec3(0.3f));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], b);
  // The arguments are half extents: x reaches 2.2 both ways, past the parts centred at 2 and -2,
  // while z reaches 0.2 and the far part sits 3 away.
  found = eng::Physics::OverlapBox(p, glm::vec3(2.2f, 0.2f, 0.2f));
  EXPECT_EQ(found.size(), 2u);  // the sphere and the box, not the far part
  // Removes the Rigidbody component only. The colliders stay behind without a body and must still
  // answer the same query.
  eng::Destroy(rb);
  h.Step();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(eng::Physics::OverlapBox(p, glm::vec3(2.2f, 0.2f, 0.2f)).size(), 2u);
}

TEST_F(PhysicsWorldTest, WorldIsCreatedOnFirstUseAndStepsInFixedUpdate) {
  EXPECT_EQ(h.engine().GetModule<eng::PhysicsWorld>(), nullptr);
  // The query finds nothing, but making it is what brings the world into being.
  EXPECT_FALSE(eng::Physics::CheckSphere({0, 0, 0}, 1));
  ASSERT_NE(h.engine().GetModule<eng::PhysicsWorld>(), nullptr);
  EXPECT_EQ(eng::PhysicsWorld::Get(), h.engine().GetModule<eng::PhysicsWorld>());
  eng::GameObject* ball = Object("ball", {0, 0, 0});
  ball->AddComponent<eng::SphereCollider>();
  ball->AddComponent<eng::Rigidbody>();
  h.engine().time().timeScale = 0;  // no fixed steps: nothing moves
  h.Step(5);
  EXPECT_EQ(ball->transform().position().y, 0.0f);
  h.engine().time().timeScale = 1;
  eng::Time::SetFixedDeltaTime(0.01f);  // two steps a frame now
  h.Step(1);
  // Velocity is updated before position in each step. The first gives -0.0981 units/s and moves
  // the ball -0.000981; the second gives -0.1962 and moves it -0.001962, about -0.00294 together.
  EXPECT_NEAR(ball->transform().position().y, -9.81f * (0.01f * 0.01f + 0.02f * 0.01f), 1e-4f);
}

}  // namespace

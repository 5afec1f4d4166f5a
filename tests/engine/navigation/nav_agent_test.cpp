/*
 * Checks how agents steer around each other, hold still, join and leave graphs, and stay
 * repeatable. In most tests a Walker gives its agent a target each frame, asks it for a movement
 * and snaps the result to the mesh, while the navigation world works out avoidance between the
 * agents of a graph. The tests then judge the run by the smallest distance between bodies, the
 * sideways drift and the arrival. Agents that have no Walker are moved by the test or stay where
 * they are, which separates what an agent answers from what moves its object.
 */
#include "engine/navigation/nav_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/navigation/seeker.h"
#include "nav_test_level.h"

namespace eng {
namespace {

using test::NavLevel;

/// Steers its agent straight at a goal the way the movers do: target, step, snap to the mesh.
class Walker : public Behaviour {
 public:
  glm::vec3 goal{0};
  float speed = 2;
  float maxLateral = 0;  ///< Largest distance from the start line seen, units.
  glm::vec3 start{0};

  // The start is taken at the first frame, so the object has to be in place by then; the drift is
  // measured from here.
  void Start() override { start = transform().position(); }
  void Update() override {
    auto* agent = GetComponent<NavAgent>();
    const float dt = Time::deltaTime();
    const glm::vec3 pos = transform().position();
    const float dist = Distance(pos, goal);
    // The speed is capped at what would just reach the goal in this frame. With 0.02 units left
    // and a frame of 1/60 s it asks for 1.2 instead of 2, so the walker settles on the goal and
    // does not swing about it.
    agent->SetTarget(goal, std::min(speed, dist / dt), speed * 1.15f, goal);
    const glm::vec3 delta = agent->CalculateMovementDelta(dt);
    transform().SetPosition(NavigationWorld::Of(*this)->GetNearest(pos + delta).position);
    // Only z counts as sideways, which fits walkers that travel along x. For one that travels
    // along z this would be the distance walked.
    maxLateral = std::max(maxLateral, std::fabs(transform().position().z - start.z));
  }
};

struct AgentTest : ::testing::Test {
  NavLevel level;
  void SetUp() override {
    level.Floor({0, 0, 0}, {24, 24});
    // The mesh is built before anything is spawned, so an agent finds its graph as soon as it is
    // added.
    ASSERT_TRUE(level.world->Build());
  }
  Walker* Spawn(const glm::vec3& at, const glm::vec3& goal, float priority = 0.5f) {
    GameObject* go = level.harness.scene().CreateGameObject("Walker");
    go->transform().SetPosition(at);
    auto* agent = go->AddComponent<NavAgent>();
    agent->radius = 0.5f;
    agent->priority = priority;
    auto* w = go->AddComponent<Walker>();
    w->goal = goal;
    return w;
  }
};

// The lines are 0.05 apart in z, so the meeting is almost but not exactly head-on. The walkers
// need 12 / 2 = 6 s for the straight way, and the 600 frames leave time for the detour.
TEST_F(AgentTest, TwoAgentsHeadOnPassWithoutOverlappingMoreThanARadius) {
  Walker* a = Spawn({-6, 0, 0}, {6, 0, 0});
  Walker* b = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f});
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    level.harness.Step();
    closest = std::min(closest, Distance(a->transform().position(), b->transform().position()));
  }
  // The bodies (radius 0.5 each) may overlap by at most a radius; in practice they barely touch.
  EXPECT_GE(closest, 0.5f);
  EXPECT_GE(closest, 0.8f);
  EXPECT_LT(Distance(a->transform().position(), a->goal), 0.3f);
  EXPECT_LT(Distance(b->transform().position(), b->goal), 0.3f);
  // The sum is tested because either walker may be the one that gives way.
  EXPECT_GT(a->maxLateral + b->maxLateral, 0.3f);  // someone stepped aside
}

// The same meeting with unequal priorities. The agent at 10 may drift less than 0.1, so nearly all
// of the sidestep has to come from the one at 0.1.
TEST_F(AgentTest, AHighPriorityAgentKeepsItsLine) {
  Walker* high = Spawn({-6, 0, 0}, {6, 0, 0}, 10.0f);
  Walker* low = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f}, 0.1f);
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    level.harness.Step();
    closest =
        std::min(closest, Distance(high->transform().position(), low->transform().position()));
  }
  EXPECT_LT(high->maxLateral, 0.1f);
  EXPECT_GT(low->maxLateral, 0.5f);
  EXPECT_GE(closest, 0.5f);
  EXPECT_LT(Distance(high->transform().position(), high->goal), 0.3f);
}

TEST_F(AgentTest, InAPackedCrowdEveryAgentSeesItsNearestNeighbours) {
  // 150 agents on 12 x 12 units: hundreds of agents share each proximity cell, far more than the
  // library's own neighbour search looks at.
  SeededRandom rng(3);
  // Maps a draw from the generator onto lo to hi. The fixed seed makes every run test the same
  // crowd.
  auto range01 = [&](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng.NextDouble());
  };
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    GameObject* go = level.harness.scene().CreateGameObject("Agent");
    go->transform().SetPosition({range01(-6.0f, 6.0f), 0, range01(-6.0f, 6.0f)});
    auto* agent = go->AddComponent<NavAgent>();
    agent->radius = 0.4f;
    const glm::vec3 goal(range01(-10.0f, 10.0f), 0, range01(-10.0f, 10.0f));
    agent->SetTarget(goal, 2, 2.3f, goal);
    agents.push_back(agent);
  }
  // The world is updated directly, without a frame, so the positions compared below are the very
  // ones it searched.
  level.world->UpdateAgents(1.0f / 60);
  // The reach is the larger of eight radii and one and a half times the top speed: 3.2 against
  // 3.45 here, so 3.45. At about one agent per square unit a circle of that size holds some 37 of
  // them in the middle of the crowd, so the limit of six below really has to choose.
  const float range = std::max(0.4f * 8, 2.3f * 1.5f);
  std::vector<const NavAgent*> seen;
  for (NavAgent* a : agents) {
    std::vector<std::pair<float, const NavAgent*>> all;
    for (NavAgent* b : agents) {
      if (b == a) continue;
      glm::vec3 d = b->transform().position() - a->transform().position();
      // Neighbours are measured on the ground plane, with height left out.
      d.y = 0;
      if (SqrMagnitude(d) <= range * range) all.emplace_back(SqrMagnitude(d), b);
    }
    std::sort(all.begin(), all.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<const NavAgent*> nearest;
    for (size_t k = 0; k < all.size() && k < 6; ++k) nearest.push_back(all[k].second);
    level.world->Neighbours(*a, seen);
    // The order is compared as well as the members: nearest first.
    EXPECT_EQ(seen, nearest);
  }
}

TEST_F(AgentTest, AWalkerNeitherKeepsItsLineIntoNorPushesNorEntersAStandingAgent) {
  GameObject* go = level.harness.scene().CreateGameObject("Standing");
  auto* standing = go->AddComponent<NavAgent>();
  standing->radius = 0.5f;
  standing->priority = 0;
  standing->SetTarget({4, 0, 0}, 2, 2.3f, {4, 0, 0});  // an old target it no longer walks to
  // This has to follow SetTarget, because setting a target ends standing, as the last check of
  // this test shows.
  standing->SetStanding(true);
  Walker* w = Spawn({-6, 0, 0.02f}, {6, 0, 0.02f}, 10.0f);
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    level.harness.Step();
    // The old target must have no effect while the agent stands: both the velocity and the
    // movement are exactly zero in every frame.
    EXPECT_EQ(standing->velocity(), glm::vec3(0));
    EXPECT_EQ(standing->CalculateMovementDelta(1.0f / 60), glm::vec3(0));
    closest = std::min(closest, Distance(w->transform().position(), go->transform().position()));
  }
  EXPECT_EQ(go->transform().position(), glm::vec3(0));
  // The two radii add up to 1, so this allows an overlap of only 0.01.
  EXPECT_GE(closest, 0.99f) << "never inside the standing agent";
  EXPECT_GT(w->maxLateral, 0.5f) << "walked around it";
  EXPECT_LT(Distance(w->transform().position(), w->goal), 0.3f);
  standing->SetTarget({4, 0, 0}, 2, 2.3f, {4, 0, 0});
  EXPECT_FALSE(standing->standing()) << "a new target walks again";
}

// A cut opens right below a standing agent whose object floats 0.5 above the floor. The agent's
// place on the mesh has to be found again on the rebuilt ground, not kept from the old one.
TEST_F(AgentTest, AnAgentStandingOffTheMeshIsFoundAgainWhenTheMeshChangesUnderIt) {
  // Above the floor, so the crowd holds it lower than its object every frame.
  GameObject* go = level.harness.scene().CreateGameObject("Standing");
  go->transform().SetPosition({2.3f, 0.5f, 2.3f});
  auto* agent = go->AddComponent<NavAgent>();
  agent->SetStanding(true);
  level.harness.Step(5);
  GameObject* building = level.harness.scene().CreateGameObject("Building");
  building->transform().SetPosition({2.3f, 0, 2.3f});
  building->AddComponent<NavmeshCut>()->size = {0.2f, 2, 0.2f};
  // The rebuild is given a few frames, and the assertion makes sure it is finished; otherwise the
  // walk below would be tested on the old mesh.
  level.harness.Step(3);
  ASSERT_TRUE(level.world->cutsUpToDate());
  // Held on the rebuilt mesh, outside the cut: a walk to where it stands stays out of the cut.
  glm::vec3 out;
  ASSERT_TRUE(agent->MoveOnMesh({2.3f, 0, 2.3f}, out));
  // Height is dropped from the distance. The cut reaches 0.1 from its middle, so ending more than
  // 0.3 away shows that the walk stopped outside it with room to spare.
  EXPECT_GT(Distance(glm::vec3(out.x, 0, out.z), glm::vec3(2.3f, 0, 2.3f)), 0.3f);
}

TEST_F(AgentTest, MovementNeverRunsPastTheEndOfThePath) {
  GameObject* go = level.harness.scene().CreateGameObject("Agent");
  auto* agent = go->AddComponent<NavAgent>();
  // The last argument is the end of the path, much nearer than the point steered at. At speed 5 a
  // movement of one second would cover 5 units, but it must stop at 0.2.
  agent->SetTarget({10, 0, 0}, 5, 5, {0.2f, 0, 0});
  level.harness.Step();
  const glm::vec3 d = agent->CalculateMovementDelta(1.0f);
  EXPECT_NEAR(d.x, 0.2f, 1e-3f);
  EXPECT_NEAR(d.z, 0.0f, 1e-3f);
}

TEST_F(AgentTest, ANewTargetShowsInTheVeryNextMovement) {
  Walker* w = Spawn({-6, 0, 0}, {6, 0, 0});
  level.harness.Step(30);
  auto* agent = w->GetComponent<NavAgent>();
  ASSERT_GT(agent->velocity().x, 1.5f);
  // A running Walker would set its own target again in the next frame.
  w->SetEnabled(false);  // the test steers from here
  const glm::vec3 pos = w->transform().position();
  agent->SetTarget(pos, 0, 2.3f, pos);  // stand
  // No frame runs between the new target and this call, so the stop has to come from the target
  // itself and not from the next crowd update.
  EXPECT_LT(Magnitude(agent->CalculateMovementDelta(1.0f / 60)), 1e-4f);
  agent->SetTarget(pos + glm::vec3(0, 0, 5), 2, 2.3f, pos + glm::vec3(0, 0, 5));  // turn left
  const glm::vec3 d = agent->CalculateMovementDelta(1.0f / 60);
  // Speed 2 over 1/60 s, all of it along z: nothing of the earlier run along x may remain.
  EXPECT_NEAR(d.z, 2.0f / 60, 1e-3f);
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
}

TEST_F(AgentTest, AWrittenVelocityIsReadBackAndOthersAvoidIt) {
  // A path follower drives one agent by velocity; a walker crossing its line must make room.
  GameObject* go = level.harness.scene().CreateGameObject("Follower");
  go->transform().SetPosition({-6, 0, 0});
  auto* pushed = go->AddComponent<NavAgent>();
  Walker* w = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f});
  float closest = 1e9f;
  // 360 frames of 2/60 units carry the follower over the 12 units from -6 to 6, straight along the
  // walker's line.
  for (int i = 0; i < 360; ++i) {
    pushed->SetVelocity({2, 0, 0});
    EXPECT_EQ(pushed->velocity(), glm::vec3(2, 0, 0));
    level.harness.Step();
    // The agent only reports its velocity and does not move its object, so the test does that at
    // the same rate. If the two differed, the others would avoid a motion that does not happen.
    go->transform().SetPosition(go->transform().position() + glm::vec3(2, 0, 0) / 60.0f);
    closest = std::min(closest, Distance(go->transform().position(), w->transform().position()));
  }
  EXPECT_GE(closest, 0.5f);
}

// Without a graph there is no crowd to adjust the motion, so the written velocity comes back
// unchanged and a target gives plain speed times time: 2 * 0.5 = 1 unit.
TEST_F(AgentTest, AnAgentOnNoGraphMovesAsAsked) {
  GameObject* go = level.harness.scene().CreateGameObject("Agent");
  auto* agent = go->AddComponent<NavAgent>();
  agent->graph = "Nowhere";
  agent->SetVelocity({0, 0, 3});
  level.harness.Step();
  EXPECT_EQ(agent->graphIndex(), -1);
  EXPECT_EQ(agent->velocity(), glm::vec3(0, 0, 3));
  agent->SetTarget({4, 0, 0}, 2, 2, {4, 0, 0});  // a target takes over from the written velocity
  level.harness.Step();
  const glm::vec3 d = agent->CalculateMovementDelta(0.5f);
  EXPECT_NEAR(d.x, 1.0f, 1e-4f);
  EXPECT_NEAR(d.z, 0.0f, 1e-4f);
}

// The index follows enabling and disabling at once, with no frame between: -1 while disabled, and
// the same graph again afterwards.
TEST_F(AgentTest, DisabledOrDestroyedAgentsLeaveTheirGraph) {
  GameObject* go = level.harness.scene().CreateGameObject("Agent");
  auto* agent = go->AddComponent<NavAgent>();
  EXPECT_EQ(agent->graphIndex(), 0);
  agent->SetEnabled(false);
  EXPECT_EQ(agent->graphIndex(), -1);
  agent->SetEnabled(true);
  EXPECT_EQ(agent->graphIndex(), 0);
  Destroy(go);
  level.harness.Step(2);  // no stale agent is touched after the object is gone
}

// The agent and the floor exist before the navigation world does. Adding a graph is not enough to
// take the agent in; the build does that.
TEST(NavAgentWorld, AnAgentEnabledBeforeTheWorldJoinsItsGraphAtTheBuild) {
  EngineHarness harness;
  GameObject* go = harness.scene().CreateGameObject("Agent");
  auto* agent = go->AddComponent<NavAgent>();
  go->AddComponent<NavMeshSource>()->AddPlane({0, 0, 0}, {10, 10});
  auto* world = harness.engine().AddModule(std::make_unique<NavigationWorld>(&harness.engine()));
  NavGraphSettings ground;
  ground.name = "Ground";
  world->AddGraph(ground);
  EXPECT_EQ(agent->graphIndex(), -1);
  ASSERT_TRUE(world->Build());
  EXPECT_EQ(agent->graphIndex(), 0);
}

/// Two graphs over one floor, and walkers heading at each other on either.
struct TwoGraphTest : ::testing::Test {
  // The level is made without a graph of its own, so the two added in SetUp get the indices 0 and
  // 1 in that order.
  NavLevel level{false};
  void SetUp() override {
    NavGraphSettings ground, other;
    ground.name = "Ground";
    other.name = "Other";
    level.world->AddGraph(ground);
    level.world->AddGraph(other);
    level.Floor({0, 0, 0}, {24, 24});
    ASSERT_TRUE(level.world->Build());
  }
  Walker* Spawn(glm::vec3 at, glm::vec3 goal, const char* graph, bool seen = false) {
    GameObject* go = level.harness.scene().CreateGameObject("Walker");
    go->transform().SetPosition(at);
    auto* agent = go->AddComponent<NavAgent>();
    agent->graph = graph;
    agent->seenByOtherGraphs = seen;
    auto* w = go->AddComponent<Walker>();
    w->goal = goal;
    return w;
  }
};

// Both walkers go straight through each other. The tight drift limit shows that neither one
// reacted.
TEST_F(TwoGraphTest, AgentsOnDifferentGraphsDoNotAvoidEachOther) {
  Walker* a = Spawn({-6, 0, 0}, {6, 0, 0}, "Ground");
  Walker* b = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f}, "Other");
  level.harness.Step(600);
  EXPECT_EQ(b->GetComponent<NavAgent>()->graphIndex(), 1);
  EXPECT_LT(a->maxLateral, 0.05f);
  EXPECT_LT(b->maxLateral, 0.05f);
}

// Being seen works one way: the flag on b makes it an obstacle for the ground graph, while b
// itself learns nothing of a and keeps its line.
TEST_F(TwoGraphTest, AnAgentSeenByOtherGraphsIsAvoidedThere) {
  Walker* a = Spawn({-6, 0, 0}, {6, 0, 0}, "Ground");
  Walker* b = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f}, "Other", true);
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    level.harness.Step();
    closest = std::min(closest, Distance(a->transform().position(), b->transform().position()));
  }
  EXPECT_GT(a->maxLateral, 0.5f);   // the walker on the ground graph steps aside
  EXPECT_LT(b->maxLateral, 0.05f);  // the other does not see it
  EXPECT_GE(closest, 0.5f);
  b->GetComponent<NavAgent>()->SetEnabled(false);  // its stand-in leaves with it
  level.harness.Step();
}

// Walkers of two graphs that are both seen by the other's crowd (soldiers on the ground graph,
// enemies on theirs) keep apart as one crowd would: each steps aside.
TEST_F(TwoGraphTest, AgentsSeenByEachOthersGraphsBothStepAside) {
  Walker* a = Spawn({-6, 0, 0}, {6, 0, 0}, "Ground", true);
  Walker* b = Spawn({6, 0, 0.05f}, {-6, 0, 0.05f}, "Other", true);
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    level.harness.Step();
    closest = std::min(closest, Distance(a->transform().position(), b->transform().position()));
  }
  // The drift asked of each walker is smaller than in the one-sided case, since the two now share
  // the sidestep.
  EXPECT_GT(a->maxLateral, 0.2f);
  EXPECT_GT(b->maxLateral, 0.2f);
  EXPECT_GE(closest, 0.7f);
  EXPECT_NEAR(a->transform().position().x, 6, 0.5f) << "both arrive";
  EXPECT_NEAR(b->transform().position().x, -6, 0.5f);
}

TEST(NavAgentGraphs, AnAgentTakesTheFirstGraphOfItsSeeker) {
  NavLevel level(false);
  NavGraphSettings ground, other;
  ground.name = "Ground";
  other.name = "Other";
  level.world->AddGraph(ground);
  level.world->AddGraph(other);
  level.Floor({0, 0, 0}, {24, 24});
  ASSERT_TRUE(level.world->Build());
  GameObject* go = level.harness.scene().CreateGameObject("Mover");
  // The seeker and its graph list come before the agent, whose own graph name is left alone. The
  // index is right without a frame, so the agent must find the list when it is added.
  go->AddComponent<Seeker>()->graphs = {"Other"};
  auto* agent = go->AddComponent<NavAgent>();
  EXPECT_EQ(agent->graphIndex(), 1);
}

// Two files of ten walkers crossing each other at right angles, on each grade of avoidance: the
// spacing and the arrival the grades keep (the closest pair is logged for tuning).
TEST(NavAgentAvoidance, EveryGradeCrossesTwoFilesWithoutOverlapsAndArrives) {
  for (AvoidanceQuality quality : {AvoidanceQuality::Low, AvoidanceQuality::Medium,
                                   AvoidanceQuality::Good, AvoidanceQuality::High}) {
    NavLevel level(false);
    NavGraphSettings ground;
    ground.name = "Ground";
    ground.avoidanceQuality = quality;
    level.world->AddGraph(ground);
    level.Floor({0, 0, 0}, {30, 30});
    ASSERT_TRUE(level.world->Build());
    std::vector<Walker*> walkers;
    for (int i = 0; i < 10; ++i) {
      // The lanes run from -4.5 to 4.5, one unit apart. Bodies of radius 0.4 are 0.8 wide, so
      // neighbours start with a gap of 0.2 and have little room to dodge into.
      const float lane = -4.5f + static_cast<float>(i);
      for (const bool across : {false, true}) {
        GameObject* go = level.harness.scene().CreateGameObject("Walker");
        go->transform().SetPosition(across ? glm::vec3(lane, 0, -10) : glm::vec3(-10, 0, lane));
        go->AddComponent<NavAgent>()->radius = 0.4f;
        auto* w = go->AddComponent<Walker>();
        w->goal = across ? glm::vec3(lane, 0, 10) : glm::vec3(10, 0, lane);
        walkers.push_back(w);
      }
    }
    float closest = 1e9f;
    for (int f = 0; f < 900; ++f) {
      level.harness.Step();
      // Every pair is measured once in each frame, 190 pairs for 20 walkers, so a brief overlap
      // anywhere in the crossing is caught.
      for (size_t i = 0; i < walkers.size(); ++i)
        for (size_t j = i + 1; j < walkers.size(); ++j)
          closest = std::min(closest, Distance(walkers[i]->transform().position(),
                                               walkers[j]->transform().position()));
    }
    int arrived = 0;
    for (Walker* w : walkers) arrived += Distance(w->transform().position(), w->goal) < 0.5f;
    std::printf("avoidance grade %d: closest pair %.3f, %d of 20 arrived\n",
                static_cast<int>(quality), closest, arrived);
    EXPECT_GE(closest, 0.6f) << static_cast<int>(quality);  // bodies of 0.4: at most a light touch
    EXPECT_EQ(arrived, 20) << static_cast<int>(quality);
  }
}

// A crowd starts small and doubles as agents join: none is refused, and the ones already in keep
// walking where they were.
TEST(NavAgentCrowd, TheCrowdGrowsAsAgentsJoin) {
  NavLevel level(false);
  NavGraphSettings ground;
  ground.name = "Ground";
  // A small start forces growth: 37 agents take the crowd from 4 through 8, 16 and 32 to 64.
  ground.maxAgents = 4;
  level.world->AddGraph(ground);
  level.Floor({0, 0, 0}, {30, 30});
  ASSERT_TRUE(level.world->Build());
  // The capture opens before the first agent joins, so an error logged at any of the joins is
  // counted.
  ScopedLogCapture log;
  std::vector<Walker*> walkers;
  for (int i = 0; i < 37; ++i) {
    GameObject* go = level.harness.scene().CreateGameObject("Walker");
    // Rows of twelve, 2 units apart in x and 3 in z. Agent 13, for example, starts at x = -12 + 1
    // * 2 = -10 and z = -8 + 1 * 3 = -5.
    go->transform().SetPosition({-12.0f + static_cast<float>(i % 12) * 2, 0, -8.0f + static_cast<float>(i / 12) * 3});
    go->AddComponent<NavAgent>()->radius = 0.4f;
    auto* w = go->AddComponent<Walker>();
    w->goal = go->transform().position() + glm::vec3(0, 0, 12);
    walkers.push_back(w);
    level.harness.Step();  // joins while the others walk
  }
  // The last walker joins at the very end of the loop and needs 12 / 2 = 6 s, so the wait has to
  // cover its whole way.
  level.harness.Step(400);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  for (Walker* w : walkers) {
    EXPECT_TRUE(w->GetComponent<NavAgent>()->inCrowd());
    EXPECT_LT(Distance(w->transform().position(), w->goal), 0.5f);
  }
  std::vector<const NavAgent*> seen;
  level.world->Neighbours(*walkers[0]->GetComponent<NavAgent>(), seen);
  // The first walker's row neighbour keeps about 2 units away, well inside the search reach.
  EXPECT_FALSE(seen.empty());
}

// The same start and the same goals give the same positions, bit for bit, after 2,000 frames of
// a crowd that grows, crosses and turns (a new goal for everyone every 250 frames).
TEST(NavAgentCrowd, TheSameStartGivesTheSamePositionsAfterTwoThousandFrames) {
  auto run = [] {
    NavLevel level(false);
    NavGraphSettings ground;
    ground.name = "Ground";
    ground.maxAgents = 8;
    level.world->AddGraph(ground);
    level.Floor({0, 0, 0}, {30, 30});
    level.Wall({0, 1, 0}, {10, 2, 1});
    EXPECT_TRUE(level.world->Build());
    // The generator is created inside the run, so both runs draw the same numbers in the same
    // order.
    SeededRandom rng(11);
    auto range = [&](float lo, float hi) {
      return lo + (hi - lo) * static_cast<float>(rng.NextDouble());
    };
    std::vector<Walker*> walkers;
    for (int i = 0; i < 30; ++i) {
      GameObject* go = level.harness.scene().CreateGameObject("Walker");
      // The braces matter: they fix the draws to left to right, where plain function arguments may
      // be evaluated in either order and could swap x and z.
      go->transform().SetPosition({range(-12, 12), 0, range(-12, 12)});
      go->AddComponent<NavAgent>()->radius = 0.4f;
      walkers.push_back(go->AddComponent<Walker>());
      walkers.back()->goal = {range(-12, 12), 0, range(-12, 12)};
    }
    for (int f = 0; f < 2000; ++f) {
      // This hits frames 249, 499 and so on up to 1999, eight changes in all. The last one leaves
      // a single frame, so the crowd is compared while it is turning, not at rest.
      if (f % 250 == 249)
        for (Walker* w : walkers) w->goal = {range(-12, 12), 0, range(-12, 12)};
      level.harness.Step();
    }
    std::vector<glm::vec3> at;
    for (Walker* w : walkers) at.push_back(w->transform().position());
    return at;
  };
  const std::vector<glm::vec3> first = run();
  // The comparison has no tolerance. A difference in the last bit of one coordinate fails it, as
  // would any step that depends on addresses or leftover state.
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace eng

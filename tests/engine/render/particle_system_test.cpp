// The particle emitter: bursts, the steady rate while playing, lifetimes, the arc of directions
// turned by its rotation, start values, colour and size over life, the two spaces, the pool's cap,
// the forms files give; under a GL context the drawn quads.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/register_types.h"
#include "tests/engine/render/gl_fixture.h"

namespace eng {
namespace {

// Each step is 0.1 s, so a lifetime of 0.5 s ends after five steps. At 20 per second, three steps
// give 20 * 0.3 = 6 particles.
TEST(ParticleSystem, BurstsAndTheSteadyRateLiveTheirLifetimeAndStopStopsTheRate) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 0.5f;
  ps->Emit(100);
  EXPECT_EQ(ps->particleCount(), 100) << "a burst needs no Play";
  h.Step(5);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->rateOverTime = 20;
  ps->Play();
  h.Step(3);
  EXPECT_EQ(ps->particleCount(), 6);
  ps->emissionEnabled = false;
  // The oldest particle is at most 0.4 s old after this step, still short of its 0.5 s.
  h.Step(1);
  EXPECT_EQ(ps->particleCount(), 6) << "emission off: nothing new, nothing gone yet";
  ps->emissionEnabled = true;
  ps->Stop();
  // Six steps outlast the lifetime, so a count of zero also shows that Stop ended the steady rate.
  h.Step(6);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 10;
  // The request is cut to the room left in the pool: 10 of 50.
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST(ParticleSystem, EachPlayBurstsItsBurstOnPlay) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  // Long enough that nothing dies during the test, so the count is the number emitted.
  ps->startLifetime = 10;
  ps->burstOnPlay = 12;
  ps->Play();
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 24) << "a playing system bursts again";
  h.Step(2);
  EXPECT_EQ(ps->particleCount(), 24) << "no steady rate without rateOverTime";
}

// An arc of 90 degrees turned by 180 sends particles into the quarter where x and z both fall, so
// none may pass the emitter's own position of 3 on either axis.
TEST(ParticleSystem, ParticlesLeaveAlongTheTurnedArc) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 10;
  ps->shapeArc = 90;
  ps->shapeRotation = 180;  // directions between -x and -z
  ps->transform().SetPosition({3, 0, 3});
  ps->Emit(200);
  // Advances this one system directly, without a harness step.
  ps->Simulate(0.1f);
  int left = 0, down = 0;
  for (const glm::vec3& p : ps->ParticlePositions()) {
    EXPECT_LE(p.x, 3 + 1e-4f);
    EXPECT_LE(p.z, 3 + 1e-4f);
    // Counts particles that moved more than 0.2 along an axis. With 200 spread over the quarter,
    // over 50 must do so on each axis; a single fixed direction or a narrow fan along one axis
    // would fail one of the two counts.
    left += p.x < 2.8f;
    down += p.z < 2.8f;
  }
  EXPECT_GT(left, 50) << "spread over the whole quarter";
  EXPECT_GT(down, 50);
}

TEST(ParticleSystem, TimedBurstsFireInTheirRunAndAgainWhenItLoops) {
  struct Case {
    const char* name;
    bool looping;
    float seconds;
    int expected;
  };
  // A 1 s run: 5 at 0, then 3 cycles of 2 from 0.25 every 0.25 s (0.25, 0.5, 0.75).
  const Case cases[] = {
      {"first frame", true, 0.1f, 5},
      {"halfway", true, 0.6f, 5 + 2 + 2},
      {"whole run", true, 0.95f, 11},
      {"second run's start", true, 1.05f, 16},
      {"no loop: one run only", false, 2.5f, 11},
  };
  for (const Case& c : cases) {
    EngineHarness h(0.05f);
    auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    ps->startLifetime = 100;
    ps->duration = 1;
    ps->looping = c.looping;
    // Each burst is written as time, count, cycles and interval.
    ps->bursts = {{0, 5, 1, 0.1f}, {0.25f, 2, 3, 0.25f}};
    ps->Play();
    h.StepSeconds(c.seconds);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
    // Only the case without looping runs past its duration, and there the system must have stopped
    // by itself.
    EXPECT_EQ(ps->isPlaying(), c.looping) << c.name;
  }
}

// Five steps of 0.1 s bring every particle to half of its 1 s life. The life gradient is then
// (0.5, 1, 1, 0.5) and the size curve 0.5, and both multiply the start values.
TEST(ParticleSystem, ColourAndSizeAtHalfLifeBlendTheirStartAndLifeValues) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 1;
  ps->startSize = MinMaxCurve::Between(0.2f, 0.4f);
  ps->startColor = MinMaxGradient::TwoColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
  ps->colorOverLifetime = Gradient::Blend(Color(1, 1, 1, 1), Color(0, 1, 1, 0));
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  ps->Emit(200);
  h.Step(5);
  std::vector<ParticleQuad> drawn;
  ps->CollectDrawn(drawn);
  ASSERT_EQ(drawn.size(), 200u);
  // Both start outside the possible sizes of 0.1 to 0.2, so the first quad replaces them.
  float smallest = 1, largest = 0;
  for (const ParticleQuad& q : drawn) {
    // Start colour r + b = 1 (a blend of red and blue); half life halves red and alpha.
    EXPECT_NEAR(q.color.r / 0.5f + q.color.b, 1, 1e-3f);
    EXPECT_FLOAT_EQ(q.color.g, 0);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-3f);
    // Start sizes of 0.2 to 0.4, halved by the curve.
    EXPECT_GE(q.size, 0.1f - 1e-4f);
    EXPECT_LE(q.size, 0.2f + 1e-4f);
    smallest = std::min(smallest, q.size);
    largest = std::max(largest, q.size);
  }
  // The widest possible spread is 0.1, so 0.08 needs sizes drawn from nearly the whole range.
  EXPECT_GT(largest - smallest, 0.08f) << "each particle draws its own start size";
}

// With no speed the particles rest where they were emitted, at the origin. After the emitter moves
// to x = 5, world particles stay at 0 and local ones follow to 5; the turn shifts neither, as they
// sit on the emitter's own centre.
TEST(ParticleSystem, WorldParticlesStayBehindAMoveLocalOnesGoAlong) {
  for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
    EngineHarness h(0.1f);
    auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    ps->simulationSpace = space;
    ps->startLifetime = 10;
    ps->startSpeed = 0;
    ps->Emit(3);
    ps->transform().SetPosition({5, 0, 0});
    ps->transform().SetRotation(AngleAxis(90, kUp));
    h.Step();
    for (const glm::vec3& p : ps->ParticlePositions())
      EXPECT_NEAR(p.x, space == ParticleSystem::SimulationSpace::World ? 0 : 5, 1e-4f);
  }
}

// 1000 per second is 100 in the first step, so the pool of 40 is full at once. Nothing dies in the
// 1 s run, so no newer particle takes a place and all 40 have had time to fall below -0.5.
TEST(ParticleSystem, GravityPullsAndThePoolHoldsItsCap) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 10;
  ps->startSpeed = 0;
  ps->drag = 0;
  ps->gravityModifier = 1;
  ps->maxParticles = 40;
  ps->rateOverTime = 1000;
  ps->Play();
  h.Step(10);
  EXPECT_EQ(ps->particleCount(), 40) << "never more than maxParticles";
  for (const glm::vec3& p : ps->ParticlePositions()) EXPECT_LT(p.y, -0.5f);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  // A cap of zero is a valid setting: Emit then adds nothing.
  ps->maxParticles = 0;
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 0);
}

// The box is centred on the emitter plus the shape position, (10, 2, 0), and its scale is its full
// size: x from 8 to 12, y from 1.5 to 2.5, z from -1 to 1. Without speed, the positions read are
// the ones emitted.
TEST(ParticleSystem, ShapesEmitFromWhereTheirPoseAndScalePutThem) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->transform().SetPosition({10, 0, 0});
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->shape = ParticleSystem::Shape::Box;
  ps->shapePosition = {0, 2, 0};
  ps->shapeScale = {4, 1, 2};
  ps->Emit(300);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& p : ps->ParticlePositions()) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_GE(lo.x, 8 - 1e-4f);
  EXPECT_LE(hi.x, 12 + 1e-4f);
  EXPECT_GE(lo.y, 1.5f - 1e-4f);
  EXPECT_LE(hi.y, 2.5f + 1e-4f);
  EXPECT_GE(lo.z, -1 - 1e-4f);
  EXPECT_LE(hi.z, 1 + 1e-4f);
  EXPECT_GT(hi.x - lo.x, 3.5f) << "the whole box";

  // Removes the box's particles, which would otherwise fail the cone's check.
  ps->Clear();
  ps->shape = ParticleSystem::Shape::Cone;
  ps->shapePosition = {0, 0, 0};
  ps->shapeScale = {1, 1, 1};
  // A radius of zero lets all particles start at the emitter, so the offset after one step gives
  // their direction.
  ps->shapeRadius = 0;
  ps->shapeAngle = 30;
  ps->startSpeed = 1;
  ps->Emit(200);
  h.Step();
  for (const glm::vec3& p : ps->ParticlePositions()) {
    const glm::vec3 d = p - glm::vec3(10, 0, 0);
    // The angle from straight up, which does not depend on how far the particle went, may be at
    // most the 30 degrees of the cone.
    EXPECT_GT(d.y, 0);
    EXPECT_LE(std::atan2(std::hypot(d.x, d.z), d.y), 30 * kDeg2Rad + 1e-3f);
  }
}

TEST(ParticleSystem, FilesGiveStartValuesAsPlainNumbersOrTheirFullForm) {
  EngineHarness h;
  Content& content = Content::Install(h.engine(), std::string(VOSTAMAR_SOURCE_DIR) + "/content");
  RegisterRenderTypes(content.types());
  Scene& scene = h.engine().scenes().CreateScene("t");
  ASSERT_TRUE(content.PopulateFromText(scene, R"({"objects": [
    {"id": 1, "name": "Fx", "components": [{"type": "ParticleSystem", "fields": {
      "startLifetime": 0.5, "startColor": "#FF0000FF",
      "startSpeed": {"mode": "TwoConstants", "constantMin": 1, "constantMax": 3},
      "bursts": [{"time": 0.2, "count": 7}], "shape": "Cone", "simulationSpace": "Local"}}]}]})",
                                       "inline"));
  // Zero here means that the count after the second text comes from that text alone.
  EXPECT_EQ(content.TakeErrorCount(), 0);
  auto* ps = FindObjectsOfType<ParticleSystem>().at(0);
  EXPECT_FLOAT_EQ(ps->startLifetime.Evaluate(0, 0.7f), 0.5f);
  EXPECT_EQ(ps->startColor.Evaluate(0, 0.3f), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(ps->startSpeed.Evaluate(0, 0.5f), 2);
  EXPECT_FLOAT_EQ(ps->startSpeed.max(), 3);
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 7);
  EXPECT_EQ(ps->shape, ParticleSystem::Shape::Cone);
  EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::Local);

  // A bad field does not make the call fail; it only shows in the error count.
  ASSERT_TRUE(content.PopulateFromText(scene, R"({"objects": [
    {"id": 1, "name": "Bad", "components": [{"type": "ParticleSystem", "fields": {
      "startSpeed": "fast"}}]}]})",
                                       "inline"));
  EXPECT_GT(content.TakeErrorCount(), 0) << "a value of neither form is an error";
}

// The keys are listed as 1, 0, 0.5 on purpose. At 0.25 the neighbours are red at 0 and clear green
// at 0.5, which blend evenly to (0.5, 0.5, 0, 0.5). A gradient without keys is white, so it
// changes nothing when multiplied in.
TEST(Gradient, BlendsTheNearestKeysInAnyOrderAndHoldsItsEnds) {
  const Gradient g{{1, Color(0, 0, 1, 1)}, {0, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 0)}};
  EXPECT_EQ(g.Evaluate(-1), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(g.Evaluate(0.25f), glm::vec4(0.5f, 0.5f, 0, 0.5f));
  EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0, 1, 0, 0));
  EXPECT_EQ(g.Evaluate(2), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1));
}

}  // namespace
}  // namespace eng

namespace testing_render {
namespace {

TEST_F(GlTest, AdditiveParticlesBrightenAndEachMaterialIsOneDraw) {
  auto* cam = AddCamera({0, 10, -0.01f}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0.2f, 0.2f, 0.2f, 1);
  auto glow = eng::Material::Create("Unlit", glm::vec4(0.5f, 0.5f, 0.5f, 1));
  glow->blendMode = eng::Material::BlendMode::Additive;
  // The systems find their material by this name, so it has to be registered before they draw.
  eng::MaterialLibrary::Register("TestGlow", glow);
  auto systemAt = [&](const glm::vec3& pos) {
    auto* ps = eng::CreateGameObject("Fx")->AddComponent<eng::ParticleSystem>();
    ps->transform().SetPosition(pos);
    // With no speed all quads stay stacked on one spot, which leaves the point 3 units away as
    // plain background.
    ps->startSpeed = 0;
    ps->startLifetime = 100;
    ps->startSize = 0.5f;
    ps->startColor = eng::Color(1, 1, 1, 0.1f);
    ps->colorOverLifetime = eng::Gradient();
    ps->material = "TestGlow";
    return ps;
  };
  systemAt({0, 0, 0})->Emit(250);
  systemAt({0, 0, 0})->Emit(250);
  harness->Step();
  const glm::ivec4 centre = PixelAt(*cam, {0, 0, 0});
  EXPECT_GE(centre.r, 240) << "500 faint additive particles add up to white";
  EXPECT_EQ(renderer->stats().particleBatches, 1) << "two systems, one material, one draw";
  // The background of 0.2 is 51 of 255 in each channel; 52 allows for rounding.
  EXPECT_LE(Luma(PixelAt(*cam, {3, 0, 0})), 3 * 52) << "the background elsewhere";
}

}  // namespace
}  // namespace testing_render

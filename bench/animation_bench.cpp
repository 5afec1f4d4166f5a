// Frames of character animation: 300 bipeds of seven parts playing the authored biped
// controller (a third of them switching between idle and walk, so they are always blending), 300
// units whose facers follow their motion, and 100 wigglers hanging off moving anchors; and 100
// waving flags re-blended each frame. Each reports its allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/counting_allocator.h"
#include "combat/pathfind_movement.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_blend_shapes.h"
#include "engine/render/mesh_filter.h"
#include "presentation/animation/continuous_animations.h"
#include "presentation/animation/facing.h"
#include "presentation/animation/wiggler.h"

namespace {

/// Walks a circle of its own in place of the path follower.
class CircleWalker : public vostamar::PathfindMovement {
 public:
  // Angle on the circle in radians; different start values keep the units out of step.
  float phase = 0;
  glm::vec3 centre{0};
  void ClearCurrentPath() override {}
  void Slow(float) override {}
  void GetAgroFromObject(vostamar::TaggedObject*) override {}
  eng::NavAgent* RVO() const override { return GetComponent<eng::NavAgent>(); }
  // The position is worked out afresh from centre and phase, so no error builds up and the place
  // the object was created at does not matter. At 1/60 s a frame the phase grows by about 0.0083,
  // which moves the unit about 0.033.
  void Update() override {
    phase += 0.5f * eng::Time::deltaTime();  // about 2 units a second on a circle of 4
    transform().SetPosition(centre + glm::vec3(4 * std::cos(phase), 0, 4 * std::sin(phase)));
  }
  const char* typeName() const override { return "CircleWalker"; }
};

/// Runs `frames` steady frames after a warm-up and reports the allocations per frame.
void SteadyFrames(benchmark::State& state, eng::EngineHarness& h, auto&& eachFrame) {
  // Frames 0 to 29 run before the count is read, so that what is allocated once at the start stays
  // out of the result.
  for (int i = 0; i < 30; ++i) {
    eachFrame(i);
    h.Step();
  }
  const long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    // Numbering goes on from the warm-up, so motion and switches computed from the frame number do
    // not jump when timing starts. What the callback itself allocates is counted too.
    eachFrame(static_cast<int>(frames) + 30);
    h.Step();
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0;
}

void BM_BipedAnimatorsFrame(benchmark::State& state) {
  constexpr int kBipeds = 300;
  eng::EngineHarness h(1.0f / 60.0f);
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  vostamar::RegisterAllGameTypes(content.types());
  // Loaded once and handed to each of the animators below.
  auto controller = content.Load<eng::AnimatorController>("assets/animation/biped/biped.json");
  std::vector<eng::Animator*> animators;
  for (int i = 0; i < kBipeds; ++i) {
    eng::GameObject* model = h.scene().CreateGameObject("Model");
    // Rows of 20, two units apart: biped 25 stands at x 10, z 2.
    model->transform().SetPosition({float(i % 20) * 2, 0, float(i / 20) * 2});
    // The head and arms hang off the torso, the legs off the model itself, so a turn of the torso
    // leaves the legs alone.
    eng::Transform* torso = &eng::CreateGameObject("Torso", &model->transform())->transform();
    eng::CreateGameObject("Head", torso);
    eng::CreateGameObject("Left Arm", torso);
    eng::CreateGameObject("Right Arm", torso);
    eng::CreateGameObject("Left Leg", &model->transform());
    eng::CreateGameObject("Right Leg", &model->transform());
    auto* animator = model->AddComponent<eng::Animator>();
    animator->controller = controller;
    animators.push_back(animator);
  }
  // Bipeds 0, 3, 6 and so on get Moving set to true at frames 0, 24, 48 and to false at 12, 36,
  // 60.
  SteadyFrames(state, h, [&](int frame) {
    // A third switch between idle and walk every 12 frames (each blend takes 9 to 12 frames).
    if (frame % 12 == 0)
      for (size_t i = 0; i < animators.size(); i += 3)
        animators[i]->SetBool("Moving", (frame / 12) % 2 == 0);
    // The second third attacks halfway between those switches, at frames 6, 18, 30; the last
    // third, from biped 2 on, gets no parameter changes.
    if (frame % 12 == 6)
      for (size_t i = 1; i < animators.size(); i += 3) animators[i]->SetTrigger("Attack");
  });
  state.SetItemsProcessed(state.iterations() * kBipeds);
}
BENCHMARK(BM_BipedAnimatorsFrame)->Unit(benchmark::kMicrosecond);

// The facer turns the child model while the walker moves the unit, so the two write to different
// transforms. The callback is empty because the walkers move themselves in Update.
void BM_FacersFrame(benchmark::State& state) {
  constexpr int kUnits = 300;
  eng::EngineHarness h(1.0f / 60.0f);
  for (int i = 0; i < kUnits; ++i) {
    eng::GameObject* unit = h.scene().CreateGameObject("Unit");
    eng::GameObject* model = eng::CreateGameObject("Model", &unit->transform());
    unit->AddComponent<eng::NavAgent>();
    auto* walker = unit->AddComponent<CircleWalker>();
    // Centres lie 10 apart and the circles are 8 across, so the paths never meet. Unit 25 circles
    // (50, 0, 10) and starts at phase 2.5.
    walker->centre = {float(i % 20) * 10, 0, float(i / 20) * 10};
    walker->phase = 0.1f * float(i);
    auto* facer = unit->AddComponent<vostamar::RotateForwardToRVOVelocity>();
    facer->transformToRotate = &model->transform();
    facer->target = walker;
  }
  SteadyFrames(state, h, [](int) {});
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_FacersFrame)->Unit(benchmark::kMicrosecond);

// The callback drives the anchors and each weight is a child of its anchor, so the wigglers have
// fresh movement to react to in each frame.
void BM_WigglersFrame(benchmark::State& state) {
  constexpr int kWigglers = 100;
  eng::EngineHarness h(1.0f / 60.0f);
  std::vector<eng::Transform*> anchors;
  for (int i = 0; i < kWigglers; ++i) {
    eng::GameObject* anchor = h.scene().CreateGameObject("Anchor");
    anchor->transform().SetPosition({float(i % 10) * 5, 0, float(i / 10) * 5});
    eng::GameObject* weight = eng::CreateGameObject("Weight", &anchor->transform());
    weight->transform().SetLocalPosition({0, -0.7f, -0.8f});
    weight->AddComponent<vostamar::Wiggler>();
    anchors.push_back(&anchor->transform());
  }
  SteadyFrames(state, h, [&](int frame) {
    for (size_t i = 0; i < anchors.size(); ++i) {
      // 0.05 radians a frame is 3 a second at 60 frames, on a circle of radius 1; neighbouring
      // anchors are one radian apart.
      const float a = 0.05f * float(frame) + float(i);
      // Repeats the grid used at creation, so the order of `anchors` must stay the order in which
      // they were made.
      anchors[i]->SetPosition({float(i % 10) * 5 + std::cos(a), 0, float(i / 10) * 5 + std::sin(a)});
      anchors[i]->SetRotation(eng::QuatFromEuler({0, glm::degrees(a), 0}));
    }
  });
  state.SetItemsProcessed(state.iterations() * kWigglers);
}
BENCHMARK(BM_WigglersFrame)->Unit(benchmark::kMicrosecond);

// Nothing is driven from outside here: the callback is empty, and the flags' own components do the
// work of each step. Items are flags, so the reported rate is flags per second.
void BM_WavingFlagsFrame(benchmark::State& state) {
  constexpr int kFlags = 100;
  eng::EngineHarness h(1.0f / 60.0f);
  for (int i = 0; i < kFlags; ++i) {
    eng::GameObject* flag = h.scene().CreateGameObject("Flag");
    flag->AddComponent<eng::MeshFilter>()->mesh = "Flag";
    flag->AddComponent<eng::MeshBlendShapes>();
    flag->AddComponent<vostamar::ShapekeyPingPong>();
  }
  SteadyFrames(state, h, [](int) {});
  state.SetItemsProcessed(state.iterations() * kFlags);
}
BENCHMARK(BM_WavingFlagsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

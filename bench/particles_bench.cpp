// 2,000 particles in 40 systems: the particle world's step headless, and a drawn frame under a GL
// context (additive and alpha materials). Reports the allocations of a steady-state frame (the
// drawn frame's count includes the pixel read-back's buffer).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/counting_allocator.h"
#include "bench/offscreen_window.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace {

// Measures the cost and allocations of a particle frame, once headless and once drawn and read
// back. Both benchmarks create a harness and its scene first, because AddSystems takes neither and
// uses the free CreateGameObject. They then run 120 frames before reading the allocation counter,
// so setup and warm-up stay out of the per-frame figure.
constexpr int kSystems = 40;
constexpr int kPerSystem = 50;

// 40 looping systems that each keep about 50 particles alive (rate × lifetime).
void AddSystems() {
  auto glow = eng::Material::Create("Unlit");
  glow->blendMode = eng::Material::BlendMode::Additive;
  // Systems name their material by string, so both are registered before any system refers to
  // them.
  eng::MaterialLibrary::Register("BenchGlow", glow);
  eng::MaterialLibrary::Register("BenchDust", eng::Material::Create("Unlit"));
  for (int i = 0; i < kSystems; ++i) {
    auto* go = eng::CreateGameObject("Fx");
    // Eight columns, five rows, 3 units apart: i = 13 is column 5, row 1, so x = 3 and z = -3.
    go->transform().SetPosition({(i % 8) * 3.0f - 12, 0, (i / 8) * 3.0f - 6});
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->shape = i % 2 ? eng::ParticleSystem::Shape::Cone : eng::ParticleSystem::Shape::Sphere;
    ps->startLifetime = eng::MinMaxCurve::Between(0.8f, 1.2f);
    ps->startSpeed = eng::MinMaxCurve::Between(1, 3);
    ps->startColor = eng::MinMaxGradient::TwoColors(eng::Color(1, 0.8f, 0.4f, 1),
                                                    eng::Color(0.6f, 0.8f, 1, 1));
    ps->gravityModifier = 0.3f;
    // Lifetimes average 1 second, so 50 per second holds about 50 alive; the cap of 100 leaves
    // room for the spread.
    ps->rateOverTime = static_cast<float>(kPerSystem);
    ps->maxParticles = kPerSystem * 2;
    ps->material = i % 2 ? "BenchGlow" : "BenchDust";
    // Starts at the steady count instead of building up to it over the first second.
    ps->Emit(kPerSystem);
    ps->Play();
  }
}

void BM_ParticleWorldStep(benchmark::State& state) {
  eng::EngineHarness harness;
  harness.scene();
  AddSystems();
  harness.Step(120);  // warm: every pool at its size
  const long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    harness.Step();
    ++frames;
  }
  // Taken before the object search below, so that search cannot add to the count.
  state.counters["allocsPerFrame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
  int alive = 0;
  for (auto* ps : eng::FindObjectsOfType<eng::ParticleSystem>()) alive += ps->particleCount();
  state.counters["particles"] = alive;
}
BENCHMARK(BM_ParticleWorldStep)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrameDrawn(benchmark::State& state) {
  auto window = bench::OpenOffscreenWindow(state);
  if (!window) return;
  // Must follow OpenOffscreenWindow, which resets the quality settings. The value is static, so it
  // is reset again at the end.
  eng::QualitySettings::antiAliasing = 0;
  {
    // The inner scope destroys the engine and its renderer before the global settings are reset,
    // and while the window they draw into still exists.
    eng::EngineHarness harness;
    auto* renderer = harness.engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness.scene();
    AddSystems();
    auto* cam = eng::CreateGameObject("Camera");
    cam->transform().SetPosition({0, 18, -18});
    cam->transform().LookAt(glm::vec3(0));
    cam->AddComponent<eng::Camera>();
    harness.Step(120);
    const long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
      harness.Step();
      int w = 0, h = 0;
      // Reading the pixels back waits for the frame to be drawn, so that work falls inside the
      // timing.
      benchmark::DoNotOptimize(renderer->ReadScreenPixels(w, h).size());
      ++frames;
    }
    state.counters["particleDraws"] = renderer->stats().particleBatches;
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
  }
  eng::QualitySettings::Reset();
  eng::Screen::Reset();
}
BENCHMARK(BM_ParticleFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

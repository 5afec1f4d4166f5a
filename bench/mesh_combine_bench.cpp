// Sixty buildings of eight parts each, drawn as they are and combined into one batch per material
// (llvmpipe under Xvfb or off-screen), and the time to combine them all.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_window.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kBuildings = 60;
constexpr int kParts = 8;

// Walls, roofs, wood and stone parts with a different mesh per part, each building rotated, so
// nothing but the materials is shared.
std::vector<eng::MeshCombineSource*> Buildings() {
  std::shared_ptr<eng::Material> materials[4] = {
      eng::Material::Create("Lit", {0.8f, 0.7f, 0.6f, 1}),
      eng::Material::Create("Lit", {0.7f, 0.2f, 0.2f, 1}),
      eng::Material::Create("Lit", {0.5f, 0.35f, 0.2f, 1}),
      eng::Material::Create("Lit", {0.5f, 0.5f, 0.55f, 1})};
  std::shared_ptr<eng::Mesh> meshes[4] = {
      eng::MeshBuilder::Box(), eng::MeshBuilder::Cone(0.7f, 1, 12),
      eng::MeshBuilder::Cylinder(0.3f, 1, 12), eng::MeshBuilder::Sphere(0.4f, 12, 8)};
  std::vector<eng::MeshCombineSource*> out;
  for (int b = 0; b < kBuildings; ++b) {
    auto* root = eng::CreateGameObject("Building");
    root->transform().SetPosition({(b % 10 - 5) * 6.0f, 0, (b / 10 - 3) * 6.0f});
    root->transform().SetEulerAngles({0, b * 37.0f, 0});
    for (int p = 0; p < kParts; ++p) {
      auto* part = eng::CreateGameObject("Part", &root->transform());
      part->transform().SetLocalPosition({(p % 3) - 1.0f, 0.5f + p / 3, (p % 2) - 0.5f});
      part->AddComponent<eng::MeshFilter>()->SetSharedMesh(meshes[(p + b) % 4]);
      part->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(materials[p % 4]);
    }
    out.push_back(root->AddComponent<eng::MeshCombineSource>());
  }
  return out;
}

// One iteration is one frame of the sixty buildings, separate (0) or combined (1).
void BM_SixtyBuildingsFrame(benchmark::State& state) {
  const bool combined = state.range(0) != 0;
  auto window = bench::OpenOffscreenWindow(state);
  if (!window) return;
  eng::QualitySettings::antiAliasing = 0;
  {
    eng::EngineHarness harness;
    auto* renderer = harness.engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness.scene();
    std::vector<eng::MeshCombineSource*> buildings = Buildings();
    auto* camGo = eng::CreateGameObject("Camera");
    camGo->transform().SetPosition({0, 40, -40});
    camGo->transform().LookAt(glm::vec3(0));
    camGo->AddComponent<eng::Camera>()->fieldOfView = 50;
    auto* sunGo = eng::CreateGameObject("Sun");
    sunGo->transform().SetEulerAngles({50, -30, 0});
    sunGo->AddComponent<eng::Light>()->shadows = eng::Light::Shadows::Soft;
    if (combined)
      for (eng::MeshCombineSource* s : buildings)
        eng::MeshCombineController::Of(harness.engine()).Combine(*s);
    harness.Step();  // batches and uploads
    for (auto _ : state) {
      harness.Step();
      int w = 0, h = 0;
      benchmark::DoNotOptimize(renderer->ReadScreenPixels(w, h).size());
    }
    state.counters["batches"] = renderer->stats().batches;
    state.counters["visible"] = renderer->stats().visibleRenderers;
  }
  eng::QualitySettings::Reset();
  eng::Screen::Reset();
}
BENCHMARK(BM_SixtyBuildingsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Combining every building and rebuilding the batches, then taking them apart again (no GL).
void BM_CombineSixtyBuildings(benchmark::State& state) {
  eng::EngineHarness harness;
  harness.scene();
  std::vector<eng::MeshCombineSource*> buildings = Buildings();
  auto& controller = eng::MeshCombineController::Of(harness.engine());
  for (auto _ : state) {
    for (eng::MeshCombineSource* s : buildings) controller.Combine(*s);
    controller.Flush();
    for (eng::MeshCombineSource* s : buildings) controller.Uncombine(*s);
    controller.Flush();
  }
}
BENCHMARK(BM_CombineSixtyBuildings)->Unit(benchmark::kMillisecond);

}  // namespace

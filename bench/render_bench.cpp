// Frame time of the renderer with thousands of mesh renderers (llvmpipe under Xvfb or off-screen).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/offscreen_window.h"
#include "engine/core/engine.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace {

// Builds a grid of lit objects sharing a few meshes and materials, then times whole engine frames
// of it. Each run opens a window, sets the global quality switches, fills a scene inside a nested
// block and steps the harness once before timing. The timed loop steps a frame and reads the
// screen back, and the renderer's statistics become counters. The quality and screen settings are
// process-wide, so they are reset once the engine is gone.
constexpr int kMaterials = 20;
constexpr int kMeshes = 4;

// `renderers` objects on a grid, `kMaterials` shared materials and a few shared meshes, under an
// angled camera and a shadow-casting sun. One benchmark iteration is one engine frame.
void BM_RenderFrame(benchmark::State& state) {
  const int renderers = static_cast<int>(state.range(0));
  const bool shadows = state.range(1) != 0;
  auto window = bench::OpenOffscreenWindow(state);
  // Returns before any global setting is touched, so nothing needs resetting on this path.
  if (!window) return;
  eng::QualitySettings::antiAliasing = 0;
  eng::QualitySettings::shadows = shadows ? eng::QualitySettings::ShadowQuality::High
                                          : eng::QualitySettings::ShadowQuality::Off;
  {
    // The nested block ends the harness, and with it the engine that owns the renderer, while the
    // window it was built on still exists and before the settings are reset.
    eng::EngineHarness harness;
    auto* renderer = harness.engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness.scene();
    std::shared_ptr<eng::Material> materials[kMaterials];
    for (int i = 0; i < kMaterials; ++i)
      materials[i] =
          eng::Material::Create("Lit", glm::vec4(0.3f + 0.03f * i, 0.8f - 0.02f * i, 0.5f, 1));
    std::shared_ptr<eng::Mesh> meshes[kMeshes] = {
        eng::MeshBuilder::Box(), eng::MeshBuilder::Sphere(0.5f, 16, 12),
        eng::MeshBuilder::Cylinder(0.5f, 1, 16), eng::MeshBuilder::Cone(0.5f, 1, 16)};
    // The smallest square that holds them all: 3000 objects give a side of 55, so x runs from (0 -
    // 27) * 1.5 = -40.5 to 40.5 and the camera sits 49.5 up and 49.5 back.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(renderers))));
    for (int i = 0; i < renderers; ++i) {
      auto* go = eng::CreateGameObject("Item");
      go->transform().SetPosition(
          {(i % side - side / 2) * 1.5f, 0.5f, (i / side - side / 2) * 1.5f});
      go->AddComponent<eng::MeshFilter>()->SetSharedMesh(meshes[i % kMeshes]);
      // The material changes every four objects while the mesh changes with each one, so all 80
      // pairs occur before object 80 repeats the first.
      go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(
          materials[(i / kMeshes) % kMaterials]);
    }
    auto* camGo = eng::CreateGameObject("Camera");
    camGo->transform().SetPosition({0, side * 0.9f, -side * 0.9f});
    camGo->transform().LookAt(glm::vec3(0));
    camGo->AddComponent<eng::Camera>()->fieldOfView = 50;
    auto* sunGo = eng::CreateGameObject("Sun");
    sunGo->transform().SetEulerAngles({50, -30, 0});
    // The sun asks for shadows in every run; only the quality setting chosen above tells the
    // shadowed and unshadowed runs apart.
    sunGo->AddComponent<eng::Light>()->shadows = eng::Light::Shadows::Soft;
    harness.Step();  // uploads
    for (auto _ : state) {
      harness.Step();
      int w = 0, h = 0;
      // Reading one pixel back waits for the GPU, so the time is the whole frame's.
      benchmark::DoNotOptimize(renderer->ReadScreenPixels(w, h).size());
    }
    // Read after the loop but inside the block, because the renderer pointer dies with the
    // harness.
    state.counters["batches"] = renderer->stats().batches;
    state.counters["visible"] = renderer->stats().visibleRenderers;
    state.counters["shadowBatches"] = renderer->stats().shadowBatches;
  }
  eng::QualitySettings::Reset();
  eng::Screen::Reset();
}
// Wall time is used because CPU time would leave out what the main thread spends waiting for the
// drawing to finish.
BENCHMARK(BM_RenderFrame)
    ->Args({3000, 1})
    ->Args({3000, 0})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

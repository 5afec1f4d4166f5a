// One frame of the screen-marker manager with 200 registered markers whose points all lie off
// screen in one corner, so every frame merges them over the full 30 passes and lays out one
// group. "allocs/frame" counts heap allocations inside the timed loop (none are expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_canvas_helper.h"
#include "menus/markers/screen_marker_manager.h"
#include "ui/ui_frame_manager.h"

// The counting operator new below hands out malloc'd memory, which the matching delete frees.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_ScreenMarkerFrame(benchmark::State& state) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  vostamar::RegisterAllGameTypes(content.types());
  const eng::Template widget = content.LoadTemplate("templates/ui/enemy_screen_marker.json");
  vostamar::ScreenMarkerManager* manager;
  {
    eng::ActivationBatch batch(h.engine());
    auto* camera = h.scene().CreateGameObject("Camera")->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 360;
    eng::GameObject* ui = h.scene().CreateGameObject("UI");
    auto* frames = ui->AddComponent<vostamar::UIFrameManager>();
    frames->titleFrameSceneName = "";
    auto* container = h.scene().CreateGameObject("Markers", &ui->transform())
                          ->AddComponent<eng::RectTransform>();
    container->SetSizeDelta({1280, 720});
    frames->onScreenMarkerContainer = container;
    container->gameObject().AddComponent<vostamar::ScreenMarkerCanvasHelper>()->ownRT = container;
    manager = h.scene().CreateGameObject("Manager")->AddComponent<vostamar::ScreenMarkerManager>();
    for (int i = 0; i < 200; ++i) {
      auto* m = h.scene().CreateGameObject("Marker")->AddComponent<vostamar::ScreenMarker>();
      m->transform().SetPosition({-3000.0f - static_cast<float>(i % 7), -3000.0f, 10});
      m->screenMarkerTemplate = widget;
      m->SetNumber(1 + i % 5);
    }
  }
  h.Step(3);  // start the markers, make their widgets and warm the lists
  const long before = g_allocations.load();
  for (auto _ : state) {
    manager->ProcessFrame();
    benchmark::DoNotOptimize(manager->screenMarkersToShow.data());
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScreenMarkerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

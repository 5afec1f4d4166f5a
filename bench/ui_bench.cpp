// The UI toolkit on a 500-element menu: a scrolling list of rows (a rounded outlined panel and
// an icon each) in a vertical layout under a masked viewport.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_window.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"

namespace {

struct Menu {
  eng::Canvas* canvas = nullptr;
  eng::RectTransform* content = nullptr;
  std::vector<eng::LayoutElement*> rows;
  std::shared_ptr<eng::Sprite> icon;
};

eng::RectTransform* Rect(eng::Component& parent, const char* name, glm::vec2 anchorMin,
                         glm::vec2 anchorMax, glm::vec2 size) {
  auto* rt = eng::CreateGameObject(name, &parent.transform())->AddComponent<eng::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  return rt;
}

// 250 rows of two graphics each: 500 elements, plus the panel and viewport.
Menu BuildMenu(int elements) {
  Menu m;
  auto* go = eng::CreateGameObject("Canvas");
  m.canvas = go->AddComponent<eng::Canvas>();
  go->AddComponent<eng::GraphicRaycaster>();
  auto* panel = Rect(*m.canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 680});
  panel->gameObject().AddComponent<eng::RoundedImage>()->outlineWidth = 3;
  auto* view = Rect(*panel, "Viewport", {0, 0}, {1, 1}, {-40, -40});
  view->gameObject().AddComponent<eng::Image>();
  view->gameObject().AddComponent<eng::RectMask>();
  auto* scroll = view->gameObject().AddComponent<eng::ScrollRect>();
  m.content = Rect(*view, "Content", {0, 1}, {1, 1}, {0, 0});
  m.content->SetPivot({0.5f, 1});
  scroll->content = m.content;
  auto* v = m.content->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  v->spacing = 6;
  v->childForceExpandHeight = false;
  m.content->gameObject().AddComponent<eng::ContentSizeFitter>()->verticalFit =
      eng::ContentSizeFitter::FitMode::PreferredSize;
  m.icon = std::make_shared<eng::Sprite>(std::make_shared<eng::Texture>(32, 32));
  for (int i = 0; i < elements / 2; ++i) {
    auto* row = Rect(*m.content, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40});
    auto* bg = row->gameObject().AddComponent<eng::RoundedImage>();
    bg->outlineWidth = 2;
    auto* e = row->gameObject().AddComponent<eng::LayoutElement>();
    e->SetPreferredHeight(44);
    m.rows.push_back(e);
    auto* icon = Rect(*row, "Icon", {0, 0.5f}, {0, 0.5f}, {32, 32})
                     ->gameObject()
                     .AddComponent<eng::Image>();
    icon->SetSprite(m.icon);
  }
  eng::Canvas::ForceUpdateCanvases();
  return m;
}

// One iteration is one frame's canvas update: rectangles refreshed and every graphic placed and
// batched; with range(1) a row's height changes first, so the whole list is laid out again.
void BM_MenuUpdate(benchmark::State& state) {
  eng::Screen::Reset();
  eng::EngineHarness harness;
  harness.scene();
  Menu m = BuildMenu(static_cast<int>(state.range(0)));
  const bool relayout = state.range(1) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (relayout) {
      ++frame;
      m.rows[static_cast<size_t>(frame) % m.rows.size()]->SetPreferredHeight(
          static_cast<float>(44 + frame % 3));
    }
    eng::Canvas::ForceUpdateCanvases();
    benchmark::DoNotOptimize(m.canvas->drawList().indices.size());
  }
  state.counters["vertices"] = static_cast<double>(m.canvas->drawList().vertices.size());
  state.counters["batches"] = static_cast<double>(m.canvas->drawList().batches.size());
}
BENCHMARK(BM_MenuUpdate)->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMicrosecond);

// Every graphic under the pointer, front to back, over the middle of the list.
void BM_MenuRaycast(benchmark::State& state) {
  eng::Screen::Reset();
  eng::EngineHarness harness;
  harness.scene();
  Menu m = BuildMenu(500);
  auto* system = eng::CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
  std::vector<eng::RaycastResult> hits;
  for (auto _ : state) {
    system->RaycastAll({640, 360}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_MenuRaycast)->Unit(benchmark::kMicrosecond);

// A whole frame with the menu drawn (update, upload and draw), waited for on the GPU.
void BM_MenuDraw(benchmark::State& state) {
  auto window = bench::OpenOffscreenWindow(state);
  if (!window) return;
  {
    eng::EngineHarness harness;
    auto* renderer = harness.engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness.scene();
    Menu m = BuildMenu(500);
    harness.Step();
    for (auto _ : state) {
      harness.Step();
      int w = 0, h = 0;
      benchmark::DoNotOptimize(renderer->ReadScreenPixels(w, h).size());
    }
  }
  eng::Screen::Reset();
}
BENCHMARK(BM_MenuDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of the in-match HUD: 200 damaged health bars draining their lag bars and bumping,
// 200 damage numbers rising and fading, and 20 range rings fading in and out. "allocs/frame"
// counts heap allocations inside the timed loop (the steady state must allocate nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "combat/hp.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "menus/hud/damage_indicator_ui.h"
#include "menus/hud/healthbar.h"
#include "menus/hud/range_indicator_handler.h"
#include "bench/counting_allocator.h"

namespace {

using vostamar::RangeIndicatorHandler;

void BM_HudFrame(benchmark::State& state) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  vostamar::RegisterAllGameTypes(content.types());
  std::vector<vostamar::Healthbar*> bars;
  std::vector<eng::Image*> lags;
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* unit = h.scene().CreateGameObject("Enemy");
    auto* hp = unit->AddComponent<vostamar::Hp>();
    hp->maxHp = 100;
    h.Step();
    eng::GameObject* root = eng::CreateGameObject("Healthbar", &unit->transform());
    eng::GameObject* canvas = eng::CreateGameObject("Canvas", &root->transform());
    canvas->AddComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::WorldSpace;
    auto* lag = eng::CreateGameObject("Lag", &canvas->transform())->AddComponent<eng::Image>();
    auto* fill = eng::CreateGameObject("Fill", &canvas->transform())->AddComponent<eng::Image>();
    auto* bar = root->AddComponent<vostamar::Healthbar>();
    bar->canvasParent = canvas;
    bar->fill = fill;
    bar->delayedFill = lag;
    bar->target = hp;
    h.Step();
    hp->TakeDamage(50, nullptr, true, true);
    bars.push_back(bar);
    lags.push_back(lag);
  }
  std::vector<vostamar::DamageIndicatorUI*> numbers;
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("Number");
    go->AddComponent<eng::RectTransform>();
    auto* text = go->AddComponent<eng::Text>();
    auto* number = go->AddComponent<vostamar::DamageIndicatorUI>();
    number->UIText = text;
    number->life = 1e9f;  // keeps rising for the whole run
    number->SetStat(7, false, false, nullptr);
    numbers.push_back(number);
  }
  auto* rings = h.scene().CreateGameObject("Rings")->AddComponent<RangeIndicatorHandler>();
  rings->builtIndicatorTemplate = content.LoadTemplate("templates/ui/range_rings/built.json");
  std::vector<eng::GameObject*> senders;
  for (int i = 0; i < 20; ++i) senders.push_back(h.scene().CreateGameObject("Slot"));
  for (eng::GameObject* s : senders)
    rings->ShowIndicator({0, 0, 0}, 6, s, RangeIndicatorHandler::IndicatorType::Built);
  h.Step();
  int frame = 0;
  const long before = bench::Allocations();
  for (auto _ : state) {
    for (size_t i = 0; i < bars.size(); ++i) {
      if (lags[i]->fillAmount <= 0.51f) lags[i]->SetFillAmount(1);  // a fresh gap to drain
      bars[i]->Update();
    }
    for (vostamar::DamageIndicatorUI* n : numbers) n->Update();
    // Every 20 frames (a third of a second, less than a full fade) the rings swap between fading
    // out and fading back in, so none reaches 0 and is made again.
    if (++frame % 20 == 0)
      for (size_t i = 0; i < senders.size(); ++i) {
        if ((frame / 20) % 2)
          rings->HideIndicator(senders[i], RangeIndicatorHandler::IndicatorType::Built);
        else
          rings->ShowIndicator({0, 0, 0}, 6, senders[i], RangeIndicatorHandler::IndicatorType::Built);
      }
    rings->Update();
    benchmark::DoNotOptimize(rings->RingCount());
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HudFrame);

}  // namespace

// Text labels: shaping, layout and glyph lookups of many changing labels a frame (damage numbers,
// counters).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/font_face.h"
#include "engine/ui/graphic.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace {

// One iteration: `labels` labels get a new number, are shaped and laid out, and every glyph is
// looked up in the atlas (rasterised when new), as drawing them would.
void BM_ChangingLabels(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const bool rich = state.range(1) != 0;
  const auto& font = eng::FontAsset::Default();
  if (!font->IsUsable()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  std::vector<eng::ShapedText> shaped(static_cast<size_t>(labels));
  eng::TextLayout layout;
  eng::TextLayoutSettings settings;
  settings.fontSize = 28;
  settings.horizontal = eng::TextHorizontalAlignment::Center;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < labels; ++i) {
      std::string text = std::to_string((frame * 37 + i * 101) % 1000);
      if (rich) text = "<color=#FF5040><b>-" + text + "</b></color>";
      shaped[static_cast<size_t>(i)].Shape(text, *font, true, nullptr);
      shaped[static_cast<size_t>(i)].Layout(settings, {120, 40}, layout);
      for (const eng::LaidOutGlyph& g : layout.glyphs)
        benchmark::DoNotOptimize(eng::GlyphAtlas::Instance().Get(*g.face, g.glyph, 28, g.slanted));
    }
  }
  state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_ChangingLabels)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

// A long paragraph wrapped and auto-sized into a box: the cost of a tooltip or a tip screen.
void BM_AutoSizeParagraph(benchmark::State& state) {
  const auto& font = eng::FontAsset::Default();
  if (!font->IsUsable()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  std::string text;
  for (int i = 0; i < 12; ++i) text += "Towers attack twice as fast while the hero stands near. ";
  eng::ShapedText shaped;
  shaped.Shape(text, *font, true, nullptr);
  eng::TextLayoutSettings settings;
  settings.autoSize = true;
  settings.fontSizeMin = 10;
  settings.fontSizeMax = 40;
  eng::TextLayout layout;
  for (auto _ : state) {
    shaped.Layout(settings, {400, 300}, layout);
    benchmark::DoNotOptimize(layout.fontSize);
  }
}
BENCHMARK(BM_AutoSizeParagraph)->Unit(benchmark::kMicrosecond);

// One iteration is one frame of a canvas with `labels` labels whose numbers change: each label
// lays out, builds its mesh from the atlas, and the canvas rebuilds its draw list.
void BM_ChangingLabelComponents(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  if (!eng::FontAsset::Default()->IsUsable()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  eng::EngineHarness h;
  h.scene();
  auto* root = eng::CreateGameObject("Canvas");
  root->AddComponent<eng::Canvas>();
  std::vector<eng::Text*> texts;
  for (int i = 0; i < labels; ++i) {
    auto* go = eng::CreateGameObject("Number", &root->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta({120, 40});
    rt->SetAnchoredPosition({static_cast<float>((i % 20) * 60 - 600), static_cast<float>((i / 20) * 40 - 300)});
    auto* t = go->AddComponent<eng::Text>();
    t->fontSize = 28;
    t->horizontalAlignment = eng::TextHorizontalAlignment::Center;
    texts.push_back(t);
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < labels; ++i)
      texts[static_cast<size_t>(i)]->SetText("<color=#FF5040>-" + std::to_string((frame * 37 + i * 101) % 1000) +
                                             "</color>");
    eng::Canvas::ForceUpdateCanvases();
    benchmark::DoNotOptimize(root->GetComponent<eng::Canvas>()->drawList().vertices.size());
  }
  state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_ChangingLabelComponents)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

// The input style check runs every frame; glyph texts and translations are built when a text is
// (re)built: a frame of the switcher with a pad held, the glyph of an axis and a tip translated.
#include <benchmark/benchmark.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/input_action_glyph.h"
#include "ui/input/input_style_switcher.h"

namespace {

struct World {
  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
  World() {
    vostamar::RegisterAllGameTypes(
        eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    auto* t = harness.scene().CreateGameObject("Text")->AddComponent<vostamar::TextTranslator>();
    t->balancingParameters = std::make_shared<vostamar::BalancingParameters>();
    harness.scene().CreateGameObject("Style")->AddComponent<vostamar::InputStyleSwitcher>();
    const int pad = input->scripted().ConnectPad();
    input->scripted().PressPadButton(pad, eng::pad_element::kActionBottom);
    harness.Step();
  }
};

void BM_InputStyleFrame(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  World w;
  for (auto _ : state) w.harness.Step();
}
BENCHMARK(BM_InputStyleFrame);

void BM_AxisGlyph(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  World w;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vostamar::InputActionGlyph::GetActionGlyph(
        "Move Horizontal", vostamar::InputActionGlyph::InputPriority::PrioritizeController));
  }
}
BENCHMARK(BM_AxisGlyph);

void BM_TranslateTip(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  World w;
  for (auto _ : state) benchmark::DoNotOptimize(vostamar::TextTranslator::Translate("Tip/Move Controls"));
}
BENCHMARK(BM_TranslateTip);

}  // namespace

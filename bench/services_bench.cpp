// Tweens and feedback players stepped once a frame: endless yoyo moves on many transforms, the
// same inside sequences, and shaking players. Each frame measures the same steady state.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/tween.h"

namespace {

// Times engine frames at a fixed 1/60 s step while many animations run that never finish during
// the measurement. The three benchmarks share one pattern: fill a scene with n animated objects,
// step once untimed so first-frame work stays out, then time single steps. Items processed is
// frames times n, so the rates compare across sizes as object updates per second.
void BM_TweenFrame(benchmark::State& state) {
  eng::EngineHarness h{1.0f / 60.0f};
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    eng::Transform& t = h.scene().CreateGameObject("t")->transform();
    // Durations differ by a millisecond per object, from 1 s to 1.999 s with 1000 of them, so the
    // moves drift apart instead of all turning round in the same frame.
    eng::Tweens::Move(t, {1, 2, 3}, 1.0f + 0.001f * i)
        .SetEase(eng::Ease::InOutQuad)
        .SetLoops(-1, eng::LoopType::Yoyo);
  }
  h.Step();
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000)->Arg(10000);

void BM_SequenceFrame(benchmark::State& state) {
  eng::EngineHarness h{1.0f / 60.0f};
  const int n = static_cast<int>(state.range(0));
  int calls = 0;
  for (int i = 0; i < n; ++i) {
    eng::Transform& t = h.scene().CreateGameObject("t")->transform();
    auto seq = eng::Tweens::NewSequence();
    // The two appended half-second tweens make a one-second loop, 60 frames long, with the
    // callback between them; the quarter-second turn is joined to the scaling and adds no length.
    seq.Append(eng::Tweens::Move(t, {1, 0, 0}, 0.5f))
        .AppendCallback([&calls] { ++calls; })
        .Append(eng::Tweens::Scale(t, {2, 2, 2}, 0.5f))
        .Join(eng::Tweens::Rotate(t, eng::QuatFromEuler({0, 90, 0}), 0.25f));
    seq.SetLoops(-1, eng::LoopType::Restart);
  }
  h.Step();
  for (auto _ : state) h.Step();
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SequenceFrame)->Arg(100)->Arg(1000);

void BM_FeedbackShakeFrame(benchmark::State& state) {
  eng::EngineHarness h{1.0f / 60.0f};
  const int n = static_cast<int>(state.range(0));
  std::vector<eng::FeedbackPlayer*> players;
  for (int i = 0; i < n; ++i) {
    auto* p = h.scene().CreateGameObject("p")->AddComponent<eng::FeedbackPlayer>();
    eng::FeedbackStep shake;
    shake.duration = 1e6f;  // runs for the whole measurement
    // Copied after the duration is set, so the punch lasts as long as the shake and only its kind
    // differs.
    eng::FeedbackStep punch = shake;
    punch.kind = eng::FeedbackKind::ScalePunch;
    p->steps = {shake, punch};
    p->Play();
    players.push_back(p);
  }
  h.Step();
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FeedbackShakeFrame)->Arg(100)->Arg(1000);

}  // namespace

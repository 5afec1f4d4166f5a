// Content loading figures: a 2,000-object scene, and a 50-object template instanced 1,000 times.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"

namespace {

// The documents are built as text in memory, so no scene file is read while timing. Document
// writes n linked objects, each with a Unit that fills numbers, strings, a list, a colour,
// references and an event. World owns an engine whose content knows that type. The three
// benchmarks then turn such text into a scene, stamp out a template parsed once, or copy a live
// object, and each clears what it made with the clock paused so that the next iteration starts
// from the same state.
class Unit : public eng::Behaviour {
 public:
  int hp = 10;
  float speed = 3.5f;
  std::string label;
  std::vector<std::string> tags;
  eng::Color tint;
  eng::Ref<eng::GameObject> target;
  eng::Ref<Unit> buddy;
  eng::Event<> onDeath;
  void Ping() {}
  // These names have to match the keys that Document writes, and Ping is registered because the
  // onDeath entries there call it by name.
  static void Describe(eng::Fields<Unit>& f) {
    f.Field("hp", &Unit::hp);
    f.Field("speed", &Unit::speed);
    f.Field("label", &Unit::label);
    f.Field("tags", &Unit::tags);
    f.Field("tint", &Unit::tint);
    f.Field("target", &Unit::target);
    f.Field("buddy", &Unit::buddy);
    f.Field("onDeath", &Unit::onDeath);
    f.Method("Ping", &Unit::Ping);
  }
};

// Objects 1..n; each (but the first) a child of a root every 10, with a unit referring back.
std::string Document(int n) {
  std::string s = R"({"objects": [)";
  for (int i = 1; i <= n; ++i) {
    // Integer division groups the objects by tens: 2 to 11 get parent 1, 12 to 21 get parent 11,
    // 22 to 31 get parent 21. A parent's id is lower than its child's, so it stands earlier in the
    // document. The 0 of object 1 is not written out.
    int parent = i == 1 ? 0 : ((i - 2) / 10) * 10 + 1;
    if (parent == i) parent = 1;
    if (i > 1) s += ",";
    s += R"({"id": )" + std::to_string(i) + R"(, "name": "Object )" + std::to_string(i) + "\"";
    if (i > 1) s += R"(, "parent": )" + std::to_string(parent);
    s +=
        R"(, "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [{"type": "Unit", "fields": {)";
    s +=
        R"("hp": 40, "speed": 2.5, "label": "unit", "tags": ["Enemy", "Ground"], "tint": "#FF8000FF", )";
    // The buddy is the unit just before, which makes one chain through the whole document; object
    // 1 has none before it and refers to itself.
    s +=
        R"("target": {"ref": 1}, "buddy": {"ref": )" + std::to_string(i == 1 ? 1 : i - 1) +
        R"(, "component": "Unit"}, "onDeath": [{"target": {"ref": 1, "component": "Unit"}, "method": "Ping"}]}}]})";
  }
  return s + "]}";
}

struct World {
  World() : content(eng::Content::Install(h.engine(), eng::Content::FindRoot())) {
    // Has to come before any document is read, under the same name as its "type" entries.
    content.types().Component<Unit>("Unit");
    h.scene();
  }
  // Members are built in this order, whatever the initialiser list says: content needs h, so h
  // must stand above it. The log capture comes first and is destroyed last, so it also covers the
  // engine's shutdown.
  eng::ScopedLogCapture quiet;
  eng::EngineHarness h;
  eng::Content& content;
};

void BM_LoadScene2000Objects(benchmark::State& state) {
  World w;
  std::string doc = Document(2000);
  for (auto _ : state) {
    eng::Scene& s = w.h.engine().scenes().CreateScene("Big");
    w.content.PopulateFromText(s, doc, "big.json");
    benchmark::DoNotOptimize(s.objects().size());
    state.PauseTiming();
    w.h.engine().scenes().UnloadScene(s);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate50Objects1000Times(benchmark::State& state) {
  World w;
  eng::Template t = w.content.TemplateFromText(Document(50), "templates/bench.json");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(eng::Instantiate(t));
    state.PauseTiming();
    w.h.scene().DestroyAll();
    state.ResumeTiming();
  }
  // An item is one whole instance: the 50,000 objects of an iteration count as 1,000 items, while
  // the scene benchmark counts single objects.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateTemplate50Objects1000Times)->Unit(benchmark::kMillisecond);

void BM_CopyLiveObject50Objects1000Times(benchmark::State& state) {
  World w;
  eng::Template t = w.content.TemplateFromText(Document(50), "templates/bench.json");
  eng::GameObject* original = eng::Instantiate(t);
  original->SetActive(false);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(eng::Instantiate(*original));
    state.PauseTiming();
    // The original must survive, since the next iteration copies it again. Collecting right after,
    // still off the clock, keeps the removal of the 1,000 copies out of the next timed batch.
    for (eng::GameObject* root : w.h.scene().GetRootGameObjects())
      if (root != original) eng::Destroy(root);
    w.h.scene().CollectDestroyed();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CopyLiveObject50Objects1000Times)->Unit(benchmark::kMillisecond);

}  // namespace

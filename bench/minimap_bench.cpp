// One full redraw of the night minimap with 200 enemies, 60 allied units (20 of them commanded)
// and 40 buildings, on the texture command recorder (as a frame's drawing would take the
// commands). "allocs/redraw" counts heap allocations inside the timed loop after the first
// redraw (the steady state must allocate nothing).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "presentation/minimap/minimap_renderer.h"
#include "bench/counting_allocator.h"

namespace {

using vostamar::TagManager;
using vostamar::TaggedObject;
using ETag = TagManager::ETag;

// Fills a scene with tagged objects, points a disabled top-down camera and the minimap at one
// shared texture, then times FullRedraw alone. The recorder is created before the scene and
// collects the drawing commands, which are dropped after each redraw. Start-up frames and one
// untimed redraw run before the allocation baseline is read, so first-use work stays out of the
// counter.
void BM_MinimapFullRedraw(benchmark::State& state) {
  eng::TextureCommandRecorder recorder;
  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  auto tagged = [&](std::initializer_list<ETag> tags, const glm::vec3& at) {
    // The batch is declared first, so it ends only after the position and tags are set.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Tagged");
    go->transform().SetPosition(at);
    auto* t = go->AddComponent<TaggedObject>();
    t->tags = tags;
    return t;
  };
  // Integer division makes rows of 20, four units apart: i = 45 gives x = 5 * 4 - 40 = -20 and z =
  // 2 * 4 - 40 = -32.
  for (int i = 0; i < 200; ++i)
    tagged({ETag::EnemyOwned, ETag::AUTO_Alive}, {i % 20 * 4 - 40.0f, 0, i / 20 * 4 - 40.0f});
  for (int i = 0; i < 60; ++i) {
    if (i < 20)
      tagged({ETag::PlayerUnit, ETag::AUTO_Alive, ETag::AUTO_Commanded}, {i - 30.0f, 0, 5});
    else
      tagged({ETag::PlayerUnit, ETag::AUTO_Alive}, {i - 30.0f, 0, -5});
  }
  for (int i = 0; i < 40; ++i) {
    TaggedObject* b = tagged({ETag::Building, ETag::AUTO_Alive}, {i % 8 * 9 - 36.0f, 0, i / 8 * 9 - 20.0f});
    auto* box = b->gameObject().AddComponent<eng::BoxCollider>();
    box->size = {3, 2, 3};
    box->isTrigger = true;
    b->colliderForBigOjectsToMeasureDistance = box;
  }
  eng::GameObject* hero = h.scene().CreateGameObject("Hero");
  // Switched off before the component is added; the static instance is then set by hand.
  hero->SetActive(false);
  vostamar::PlayerMovement::instance = hero->AddComponent<vostamar::PlayerMovement>();

  eng::GameObject* camObject = h.scene().CreateGameObject("Minimap Camera");
  camObject->transform().SetPosition({0, 50, 0});
  camObject->transform().SetEulerAngles({90, 0, 0});
  auto* cam = camObject->AddComponent<eng::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 45;
  cam->SetEnabled(false);
  auto picture = std::make_shared<eng::RenderTexture>(256, 256, false);
  cam->targetTexture = picture;
  vostamar::MinimapRenderer* minimap = nullptr;
  {
    eng::ActivationBatch batch(h.engine());
    minimap = h.scene().CreateGameObject("Minimap")->AddComponent<vostamar::MinimapRenderer>();
    minimap->renderTexture = picture;
    minimap->backgroundRenderTexture = std::make_shared<eng::RenderTexture>(256, 256, false);
    minimap->virtualCamera = cam;
  }
  h.Step(3);  // start-up, mesh and colours, background
  minimap->FullRedraw();
  recorder.Clear();
  const long before = bench::Allocations();
  for (auto _ : state) {
    minimap->FullRedraw();
    benchmark::DoNotOptimize(recorder.commands().size());
    // Without this the command list would carry over from one redraw to the next, and its growth
    // could show up as allocations.
    recorder.Clear();
  }
  state.counters["allocs/redraw"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  // The static outlives this function while the hero goes with the harness, and the library may
  // call the benchmark again, so the pointer must not be left behind.
  vostamar::PlayerMovement::instance = nullptr;
}
BENCHMARK(BM_MinimapFullRedraw);

}  // namespace

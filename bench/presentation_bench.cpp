// Frames of the presentation layer: 200 walking units with their own sounds and walk bounce
// (every fourth one rolling instead of stepping), and a frame of the sun blending towards night,
// which re-tints the outlines of every shared material.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/animation_curve.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/simple_walk.h"
#include "presentation/audio/unit_audio.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace {

using vostamar::UnitAudio;

// Times two presentation frames: units whose movement drives step sounds and walk bounce, and a
// colour blend that has just begun at dusk. Both scenes are wired field by field in code and
// stepped once before timing. The unit benchmark writes new positions before each step, so the
// components have movement to react to. The blend benchmark changes nothing between steps and lets
// time alone advance the blend. It also fills the global material library, which it has to empty
// afterwards.
constexpr int kUnits = 200;

vostamar::AudioSet::ClipArray Clips() {
  // 2205 samples at 22050 per second make a mono clip of 0.1 s.
  auto clip = eng::AudioClip::FromSamples("step", std::vector<float>(2205, 0.1f), 1, 22050);
  return vostamar::AudioSet::ClipArray{{clip, clip}};
}

void BM_UnitSoundsFrame(benchmark::State& state) {
  eng::EngineHarness h(1.0f / 60.0f);
  auto set = std::make_shared<vostamar::AudioSet>();
  // Walks pointers to members, so each listed sound gets its own Clips() result; a further sound
  // only needs its pointer added here. siegeRoll is included for the rolling units below.
  for (auto field : {&vostamar::AudioSet::defaultOnFootStep, &vostamar::AudioSet::siegeRoll,
                     &vostamar::AudioSet::defaultSwordAttack,
                     &vostamar::AudioSet::defaultHumanoidOnFootDamage,
                     &vostamar::AudioSet::defaultHumanoidOnFootDeath})
    (*set).*field = Clips();
  h.scene().CreateGameObject("Audio")->AddComponent<vostamar::VostamarAudioManager>()->audioContent =
      set;
  std::vector<eng::Transform*> units;
  for (int i = 0; i < kUnits; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("Unit");
    auto* hp = go->AddComponent<vostamar::Hp>();
    hp->maxHp = 10;
    auto* steps = go->AddComponent<eng::AudioSource>();
    steps->playOnAwake = false;
    steps->spatialBlend = 1;
    eng::GameObject* model = h.scene().CreateGameObject("Model");
    // The model hangs below the unit and serves as the walk's animationRoot, so the bounce has a
    // transform separate from the one the timed loop overwrites every frame.
    model->transform().SetParent(&go->transform());
    auto* sfx = model->AddComponent<eng::AudioSource>();
    sfx->playOnAwake = false;
    auto* walk = go->AddComponent<vostamar::SimpleWalk>();
    walk->animationRoot = &model->transform();
    walk->bounceCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    walk->bounceSpeed = 2;
    auto* audio = go->AddComponent<UnitAudio>();
    // Units 3, 7, 11 and so on roll: 50 of the 200, leaving 150 that bounce. The step type below
    // uses the same test, so the two settings must change together.
    audio->locomotionMode =
        i % 4 == 3 ? UnitAudio::LocomotionMode::Rolling : UnitAudio::LocomotionMode::Bounce;
    if (i % 4 == 3) audio->step = UnitAudio::StepType::SiegeRoll;
    audio->walkSource = walk;
    audio->stepSource = steps;
    audio->sfxSource = sfx;
    audio->hp = hp;
    units.push_back(&go->transform());
  }
  h.Step();
  int frame = 0;
  for (auto _ : state) {
    // Each unit walks its own circle at about 2 units per second.
    for (size_t i = 0; i < units.size(); ++i) {
      // The 0.1 radian offset per unit spreads the crowd around its circles, so units do not all
      // move in the same direction at once.
      const float a = 0.03f * float(frame) + 0.1f * float(i);
      // Circle centres form 20 columns and 10 rows, 3 units apart: unit 45 is column 5, row 2, so
      // it circles (15, 6). The circles have radius 4 and therefore overlap.
      units[i]->SetPosition({float(i % 20) * 3 + 4 * std::cos(a), 0, float(i / 20) * 3 + 4 * std::sin(a)});
    }
    h.Step();
    ++frame;
  }
  // Items are units, so the rate reads as unit updates per second rather than frames.
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_UnitSoundsFrame)->Unit(benchmark::kMicrosecond);

void BM_SunBlendFrame(benchmark::State& state) {
  eng::EngineHarness h(1.0f / 60.0f);
  auto scheme = std::make_shared<vostamar::Colorscheme>();
  scheme->dayLightColor = {1, 0.96f, 0.88f, 1};
  scheme->sunsetLightColor = {1, 0.62f, 0.38f, 1};
  scheme->nightLightColor = {0.30f, 0.36f, 0.62f, 1};
  scheme->globalShadowColor = {0.3f, 0.3f, 0.5f, 1};
  h.scene().CreateGameObject("Cycle")->AddComponent<vostamar::DayNightCycle>();
  eng::GameObject* go = h.scene().CreateGameObject("Colours");
  auto* sun = go->AddComponent<eng::Light>();
  auto* colours = go->AddComponent<vostamar::ColorAndLightManager>();
  colours->sunlight = sun;
  colours->colorscheme = scheme;
  // At 1/60 s a frame this lasts about 6e10 frames, so no iteration falls after the end of the
  // blend.
  colours->transitionDuration = 1e9f;  // one blend for the whole run
  int n = 0;
  // The manager's fields hold material names, not materials. The loop takes their addresses to
  // give each of the 33 fields a distinct name, "Bench Material 0" to "Bench Material 32", so no
  // two share a material. n ends as the count reported below.
  for (std::string* field :
       {&colours->enemyMaterial, &colours->allyMaterial, &colours->allyRangedMaterial,
        &colours->playerMaterial, &colours->playerCapeMaterial, &colours->playerCrownMaterial,
        &colours->horseMaterial, &colours->buildingMaterial, &colours->buildingMaterialShadow,
        &colours->buildingPreviewMaterial, &colours->coinMaterial, &colours->groundMaterial,
        &colours->groundHigh, &colours->groundLow, &colours->earthMaterial,
        &colours->sandMaterial, &colours->groundPatches, &colours->treeMaterial,
        &colours->rockMaterial, &colours->waterMaterial, &colours->waterfallMaterial,
        &colours->oceanMaterial, &colours->roadMaterial, &colours->shadowShapeMaterial,
        &colours->dmgFlashMaterial, &colours->treasureChestMaterial,
        &colours->treasureChestAccentMaterial, &colours->buildIndicatorBuiltAllMaterial,
        &colours->buildIndicatorPreviewAllMaterial, &colours->buildIndicatorPreviewBaseMaterial,
        &colours->Group1Material, &colours->Group2Material, &colours->Group3Material}) {
    *field = "Bench Material " + std::to_string(n++);
    auto m = eng::Material::Create("Flat");
    m->SetFloat("_LightContribution", 0.8f);
    // Registered under exactly the name the field now holds, since that string is the only link
    // between them.
    eng::MaterialLibrary::Register(*field, m);
  }
  h.Step();
  // Called after one full step, so the new components have been through a frame before the change
  // to dusk, and before the loop, so the call itself is not timed.
  colours->OnDusk();
  for (auto _ : state) h.Step();
  state.counters["materials"] = n;
  // The scene goes first, so the objects naming these materials are gone before the library is
  // emptied. The library is global and would otherwise carry its entries into benchmarks that run
  // later in the same process.
  h.engine().scenes().DestroyEverything();
  eng::MaterialLibrary::Clear();
}
BENCHMARK(BM_SunBlendFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

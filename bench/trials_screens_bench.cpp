// The Eternal Trials choice frame: opening it at stage 10 (three offers whose nights are
// generated and previewed, with their perk and enemy tiles), and one frame of scrolling its
// nights preview.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_services.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/et_choice_pick_screen.h"
#include "waves/eternal_trials/eternal_trials_map_preview.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace {

// Sets up a world in which the choice frame can open at stage 10, and tears it down again for the
// next benchmark. The constructor points saves and preferences at a temporary folder, installs the
// content, creates the managers and the frame, steps once and then edits the current run. One
// benchmark times activating the screen, the other activates it once and times scrolling frames.
// The run manager, preferences and data path are global state, so both ends of the fixture reset
// them and two such worlds must not overlap.
struct ChoiceWorld {
  ChoiceWorld() : folder(std::filesystem::temp_directory_path() / "vostamar_trials_bench") {
    std::filesystem::create_directories(folder);
    vostamar::SetPersistentDataPath(folder);
    eng::Preferences::Open((folder / "preferences.json").string());
    vostamar::EternalTrialsRunManager::ResetForTesting();
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // Must come before the first load below, since the templates and assets are built from the
    // registered types.
    vostamar::RegisterAllGameTypes(content.types());
    {
      // The managers' lists are filled and the frame is created within this batch, which closes
      // before the first step.
      eng::ActivationBatch batch(h.engine());
      auto* managers = h.scene().CreateGameObject("Managers");
      auto* perks = managers->AddComponent<vostamar::PerkManager>();
      for (const char* name : {"Bow", "Axe"}) {
        auto w = std::make_shared<vostamar::EquippableWeapon>();
        w->displayName = name;
        perks->allEquippables.push_back(w);
      }
      for (const char* name : {"Royal Mint", "Loan", "Interest", "Ice Magic", "Stone Walls"}) {
        auto p = std::make_shared<vostamar::EquippablePerk>();
        p->displayName = name;
        perks->allEquippables.push_back(p);
      }
      auto* levels = managers->AddComponent<vostamar::LevelProgressManager>();
      levels->levelInfos = content.LoadAll<vostamar::LevelInfo>("assets/levels");
      auto* ui = h.scene().CreateGameObject("UI");
      ui->AddComponent<vostamar::UIFrameManager>();
      eng::GameObject* frame = eng::Instantiate(
          content.LoadTemplate("templates/ui/eternal_trials/choice_frame.json"), &ui->transform());
      screen = frame->GetComponent<vostamar::ETChoicePickScreen>();
    }
    h.Step();
    // A reference, so these writes change the manager's own run. The fixed seed gives every
    // benchmark run the same nights to generate.
    vostamar::EternalTrialsRun& run = vostamar::EternalTrialsRunManager::CurrentRun();
    run.stage = 10;
    run.currentStageSeed = 4242;
  }
  // Order matters. Members are destroyed only after this body, so the scene is emptied by hand
  // first, while the run manager and preferences its components may use are still there. The
  // folder goes last because the preferences file lives in it.
  ~ChoiceWorld() {
    h.scene().DestroyAll();
    vostamar::EternalTrialsRunManager::ResetForTesting();
    eng::Preferences::Close();
    vostamar::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  eng::EngineHarness h;
  vostamar::ETChoicePickScreen* screen = nullptr;
};

void BM_ChoiceFrameOpensAtStageTen(benchmark::State& state) {
  ChoiceWorld w;
  for (auto _ : state) {
    w.screen->Activate();
    // Brings the canvas work caused by the new tiles into the timing, as no engine step runs in
    // this loop.
    eng::Canvas::ForceUpdateCanvases();
    benchmark::DoNotOptimize(w.screen->choicesUIDisplays.size());
  }
}
BENCHMARK(BM_ChoiceFrameOpensAtStageTen)->Unit(benchmark::kMillisecond);

void BM_NightsPreviewScrollFrame(benchmark::State& state) {
  ChoiceWorld w;
  // Opening the frame and letting it settle for two steps happens before the loop, so only
  // scrolling is timed.
  w.screen->Activate();
  w.h.Step(2);
  vostamar::EternalTrialsMapPreview* preview = w.screen->mapPreviewTT.get();
  eng::RectTransform* content = preview->nightsContent.get();
  float y = 0;
  for (auto _ : state) {
    // Climbs by 7 until it passes 200, then restarts: 0, 7, ... 196, 203, 0. The offset thus
    // changes in every iteration, with a cycle of 30 frames.
    y = y > 200 ? 0 : y + 7;
    content->SetAnchoredPosition({0, y});
    // Called after the move so that the fades are worked out from this frame's offset.
    preview->UpdateFades();
    w.h.Step();
    eng::Canvas::ForceUpdateCanvases();
  }
}
BENCHMARK(BM_NightsPreviewScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

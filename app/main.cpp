// vostamar: the game. Parses the options, builds the engine and runs frames until quit.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/platform/cloud_save.h"
#include "engine/platform/deep_links.h"
#include "platform/cross_promo/cross_promo_item_ui.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/services/files.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "platform/debug/auto_player.h"
#include "platform/debug/debug_controller.h"
#include "platform/debug/level_check.h"
#include "platform/debug/map_picture.h"
#include "platform/debug/profile_report.h"
#include "ui/settings/settings_manager.h"
#include "engine/ui/font.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = vostamar::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "vostamar: %s\n%s", error.c_str(), vostamar::UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(vostamar::UsageText(), stdout);
    return 0;
  }
  // The map picture is the run's last frame, taken as a screenshot once the view is set up.
  const bool mapPicture = !options->mapPicture.empty();
  if (mapPicture) options->screenshot = options->mapPicture;
  std::optional<vostamar::AutoPlayer::Mode> autoplay;
  if (!options->autoplay.empty()) {
    autoplay = vostamar::AutoPlayer::ModeFromName(options->autoplay);
    if (!autoplay || !options->inputScript.empty() || options->trials) {
      std::fprintf(stderr,
                   "vostamar: --autoplay needs one of: %s (and no --trials or --input-script); "
                   "got '%s'.\n",
                   vostamar::AutoPlayer::ModeNames(), options->autoplay.c_str());
      return 2;
    }
    if (vostamar::AutoPlayer::PlaysAMap(*autoplay) == options->scene.empty()) {
      std::fprintf(stderr, "vostamar: --autoplay %s %s.\n", options->autoplay.c_str(),
                   options->scene.empty() ? "needs --scene with a level of the build"
                                          : "starts from the start-up and takes no --scene");
      return 2;
    }
  }

  vostamar::DebugController::devToolsEnabled = options->dev;
  if (!options->devProfile.empty())
    vostamar::DebugController::profileOverride =
        options->devProfile == "empty"
            ? vostamar::DebugController::SaveLoadMode::LoadEmptySaveFileOnStartup
            : vostamar::DebugController::SaveLoadMode::LoadMaxedOutSaveFileOnStartup;
  vostamar::CrossPromo::CrossPromoManager::manifestUrlOverride = options->crossPromoManifest;
  vostamar::CrossPromo::CrossPromoItemUI::StatsUrl = options->crossPromoStats;
  if (!options->dataDir.empty()) eng::Files::SetPersistentDataPath(options->dataDir);
  const std::string saveFolder = eng::Files::persistentDataPath();
  // Found now, not after a whole match of failed saves.
  if (std::string why; !eng::Files::CheckWritableFolder(saveFolder, why)) {
    std::fprintf(stderr, "vostamar: the save folder '%s' cannot be used: %s.\n",
                 saveFolder.c_str(), why.c_str());
    return 1;
  }
  // A write killed before its rename leaves its temporary file; nothing will ever finish it.
  eng::Files::RemoveStaleTempFiles(saveFolder);
  eng::Files::RemoveStaleTempFiles(
      eng::Files::Parent(eng::LocalCloudSave::DefaultPathFor(saveFolder)));
  // A link for a game that runs already goes to it, and this instance ends.
  if (!options->link.empty()) {
    switch (eng::DeepLinks::SendToRunningInstance(saveFolder, options->link)) {
      case eng::DeepLinks::HandOff::Delivered:
        eng::Log::Info("The link went to the game that runs already.");
        return 0;
      case eng::DeepLinks::HandOff::Refused:
        std::fprintf(stderr, "vostamar: the running game did not take the link.\n");
        return 1;
      case eng::DeepLinks::HandOff::NoInstance:
        break;
    }
  }
  // The window outlives the engine: the renderer frees its GL objects when the engine goes.
  std::unique_ptr<eng::Window> window;
  vostamar::SettingsManager::windowModeFromCommandLine =
      options->fullScreen || options->width > 0 || options->height > 0;
  if (!options->headless) {
    if (eng::Window::DisplayAvailable()) {
      eng::WindowSettings ws;
      ws.fullScreen = options->fullScreen;
      if (options->width > 0) ws.width = options->width;
      if (options->height > 0) ws.height = options->height;
      std::string why;
      window = eng::Window::Create(ws, &why);
      if (!window) eng::Log::Warning("No window (" + why + "); running headless.");
    } else {
      eng::Log::Info("No display; running headless.");
    }
  }
  if (!options->screenshot.empty() && !window) {
    std::fprintf(stderr,
                 "vostamar: --screenshot needs a window (run under a display or xvfb-run).\n");
    return 1;
  }
  eng::Engine engine;
  eng::Renderer* renderer = nullptr;
  eng::PlatformModule* platform = nullptr;
  if (window) {
    platform = engine.AddModule(
        std::make_unique<eng::PlatformModule>(*window, engine.application()));
    renderer = engine.AddModule(std::make_unique<eng::Renderer>(*window));
    // The game with a window is heard; headless runs open no sound device.
    eng::AudioSettings audio;
    audio.output = eng::AudioSettings::Output::Device;
    eng::AudioSystem::Of(engine).Open(audio);
  }
  eng::Content& content = eng::Content::Install(engine);
  if (!content.HasGameContent()) {
    std::fprintf(stderr,
                 "vostamar: no game content in '%s' (set VOSTAMAR_CONTENT to the content "
                 "folder).\n",
                 content.root().c_str());
    return 1;
  }
  // Input samples after the platform pumped the window events; headless runs read only the
  // scripted device.
  eng::InputSystem& input = eng::InputSystem::Install(engine);
  if (platform) input.AttachPlatform(*platform);
  if (!options->inputScript.empty()) {
    std::string script, why;
    if (!eng::Files::ReadText(options->inputScript, script)) {
      std::fprintf(stderr, "vostamar: the input script '%s' cannot be read.\n",
                   options->inputScript.c_str());
      return 1;
    }
    // Beyond the device's own commands: "screenshot FILE" (with a window) and "quit".
    auto extra = [&](std::string_view command, std::string_view argument,
                     std::function<void()>& action, std::string& error) {
      if (command == "quit") {
        action = [&engine] { engine.application().Quit(); };
        return true;
      }
      if (command != "screenshot") return false;
      if (argument.empty()) {
        error = "screenshot needs a file name";
        return false;
      }
      if (!renderer) {
        error = "screenshot needs a window (run under a display or xvfb-run)";
        return false;
      }
      action = [renderer, file = std::string(argument)] { renderer->RequestScreenshot(file); };
      return true;
    };
    if (!input.scripted().Schedule(script, why, extra)) {
      std::fprintf(stderr, "vostamar: the input script '%s': %s.\n",
                   options->inputScript.c_str(), why.c_str());
      return 1;
    }
  }
  eng::Fonts::CheckDefault();  // labels need DejaVu; a clear error when it is missing
  engine.AddModule(std::make_unique<eng::CanvasUpdater>());
  vostamar::RegisterAllGameTypes(content.types());
  eng::Connection savePreferences = eng::Preferences::SaveOnQuit(engine.application());
  // Later instances hand their links to this one; the start link waits for the game's handler.
  eng::PlatformServices::Of(engine);
  eng::DeepLinks::Listen(saveFolder);
  struct StopListening {
    ~StopListening() { eng::DeepLinks::StopListening(); }
  } stopListening;
  if (!options->link.empty()) eng::DeepLinks::Activate(options->link);
  if (options->printProfile) {
    if (!options->scene.empty() || !options->autoplay.empty() || !options->checkLevel.empty()) {
      std::fprintf(stderr, "vostamar: --print-profile takes no --scene, --autoplay or --check-level.\n");
      return 2;
    }
    vostamar::StartGame(engine);
    std::vector<std::string> lines;
    std::string why;
    const bool read = vostamar::ProfileReport::Read(engine, lines, why);
    engine.NotifyQuit();
    if (!read) {
      std::fprintf(stderr, "vostamar: %s.\n", why.c_str());
      return 1;
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (!options->checkLevel.empty()) {
    const std::vector<std::string> levels = options->checkLevel == "all"
                                                ? vostamar::LevelCheck::AllLevels(engine)
                                                : std::vector<std::string>{options->checkLevel};
    int failed = 0;
    for (const std::string& level : levels) {
      // Each level from a fresh start, as a player would enter it.
      const std::vector<std::string> failures = vostamar::LevelCheck::Run(engine, level);
      std::printf("%s: %s\n", level.c_str(), failures.empty() ? "ok" : "FAILED");
      for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
      if (!failures.empty()) ++failed;
    }
    engine.NotifyQuit();
    return failed > 0 || levels.empty() ? 1 : 0;
  }
  // A scene of the build is entered as the player would reach it: start-up chain, then the
  // curtain transition. Any other scene file (tools, tests) is loaded on its own.
  const bool direct =
      !options->scene.empty() && !vostamar::EntersThroughStartUp(engine, options->scene);
  if (!direct && !options->scene.empty()) {
    // A scene of the build list whose file is missing would fail only after the start-up chain.
    if (!content.IsBuilt(options->scene)) {
      const std::string name = content.NameAtBuildIndex(content.BuildIndexOf(options->scene));
      std::fprintf(stderr,
                   "vostamar: scene '%s' cannot be loaded: no file '%s' (content folder '%s').\n",
                   options->scene.c_str(), eng::Content::ScenePath(name).c_str(),
                   content.root().c_str());
      return 1;
    }
  }
  if (direct && !options->loadout.empty()) {
    std::fprintf(stderr, "vostamar: --loadout needs a level of the build (got '%s').\n",
                 options->scene.c_str());
    return 2;
  }
  if (options->trials)
    vostamar::LocalGamestate::SetSelectedGameMode(vostamar::LocalGamestate::GameMode::EternalTrial);
  if (!direct) vostamar::StartGame(engine, options->scene, options->loadout);
  // Runs of fixed steps (headless, or a script's frames) answer paths by count alone.
  if (!window || !options->inputScript.empty())
    if (eng::NavigationWorld* nav = engine.GetModule<eng::NavigationWorld>())
      nav->pathBudgetMilliseconds = eng::NavigationWorld::kUnlimitedPathBudget;
  if (direct) {
    content.TakeErrorCount();
    eng::Scene* scene = engine.scenes().LoadScene(options->scene);
    int errors = content.TakeErrorCount();
    if (!scene || errors > 0) {
      std::fprintf(stderr, "vostamar: scene '%s' %s (content folder '%s').\n",
                   options->scene.c_str(),
                   scene ? ("has " + std::to_string(errors) + " loading errors").c_str()
                         : "cannot be loaded",
                   content.root().c_str());
      return 1;
    }
  }
  if (autoplay) {
    vostamar::AutoPlayer::Plan plan;
    if (*autoplay == vostamar::AutoPlayer::Mode::Builder) {
      std::string why;
      const std::string path =
          content.ResolvePath(vostamar::AutoPlayer::PlanPath(options->scene));
      if (!vostamar::AutoPlayer::LoadPlan(path, plan, why)) {
        std::fprintf(stderr, "vostamar: %s.\n", why.c_str());
        return 2;
      }
    }
    // An hour of game time for a map or the tutorial, ten for the whole campaign.
    const float limit = *autoplay == vostamar::AutoPlayer::Mode::Campaign ? 36000 : 3600;
    vostamar::AutoPlayer player(engine, *autoplay, limit, std::move(plan));
    // With --screenshot, a picture every 10 s of play: FILE without ".png", "_" and the second.
    if (renderer && !options->screenshot.empty()) {
      std::string base = options->screenshot;
      if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
      player.beforeFrame = [renderer, base, next = 0.0f](float seconds) mutable {
        if (seconds < next) return;
        next += 10;
        char name[16];
        std::snprintf(name, sizeof name, "_%04d.png", static_cast<int>(seconds));
        renderer->RequestScreenshot(base + name);
      };
    }
    const int result = player.Run();
    engine.NotifyQuit();
    // Quitting the window ends a run without a verdict.
    return result == vostamar::AutoPlayer::kQuit ? 0 : result;
  }
  const float kHeadlessDelta = 1.0f / 60.0f;
  int frame = 0;
  auto last = std::chrono::steady_clock::now();
  while (!engine.application().quitRequested()) {
    if (options->frames >= 0 && frame >= options->frames) break;
    if (mapPicture && frame == options->frames - 2) {
      std::string why;
      if (!vostamar::MapPicture::Setup(why)) {
        std::fprintf(stderr, "vostamar: no map picture of '%s': %s.\n", options->scene.c_str(),
                     why.c_str());
        engine.NotifyQuit();
        return 1;
      }
    }
    // The picture of the last frame (the first when the run has no frame limit).
    if (renderer && !options->screenshot.empty() &&
        (options->frames < 0 ? frame == 0 : frame == options->frames - 1))
      renderer->RequestScreenshot(options->screenshot);
    float delta = kHeadlessDelta;
    // A script's frames are the same moments of game time in every run.
    if (window && options->inputScript.empty()) {
      auto now = std::chrono::steady_clock::now();
      delta = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.RunFrame(delta);
    ++frame;
  }
  engine.NotifyQuit();
  if (vostamar::StartUpExitCode() != 0) {
    std::fprintf(stderr, "vostamar: the loadout names an unknown item (see the log).\n");
    return vostamar::StartUpExitCode();
  }
  if (renderer && !options->screenshot.empty() && !renderer->screenshotWritten()) {
    std::fprintf(stderr, "vostamar: the screenshot '%s' was not written.\n",
                 options->screenshot.c_str());
    return 1;
  }
  eng::Log::Info("vostamar ran " + std::to_string(frame) + " frames.");
  return 0;
}

#include "core/game_start.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/register_types.h"
#include "core/perk_system/perk_manager.h"
#include "core/register_types.h"
#include "core/scene_transition_manager.h"
#include "economy/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/register_types.h"
#include "engine/physics/register_types.h"
#include "engine/render/register_types.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register_types.h"
#include "menus/register_types.h"
#include "platform/register_types.h"
#include "presentation/register_types.h"
#include "progression/register_types.h"
#include "ui/register_types.h"
#include "ui/ui_frame_manager.h"
#include "waves/register_types.h"

namespace vostamar {

namespace {
// Scenes of the build before the title: the loader and the persistent managers' scene.
constexpr int kStartUpSceneCount = 2;

int startUpExitCode = 0;

// Waits for the start-up chain to reach the title, then equips the given loadout and asks for
// the level once (either may be empty).
class EnterLevelAfterStartUp : public eng::EngineModule {
 public:
  EnterLevelAfterStartUp(eng::Engine& engine, std::string level, std::vector<std::string> loadout)
      : engine_(engine), level_(std::move(level)), loadout_(std::move(loadout)) {}

  void PostUpdate() override {
    if (done_) return;
    SceneTransitionManager* stm = SceneTransitionManager::instance.get();
    if (!stm || stm->sceneTransitionIsRunning) return;
    if (!engine_.scenes().GetSceneByName(stm->mainMenuScene)) return;
    done_ = true;
    if (!EquipLoadout()) {
      startUpExitCode = 2;
      engine_.application().Quit();
      return;
    }
    if (level_.empty()) return;
    eng::Log::Info("Entering level '" + level_ + "'.");
    // The title (and a pop-up over it) was opened by the main menu's arrival; the level is
    // entered without it, so it must not show behind the curtain.
    if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseAllFrames();
    stm->TransitionFromNullToLevel(level_);
  }

 private:
  // Replaces the loadout by the named items of the catalogue; false (nothing equipped) when a
  // name is no item's display name.
  bool EquipLoadout() {
    if (loadout_.empty()) return true;
    PerkManager* perks = PerkManager::instance();
    if (!perks) {
      eng::Log::Error("The loadout cannot be equipped: the start-up made no perk manager.");
      return false;
    }
    std::vector<PerkManager::ItemRef> items;
    for (const std::string& name : loadout_) {
      auto it =
          std::find_if(perks->allEquippables.begin(), perks->allEquippables.end(),
                       [&](const PerkManager::ItemRef& e) { return e && e->displayName == name; });
      if (it == perks->allEquippables.end()) {
        eng::Log::Error("The loadout names '" + name + "', which is no item of the catalogue.");
        return false;
      }
      items.push_back(*it);
    }
    PerkManager::ClearAllEquipped();
    for (const PerkManager::ItemRef& item : items) PerkManager::SetEquipped(item, true);
    eng::Log::Info("Equipped " + std::to_string(items.size()) + " items of the loadout.");
    return true;
  }

  eng::Engine& engine_;
  std::string level_;
  std::vector<std::string> loadout_;
  bool done_ = false;
};
}  // namespace

void RegisterAllGameTypes(eng::TypeRegistry& r) {
  // The engine's own scene types that levels use. Render and audio components load and cost
  // nothing without a window or a sound device, so headless runs and tests read the same scene
  // files.
  eng::RegisterPhysicsTypes(r);
  eng::RegisterRenderTypes(r);
  eng::RegisterNavigationTypes(r);
  eng::RegisterFeedbackTypes(r);
  eng::RegisterAudioTypes(r);
  eng::RegisterUiTypes(r);
  // Every game folder, once each.
  RegisterCoreTypes(r);
  RegisterGameUiTypes(r);
  RegisterCombatTypes(r);
  RegisterEconomyTypes(r);
  RegisterWavesTypes(r);
  RegisterProgressionTypes(r);
  RegisterMenusTypes(r);
  RegisterPresentationTypes(r);
  RegisterPlatformTypes(r);
}

int StartUpExitCode() { return startUpExitCode; }

void StartGame(eng::Engine& engine, const std::string& levelToEnter,
               const std::vector<std::string>& loadout) {
  // Levels walk on navmesh graphs, rebuilt whenever a scene finishes loading.
  if (!engine.GetModule<eng::NavigationWorld>())
    engine.AddModule(std::make_unique<eng::NavigationWorld>(&engine));
  // Layouts and canvas geometry are brought up to date once a frame, with or without a window.
  if (!engine.GetModule<eng::CanvasUpdater>())
    engine.AddModule(std::make_unique<eng::CanvasUpdater>());
  startUpExitCode = 0;
  if (!levelToEnter.empty() || !loadout.empty()) {
    engine.AddModule(std::make_unique<EnterLevelAfterStartUp>(engine, levelToEnter, loadout));
  }
  engine.scenes().LoadScene(0, eng::LoadSceneMode::Single);
}

bool EntersThroughStartUp(eng::Engine& engine, const std::string& sceneName) {
  eng::SceneSource* source = engine.scenes().source();
  return source && source->BuildIndexOf(sceneName) >= kStartUpSceneCount;
}

}  // namespace vostamar

#include "core/game_start.h"

#include <memory>

#include "combat/hp.h"
#include "combat/movement_types.h"
#include "combat/register_types.h"
#include "core/match_flow_types.h"
#include "core/register_types.h"
#include "core/scene_transition_manager.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/coin.h"
#include "economy/player_ball_movement.h"
#include "economy/player_interaction.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "economy/push_player_2d.h"
#include "economy/suspend_player_collision_until_no_overlap.h"
#include "engine/audio/register_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/register_types.h"
#include "engine/physics/register_types.h"
#include "engine/render/register_render_types.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register_types.h"
#include "menus/register_types.h"
#include "platform/register_types.h"
#include "presentation/audio/music_manager.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "presentation/register_types.h"
#include "progression/register_types.h"
#include "ui/register_types.h"
#include "waves/enemy_spawner.h"
#include "waves/register_types.h"

namespace vostamar {

namespace {
// Scenes of the build before the title: the loader and the persistent managers' scene.
constexpr int kStartUpSceneCount = 2;

// Waits for the start-up chain to reach the title, then asks for the level once.
class EnterLevelAfterStartUp : public eng::EngineModule {
 public:
  EnterLevelAfterStartUp(eng::Engine& engine, std::string level)
      : engine_(engine), level_(std::move(level)) {}

  void PostUpdate() override {
    if (done_) return;
    SceneTransitionManager* stm = SceneTransitionManager::instance.get();
    if (!stm || stm->sceneTransitionIsRunning) return;
    if (!engine_.scenes().GetSceneByName(stm->mainMenuScene)) return;
    done_ = true;
    eng::Log::Info("Entering level '" + level_ + "'.");
    stm->TransitionFromNullToLevel(level_);
  }

 private:
  eng::Engine& engine_;
  std::string level_;
  bool done_ = false;
};
}  // namespace

void RegisterAllGameTypes(eng::TypeRegistry& r) {
  // The engine's own scene types that levels use. Render and audio components load and cost
  // nothing without a window or a sound device, so headless runs and tests read the same scene
  // files.
  if (!r.Find("BoxCollider")) eng::RegisterPhysicsTypes(r);
  if (!r.Find("MeshRenderer")) eng::RegisterRenderTypes(r);
  if (!r.Find("NavGraph")) eng::RegisterNavigationTypes(r);
  if (!r.Find("FeedbackPlayer")) eng::RegisterFeedbackTypes(r);
  if (!r.Find("AudioSource")) eng::RegisterAudioTypes(r);
  if (!r.Find("Canvas")) eng::RegisterUiTypes(r);
  RegisterCoreTypes(r);
  RegisterMatchFlowTypes(r);
  if (!r.Find("AutoAttack")) RegisterCombatTypes(r);
  if (!r.Find("PathfindMovementEnemy")) RegisterMovementTypes(r);
  RegisterWavesTypes(r);
  RegisterProgressionTypes(r);
  RegisterPresentationTypes(r);
  RegisterPlatformTypes(r);
  RegisterMenusTypes(r);
  RegisterGameUiTypes(r);
  // Types whose folders have no registration of their own yet.
  if (!r.Find("Hp")) r.Component<Hp>("Hp");
  if (!r.Find("EnemySpawner")) r.Component<EnemySpawner>("EnemySpawner");
  if (!r.Find("VostamarAudioManager")) r.Component<VostamarAudioManager>("VostamarAudioManager");
  if (!r.Find("MusicManager")) r.Component<MusicManager>("MusicManager");
  if (!r.Find("PlayerInteraction")) r.Component<PlayerInteraction>("PlayerInteraction");
  if (!r.Find("BuildingInteractor")) r.Component<BuildingInteractor>("BuildingInteractor");
  if (!r.Find("Coin")) r.Component<Coin>("Coin");
  if (!r.Find("ChoiceManager")) r.Component<ChoiceManager>("ChoiceManager");
  if (!r.Find("BuildSlot")) r.Component<BuildSlot>("BuildSlot");
  if (!r.Find("PlayerManager")) r.Component<PlayerManager>("PlayerManager");
  if (!r.Find("PlayerMovement")) r.Component<PlayerMovement>("PlayerMovement");
  if (!r.Find("PlayerBallMovement")) r.Component<PlayerBallMovement>("PlayerBallMovement");
  if (!r.Find("PushPlayer2D")) r.Component<PushPlayer2D>("PushPlayer2D");
  if (!r.Find("SuspendPlayerCollisionUntilNoOverlap"))
    r.Component<SuspendPlayerCollisionUntilNoOverlap>("SuspendPlayerCollisionUntilNoOverlap");
}

void StartGame(eng::Engine& engine, const std::string& levelToEnter) {
  // Levels walk on navmesh graphs, rebuilt whenever a scene finishes loading.
  if (!engine.GetModule<eng::NavigationWorld>())
    engine.AddModule(std::make_unique<eng::NavigationWorld>(&engine));
  // Layouts and canvas geometry are brought up to date once a frame, with or without a window.
  if (!engine.GetModule<eng::CanvasUpdater>())
    engine.AddModule(std::make_unique<eng::CanvasUpdater>());
  if (!levelToEnter.empty()) {
    engine.AddModule(std::make_unique<EnterLevelAfterStartUp>(engine, levelToEnter));
  }
  engine.scenes().LoadScene(0, eng::LoadSceneMode::Single);
}

bool EntersThroughStartUp(eng::Engine& engine, const std::string& sceneName) {
  eng::SceneSource* source = engine.scenes().source();
  return source && source->BuildIndexOf(sceneName) >= kStartUpSceneCount;
}

}  // namespace vostamar

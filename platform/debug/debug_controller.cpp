/*
 * Keeps one developer controller alive across scene changes, reads the texts of the test profiles
 * and runs a timed mute. Awake settles which controller is the shared instance, and
 * TestProfileText takes its file paths from that instance if there is one. Mute silences the audio
 * and sets a clock that Update counts down until it unmutes.
 */
#include "platform/debug/debug_controller.h"

#include <algorithm>
#include <vector>

#include "economy/choice.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

eng::Ref<DebugController> DebugController::instance;

void DebugController::Describe(eng::Fields<DebugController>& f) {
  f.Field("saveLoadMode", &DebugController::saveLoadMode);
  f.Field("emptySaveFile", &DebugController::emptySaveFile);
  f.Field("maxedSaveFile", &DebugController::maxedSaveFile);
  f.Method("Mute", &DebugController::Mute);
  f.Method("EnableUICanvases", &DebugController::EnableUICanvases);
  f.Method("StartNewBoundary", &DebugController::StartNewBoundary);
  f.Method("PlaceBountaryNode", &DebugController::PlaceBountaryNode);
  f.Method("RemoveLastBoundaryNode", &DebugController::RemoveLastBoundaryNode);
}

void DebugController::Awake() {
  // The first controller stays: a later one destroys its whole game object and returns before it
  // can replace the instance.
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void DebugController::Start() { player_ = &eng::Input::player(); }

std::string DebugController::TestProfileText(SaveLoadMode mode) {
  // The normal profile has no test text, so this empty result is not logged as an error.
  if (mode == SaveLoadMode::Normal) return {};
  DebugController* d = instance.get();
  // The function is static and may be called before a controller exists; the literals repeat the
  // member defaults for that case.
  const std::string key = mode == SaveLoadMode::LoadEmptySaveFileOnStartup
                              ? (d ? d->emptySaveFile : "debug/empty_profile.sav")
                              : (d ? d->maxedSaveFile : "debug/maxed_profile.sav");
  eng::Content* content = eng::Content::Current();
  // With no content system the key itself serves as the file path; an empty resolved path is
  // reported like an unreadable file.
  const std::string path = content ? content->ResolvePath(key) : key;
  std::string text;
  if (path.empty() || !eng::Files::ReadText(path, text)) {
    eng::Log::Error("The test profile '" + key + "' cannot be read.");
    return {};
  }
  return text;
}

void DebugController::Mute(float duration) {
  VostamarAudioManager::Mute();
  muted = true;
  // Overlapping requests do not add up, the longer one wins: with 3 seconds left, Mute(1) keeps 3
  // and Mute(5) makes it 5.
  muteClock = std::max(muteClock, duration);
}

void DebugController::Update() {
  if (!muted) return;
  // Unscaled time keeps the mute's length the same when the game is slowed down or paused.
  muteClock -= eng::Time::unscaledDeltaTime();
  if (muteClock > 0) return;
  muteClock = 0;
  muted = false;
  VostamarAudioManager::Unmute();
}

void DebugController::EnableUICanvases() {
  eng::Engine* e = gameObject().engine();
  if (!e) return;
  // Found by type name: the night-call button lives in the HUD, above this folder.
  std::vector<eng::GameObject*> found;
  for (eng::Scene* scene : e->scenes().AllScenes())
    for (eng::GameObject* root : scene->GetRootGameObjects())
      root->VisitHierarchy([&](const eng::GameObject& go) {
        go.ForEachComponent([&](eng::Component* c) {
          const std::string_view type = c->typeName();
          // Compared with the exact text of typeName(), so renaming either type there would
          // silently drop it from the search.
          if (type == "NightCall" || type == "UIFrameManager") found.push_back(&c->gameObject());
        });
        return true;
      });
  // Activated after the walk, so that switching objects on cannot change the hierarchy while it is
  // being visited.
  for (eng::GameObject* go : found) go->SetActive(true);
}

// A null choice stands for a cancelled one.
void DebugController::LogChoice(const Choice* choice) {
  eng::Log::Info(choice ? choice->name : std::string("Choice cancelled."));
}

void DebugController::StartNewBoundary() {
  eng::Log::Warning("Boundary authoring needs path meshes, which this build does not make.");
}
void DebugController::PlaceBountaryNode() { StartNewBoundary(); }
void DebugController::RemoveLastBoundaryNode() {}

}  // namespace vostamar

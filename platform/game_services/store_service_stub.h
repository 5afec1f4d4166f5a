#pragma once
// The PC store and console services of other build targets. None of them is a backend of
// IGameServices and nothing in the game refers to them: each is a persistent singleton that
// answers as if signed in and does nothing. `Traits` gives the object name, the persona name
// and whether the service has an error event.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "platform/game_services/game_services_locator.h"

namespace vostamar {

template <class Derived>
class StoreServiceStub : public eng::Behaviour {
 public:
  /// The existing instance, else a new scene object named after the service with one.
  static Derived* Instance() {
    if (Derived* d = instance_.get()) return d;
    if (!eng::Engine::Current()) return nullptr;
    eng::GameObject* go = eng::CreateGameObject(Derived::kObjectName);
    return go ? go->template AddComponent<Derived>() : nullptr;
  }
  static bool Initialized() {
    Derived* d = Instance();
    return d && d->initialized_;
  }

  eng::Event<> OnLeaderboardDownloadComplete;
  std::vector<GameServices::LeaderboardEntry> LastDownloadedLeaderboardEntries;

  void Awake() override {
    if (instance_ && instance_.get() != static_cast<Derived*>(this)) {
      eng::Destroy(&gameObject());
      return;
    }
    instance_ = static_cast<Derived*>(this);
    if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
    initialized_ = true;
  }

  std::string GetPersonaName() const { return Derived::kPersonaName; }
  void DownloadFriendsHighscores(const std::string&) { OnLeaderboardDownloadComplete.Invoke(); }
  void UploadHighscore(int, const std::string&) {}
  void SetAchievement(const std::string&) {}
  void ClearAchievement(const std::string&) {}
  void StoreStats() {}

 private:
  static inline eng::Ref<Derived> instance_;
  bool initialized_ = false;
};

}  // namespace vostamar

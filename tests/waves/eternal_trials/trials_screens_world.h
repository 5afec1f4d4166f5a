/*
 * Construction points process-wide state (data path, preferences, game services, run manager) at
 * test-owned replacements, then builds the harness, the phone services and an empty UI root on
 * top. Destruction undoes this, so two of these worlds must not be alive together. Tests add
 * widgets through the Make helpers, advance time with Step and reach the fakes through the public
 * members.
 */
#pragma once
// A world for the Eternal Trials screens: a run folder of its own, a perk catalogue, the phone
// services over fake game services, a frame manager with the frames a test makes.
#include <memory>
#include <string>

#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_services.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/game_services.h"
#include "engine/services/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/highscores/highscore_table.h"
#include "tests/core/perk_system/perk_test_world.h"
#include "tests/engine/services/temp_folder.h"
#include "tests/platform/fake_game_services.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar::testing {

/// Scenes of the build: the names in `built` have their file, others are listed only.
class SomeScenes : public eng::SceneSource {
 public:
  // Empty until a test fills it, so by default IsBuilt answers false for each name while Exists
  // still answers true.
  std::vector<std::string> built;
  bool Exists(const std::string&) const override { return true; }
  bool IsBuilt(const std::string& name) const override {
    for (const auto& b : built)
      if (b == name) return true;
    return false;
  }
  int BuildIndexOf(const std::string&) const override { return 0; }
  std::string NameAtBuildIndex(int) const override { return {}; }
  // Reports success but adds nothing, so a scene loaded through this source gets no objects from
  // it.
  bool Populate(eng::Scene&, const std::string&) override { return true; }
};

class TrialsScreensWorld {
 public:
  TrialsScreensWorld() {
    SetPersistentDataPath(folder.str());
    eng::Preferences::Open(folder / "preferences.json");
    EternalTrialsRunManager::ResetForTesting();
    auto fake = std::make_unique<vostamar::test::FakeGameServices>();
    // Taken before the move below, which leaves `fake` null; `games` is how tests reach the
    // instance afterwards.
    games = fake.get();
    games->users = {{"me", "Me"}, {"a", "Ann"}};
    eng::GameServices::SetInstance(std::move(fake));
    // The callback stocks 3 weapons and 8 perks, 11 equippables in all, plus a single level.
    world = std::make_unique<CatalogueWorld>([this](PerkManager& p, LevelProgressManager& l) {
      for (const char* name : {"Bow", "Axe", "Spear"})
        p.allEquippables.push_back(MakeItem<EquippableWeapon>(name));
      for (const char* name : {"Royal Mint", "Stone Walls", "Long Bows", "Swift Feet",
                               "Rich Soil", "Hard Hats", "Night Owl", "Tall Towers"})
        p.allEquippables.push_back(MakeItem<EquippablePerk>(name));
      l.levelInfos = {MakeLevel("Nordfels")};
    });
    // Scene() dereferences `world`, so nothing can be created in the scene before the catalogue
    // world exists.
    phone = Scene().CreateGameObject("Services")->AddComponent<AndroidSocialServices>();
    // Lives until the constructor returns, so it spans the UI object and its frame manager but not
    // the phone services made above.
    eng::ActivationBatch batch(world->harness.engine());
    ui = Scene().CreateGameObject("UI");
    frames = ui->AddComponent<UIFrameManager>();
    world->harness.engine().scenes().SetSource(&scenes);
  }
  ~TrialsScreensWorld() {
    // The engine was given a raw pointer to `scenes`; it is cleared while the harness can still be
    // reached.
    world->harness.engine().scenes().SetSource(nullptr);
    // Reset by hand because members are otherwise destroyed only after this body, when the
    // services instance and preferences would already be gone.
    world.reset();
    eng::GameServices::SetInstance(nullptr);
    // These statics outlive the world; without the reset, a mode chosen in one test would carry
    // into the next.
    HighscoreTable::ETERNAL_TRIALS = false;
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    EternalTrialsRunManager::ResetForTesting();
    eng::Preferences::Close();
    SetPersistentDataPath({});
  }

  eng::Scene& Scene() { return world->harness.scene(); }
  // The parameter hides the member `frames` inside this body.
  void Step(int frames = 1) { world->harness.Step(frames); }

  /// A frame under the manager's object.
  UIFrame* MakeFrame(const std::string& name) {
    eng::GameObject* go = eng::CreateGameObject(name, &ui->transform());
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<UIFrame>();
  }
  // Static, since the caller supplies the parent, for example the object of a frame from
  // MakeFrame.
  static VOUITextButton* MakeButton(eng::GameObject& parent, const std::string& name) {
    eng::GameObject* go = eng::CreateGameObject(name, &parent.transform());
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<VOUITextButton>();
  }
  static eng::Text* MakeText(eng::GameObject& parent, const std::string& name) {
    eng::GameObject* go = eng::CreateGameObject(name, &parent.transform());
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<eng::Text>();
  }

  // Declared first and so destroyed last, after the destructor has closed the preferences file
  // inside it.
  eng::test::TempFolder folder;
  SomeScenes scenes;
  vostamar::test::FakeGameServices* games = nullptr;
  std::unique_ptr<CatalogueWorld> world;
  AndroidSocialServices* phone = nullptr;
  eng::GameObject* ui = nullptr;
  UIFrameManager* frames = nullptr;
};

}  // namespace vostamar::testing

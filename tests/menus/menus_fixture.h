#pragma once
// Worlds for the menu screens: scenes known by name (made in code), the persistent managers the
// screens talk to, and a frame manager with a title frame over the 1280 x 720 canvas of the
// frame tests.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/core/scene.h"
#include "tests/ui/ui_frame_fixture.h"
#include "ui/ui_frame_manager.h"

namespace testing_menus {

/// Every name in `build` is a scene with one object named after it.
class NamedScenes : public eng::SceneSource {
 public:
  std::vector<std::string> build{"_UI", "_StartMenu", "_LevelSelect", "Derorad(Adiruriv)",
                                 "Level", "Test"};
  bool Exists(const std::string& name) const override { return BuildIndexOf(name) >= 0; }
  int BuildIndexOf(const std::string& name) const override {
    for (size_t i = 0; i < build.size(); ++i)
      if (build[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string NameAtBuildIndex(int index) const override {
    return index >= 0 && index < static_cast<int>(build.size()) ? build[index] : std::string();
  }
  int BuildCount() const override { return static_cast<int>(build.size()); }
  bool Populate(eng::Scene& scene, const std::string& name) override {
    scene.CreateGameObject(name + " Root");
    return true;
  }
};

/// The frame world with the persistent managers and a frame manager whose title frame is open.
class MenuTest : public testing_frames::FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    harness.engine().scenes().SetSource(&scenes);
    managers = eng::CreateGameObject("Managers");
    managers->SetActive(false);
    perks = managers->AddComponent<vostamar::PerkManager>();
    levels = managers->AddComponent<vostamar::LevelProgressManager>();
    transitions = managers->AddComponent<vostamar::SceneTransitionManager>();
    managers->SetActive(true);
    ui = eng::CreateGameObject("UI", &canvas->transform());
    ui->SetActive(false);
    frames = ui->AddComponent<vostamar::UIFrameManager>();
    title = Frame("Title", &ui->transform());
    title->canNotBeEscaped = true;
    frames->titleFrame = title;
    ui->SetActive(true);
    Step();
    frames->SwitchToTitleFrame();
  }
  void Tap(eng::KeyCode key) {
    scripted().PressKey(key);
    Step();
    scripted().ReleaseKey(key);
    Step();
  }

  NamedScenes scenes;
  eng::GameObject* managers = nullptr;
  eng::GameObject* ui = nullptr;
  vostamar::PerkManager* perks = nullptr;
  vostamar::LevelProgressManager* levels = nullptr;
  vostamar::SceneTransitionManager* transitions = nullptr;
  vostamar::UIFrameManager* frames = nullptr;
  vostamar::UIFrame* title = nullptr;
};

}  // namespace testing_menus

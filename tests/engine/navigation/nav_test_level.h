#pragma once
// Small authored levels for the navigation tests, built in code.
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"

namespace eng::test {

/// An engine with a navigation world and helpers to lay out floors and walls.
struct NavLevel {
  EngineHarness harness{1.0f / 60.0f};
  NavigationWorld* world = nullptr;

  explicit NavLevel(bool defineGround = true) {
    world = harness.engine().AddModule(std::make_unique<NavigationWorld>(&harness.engine()));
    if (defineGround) {
      NavGraphSettings ground;
      ground.name = "Ground";
      world->AddGraph(ground);
    }
  }

  NavMeshSource* Floor(const glm::vec3& center, const glm::vec2& size, int layer = 0) {
    GameObject* go = harness.scene().CreateGameObject("Floor");
    go->SetLayer(layer);
    auto* src = go->AddComponent<NavMeshSource>();
    src->AddPlane(center, size);
    return src;
  }
  NavMeshSource* Wall(const glm::vec3& center, const glm::vec3& size, int layer = 0) {
    GameObject* go = harness.scene().CreateGameObject("Wall");
    go->SetLayer(layer);
    auto* src = go->AddComponent<NavMeshSource>();
    src->AddBox(center, size);
    return src;
  }
  /// A 20 x 20 floor with a wall across its middle (x from -7 to 7 at z = 0), open at both ends,
  /// and a separate 6 x 6 island at x = 30 that no path reaches.
  void WalledFloor() {
    Floor({0, 0, 0}, {20, 20});
    Wall({0, 1, 0}, {14, 2, 1});
    Floor({30, 0, 0}, {6, 6});
  }
};

}  // namespace eng::test

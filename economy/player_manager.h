#pragma once
// The registry of hero movers that other parts search: upgrades that act on every hero, the
// spawner, the tutorial and the collision suspender. A scene singleton: the newest one wins.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vostamar {

class PlayerMovement;

class PlayerManager : public eng::Behaviour {
 public:
  /// The scene's manager, set when it wakes; none once it is destroyed.
  static eng::Ref<PlayerManager> instance;

  /// Registered movers in registration order (empty). A destroyed mover reads as none.
  std::vector<eng::Ref<PlayerMovement>> registeredPlayers;

  static PlayerManager* Instance() { return instance.get(); }
  /// A copy of the registered movers that still exist, in registration order.
  std::vector<PlayerMovement*> RegisteredPlayers() const;

  /// Appends the mover; without a manager, logs and does nothing.
  static void RegisterPlayer(PlayerMovement* player);
  /// Removes the mover; without a manager, logs and does nothing.
  static void UnregisterPlayer(PlayerMovement* player);
  /// The registered mover nearest to `position` (3D); the earlier registered one on equal
  /// distances; none when no mover exists. Without a manager, logs and answers none.
  static PlayerMovement* GetClosestPlayer(const glm::vec3& position);

  void Awake() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerManager"; }

 private:
  static bool CheckInstance();
};

}  // namespace vostamar

/*
 * Keeps the scene's list of hero movers and finds the one nearest to a point. The static calls
 * work on the manager that woke last, and back out when there is none. Entries are references that
 * can outlive their mover, so readers resolve each one and skip those that come back null.
 */
#include "economy/player_manager.h"

#include <algorithm>
#include <limits>

#include "economy/player_movement.h"
#include "engine/core/log.h"

namespace vostamar {

eng::Ref<PlayerManager> PlayerManager::instance;

void PlayerManager::Awake() {
  if (PlayerManager* older = instance.get(); older && older != this) {
    eng::Destroy(older);
    eng::Log::Warning("Found more than one player manager in scene. Destroyed old one.", this);
  }
  instance = this;
}

void PlayerManager::OnDestroy() {
  // A replaced manager may be destroyed after its successor has taken over; the comparison keeps
  // it from clearing the successor.
  if (instance.get() == this) instance.reset();
}

bool PlayerManager::CheckInstance() {
  if (instance) return true;
  eng::Log::Info("No PlayerManager exists in scene.");
  return false;
}

std::vector<PlayerMovement*> PlayerManager::RegisteredPlayers() const {
  std::vector<PlayerMovement*> players;
  players.reserve(registeredPlayers.size());
  for (const auto& p : registeredPlayers)
    if (PlayerMovement* mover = p.get()) players.push_back(mover);
  return players;
}

void PlayerManager::RegisterPlayer(PlayerMovement* player) {
  if (!CheckInstance()) return;
  // Duplicates are not checked: a mover registered twice has two entries, and a single
  // UnregisterPlayer removes both.
  instance->registeredPlayers.emplace_back(player);
}

void PlayerManager::UnregisterPlayer(PlayerMovement* player) {
  if (!CheckInstance()) return;
  auto& list = instance->registeredPlayers;
  // Dead entries go too: they can never be found again.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [player](const eng::Ref<PlayerMovement>& p) {
                              return !p || p.get() == player;
                            }),
             list.end());
}

PlayerMovement* PlayerManager::GetClosestPlayer(const glm::vec3& position) {
  if (!CheckInstance()) return nullptr;
  PlayerMovement* closest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& p : instance->registeredPlayers) {
    PlayerMovement* mover = p.get();
    if (!mover) continue;
    // Squared distances rank the same as real ones, so no root is taken.
    const float d = eng::SqrMagnitude(mover->transform().position() - position);
    if (d < best) {  // strict: an equal distance keeps the earlier registration
      best = d;
      closest = mover;
    }
  }
  return closest;
}

}  // namespace vostamar

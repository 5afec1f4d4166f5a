/*
 * Resolves the backend lazily and keeps the answer, with a flag beside the pointer because null is
 * also a valid answer.
 */
#include "platform/game_services/game_services_locator.h"

#include "engine/core/log.h"

namespace vostamar::GameServices {

IGameServices* GameServicesLocator::Instance() {
  if (!s_Resolved) {
    s_Instance = CreateInstance();
    s_Resolved = true;
  }
  return s_Instance.get();
}

void GameServicesLocator::Reset() {
  // The locator owns the backend, so pointers handed out by Instance dangle after this.
  s_Instance.reset();
  s_Resolved = false;
}

void GameServicesLocator::SetInstanceForTesting(std::unique_ptr<IGameServices> backend) {
  s_Instance = std::move(backend);
  s_Resolved = true;
}

std::unique_ptr<IGameServices> GameServicesLocator::CreateInstance() {
  eng::Log::Warning("[GameServices] No platform-specific implementation defined for this build");
  return nullptr;
}

}  // namespace vostamar::GameServices

#pragma once
// The PlayStationManager stand-in of another build target (see StoreServiceStub): inert here.
#include "platform/game_services/store_service_stub.h"

namespace vostamar {

class PlayStationManager : public StoreServiceStub<PlayStationManager> {
 public:
  static constexpr const char* kObjectName = "PlayStationManager";
  static constexpr const char* kPersonaName = "PlayStationUser";
  eng::Event<> OnLeaderboardError;
  const char* typeName() const override { return "PlayStationManager"; }
};

}  // namespace vostamar

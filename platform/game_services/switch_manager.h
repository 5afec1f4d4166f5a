#pragma once
// The SwitchManager stand-in of another build target (see StoreServiceStub): inert here.
#include "platform/game_services/store_service_stub.h"

namespace vostamar {

class SwitchManager : public StoreServiceStub<SwitchManager> {
 public:
  static constexpr const char* kObjectName = "SwitchManager";
  static constexpr const char* kPersonaName = "SwitchUser";
  eng::Event<> OnLeaderboardError;
  const char* typeName() const override { return "SwitchManager"; }
};

}  // namespace vostamar

#pragma once
// The XboxManager stand-in of another build target (see StoreServiceStub): inert here.
#include "platform/game_services/store_service_stub.h"

namespace vostamar {

class XboxManager : public StoreServiceStub<XboxManager> {
 public:
  static constexpr const char* kObjectName = "XboxManager";
  static constexpr const char* kPersonaName = "XboxUser";
  eng::Event<> OnLeaderboardError;
  const char* typeName() const override { return "XboxManager"; }
};

}  // namespace vostamar

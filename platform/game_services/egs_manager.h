#pragma once
// The EGSManager stand-in of another build target (see StoreServiceStub): inert here.
#include "platform/game_services/store_service_stub.h"

namespace vostamar {

class EGSManager : public StoreServiceStub<EGSManager> {
 public:
  static constexpr const char* kObjectName = "EGSManager";
  static constexpr const char* kPersonaName = "EpicUser";
  const char* typeName() const override { return "EGSManager"; }
};

}  // namespace vostamar

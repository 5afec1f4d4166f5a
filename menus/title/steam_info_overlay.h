#pragma once
// The store overlay's information panel; empty in this build, and never present.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class SteamInfoOverlay : public eng::Behaviour {
 public:
  /// Always none.
  static SteamInfoOverlay* Instance() { return nullptr; }
  static void Describe(eng::Fields<SteamInfoOverlay>&) {}
  const char* typeName() const override { return "SteamInfoOverlay"; }
};

}  // namespace vostamar

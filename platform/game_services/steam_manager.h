#pragma once
// The minimal SteamManager of another build target: never initialised here.
#include "engine/core/component.h"

namespace vostamar {

class SteamManager : public eng::Behaviour {
 public:
  static bool Initialized() { return false; }
  const char* typeName() const override { return "SteamManager"; }
};

}  // namespace vostamar

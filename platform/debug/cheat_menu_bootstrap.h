#pragma once
// Where a developer build would register its cheats for the cheat menu. It holds what those
// cheats would need and does nothing by itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class CheatMenuIMGUI;
class Colorscheme;

class CheatMenuBootstrap : public eng::Behaviour {
 public:
  eng::Ref<CheatMenuIMGUI> menu;
  float muteClock = 0;
  bool muted = false;
  std::vector<std::shared_ptr<Colorscheme>> allColorschemes;
  int currentColorscheme = -1;
  bool cheatsRegistered = false;

  const char* typeName() const override { return "CheatMenuBootstrap"; }
  static void Describe(eng::Fields<CheatMenuBootstrap>& f);
};

}  // namespace vostamar

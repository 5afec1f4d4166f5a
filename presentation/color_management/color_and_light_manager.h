#pragma once
// The level's colour scheme and its cycling through the Eternal Trials schemes.
#include <memory>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Colorscheme : public eng::Asset {
 public:
  eng::Color allyMeleeIndicatorColor;   ///< Range ring colour of melee units.
  eng::Color allyRangedIndicatorColor;  ///< Range ring colour of ranged units.
  static void Describe(eng::Fields<Colorscheme>& f);
};

class ColorAndLightManager : public eng::Behaviour {
 public:
  static eng::Ref<ColorAndLightManager> instance;
  /// The active scheme; none before a level applies one.
  static inline std::shared_ptr<Colorscheme> currentColorscheme;
  bool forbidColorschemeCycle = false;  ///< While true the "Change Colorscheme" action is ignored.
  std::vector<std::shared_ptr<Colorscheme>> eternalTrialsColorschemes;  ///< The cycle's schemes.

  static void Describe(eng::Fields<ColorAndLightManager>& f);
  const char* typeName() const override { return "ColorAndLightManager"; }
  void Awake() override { instance = this; }

  /// Re-applies the current scheme everywhere (the scheme itself is applied by the renderer).
  void EasyReloadColorScheme() {}
  /// The entry after the current one, wrapping; the second entry (the first when the list has
  /// one) when the current scheme is not in the list; nothing, with a warning, for an empty list.
  void CycleToNextColorscheme();
};

}  // namespace vostamar

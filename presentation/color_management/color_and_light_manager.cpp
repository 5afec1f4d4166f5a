#include "presentation/color_management/color_and_light_manager.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

eng::Ref<ColorAndLightManager> ColorAndLightManager::instance;

void Colorscheme::Describe(eng::Fields<Colorscheme>& f) {
  f.Field("allyMeleeIndicatorColor", &Colorscheme::allyMeleeIndicatorColor);
  f.Field("allyRangedIndicatorColor", &Colorscheme::allyRangedIndicatorColor);
}

void ColorAndLightManager::Describe(eng::Fields<ColorAndLightManager>& f) {
  f.Field("forbidColorschemeCycle", &ColorAndLightManager::forbidColorschemeCycle);
  f.Field("eternalTrialsColorschemes", &ColorAndLightManager::eternalTrialsColorschemes);
}

void ColorAndLightManager::CycleToNextColorscheme() {
  const auto& list = eternalTrialsColorschemes;
  if (list.empty()) {
    eng::Log::Warning("No Eternal Trials colour schemes to cycle through.", this);
    return;
  }
  auto it = std::find(list.begin(), list.end(), currentColorscheme);
  size_t next = it == list.end() ? std::min<size_t>(1, list.size() - 1)
                                 : (static_cast<size_t>(it - list.begin()) + 1) % list.size();
  currentColorscheme = list[next];
  EasyReloadColorScheme();
}

}  // namespace vostamar

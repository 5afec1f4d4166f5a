#include "ui/register_types.h"

#include "engine/content/type_registry.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/input_sdk_mapping_provider.h"
#include "ui/input/input_style_switcher.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void RegisterGameUiTypes(eng::TypeRegistry& r) {
  r.Component<UIFrameManager>("UIFrameManager");
  r.Asset<BalancingParameters>("BalancingParameters");
  r.Component<TextTranslator>("TextTranslator");
  r.Component<InputStyleSwitcher>("InputStyleSwitcher");
  r.Component<SettingsManager>("SettingsManager");
  r.Component<InputSDKBootstrap>("InputSDKBootstrap");
}

}  // namespace vostamar

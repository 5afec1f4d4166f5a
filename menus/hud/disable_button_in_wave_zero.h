#pragma once
// Hides a HUD button in the tutorial level and before the first night, judged when enabled.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

namespace vostamar {

class DisableButtonInWaveZero : public eng::Behaviour {
 public:
  /// The tutorial level's scene.
  static constexpr const char* kTutorialScene = "Derorad(Adiruriv)";

  bool alwaysDisableInTutorial = true;      ///< Hidden in the tutorial level; true.
  bool disableInWaveZero = true;            ///< Hidden before the first night; true.
  eng::Ref<eng::GameObject> buttonToDisable;  ///< The button shown or hidden.

  static void Describe(eng::Fields<DisableButtonInWaveZero>& f);
  const char* typeName() const override { return "DisableButtonInWaveZero"; }
  void OnEnable() override;
};

}  // namespace vostamar

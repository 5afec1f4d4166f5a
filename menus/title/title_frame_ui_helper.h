#pragma once
// The title screen's buttons: play, open the settings, quit.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class UIFrame;

class TitleFrameUIHelper : public eng::Behaviour {
 public:
  /// The scene Play starts; "DemoLevel" while the game has no level select.
  std::string playScene = "DemoLevel";
  eng::Ref<UIFrame> settingsFrame;  ///< Opened by Settings (the title stays on the stack).

  void Play();
  void OpenSettings();
  void Quit();

  static void Describe(eng::Fields<TitleFrameUIHelper>& f);
  const char* typeName() const override { return "TitleFrameUIHelper"; }
};

}  // namespace vostamar

#pragma once
// A fixed series of pop-up frames over the title, one per PopNext call (the title's activation
// and each pop-up's closing call it). A shown-once pop-up is remembered in the stored preference
// "PopupShown_" + its identifier; that flag is written only once the frame has opened, so a
// pop-up that failed to open is tried again by the next call rather than lost.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class UIFrame;

/// One pop-up of the series.
struct BeforeGamePopUp {
  eng::Ref<UIFrame> uiFrame;  ///< The frame shown over the current one.
  bool onlyShowOnce = false;  ///< Shown on one visit of the title only, ever.
  std::string identifier;     ///< Key of the shown-once flag.
  static void Describe(eng::Fields<BeforeGamePopUp>& f);
};

class TitleScreenPopUpHelper : public eng::Behaviour {
 public:
  static constexpr const char* SHOW_ONCE_IDENTIFIER_PREFIX = "PopupShown_";

  std::vector<BeforeGamePopUp> popUpOrder;  ///< The series, in showing order.
  int currentIndex = 0;                     ///< The next pop-up to consider.

  /// Shows at most one pop-up of the series, one frame from now.
  void PopNext();

  static void Describe(eng::Fields<TitleScreenPopUpHelper>& f);
  const char* typeName() const override { return "TitleScreenPopUpHelper"; }

 private:
  eng::Coroutine DelayedPopUp();
  /// Handles the pop-up at currentIndex; throws when it cannot be shown.
  void ShowCurrent();
};

}  // namespace vostamar

#pragma once
// The menu block of a carousel page: a canvas group, hidden when it wakes if asked, and shown
// by the carousel once its page is on its way in.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class CanvasGroup;
}  // namespace eng

namespace vostamar {

class PageMenus : public eng::Behaviour {
 public:
  bool startHidden = false;        ///< Hidden until the carousel shows it.
  eng::Ref<eng::CanvasGroup> group;  ///< The page's menu group.

  /// Opaque, interactable and catching the pointer at once.
  void Show();
  /// Transparent, not interactable, letting the pointer through.
  void Hide();
  /// A group shown or hidden at once (nothing without one).
  static void SetShown(eng::CanvasGroup* group, bool shown);

  static void Describe(eng::Fields<PageMenus>& f);
  void Awake() override;
  const char* typeName() const override { return "PageMenus"; }
};

}  // namespace vostamar

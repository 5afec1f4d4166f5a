#pragma once
// The title's promotion button: shown once the manager is ready and the promotion may be
// offered, with a sale badge when a promoted game is on sale and a strip of small artwork; a
// click opens the promotion screen.
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace vostamar {
class VostamarUIElement;
}

namespace vostamar::CrossPromo {

class CrossPromoButtonActivator : public eng::Behaviour {
 public:
  eng::Ref<VostamarUIElement> promoButton;      ///< Hidden unless the promotion may be offered.
  eng::Ref<eng::GameObject> saleBadge;          ///< Shown with the button when a game is on sale.
  eng::Ref<eng::RectTransform> scrollContent;   ///< The strip's content.
  eng::Template stripImageTemplate;             ///< One small image (a RawImage) of the strip.

  void PopulateScroll();

  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<CrossPromoButtonActivator>& f);
  const char* typeName() const override { return "CrossPromoButtonActivator"; }

 private:
  eng::Connection ready_, click_;
};

}  // namespace vostamar::CrossPromo

/*
 * Sets up the button, badge and picture strip from the shared manager, at once if it is ready,
 * otherwise when its ready event arrives.
 */
#include "platform/cross_promo/cross_promo_button_activator.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar::CrossPromo {

void CrossPromoButtonActivator::Describe(eng::Fields<CrossPromoButtonActivator>& f) {
  f.Field("promoButton", &CrossPromoButtonActivator::promoButton);
  f.Field("saleBadge", &CrossPromoButtonActivator::saleBadge);
  f.Field("scrollContent", &CrossPromoButtonActivator::scrollContent);
  f.Field("stripImageTemplate", &CrossPromoButtonActivator::stripImageTemplate);
}

void CrossPromoButtonActivator::Start() {
  CrossPromoManager* manager = CrossPromoManager::Instance.get();
  if (!manager) return;
  // The event is raised when the manager becomes ready, so a component starting later would miss
  // it; the IsReady test below covers that case.
  ready_ = manager->OnCrossPromoReady.Connect(this, [this] { PopulateScroll(); });
  if (manager->IsReady) PopulateScroll();
  // The click looks the manager up again instead of keeping the pointer from Start, so a click
  // after the manager has gone does nothing.
  if (VostamarUIElement* button = promoButton.get())
    click_ = button->onApply.Connect(this, [] {
      if (CrossPromoManager* m = CrossPromoManager::Instance.get()) m->ShowCrossPromo();
    });
}

void CrossPromoButtonActivator::OnDestroy() {
  ready_.Disconnect();
  click_.Disconnect();
}

void CrossPromoButtonActivator::PopulateScroll() {
  CrossPromoManager* manager = CrossPromoManager::Instance.get();
  if (!manager) return;
  // More than a query: with showOnStart set, this call also opens the screen once the manager is
  // ready.
  const bool shown = manager->CheckPromoConditions();
  if (VostamarUIElement* button = promoButton.get()) button->gameObject().SetActive(shown);
  if (eng::GameObject* badge = saleBadge.get()) badge->SetActive(shown && manager->CheckHasSale());
  eng::RectTransform* content = scrollContent.get();
  if (!content) return;
  for (const CrossPromoItem& item : manager->GetActiveItems()) {
    eng::GameObject* image = eng::Instantiate(stripImageTemplate, &content->transform());
    if (!image || item.smallImageUrl.empty()) continue;
    // A null texture, as after a failed download, leaves the template's own picture in place.
    if (auto* raw = image->GetComponent<eng::RawImage>())
      if (auto texture = manager->GetTexture(item.smallImageUrl)) raw->SetTexture(texture);
  }
}

}  // namespace vostamar::CrossPromo

/*
 * Binds one manifest item to a row of widgets and handles the click that leaves for the store.
 * SetContent copies the link and game id into the row and connects both buttons to
 * OnOpenButtonClick, which therefore works without the item. A click validates the link first,
 * then hands the game id to SendStats and opens the link. A flag in the preferences, shared by all
 * rows and kept between launches, records which games were already reported.
 */
#include "platform/cross_promo/cross_promo_item_ui.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/system.h"
#include "engine/services/http.h"
#include "engine/services/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar::CrossPromo {

std::string CrossPromoItemUI::StatsUrl;

void CrossPromoItemUI::Describe(eng::Fields<CrossPromoItemUI>& f) {
  f.Field("iconImage", &CrossPromoItemUI::iconImage);
  f.Field("titleText", &CrossPromoItemUI::titleText);
  f.Field("genreText", &CrossPromoItemUI::genreText);
  f.Field("actionButtonText", &CrossPromoItemUI::actionButtonText);
  f.Field("discountText", &CrossPromoItemUI::discountText);
  f.Field("openButton", &CrossPromoItemUI::openButton);
  f.Field("openButton2", &CrossPromoItemUI::openButton2);
  f.Field("discountRoot", &CrossPromoItemUI::discountRoot);
  f.Field("preorderSticker", &CrossPromoItemUI::preorderSticker);
  f.Field("releasedSticker", &CrossPromoItemUI::releasedSticker);
}

namespace {
// Manifest texts fill rich-text labels: they show as written, never as markup.
void SetLabel(eng::Text* label, const std::string& text) {
  if (label) label->SetText(eng::RichText::Escape(text));
}
void SetShown(eng::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

void CrossPromoItemUI::SetContent(const CrossPromoItem* item,
                                  std::shared_ptr<eng::Texture> texture) {
  // A null item leaves the row exactly as it was, with its old texts and connections.
  if (!item) return;
  SetLabel(titleText.get(), item->title);
  SetLabel(genreText.get(), item->genre);
  if (texture)
    if (eng::RawImage* icon = iconImage.get()) icon->SetTexture(std::move(texture));
  // Copied because the item pointer is not kept and the click comes later.
  _androidUrl = item->androidUrl;
  _iosUrl = item->iosUrl;
  _gameId = item->gameId;
  if (VostamarUIElement* b = openButton.get())
    open_ = b->onApply.Connect(this, [this] { OnOpenButtonClick(); });
  if (VostamarUIElement* b = openButton2.get())
    open2_ = b->onApply.Connect(this, [this] { OnOpenButtonClick(); });
  UpdateActionButtonText(*item);
}

void CrossPromoItemUI::UpdateActionButtonText(const CrossPromoItem& item) {
  // An item without a caption of its own gets "Play".
  SetLabel(actionButtonText.get(), item.buttonText.empty() ? "Play" : item.buttonText);
  const bool discounted = !item.discount.empty();
  SetShown(discountRoot.get(), discounted);
  if (discounted) SetLabel(discountText.get(), item.discount);
  // Exactly one of the two stickers is on: every item that is not a preorder counts as released.
  SetShown(preorderSticker.get(), item.isPreorder);
  SetShown(releasedSticker.get(), !item.isPreorder);
}

void CrossPromoItemUI::OnOpenButtonClick() {
  const std::string link = _androidUrl;
  if (link.empty()) {
    eng::Log::Warning("[CrossPromoItem] No URL defined for this platform.");
    return;
  }
  // The link comes from the downloaded manifest, so it is tested before anything else happens; a
  // refused link neither opens nor counts in the statistics.
  if (!IsOpenableLink(link)) {
    eng::Log::Warning("[CrossPromoItem] Refused to open a link that is not a plain https address: " +
                      LinkForLog(link));
    return;
  }
  // The post is only started here and its result is not awaited, so a slow or failing statistics
  // server does not hold up the store page.
  SendStats(CrossPromoManager::kPackageIdentifier, _gameId);
  eng::System::OpenURL(link);
  eng::Log::Info("[CrossPromoItem] Opening URL: " + LinkForLog(link));
}

void CrossPromoItemUI::SendStats(const std::string& from, const std::string& to) {
  // The flag is per promoted game: a game id "abc" gives the key "CrossPromoStatsSent_abc".
  const std::string key = std::string(StatsSentPrefPrefix) + to;
  // The flag is written only after an accepted post, so a failed one is tried again at the next
  // click.
  if (eng::Preferences::GetInt(key, 0) == 1) return;
  if (StatsUrl.empty()) {
    eng::Log::Info("[CrossPromoItem] No statistics address is set: nothing is sent.");
    return;
  }
  eng::HttpClient* client = eng::HttpClient::Get();
  if (!client) return;
  // The completion holds the key only: the row may be gone (repopulated, scene changed) by then.
  client->PostJson(StatsUrl + kStatsPath, StatsBody{from, to}.ToJson(),
                   [key](const eng::HttpResponse& r) {
                     if (r.ok()) {
                       eng::Preferences::SetInt(key, 1);
                       eng::Preferences::Save();
                       return;
                     }
                     // A transport failure is logged by its error name, an answer with a failing
                     // status by its number, such as "HTTP 500".
                     eng::Log::Warning(
                         "[CrossPromoItem] Stats POST failed: " +
                         (r.error != eng::HttpError::None
                              ? std::string(eng::HttpErrorName(r.error))
                              : "HTTP " + std::to_string(r.status)));
                   });
}

void CrossPromoItemUI::OnDestroy() {
  // Both callbacks capture this row, so they must not outlive it.
  open_.Disconnect();
  open2_.Disconnect();
}

}  // namespace vostamar::CrossPromo

#pragma once
// One row of the promotion screen: a promoted game's artwork, title, genre, open button, sale
// badge and release sticker. Opening the game posts one statistics record per game (kept once
// the server accepted it) and opens its store link in the browser, if the link is a plain https
// address.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/cross_promo/cross_promo_manifest.h"

namespace eng {
class GameObject;
class RawImage;
class Text;
class Texture;
}  // namespace eng

namespace vostamar {
class VostamarUIElement;
}

namespace vostamar::CrossPromo {

class CrossPromoItemUI : public eng::Behaviour {
 public:
  /// The preference key of a game's flag: 1 once its statistics record was accepted.
  static constexpr const char* StatsSentPrefPrefix = "CrossPromoStatsSent_";
  /// The path the statistics record is posted to, below the statistics server's address.
  static constexpr const char* kStatsPath = "/api/v1/cross-promo/stats";
  /// The statistics server's address (no trailing slash). This build names none: empty, and
  /// nothing is sent. `--cross-promo-stats URL` sets one for a try.
  static std::string StatsUrl;

  eng::Ref<eng::RawImage> iconImage;         ///< Shows the large artwork.
  eng::Ref<eng::Text> titleText;
  eng::Ref<eng::Text> genreText;
  eng::Ref<eng::Text> actionButtonText;      ///< The open button's caption.
  eng::Ref<eng::Text> discountText;
  eng::Ref<VostamarUIElement> openButton;    ///< Optional.
  eng::Ref<VostamarUIElement> openButton2;   ///< Optional (the artwork).
  eng::Ref<eng::GameObject> discountRoot;    ///< Shown for a discount.
  eng::Ref<eng::GameObject> preorderSticker;
  eng::Ref<eng::GameObject> releasedSticker;

  // -- Run-time state --
  std::string _androidUrl;
  std::string _iosUrl;
  std::string _gameId;

  /// Fills the row from `item`; `texture` may be null (the artwork stays as it is).
  void SetContent(const CrossPromoItem* item, std::shared_ptr<eng::Texture> texture);
  void UpdateActionButtonText(const CrossPromoItem& item);
  /// Posts the statistics and opens the store link.
  void OnOpenButtonClick();
  /// Posts {From, To} once per game; the flag is stored only when the server accepted it.
  void SendStats(const std::string& from, const std::string& to);

  void OnDestroy() override;
  static void Describe(eng::Fields<CrossPromoItemUI>& f);
  const char* typeName() const override { return "CrossPromoItemUI"; }

 private:
  eng::Connection open_, open2_;
};

}  // namespace vostamar::CrossPromo

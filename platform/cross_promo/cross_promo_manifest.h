#pragma once
// The records of the cross-promotion: the manifest of promoted games the manifest server sends,
// its items, and the statistics record posted when the player opens one; with the reading rules
// they share: which items are active on a day, the stored first-launch moment, and which links
// may be opened at all.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/wall_clock.h"

namespace vostamar::CrossPromo {

/// One promoted game. Keys missing from the manifest leave a field empty, 0 or false.
struct CrossPromoItem {
  std::string gameId;         ///< Key of the once-per-game statistics flag and of dated replacements.
  std::string title;          ///< Display title.
  std::string genre;          ///< Display genre.
  std::string imageUrl;       ///< Large artwork, on the promotion screen.
  std::string smallImageUrl;  ///< Small artwork, in the title button's strip.
  std::string androidUrl;     ///< Store link the item's buttons open.
  std::string iosUrl;         ///< Link for another platform; read, not used.
  std::string buttonText;     ///< Caption of the open button ("Play" when empty).
  std::string discount;       ///< Sale text; not blank: a discount badge, and the item is on sale.
  bool isPreorder = false;    ///< The pre-order sticker instead of the released one.
  std::string startDate;      ///< First day of a dated item, "yyyy-MM-dd" (optional).
  std::string endDate;        ///< Last day of a dated item, "yyyy-MM-dd" (optional).
};

/// What the manifest server returns.
struct CrossPromoManifest {
  /// Days that must have passed since the first launch before the promotion is offered.
  int daysSinceFirstLaunch = 0;
  std::string discordUrl;  ///< Empty: the button is hidden.
  std::string twitterUrl;  ///< Empty: the button is hidden.
  std::string youtubeUrl;  ///< Empty: the button is hidden.
  std::vector<CrossPromoItem> items;
  bool hasItems = false;  ///< The manifest carried an item list (possibly empty).
};

/// The statistics record: which game sent the player to which promoted game.
struct StatsBody {
  std::string From;  ///< The application's package identifier.
  std::string To;    ///< The promoted item's gameId.
  /// {"From":"...","To":"..."} with no white space, members in this order.
  std::string ToJson() const;
};

/// Reads a manifest. False with `error` for text that is not JSON, not an object, or a key of the
/// wrong type (naming the key); `out` is then empty. Unknown keys are ignored; never throws.
bool ParseManifest(std::string_view text, CrossPromoManifest& out, std::string& error);

/// The items to promote on `today` (see CrossPromoManager::GetActiveItems).
std::vector<CrossPromoItem> ActiveItems(const CrossPromoManifest& manifest,
                                        const eng::CalendarDate& today);

/// Reads "yyyy-MM-dd" (a real calendar day). False for anything else.
bool ParseDate(std::string_view text, eng::CalendarDate& out);

/// "2000-01-01T00:00:00.0000000Z": the moment in UTC with seven fractional digits.
std::string FormatRoundTrip(eng::WallClock::TimePoint t);
/// Reads the round-trip form (fraction optional, 'Z' required). False for anything else.
bool ParseRoundTrip(std::string_view text, eng::WallClock::TimePoint& out);
/// 100-nanosecond intervals since 0001-01-01 00:00:00 UTC.
int64_t TicksSinceYearOne(eng::WallClock::TimePoint t);

/// Whether a link from the manifest may be opened: https, a host, no user part, no blank or
/// control character. Anything else could open a local file, another program, or a page that
/// poses as someone else.
bool IsOpenableLink(std::string_view url);
/// A link as it may appear in a log: control characters escaped, at most 80 characters.
std::string LinkForLog(std::string_view url);

}  // namespace vostamar::CrossPromo

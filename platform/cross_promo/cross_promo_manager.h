#pragma once
// The cross-promotion service. Once per launch it fetches the manifest of promoted games, decides
// whether the promotion may be offered yet (days since the first launch on this machine, at least
// one item active today), downloads every item's artwork into a disk cache, one image at a time,
// and then reports itself ready; the title's button and screen read the active items and the
// images from it. It lives from start-up to the end of the process (one per process).
//
// This build names no server: with an empty manifest address nothing is fetched, the manager is
// never ready, and button and screen never show. `--cross-promo-manifest URL` names one for a try.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/cross_promo/cross_promo_manifest.h"

namespace eng {
class Texture;
}

namespace vostamar::CrossPromo {

class CrossPromoScreen;

class CrossPromoManager : public eng::Behaviour {
 public:
  /// The stored moment of the first launch (UTC, round-trip form), written once.
  static constexpr const char* FirstLaunchKey = "FirstLaunchDate";
  /// The application's package identifier, sent as the statistics record's `From`.
  static constexpr const char* kPackageIdentifier = "org.vostamar.game";
  /// Artwork larger than this on either side is refused before it is decoded (downloads and
  /// cache files alike), so a hostile manifest cannot make the game hold a huge picture.
  static constexpr int kMaxArtworkSide = 2048;
  /// Cache files larger than this are refused unread (the download cap of the HTTP client).
  static constexpr size_t kMaxArtworkBytes = 8u << 20;

  /// The one manager; none before the first wakes or after it is destroyed.
  static eng::Ref<CrossPromoManager> Instance;
  /// A manifest address given on the command line; replaces `manifestUrl` when not empty.
  static std::string manifestUrlOverride;

  std::string manifestUrl;     ///< The manifest's address; empty: nothing is fetched (empty).
  std::string iosManifestUrl;  ///< The address for another platform; not used (empty).
  /// Show the screen as soon as the promotion may be offered (once ready) (false).
  bool showOnStart = false;
  /// The screen; the title's screen registers itself here when it starts.
  eng::Ref<CrossPromoScreen> crossPromoScreen;
  std::string _cacheFolderName = "CrossPromo";  ///< Below the save folder ("CrossPromo").

  // -- Run-time state --
  bool IsReady = false;           ///< The manifest is in, the conditions held, the artwork ran.
  eng::Event<> OnCrossPromoReady;  ///< Raised once, when the manager becomes ready.

  /// The manifest, or null when none was read.
  const CrossPromoManifest* Manifest() const { return _manifest ? &*_manifest : nullptr; }
  const CrossPromoManifest* GetManifest() const { return Manifest(); }
  /// The manifest address in use.
  const std::string& ActiveManifestUrl() const;
  /// True while the screen is shown (or its Escape close is pending).
  static bool IsShowed();

  /// Opens the screen when ready; warns otherwise.
  void ShowCrossPromo();
  /// The items to promote today (local date), in order, dated ones in their evergreen's place.
  std::vector<CrossPromoItem> GetActiveItems() const;
  /// The image of `url` from memory or the disk cache; null when there is none.
  std::shared_ptr<eng::Texture> GetTexture(const std::string& url);
  /// Whether the promotion may be offered now: the days since the first launch and an active
  /// item. With `showOnStart` it asks for the screen (shown once the manager is ready).
  bool CheckPromoConditions();
  /// Whether an active item is on sale (a discount that is not blank).
  bool CheckHasSale() const;
  /// The cache file of `url`: "<save folder>/CrossPromo/<md5 of url>.png".
  std::string GetLocalFilePath(const std::string& url) const;
  /// The lower-case hexadecimal MD5 digest of `input`.
  static std::string GetMd5String(const std::string& input);

  eng::Coroutine InitializeRoutine();
  eng::Coroutine DownloadManifest();
  eng::Coroutine DownloadAllArtwork();
  eng::Coroutine DownloadImageList(std::vector<CrossPromoItem> items);
  eng::Coroutine DownloadImage(std::string gameId, std::string url);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<CrossPromoManager>& f);
  const char* typeName() const override { return "CrossPromoManager"; }

 private:
  /// Decodes a cache file; false with `error` (unreadable: `readError` set).
  bool LoadCacheFile(const std::string& path, std::shared_ptr<eng::Texture>& out,
                     std::string& error, bool& readError) const;

  std::optional<CrossPromoManifest> _manifest;
  std::unordered_map<std::string, std::shared_ptr<eng::Texture>> _cachedTextures;
  /// The screen was asked for before the manager was ready: it opens once ready.
  bool showPending_ = false;
  bool duplicate_ = false;
};

}  // namespace vostamar::CrossPromo

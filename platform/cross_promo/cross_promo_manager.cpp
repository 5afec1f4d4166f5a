/*
 * Runs the promotion from manifest to screen as one chain of coroutines. Start launches
 * InitializeRoutine, which stores the first-launch date, fetches and parses the manifest, checks
 * the conditions, loads the artwork and only then sets IsReady and raises the event. A failed
 * manifest or unmet conditions end the chain with IsReady still false, while a failed image is
 * just logged and skipped. Pictures live in _cachedTextures, keyed by address, and as PNG files on
 * disk, which later launches read instead of downloading again.
 */
#include "platform/cross_promo/cross_promo_manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/md5.h"
#include "engine/services/preferences.h"
#include "engine/services/wall_clock.h"
#include "platform/cross_promo/cross_promo_screen.h"

namespace vostamar::CrossPromo {
namespace fs = std::filesystem;

eng::Ref<CrossPromoManager> CrossPromoManager::Instance;
std::string CrossPromoManager::manifestUrlOverride;

namespace {

// What a failed request says, for the log lines.
std::string RequestErrorText(const eng::HttpResponse& r) {
  // A transport error gives its name and any message; otherwise the status is the reason, such as
  // "HTTP 404".
  if (r.error != eng::HttpError::None)
    return std::string(eng::HttpErrorName(r.error)) + (r.message.empty() ? "" : ": " + r.message);
  return "HTTP " + std::to_string(r.status);
}

// Takes the pixels out of `image`, so callers must be done with them.
std::shared_ptr<eng::Texture> ToTexture(eng::HttpImage&& image) {
  auto texture = std::make_shared<eng::Texture>();
  texture->wrap = eng::Texture::Wrap::Clamp;
  texture->SetPixels(image.width, image.height, std::move(image.rgba));
  return texture;
}

// Cancels its request when the sequence holding it ends early (its object destroyed).
struct RequestGuard {
  eng::HttpRequest r;
  ~RequestGuard() { r.Cancel(); }
};

bool Blank(const std::string& s) {
  // An empty string counts as blank. The cast is needed because isspace is undefined for negative
  // char values.
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

void CrossPromoManager::Describe(eng::Fields<CrossPromoManager>& f) {
  f.Field("manifestUrl", &CrossPromoManager::manifestUrl);
  f.Field("iosManifestUrl", &CrossPromoManager::iosManifestUrl);
  f.Field("showOnStart", &CrossPromoManager::showOnStart);
  f.Field("crossPromoScreen", &CrossPromoManager::crossPromoScreen);
  f.Field("_cacheFolderName", &CrossPromoManager::_cacheFolderName);
}

void CrossPromoManager::Awake() {
  if (CrossPromoManager* other = Instance.get(); other && other != this) {
    // Start tests this flag, so a second manager does not begin its own downloads even if Start
    // still runs before it is destroyed.
    duplicate_ = true;
    eng::Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void CrossPromoManager::Start() {
  if (duplicate_) return;
  StartCoroutine(InitializeRoutine());
}

void CrossPromoManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the real manager.
  if (Instance.get() == this) Instance = nullptr;
}

const std::string& CrossPromoManager::ActiveManifestUrl() const {
  return manifestUrlOverride.empty() ? manifestUrl : manifestUrlOverride;
}

bool CrossPromoManager::IsShowed() {
  CrossPromoManager* m = Instance.get();
  CrossPromoScreen* screen = m ? m->crossPromoScreen.get() : nullptr;
  return screen && screen->IsShowed;
}

eng::Coroutine CrossPromoManager::InitializeRoutine() {
  // Must come before CheckPromoConditions, which reads this date and refuses when it is absent.
  // Later launches keep the stored value, so the days count from the first one.
  if (!eng::Preferences::HasKey(FirstLaunchKey)) {
    eng::Preferences::SetString(FirstLaunchKey, FormatRoundTrip(eng::WallClock::Now()));
    eng::Preferences::Save();
  }
  co_await DownloadManifest();
  if (!_manifest || !_manifest->hasItems || !CheckPromoConditions()) co_return;
  co_await DownloadAllArtwork();
  // Set before the event because listeners call back into CheckPromoConditions and ShowCrossPromo,
  // which both test it.
  IsReady = true;
  OnCrossPromoReady.Invoke();
  eng::Log::Info("[CrossPromo] Ready to show.");
  // With showOnStart, a listener that calls CheckPromoConditions during the event shows the screen
  // itself and clears this flag, so the screen is opened here only if none did.
  if (showPending_) {
    showPending_ = false;
    ShowCrossPromo();
  }
}

eng::Coroutine CrossPromoManager::DownloadManifest() {
  const std::string& base = ActiveManifestUrl();
  if (base.empty()) {
    eng::Log::Info("[CrossPromo] No manifest address is set: nothing is promoted.");
    co_return;
  }
  eng::HttpClient* client = eng::HttpClient::Get();
  if (!client) co_return;
  // The changing tick count makes each request's address differ, so a cached older manifest is not
  // served. It is joined with "&" when the address already has a query.
  const std::string url = base + (base.find('?') == std::string::npos ? "?t=" : "&t=") +
                          std::to_string(TicksSinceYearOne(eng::WallClock::Now()));
  // The answer lands in shared state: the sequence may be gone by the time it comes.
  auto answer = std::make_shared<std::optional<eng::HttpResponse>>();
  // The guard lives in the coroutine frame, so destroying the sequence during the wait cancels the
  // request.
  RequestGuard request{client->GetText(
      url, [answer](const eng::HttpResponse& r) { *answer = r; }, {}, &gameObject())};
  co_await eng::WaitUntil([&request] { return !request.r.pending(); });
  if (!*answer) co_return;  // cancelled
  const eng::HttpResponse& response = **answer;
  if (!response.ok()) {
    eng::Log::Error("[CrossPromo] Manifest Error: " + RequestErrorText(response));
    co_return;
  }
  // Parsed into a local, so a failed parse leaves _manifest untouched.
  CrossPromoManifest manifest;
  std::string error;
  if (!ParseManifest(response.body, manifest, error)) {
    eng::Log::Error("[CrossPromo] Parse Error: " + error);
    co_return;
  }
  _manifest = std::move(manifest);
}

bool CrossPromoManager::CheckPromoConditions() {
  // Without a manifest one day is required, though the item check below then refuses anyway.
  const int required = _manifest ? _manifest->daysSinceFirstLaunch : 1;
  eng::WallClock::TimePoint first;
  bool daysPassed = false;
  // A missing or unreadable date counts as not enough days.
  if (ParseRoundTrip(eng::Preferences::GetString(FirstLaunchKey), first)) {
    // Days are fractional and measured from the exact moment: 36 hours give 1.5, which meets a
    // requirement of 1 but not of 2.
    const std::chrono::duration<double, std::ratio<86400>> days = eng::WallClock::Now() - first;
    daysPassed = days.count() >= required;
  }
  if (!daysPassed || GetActiveItems().empty()) return false;
  if (showOnStart) {
    // The start-up check runs before the artwork is in: the show waits for the manager.
    showPending_ = !IsReady;
    if (IsReady) ShowCrossPromo();
  }
  return true;
}

std::vector<CrossPromoItem> CrossPromoManager::GetActiveItems() const {
  if (!_manifest || !_manifest->hasItems) return {};
  // The date is read on each call, so the list can change when midnight passes during a session.
  return ActiveItems(*_manifest, eng::WallClock::LocalToday());
}

bool CrossPromoManager::CheckHasSale() const {
  for (const CrossPromoItem& item : GetActiveItems())
    if (!Blank(item.discount)) return true;
  return false;
}

void CrossPromoManager::ShowCrossPromo() {
  if (!IsReady) {
    eng::Log::Warning("[CrossPromo] Not ready yet.");
    return;
  }
  eng::Log::Info("[CrossPromo] Show triggered!");
  if (CrossPromoScreen* screen = crossPromoScreen.get()) screen->Show();
}

eng::Coroutine CrossPromoManager::DownloadAllArtwork() {
  std::error_code ec;
  fs::create_directories(fs::path(eng::Files::persistentDataPath()) / _cacheFolderName, ec);
  // Not fatal: the downloads go on and their textures are still held in memory for this run.
  if (ec) eng::Log::Error("[CrossPromo] Could not create cache dir: " + ec.message());
  if (_manifest) co_await DownloadImageList(_manifest->items);
}

// The list is taken by value so that the coroutine owns it across its waits. Each image is awaited
// before the next starts.
eng::Coroutine CrossPromoManager::DownloadImageList(std::vector<CrossPromoItem> items) {
  for (const CrossPromoItem& item : items) {
    co_await DownloadImage(item.gameId, item.imageUrl);
    co_await DownloadImage(item.gameId, item.smallImageUrl);
  }
}

bool CrossPromoManager::LoadCacheFile(const std::string& path,
                                      std::shared_ptr<eng::Texture>& out, std::string& error,
                                      bool& readError) const {
  // Tells the two kinds of failure apart: true when the file could not be accessed, false when its
  // contents were refused for size or did not decode.
  readError = false;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    readError = true;
    error = ec.message();
    return false;
  }
  // Tested before reading, so an oversized file is never loaded. The limit is 8 << 20, or
  // 8,388,608 bytes, and a file of exactly that size still passes.
  if (size > kMaxArtworkBytes) {
    error = "the file is larger than " + std::to_string(kMaxArtworkBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open ends up here too: its stream is in a failed state without having
  // reached the end.
  if (!in.good() && !in.eof()) {
    readError = true;
    error = "the file could not be read";
    return false;
  }
  eng::HttpImage image;
  if (!eng::DecodeImageBytes(bytes, kMaxArtworkSide, image, error)) return false;
  out = ToTexture(std::move(image));
  return true;
}

// The strings are passed by value because they are still used after the wait for the network.
eng::Coroutine CrossPromoManager::DownloadImage(std::string gameId, std::string url) {
  if (url.empty()) co_return;
  const std::string path = GetLocalFilePath(url);
  // The disk comes first: a usable file fills the memory cache and no request is made. An unusable
  // one is only logged, and a successful download below replaces it.
  if (eng::Files::Exists(path)) {
    std::shared_ptr<eng::Texture> texture;
    std::string error;
    bool readError = false;
    if (LoadCacheFile(path, texture, error, readError)) {
      _cachedTextures[url] = std::move(texture);
      co_return;
    }
    if (readError)
      eng::Log::Warning("[CrossPromo] Error reading cached image for " + gameId + ": " + error +
                        ". Will attempt to re-download.");
    else
      eng::Log::Warning("[CrossPromo] Failed to LoadImage from local file for " + gameId +
                        ". Will attempt to re-download.");
  }
  // An address already loaded in this run, for instance one shared by two items, is not fetched
  // again.
  if (_cachedTextures.count(url)) co_return;
  eng::HttpClient* client = eng::HttpClient::Get();
  if (!client) co_return;
  eng::HttpOptions options;
  options.maxImageSide = kMaxArtworkSide;
  struct Answer {
    std::optional<eng::HttpResponse> response;
    std::optional<eng::HttpImage> image;
  };
  // Shared with the completion, which may outlive this coroutine. The decoded image is copied into
  // it because it is used after the callback has returned.
  auto answer = std::make_shared<Answer>();
  RequestGuard request{client->GetImage(
      url,
      [answer](const eng::HttpResponse& r, const eng::HttpImage* decoded) {
        answer->response = r;
        if (decoded) answer->image = *decoded;
      },
      options, &gameObject())};
  co_await eng::WaitUntil([&request] { return !request.r.pending(); });
  if (!answer->response) co_return;
  if (!answer->response->ok() || !answer->image) {
    eng::Log::Error("[CrossPromo] Image Error (" + gameId + "): " +
                    RequestErrorText(*answer->response) + " URL: " + LinkForLog(url));
    co_return;
  }
  std::string png, error;
  // Encoding must come first, since ToTexture on the next line moves the pixels away.
  const bool encoded = eng::EncodePng(*answer->image, png, error);
  // Stored whether or not the file can be saved, so a full disk costs only a new download at the
  // next launch.
  _cachedTextures[url] = ToTexture(std::move(*answer->image));
  if (!encoded || !eng::Files::AtomicWrite(path, png))
    eng::Log::Warning("[CrossPromo] Failed to save image to disk for " + gameId + ": " +
                      (encoded ? std::string("the cache file could not be written") : error));
}

std::shared_ptr<eng::Texture> CrossPromoManager::GetTexture(const std::string& url) {
  // Memory first, then disk, never the network. A miss is not remembered, so a later call looks at
  // the disk again.
  if (auto it = _cachedTextures.find(url); it != _cachedTextures.end()) return it->second;
  if (url.empty()) return nullptr;
  const std::string path = GetLocalFilePath(url);
  if (!eng::Files::Exists(path)) return nullptr;
  std::shared_ptr<eng::Texture> texture;
  std::string error;
  bool readError = false;
  if (!LoadCacheFile(path, texture, error, readError)) {
    // A file that was read but refused gives null without a log line.
    if (readError) eng::Log::Warning("[CrossPromo] Failed to load texture from disk: " + error);
    return nullptr;
  }
  _cachedTextures[url] = texture;
  return texture;
}

std::string CrossPromoManager::GetLocalFilePath(const std::string& url) const {
  // The digest turns any address into a fixed name of 32 hexadecimal digits without characters a
  // file system rejects. The ending is ".png" whatever the source format, because downloads are
  // re-encoded before saving.
  return (fs::path(eng::Files::persistentDataPath()) / _cacheFolderName /
          (GetMd5String(url) + ".png"))
      .string();
}

std::string CrossPromoManager::GetMd5String(const std::string& input) { return eng::Md5Hex(input); }

}  // namespace vostamar::CrossPromo

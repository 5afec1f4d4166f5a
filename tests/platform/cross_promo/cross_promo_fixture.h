#pragma once
// A promotion server on 127.0.0.1 for the cross-promotion tests: a manifest (with "{base}"
// replaced by its address), images, and the statistics path, each answer settable and each
// request counted; and a world with the engine, a save folder and the manager.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/http.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/services/wall_clock.h"
#include "platform/cross_promo/cross_promo_item_ui.h"
#include "platform/cross_promo/cross_promo_manager.h"

namespace testing_cross_promo {

/// A PNG file of w x h pixels of one colour.
inline std::string Png(int w, int h, uint8_t r = 200, uint8_t g = 120, uint8_t b = 40) {
  eng::HttpImage image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  std::string png, error;
  eng::EncodePng(image, png, error);
  return png;
}

class PromoServer {
 public:
  PromoServer() {
    server.Get("/manifest.json", [this](const httplib::Request&, httplib::Response& res) {
      Count("/manifest.json");
      std::lock_guard<std::mutex> lock(mutex);
      std::string body = manifest;
      for (size_t at = body.find("{base}"); at != std::string::npos; at = body.find("{base}"))
        body.replace(at, 6, Base());
      res.status = manifestStatus;
      res.set_content(body, "application/json");
    });
    server.Get(R"(/images/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      std::lock_guard<std::mutex> lock(mutex);
      auto it = images.find(req.matches[1].str());
      if (it == images.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
    server.Post("/api/v1/cross-promo/stats", [this](const httplib::Request& req,
                                                     httplib::Response& res) {
      Count(req.path);
      std::lock_guard<std::mutex> lock(mutex);
      statsBodies.push_back(req.get_header_value("Content-Type") + " " + req.body);
      res.status = statsStatus;
      res.set_content("{}", "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    listener = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    server.stop();
    listener.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    return hits[path];
  }
  int AllHits() {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (auto& [p, c] : hits) n += c;
    return n;
  }
  void Set(std::function<void(PromoServer&)> change) {
    std::lock_guard<std::mutex> lock(mutex);
    change(*this);
  }

  // Guarded by `mutex` (use Set).
  std::string manifest;
  int manifestStatus = 200;
  std::map<std::string, std::string> images;
  int statsStatus = 200;
  std::vector<std::string> statsBodies;

 private:
  void Count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    ++hits[path];
  }
  httplib::Server server;
  std::thread listener;
  int port = 0;
  std::mutex mutex;
  std::map<std::string, int> hits;
};

/// A manifest of two evergreen games, shown from the first launch on (0 days).
inline const char* kTwoGames = R"({
  "daysSinceFirstLaunch": 0, "discordUrl": "https://chat.example.org/x", "twitterUrl": "",
  "youtubeUrl": "",
  "items": [
    {"gameId": "tide", "title": "Tidewright", "genre": "Trading",
     "imageUrl": "{base}/images/tide.png", "smallImageUrl": "{base}/images/tide_small.png",
     "androidUrl": "https://store.example.org/tide", "discount": "-40%"},
    {"gameId": "oak", "title": "Hollow <b>Oak</b>", "genre": "Puzzles",
     "imageUrl": "{base}/images/oak.png", "smallImageUrl": "",
     "androidUrl": "", "buttonText": "Pre-order", "isPreorder": true}
  ]})";

/// The engine with all game types, its own save folder and clock, and a manager to start.
class PromoWorld {
 public:
  PromoWorld() {
    eng::WallClock::SetForTesting([this] { return now; });
    vostamar::RegisterAllGameTypes(
        eng::Content::Install(h->engine(), VOSTAMAR_SOURCE_DIR "/content").types());
  }
  ~PromoWorld() {
    h.reset();
    eng::WallClock::SetForTesting(nullptr);
    vostamar::CrossPromo::CrossPromoManager::manifestUrlOverride.clear();
    vostamar::CrossPromo::CrossPromoItemUI::StatsUrl.clear();
  }
  /// A manager (as a new launch: the last one is destroyed first).
  vostamar::CrossPromo::CrossPromoManager* Launch(const std::string& manifestUrl,
                                                  bool showOnStart = false) {
    if (manager) eng::Destroy(&manager->gameObject());
    h->Step();
    auto* go = h->scene().CreateGameObject("CrossPromoManager");
    go->SetActive(false);
    manager = go->AddComponent<vostamar::CrossPromo::CrossPromoManager>();
    manager->manifestUrl = manifestUrl;
    manager->showOnStart = showOnStart;
    go->SetActive(true);
    return manager;
  }
  /// Steps frames until `done` (or 5 s of wall time); false on the time limit.
  bool StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      h->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Steps until the client has had nothing in flight for ten frames in a row (one image is
  /// asked for only after the last one came).
  void Settle() {
    int quiet = 0;
    StepUntil([&] {
      quiet = eng::HttpClient::Of(h->engine()).pendingCount() == 0 ? quiet + 1 : 0;
      return quiet >= 10;
    });
  }

  eng::WallClock::TimePoint now = eng::WallClock::TimePoint(std::chrono::hours(24 * 20000));
  eng::ScopedSaveFolder save;
  std::unique_ptr<eng::EngineHarness> h = std::make_unique<eng::EngineHarness>();
  vostamar::CrossPromo::CrossPromoManager* manager = nullptr;
};

}  // namespace testing_cross_promo

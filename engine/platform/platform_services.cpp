/*
 * Collects callbacks under one mutex, each tagged with the engine current when it was posted, and
 * runs them in that engine's PreUpdate, followed by deep links. Posting also adds the module to
 * the current engine, since without it nothing would empty the queue.
 */
#include "engine/platform/platform_services.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/deep_links.h"

namespace eng {

namespace {
struct Posted {
  Engine* engine;  ///< The engine current when it was posted; null for any.
  std::function<void()> fn;
};
std::mutex g_mutex;
std::vector<Posted> g_posted;
}  // namespace

PlatformServices::~PlatformServices() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::erase_if(g_posted, [this](const Posted& p) { return p.engine == &engine_; });
}

PlatformServices& PlatformServices::Of(Engine& engine) {
  if (auto* m = engine.GetModule<PlatformServices>()) return *m;
  return *engine.AddModule(std::make_unique<PlatformServices>(engine));
}

void PlatformServices::EnsureOnCurrentEngine() {
  if (Engine* e = Engine::Current()) Of(*e);
}

void PlatformServices::Post(std::function<void()> fn) {
  if (!fn) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_posted.push_back({Engine::Current(), std::move(fn)});
  }
  EnsureOnCurrentEngine();
}

void PlatformServices::PreUpdate() {
  std::vector<std::function<void()>> now;
  {
    // The callbacks are moved out under the lock and run after it is released, so one may call
    // Post without a deadlock; what it posts waits for a later PreUpdate. Entries of other engines
    // stay queued in their order.
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Posted> later;
    for (auto& p : g_posted) {
      if (!p.engine || p.engine == &engine_)
        now.push_back(std::move(p.fn));
      else
        later.push_back(std::move(p));
    }
    g_posted.swap(later);
  }
  for (auto& fn : now) {
    // An exception is logged here, so one failing callback does not stop the rest.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Platform service answer failed: ") + e.what());
    } catch (...) {
      Log::Error("Platform service answer failed");
    }
  }
  DeepLinks::Poll();
  DeepLinks::DeliverHeld();
}

void PlatformServices::DropPosted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_posted.clear();
}

}  // namespace eng

#include "engine/platform/platform_services.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/deep_links.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_posted;
}  // namespace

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
    g_posted.push_back(std::move(fn));
  }
  EnsureOnCurrentEngine();
}

void PlatformServices::RunPosted() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    now.swap(g_posted);
  }
  for (auto& fn : now) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Platform service answer failed: ") + e.what());
    } catch (...) {
      Log::Error("Platform service answer failed");
    }
  }
}

void PlatformServices::DropPosted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_posted.clear();
}

void PlatformServices::PreUpdate() {
  RunPosted();
  DeepLinks::Poll();
  DeepLinks::DeliverHeld();
}

}  // namespace eng

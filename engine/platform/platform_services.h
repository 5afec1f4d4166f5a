#pragma once
// The engine module behind the platform services: in PreUpdate it runs the answers the services
// have posted (game services, review) and hands over deep links, all on the main thread. The
// services add it to the current engine on first use.
#include <functional>

#include "engine/core/engine.h"

namespace eng {

class PlatformServices : public EngineModule {
 public:
  explicit PlatformServices(Engine&) {}

  /// The engine's module, added on first use.
  static PlatformServices& Of(Engine& engine);
  /// Makes sure the current engine has the module (nothing without an engine).
  static void EnsureOnCurrentEngine();

  /// Queues `fn` for the next PreUpdate of whichever engine runs the module (thread-safe). An
  /// answer never comes inside the call that asked for it.
  static void Post(std::function<void()> fn);
  /// Runs what is queued now (the module's PreUpdate; tests). Exceptions are logged.
  static void RunPosted();
  /// Drops what is queued (tests).
  static void DropPosted();

  void PreUpdate() override;
};

}  // namespace eng

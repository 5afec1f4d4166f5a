#pragma once
// The engine module behind the platform services: in PreUpdate it runs the answers the services
// have posted (game services, review) and hands over deep links, all on the main thread. The
// services add it to the current engine on first use.
#include <functional>

#include "engine/core/engine.h"

namespace eng {

class PlatformServices : public EngineModule {
 public:
  explicit PlatformServices(Engine& engine) : engine_(engine) {}
  /// Drops the answers posted for this engine: nothing of its objects is called after it.
  ~PlatformServices() override;

  /// The engine's module, added on first use.
  static PlatformServices& Of(Engine& engine);
  /// Makes sure the current engine has the module (nothing without an engine).
  static void EnsureOnCurrentEngine();

  /// Queues `fn` for the next PreUpdate of the current engine (thread-safe; without an engine,
  /// of the next engine to run the module). An answer never comes inside the call that asked.
  static void Post(std::function<void()> fn);
  /// Drops what is queued (tests).
  static void DropPosted();

  /// Runs the answers posted for this engine, then hands over deep links.
  void PreUpdate() override;

 private:
  Engine& engine_;
};

}  // namespace eng

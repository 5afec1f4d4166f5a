#pragma once
// The engine: scenes, time, timed sequences, the frame loop and the optional back ends (modules).
//
// Frame order of RunFrame: modules' PreFrame (input, window events); fixed steps (0.02 s of scaled
// time, at most 8 a frame), each: start phase, FixedUpdate, modules' FixedStep (physics and its
// contact callbacks), WaitForFixedUpdate sequences; start phase; modules' PreUpdate; Update;
// modules' PostUpdate; timed sequences; modules' PreLateUpdate (animators); LateUpdate; modules' PostLateUpdate (tweens); modules'
// Render; delayed destructions due; deferred destruction (memory).
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/time.h"
#include "engine/core/update_list.h"

namespace eng {

class Behaviour;
class GameObject;
class Object;
class Scene;
class SceneManager;

/// A back end or service plugged into the frame loop. Modules are called in the order added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void PreFrame() {}
  virtual void FixedStep() {}
  virtual void PreUpdate() {}
  virtual void PostUpdate() {}
  /// After the timed sequences, before LateUpdate (the animators).
  virtual void PreLateUpdate() {}
  virtual void PostLateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
};

/// The application as the game sees it: quit requests and focus.
class Application {
 public:
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool isFocused() const { return focused_; }
  /// The application's version ("0.1.0"), from the build.
  static const char* version();
  /// Called by the window back end.
  void SetFocused(bool focused);
  int targetFrameRate = -1;  ///< Frames per second; -1 for no cap.
  Event<bool> focusChanged;
  Event<> quitting;

 private:
  bool quitRequested_ = false;
  bool focused_ = true;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine whose time and scenes the static accessors use (the last one created).
  static Engine* Current();

  SceneManager& scenes() { return *scenes_; }
  TimeState& time() { return time_; }
  CoroutineScheduler& coroutines() { return coroutines_; }
  Application& application() { return application_; }

  /// Runs one frame; `realDelta` in real seconds (clamped to maximumDeltaTime for game time).
  void RunFrame(float realDelta);
  /// Runs the quit notifications (OnApplicationQuit) once.
  void NotifyQuit();
  /// True while the engine destroys its scenes on the way out (back ends stay quiet then).
  bool shuttingDown() const { return shuttingDown_; }

  template <class T>
  T* AddModule(std::unique_ptr<T> module) {
    T* raw = module.get();
    modules_.push_back({std::type_index(typeid(T)), std::move(module)});
    return raw;
  }
  template <class T>
  T* GetModule() const {
    for (auto& m : modules_)
      if (m.type == std::type_index(typeid(T))) return static_cast<T*>(m.module.get());
    for (auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.module.get())) return t;
    return nullptr;
  }

  // Lifecycle bookkeeping used by GameObject and Behaviour.
  void QueueStart(Behaviour& b);
  void AddToUpdateLists(Behaviour& b);
  void RemoveFromUpdateLists(Behaviour& b);
  void DestroyLater(Object* object, float delaySeconds);
  /// Runs the pending Start calls (loops while Starts create new behaviours).
  void RunStartPhase();
  void RunFixedStep();

  /// Behaviours currently receiving each callback (for diagnostics and tests).
  size_t updateListSize() const;

  /// While a batch is open, new objects stay inactive and get no Awake/OnEnable; closing the
  /// outermost batch activates them in creation order (so a loaded scene or an instanced
  /// template is fully wired before its first Awake).
  void BeginActivationBatch() { ++batchDepth_; }
  void EndActivationBatch();
  bool inActivationBatch() const { return batchDepth_ > 0; }
  void AddToBatch(GameObject& go);
  void NoteDeadComponent(GameObject& go);

 private:
  struct ModuleEntry {
    std::type_index type;
    std::unique_ptr<EngineModule> module;
  };
  struct DelayedDestroy {
    double time;
    uint32_t index, generation;
  };
  using Method = void (Behaviour::*)();
  void Dispatch(UpdateList list, Method m);
  void CompactList(UpdateList list);

  TimeState time_;
  std::unique_ptr<SceneManager> scenes_;
  CoroutineScheduler coroutines_;
  Application application_;
  std::vector<ModuleEntry> modules_;
  std::vector<Behaviour*> lists_[kUpdateListCount];  ///< Indexed by UpdateList.
  bool listDirty_[kUpdateListCount] = {false, false, false};
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<DelayedDestroy> delayed_;
  bool quitNotified_ = false;
  bool shuttingDown_ = false;
  int batchDepth_ = 0;
  std::vector<Ref<GameObject>> batch_;
  std::vector<Ref<GameObject>> deadComponents_;
  Connection focusConnection_;
  Engine* previous_ = nullptr;
};

class ActivationBatch {
 public:
  explicit ActivationBatch(Engine& e) : e_(e) { e_.BeginActivationBatch(); }
  ~ActivationBatch() { e_.EndActivationBatch(); }
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;

 private:
  Engine& e_;
};

/// Steps an engine at a fixed delta, for tests and headless runs.
class EngineHarness {
 public:
  explicit EngineHarness(float delta = 1.0f / 60.0f);
  Engine& engine() { return engine_; }
  Scene& scene();
  void Step(int frames = 1);
  void StepSeconds(float seconds);
  float delta;

 private:
  Engine engine_;
};

}  // namespace eng

#include "engine/core/scene.h"

/*
 * Runs the engine's lifetime and frame loop. RunFrame advances the clocks, then takes modules,
 * behaviours and timed sequences through their phases, and leaves destruction for the end. A
 * behaviour enters through QueueStart, gets Start in RunStartPhase, and only then joins the update
 * lists that Dispatch walks. Callbacks may create, disable or destroy objects midway, so lists are
 * swapped out before a walk or keep null holes until it ends. The current engine is a shared
 * static that the constructor, RunFrame and the destructor set.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
}  // namespace

namespace detail {
// Defined out of line so that the Event template needs no logging header.
void LogListenerException(const char* what) {
  Log::Error(std::string("Exception in an event listener: ") + what);
}
}  // namespace detail

const char* Application::version() { return VOSTAMAR_VERSION; }

// Repeated values are dropped, and the field is set before the event so that listeners already
// read the new state.
void Application::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  focusChanged.Invoke(focused);
}

Engine::Engine() : scenes_(std::make_unique<SceneManager>(this)) {
  previous_ = g_current;
  g_current = this;
  Time::SetCurrent(&time_);
  focusConnection_ = application_.focusChanged.Connect([this](bool focused) {
    for (Scene* s : scenes_->AllScenes())
      for (auto& go : s->objects())
        for (Behaviour* b : go->GetComponents<Behaviour>())
          if (b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
  });
}

// Makes itself current first, so callbacks during teardown reach this engine and its clock. Scenes
// go while sequences and modules still exist; afterwards the engine that was current at
// construction is restored.
Engine::~Engine() {
  shuttingDown_ = true;
  Time::SetCurrent(&time_);
  g_current = this;
  scenes_->DestroyEverything();
  coroutines_.StopAll();
  modules_.clear();
  scenes_.reset();
  g_current = previous_ == this ? nullptr : previous_;
  Time::SetCurrent(g_current ? &g_current->time_ : nullptr);
}

Engine* Engine::Current() { return g_current; }

// The two flags keep a behaviour from being queued twice or started again.
void Engine::QueueStart(Behaviour& b) {
  auto& d = b.engineData();
  if (d.started || d.startQueued) return;
  d.startQueued = true;
  pendingStart_.push_back(Ref<Behaviour>(&b));
}

void Engine::AddToUpdateLists(Behaviour& b) {
  auto& d = b.engineData();
  for (int i = 0; i < kUpdateListCount; ++i) {
    // Bit i of overrides stands for list i: a value of 5 (binary 101) joins lists 0 and 2. An
    // index of 0 or more means it is already listed.
    if (!(d.overrides & (1u << i)) || d.listIndex[i] >= 0) continue;
    d.listIndex[i] = static_cast<int>(lists_[i].size());
    lists_[i].push_back(&b);
  }
}

// Leaves a null instead of erasing, since Dispatch may be walking this list and the other
// behaviours' stored indices must stay true.
void Engine::RemoveFromUpdateLists(Behaviour& b) {
  auto& d = b.engineData();
  for (int i = 0; i < kUpdateListCount; ++i) {
    if (d.listIndex[i] < 0) continue;
    lists_[i][static_cast<size_t>(d.listIndex[i])] = nullptr;
    d.listIndex[i] = -1;
    listDirty_[i] = true;
  }
}

// Closes the holes in order and rewrites the stored indices: [A, null, B] becomes [A, B], with B's
// index going from 2 to 1.
void Engine::CompactList(UpdateList which) {
  const int list = static_cast<int>(which);
  if (!listDirty_[list]) return;
  listDirty_[list] = false;
  auto& v = lists_[list];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r) {
    if (!v[r]) continue;
    v[r]->engineData().listIndex[list] = static_cast<int>(w);
    v[w++] = v[r];
  }
  v.resize(w);
}

void Engine::Dispatch(UpdateList list, Method m) {
  auto& v = lists_[static_cast<int>(list)];
  const size_t n = v.size();  // behaviours added meanwhile start next time
  // Walks by index because a callback may grow the vector and move its storage.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = v[i];
    if (!b) continue;
    try {
      (b->*m)();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in ") + b->typeName() + ": " + e.what(), &b->gameObject());
    } catch (...) {
      Log::Error(std::string("Exception in ") + b->typeName(), &b->gameObject());
    }
  }
  CompactList(list);
}

size_t Engine::updateListSize() const {
  size_t n = 0;
  for (Behaviour* b : lists_[static_cast<int>(UpdateList::Update)]) n += b ? 1 : 0;
  return n;
}

void Engine::RunStartPhase() {
  // The cap stops Starts that keep creating behaviours from hanging the frame; what is left stays
  // queued for the next start phase.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      Behaviour* b = r.get();
      if (!b) continue;
      auto& d = b->engineData();
      d.startQueued = false;
      if (d.started || !d.enabledCalled) continue;  // a later enable queues it again
      // Set before the call, so a Start that throws is not run again; the behaviour still joins
      // its update lists.
      d.started = true;
      try {
        b->Start();
      } catch (const std::exception& e) {
        Log::Error(std::string("Exception in Start of ") + b->typeName() + ": " + e.what(),
                   &b->gameObject());
      } catch (...) {
        Log::Error(std::string("Exception in Start of ") + b->typeName(), &b->gameObject());
      }
      // Start may have destroyed or disabled its own behaviour.
      if (b->alive() && d.enabledCalled) AddToUpdateLists(*b);
    }
  }
}

void Engine::RunFixedStep() {
  time_.inFixedStep = true;
  ++time_.fixedStepCount;
  // Behaviours created since the last phase get Start before their first FixedUpdate.
  RunStartPhase();
  Dispatch(UpdateList::Fixed, &Behaviour::FixedUpdate);
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->FixedStep();
  coroutines_.TickFixed();
  time_.inFixedStep = false;
}

void Engine::RunFrame(float realDelta) {
  g_current = this;
  Time::SetCurrent(&time_);
  // A NaN, infinite or negative delta becomes a frame of zero length that still runs its phases.
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  time_.realtimeSinceStartup += realDelta;
  // Only realtimeSinceStartup takes the full delta. With a maximum of 0.1 and a time scale of 0.5,
  // a delta of 0.3 adds 0.3 to it, 0.1 to unscaledTime and 0.05 to time.
  float step = std::min(realDelta, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = step;
  time_.unscaledTime += step;
  time_.deltaTime = step * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->PreFrame();

  // Fixed steps; a hitch beyond the step cap slows the simulation instead of spiralling.
  time_.fixedAccumulator += time_.deltaTime;
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  // The tolerance accepts a step that rounding left just short, which can take the accumulator
  // slightly below zero, hence the clamp after the loop.
  while (time_.fixedAccumulator + 1e-7 >= fixed && steps < TimeState::kMaxFixedStepsPerFrame) {
    time_.fixedAccumulator -= fixed;
    time_.fixedTime += fixed;
    ++steps;
    RunFixedStep();
  }
  // Drops whole steps left by the cap but keeps the fraction: at 0.02 a step, 0.25 runs 8 steps,
  // leaves 0.09 and keeps 0.01.
  if (time_.fixedAccumulator >= fixed) time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, fixed);
  if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;

  RunStartPhase();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->PreUpdate();
  Dispatch(UpdateList::Update, &Behaviour::Update);
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->PostUpdate();
  coroutines_.TickFrame();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->PreLateUpdate();
  Dispatch(UpdateList::Late, &Behaviour::LateUpdate);
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->PostLateUpdate();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->Render();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->EndFrame();
  coroutines_.TickEndOfFrame();

  // Delayed destructions that are due.
  if (!delayed_.empty()) {
    std::vector<DelayedDestroy> due;
    // Moves due entries to the tail in request order. They leave delayed_ before Destroy runs, as
    // that may request further delayed destructions.
    auto it = std::stable_partition(delayed_.begin(), delayed_.end(),
                                    [&](const DelayedDestroy& d) { return d.time > time_.time; });
    due.assign(it, delayed_.end());
    delayed_.erase(it, delayed_.end());
    for (auto& d : due)
      if (Object* o = ObjectTable::Resolve(d.index, d.generation)) Destroy(o);
  }
  for (auto& r : deadComponents_)
    if (GameObject* go = r.get()) go->RemoveDeadComponents();
  deadComponents_.clear();
  scenes_->CollectDestroyed();
}

// The deadline is in scaled time, so it holds while the time scale is 0. The handle, unlike a
// pointer, can be checked if the object goes earlier.
void Engine::DestroyLater(Object* object, float delaySeconds) {
  delayed_.push_back({time_.time + delaySeconds, object->handleIndex(), object->handleGeneration()});
}

void Engine::NoteDeadComponent(GameObject& go) { deadComponents_.push_back(Ref<GameObject>(&go)); }

void Engine::AddToBatch(GameObject& go) { batch_.push_back(Ref<GameObject>(&go)); }

// Only the outermost close activates; an unmatched call does nothing.
void Engine::EndActivationBatch() {
  if (batchDepth_ <= 0) return;
  if (--batchDepth_ > 0) return;
  std::vector<Ref<GameObject>> batch;
  batch.swap(batch_);
  // Clears the flag on the whole batch first, so no member is still pending when the first
  // activation runs callbacks.
  for (auto& r : batch)
    if (GameObject* go = r.get()) go->awakePending_ = false;
  for (auto& r : batch)
    if (GameObject* go = r.get()) go->RefreshActiveInHierarchy();
}

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  // Set first, so a quitting listener that calls back in returns at once.
  quitNotified_ = true;
  application_.quitting.Invoke();
  for (Scene* s : scenes_->AllScenes())
    for (auto& go : s->objects())
      for (Behaviour* b : go->GetComponents<Behaviour>())
        if (b->isActiveAndEnabled()) {
          try {
            b->OnApplicationQuit();
          } catch (...) {
            Log::Error("Exception in OnApplicationQuit", &b->gameObject());
          }
        }
}

// ---- EngineHarness ---------------------------------------------------------------------------

EngineHarness::EngineHarness(float d) : delta(d) {}

Scene& EngineHarness::scene() {
  Scene* s = engine_.scenes().GetActiveScene();
  return s ? *s : engine_.scenes().CreateScene("Test");
}

void EngineHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.RunFrame(delta);
}

void EngineHarness::StepSeconds(float seconds) {
  // The small allowance keeps float error from adding a frame: at 1/60, 0.5 s gives 30 frames and
  // 0.51 s rounds up to 31.
  int frames = static_cast<int>(std::ceil(seconds / delta - 1e-4));
  Step(frames);
}

}  // namespace eng

/*
 * Owns the scenes and their objects, and loads, switches and unloads them. Removal has two stages:
 * Destroy is called on the root objects first, and CollectDestroyed frees the memory later, so an
 * object may ask for the unload of its own scene. LoadScene runs DoLoad at once, while the async
 * calls queue an operation that TickOperations later passes to DoLoad or UnloadScene. While a
 * scene is being populated, loading_ makes it the target of creationScene; otherwise that is the
 * active scene.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

// ---- Scene -----------------------------------------------------------------------------------

Scene::Scene(std::string name, int handle, Engine* engine)
    : name_(std::move(name)), handle_(handle), engine_(engine) {}

Scene::~Scene() { objects_.clear(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(std::move(name), this);
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  if (parent) {
    raw->transform().SetParent(parent, false);  // may move it to the parent's scene
  }
  // In an activation batch the object is only registered and awakePending_ is left alone. Outside
  // one, the flag is cleared and the active state refreshed here, after parenting, so that the
  // refresh sees the object's final place in the hierarchy.
  if (engine_ && engine_->inActivationBatch()) {
    engine_->AddToBatch(*raw);
  } else {
    raw->awakePending_ = false;
    raw->RefreshActiveInHierarchy();
  }
  return raw;
}

// Returns a separate list of pointers, so callers can destroy roots while looping over it. Objects
// already destroyed but not yet collected are left out.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (auto& go : objects_)
    if (go->alive() && !go->transform().parent()) roots.push_back(go.get());
  return roots;
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

// An object moved in from another scene goes to the end of objects_, whatever its age.
void Scene::Adopt(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  objects_.push_back(std::move(go));
}

// Gives up ownership without destroying the object. The pointer is moved out before the erase,
// which would otherwise delete it. Null means this scene does not own the object.
std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it->get() == &go) {
      std::unique_ptr<GameObject> out = std::move(*it);
      objects_.erase(it);
      return out;
    }
  }
  return nullptr;
}

void Scene::MoveGameObject(GameObject& root) {
  // The subtree is listed first, so no ownership changes hands while the hierarchy is being
  // walked.
  std::vector<GameObject*> subtree;
  root.VisitHierarchy([&](const GameObject& g) {
    subtree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : subtree) {
    Scene* from = g->scene();
    if (from == this) continue;
    if (from) {
      if (auto owned = from->Release(*g)) Adopt(std::move(owned));
    } else {
      g->scene_ = this;
    }
  }
}

void Scene::DestroyAll() {
  for (GameObject* root : GetRootGameObjects()) Destroy(root);
  CollectDestroyed();
}

void Scene::CollectDestroyed() {
  if (!hasDestroyed_) return;
  // Cleared before anything is freed, so a destruction flagged by one of the destructors below is
  // kept for the next pass.
  hasDestroyed_ = false;
  // Move the dead out first: a destructor must never see a half-erased vector.
  std::vector<std::unique_ptr<GameObject>> dead;
  // Compacts in place and keeps the order: w is the next position to fill and never passes r. With
  // live A, dead B and live C, C moves to position 1 and w ends at 2. Until the first dead object
  // w equals r, and a unique_ptr survives being moved onto itself.
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (objects_[r]->alive())
      objects_[w++] = std::move(objects_[r]);
    else
      dead.push_back(std::move(objects_[r]));
  }
  objects_.resize(w);
  dead.clear();
}

// ---- SceneManager ----------------------------------------------------------------------------

SceneManager::SceneManager(Engine* engine) : engine_(engine) {}
SceneManager::~SceneManager() { DestroyEverything(); }

// The first scene becomes active without raising activeSceneChanged. Handles only count up and are
// shared with the persistent scene, so a stale handle does not match a later scene.
Scene& SceneManager::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name, nextHandle_++, engine_));
  Scene& s = *scenes_.back();
  if (!active_) active_ = &s;
  return s;
}

void SceneManager::UnloadScene(Scene& scene) {
  if (&scene == persistent_.get()) {
    Log::Error("The persistent scene cannot be unloaded.");
    return;
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  // Marked first, so that a callback run by Destroy cannot make this scene active again through
  // SetActiveScene.
  scene.SetLoaded(false);
  for (GameObject* root : scene.GetRootGameObjects()) Destroy(root);
  // OnDestroy callbacks may have loaded or unloaded scenes meanwhile.
  it = std::find_if(scenes_.begin(), scenes_.end(),
                    [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  // Taken out of scenes_ before the events, so listeners can no longer look the scene up, yet the
  // pointer they receive is still valid.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  if (loading_ == &scene) loading_ = nullptr;
  if (active_ == &scene) {
    Scene* previous = active_;
    // The longest-loaded remaining scene takes over, or null when none is left.
    active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    activeSceneChanged.Invoke(previous, active_);
  }
  sceneUnloaded.Invoke(owned.get());
  // The memory goes at the end of the frame: the unload may come from one of its objects.
  retired_.push_back(std::move(owned));
}

// Choosing the scene that is already active succeeds without raising the event. A scene still
// being populated or already unloading is refused, because its loaded flag is false.
bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->isLoaded() || scene == persistent_.get()) return false;
  if (scene == active_) return true;
  Scene* previous = active_;
  active_ = scene;
  activeSceneChanged.Invoke(previous, scene);
  return true;
}

Scene* SceneManager::GetSceneAt(int index) const {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return scenes_[static_cast<size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

// Unlike the lookup by name, this one also finds the persistent scene, so callers that must not
// touch it have to check for it.
Scene* SceneManager::GetSceneByHandle(int handle) const {
  for (auto& s : scenes_)
    if (s->handle() == handle) return s.get();
  if (persistent_ && persistent_->handle() == handle) return persistent_.get();
  return nullptr;
}

Scene& SceneManager::persistentScene() {
  if (!persistent_)
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", nextHandle_++, engine_);
  return *persistent_;
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
  Transform& root = go.transform().root();
  persistentScene().MoveGameObject(root.gameObject());
}

Scene* SceneManager::creationScene() const { return loading_ ? loading_ : active_; }

std::vector<Scene*> SceneManager::AllScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  if (persistent_) out.push_back(persistent_.get());
  return out;
}

// Frees destroyed objects and retired scenes, so it must not be called from code that runs inside
// one of them.
void SceneManager::CollectDestroyed() {
  for (auto& s : scenes_) s->CollectDestroyed();
  if (persistent_) persistent_->CollectDestroyed();
  retired_.clear();
}

void SceneManager::DestroyEverything() {
  // Queued operations are dropped without running, and their completed event is not raised.
  operations_.clear();
  // Every object's callbacks run before any memory goes, so OnDestroy never meets freed objects.
  for (Scene* s : AllScenes())
    for (GameObject* root : s->GetRootGameObjects()) Destroy(root);
  CollectDestroyed();
  scenes_.clear();
  retired_.clear();
  persistent_.reset();
  active_ = nullptr;
  loading_ = nullptr;
}

}  // namespace eng

// ---- Loading ---------------------------------------------------------------------------------

namespace eng {

// The three checks at the top fail before anything has changed. When Populate fails in Single
// mode, the old scenes are already gone.
Scene* SceneManager::DoLoad(const std::string& name, LoadSceneMode mode, std::string& error) {
  if (!source_) {
    error = "Cannot load scene '" + name + "': no scene source is installed.";
    return nullptr;
  }
  if (name.empty()) {
    error = "Cannot load a scene with an empty name.";
    return nullptr;
  }
  if (!source_->CanLoad(name)) {
    error = "Cannot load scene '" + name + "': it is not in the build list and has no file.";
    return nullptr;
  }
  std::string canonical = name;
  int buildIndex = source_->BuildIndexOf(name);
  // A scene in the build list takes the list's own spelling of its name, whatever the caller
  // typed.
  if (buildIndex >= 0) canonical = source_->NameAtBuildIndex(buildIndex);

  // Stays valid for the events below even after a Single load, since retired_ keeps the old
  // scene's memory.
  Scene* previousActive = active_;
  std::vector<std::unique_ptr<Scene>> unloaded;
  if (mode == LoadSceneMode::Single) {
    // Every callback of the old scenes runs before the new scene's first Awake.
    for (auto& s : scenes_) s->SetLoaded(false);
    for (auto& s : scenes_) {
      for (GameObject* root : s->GetRootGameObjects()) Destroy(root);
    }
    // Listeners of sceneUnloaded then see an empty scene list and no active scene.
    unloaded = std::move(scenes_);
    scenes_.clear();
    active_ = nullptr;
    // A load running around this one may have pointed loading_ at a scene that was just unloaded;
    // only the persistent scene survives.
    if (loading_ && loading_ != persistent_.get()) loading_ = nullptr;
    for (auto& s : unloaded) sceneUnloaded.Invoke(s.get());
    for (auto& s : unloaded) retired_.push_back(std::move(s));
  }

  scenes_.push_back(std::make_unique<Scene>(canonical, nextHandle_++, engine_));
  Scene* scene = scenes_.back().get();
  scene->SetBuildIndex(buildIndex);
  // A new Scene starts out marked as loaded, so the flag is held false until Populate succeeds.
  scene->SetLoaded(false);
  // Saved and put back, so that a load started during another load returns creationScene to the
  // outer scene.
  Scene* outerLoading = loading_;
  loading_ = scene;
  bool ok = source_->Populate(*scene, canonical);
  loading_ = outerLoading;
  if (!ok) {
    error = "Cannot load scene '" + name + "': its file could not be read.";
    scene->DestroyAll();
    scenes_.pop_back();
    // After a failed additive load active_ is normally still set, and neither branch runs. After a
    // failed Single load it is null, so listeners are told of the first remaining scene or of
    // null.
    if (!active_ && !scenes_.empty()) {
      active_ = scenes_.front().get();
      activeSceneChanged.Invoke(previousActive, active_);
    } else if (!active_ && previousActive && mode == LoadSceneMode::Single) {
      activeSceneChanged.Invoke(previousActive, nullptr);
    }
    return nullptr;
  }
  scene->SetLoaded(true);
  // An additive load takes over as active only when there is no active scene. activeSceneChanged
  // comes before sceneLoaded, so sceneLoaded listeners already see the new active scene.
  if (mode == LoadSceneMode::Single || !active_) {
    active_ = scene;
    activeSceneChanged.Invoke(previousActive, scene);
  }
  sceneLoaded.Invoke(scene, mode);
  return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  std::string error;
  Scene* s = DoLoad(name, mode, error);
  if (!s) Log::Error(error);
  return s;
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  // A missing source and an index out of range both give an empty name, and so share one error.
  std::string name = source_ ? source_->NameAtBuildIndex(buildIndex) : std::string();
  if (name.empty()) {
    Log::Error("Cannot load scene at build index " + std::to_string(buildIndex) +
               ": no such scene in the build list.");
    return nullptr;
  }
  return LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->kind_ = AsyncOperation::Kind::Load;
  op->name_ = name;
  op->mode_ = mode;
  // A request that fails these checks comes back already done, with its error set, and never
  // enters the queue.
  if (!source_ || name.empty() || !source_->CanLoad(name)) {
    op->error_ = name.empty() ? "Cannot load a scene with an empty name."
                              : "Cannot load scene '" + name +
                                    "': it is not in the build list and has no file.";
    Log::Error(op->error_);
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  operations_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  std::string name = source_ ? source_->NameAtBuildIndex(buildIndex) : std::string();
  if (name.empty()) {
    auto op = std::make_shared<AsyncOperation>();
    op->error_ = "Cannot load scene at build index " + std::to_string(buildIndex) +
                 ": no such scene in the build list.";
    Log::Error(op->error_);
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  if (!scene || scene == persistent_.get() || !GetSceneByHandle(scene->handle())) {
    Log::Error(scene == persistent_.get() && scene ? "The persistent scene cannot be unloaded."
                                                   : "UnloadSceneAsync: the scene is not loaded.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->kind_ = AsyncOperation::Kind::Unload;
  op->name_ = scene->name();
  // The handle is kept instead of the pointer because the scene may be gone by the time the
  // operation runs.
  op->unloadHandle_ = scene->handle();
  operations_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene* s = GetSceneByName(name);
  if (!s) {
    Log::Error("UnloadSceneAsync: no loaded scene is named '" + name + "'.");
    return nullptr;
  }
  return UnloadSceneAsync(s);
}

bool SceneManager::SceneExists(const std::string& name) const {
  return source_ && source_->Exists(name);
}

bool SceneManager::SceneIsBuilt(const std::string& name) const {
  return source_ && source_->IsBuilt(name);
}

int SceneManager::sceneCountInBuildSettings() const { return source_ ? source_->BuildCount() : 0; }

// State is set before the event, so listeners see isDone as true and progress as 1.
void SceneManager::Finish(AsyncOperation& op) {
  op.progress_ = 1;
  op.done_ = true;
  op.completed.Invoke(&op);
}

void SceneManager::TickOperations() {
  // Only what was asked for before this tick: an operation never completes in the frame that
  // requested it, even when requested from another operation's completion.
  size_t n = operations_.size();
  while (n-- > 0 && !operations_.empty()) {
    // This copy keeps the operation alive once it is erased from the queue, even if the caller has
    // dropped it.
    std::shared_ptr<AsyncOperation> op = operations_.front();
    if (op->kind_ == AsyncOperation::Kind::Load) {
      if (op->progress_ < 0.9f) op->progress_ = 0.9f;
      if (!op->allowSceneActivation) return;  // later operations wait behind a held one
      // Removed before DoLoad runs any callbacks, so a nested tick cannot start the same load
      // again.
      operations_.erase(operations_.begin());
      std::string error;
      op->scene_ = DoLoad(op->name_, op->mode_, error);
      if (!op->scene_) {
        op->error_ = error;
        Log::Error(error);
      }
      Finish(*op);
    } else {
      operations_.erase(operations_.begin());
      // If the scene went away while the request waited, there is nothing to unload and the
      // operation still finishes without an error.
      if (Scene* s = GetSceneByHandle(op->unloadHandle_); s && s != persistent_.get()) {
        op->scene_ = nullptr;
        UnloadScene(*s);
      }
      Finish(*op);
    }
  }
}

}  // namespace eng

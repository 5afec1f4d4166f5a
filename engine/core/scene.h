#pragma once
// Scenes own their objects. The scene manager keeps the loaded scenes, the active scene and the
// persistent scene that no load removes. Loading scenes from files is the content layer's
// (engine/content), which plugs in as the SceneManager's SceneSource.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace eng {

class Engine;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(std::string name, int handle, Engine* engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  int buildIndex() const { return buildIndex_; }
  void SetBuildIndex(int i) { buildIndex_ = i; }
  const std::string& path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  bool isLoaded() const { return isLoaded_; }
  void SetLoaded(bool loaded) { isLoaded_ = loaded; }
  Engine* engine() const { return engine_; }

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Every object (live or not yet collected), in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  int rootCount() const;

  /// Moves a root object (and its subtree) into this scene.
  void MoveGameObject(GameObject& root);
  /// Destroys every object now (callbacks run); memory is freed at once.
  void DestroyAll();
  /// Frees objects whose destruction was requested.
  void CollectDestroyed();

 private:
  friend class GameObject;
  friend class Transform;
  void Adopt(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Release(GameObject& go);

  std::string name_;
  std::string path_;
  int handle_;
  int buildIndex_ = -1;
  bool isLoaded_ = true;
  Engine* engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  bool hasDestroyed_ = false;
};

/// Where scenes come from: the content layer implements it over the scene files.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Exists(const std::string& nameOrPath) const = 0;
  /// Build-list index of a scene name, -1 when absent.
  virtual int BuildIndexOf(const std::string& name) const = 0;
  /// Scene name at a build-list index, empty when out of range.
  virtual std::string NameAtBuildIndex(int index) const = 0;
  /// Fills `scene` with the objects of the named scene file. False (logged) on failure.
  virtual bool Populate(Scene& scene, const std::string& name) = 0;
  /// Number of scenes in the build list.
  virtual int BuildCount() const { return 0; }
  /// Whether a scene file can be loaded by that name (in the build list or not).
  virtual bool CanLoad(const std::string& name) const { return Exists(name); }
  /// Whether a scene of the build list has its file (the build may name scenes not made yet).
  virtual bool IsBuilt(const std::string& name) const { return Exists(name); }
};

/// A scene load or unload in progress. Loads stop at 0.9 while allowSceneActivation is false;
/// operations run one after another, in the order they were asked for.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// False holds a load at 0.9 (the scene read, its objects not yet created).
  bool allowSceneActivation = true;
  /// The scene loaded (or unloaded); null while pending or when the operation failed.
  Scene* scene() const { return scene_; }
  /// Empty unless the operation failed.
  const std::string& error() const { return error_; }
  /// Raised once when isDone becomes true.
  Event<AsyncOperation*> completed;

 private:
  friend class SceneManager;
  enum class Kind { Load, Unload };
  Kind kind_ = Kind::Load;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  int unloadHandle_ = 0;
  float progress_ = 0;
  bool done_ = false;
  Scene* scene_ = nullptr;
  std::string error_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine* engine);
  ~SceneManager();

  /// A new empty, loaded scene (not active unless it is the first).
  Scene& CreateScene(const std::string& name);
  /// Destroys the scene's objects and removes it. The persistent scene cannot be unloaded.
  void UnloadScene(Scene& scene);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  /// Loaded scenes in load order (the persistent scene is not among them).
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetSceneByHandle(int handle) const;
  /// The scene of DontDestroyOnLoad objects; created on first use.
  Scene& persistentScene();
  /// Moves a root object into the persistent scene (a child moves its root).
  void DontDestroyOnLoad(GameObject& go);

  /// The scene new objects go to: the one being loaded, else the active scene.
  Scene* creationScene() const;
  void SetLoadingScene(Scene* scene) { loading_ = scene; }

  /// Loads a scene through the source now: Single unloads every loaded scene first (the persistent
  /// scene stays) and makes the new one active. Null (logged) when it cannot be loaded.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// Starts a load that TickOperations advances once a frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  /// Null (logged) when the scene is not loaded or is the persistent scene.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  /// Whether the build list names the scene (case-insensitive).
  bool SceneExists(const std::string& name) const;
  /// Whether the build list names the scene and its file exists.
  bool SceneIsBuilt(const std::string& name) const;
  int sceneCountInBuildSettings() const;
  /// Advances the pending operations (the content layer calls it at the start of each frame).
  void TickOperations();
  bool hasPendingOperations() const { return !operations_.empty(); }

  void SetSource(SceneSource* source) { source_ = source; }
  SceneSource* source() const { return source_; }

  /// Every scene including the persistent one.
  std::vector<Scene*> AllScenes() const;

  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;
  Event<Scene*, Scene*> activeSceneChanged;  ///< (previous, next)

  void CollectDestroyed();
  void DestroyEverything();

 private:
  Scene* DoLoad(const std::string& name, LoadSceneMode mode, std::string& error);
  void Finish(AsyncOperation& op);

  Engine* engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  Scene* loading_ = nullptr;
  SceneSource* source_ = nullptr;
  int nextHandle_ = 1;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
  /// Scenes a single load replaced: their objects are destroyed, their memory goes at the end of
  /// the frame (a load may be asked for from a callback of one of those objects).
  std::vector<std::unique_ptr<Scene>> retired_;
};

}  // namespace eng

#include "engine/core/engine.h"

namespace eng {
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : e->scenes().AllScenes()) {
    for (auto& go : s->objects()) {
      if (!go->alive()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
  }
  return out;
}
}  // namespace eng

#pragma once
// ObjectPools: one pool of scene objects per authored template, keyed by the template's identity.
// Objects it makes carry a ReturnGameObjectToPool marker; they come out inactive (the caller
// places and activates them) and go back inactive. Every pool is torn down when the active scene
// changes, when the ObjectPools component goes, and when the application quits.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace vostamar {

/// Marks an object made by an ObjectPools pool with the key of that pool.
class ReturnGameObjectToPool : public eng::Behaviour {
 public:
  int64_t owningPoolHashCode = -1;  ///< Key of the owning pool; -1 when unset.
  bool inPool = false;              ///< Held by its pool right now (internal).

  static void Describe(eng::Fields<ReturnGameObjectToPool>& f) {
    f.Field("owningPoolHashCode", &ReturnGameObjectToPool::owningPoolHashCode);
  }
  const char* typeName() const override { return "ReturnGameObjectToPool"; }
};

/// A last-in-first-out pool of scene objects: create on empty, actions on get, release and
/// destroy, at most maxSize held (a release beyond that destroys the object).
class GameObjectPool {
 public:
  using Create = std::function<eng::GameObject*()>;
  using Action = std::function<void(eng::GameObject*)>;

  GameObjectPool(Create create, Action onGet, Action onRelease, Action onDestroy,
                 int defaultCapacity, int maxSize);
  ~GameObjectPool();
  GameObjectPool(const GameObjectPool&) = delete;
  GameObjectPool& operator=(const GameObjectPool&) = delete;

  eng::GameObject* Get();
  void Release(eng::GameObject* element);
  /// Destroys every held object.
  void Clear();
  int CountInactive() const { return static_cast<int>(held_.size()); }
  int maxSize() const { return maxSize_; }

 private:
  std::vector<eng::Ref<eng::GameObject>> held_;
  Create create_;
  Action onGet_, onRelease_, onDestroy_;
  int maxSize_;
};

class ObjectPools : public eng::Behaviour {
 public:
  static constexpr int kDefaultCapacity = 50;  ///< Room reserved per pool.
  static constexpr int kMaxSize = 1000;        ///< Objects held per pool at most.

  /// An inactive object of the template's pool (made when the pool holds none).
  static eng::GameObject* GetPooledItemByObject(const eng::Template& original);
  /// Back to its pool (inactive); an object without a marker is destroyed; one whose pool is gone
  /// is logged and left as it is.
  static void ReleasePooledItemByObject(eng::GameObject* pooledObject);
  static GameObjectPool* GetObjectPoolByHashCode(int64_t hashCode);
  /// A new instance of the template, with its marker.
  static eng::GameObject* CreatePooledItem(const eng::Template& original);
  /// The pool key of a template.
  static int64_t HashCodeOf(const eng::Template& original) {
    return static_cast<int64_t>(original.id());
  }
  /// Destroys every held object and forgets every pool.
  static void DisposeAllPools();

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  const char* typeName() const override { return "ObjectPools"; }

 private:
  static std::map<int64_t, std::unique_ptr<GameObjectPool>>& PoolMap();
  eng::Connection sceneChanged_;
};

}  // namespace vostamar

/*
 * Reuses scene objects instead of creating and destroying them each time. A request turns the
 * template into a key, finds or builds the pool for it and takes an object; a release reads the
 * key from the object's marker to find the way back. The pool map is static, so requests work
 * without an ObjectPools component, whose part is to tie teardown to engine events.
 */
#include "core/utils/object_pools.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vostamar {

// ---- GameObjectPool ---------------------------------------------------------------------------

GameObjectPool::GameObjectPool(Create create, Action onGet, Action onRelease, Action onDestroy,
                               int defaultCapacity, int maxSize)
    : create_(std::move(create)),
      onGet_(std::move(onGet)),
      onRelease_(std::move(onRelease)),
      onDestroy_(std::move(onDestroy)),
      maxSize_(maxSize) {
  held_.reserve(static_cast<size_t>(defaultCapacity));
}

// Held objects belong to their scenes: a pool that goes without Clear leaves them to those.
GameObjectPool::~GameObjectPool() = default;

eng::GameObject* GameObjectPool::Get() {
  eng::GameObject* element = nullptr;
  // Held objects destroyed by someone else are skipped, never handed out.
  while (!element && !held_.empty()) {
    // The slot is popped even when its ref is null, which drops dead entries and lets the loop
    // end.
    element = held_.back().get();
    held_.pop_back();
  }
  if (!element && create_) element = create_();
  if (element) {
    // Clearing the mark lets a later Release accept the object again.
    if (auto* marker = element->GetComponent<ReturnGameObjectToPool>()) marker->inPool = false;
    if (onGet_) onGet_(element);
  }
  return element;
}

void GameObjectPool::Release(eng::GameObject* element) {
  if (!element) return;
  auto* marker = element->GetComponent<ReturnGameObjectToPool>();
  if (marker && marker->inPool) {
    // Keeping it twice would hand one object to two users.
    eng::Log::Warning(
        "Pool Warning - " + element->name() + " was released while already in its pool; ignored.",
        element);
    return;
  }
  if (onRelease_) onRelease_(element);
  // With a limit of 1000, a release that finds 999 held is kept; the next finds 1000 and goes to
  // onDestroy_.
  if (static_cast<int>(held_.size()) < maxSize_) {
    held_.emplace_back(element);
    if (marker) marker->inPool = true;
  } else if (onDestroy_) {
    onDestroy_(element);
  }
}

void GameObjectPool::Clear() {
  // The list is moved out first, so a destroy action that calls back into this pool cannot change
  // the list being walked.
  auto held = std::move(held_);
  held_.clear();
  for (auto& r : held)
    if (eng::GameObject* go = r.get(); go && onDestroy_) onDestroy_(go);
}

// ---- ObjectPools ------------------------------------------------------------------------------

std::map<int64_t, std::unique_ptr<GameObjectPool>>& ObjectPools::PoolMap() {
  static std::map<int64_t, std::unique_ptr<GameObjectPool>> poolMap;
  return poolMap;
}

eng::GameObject* ObjectPools::CreatePooledItem(const eng::Template& original) {
  eng::GameObject* go = eng::Instantiate(original);
  if (!go) return nullptr;
  auto* marker = go->AddComponent<ReturnGameObjectToPool>();
  // The key, not a pool pointer, is stored, so an object that outlives its pool leads to a failed
  // lookup rather than a dangling pointer.
  marker->owningPoolHashCode = HashCodeOf(original);
  return go;
}

eng::GameObject* ObjectPools::GetPooledItemByObject(const eng::Template& original) {
  if (!original) {
    eng::Log::Error("Pool Error - no template given");
    return nullptr;
  }
  const int64_t key = HashCodeOf(original);
  auto& pools = PoolMap();
  auto it = pools.find(key);
  if (it == pools.end()) {
    // Serves for get as well as release: a newly created object has not been through a release, so
    // the get action is what makes it inactive.
    auto deactivate = [](eng::GameObject* go) { go->SetActive(false); };
    // The template is captured by value because the pool calls this long after the caller's
    // reference may have ended.
    auto pool = std::make_unique<GameObjectPool>(
        [original] { return CreatePooledItem(original); }, deactivate, deactivate,
        [](eng::GameObject* go) { eng::Destroy(go); }, kDefaultCapacity, kMaxSize);
    it = pools.emplace(key, std::move(pool)).first;
  }
  return it->second->Get();
}

void ObjectPools::ReleasePooledItemByObject(eng::GameObject* pooledObject) {
  if (!pooledObject || !pooledObject->alive()) return;
  auto* marker = pooledObject->GetComponent<ReturnGameObjectToPool>();
  if (!marker) {
    eng::Destroy(pooledObject);
    return;
  }
  GameObjectPool* pool = GetObjectPoolByHashCode(marker->owningPoolHashCode);
  if (!pool) {
    eng::Log::Error(
        "Pool Error - Missing a valid pool for this game object " + pooledObject->name(),
        pooledObject);
    return;
  }
  pool->Release(pooledObject);
}

GameObjectPool* ObjectPools::GetObjectPoolByHashCode(int64_t hashCode) {
  auto& pools = PoolMap();
  auto it = pools.find(hashCode);
  return it == pools.end() ? nullptr : it->second.get();
}

void ObjectPools::DisposeAllPools() {
  // The shared map is emptied before any object is destroyed, so a pool requested during teardown
  // goes into the fresh map and does not disturb this loop.
  auto pools = std::move(PoolMap());
  PoolMap().clear();
  for (auto& [key, pool] : pools) pool->Clear();
}

void ObjectPools::Awake() {
  eng::Engine* e = engine();
  if (!e) return;
  sceneChanged_ = e->scenes().activeSceneChanged.Connect(
      this, [](eng::Scene*, eng::Scene*) { DisposeAllPools(); });
}

void ObjectPools::OnDestroy() {
  sceneChanged_.Disconnect();
  DisposeAllPools();
}

void ObjectPools::OnApplicationQuit() { DisposeAllPools(); }

}  // namespace vostamar

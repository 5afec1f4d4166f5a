#include "core/utils/enable_behaviours.h"

#include "combat/hp.h"

namespace vostamar {

void DisableOnStart::Start() { gameObject().SetActive(false); }

void EnableAllChildren::Start() {
  // A copy: activating a child may run code that reparents objects.
  std::vector<eng::Transform*> children = transform().children();
  for (eng::Transform* child : children)
    if (child->alive()) child->gameObject().SetActive(true);
}

void EnableObjects::OnEnable() {
  for (auto& go : gameObjectsToEnable)
    if (eng::GameObject* g = go.get()) g->SetActive(true);
  for (auto& c : componentsToEnable)
    if (eng::Behaviour* b = c.get()) b->SetEnabled(true);
  for (auto& a : animationsToEnable)
    if (eng::Behaviour* b = a.get()) b->SetEnabled(true);
}

void DestroyOrDisableOnEnable::OnEnable() {
  // The hit stays a float all the way into Hp: a 1e9 hit must never pass through an int.
  for (auto& ref : destroy) {
    Hp* hp = ref.get();
    if (hp && hp->gameObject().activeInHierarchy())
      hp->TakeDamage(kKillDamage, nullptr, false, true);
  }
  for (auto& go : disable)
    if (eng::GameObject* g = go.get()) g->SetActive(false);
}

}  // namespace vostamar

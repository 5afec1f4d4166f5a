#include "core/save_load/save_load_entity.h"

#include "core/save_load/i_save_load.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/random.h"

namespace vostamar {

namespace {
// The object and every parent switched on. While the level is being created the load runs
// before later objects are activated, so the authored switches decide, not the activation.
bool ActiveAsAuthored(const eng::GameObject& g) {
  for (const eng::Transform* t = &g.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}
}  // namespace

std::string SaveLoadEntity::NewGuid() {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
    int nibble = static_cast<int>(eng::Random::NextUInt() & 0xFu);
    if (i == 12) nibble = 4;                 // version 4: random
    if (i == 16) nibble = 8 | (nibble & 3);  // the RFC 4122 variant
    out.push_back(kHex[nibble]);
  }
  return out;
}

std::string SaveLoadEntity::SaveNameOf(const eng::GameObject& g) {
  const SaveLoadEntity* entity = g.GetComponentInParent<SaveLoadEntity>(true);
  if (!entity) return g.name();
  // Counts the objects of this name met before `g` in a depth-first walk of the entity's
  // hierarchy, switched-off ones included, so the count does not change with activation.
  int earlier = 0;
  bool found = false;
  std::vector<const eng::Transform*> stack{&entity->transform()};
  while (!stack.empty() && !found) {
    const eng::Transform* t = stack.back();
    stack.pop_back();
    if (&t->gameObject() == &g) {
      found = true;
      break;
    }
    if (t->gameObject().name() == g.name()) ++earlier;
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  if (!found || earlier == 0) return g.name();
  return g.name() + " #" + std::to_string(earlier + 1);
}

void SaveLoadEntity::AssignNewGUID() { guid = NewGuid(); }

void SaveLoadEntity::ExecuteBeforeMainLoadPass() { Deliver(Pass::BeforeMainLoad); }
void SaveLoadEntity::ExecuteLoad() { Deliver(Pass::Load); }
void SaveLoadEntity::ExecuteAfterMainLoadPass() { Deliver(Pass::AfterMainLoad); }
void SaveLoadEntity::ExecuteSave() { Deliver(Pass::Save); }

void SaveLoadEntity::Deliver(Pass pass) {
  if (guid.empty()) {
    eng::Log::Error("NO GUID ASSIGNED", &gameObject());
    return;
  }
  if (!ActiveAsAuthored(gameObject())) return;
  // Switched-off components on active objects take part too; inactive descendants do not.
  std::vector<ISaveLoad*> receivers;
  for (eng::Component* c : gameObject().GetComponentsInChildren<eng::Component>(true)) {
    if (!ActiveAsAuthored(c->gameObject())) continue;
    if (auto* s = dynamic_cast<ISaveLoad*>(c)) receivers.push_back(s);
  }
  if (receivers.empty()) {
    eng::Log::Error("SaveLoadEntity on '" + gameObject().name() +
                        "' has no component that takes part in the match save.",
                    &gameObject());
    return;
  }
  const std::string id = guid;  // a receiver may change or destroy this entity
  for (ISaveLoad* s : receivers) {
    try {
      switch (pass) {
        case Pass::BeforeMainLoad:
          s->OnBeforeMainLoadPass(id);
          break;
        case Pass::Load:
          s->OnLoad(id);
          break;
        case Pass::AfterMainLoad:
          s->OnAfterMainLoadPass(id);
          break;
        case Pass::Save:
          s->OnSave(id);
          break;
      }
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("Exception in a match-save call: ") + e.what());
    }
  }
}

}  // namespace vostamar

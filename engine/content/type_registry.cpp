/*
 * Keeps the table of types that content may name and answers lookups by name, C++ type or live
 * object. Registration funnels through Add, which owns each TypeInfo in types_ and indexes it by
 * raw pointer in byName_ and byType_. Enums and file loaders sit in maps of their own, and
 * GameObject's methods in a separate record. Lookups answer null for anything unregistered, so
 * callers must test the result.
 */
#include "engine/content/type_registry.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"

namespace eng {

const std::string* EnumInfo::NameOf(int64_t value) const {
  // Linear search in registered order: if two names share a value, the first registered is the one
  // answered.
  for (auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

bool EnumInfo::ValueOf(std::string_view name, int64_t& out) const {
  for (auto& [n, v] : values)
    if (n == name) {
      out = v;
      return true;
    }
  return false;
}

TypeRegistry::TypeRegistry() {
  // GameObject gets no TypeInfo, so Find does not know it; FindMethod reaches this record
  // directly.
  gameObjectMethods_.type = typeid(GameObject);
  MethodInfo setActive;
  setActive.name = "SetActive";
  setActive.params = {typeid(bool)};
  setActive.accepts = [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; };
  setActive.invoke = [](Object* o, void* const* args) {
    if (auto* go = dynamic_cast<GameObject*>(o)) go->SetActive(*static_cast<bool*>(args[0]));
  };
  gameObjectMethods_.methods.push_back(std::move(setActive));

  TypeInfo transform;
  transform.name = "Transform";
  transform.category = TypeInfo::Category::Component;
  transform.type = typeid(Transform);
  transform.fields = &RecordDescOf<Transform>();
  transform.recordOf = [](Object* o) -> void* { return dynamic_cast<Transform*>(o); };
  Add(std::move(transform));
}

void TypeRegistry::Add(TypeInfo info) {
  // Each type is registered once, by its folder's registration function: a second entry is a
  // mistake in the start-up code, reported before any content is read.
  if (byName_.count(info.name))
    throw std::logic_error("TypeRegistry: type '" + info.name + "' is registered twice");
  // Records are exempt, so one struct may be registered under several names.
  if (info.category != TypeInfo::Category::Record && byType_.count(info.type))
    throw std::logic_error("TypeRegistry: '" + info.name + "' registers the C++ type of '" +
                           byType_.at(info.type)->name + "' again");
  // Held by unique_ptr so that the pointers in both maps survive growth of types_.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  types_.push_back(std::move(owned));
  byName_[raw->name] = raw;
  // emplace keeps an existing entry: a record type registered under a second name is still found
  // by type as its first.
  byType_.emplace(raw->type, raw);
}

namespace {
std::string LowerExtension(std::string_view extension) {
  std::string e(extension);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}
}  // namespace

void TypeRegistry::FileAsset(std::string extension, FileAssetLoader load) {
  std::string key = LowerExtension(extension);
  // Tested after lowering, so ".JSON" is refused like ".json"; "wav" fails for lack of a dot. The
  // empty test must precede key[0].
  if (key == ".json" || key.empty() || key[0] != '.') {
    Log::Warning("TypeRegistry: '" + extension + "' cannot name a file asset format.");
    return;
  }
  // Registering an extension again replaces its loader, unlike Add, which throws.
  fileLoaders_[key] = std::move(load);
}

const TypeRegistry::FileAssetLoader* TypeRegistry::FindFileAssetLoader(
    std::string_view extension) const {
  auto it = fileLoaders_.find(LowerExtension(extension));
  return it == fileLoaders_.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Object& object) const {
  // typeid of a polymorphic reference gives the most derived type, so an unregistered subclass is
  // not found through its registered base.
  return Find(std::type_index(typeid(object)));
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

const MethodInfo* TypeRegistry::FindMethod(Object& target, std::string_view name) const {
  if (dynamic_cast<GameObject*>(&target)) return gameObjectMethods_.FindMethod(name);
  const TypeInfo* info = FindFor(target);
  if (!info || !info->fields) return nullptr;
  return info->fields->FindMethod(name);
}

}  // namespace eng

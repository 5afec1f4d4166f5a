#pragma once
// The types content files may name: components, assets, records and enums.
//
// Each folder registers its types in one function, Register<Folder>Types in its register_types.cpp;
// the game's RegisterAllGameTypes calls each once, and tests call the same functions. A name or a
// component or asset type registered twice throws at start.
//
//   void RegisterCoreTypes(eng::TypeRegistry& r) {
//     r.Component<DayNightCycle>("DayNightCycle");
//     r.Asset<EquippableWeapon>("EquippableWeapon");
//     r.Record<LevelData>("LevelData");
//     r.Enum<Equippable::LevelName>({{"DefaultUnlocked", Equippable::LevelName::DefaultUnlocked},
//                                    {"Nordfels", Equippable::LevelName::Nordfels}});
//   }
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace eng {

struct TypeInfo {
  enum class Category { Component, Asset, Record };
  std::string name;
  Category category = Category::Record;
  std::type_index type = typeid(void);
  const RecordDesc* fields = nullptr;
  /// The object as the record `fields` describes (the T* of the registered type, as void*).
  void* (*recordOf)(Object*) = nullptr;
  /// Null for abstract types.
  std::function<std::unique_ptr<eng::Component>()> makeComponent;
  std::function<std::shared_ptr<eng::Asset>()> makeAsset;
};

struct EnumInfo {
  std::type_index type = typeid(void);
  std::vector<std::pair<std::string, int64_t>> values;  ///< In registered order.
  /// Null when the value has no name.
  const std::string* NameOf(int64_t value) const;
  /// False when no value has that name.
  bool ValueOf(std::string_view name, int64_t& out) const;
};

class TypeRegistry {
 public:
  /// Registers the engine's own types (Transform, GameObject's SetActive).
  TypeRegistry();

  template <class T>
  void Component(std::string name) {
    static_assert(std::is_base_of_v<eng::Component, T>);
    TypeInfo info = Make<T>(std::move(name), TypeInfo::Category::Component);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.makeComponent = [] { return std::unique_ptr<eng::Component>(MakeComponent<T>()); };
    Add(std::move(info));
  }

  template <class T>
  void Asset(std::string name) {
    static_assert(std::is_base_of_v<eng::Asset, T>);
    TypeInfo info = Make<T>(std::move(name), TypeInfo::Category::Asset);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.makeAsset = [] { return std::shared_ptr<eng::Asset>(std::make_shared<T>()); };
    Add(std::move(info));
  }

  /// A nested serialisable struct. Records need no registration to be read as fields; the name
  /// serves debug printing and tools.
  template <class T>
  void Record(std::string name = {}) {
    Add(Make<T>(name.empty() ? std::string(typeid(T).name()) : std::move(name),
                TypeInfo::Category::Record));
  }

  /// Names of an enum's values, for reading and writing files (numbers are read too).
  template <class E>
  void Enum(std::initializer_list<std::pair<std::string_view, E>> values) {
    AddEnum<E>(values);
  }
  /// The same from a table of names and values (a type's own list of its values).
  template <class E, size_t N>
  void Enum(const std::array<std::pair<std::string_view, E>, N>& values) {
    AddEnum<E>(values);
  }

  /// Assets read from files of their own format (sounds, say) rather than JSON: a content path
  /// with this extension (".wav", case-insensitive) is read by `load(fullPath, contentPath)`, which
  /// logs its own error and answers null when the file cannot be read.
  using FileAssetLoader = std::function<std::shared_ptr<eng::Asset>(
      const std::string& fullPath, const std::string& contentPath)>;
  void FileAsset(std::string extension, FileAssetLoader load);
  /// The loader of a file extension (with its dot); null when none is registered.
  const FileAssetLoader* FindFileAssetLoader(std::string_view extension) const;

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  /// The registered type of an object's dynamic type (a component or an asset).
  const TypeInfo* FindFor(const Object& object) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  /// A method of the target's registered type (or GameObject's built-ins); null when none.
  const MethodInfo* FindMethod(Object& target, std::string_view name) const;

  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  template <class T>
  static TypeInfo Make(std::string name, TypeInfo::Category category) {
    TypeInfo info;
    info.name = std::move(name);
    info.category = category;
    info.type = typeid(T);
    info.fields = &RecordDescOf<T>();
    info.recordOf = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    return info;
  }
  void Add(TypeInfo info);
  template <class E, class Values>
  void AddEnum(const Values& values) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info;
    info.type = typeid(E);
    for (auto& [n, v] : values) info.values.emplace_back(std::string(n), static_cast<int64_t>(v));
    enums_[info.type] = std::move(info);
  }

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  std::unordered_map<std::string, FileAssetLoader> fileLoaders_;
  RecordDesc gameObjectMethods_;
};

}  // namespace eng

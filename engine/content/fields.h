#pragma once
// Authored fields: every component, asset and nested record describes its fields once,
//
//   static void Describe(eng::Fields<T>& f) {
//     f.Field("dayTimer", &T::dayTimer);
//     f.Method("ToggleDaytime", &T::ToggleDaytime);   // callable from authored events
//   }
//
// and that one description serves loading, instancing, saving back and debug printing.
// A subclass whose base has fields calls f.Base<Base>() first; a type with no Describe of its own
// uses its base's.
//
// Field kinds: bool, int, int64_t (and other integer types, range-checked), float, double,
// std::string, enums (registered names),
// glm::vec2/3/4, glm::ivec2/3, glm::quat (Euler degrees in files), Color, AnimationCurve,
// LayerMask, std::vector and std::array of these, records (structs with a Describe),
// Ref<T> to objects/components of the same file, std::shared_ptr<T> to assets (T derives
// Asset) by path, Template by path, and Event<Args...> with authored listeners.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/animation_curve.h"
#include "engine/content/asset.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/content/template.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {

struct TypeDesc;
struct RecordDesc;

enum class FieldKind {
  Bool,
  Int,
  Int64,
  Float,
  Double,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  IVec2,
  IVec3,
  Quat,
  Color,
  Curve,
  LayerMask,
  List,       ///< std::vector<E>: resizable
  Array,      ///< std::array<E, N>: fixed length
  Record,     ///< a struct with its own Describe
  ObjectRef,  ///< Ref<T>
  AssetRef,   ///< std::shared_ptr<T>, T derives Asset
  TemplateRef,
  Event,
  Integer,  ///< Any other integral type (short, unsigned, uint8_t, ...), within int64's range
};

/// A method callable from authored event listeners. `args` point at values of `params`' types.
struct MethodInfo {
  std::string name;
  std::vector<std::type_index> params;   ///< Parameter types without const/reference.
  std::function<bool(Object*)> accepts;  ///< Whether the target is of the declaring type.
  std::function<void(Object* target, void* const* args)> invoke;
  /// Set when the only parameter is an enum: calls with a constant of it (authored by name).
  std::function<void(Object* target, int64_t value)> invokeEnum;
};

/// The optional constant argument of an authored listener.
struct ConstantArg {
  enum class Kind { None, Bool, Int, Float, String, Enum };
  Kind kind = Kind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  int64_t e = 0;  ///< Enum: the value, for MethodInfo::invokeEnum.

  /// Pointer to the value, for MethodInfo::invoke; null for None.
  void* data() {
    switch (kind) {
      case Kind::Bool:
        return &b;
      case Kind::Int:
        return &i;
      case Kind::Float:
        return &f;
      case Kind::String:
        return &s;
      default:
        return nullptr;
    }
  }
  /// Type a method parameter must have to take this constant.
  std::type_index type() const {
    switch (kind) {
      case Kind::Bool:
        return typeid(bool);
      case Kind::Int:
        return typeid(int);
      case Kind::Float:
        return typeid(float);
      case Kind::String:
        return typeid(std::string);
      default:
        return typeid(void);
    }
  }
};

/// What the content layer reads back from any authored listener, whatever the event's arguments.
class AuthoredCallBase {
 public:
  virtual ~AuthoredCallBase() = default;
  Ref<Object> target;
  const MethodInfo* method = nullptr;
  ConstantArg argument;
};

/// An authored listener of an Event<Args...>: calls `method` on `target` (skipped once the target
/// is destroyed) with the constant argument if one is set, else with the event's arguments (when
/// the method takes them) or none.
template <class... Args>
class AuthoredCall final : public PersistentCall<Args...>, public AuthoredCallBase {
 public:
  void Invoke(Args... args) override {
    Object* t = target.get();
    if (!t || !method) return;
    if (argument.kind == ConstantArg::Kind::Enum) {
      if (method->invokeEnum) method->invokeEnum(t, argument.e);
    } else if (argument.kind != ConstantArg::Kind::None) {
      void* p[1] = {argument.data()};
      method->invoke(t, p);
    } else if (method->params.empty()) {
      method->invoke(t, nullptr);
    } else {
      if constexpr (sizeof...(Args) > 0) {
        void* p[] = {const_cast<void*>(static_cast<const void*>(&args))...};
        method->invoke(t, p);
      }
    }
  }
  std::shared_ptr<PersistentCall<Args...>> Clone(
      const std::function<Object*(Object*)>& remap) const override {
    auto c = std::make_shared<AuthoredCall>();
    c->target = remap ? remap(target.get()) : target.get();
    c->method = method;
    c->argument = argument;
    return c;
  }
};

/// One authored field of a record: its name and how to reach it inside an owner.
struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(void* owner)> access;
};

struct RecordDesc {
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;    ///< In declared order.
  std::vector<MethodInfo> methods;  ///< Callable from authored events.
  /// The field a plain value (not an object) fills, the others keeping their defaults, so
  /// `"startSpeed": 4` reads like `"startSpeed": {"constant": 4}`; -1 for none.
  int shorthand = -1;
  const FieldInfo* FindField(std::string_view name) const {
    for (auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
  const MethodInfo* FindMethod(std::string_view name) const {
    for (auto& m : methods)
      if (m.name == name) return &m;
    return nullptr;
  }
};

/// Runtime description of a field's C++ type; the loader walks it. Only the members of the
/// field's kind are set.
struct TypeDesc {
  FieldKind kind = FieldKind::Bool;
  std::type_index type = typeid(void);  ///< The C++ type of the field itself.
  void (*copy)(void* dst, const void* src) = nullptr;

  // Enum and Integer
  int64_t (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int64_t) = nullptr;
  int64_t intMin = 0, intMax = 0;  ///< Integer: the values the type holds.
  // List / Array
  const TypeDesc* element = nullptr;
  size_t fixedLength = 0;  ///< Array only.
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;  ///< List only.
  void* (*at)(void*, size_t) = nullptr;
  // Record
  const RecordDesc& (*record)() = nullptr;
  // ObjectRef (target type in refTarget) / AssetRef
  const std::type_info* refTarget = nullptr;
  bool (*accepts)(Object*) = nullptr;  ///< Whether an object fits the ref's target type.
  Object* (*getRef)(const void*) = nullptr;
  void (*setRef)(void*, Object*) = nullptr;  ///< Sets null when it does not fit.
  std::shared_ptr<Asset> (*getAsset)(const void*) = nullptr;
  bool (*setAsset)(void*,
                   const std::shared_ptr<Asset>&) = nullptr;  ///< False when it does not fit.
  // Event
  std::vector<std::type_index> eventArgs;
  size_t (*callCount)(const void*) = nullptr;
  const AuthoredCallBase* (*callAt)(const void*, size_t) = nullptr;
  void (*clearCalls)(void*) = nullptr;
  void (*addCall)(void*, Object* target, const MethodInfo*, const ConstantArg&) = nullptr;
  void (*remapCalls)(void*, const std::function<Object*(Object*)>&) = nullptr;
};

template <class M>
const TypeDesc& TypeDescOf();
template <class T>
const RecordDesc& RecordDescOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsArray : std::false_type {};
template <class E, size_t N>
struct IsArray<std::array<E, N>> : std::true_type {
  using Element = E;
  static constexpr size_t length = N;
};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {
  static std::vector<std::type_index> Args() { return {std::type_index(typeid(A))...}; }
  static void Add(void* ev, Object* target, const MethodInfo* m, const ConstantArg& arg) {
    auto c = std::make_shared<AuthoredCall<A...>>();
    c->target = target;
    c->method = m;
    c->argument = arg;
    static_cast<Event<A...>*>(ev)->persistent.push_back(std::move(c));
  }
  static const AuthoredCallBase* At(const void* ev, size_t i) {
    auto& calls = static_cast<const Event<A...>*>(ev)->persistent;
    return i < calls.size() ? dynamic_cast<const AuthoredCallBase*>(calls[i].get()) : nullptr;
  }
  static void Remap(void* ev, const std::function<Object*(Object*)>& remap) {
    for (auto& c : static_cast<Event<A...>*>(ev)->persistent) c = c->Clone(remap);
  }
};

// The record type a Describe was written for (the type itself, or a base when only a base has one).
// Wrapped, so abstract types qualify too.
template <class X>
std::type_identity<X> DescribeOwner(void (*)(Fields<X>&));
template <class T>
concept HasDescribe = requires {
  DescribeOwner(&T::Describe);
};

template <class M>
TypeDesc MakeTypeDesc() {
  TypeDesc d;
  d.type = typeid(M);
  d.copy = [](void* dst, const void* src) { *static_cast<M*>(dst) = *static_cast<const M*>(src); };
  if constexpr (std::is_same_v<M, bool>)
    d.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int>)
    d.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<M, int64_t>)
    d.kind = FieldKind::Int64;
  else if constexpr (std::is_integral_v<M>) {
    d.kind = FieldKind::Integer;
    d.getEnum = [](const void* v) { return static_cast<int64_t>(*static_cast<const M*>(v)); };
    d.setEnum = [](void* v, int64_t x) { *static_cast<M*>(v) = static_cast<M>(x); };
    d.intMin = static_cast<int64_t>(std::numeric_limits<M>::min());
    d.intMax = std::numeric_limits<M>::max() > static_cast<uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<int64_t>(std::numeric_limits<M>::max());
  } else if constexpr (std::is_same_v<M, float>)
    d.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<M, double>)
    d.kind = FieldKind::Double;
  else if constexpr (std::is_same_v<M, std::string>)
    d.kind = FieldKind::String;
  else if constexpr (std::is_enum_v<M>) {
    d.kind = FieldKind::Enum;
    d.getEnum = [](const void* v) { return static_cast<int64_t>(*static_cast<const M*>(v)); };
    d.setEnum = [](void* v, int64_t x) { *static_cast<M*>(v) = static_cast<M>(x); };
  } else if constexpr (std::is_same_v<M, glm::vec2>)
    d.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, glm::vec3>)
    d.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, glm::vec4>)
    d.kind = FieldKind::Vec4;
  else if constexpr (std::is_same_v<M, glm::ivec2>)
    d.kind = FieldKind::IVec2;
  else if constexpr (std::is_same_v<M, glm::ivec3>)
    d.kind = FieldKind::IVec3;
  else if constexpr (std::is_same_v<M, glm::quat>)
    d.kind = FieldKind::Quat;
  else if constexpr (std::is_same_v<M, Color>)
    d.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<M, AnimationCurve>)
    d.kind = FieldKind::Curve;
  else if constexpr (std::is_same_v<M, LayerMask>)
    d.kind = FieldKind::LayerMask;
  else if constexpr (std::is_same_v<M, Template>)
    d.kind = FieldKind::TemplateRef;
  else if constexpr (IsVector<M>::value) {
    using E = typename IsVector<M>::Element;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be an authored field");
    d.kind = FieldKind::List;
    d.element = &TypeDescOf<E>();
    d.size = [](const void* v) { return static_cast<const M*>(v)->size(); };
    d.resize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
    d.at = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
  } else if constexpr (IsArray<M>::value) {
    using E = typename IsArray<M>::Element;
    d.kind = FieldKind::Array;
    d.element = &TypeDescOf<E>();
    d.fixedLength = IsArray<M>::length;
    d.size = [](const void*) { return IsArray<M>::length; };
    d.at = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
  } else if constexpr (IsRef<M>::value) {
    using U = typename IsRef<M>::Target;
    static_assert(std::is_base_of_v<Object, U>, "Ref<T> fields need T to be an engine object");
    d.kind = FieldKind::ObjectRef;
    d.refTarget = &typeid(U);
    d.accepts = [](Object* o) { return o && dynamic_cast<U*>(o) != nullptr; };
    d.getRef = [](const void* v) -> Object* { return static_cast<const M*>(v)->get(); };
    d.setRef = [](void* v, Object* o) { *static_cast<M*>(v) = o ? dynamic_cast<U*>(o) : nullptr; };
  } else if constexpr (IsSharedPtr<M>::value) {
    using U = typename IsSharedPtr<M>::Target;
    static_assert(std::is_base_of_v<Asset, U>,
                  "std::shared_ptr<T> fields hold assets: T must derive eng::Asset");
    d.kind = FieldKind::AssetRef;
    d.refTarget = &typeid(U);
    d.accepts = [](Object* o) { return o && dynamic_cast<U*>(o) != nullptr; };
    d.getAsset = [](const void* v) -> std::shared_ptr<Asset> { return *static_cast<const M*>(v); };
    d.setAsset = [](void* v, const std::shared_ptr<Asset>& a) {
      auto typed = std::dynamic_pointer_cast<U>(a);
      if (a && !typed) return false;
      *static_cast<M*>(v) = std::move(typed);
      return true;
    };
  } else if constexpr (IsEvent<M>::value) {
    d.kind = FieldKind::Event;
    d.eventArgs = IsEvent<M>::Args();
    d.callCount = [](const void* v) { return static_cast<const M*>(v)->persistent.size(); };
    d.callAt = &IsEvent<M>::At;
    d.clearCalls = [](void* v) { static_cast<M*>(v)->persistent.clear(); };
    d.addCall = &IsEvent<M>::Add;
    d.remapCalls = &IsEvent<M>::Remap;
  } else if constexpr (HasDescribe<M>) {
    d.kind = FieldKind::Record;
    d.record = &RecordDescOf<M>;
  } else {
    static_assert(sizeof(M) == 0,
                  "not an authored field kind: give the type a static Describe(eng::Fields<T>&)");
  }
  return d;
}

template <class C, class R, class... P, size_t... I>
void CallWith(C* target, R (C::*m)(P...), void* const* args, std::index_sequence<I...>) {
  (target->*m)(*static_cast<std::remove_cvref_t<P>*>(args[I])...);
}
template <class C, class R, class... P, size_t... I>
void CallWithConst(const C* target, R (C::*m)(P...) const, void* const* args,
                   std::index_sequence<I...>) {
  (target->*m)(*static_cast<std::remove_cvref_t<P>*>(args[I])...);
}
// For a method whose only parameter is an enum: a call with that enum's value.
template <class P1>
std::function<void(Object*, int64_t)> EnumInvokerOf(
    const std::function<void(Object*, void* const*)>& invoke) {
  using E = std::remove_cvref_t<P1>;
  if constexpr (std::is_enum_v<E>) {
    return [invoke](Object* o, int64_t value) {
      E v = static_cast<E>(value);
      void* p[1] = {&v};
      invoke(o, p);
    };
  } else {
    return nullptr;
  }
}
template <class T, class... P>
std::function<void(Object*, int64_t)> EnumInvoker(
    const std::function<void(Object*, void* const*)>& invoke) {
  if constexpr (sizeof...(P) == 1)
    return EnumInvokerOf<P...>(invoke);
  else
    return nullptr;
}
}  // namespace detail

/// The description of T's authored fields, filled by T::Describe.
template <class T>
class Fields {
 public:
  explicit Fields(RecordDesc& desc) : desc_(desc) {}

  /// An authored field, in declared order. `member` may belong to a base of T.
  template <class C, class M>
  Fields& Field(std::string_view name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must be a member of T or of its base");
    FieldInfo info;
    info.name = std::string(name);
    info.type = &TypeDescOf<M>();
    info.access = [member](void* owner) -> void* {
      return &(static_cast<C*>(static_cast<T*>(owner))->*member);
    };
    desc_.fields.push_back(std::move(info));
    return *this;
  }

  /// A method authored event listeners may call: no parameters, one constant (bool, int, float,
  /// std::string or an enum), or the event's own argument types.
  template <class C, class R, class... P>
  Fields& Method(std::string_view name, R (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must be a member of T or of its base");
    MethodInfo info = Begin(name, {std::type_index(typeid(std::remove_cvref_t<P>))...});
    info.invoke = [method](Object* o, [[maybe_unused]] void* const* args) {
      if (T* t = dynamic_cast<T*>(o))
        detail::CallWith(static_cast<C*>(t), method, args, std::index_sequence_for<P...>{});
    };
    info.invokeEnum = detail::EnumInvoker<T, P...>(info.invoke);
    desc_.methods.push_back(std::move(info));
    return *this;
  }
  template <class C, class R, class... P>
  Fields& Method(std::string_view name, R (C::*method)(P...) const) {
    static_assert(std::is_base_of_v<C, T>, "the method must be a member of T or of its base");
    MethodInfo info = Begin(name, {std::type_index(typeid(std::remove_cvref_t<P>))...});
    info.invoke = [method](Object* o, [[maybe_unused]] void* const* args) {
      if (T* t = dynamic_cast<T*>(o))
        detail::CallWithConst(static_cast<const C*>(t), method, args,
                              std::index_sequence_for<P...>{});
    };
    info.invokeEnum = detail::EnumInvoker<T, P...>(info.invoke);
    desc_.methods.push_back(std::move(info));
    return *this;
  }

  /// Names the field (declared before) that a plain value in a file fills.
  Fields& Shorthand(std::string_view name) {
    for (size_t i = 0; i < desc_.fields.size(); ++i)
      if (desc_.fields[i].name == name) desc_.shorthand = static_cast<int>(i);
    return *this;
  }

  /// Adds the fields and methods of a base class (described by its own Describe).
  template <class B>
  Fields& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    const RecordDesc& base = RecordDescOf<B>();
    for (const FieldInfo& f : base.fields) {
      FieldInfo copy = f;
      copy.access = [inner = f.access](void* owner) -> void* {
        return inner(static_cast<B*>(static_cast<T*>(owner)));
      };
      desc_.fields.push_back(std::move(copy));
    }
    for (const MethodInfo& m : base.methods) desc_.methods.push_back(m);
    return *this;
  }

 private:
  MethodInfo Begin(std::string_view name, std::vector<std::type_index> params) {
    MethodInfo info;
    info.name = std::string(name);
    info.params = std::move(params);
    info.accepts = [](Object* o) { return o && dynamic_cast<T*>(o) != nullptr; };
    return info;
  }
  RecordDesc& desc_;
};

template <class M>
const TypeDesc& TypeDescOf() {
  static const TypeDesc desc = detail::MakeTypeDesc<M>();
  return desc;
}

/// T's fields: from T::Describe, from the nearest base's Describe when T has none of its own,
/// else empty.
template <class T>
const RecordDesc& RecordDescOf() {
  static const RecordDesc desc = [] {
    RecordDesc d;
    d.type = typeid(T);
    if constexpr (detail::HasDescribe<T>) {
      using Owner = typename decltype(detail::DescribeOwner(&T::Describe))::type;
      Fields<T> f(d);
      if constexpr (std::is_same_v<Owner, T>)
        T::Describe(f);
      else
        f.template Base<Owner>();
    }
    return d;
  }();
  return desc;
}

}  // namespace eng

#pragma once
// Object identity and generational handles.
//
// Every engine object (game objects, components, assets) holds a slot in one table. A Ref<T>
// stores the slot index and its generation: it reads null the moment its target is destroyed,
// so game code never holds a dangling pointer to another object.
#include <cstdint>
#include <string>
#include <type_traits>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Unique for the life of the process; never reused.
  int64_t GetInstanceID() const { return instanceId_; }
  /// False once Destroy was called (the memory may still be alive until the frame ends).
  bool alive() const { return !destroyed_; }

  uint32_t handleIndex() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

 protected:
  /// Invalidates every Ref to this object. Called once when it is destroyed.
  void InvalidateHandle();

 private:
  friend class ObjectTable;
  std::string name_;
  int64_t instanceId_;
  uint32_t slot_;
  uint32_t generation_;
  bool destroyed_ = false;
};

/// The global slot table behind Ref<T>.
class ObjectTable {
 public:
  /// Inline: every Ref read comes here, thousands of times a frame.
  static Object* Resolve(uint32_t index, uint32_t generation) {
    if (index >= slotCount_) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static uint32_t LiveCount();

  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };

 private:
  friend class Object;
  /// The table's slots as the object.cpp table holds them, kept in step whenever it grows.
  static inline const Slot* slots_ = nullptr;
  static inline uint32_t slotCount_ = 0;
  /// Points slots_ and slotCount_ at the table's storage.
  static void Publish();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(other.get());
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    Object* o = ObjectTable::Resolve(index_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() { index_ = generation_ = 0; }
  Ref& operator=(T* target) {
    Assign(target);
    return *this;
  }

  /// Equal when both name the same slot generation (two dead refs of one object stay equal).
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  void Assign(T* target) {
    if (target && target->alive()) {
      const Object* o = target;
      index_ = o->handleIndex();
      generation_ = o->handleGeneration();
    } else {
      index_ = generation_ = 0;
    }
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng

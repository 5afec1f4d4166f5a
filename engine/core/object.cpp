/*
 * Hands each object a slot in one table and, when the object is destroyed, frees the slot under a
 * new generation, so that old Refs to a reused slot resolve to null.
 */
#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace {

struct Table {
  using Slot = ObjectTable::Slot;
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zero Ref is null
  std::vector<uint32_t> freeList;
  uint32_t live = 0;
  int64_t nextId = 1;
};

Table& GetTable() {
  static Table* t = new Table();  // never destroyed: objects may outlive static destruction order
  return *t;
}

}  // namespace

void ObjectTable::Publish() {
  const Table& t = GetTable();
  slots_ = t.slots.data();
  slotCount_ = static_cast<uint32_t>(t.slots.size());
}

Object::Object() {
  Table& t = GetTable();
  instanceId_ = t.nextId++;
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Table::Slot{});
    // push_back may have moved the storage, and Resolve would go on reading the old address.
    ObjectTable::Publish();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

Object::~Object() { InvalidateHandle(); }

void Object::InvalidateHandle() {
  // The destructor comes here again after an earlier destroy; a second run would put the slot on
  // the free list twice.
  if (destroyed_) return;
  destroyed_ = true;
  Table& t = GetTable();
  Table::Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  // Generation 0 means null to a Ref, so a wrapped counter skips it.
  if (s.generation == 0) s.generation = 1;
  t.freeList.push_back(slot_);
  --t.live;
}

uint32_t ObjectTable::LiveCount() { return GetTable().live; }

}  // namespace eng

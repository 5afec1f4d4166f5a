#pragma once
// The pattern shared by the one-shot perk effects: a small component on an object template tests
// whether its item is in the loadout, patches a neighbouring component of its object once when it
// is, and then removes itself. So each object is patched exactly once, whenever it first becomes
// active (at level start, or later when an upgrade switches it on).
#include <string_view>

#include "core/perk_system/perk_manager.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace vostamar::perk_patch {

/// Whether `item` is in the loadout; false without a perk manager (nothing is equipped then) or
/// without an item.
inline bool Equipped(const Equippable* item) { return PerkManager::IsEquipped(item); }

/// Runs `patch()` when `item` is equipped, then removes `self`. Answers whether it patched.
template <class Patch>
bool ApplyAndRemove(eng::Behaviour& self, const Equippable* item, Patch&& patch) {
  const bool equipped = Equipped(item);
  if (equipped) patch();
  eng::Destroy(&self);
  return equipped;
}

/// For the members that also take part in the match save: the first of the two moments (the
/// load pass or the start) runs `patch()` when `item` is equipped; later calls do nothing.
/// `executed` is set before the item is tested, so an unequipped member never runs again either.
template <class Patch>
bool ApplyOnce(bool& executed, const Equippable* item, Patch&& patch) {
  if (executed) return false;
  executed = true;
  if (!Equipped(item)) return false;
  patch();
  return true;
}

/// Logs that an authored target of `self` is missing, naming the object and the component, so
/// the member leaves its object unpatched rather than failing.
void LogMissingTarget(const eng::Behaviour& self, std::string_view field);

/// `target` when it is set; otherwise logs it as missing (LogMissingTarget) and answers null.
template <class T>
T* Target(const eng::Behaviour& self, const eng::Ref<T>& target, std::string_view field) {
  if (T* t = target.get()) return t;
  LogMissingTarget(self, field);
  return nullptr;
}

}  // namespace vostamar::perk_patch

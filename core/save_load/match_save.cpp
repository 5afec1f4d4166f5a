/*
 * Holds a level's values in a live store and carries them to and from JSON by way of typed lists.
 * Writing runs ConvertObjectDataToStrings and then ToJson; reading runs FromJson and then
 * ConvertStringsToObjectData. Each pair needs that order, because the JSON functions touch only
 * the lists and the live store is reached only through the conversions. The loadout takes the same
 * path as display names and is exchanged with the perk manager.
 */
#include "core/save_load/match_save.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/core/log.h"
#include "engine/services/json_text.h"

namespace vostamar {

using ordered_json = nlohmann::ordered_json;

// index_ maps a key to its position in entries_, which keeps the order of first insertion. Entries
// are not removed one by one, so the positions stay valid: after adding a, b and a again, a is
// still at position 0.
void MatchSave::AddValue(const std::string& key, Value value) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, std::move(value));
}

void MatchSave::ConvertObjectDataToStrings() {
  // Reads the equipment at the moment of writing, so the saved loadout is the current one and not
  // the one last loaded.
  FetchLoadout();
  stringsToSerialize.clear();
  intsToSerialize.clear();
  boolsToSerialize.clear();
  floatsToSerialize.clear();
  intArraysToSerialize.clear();
  tagArraysToSerialize.clear();
  for (const auto& [key, value] : entries_) {
    if (auto* s = std::get_if<std::string>(&value)) {
      stringsToSerialize.emplace_back(key, *s);
    } else if (auto* i = std::get_if<int>(&value)) {
      intsToSerialize.emplace_back(key, *i);
    } else if (auto* b = std::get_if<bool>(&value)) {
      boolsToSerialize.emplace_back(key, *b);
    } else if (auto* f = std::get_if<float>(&value)) {
      floatsToSerialize.emplace_back(key, *f);
    } else if (auto* a = std::get_if<std::vector<int>>(&value)) {
      // An empty array is left out of the file. After a reload its key is unknown, so TryLoadValue
      // returns false and leaves the caller's variable as it was.
      if (!a->empty()) intArraysToSerialize.emplace_back(key, *a);
    } else if (auto* t = std::get_if<TagArray>(&value)) {
      // Tags travel in the int-array list; the tag list of a written file stays empty.
      if (!t->values.empty()) intArraysToSerialize.emplace_back(key, t->values);
    }
  }
  currentLoadoutAsString.clear();
  for (const auto& e : currentLoadout)
    if (e) currentLoadoutAsString.push_back(e->displayName);
}

bool MatchSave::ConvertStringsToObjectData(std::string& error) {
  MatchSave store;  // built aside: a failure leaves the live store as it was
  auto add = [&](const std::string& key, Value v) {
    // AddValue would silently replace the earlier value, so duplicates are caught first. One store
    // serves all six lists, so a key that is once an int and once a float fails as well.
    if (store.Contains(key)) {
      error = "An item with the same key has already been added. Key: " + key;
      return false;
    }
    store.AddValue(key, std::move(v));
    return true;
  };
  for (auto& p : stringsToSerialize)
    if (!add(p.key, p.value)) return false;
  for (auto& p : intsToSerialize)
    if (!add(p.key, p.value)) return false;
  for (auto& p : floatsToSerialize)
    if (!add(p.key, p.value)) return false;
  for (auto& p : boolsToSerialize)
    if (!add(p.key, p.value)) return false;
  for (auto& p : intArraysToSerialize)
    if (!add(p.key, p.value)) return false;
  for (auto& p : tagArraysToSerialize)
    if (!add(p.key, TagArray{p.value})) return false;
  // The two members must move together, since index_ holds positions in entries_.
  entries_ = std::move(store.entries_);
  index_ = std::move(store.index_);
  // The loadout comes back by display name; names without an item are dropped.
  currentLoadout.clear();
  // Without a perk manager the loadout stays empty. When several items share a display name, the
  // first one in allEquippables is taken.
  if (PerkManager* pm = PerkManager::instance()) {
    for (const std::string& name : currentLoadoutAsString) {
      for (const auto& item : pm->allEquippables) {
        if (item && item->displayName == name) {
          currentLoadout.push_back(item);
          break;
        }
      }
    }
  }
  // Loading a save therefore changes what is equipped right now: everything comes off, even when
  // no saved name matched an item. The failure returns above leave the equipment alone.
  ApplyLoadout();
  return true;
}

void MatchSave::FetchLoadout() {
  currentLoadout.clear();
  if (PerkManager* pm = PerkManager::instance()) currentLoadout = pm->CurrentlyEquipped();
}

void MatchSave::ApplyLoadout() const {
  PerkManager::ClearAllEquipped();
  for (const auto& item : currentLoadout) PerkManager::SetEquipped(item, true);
}

namespace {

// Writes a list as an array of objects with "key" and "value", the shape ReadPairs expects.
template <class T>
ordered_json PairList(const std::vector<MatchSave::SerializableDictionaryValue<T>>& list) {
  ordered_json out = ordered_json::array();
  for (auto& p : list) {
    ordered_json o;
    o["key"] = p.key;
    o["value"] = p.value;
    out.push_back(std::move(o));
  }
  return out;
}

// An int read from the save: a value beyond the int range is held at the nearest end, with a
// warning, rather than wrapped.
int SaturatedInt(const ordered_json& v, const std::string& key) {
  if (!v.is_number()) return v.get<int>();  // throws type_error: the save is unreadable
  const double d = v.get<double>();
  // Unsigned values are compared as 64-bit integers, the others as doubles, which hold both int
  // limits exactly. So 3000000000 is held at 2147483647 and -3000000000 at -2147483648.
  if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                             : (d > std::numeric_limits<int>::max() ||
                                d < std::numeric_limits<int>::min())) {
    const int held = d > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    eng::Log::Warning("Match save: the value of '" + key + "' (" + v.dump() +
                      ") is beyond the int range; held at " + std::to_string(held));
    return held;
  }
  // The fraction is cut off toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (v.is_number_float()) return static_cast<int>(d);
  return static_cast<int>(v.get<int64_t>());
}

// Chooses the conversion by the wanted type. Ints, alone or inside an array, are held within
// range, while a value of the wrong JSON type throws; FromJson turns the exception into a failed
// load.
template <class T>
T ReadValue(const ordered_json& v, const std::string& key) {
  if constexpr (std::is_same_v<T, int>) {
    return SaturatedInt(v, key);
  } else if constexpr (std::is_same_v<T, std::vector<int>>) {
    if (!v.is_array()) return v.get<T>();  // throws type_error
    T out;
    for (auto& e : v) out.push_back(SaturatedInt(e, key));
    return out;
  } else if constexpr (std::is_same_v<T, float>) {
    // Unlike an int, a float that is too large is not held at the limit but makes the whole save
    // unreadable.
    if (v.is_number() && std::fabs(v.get<double>()) > std::numeric_limits<float>::max())
      throw std::out_of_range("the value of '" + key + "' is beyond the float range");
    return v.get<T>();
  } else {
    return v.get<T>();
  }
}

template <class T>
bool ReadPairs(const ordered_json& root, const char* member,
               std::vector<MatchSave::SerializableDictionaryValue<T>>& out, std::string& error) {
  out.clear();
  auto it = root.find(member);
  // A list that is absent or null counts as empty, so a save without that member still loads.
  if (it == root.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("member '") + member + "' is not an array";
    return false;
  }
  for (auto& e : *it) {
    // One malformed entry fails the whole read, so no save comes back with values silently
    // missing.
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("value")) {
      error = std::string("malformed entry in '") + member + "'";
      return false;
    }
    const std::string key = e["key"].get<std::string>();
    out.emplace_back(key, ReadValue<T>(e["value"], key));
  }
  return true;
}

}  // namespace

// Reads the typed lists and not the live store, so values added since the last
// ConvertObjectDataToStrings do not appear.
std::string MatchSave::ToJson() const {
  ordered_json j;
  j["etSeed"] = etSeed;
  j["highestScoreThisRun"] = highestScoreThisRun;
  j["runComplete"] = runComplete;
  j["hadRestarts"] = hadRestarts;
  ordered_json loadout = ordered_json::array();
  // Object references in a form valid only while the program runs; readers ignore them.
  for (const auto& e : currentLoadout)
    loadout.push_back({{"instanceID", e ? e->GetInstanceID() : 0}});
  j["currentLoadout"] = std::move(loadout);
  j["stringsToSerialize"] = PairList(stringsToSerialize);
  j["intsToSerialize"] = PairList(intsToSerialize);
  j["boolsToSerialize"] = PairList(boolsToSerialize);
  j["floatsToSerialize"] = PairList(floatsToSerialize);
  j["intArraysToSerialize"] = PairList(intArraysToSerialize);
  j["tagArraysToSerialize"] = PairList(tagArraysToSerialize);
  j["currentLoadoutAsString"] = currentLoadoutAsString;
  // Invalid UTF-8 in a string is written as the replacement character; the library's default
  // handler would throw and the save would not be written.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The result has filled lists but an empty live store; ConvertStringsToObjectData must follow
// before TryLoadValue finds anything. currentLoadout is not read either, as it is rebuilt from the
// names.
std::optional<MatchSave> MatchSave::FromJson(const std::string& text, std::string& error) {
  try {
    ordered_json j;
    if (!eng::ParseJsonText(text, j, error)) return std::nullopt;
    if (!j.is_object()) {
      error = "the save is not a JSON object";
      return std::nullopt;
    }
    MatchSave s;
    if (auto it = j.find("etSeed"); it != j.end()) s.etSeed = SaturatedInt(*it, "etSeed");
    if (auto it = j.find("highestScoreThisRun"); it != j.end())
      s.highestScoreThisRun = SaturatedInt(*it, "highestScoreThisRun");
    // A missing flag reads as false, but one of another JSON type throws and ends in the catch
    // below.
    s.runComplete = j.value("runComplete", false);
    s.hadRestarts = j.value("hadRestarts", false);
    if (!ReadPairs(j, "stringsToSerialize", s.stringsToSerialize, error) ||
        !ReadPairs(j, "intsToSerialize", s.intsToSerialize, error) ||
        !ReadPairs(j, "boolsToSerialize", s.boolsToSerialize, error) ||
        !ReadPairs(j, "floatsToSerialize", s.floatsToSerialize, error) ||
        !ReadPairs(j, "intArraysToSerialize", s.intArraysToSerialize, error) ||
        !ReadPairs(j, "tagArraysToSerialize", s.tagArraysToSerialize, error)) {
      return std::nullopt;
    }
    // The loadout names are read leniently: another type here, or an entry that is not a string,
    // is skipped without failing the load.
    if (auto it = j.find("currentLoadoutAsString"); it != j.end() && it->is_array()) {
      for (auto& n : *it)
        if (n.is_string()) s.currentLoadoutAsString.push_back(n.get<std::string>());
    }
    return s;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace vostamar

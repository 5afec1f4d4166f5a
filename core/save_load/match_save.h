#pragma once
// One level's match save: a key-value store of typed values plus the run's bookkeeping, and its
// JSON form.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vostamar {

class Equippable;

class MatchSave {
 public:
  /// A tag array is kept as ints but remembered as tags; either reads as the other.
  struct TagArray {
    std::vector<int> values;
    bool operator==(const TagArray&) const = default;
  };
  using Value = std::variant<int, bool, float, std::string, std::vector<int>, TagArray>;

  template <class T>
  struct SerializableDictionaryValue {
    SerializableDictionaryValue() = default;
    SerializableDictionaryValue(std::string k, T v) : key(std::move(k)), value(std::move(v)) {}
    std::string key;
    T value{};
  };

  int etSeed = 0;               ///< Eternal Trials stage seed when written (0 in Classic).
  int highestScoreThisRun = 0;  ///< Best end-of-match score reached on this save.
  bool runComplete = false;     ///< The level was won on this save.
  bool hadRestarts = false;     ///< The match was continued from this save at least once.
  std::vector<std::shared_ptr<Equippable>> currentLoadout;  ///< Equipped items when written.
  std::vector<SerializableDictionaryValue<std::string>> stringsToSerialize;
  std::vector<SerializableDictionaryValue<int>> intsToSerialize;
  std::vector<SerializableDictionaryValue<bool>> boolsToSerialize;
  std::vector<SerializableDictionaryValue<float>> floatsToSerialize;
  std::vector<SerializableDictionaryValue<std::vector<int>>> intArraysToSerialize;
  std::vector<SerializableDictionaryValue<std::vector<int>>> tagArraysToSerialize;
  std::vector<std::string> currentLoadoutAsString;

  /// Stores or replaces a value; a replaced key keeps its first position.
  void AddValue(const std::string& key, Value value);
  template <class T>
  bool TryLoadValue(const std::string& key, T& value) const;
  bool Contains(const std::string& key) const { return index_.count(key) > 0; }
  size_t valueCount() const { return entries_.size(); }
  const std::vector<std::pair<std::string, Value>>& savedEntities() const { return entries_; }

  /// Fills the typed lists from the live store (and the loadout names).
  void ConvertObjectDataToStrings();
  /// Rebuilds the live store from the typed lists; false (and the store unchanged) when a key
  /// occurs twice. `error` tells which.
  bool ConvertStringsToObjectData(std::string& error);
  /// Copies the perk manager's equipped items into currentLoadout.
  void FetchLoadout();
  /// Unequips everything, then equips currentLoadout in order.
  void ApplyLoadout() const;

  /// One-line JSON of all members but the live store.
  std::string ToJson() const;
  /// Parses the JSON form; nullopt (with `error`) when the text is not a save.
  static std::optional<MatchSave> FromJson(const std::string& text, std::string& error);

 private:
  std::vector<std::pair<std::string, Value>> entries_;
  std::unordered_map<std::string, size_t> index_;
};

template <class T>
bool MatchSave::TryLoadValue(const std::string& key, T& value) const {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  const Value& v = entries_[it->second].second;
  if constexpr (std::is_same_v<T, std::vector<int>>) {
    if (auto* a = std::get_if<std::vector<int>>(&v)) {
      value = *a;
      return true;
    }
    if (auto* t = std::get_if<TagArray>(&v)) {
      value = t->values;
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<T, TagArray>) {
    if (auto* t = std::get_if<TagArray>(&v)) {
      value = *t;
      return true;
    }
    if (auto* a = std::get_if<std::vector<int>>(&v)) {
      value.values = *a;
      return true;
    }
    return false;
  } else {
    if (auto* p = std::get_if<T>(&v)) {
      value = *p;
      return true;
    }
    return false;
  }
}

}  // namespace vostamar

#pragma once
// SerializedDictionary<K, V>: a dictionary that content files store as two parallel lists,
// `keyData` and `valueData`. Enumeration follows insertion order, so what is stored back is
// stable from run to run.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/fields.h"

namespace vostamar {

template <class K, class V>
class SerializedDictionary {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  std::vector<K> keyData;    ///< Stored keys, pairwise with valueData; filled before storing.
  std::vector<V> valueData;  ///< Stored values, pairwise with keyData.

  static void Describe(eng::Fields<SerializedDictionary>& f) {
    f.Field("keyData", &SerializedDictionary::keyData);
    f.Field("valueData", &SerializedDictionary::valueData);
  }

  /// Before storing: the lists take the pairs in enumeration order.
  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    keyData.reserve(entries_.size());
    valueData.reserve(entries_.size());
    for (auto& [k, v] : entries_) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }

  /// After restoring: the pairs of the lists up to the shorter length; a repeated key keeps its
  /// later value.
  void OnAfterDeserialize() {
    Clear();
    const size_t n = std::min(keyData.size(), valueData.size());
    for (size_t i = 0; i < n; ++i) Set(keyData[i], valueData[i]);
  }

  int Count() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

  /// Null when the key is absent.
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool TryGetValue(const K& key, V& out) const {
    const V* v = Find(key);
    if (!v) return false;
    out = *v;
    return true;
  }
  /// Throws std::out_of_range when the key is absent.
  const V& at(const K& key) const {
    const V* v = Find(key);
    if (!v) throw std::out_of_range("SerializedDictionary: key not found");
    return *v;
  }
  V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }
  /// The value under `key`, default-made (and appended) when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  /// Adds or replaces; a replaced key keeps its place.
  void Set(const K& key, V value) { (*this)[key] = std::move(value); }
  /// Adds a new key; false (and nothing changes) when it is already present.
  bool Add(const K& key, V value) {
    if (ContainsKey(key)) return false;
    Set(key, std::move(value));
    return true;
  }
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, size_t> index_;
};

}  // namespace vostamar

namespace vostamar {

/// The balancing parameters' table: names to values, both kept as text.
class StringFloatSerializableDictionary : public SerializedDictionary<std::string, std::string> {};

}  // namespace vostamar

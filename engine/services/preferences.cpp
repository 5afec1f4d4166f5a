/*
 * Keeps typed values in one process-wide map guarded by a mutex and moves them to and from a JSON
 * file. Calls that need the values go through Opened(), which reads the file on first use. Setters
 * and deletions change the map and raise a dirty flag; Save writes the whole map when that flag is
 * set. In the file each key holds an object with "type" and "value", so an int and a float come
 * back as the kind that was stored.
 */
#include "engine/services/preferences.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"

namespace eng {
namespace {

using Value = std::variant<int, float, std::string>;

// The mutex guards the other fields. While `opened` is false the next access loads the file before
// it uses `values`.
struct Store {
  std::mutex mutex;
  bool opened = false;
  bool dirty = false;
  std::string path;
  std::map<std::string, Value, std::less<>> values;
};

// JSON has no infinities or NaN; they are stored by name so a value never turns the file invalid.
const char* NonFiniteName(float f) { return std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf"); }
// For a string other than the three names it returns false and leaves `out` untouched.
bool NonFinite(const std::string& s, float& out) {
  if (s == "nan")
    out = std::numeric_limits<float>::quiet_NaN();
  else if (s == "inf")
    out = std::numeric_limits<float>::infinity();
  else if (s == "-inf")
    out = -std::numeric_limits<float>::infinity();
  else
    return false;
  return true;
}

Store& S() {
  static Store* s = new Store();  // lives past static destruction: a late Save must not crash
  return *s;
}

// The caller holds the mutex. The store counts as opened even when the file is missing or damaged,
// so later accesses work on the empty map and do not read the file again.
void LoadLocked(Store& s, const std::string& path) {
  s.path = path;
  s.opened = true;
  s.dirty = false;
  s.values.clear();
  if (!Files::Exists(path)) return;
  std::string text;
  std::string problem;
  nlohmann::json doc;
  if (!Files::ReadText(path, text))
    problem = "unreadable";
  else if (!ParseJsonText(text, doc, problem))
    problem = "damaged (" + problem + ")";
  bool ok = problem.empty() && doc.is_object();
  if (problem.empty() && !ok) problem = "damaged (not an object)";
  // Entries gather here first and reach the store only when all of them passed, so a damaged file
  // never leaves half its values behind.
  std::map<std::string, Value, std::less<>> read;
  float f = 0;
  if (ok) {
    for (auto& [key, entry] : doc.items()) {
      if (!entry.is_object() || !entry.contains("value") || !entry.contains("type")) {
        ok = false;
        break;
      }
      const auto& type = entry["type"];
      const auto& v = entry["value"];
      if (type == "int" && v.is_number_integer()) {
        // The parser keeps non-negative integers as unsigned, so each sign has its own comparison:
        // 2147483648 fails the first, -2147483649 the second. Without the check get<int>() would
        // narrow silently.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                              : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
          ok = false;
          problem = "damaged (the int '" + key + "' is beyond the int range)";
          break;
        }
        read[key] = v.get<int>();
      } else if (type == "float" && v.is_number() &&
                 std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
        // is_number() also accepts a whole number such as 3. The range is tested as a double
        // first, so 1e39 is refused instead of being narrowed.
        read[key] = v.get<float>();
      } else if (type == "float" && v.is_string() && NonFinite(v.get<std::string>(), f)) {
        read[key] = f;
      } else if (type == "string" && v.is_string()) {
        read[key] = v.get<std::string>();
      } else {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    // Moved before anything new is stored, because the next Save writes to this same path.
    const std::string aside = Files::KeepAside(path);
    const bool moved = !aside.empty();
    if (problem.empty()) problem = "damaged";
    Log::Error("Preferences file '" + path + "' is " + problem + "; " +
               (moved ? "kept it as '" + aside + "'" : std::string("left it in place")) +
               " and started with empty preferences.");
    return;
  }
  s.values = std::move(read);
}

// Call it with the mutex held: it does not lock, since a std::mutex cannot be taken twice by one
// thread.
Store& Opened() {
  Store& s = S();
  if (!s.opened) LoadLocked(s, Files::Join(Files::persistentDataPath(), Preferences::kFileName));
  return s;
}

template <class T>
void Set(std::string_view key, T value) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Opened().values[std::string(key)] = Value(std::move(value));
  // Set after Opened(), because a first-use load clears the flag.
  s.dirty = true;
}

// The kind must match exactly: an int 5 read through GetFloat gives the fallback, not 5.0.
template <class T>
T Get(std::string_view key, T fallback) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto& values = Opened().values;
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

}  // namespace

void Preferences::Open(const std::string& path) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  LoadLocked(s, path);
}

void Preferences::Close() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.opened = false;
  s.dirty = false;
  s.values.clear();
  s.path.clear();
}

const std::string& Preferences::path() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return Opened().path;
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}
int Preferences::GetInt(std::string_view key, int fallback) { return Get(key, fallback); }
float Preferences::GetFloat(std::string_view key, float fallback) { return Get(key, fallback); }
std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
  return Get(key, std::string(fallback));
}

bool Preferences::HasKey(std::string_view key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto& values = Opened().values;
  return values.find(key) != values.end();
}

// Deleting a missing key leaves the flag alone, so it causes no write.
void Preferences::DeleteKey(std::string_view key) {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto& values = Opened().values;
  auto it = values.find(key);
  if (it == values.end()) return;
  values.erase(it);
  s.dirty = true;
}

void Preferences::DeleteAll() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Opened().values.clear();
  s.dirty = true;
}

bool Preferences::Save() {
  Store& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Opened();
  if (!s.dirty) return true;
  // The ordered variant keeps "type" ahead of "value"; the keys come out sorted because the map
  // is.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (auto& [key, value] : s.values) {
    nlohmann::ordered_json entry;
    if (auto* i = std::get_if<int>(&value))
      entry = {{"type", "int"}, {"value", *i}};
    else if (auto* f = std::get_if<float>(&value))
      entry = {{"type", "float"},
               {"value", std::isfinite(*f) ? nlohmann::ordered_json(*f)
                                           : nlohmann::ordered_json(NonFiniteName(*f))}};
    else
      entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    doc[key] = std::move(entry);
  }
  // Invalid UTF-8 in a string is replaced rather than making dump() throw. On a failed write the
  // flag stays set, so a later Save tries again.
  if (!Files::AtomicWrite(
          s.path, doc.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace)))
    return false;
  s.dirty = false;
  return true;
}

Connection Preferences::SaveOnQuit(Application& app) {
  return app.quitting.Connect([] { Save(); });
}

}  // namespace eng

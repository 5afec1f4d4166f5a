/*
 * Keeps typed variables in memory, each with a current value and a default, and stores them as one
 * JSON object in a local file. Declare sets defaults, Load overwrites values with those from the
 * file, the setters change memory, and Save writes everything out. Instance creates the
 * file-backed service on first use unless SetInstance supplied another.
 */
#include "engine/platform/cloud_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<CloudSave>& Slot() {
  static std::unique_ptr<CloudSave> s;
  return s;
}

}  // namespace

// An existing value survives, so Declare and Load may come in either order: if Load brought in 5,
// declaring the key with default 0 leaves the value at 5 and changes just the default.
void CloudSave::Declare(const std::string& key, Value defaultValue) {
  auto [it, inserted] = variables_.try_emplace(key, Variable{defaultValue, defaultValue});
  if (!inserted) it->second.defaultValue = defaultValue;
}

// An unknown key and a variable that holds an int both read as an empty string; GetInt likewise
// answers 0.
std::string CloudSave::GetString(const std::string& key) const {
  auto it = variables_.find(key);
  if (it == variables_.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second.value)) return *s;
  return {};
}

int CloudSave::GetInt(const std::string& key) const {
  auto it = variables_.find(key);
  if (it == variables_.end()) return 0;
  if (auto* i = std::get_if<int>(&it->second.value)) return *i;
  return 0;
}

void CloudSave::SetString(const std::string& key, const std::string& value) {
  auto& v = variables_[key];
  v.value = value;
  // The default follows the type of the value, so a later reset cannot turn a string variable into
  // an int. A new key starts with an int default and is corrected here too.
  if (!std::holds_alternative<std::string>(v.defaultValue)) v.defaultValue = std::string();
}

void CloudSave::SetInt(const std::string& key, int value) {
  auto& v = variables_[key];
  v.value = value;
  if (!std::holds_alternative<int>(v.defaultValue)) v.defaultValue = 0;
}

void CloudSave::ResetToDefault(const std::string& key) {
  auto it = variables_.find(key);
  if (it != variables_.end()) it->second.value = it->second.defaultValue;
}

CloudSave& CloudSave::Instance() {
  auto& s = Slot();
  // Beside the save folder in use (--data-dir or the default), never inside it.
  if (!s)
    s = std::make_unique<LocalCloudSave>(
        LocalCloudSave::DefaultPathFor(Files::persistentDataPath()));
  return *s;
}

// Destroys the previous service, so references obtained from Instance before this call dangle.
// After a null pointer, the next Instance builds the local service again.
void CloudSave::SetInstance(std::unique_ptr<CloudSave> service) { Slot() = std::move(service); }

LocalCloudSave::LocalCloudSave(std::string filePath) : filePath_(std::move(filePath)) {}

std::string LocalCloudSave::DefaultPathFor(const std::string& saveFolder) {
  fs::path folder = fs::path(saveFolder).lexically_normal();
  // A trailing slash leaves an empty file name, which would put the cloud folder inside the save
  // folder. With this step "data/save/" and "data/save" both give
  // "data/save-cloud/cloud_variables.json".
  if (folder.filename().empty()) folder = folder.parent_path();
  return (folder.parent_path() / (folder.filename().string() + "-cloud") / "cloud_variables.json")
      .string();
}

// Variables the file does not mention keep their current values, and an absent file changes
// nothing but still counts as success.
void LocalCloudSave::Load() {
  bool ok = true;
  std::error_code ec;
  if (fs::exists(filePath_, ec)) {
    std::string text;
    bool read = false;
    try {
      // Opening a folder as a stream can succeed on some systems and fail only on reading, so it
      // is ruled out first.
      if (fs::is_directory(filePath_, ec)) throw std::runtime_error(std::strerror(EISDIR));
      // Cleared so that an older error is not reported as the reason.
      errno = 0;
      std::ifstream in(filePath_, std::ios::binary);
      if (!in.is_open()) throw std::runtime_error(errno ? std::strerror(errno) : "cannot open");
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
      // Divides the failures for the handler below: before this point the file could not be read,
      // after it the content is at fault.
      read = true;
      nlohmann::json j;
      std::string error;
      if (!ParseJsonText(text, j, error)) throw std::runtime_error(error);
      if (!j.is_object()) throw std::runtime_error("not a JSON object");
      for (auto& [key, v] : j.items()) {
        // Unsigned numbers are tested on their own, since a huge one read as int64_t would wrap to
        // a negative and seem to fit. 3000000000 exceeds 2147483647 and is ignored with a warning;
        // fractions, booleans and nested values are passed over silently.
        const bool fits =
            v.is_number_unsigned()
                ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                : v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                      v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (fits)
          SetInt(key, v.get<int>());
        else if (v.is_number_integer())
          Log::Warning("Cloud variable '" + key + "' in " + filePath_ +
                       " is beyond the int range; ignored");
        else if (v.is_string())
          SetString(key, v.get<std::string>());
      }
    } catch (const std::exception& e) {
      if (!read) {
        // Unreadable (permissions, a folder in its place): the load fails and the file stays.
        Log::Error("Cloud variables could not be read from " + filePath_ + ": " + e.what());
        ok = false;
      } else {
        // Read but broken or empty: kept aside, and the defaults stand, so that the next save
        // writes the cloud copy afresh instead of leaving it frozen.
        for (auto& [key, var] : variables_) var.value = var.defaultValue;
        const std::string aside = Files::KeepAside(filePath_);
        Log::Error("Cloud variables in " + filePath_ + " are damaged (" + e.what() + "); " +
                   (aside.empty() ? std::string("left in place")
                                  : "kept as " + Files::FileName(aside)) +
                   " and started from the defaults.");
      }
    }
  }
  // Set before the event, so listeners already see loaded() as true. A failed load does not take
  // back an earlier success.
  if (ok) loaded_ = true;
  loadCompleted.Invoke(ok);
}

void LocalCloudSave::Save() {
  nlohmann::json j = nlohmann::json::object();
  // Ints become JSON numbers and strings JSON strings, so Load restores the same types.
  for (auto& [key, var] : variables_) {
    if (auto* i = std::get_if<int>(&var.value))
      j[key] = *i;
    else
      j[key] = std::get<std::string>(var.value);
  }
  // A profile with bytes that are not UTF-8 must still reach the cloud: they become U+FFFD.
  if (!Files::AtomicWrite(filePath_, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
    Log::Error("Cloud variables could not be written to " + filePath_);
  }
}

}  // namespace eng

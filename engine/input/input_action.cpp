/*
 * Reads the action table from JSON and answers lookups of actions, categories and layouts by id or
 * name. FromJson reads categories and layouts first, because each action names its category and is
 * checked against them, then builds the actions in file order. The small readers share one
 * convention: they return false with the error filled, and FromJson then drops the partly built
 * config. The finder methods share one linear search, and the pointers they return hold only while
 * the config's lists stay unchanged.
 */
#include "engine/input/input_action.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/services/json_text.h"

namespace eng {

namespace {

// Returns the first match, or null when there is none or the list is empty. `front()` appears only
// inside decltype and is never run.
template <class List, class Key>
auto FindIn(const List& list, const Key& key) -> decltype(&list.front()) {
  for (auto& item : list) {
    // The key's type picks the field at compile time. Only exactly int compares ids; other types,
    // even other integers, go to the name comparison.
    if constexpr (std::is_same_v<Key, int>) {
      if (item.id == key) return &item;
    } else {
      if (item.name == key) return &item;
    }
  }
  return nullptr;
}

using json = nlohmann::json;

// The largest id the table accepts (ids index dense tables).
constexpr int kMaxId = 100000;

// Checked as int64_t before narrowing: 100000 is accepted, 100001 refused. `out` is written only
// on success.
bool ReadId(const json& j, const std::string& where, int& out, std::string* error) {
  if (!j.contains("id") || !j["id"].is_number_integer()) {
    *error = where + ": \"id\" must be an integer";
    return false;
  }
  auto v = j["id"].get<int64_t>();
  if (v < 0 || v > kMaxId) {
    *error = where + ": \"id\" " + std::to_string(v) + " is out of range 0.." +
             std::to_string(kMaxId);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Refuses an empty name, since names are lookup keys. Uniqueness is left to the callers, which see
// the whole list.
bool ReadName(const json& j, const std::string& where, std::string& out, std::string* error) {
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    *error = where + ": \"name\" must be a non-empty string";
    return false;
  }
  out = j["name"].get<std::string>();
  return true;
}

// Also used for layouts. A missing key succeeds and leaves `out` empty, which FromJson takes as
// the cue to add a default entry. After a failure `out` may hold the entries read so far.
bool ReadCategories(const json& root, const char* key, std::vector<InputCategory>& out,
                    std::string* error) {
  if (!root.contains(key)) return true;
  if (!root[key].is_array()) {
    *error = std::string("\"") + key + "\" must be an array";
    return false;
  }
  // New sets for each call: ids and names must be unique within one list, but an action category
  // and a map category may share them.
  std::set<int> ids;
  std::set<std::string> names;
  for (size_t i = 0; i < root[key].size(); ++i) {
    const json& c = root[key][i];
    std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!c.is_object()) {
      *error = where + " must be an object";
      return false;
    }
    InputCategory cat;
    if (!ReadId(c, where, cat.id, error) || !ReadName(c, where, cat.name, error)) return false;
    if (c.contains("userAssignable")) {
      if (!c["userAssignable"].is_boolean()) {
        *error = where + ": \"userAssignable\" must be true or false";
        return false;
      }
      cat.userAssignable = c["userAssignable"].get<bool>();
    }
    // Either repeat is enough to refuse: ids 1 and 2 both named "Menu" fail on the second entry.
    if (!ids.insert(cat.id).second || !names.insert(cat.name).second) {
      *error = where + ": duplicate id or name '" + cat.name + "'";
      return false;
    }
    out.push_back(std::move(cat));
  }
  return true;
}

// A missing key leaves `out` as it was, so callers put the default there first. ReadString works
// the same way.
bool ReadFloat(const json& j, const char* key, const std::string& where, float& out,
               std::string* error) {
  if (!j.contains(key)) return true;
  // The limits are tested on the double, before it is narrowed to float. Both 0 and 1e6 are
  // accepted.
  if (!j[key].is_number() || !std::isfinite(j[key].get<double>()) || j[key].get<double>() < 0 ||
      j[key].get<double>() > 1e6) {
    *error = where + ": \"" + key + "\" must be a number from 0 to 1e6";
    return false;
  }
  out = j[key].get<float>();
  return true;
}

bool ReadString(const json& j, const char* key, const std::string& where, std::string& out,
                std::string* error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) {
    *error = where + ": \"" + key + "\" must be a string";
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

}  // namespace

const InputAction* InputConfig::FindAction(std::string_view name) const { return FindIn(actions, name); }
const InputAction* InputConfig::FindAction(int id) const { return FindIn(actions, id); }
const InputCategory* InputConfig::FindActionCategory(std::string_view name) const {
  return FindIn(actionCategories, name);
}
const InputCategory* InputConfig::FindActionCategory(int id) const {
  return FindIn(actionCategories, id);
}
const InputCategory* InputConfig::FindMapCategory(std::string_view name) const {
  return FindIn(mapCategories, name);
}
const InputCategory* InputConfig::FindMapCategory(int id) const { return FindIn(mapCategories, id); }
const InputLayout* InputConfig::FindLayout(std::string_view name) const { return FindIn(layouts, name); }
const InputLayout* InputConfig::FindLayout(int id) const { return FindIn(layouts, id); }

std::vector<int> InputConfig::ActionIds() const {
  std::vector<int> ids;
  ids.reserve(actions.size());
  for (auto& a : actions) ids.push_back(a.id);
  return ids;
}

// Keeps table order. An unknown category gives an empty list, not an error.
std::vector<const InputAction*> InputConfig::ActionsInCategory(int categoryId) const {
  std::vector<const InputAction*> out;
  for (auto& a : actions)
    if (a.categoryId == categoryId) out.push_back(&a);
  return out;
}

// All or nothing: the first problem found ends the read with nullopt and its message. A null
// `error` is replaced by a scratch string so the readers can write without testing it.
std::optional<InputConfig> InputConfig::FromJson(std::string_view text, std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  json root;
  std::string parseError;
  if (!ParseJsonText(text, root, parseError)) {
    *error = "not valid JSON (" + parseError + ")";
    return std::nullopt;
  }
  if (!root.is_object()) {
    *error = "the action table must be a JSON object";
    return std::nullopt;
  }
  InputConfig config;
  if (!ReadCategories(root, "actionCategories", config.actionCategories, error) ||
      !ReadCategories(root, "mapCategories", config.mapCategories, error))
    return std::nullopt;
  // These defaults use id 0, which ControllerMap::FromJson also assumes when a map gives no
  // category or layout. A table that lists its own entries gets no extra entry 0.
  if (config.actionCategories.empty()) config.actionCategories.push_back({0, "Default", true});
  if (config.mapCategories.empty()) config.mapCategories.push_back({0, "Default", true});
  // Layouts have the same id and name shape, so they are read as categories and copied over. A
  // "userAssignable" field is still checked but then dropped.
  std::vector<InputCategory> layouts;
  if (!ReadCategories(root, "layouts", layouts, error)) return std::nullopt;
  for (auto& l : layouts) config.layouts.push_back({l.id, l.name});
  if (config.layouts.empty()) config.layouts.push_back({0, "Default"});

  // Used for each action that sets no value of its own. With a "buttonRepeat" of only rate 5, an
  // action giving only repeatDelay 0.2 ends up with 0.2 and 5, and one giving neither with 0.5 and
  // 5.
  float defaultDelay = 0.5f, defaultRate = 10;
  if (root.contains("buttonRepeat")) {
    const json& r = root["buttonRepeat"];
    if (!r.is_object()) {
      *error = "\"buttonRepeat\" must be an object";
      return std::nullopt;
    }
    if (!ReadFloat(r, "delay", "buttonRepeat", defaultDelay, error) ||
        !ReadFloat(r, "rate", "buttonRepeat", defaultRate, error))
      return std::nullopt;
  }

  // Unlike the lists above, this key is required, though an empty array is accepted.
  if (!root.contains("actions") || !root["actions"].is_array()) {
    *error = "\"actions\" must be an array";
    return std::nullopt;
  }
  std::set<int> ids;
  std::set<std::string> names;
  for (size_t i = 0; i < root["actions"].size(); ++i) {
    const json& a = root["actions"][i];
    std::string where = "actions[" + std::to_string(i) + "]";
    if (!a.is_object()) {
      *error = where + " must be an object";
      return std::nullopt;
    }
    InputAction action;
    // Set before the ReadFloat calls below, which leave them alone when the action has no such
    // key.
    action.repeatDelay = defaultDelay;
    action.repeatRate = defaultRate;
    if (!ReadId(a, where, action.id, error) || !ReadName(a, where, action.name, error))
      return std::nullopt;
    where += " '" + action.name + "'";
    // Runs after the name is added to `where`, so this and later messages show both index and
    // name.
    if (!ids.insert(action.id).second || !names.insert(action.name).second) {
      *error = where + ": duplicate id or name";
      return std::nullopt;
    }
    // A missing type means Button. The comparison is case-sensitive.
    std::string type = "Button";
    if (!ReadString(a, "type", where, type, error)) return std::nullopt;
    if (type == "Button") {
      action.type = InputActionType::Button;
    } else if (type == "Axis") {
      action.type = InputActionType::Axis;
    } else {
      *error = where + ": \"type\" must be \"Button\" or \"Axis\", not '" + type + "'";
      return std::nullopt;
    }
    // The default is the first category listed, whatever its id: if the list begins with id 3,
    // actions without a category go there.
    std::string category = config.actionCategories.front().name;
    if (!ReadString(a, "category", where, category, error)) return std::nullopt;
    const InputCategory* cat = config.FindActionCategory(category);
    if (!cat) {
      *error = where + ": unknown action category '" + category + "'";
      return std::nullopt;
    }
    // Only the id is kept, so the action does not depend on where the category is stored.
    action.categoryId = cat->id;
    if (a.contains("userAssignable")) {
      if (!a["userAssignable"].is_boolean()) {
        *error = where + ": \"userAssignable\" must be true or false";
        return std::nullopt;
      }
      action.userAssignable = a["userAssignable"].get<bool>();
    }
    // Stops at the first failing field, so the message describes that one and is not overwritten.
    if (!ReadString(a, "descriptiveName", where, action.descriptiveName, error) ||
        !ReadString(a, "positiveDescriptiveName", where, action.positiveDescriptiveName, error) ||
        !ReadString(a, "negativeDescriptiveName", where, action.negativeDescriptiveName, error) ||
        !ReadFloat(a, "repeatDelay", where, action.repeatDelay, error) ||
        !ReadFloat(a, "repeatRate", where, action.repeatRate, error))
      return std::nullopt;
    // Covers both a missing and an empty text. The texts for the two poles get no such fallback
    // and may stay empty.
    if (action.descriptiveName.empty()) action.descriptiveName = action.name;
    config.actions.push_back(std::move(action));
  }
  return config;
}

}  // namespace eng

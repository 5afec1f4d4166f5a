/*
 * Stores the player's controller maps as JSON and puts them back, so that one bad entry does not
 * cost the others. Saving takes a snapshot of the maps, turns the file about to be replaced into
 * the backup if it still parses, and then writes the new text. Loading turns to the backup when
 * the main file is missing or cannot be read or parsed. LoadFile then rebuilds the map of each
 * entry whose controller is connected, adds default bindings for actions the file did not know,
 * and hands the map to the player.
 */
#include "ui/input/control_config_save_load.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <limits>

#include "core/save_load/save_services.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"

namespace vostamar {

namespace {

using ordered = nlohmann::ordered_json;

// True when the number fits an int, so that get<int> cannot change its value. The parser holds
// non-negative integers as unsigned and negative ones as signed, and each kind is compared in its
// own type: 3000000000 is refused instead of wrapping round, and 1.0 is refused as a
// floating-point number.
bool IsInt(const nlohmann::json& v) {
  return v.is_number_integer() &&
         (v.is_number_unsigned()
              ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
              : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                    v.get<int64_t>() <= std::numeric_limits<int>::max());
}

// LoadFile casts the stored number to the enum, so other numbers have to be stopped here.
bool KnownControllerType(int type) {
  return type == static_cast<int>(eng::ControllerType::Keyboard) ||
         type == static_cast<int>(eng::ControllerType::Mouse) ||
         type == static_cast<int>(eng::ControllerType::Joystick) ||
         type == static_cast<int>(eng::ControllerType::Custom);
}

// Checks the kind of each value before reading it, since get throws on a wrong type and that would
// end the whole load instead of one entry. On false, `out` may be partly filled and has to be
// thrown away, as FromJson does.
bool ParseEntry(const nlohmann::json& e, ControlConfig::ControllerData& out, std::string& error) {
  if (!e.is_object()) {
    error = "the entry is no object";
    return false;
  }
  auto type = e.find("controllerType");
  auto id = e.find("controllerId");
  auto map = e.find("jsonMap");
  if (type == e.end() || !IsInt(*type) || !KnownControllerType(type->get<int>())) {
    error = "'controllerType' is missing or no known controller kind";
    return false;
  }
  if (id == e.end() || !IsInt(*id)) {
    error = "'controllerId' is missing or no integer";
    return false;
  }
  if (map == e.end() || !map->is_string()) {
    error = "'jsonMap' is missing or no string";
    return false;
  }
  out.controllerType = type->get<int>();
  out.controllerId = id->get<int>();
  out.jsonMap = map->get<std::string>();
  out.knownActionIds.clear();
  // An absent or null list is accepted and stays empty, which later turns off the adding of
  // default bindings for this entry.
  if (auto known = e.find("knownActionIds"); known != e.end() && !known->is_null()) {
    if (!known->is_array()) {
      error = "'knownActionIds' is no array";
      return false;
    }
    for (const auto& v : *known) {
      if (!IsInt(v)) {
        error = "'knownActionIds' holds something that is no integer";
        return false;
      }
      out.knownActionIds.push_back(v.get<int>());
    }
  }
  return true;
}

}  // namespace

// ---- The file's record ---------------------------------------------------------------------

void ControlConfig::Initialize(const eng::InputSystem& input,
                               const std::vector<eng::ControllerMap*>& maps) {
  // Each entry gets the same full list of ids, so a later load can tell which actions came after
  // the save.
  const std::vector<int> ids = input.config().ActionIds();
  controllerDataSet.clear();
  for (const eng::ControllerMap* m : maps) {
    ControllerData d;
    d.controllerType = static_cast<int>(m->controllerType());
    d.controllerId = m->controllerId();
    d.jsonMap = m->ToJsonString(input.config());
    d.knownActionIds = ids;
    controllerDataSet.push_back(std::move(d));
  }
  initialized = true;
}

std::string ControlConfig::ToJson() const {
  // The ordered type keeps the fields in the order they are added; the plain json type would sort
  // them by name and put controllerDataSet before initialized.
  ordered root;
  root["initialized"] = initialized;
  ordered set = ordered::array();
  for (const ControllerData& d : controllerDataSet) {
    ordered e;
    e["controllerType"] = d.controllerType;
    e["controllerId"] = d.controllerId;
    e["jsonMap"] = d.jsonMap;
    e["knownActionIds"] = d.knownActionIds;
    set.push_back(std::move(e));
  }
  root["controllerDataSet"] = std::move(set);
  // dump throws on text that is not valid UTF-8; SaveControlConfigToJson catches that and reports
  // a failed save.
  return root.dump(2) + "\n";
}

bool ControlConfig::FromJson(std::string_view text, ControlConfig& out,
                             std::vector<std::string>& entryErrors, std::string& error) {
  nlohmann::json root;
  if (!eng::ParseJsonText(text, root, error)) return false;
  if (!root.is_object()) {
    error = "the file holds no JSON object";
    return false;
  }
  // Reset only once the text is known to be an object; on the failures above, `out` keeps its old
  // contents.
  out = ControlConfig{};
  if (auto init = root.find("initialized"); init != root.end() && init->is_boolean())
    out.initialized = init->get<bool>();
  auto set = root.find("controllerDataSet");
  // A file without the set is valid and holds no maps. LoadFile then answers 0 rather than -1, so
  // the backup is not used.
  if (set == root.end() || set->is_null()) return true;
  if (!set->is_array()) {
    error = "'controllerDataSet' is no array";
    return false;
  }
  for (size_t i = 0; i < set->size(); ++i) {
    ControllerData d;
    std::string why;
    // The position counts from 0: a second entry without its map is reported as "entry 1:
    // 'jsonMap' is missing or no string".
    if (ParseEntry((*set)[i], d, why))
      out.controllerDataSet.push_back(std::move(d));
    else
      entryErrors.push_back("entry " + std::to_string(i) + ": " + why);
  }
  return true;
}

// ---- Saving and loading --------------------------------------------------------------------

std::vector<int> ControlConfigSaveLoad::GetAllKnownActionIDs() {
  eng::InputSystem* input = eng::Input::system();
  return input ? input->config().ActionIds() : std::vector<int>{};
}

void ControlConfigSaveLoad::KeepAside(const std::string& path) {
  // An empty answer means that no copy was set aside, so the log must not name one.
  const std::string aside = eng::Files::KeepAside(path);
  if (!aside.empty())
    eng::Log::Error("The controls file '" + path + "' is kept as '" + aside + "'.");
  else
    eng::Log::Error("The controls file '" + path + "' could not be kept aside.");
}

bool ControlConfigSaveLoad::SaveControlConfigToJson() {
  eng::InputSystem* input = eng::Input::system();
  if (!input) {
    eng::Log::Error("There has been an error while trying to save the control config. (no input)");
    return false;
  }
  try {
    ControlConfig config;
    // The maps are collected before a file is touched, so an exception here leaves the files on
    // disk as they were.
    config.Initialize(*input, input->player().AllMaps());
    const std::string path = SaveServicesFallback::GetFullSavePath(SavePath);
    const std::string backup = SaveServicesFallback::GetFullSavePath(BackupPath);
    // The file being replaced becomes the backup, when it is a controls file; one that is not
    // is kept aside rather than lost.
    if (SaveServicesFallback::Exists(path)) {
      std::string old, error;
      std::vector<std::string> entryErrors;
      ControlConfig parsed;
      bool readable = true;
      // Caught separately so that an unreadable old file leads to KeepAside below; the outer
      // handler would give up the whole save.
      try {
        old = SaveServicesFallback::ReadAllText(path);
      } catch (const std::exception& e) {
        readable = false;
        error = e.what();
      }
      // Only a file that parses may replace the backup, otherwise a damaged one would push out the
      // last good copy. Faulty entries do not count against it, as FromJson still answers true for
      // them.
      if (readable && ControlConfig::FromJson(old, parsed, entryErrors, error)) {
        // Written before the main file: if this throws, the outer handler ends the save while the
        // main file still has its old contents.
        SaveServicesFallback::WriteAllText(backup, old);
      } else {
        eng::Log::Error("The controls file '" + path + "' cannot be read (" + error +
                        "); it is not overwritten.");
        KeepAside(path);
      }
    }
    SaveServicesFallback::WriteAllText(path, config.ToJson());
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("There has been an error while trying to save the control "
                                "config. (") + e.what() + ")");
    return false;
  }
  eng::Log::Info("Control Config successfully saved.");
  return true;
}

int ControlConfigSaveLoad::LoadControlConfigFromJson() {
  eng::InputSystem* input = eng::Input::system();
  if (!input) return 0;
  const std::string path = SaveServicesFallback::GetFullSavePath(SavePath);
  const std::string backup = SaveServicesFallback::GetFullSavePath(BackupPath);
  if (SaveServicesFallback::Exists(path)) {
    int loaded = LoadFile(*input, path);
    // Only -1 leads on to the backup. A file that parses but gives 0 maps, for instance because
    // its controllers are unplugged, is accepted as it is.
    if (loaded >= 0) return loaded;
    KeepAside(path);
    if (!SaveServicesFallback::Exists(backup)) return 0;
    eng::Log::Warning("Controls Config: loading the backup '" + backup + "'.");
  } else if (SaveServicesFallback::Exists(backup)) {
    eng::Log::Warning("Controls Config: the file is missing; loading the backup '" + backup +
                      "'.");
  } else {
    return 0;
  }
  // A backup that cannot be loaded either gives -1, which callers see as 0 maps loaded.
  return std::max(0, LoadFile(*input, backup));
}

// Answers the number of maps given to the player, or -1 when the file as a whole cannot be read or
// parsed. The -1 cases return before the player is touched, so a second file can still be tried.
int ControlConfigSaveLoad::LoadFile(eng::InputSystem& input, const std::string& path) {
  ControlConfig config;
  std::vector<std::string> entryErrors;
  std::string error;
  try {
    const std::string text = SaveServicesFallback::ReadAllText(path);
    if (!ControlConfig::FromJson(text, config, entryErrors, error)) {
      eng::Log::Error("There has been an error while trying to load the control config. ('" +
                      path + "': " + error + ")");
      return -1;
    }
  } catch (const std::exception& e) {
    eng::Log::Error("There has been an error while trying to load the control config. ('" + path +
                    "': " + e.what() + ")");
    return -1;
  }
  for (const std::string& e : entryErrors)
    eng::Log::Error("There was an error when trying to load a control map (" + e + ")");

  const std::vector<int> allIds = GetAllKnownActionIDs();
  eng::Player& player = input.player();
  int loaded = 0;
  for (const ControlConfig::ControllerData& d : config.controllerDataSet) {
    const auto type = static_cast<eng::ControllerType>(d.controllerType);
    eng::Controller* controller = player.FindController(type, d.controllerId);
    if (!controller || !controller->isConnected()) continue;
    std::string why;
    auto map = eng::ControllerMap::FromJson(d.jsonMap, type, input.config(), controller, &why);
    if (!map) {
      eng::Log::Error("There was an error when trying to load a control map (" + controller->name() +
                      ": " + why + ")");
      // One bad map is logged and passed over; the entries after it still load.
      continue;
    }
    // Has to run before AddMap, which takes ownership of the map and leaves the local pointer
    // empty.
    AddDefaultMappingsForNewActions(input, *controller, *map, d.knownActionIds, allIds);
    player.AddMap(*controller, std::move(map));
    ++loaded;
  }
  if (loaded > 0) eng::Log::Info("Controls Config loaded.");
  return loaded;
}

void ControlConfigSaveLoad::AddDefaultMappingsForNewActions(
    const eng::InputSystem& input, const eng::Controller& controller, eng::ControllerMap& map,
    const std::vector<int>& knownActionIds, const std::vector<int>& allActionIds) {
  // With no known ids, every action would count as new, and default bindings the player had
  // removed would come back.
  if (knownActionIds.empty()) return;
  if (controller.type() == eng::ControllerType::Joystick &&
      !static_cast<const eng::Joystick&>(controller).standardLayout())
    return;  // default pad maps are written for the standard layout
  const eng::ControllerMap* defaults =
      input.DefaultMap(controller.type(), map.categoryId(), map.layoutId());
  if (!defaults) return;
  std::vector<int> added;
  // An action is new when the file did not list it: known ids 0, 1, 2 against current ids 0, 1, 2,
  // 7 leave 7.
  for (int id : allActionIds)
    if (std::find(knownActionIds.begin(), knownActionIds.end(), id) == knownActionIds.end())
      added.push_back(id);
  if (added.empty()) return;
  for (const eng::ActionElementMap& b : defaults->bindings()) {
    if (std::find(added.begin(), added.end(), b.actionId) == added.end()) continue;
    // The test runs against the map as it fills, so a binding copied earlier in this loop also
    // takes its element.
    if (!map.ElementMapsWithElement(b).empty()) continue;  // its element is taken
    // Only the fields that describe the binding are copied; its controllerType, controllerId and
    // mapCategoryId are not carried over from the default map.
    eng::ActionElementMap copy;
    copy.actionId = b.actionId;
    copy.elementType = b.elementType;
    copy.elementIdentifierId = b.elementIdentifierId;
    copy.axisRange = b.axisRange;
    copy.axisContribution = b.axisContribution;
    copy.invert = b.invert;
    copy.keyCode = b.keyCode;
    copy.modifierKeys = b.modifierKeys;
    map.AddElementMap(std::move(copy), &controller);
  }
}

}  // namespace vostamar

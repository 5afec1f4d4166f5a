#pragma once
// The controls file: player 0's controller maps, saved as JSON in the save folder after every
// change of the bindings and loaded again at start and whenever a controller connects. Actions
// added to the game after a file was written get their default bindings on load.
//
//   {"initialized": true, "controllerDataSet": [{"controllerType": 0, "controllerId": 0,
//     "jsonMap": "<the map's own JSON>", "knownActionIds": [0, 1, ...]}, ...]}
//
// Every write is atomic (a temporary file renamed over the old one) and keeps the previous file
// as one backup beside it. A file that cannot be read or parsed is logged as an error and kept
// aside under a ".corrupt_<time>" name (never overwritten), and the backup is loaded instead.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Controller;
class ControllerMap;
class InputSystem;
}  // namespace eng

namespace vostamar {

/// The contents of the controls file.
struct ControlConfig {
  struct ControllerData {
    int controllerType = 0;  ///< Keyboard 0, mouse 1, joystick 2, custom (touch) 20.
    int controllerId = 0;    ///< The controller's id within its kind.
    std::string jsonMap;     ///< The map's own JSON form (eng::ControllerMap::ToJsonString).
    std::vector<int> knownActionIds;  ///< Every action id when the file was written.
  };
  bool initialized = false;
  std::vector<ControllerData> controllerDataSet;

  /// One entry per map of `input`'s player 0, with every current action id; initialized.
  void Initialize(const eng::InputSystem& input, const std::vector<eng::ControllerMap*>& maps);
  /// The file's JSON text, fields in the order above.
  std::string ToJson() const;
  /// Reads the file's text. False (with `error`) when it is no JSON object or
  /// `controllerDataSet` is there but no array. An entry of the wrong shape is left out of `out`
  /// and described in `entryErrors`, so the other entries still load.
  static bool FromJson(std::string_view text, ControlConfig& out,
                       std::vector<std::string>& entryErrors, std::string& error);
};

class ControlConfigSaveLoad {
 public:
  static constexpr const char* SavePath = "ControlsConfig_v2.json";
  /// The previous file, kept by every save.
  static constexpr const char* BackupPath = "ControlsConfig_v2.json.bak";

  /// Writes player 0's maps of the current input system. False (logged) on failure; the maps
  /// in memory are never touched.
  static bool SaveControlConfigToJson();
  /// Reads the file into player 0's maps: entries of controllers that are not connected are
  /// skipped, each other replaces the player's map of the same map category and layout. Answers
  /// how many entries were loaded; nothing happens without a file or an input system.
  static int LoadControlConfigFromJson();
  /// Ids of every action of the current input system, in table order; empty without one.
  static std::vector<int> GetAllKnownActionIDs();
  /// Adds to `map` the default bindings of the actions that are in `allActionIds` but not in
  /// `knownActionIds`, except those whose element is already bound in `map`. Nothing happens
  /// when `knownActionIds` is empty or there is no default map for the controller, category and
  /// layout.
  static void AddDefaultMappingsForNewActions(const eng::InputSystem& input,
                                              const eng::Controller& controller,
                                              eng::ControllerMap& map,
                                              const std::vector<int>& knownActionIds,
                                              const std::vector<int>& allActionIds);

 private:
  static int LoadFile(eng::InputSystem& input, const std::string& path);
  static void KeepAside(const std::string& path);
};

}  // namespace vostamar

#pragma once
// The developer controller. For a player it only says which profile is loaded at start and
// whether the profile may be saved: the real file, and yes. A developer run (`--dev-profile`)
// loads a test profile instead and then never saves, so the real profile and its cloud copy
// stay as they were. The bound operations are development aids nothing in code calls.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Player;
}

namespace vostamar {

class Choice;

class DebugController : public eng::Behaviour {
 public:
  enum class SaveLoadMode {
    Normal = 0,
    LoadEmptySaveFileOnStartup = 1,
    LoadMaxedOutSaveFileOnStartup = 2
  };

  static eng::Ref<DebugController> instance;
  /// The developer tools (cheat menu, building destroyer): off unless the game was started with
  /// --dev. Set once at start.
  static inline bool devToolsEnabled = false;
  /// The profile of this run: Normal unless --dev-profile chose a test profile.
  static inline SaveLoadMode profileOverride = SaveLoadMode::Normal;

  SaveLoadMode saveLoadMode = SaveLoadMode::Normal;  ///< Authored; the run's choice decides.
  /// Content paths of the two test profiles' texts.
  std::string emptySaveFile = "debug/empty_profile.sav";
  std::string maxedSaveFile = "debug/maxed_profile.sav";
  float muteClock = 0;  ///< Seconds of the longest mute requested, counted down.
  bool muted = false;   ///< A mute is running.

  static SaveLoadMode SaveLoadModeToUse() { return profileOverride; }
  /// Saving is allowed only with the real profile.
  static bool SaveTheGame() { return profileOverride == SaveLoadMode::Normal; }
  /// The text of the test profile `mode` names, from the instance's paths (or the defaults);
  /// empty, with the error logged, when it cannot be read.
  static std::string TestProfileText(SaveLoadMode mode);

  const char* typeName() const override { return "DebugController"; }
  void Awake() override;
  void Start() override;
  /// Counts the mute down and unmutes when it runs out.
  void Update() override;

  void Mute(float duration);
  /// Shows the night-call button and the frame manager's objects.
  void EnableUICanvases();
  void LogChoice(const Choice* choice);
  /// Boundary authoring needs path meshes, which this build does not draw: logged, nothing made.
  void StartNewBoundary();
  void PlaceBountaryNode();
  void RemoveLastBoundaryNode();

  static void Describe(eng::Fields<DebugController>& f);

 private:
  eng::Player* player_ = nullptr;
};

}  // namespace vostamar

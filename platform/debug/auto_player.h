#pragma once
// The developer's automatic player: it plays the game through the scripted input device, the
// way a player would (walking with the movement axes, holding "Interact" at a slot, "Call
// Night", the unit commands, Return in the menus), and runs the frames itself until its goal is
// reached or its time is up.
//
//   vostamar --headless --autoplay tutorial
//   vostamar --headless --scene Nordfels --autoplay builder|passive
//   vostamar --headless --autoplay campaign
//
// Modes:
//   tutorial  from the start-up: Play on the title, the tutorial island led by its lessons (the
//             arrow's target, the dummies, the castle, the stabs of the first night, houses,
//             towers, the castle upgrade, the barracks and its commands) to the win, then the end
//             screens to the level select.
//   builder   a map entered by the caller: each day it collects the coins, walks to the slots its
//             plan names for that day (`PlanPath`), holds Interact at each, picks the planned
//             branch when a choice opens, then holds Call Night; nights it waits out.
//   passive   a map entered by the caller: it only calls the nights.
//   campaign  from the start-up: the tutorial as above (Play opens the level select once the
//             profile has it won), then on the level select each campaign map in order
//             (`CampaignMaps`) not won yet: walked to its site, Interact, Play in its level frame
//             and in its loadout frame, played as the builder by its plan, and through its end
//             screens back to the map. It ends after the last map, or (won so far) at the first
//             map whose scene the build does not hold, saying so in the log.
// The walk (the "Ground" graph's corners), holding an action, taking a slot's step and picking
// a choice are shared by the modes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace eng {
class Engine;
class ScriptedInput;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class Coin;

class AutoPlayer {
 public:
  enum class Mode { Tutorial, Builder, Passive, Campaign };
  static constexpr float kFrameSeconds = 0.1f;  ///< Game seconds of each frame it runs.
  /// `Run`'s results besides 0 (the goal reached).
  static constexpr int kUnfinished = 1;  ///< Not reached in time (or the tutorial lost).
  static constexpr int kQuit = 2;        ///< The game quit first.
  static constexpr int kDefeat = 3;      ///< A map's match was lost.

  /// One step of a day's plan: the slot's object name and the branch picked when its choice
  /// opens (0 the first).
  struct Purchase {
    std::string slot;
    int branch = 0;
  };
  /// Per day (the first is the day before night 1), the steps in order.
  using Plan = std::vector<std::vector<Purchase>>;

  /// The mode of a name ("tutorial", "builder", "passive", "campaign"); none for an unknown name.
  static std::optional<Mode> ModeFromName(std::string_view name);
  static const char* ModeNames() { return "tutorial, builder, passive, campaign"; }
  /// Whether the mode plays a map the caller entered (else it starts from the start-up).
  static bool PlaysAMap(Mode mode) { return mode == Mode::Builder || mode == Mode::Passive; }
  /// The campaign's maps in the order they unlock, each one's win unlocking the next (the
  /// first unlocked by the first-run island).
  static std::vector<std::string> CampaignMaps();

  /// The content path of a map's plan: "debug/plans/" + the scene name in lower case + ".json".
  static std::string PlanPath(std::string_view sceneName);
  /// Reads a plan: {"days": [["Slot", {"slot": "Slot", "branch": 1}, ...], ...]}. False with
  /// the reason on a missing or malformed file (`plan` then unchanged).
  static bool LoadPlan(const std::string& file, Plan& plan, std::string& error);

  /// `secondsLimit`: game seconds before the run gives up; `plan`: the builder's.
  AutoPlayer(eng::Engine& engine, Mode mode, float secondsLimit = 3600, Plan plan = {});

  /// Plays to the goal: 0 when it was reached (the tutorial won through to the level select, a
  /// map's match won), `kDefeat` when a map was lost, `kUnfinished` when the tutorial was lost
  /// or time ran out (the reason is logged), `kQuit` when the game quit first.
  int Run();

  /// A map's match from its start (or any moment of it) to its end, in the player's mode: 0
  /// won, `kDefeat` lost, `kUnfinished` out of time, `kQuit`.
  int PlayTheMap();
  /// The plan's steps taken so far, and those the gold, the day or the walk denied.
  int Bought() const { return bought_; }
  int Missed() const { return missed_; }
  /// The steps missed because the plan itself is wrong ("day 3: 'Tower A': no active slot has
  /// that name", or the slot has no next step), as opposed to a day too short or too poor.
  const std::vector<std::string>& PlanFaults() const { return planFaults_; }

  // The parts of the tutorial mode, for a caller that plays the rest itself.
  /// From a running tutorial match to its end: whether it was won.
  bool PlayTheTutorial();
  /// From the end of a match through its pop-ups and Continue to the level select.
  bool ThroughTheEndScreens();

  // The campaign.
  /// On the level select: the campaign's maps from the first not won, each entered through its
  /// site and played to its end. 0 when every map of the build was won, else the first lost or
  /// unfinished map's result.
  int PlayTheCampaign();
  /// On the level select: walks to the site of the level `scene`, opens its level frame and
  /// starts a new match through its loadout frame; whether the match runs.
  bool EnterFromTheLevelSelect(const std::string& scene);
  /// Called back on the level select after each campaign map's match: its scene and result.
  std::function<void(const std::string& scene, int result)> afterMap;
  /// When set, plays each campaign map's match (from its start to the level select) in place of
  /// the builder and gives its result, as `PlayTheMap` would.
  std::function<int(AutoPlayer&)> playTheMatch;
  /// The campaign maps won by this run, in order.
  const std::vector<std::string>& MapsWon() const { return mapsWon_; }

  /// Every tip body shown, each time it changed to a new non-empty text, in order.
  const std::vector<std::string>& TipBodies() const { return tipBodies_; }
  /// Called before every frame it runs with the game seconds played so far (a caller's
  /// pictures of the run, say).
  std::function<void(float)> beforeFrame;
  /// The waves whose nights were seen (the spawner's number at each dusk).
  const std::vector<int>& Nights() const { return nights_; }
  float SecondsPlayed() const { return seconds_; }

 private:
  // Frames.
  void Frame(int n = 1);
  template <class F>
  bool RunUntil(F done, float seconds);
  bool OutOfTime() const { return seconds_ >= limit_ || quit_; }
  void LogProgress() const;

  // Input.
  void Hold(std::string_view action, bool held);
  void Tap(std::string_view action);
  void Steer(const glm::vec3& to);
  /// Towards the first corner of the ground graph's path to `to`.
  void SteerAlongPath(const glm::vec3& to);
  void Stop();
  bool WalkTo(const glm::vec3& target, float within, float seconds = 30);

  // The game as seen.
  glm::vec3 Hero() const;
  static bool InLevelSelect();
  static bool TransitionRunning();

  // The tutorial.
  bool PastTheTitle();
  void TutorialDay();
  void TutorialNight();
  /// Walks to the slot, holds Interact until its next step is taken (picking `branch` when a
  /// choice opens): whether the step was taken.
  bool Build(BuildSlot* slot, int branch);
  /// The open frame's choice: `branch` steps right from the first, then Return.
  void PickChoice(int branch);
  void CollectCoins();
  void CallTheNight();
  void CommandLesson();

  // The maps.
  void MapDay();
  /// A fresh map's count of days, nights and steps (the plan's day 1 is its first day).
  void StartAMap(Plan plan);

  eng::Engine& engine_;
  eng::ScriptedInput* input_ = nullptr;
  Mode mode_;
  float limit_;
  Plan plan_;
  int day_ = 0;  ///< The first day whose plan is still to play.
  int bought_ = 0;
  int missed_ = 0;
  std::vector<std::string> planFaults_;
  float seconds_ = 0;
  bool quit_ = false;
  std::vector<std::string> tipBodies_;
  std::vector<int> nights_;
  std::vector<std::string> mapsWon_;
  bool wasNight_ = false;
  float stabClock_ = 0;
  bool lockTried_ = false;
  std::vector<eng::Ref<Coin>> coinsTried_;
  glm::vec3 start_{0};  ///< Where the hero stood when the level began: nothing in reach there.
};

}  // namespace vostamar

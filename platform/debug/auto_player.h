#pragma once
// The developer's automatic player: it plays the game through the scripted input device, the
// way a player would (walking with the movement axes, holding "Interact" at a slot, "Call
// Night", the unit commands, Return in the menus), and runs the frames itself until its goal is
// reached or its time is up.
//
//   vostamar --headless --autoplay tutorial
//
// Modes:
//   tutorial  from the start-up: Play on the title, the tutorial island led by its lessons (the
//             arrow's target, the dummies, the castle, the stabs of the first night, houses,
//             towers, the castle upgrade, the barracks and its commands) to the win, then the end
//             screens to the level select.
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
  enum class Mode { Tutorial };
  static constexpr float kFrameSeconds = 0.1f;  ///< Game seconds of each frame it runs.

  /// The mode of a name ("tutorial"); none for an unknown name.
  static std::optional<Mode> ModeFromName(std::string_view name);
  static const char* ModeNames() { return "tutorial"; }

  /// `secondsLimit`: game seconds before the run gives up.
  AutoPlayer(eng::Engine& engine, Mode mode, float secondsLimit = 3600);

  /// Plays to the goal: 0 when it was reached, 1 when the match was lost or time ran out (the
  /// reason is logged), 2 when the game quit first.
  int Run();

  // The parts of the tutorial mode, for a caller that plays the rest itself.
  /// From a running tutorial match to its end: whether it was won.
  bool PlayTheTutorial();
  /// From the end of a match through its pop-ups and Continue to the level select.
  bool ThroughTheEndScreens();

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
  bool Build(BuildSlot* slot);
  void PickChoice();
  void CollectCoins();
  void CallTheNight();
  void CommandLesson();

  eng::Engine& engine_;
  eng::ScriptedInput* input_ = nullptr;
  Mode mode_;
  float limit_;
  float seconds_ = 0;
  bool quit_ = false;
  std::vector<std::string> tipBodies_;
  std::vector<int> nights_;
  bool wasNight_ = false;
  float stabClock_ = 0;
  bool lockTried_ = false;
  std::vector<eng::Ref<Coin>> coinsTried_;
  glm::vec3 start_{0};  ///< Where the hero stood when the level began: nothing in reach there.
};

}  // namespace vostamar

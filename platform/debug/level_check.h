#pragma once
// Checks that a level is playable as authored: its scene loads cleanly, enemies can walk from
// every spawn line to the castle on the graph of each kind the line takes, the nights send only
// kinds their lines take, every build slot is reachable and has a complete upgrade tree, and the
// level info's economy model and spawner template agree with the scene. Used by
// `--check-level NAME|all` and by the content tests.
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace eng {
class Engine;
class Scene;
}  // namespace eng

namespace vostamar {

class LevelInfo;

class LevelCheck {
 public:
  /// The graphs each kind of enemy walks, as the spawner names them.
  static constexpr const char* kSmallGraph = "Enemy Units S";
  static constexpr const char* kLargeGraph = "Enemy Units L";
  static constexpr const char* kAirGraph = "Enemy Units Air";
  static constexpr const char* kBackupGraph = "Enemy Units Backup";
  static constexpr const char* kPlayerGraph = "Ground";
  /// A line's points must lie this close (sideways) to each allowed kind's graph, units.
  static constexpr float kSnapDistance = 1.5f;
  /// A path from a line ends this close to the castle, units.
  static constexpr float kCastleReach = 1.0f;
  /// Points sampled along each line besides its ends and midpoint.
  static constexpr int kSampledPoints = 20;

  /// The checks on a loaded scene: `info` is its level info (null: reported), `loadLog` what the
  /// load logged. Each failure is one line naming what is wrong; none when the level is sound.
  static std::vector<std::string> Check(eng::Engine& engine, eng::Scene& scene,
                                        const LevelInfo* info,
                                        const std::vector<eng::LogEntry>& loadLog);
  /// Loads `sceneName` as the player reaches it (the start-up chain, then the level), runs
  /// until it stands and checks it. The engine needs the game's content and types.
  static std::vector<std::string> Run(eng::Engine& engine, const std::string& sceneName);
  /// The levels of the build: every built scene that a level info names.
  static std::vector<std::string> AllLevels(eng::Engine& engine);
};

}  // namespace vostamar

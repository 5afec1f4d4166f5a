#pragma once
// Start-up of the whole game: every content type the game's scenes may name, and the start from
// the first scene of the build, optionally going on into one level through the curtain.
#include <string>
#include <vector>

namespace eng {
class Engine;
class TypeRegistry;
}  // namespace eng

namespace vostamar {

/// Registers the types of every game folder (once per registry).
void RegisterAllGameTypes(eng::TypeRegistry& r);

/// Loads the first scene of the build. With a `levelToEnter`, the level is entered through the
/// scene transition as soon as the start-up chain has reached the title. A `loadout` (display
/// names of catalogue items) replaces the equipped items at that moment; when a name is no
/// item's, nothing is equipped, the error is logged and the application quits with
/// StartUpExitCode() 2.
void StartGame(eng::Engine& engine, const std::string& levelToEnter = {},
               const std::vector<std::string>& loadout = {});

/// 0, or 2 after StartGame was given a loadout naming an unknown item.
int StartUpExitCode();

/// Whether a scene named on the command line is a scene of the build that the start-up chain
/// leads to (not the first two, which only start the game).
bool EntersThroughStartUp(eng::Engine& engine, const std::string& sceneName);

}  // namespace vostamar

#pragma once
// Start-up of the whole game: every content type the game's scenes may name, and the start from
// the first scene of the build, optionally going on into one level through the curtain.
#include <string>

namespace eng {
class Engine;
class TypeRegistry;
}  // namespace eng

namespace vostamar {

/// Registers the types of every game folder (once per registry).
void RegisterAllGameTypes(eng::TypeRegistry& r);

/// Loads the first scene of the build. With a `levelToEnter`, the level is entered through the
/// scene transition as soon as the start-up chain has reached the title.
void StartGame(eng::Engine& engine, const std::string& levelToEnter = {});

/// Whether a scene named on the command line is a scene of the build that the start-up chain
/// leads to (not the first two, which only start the game).
bool EntersThroughStartUp(eng::Engine& engine, const std::string& sceneName);

}  // namespace vostamar

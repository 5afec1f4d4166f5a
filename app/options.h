#pragma once
// Command-line options of the vostamar executable.
#include <optional>
#include <string>
#include <vector>

namespace vostamar {

struct Options {
  bool headless = false;
  int frames = -1;             ///< Frames to run before exiting; -1 runs until quit.
  std::string dataDir;         ///< Save folder override; empty for the default.
  std::string scene;           ///< Scene to enter instead of the normal start-up.
  std::string screenshot;      ///< PNG written from the last frame.
  /// PNG of the --scene level seen from straight above (a developer picture for the menus).
  std::string mapPicture;
  std::string link;            ///< A deep link handed over at start.
  bool fullScreen = false;     ///< Desktop full screen instead of a window.
  int width = 0;               ///< Window width in pixels; 0 for the default.
  int height = 0;              ///< Window height in pixels; 0 for the default.
  bool dev = false;            ///< Developer tools: the cheat menu (F1), the building destroyer.
  std::string devProfile;      ///< "empty" or "maxed": a test profile, and no profile saved.
  std::string crossPromoManifest;  ///< A promotion manifest's address to try (none in this build).
  std::string crossPromoStats;     ///< A statistics server's address to try (none in this build).
  std::string inputScript;     ///< A script file for the scripted input device (test runs).
  bool trials = false;         ///< The --scene level plays in the Eternal Trials mode.
  std::string autoplay;        ///< A mode of the automatic player ("tutorial"); empty: none.
  std::string checkLevel;      ///< A level to check (or "all"), headless; the exit code says.
  bool printProfile = false;   ///< Print the save folder's profile as read, headless, and exit.
  /// Display names of the items equipped when the title is reached (before a --scene level).
  std::vector<std::string> loadout;
  bool help = false;
};

/// The frames a --map-picture run takes when --frames does not say.
constexpr int kMapPictureFrames = 150;

/// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace vostamar

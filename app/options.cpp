/*
 * Turns the command-line words into an Options value in one pass from left to right, stopping at
 * the first mistake with a message for the user. Options that take a value fetch the next word
 * through a shared helper, which also moves the pass past it. A single value is checked where it
 * is read; the --map-picture rules compare several options, so they wait until the pass is done.
 * Other combinations, such as --autoplay with --scene, are left to main.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>

namespace vostamar {

// Nothing ties this text to the branches of ParseOptions, so a new option needs an entry in both.
// The 150 frames under --map-picture are kMapPictureFrames written out by hand.
const char* UsageText() {
  return "usage: vostamar [options]\n"
         "  --headless          run without a window or sound device\n"
         "  --frames N          run N frames, then exit\n"
         "  --data-dir DIR      keep saves and preferences in DIR\n"
         "  --scene NAME        enter the scene NAME instead of the title screen\n"
         "  --screenshot FILE   write the last frame (with --frames) or the first as a PNG file\n"
         "                      (needs a window)\n"
         "  --map-picture FILE  write the --scene level seen from straight above (its ground\n"
         "                      framed, no menus, no fog) as a PNG file after --frames (150)\n"
         "                      frames; with --resolution the picture's size (needs a window)\n"
         "  --fullscreen        run full screen\n"
         "  --resolution WxH    window size in pixels, e.g. 1280x720\n"
         "  --link URL          hand over a deep link at start\n"
         "  --dev               developer tools: F1 opens the cheat menu, Left Shift knocks down\n"
         "                      the nearest building\n"
         "  --dev-profile KIND  play on the test profile KIND (empty or maxed) and save no profile\n"
         "  --cross-promo-manifest URL  fetch the promotion manifest from URL (a try; this build\n"
         "                      names no server)\n"
         "  --cross-promo-stats URL     post promotion statistics to URL (a try)\n"
         "  --loadout NAMES     equip the items with these display names (comma-separated,\n"
         "                      e.g. \"Interest,Power Tower\"); an unknown name exits with 2\n"
         "  --trials            play the --scene level in the Eternal Trials mode (its end shows\n"
         "                      the run's result panels)\n"
         "  --input-script FILE play the input script FILE through the scripted input device;\n"
         "                      every frame then advances 1/60 s, window or not\n"
         "  --autoplay MODE     play by itself, 0.1 s of game time a frame, and exit with 0\n"
         "                      once MODE's goal is reached, 3 on a lost map, else 1; modes:\n"
         "                      tutorial (from the start-up: Play, the tutorial won, on to\n"
         "                      the level select), builder (the --scene map by its plan,\n"
         "                      debug/plans/<map>.json), passive (the --scene map, only\n"
         "                      calling the nights) or campaign (from the start-up: the\n"
         "                      tutorial, then each campaign map not won yet, entered from\n"
         "                      its site and played by its plan, to the last map of the\n"
         "                      build); with --screenshot FILE a picture every\n"
         "                      10 s of play\n"
         "  --check-level NAME  check the level NAME (or every level: all) headless, list what\n"
         "                      fails and exit with 1 when anything does\n"
         "  --print-profile     read the profile of the save folder as the game does, print its\n"
         "                      levels, crowns and items, and exit (1 when it was not read)\n"
         "  --help              show this text\n";
}

// On success `error` stays as it was. A repeated option overwrites its earlier value, except
// --loadout, which appends. --help does not end the pass, so a bad option after it still fails.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i here keeps the loop from reading the value as an option; `a` still names the
    // option for the message. A value may look like an option: "--scene --dev" sets the scene to
    // "--dev". Empty values are refused because an empty string in Options means not given.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return std::nullopt;
      int n = 0;
      // The end pointer must reach the end of the text, so "12x" fails; a number too large for int
      // fails through ec. Zero passes, and main's loop then runs no frame.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
        error = "--frames needs a non-negative number, got '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input-script") {
      if (!value(o.inputScript)) return std::nullopt;
    } else if (a == "--autoplay") {
      if (!value(o.autoplay)) return std::nullopt;
    } else if (a == "--check-level") {
      if (!value(o.checkLevel)) return std::nullopt;
      // Set here as well as by --headless, so main opens no window for a check.
      o.headless = true;
    } else if (a == "--print-profile") {
      o.printProfile = true;
      o.headless = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--map-picture") {
      if (!value(o.mapPicture)) return std::nullopt;
    } else if (a == "--fullscreen") {
      o.fullScreen = true;
    } else if (a == "--resolution") {
      std::string v;
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      // For "1280x720" x is 4: the width is read from the four characters before it, the height
      // from those after it. Both reads must use up their part, so "1280x720x2" fails at the
      // second x. Zero is refused because it stands for the default size in Options.
      auto x = v.find('x');
      bool ok = x != std::string::npos;
      if (ok) {
        auto [p1, e1] = std::from_chars(v.data(), v.data() + x, w);
        auto [p2, e2] = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
        ok = e1 == std::errc() && e2 == std::errc() && p1 == v.data() + x &&
             p2 == v.data() + v.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
      }
      if (!ok) {
        error = "--resolution needs WIDTHxHEIGHT, got '" + v + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--link") {
      if (!value(o.link)) return std::nullopt;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--dev-profile") {
      if (!value(o.devProfile)) return std::nullopt;
      // main takes whatever is not "empty" as the maxed profile, so a misspelt kind has to stop
      // here.
      if (o.devProfile != "empty" && o.devProfile != "maxed") {
        error = "--dev-profile needs 'empty' or 'maxed', got '" + o.devProfile + "'";
        return std::nullopt;
      }
    } else if (a == "--trials") {
      o.trials = true;
    } else if (a == "--loadout") {
      std::string v;
      if (!value(v)) return std::nullopt;
      size_t start = 0;
      // The test is <= so that a trailing comma is caught: in "A," the second round starts at 2,
      // the size, and finds an empty name. Without one, the last round sets start to size + 1 and
      // the loop ends.
      while (start <= v.size()) {
        size_t comma = std::min(v.find(',', start), v.size());
        std::string name = v.substr(start, comma - start);
        // Trims the ends and keeps inner spaces, as in "Power Tower". A name of spaces alone
        // becomes empty here, and the next erase then starts at npos + 1, which is 0.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty()) {
          error = "--loadout needs item names separated by commas, got '" + v + "'";
          return std::nullopt;
        }
        o.loadout.push_back(name);
        start = comma + 1;
      }
    } else if (a == "--cross-promo-manifest") {
      if (!value(o.crossPromoManifest)) return std::nullopt;
    } else if (a == "--cross-promo-stats") {
      if (!value(o.crossPromoStats)) return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // main sets up the view before frame N-2 and asks for the picture before frame N-1, so three
  // frames leave one ordinary frame ahead of the setup. With the default of 150 these are frames
  // 148 and 149, counted from 0. The headless test also turns away --check-level and
  // --print-profile, which set that flag.
  if (!o.mapPicture.empty()) {
    if (o.scene.empty() || !o.screenshot.empty() || !o.autoplay.empty() || o.headless ||
        (o.frames >= 0 && o.frames < 3)) {
      error = "--map-picture needs --scene, a window, at least 3 --frames and no --screenshot "
              "or --autoplay";
      return std::nullopt;
    }
    // The level stands and has run a moment by then; the picture is the last frame.
    if (o.frames < 0) o.frames = kMapPictureFrames;
  }
  return o;
}

}  // namespace vostamar

// vostamar: the game. Parses the options, builds the engine and runs frames until quit.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = vostamar::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "vostamar: %s\n%s", error.c_str(), vostamar::UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(vostamar::UsageText(), stdout);
    return 0;
  }

  eng::Engine engine;
  const float kHeadlessDelta = 1.0f / 60.0f;
  int frame = 0;
  auto last = std::chrono::steady_clock::now();
  while (!engine.application().quitRequested()) {
    if (options->frames >= 0 && frame >= options->frames) break;
    float delta = kHeadlessDelta;
    if (!options->headless) {
      auto now = std::chrono::steady_clock::now();
      delta = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.RunFrame(delta);
    ++frame;
  }
  engine.NotifyQuit();
  eng::Log::Info("vostamar ran " + std::to_string(frame) + " frames.");
  return 0;
}

#include "engine/platform/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// Rumbles the game controllers that are already open (the input back end opens them); opens
// nothing itself, so it never changes which devices the game listens to.
class ControllerRumble : public RumbleOutput {
 public:
  bool Rumble(float low, float high, float seconds) override {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
    const auto motor = [](float v) { return static_cast<Uint16>(std::lround(v * 0xFFFF)); };
    const auto ms = static_cast<Uint32>(std::lround(seconds * 1000));
    bool any = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
      if (pad && SDL_GameControllerRumble(pad, motor(low), motor(high), ms) == 0) any = true;
    }
    return any;
  }
};

ControllerRumble g_default;
RumbleOutput* g_output = nullptr;
int g_pulses = 0;

float Unit(float v, float hi) { return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : 0.0f; }

}  // namespace

bool Haptics::Pulse(float strength, float seconds) {
  ++g_pulses;
  const float s = Unit(strength, 1), t = Unit(seconds, 2);
  if (s <= 0 || t <= 0) return false;
  return output().Rumble(s, s, t);
}

void Haptics::SetOutput(RumbleOutput* output) { g_output = output; }
RumbleOutput& Haptics::output() { return g_output ? *g_output : g_default; }
int Haptics::pulseCount() { return g_pulses; }

}  // namespace eng

/*
 * Feeds simulated input into the input system, either straight from calls or from a text script.
 * Schedule turns script lines into closures and queues them through At; RunDueSteps then runs
 * those whose frame has come, and each closure calls back into the device methods further down.
 * Key, mouse, touch and pad methods pass raw input to the system and its controllers, while the
 * action methods write into the player's action state directly. The queue and the system's sample
 * count are what tie scheduling to execution, so RunDueSteps has to run before each sample for
 * steps to land on their frame.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {

void ScriptedInput::At(int64_t frame, Step step) {
  // The running number keeps steps of one frame in the order they were added, since the queue
  // itself is not sorted.
  steps_.push_back({frame, order_++, std::move(step)});
}

namespace {

// The result is a view into the caller's text, so it must not outlive it. Dropping '\r' lets
// scripts with CRLF line ends parse: "press Space\r" still names "Space".
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

/// The first word of `s`, leaving the rest (trimmed) in `s`.
std::string_view TakeWord(std::string_view& s) {
  s = Trim(s);
  // From "30  press Up Arrow" this takes "30" and leaves "press Up Arrow". Without a separator the
  // whole text is the word and the rest becomes empty.
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
  return word;
}

/// `before` + `word` + `after`, built by appending (GCC 12 warns wrongly on `"x" + string`).
std::string Says(std::string_view before, std::string_view word, std::string_view after) {
  std::string out;
  out.reserve(before.size() + word.size() + after.size());
  out.append(before).append(word).append(after);
  return out;
}

// `out` may be written even when the result is false: "1.5x" stores 1.5 and is then refused for
// its trailing character. Empty text is refused too.
bool ParseFloat(std::string_view s, float& out) {
  // from_chars for float needs no locale; a trailing character or a non-finite value is refused.
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(std::string_view s, int64_t& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Frames are absolute sample numbers, not offsets from this call: a line for frame 0 scheduled
// after 100 samples runs before the next one. `error` is written only on failure. `extra` is
// called while lines are being read, so anything it does at once stays done even if a later line
// is refused.
bool ScriptedInput::Schedule(std::string_view script, std::string& error,
                             const ExtraCommand& extra) {
  // Steps are kept aside until every line read, so a bad script schedules nothing.
  std::vector<std::pair<int64_t, Step>> parsed;
  int lineNumber = 0;
  while (!script.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the text.
    ++lineNumber;
    size_t nl = script.find('\n');
    std::string_view line = script.substr(0, nl);
    script = nl == std::string_view::npos ? std::string_view() : script.substr(nl + 1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = Says("line ", std::to_string(lineNumber), ": ") + why;
      return false;
    };
    int64_t at = 0;
    std::string_view frameWord = TakeWord(line);
    // The 64-bit literal is needed because shifting a plain int by 40 would be undefined.
    if (!ParseInt(frameWord, at) || at < 0 || at > (int64_t{1} << 40))
      return fail(Says("'", frameWord, "' is not a frame number"));
    std::string_view command = TakeWord(line);
    // An owned copy, because the closures run after the script's text may be gone.
    std::string argument(line);
    auto key = [&](KeyCode& k) {
      k = KeyFromName(argument);
      return k != KeyCode::None;
    };
    KeyCode k = KeyCode::None;
    if (command == "press" || command == "release" || command == "tap") {
      if (!key(k)) return fail(Says("no key named '", argument, "'"));
      if (command == "press")
        parsed.emplace_back(at, [k](ScriptedInput& s) { s.PressKey(k); });
      else if (command == "release")
        parsed.emplace_back(at, [k](ScriptedInput& s) { s.ReleaseKey(k); });
      else
        parsed.emplace_back(at, [k](ScriptedInput& s) { s.TapKey(k); });
    } else if (command == "hold" || command == "release-action") {
      if (argument.empty()) return fail(Says("", command, " needs an action name"));
      // The name is checked now so that a typo fails the whole script; HoldAction looks it up
      // again when the step runs.
      if (!system_.config().FindAction(argument))
        return fail(Says("no action named '", argument, "'"));
      const bool held = command == "hold";
      parsed.emplace_back(at, [argument, held](ScriptedInput& s) { s.HoldAction(argument, held); });
    } else if (command == "axis") {
      // The value comes first so the action name can contain spaces: "-0.5 Move Horizontal" gives
      // -0.5 and "Move Horizontal".
      std::string_view rest = argument;
      float value = 0;
      std::string_view valueWord = TakeWord(rest);
      if (!ParseFloat(valueWord, value) || value < -1 || value > 1)
        return fail(Says("'", valueWord, "' is not an axis value from -1 to 1"));
      std::string action(rest);
      if (!system_.config().FindAction(action)) return fail(Says("no action named '", action, "'"));
      parsed.emplace_back(at, [action, value](ScriptedInput& s) { s.SetActionAxis(action, value); });
    } else if (command == "mouse-press" || command == "mouse-release") {
      int64_t button = 0;
      if (!ParseInt(argument, button) || button < 0 || button > 15)
        return fail(Says("'", argument, "' is not a mouse button (0 to 15)"));
      const bool down = command == "mouse-press";
      const int b = static_cast<int>(button);
      parsed.emplace_back(at, [b, down](ScriptedInput& s) {
        if (down)
          s.PressMouseButton(b);
        else
          s.ReleaseMouseButton(b);
      });
    } else if (command == "pointer") {
      std::string_view rest = argument;
      glm::vec2 p{0};
      std::string_view x = TakeWord(rest);
      // The whole remainder must be y, so "100 200 5" fails on "200 5".
      if (!ParseFloat(x, p.x) || !ParseFloat(Trim(rest), p.y))
        return fail("pointer needs two numbers, x and y in screen pixels");
      parsed.emplace_back(at, [p](ScriptedInput& s) { s.MovePointer(p); });
    } else if (command == "scroll") {
      float notches = 0;
      if (!ParseFloat(argument, notches)) return fail("scroll needs a number of notches");
      parsed.emplace_back(at, [notches](ScriptedInput& s) { s.Scroll(notches); });
    } else {
      if (!extra) return fail(Says("unknown command '", command, "'"));
      std::string why;
      std::function<void()> action;
      // Answering true without setting `action` also counts as a refusal, so no empty function is
      // queued.
      if (!extra(command, argument, action, why) || !action)
        return fail(why.empty() ? Says("unknown command '", command, "'") : why);
      // Whatever the caller's action captures by reference must live until this step has run.
      parsed.emplace_back(at, [action = std::move(action)](ScriptedInput&) { action(); });
    }
  }
  // Added in script order, so two lines for the same frame run top to bottom.
  for (auto& [at, step] : parsed) At(at, std::move(step));
  return true;
}

int64_t ScriptedInput::frame() const { return system_.sampleCount(); }

void ScriptedInput::RunDueSteps() {
  // The count of samples taken is also the number of the next one: after 30 samples, steps for
  // frame 30 are due. A step that reschedules itself must therefore use a frame above frame(), or
  // this loop never ends.
  const int64_t now = system_.sampleCount();
  // Steps may schedule more steps; those that are due run in the same pass.
  for (;;) {
    auto due = steps_.end();
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
      if (it->frame > now) continue;
      // Picks the smallest frame, then the earliest added: of (5, 2), (5, 7) and (3, 9), the last
      // runs first.
      if (due == steps_.end() || std::tie(it->frame, it->order) < std::tie(due->frame, due->order))
        due = it;
    }
    if (due == steps_.end()) return;
    // The step is moved out and erased before it is called, because it may call At, and growing
    // the vector would invalidate `due` and the running function.
    Step step = std::move(due->step);
    steps_.erase(due);
    if (step) step(*this);
  }
}

void ScriptedInput::PressKey(KeyCode key) { system_.keyboard().SetKeyInput(key, true); }
void ScriptedInput::ReleaseKey(KeyCode key) { system_.keyboard().SetKeyInput(key, false); }
void ScriptedInput::TapKey(KeyCode key) {
  // A press and release between two samples reads as held for one sample.
  system_.keyboard().SetKeyInput(key, true);
  system_.keyboard().SetKeyInput(key, false);
}
void ScriptedInput::PressMouseButton(int button) { system_.mouse().SetMouseButtonInput(button, true); }
void ScriptedInput::ReleaseMouseButton(int button) {
  system_.mouse().SetMouseButtonInput(button, false);
}
void ScriptedInput::MovePointer(glm::vec2 p) { system_.mouse().SetPositionInput(p); }
void ScriptedInput::Scroll(float notches) { system_.mouse().AddScrollInput({0, notches}); }

// Only the held flag changes; a value set by SetActionAxis is left alone.
void ScriptedInput::HoldAction(std::string_view action, bool held) {
  const InputAction* a = system_.config().FindAction(action);
  Player::ActionState* s = a ? system_.player().StateOf(a->id) : nullptr;
  if (!s) {
    Log::Error("Scripted input: there is no action named '" + std::string(action) + "'.");
    return;
  }
  s->scripted = held;
}

void ScriptedInput::SetActionAxis(std::string_view action, float value) {
  const InputAction* a = system_.config().FindAction(action);
  Player::ActionState* s = a ? system_.player().StateOf(a->id) : nullptr;
  if (!s) {
    Log::Error("Scripted input: there is no action named '" + std::string(action) + "'.");
    return;
  }
  // NaN would pass through clamp, so non-finite values become 0, which gives the axis back to the
  // maps; infinity is not clamped to 1.
  s->scriptedValue = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void ScriptedInput::BeginTouch(int fingerId, glm::vec2 p) { system_.BeginTouchInput(fingerId, p); }
void ScriptedInput::MoveTouch(int fingerId, glm::vec2 p) { system_.MoveTouchInput(fingerId, p); }
void ScriptedInput::EndTouch(int fingerId) { system_.EndTouchInput(fingerId); }

int ScriptedInput::ConnectPad(std::string name, std::string hardwareIdentifier, PadFamily family) {
  auto pad = std::make_unique<Joystick>(system_.NextJoystickId(), std::move(name));
  std::string typeGuid(PadFamilyGuid(family));
  // A family without a GUID uses the hardware identifier instead. It is copied here because the
  // next call moves it away.
  if (typeGuid.empty()) typeGuid = hardwareIdentifier;
  pad->SetHardware(std::move(hardwareIdentifier), std::move(typeGuid), family);
  // The id is read from the returned joystick, as `pad` has given up ownership.
  return system_.ConnectJoystick(std::move(pad)).id();
}

void ScriptedInput::DisconnectPad(int controllerId) {
  if (!system_.DisconnectJoystick(controllerId))
    Log::Error("Scripted input: there is no pad with id " + std::to_string(controllerId) + ".");
}

// Looks the pad up on each call and returns null after logging, so the callers below do nothing
// for an id that is not connected.
Joystick* ScriptedInput::Pad(int controllerId) const {
  Joystick* j = system_.FindJoystick(controllerId);
  if (!j) Log::Error("Scripted input: there is no pad with id " + std::to_string(controllerId) + ".");
  return j;
}

void ScriptedInput::PressPadButton(int controllerId, int elementId) {
  if (Joystick* j = Pad(controllerId)) j->SetButtonInput(elementId, true);
}
void ScriptedInput::ReleasePadButton(int controllerId, int elementId) {
  if (Joystick* j = Pad(controllerId)) j->SetButtonInput(elementId, false);
}
void ScriptedInput::SetPadAxis(int controllerId, int elementId, float value) {
  if (Joystick* j = Pad(controllerId)) j->SetAxisInput(elementId, value);
}

}  // namespace eng

/*
 * Gathers device and touch input into one consistent snapshot per frame and holds the action table
 * and default maps that give it meaning. Install creates the system as an engine module and loads
 * its folder: the action table first, then the maps that refer to it, then the player's copies for
 * the devices present. After that PreFrame drives Sample, which updates devices, touches, the
 * player and finally the listening mappers, in that order. Touch calls between samples only edit a
 * pending list, which Sample turns into phases. The static Input functions go through the current
 * system, or through an empty fallback when there is none.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_mapper.h"
#include "engine/services/json_text.h"

namespace eng {

namespace {

// Borrowed pointers: the engine owns the system as a module. Both are set and cleared together.
InputSystem* g_current = nullptr;
Engine* g_currentEngine = nullptr;

// 4 x 1,048,576 = 4,194,304 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// `error` is filled with the tail of a sentence, which callers put after the path and close with a
// full stop.
bool ReadFile(const std::filesystem::path& path, std::string& out, std::string& error) {
  std::error_code ec;
  // The error_code overload makes a missing file an ordinary failure instead of an exception.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot be read (" + ec.message() + ")";
    return false;
  }
  if (size > kMaxFileBytes) {
    error = "is larger than 4 MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// A table without a custom controller is valid and leaves `out` and `name` as they were. On
// failure `out` may hold the elements read so far, so the caller must drop it.
bool ReadCustomElements(const nlohmann::json& root, std::vector<ControllerElement>& out,
                        std::string& name, std::string& error) {
  if (!root.contains("customController")) return true;
  // `root` is const, and indexing a const JSON object with an absent key is undefined, hence a
  // contains() test before each lookup.
  const auto& c = root["customController"];
  if (!c.is_object() || (c.contains("elements") && !c["elements"].is_array())) {
    error = "\"customController\" must be an object with an \"elements\" array";
    return false;
  }
  if (c.contains("name") && c["name"].is_string()) name = c["name"].get<std::string>();
  if (!c.contains("elements")) return true;
  // An element without an id takes the previous id plus one: after id 5 comes 6, and a first
  // element gets 0.
  int next = 0;
  for (size_t i = 0; i < c["elements"].size(); ++i) {
    const auto& e = c["elements"][i];
    std::string where = "customController.elements[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
      error = where + " needs a \"name\"";
      return false;
    }
    ControllerElement el;
    el.name = e["name"].get<std::string>();
    el.id = next;
    if (e.contains("id")) {
      // The range is tested on the 64-bit value, so an oversized number is refused rather than cut
      // down to a plausible int.
      if (!e["id"].is_number_integer() || e["id"].get<int64_t>() < 0 ||
          e["id"].get<int64_t>() > 1000) {
        error = where + ": \"id\" must be an integer from 0 to 1000";
        return false;
      }
      el.id = e["id"].get<int>();
    }
    next = el.id + 1;
    // A missing or non-string type counts as Button; only an unknown string is an error.
    std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>()
                                                                    : "Button";
    if (type == "Axis") el.type = ControllerElementType::Axis;
    else if (type == "Button") el.type = ControllerElementType::Button;
    else {
      error = where + ": \"type\" must be \"Axis\" or \"Button\"";
      return false;
    }
    if (e.contains("positiveName") && e["positiveName"].is_string())
      el.positiveName = e["positiveName"].get<std::string>();
    if (e.contains("negativeName") && e["negativeName"].is_string())
      el.negativeName = e["negativeName"].get<std::string>();
    // Implied ids are checked too: authored ids 1 and 0 followed by an element without one yield 1
    // again, and the table is refused.
    for (auto& o : out)
      if (o.id == el.id || o.name == el.name) {
        error = where + ": duplicate id or name '" + el.name + "'";
        return false;
      }
    out.push_back(std::move(el));
  }
  return true;
}

}  // namespace

// The constructor and destructor live with the SDL side (input_system_sdl.cpp), which completes
// the back end type.

namespace {

// Built on first use, so a program that always has a current system never creates it.
InputSystem& Fallback() {
  static InputSystem fallback;
  return fallback;
}

}  // namespace

// Does nothing when another system has become current, so an older one going away does not unhook
// its successor.
void InputSystem::ForgetCurrent(InputSystem* system) {
  if (g_current == system) {
    g_current = nullptr;
    g_currentEngine = nullptr;
  }
}

InputSystem& InputSystem::Install(Engine& engine, std::string folder) {
  // Installing twice on one engine keeps the loaded system and ignores `folder`; it only becomes
  // current again.
  if (InputSystem* existing = engine.GetModule<InputSystem>()) {
    g_current = existing;
    g_currentEngine = &engine;
    return *existing;
  }
  if (folder.empty()) {
    Content* content = Content::Of(engine);
    folder = (content ? content->root() : Content::FindRoot()) + "/input";
  }
  auto owned = std::make_unique<InputSystem>();
  InputSystem* raw = engine.AddModule(std::move(owned));
  // LoadFolder logs its own failures, and the system is installed whether or not loading succeeds.
  raw->LoadFolder(folder);
  raw->previous_ = nullptr;
  g_current = raw;
  g_currentEngine = &engine;
  return *raw;
}

InputSystem* InputSystem::Current() {
  if (!g_current) return nullptr;
  // While a different engine is current, this system is hidden from callers. If either engine
  // pointer is null the test is skipped.
  if (g_currentEngine && Engine::Current() && Engine::Current() != g_currentEngine) return nullptr;
  return g_current;
}

// ---- The table -----------------------------------------------------------------------------------

void InputSystem::RebuildIndex() {
  // Both indexes store positions in config_.actions, so they must be rebuilt whenever that list
  // changes. For ids 0 and 3 in that order, indexById_ becomes {0, -1, -1, 1}: lookup is direct,
  // and its size follows the largest id, not the number of actions.
  indexById_.clear();
  indexByName_.clear();
  for (size_t i = 0; i < config_.actions.size(); ++i) {
    int id = config_.actions[i].id;
    // Actions with a negative id are left out of both indexes and cannot be found by name either.
    if (id < 0) continue;
    if (id >= static_cast<int>(indexById_.size())) indexById_.resize(id + 1, -1);
    indexById_[id] = static_cast<int>(i);
    indexByName_.emplace_back(config_.actions[i].name, static_cast<int>(i));
  }
  // The lookup by name is a binary search and relies on this order.
  std::sort(indexByName_.begin(), indexByName_.end());
}

int InputSystem::ActionIndex(int actionId) const {
  // Ids beyond the table and gaps inside it both give -1.
  if (actionId < 0 || actionId >= static_cast<int>(indexById_.size())) return -1;
  return indexById_[actionId];
}

int InputSystem::ActionIndex(std::string_view action) const {
  // lower_bound returns the first name not less than `action`, which may be a different one, so
  // equality is tested afterwards.
  auto it = std::lower_bound(indexByName_.begin(), indexByName_.end(), action,
                             [](const std::pair<std::string, int>& e, std::string_view n) {
                               return std::string_view(e.first) < n;
                             });
  if (it == indexByName_.end() || it->first != action) return -1;
  return it->second;
}

void InputSystem::SetConfig(InputConfig config, std::vector<ControllerElement> customElements) {
  // Listening ends while the old table is still in place, because a mapper's context refers to an
  // action id of that table.
  for (InputMapper* m : std::vector<InputMapper*>(mappers_)) m->Stop();
  config_ = std::move(config);
  RebuildIndex();
  // The default maps were built against the old table, so they go with it; the caller adds new
  // ones.
  defaults_.clear();
  std::string name = custom_->name();
  // The old controller is destroyed here, so references to it taken earlier are no longer valid.
  // Id 0 and the name carry over.
  custom_ = std::make_unique<CustomController>(0, name, customElements);
  player_->ResetActions();
}

void InputSystem::AddDefaultMap(std::unique_ptr<ControllerMap> map) {
  if (!map) return;
  // At most one default exists per controller type, category and layout. A later map takes the
  // slot of an earlier one, and the old map is destroyed.
  for (auto& d : defaults_) {
    if (d->controllerType() == map->controllerType() && d->categoryId() == map->categoryId() &&
        d->layoutId() == map->layoutId()) {
      d = std::move(map);
      return;
    }
  }
  defaults_.push_back(std::move(map));
}

// The pointers are borrowed: they last until AddDefaultMap replaces the map or SetConfig clears
// the list.
std::vector<const ControllerMap*> InputSystem::DefaultMaps(ControllerType type) const {
  std::vector<const ControllerMap*> out;
  for (auto& d : defaults_)
    if (d->controllerType() == type) out.push_back(d.get());
  return out;
}

const ControllerMap* InputSystem::DefaultMap(ControllerType type, int categoryId,
                                             int layoutId) const {
  for (auto& d : defaults_)
    if (d->controllerType() == type && d->categoryId() == categoryId && d->layoutId() == layoutId)
      return d.get();
  return nullptr;
}

// Failure has two levels. A bad action table returns at once and leaves the previous table and
// maps untouched; a bad map file is logged and skipped, the rest still load, and the result is
// false.
bool InputSystem::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  bool ok = true;
  const fs::path actionsPath = fs::path(folder) / "actions.json";
  std::string text, error;
  if (!ReadFile(actionsPath, text, error)) {
    Log::Error("Input: the action table '" + actionsPath.string() + "' " + error + ".");
    return false;
  }
  auto config = InputConfig::FromJson(text, &error);
  std::vector<ControllerElement> customElements;
  std::string customName = custom_->name();
  if (config) {
    // Parsed a second time because InputConfig does not carry the custom controller section.
    auto root = nlohmann::json::parse(text, nullptr, false);
    // An error in the custom controller refuses the whole table, before SetConfig has changed
    // anything.
    if (!ReadCustomElements(root, customElements, customName, error)) config.reset();
  }
  if (!config) {
    Log::Error("Input: the action table '" + actionsPath.string() + "' is refused: " + error +
               ".");
    return false;
  }
  SetConfig(std::move(*config), std::move(customElements));
  // SetConfig keeps the old name, so a new one needs another rebuild. It has to happen before the
  // maps are read, since custom maps are checked against this object.
  if (customName != custom_->name()) {
    std::vector<ControllerElement> elements = custom_->elements();
    custom_ = std::make_unique<CustomController>(0, customName, elements);
  }

  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path mapsDir = fs::path(folder) / "maps";
  // A folder without a maps directory is accepted and simply has no defaults.
  if (fs::is_directory(mapsDir, ec)) {
    for (auto& entry : fs::directory_iterator(mapsDir, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes it repeatable, so when two files describe the
  // same slot, the later path wins.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    if (!ReadFile(f, text, error)) {
      Log::Error("Input: the default map '" + f.string() + "' " + error + ".");
      ok = false;
      continue;
    }
    nlohmann::json j;
    std::string parseError;
    // This parse only finds the controller type; ControllerMap::FromJson reads the text itself.
    if (!ParseJsonText(text, j, parseError)) {
      Log::Error("Input: the default map '" + f.string() + "' is refused: not valid JSON (" +
                 parseError + ").");
      ok = false;
      continue;
    }
    int type = -1;
    if (j.is_object() && j.contains("controllerType") && j["controllerType"].is_number_integer())
      type = j["controllerType"].get<int>();
    const Controller* table = nullptr;
    ControllerType kind = ControllerType::Keyboard;
    switch (type) {
      case 0: kind = ControllerType::Keyboard; table = keyboard_.get(); break;
      case 1: kind = ControllerType::Mouse; table = mouse_.get(); break;
      // A default joystick map belongs to no particular device, so it has no element table to
      // pass.
      case 2: kind = ControllerType::Joystick; break;
      case 20: kind = ControllerType::Custom; table = custom_.get(); break;
      // Also reached with -1, when the type is absent or not an integer. The `continue` moves on
      // to the next file.
      default:
        Log::Error("Input: the default map '" + f.string() +
                   "' is refused: \"controllerType\" must be 0, 1, 2 or 20.");
        ok = false;
        continue;
    }
    auto map = ControllerMap::FromJson(text, kind, config_, table, &error);
    if (!map) {
      Log::Error("Input: the default map '" + f.string() + "' is refused: " + error + ".");
      ok = false;
      continue;
    }
    AddDefaultMap(std::move(map));
  }
  // Done once all files are in, so overridden defaults are not handed out. Joysticks connected
  // later get theirs in ConnectJoystick.
  player_->LoadDefaultMaps(*keyboard_);
  player_->LoadDefaultMaps(*mouse_);
  player_->LoadDefaultMaps(*custom_);
  for (auto& j : joysticks_) player_->LoadDefaultMaps(*j);
  return ok;
}

// ---- Devices -------------------------------------------------------------------------------------

Player& InputSystem::player(int) { return *player_; }

Joystick* InputSystem::FindJoystick(int controllerId) const {
  for (auto& j : joysticks_)
    if (j->id() == controllerId) return j.get();
  return nullptr;
}

Joystick& InputSystem::ConnectJoystick(std::unique_ptr<Joystick> joystick) {
  // Keeps the next id above those in use: connecting id 4 moves it to at least 5.
  if (joystick->id() >= nextJoystickId_) nextJoystickId_ = joystick->id() + 1;
  joystick->SetConnected(true);
  joysticks_.push_back(std::move(joystick));
  // Refers to the object on the heap, so growth of the vector does not disturb it.
  Joystick& j = *joysticks_.back();
  player_->LoadDefaultMaps(j);
  Log::Info("Input: controller '" + j.name() + "' connected (id " + std::to_string(j.id()) + ").");
  // Raised last, so handlers find the joystick listed and its default maps requested.
  controllerConnected.Invoke(j);
  return j;
}

bool InputSystem::DisconnectJoystick(int controllerId) {
  auto it = std::find_if(joysticks_.begin(), joysticks_.end(),
                         [&](const std::unique_ptr<Joystick>& j) { return j->id() == controllerId; });
  if (it == joysticks_.end()) return false;
  // Taken out of the list first, so handlers can no longer find it by id, yet kept alive until
  // this function returns. Handlers must not hold on to the reference.
  std::unique_ptr<Joystick> j = std::move(*it);
  joysticks_.erase(it);
  j->ClearInput();
  j->SetConnected(false);
  player_->OnControllerRemoved(*j);
  Log::Info("Input: controller '" + j->name() + "' disconnected (id " + std::to_string(j->id()) +
            ").");
  controllerDisconnected.Invoke(*j);
  return true;
}

void InputSystem::BeginTouchInput(int fingerId, glm::vec2 position) {
  // A finger still down is only moved. One that has ended gets a new entry, so its Ended and the
  // new Began can appear in the same sample.
  for (auto& t : touchInput_)
    if (t.fingerId == fingerId && !t.ended) {
      t.position = position;
      return;
    }
  touchInput_.push_back({fingerId, position, false, false});
}

void InputSystem::MoveTouchInput(int fingerId, glm::vec2 position) {
  for (auto& t : touchInput_)
    if (t.fingerId == fingerId && !t.ended) t.position = position;
}

// The entry is only marked; Sample removes it after reporting Ended.
void InputSystem::EndTouchInput(int fingerId) {
  for (auto& t : touchInput_)
    if (t.fingerId == fingerId) t.ended = true;
}

void InputSystem::ClearAllInput() {
  keyboard_->ClearInput();
  mouse_->ClearInput();
  custom_->ClearInput();
  for (auto& j : joysticks_) j->ClearInput();
  // Touches end through the normal path, so the next samples still report their end.
  for (auto& t : touchInput_) t.ended = true;
}

bool InputSystem::touchBegan() const {
  for (auto& t : touches_)
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

// ---- Sampling ------------------------------------------------------------------------------------

void InputSystem::Sample(double now) {
  // Runs before the devices are sampled, so input fed in by a step counts in this same sample.
  scripted_.RunDueSteps();
  now_ = now;
  keyboard_->Sample(now);
  mouse_->Sample(now);
  for (auto& j : joysticks_) j->Sample(now);
  custom_->Sample(now);

  std::vector<Touch> next;
  next.reserve(touchInput_.size());
  for (auto& t : touchInput_) {
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    // The finger's entry in the previous snapshot, skipping an Ended one so that a reused finger
    // id does not inherit the old position.
    const Touch* before = nullptr;
    for (auto& p : touches_)
      if (p.fingerId == t.fingerId && p.phase != TouchPhase::Ended) before = &p;
    // Tested before `ended`, so a tap shorter than a frame is not lost: it is listed as Began in
    // this sample and as Ended in the next.
    if (!t.reported) {
      out.phase = TouchPhase::Began;
    } else if (t.ended) {
      out.phase = TouchPhase::Ended;
    } else {
      out.delta = before ? t.position - before->position : glm::vec2(0);
      out.phase = (out.delta != glm::vec2(0)) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Gives an Ended touch its last movement as well: from (10, 10) to (14, 10) the delta is (4,
    // 0).
    if (before && t.reported) out.delta = t.position - before->position;
    t.reported = true;
    next.push_back(out);
  }
  // Swapped in only after the loop, because `before` points into the old list.
  touches_ = std::move(next);
  // An ended touch is listed once as Ended (or as Began when it did not outlive a frame).
  touchInput_.erase(std::remove_if(touchInput_.begin(), touchInput_.end(),
                                   [&](const TouchInput& t) {
                                     if (!t.ended) return false;
                                     for (auto& s : touches_)
                                       if (s.fingerId == t.fingerId)
                                         return s.phase == TouchPhase::Ended;
                                     return true;
                                   }),
                    touchInput_.end());

  // The player samples after the devices and so works from their new values. Mappers follow, so a
  // binding made now is not yet in the map when the player samples the press that created it.
  player_->Sample(now);
  ++sampleCount_;
  // Mapper callbacks may create or destroy mappers. The loop walks a copy and skips entries no
  // longer registered; new ones wait for the next sample.
  for (InputMapper* m : std::vector<InputMapper*>(mappers_))
    if (std::find(mappers_.begin(), mappers_.end(), m) != mappers_.end()) m->Update(now);
}

// Unscaled time keeps mapper timeouts independent of the game's time scale.
void InputSystem::PreFrame() { Sample(Time::unscaledTimeAsDouble()); }

void InputSystem::AddMapper(InputMapper* mapper) {
  // Adding a mapper twice has no effect, so it is updated once per sample.
  if (std::find(mappers_.begin(), mappers_.end(), mapper) == mappers_.end())
    mappers_.push_back(mapper);
}

void InputSystem::RemoveMapper(InputMapper* mapper) {
  mappers_.erase(std::remove(mappers_.begin(), mappers_.end(), mapper), mappers_.end());
}

// ---- Static access -------------------------------------------------------------------------------

InputSystem* Input::system() { return InputSystem::Current(); }

namespace {
// Always yields a system, so the static calls work before Install and while another engine is
// current.
InputSystem& Active() {
  InputSystem* s = InputSystem::Current();
  return s ? *s : Fallback();
}
}  // namespace

// The system is resolved anew on each call, so a kept reference can belong to a system that is no
// longer current.
Player& Input::player() { return Active().player(); }
glm::vec2 Input::mousePosition() { return Active().mouse().position(); }
glm::vec2 Input::mouseDelta() { return Active().mouse().delta(); }
glm::vec2 Input::mouseScrollDelta() { return Active().mouse().scrollDelta(); }
bool Input::GetMouseButton(int b) { return Active().mouse().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Active().mouse().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Active().mouse().GetMouseButtonUp(b); }
bool Input::GetKey(KeyCode k) { return Active().keyboard().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return Active().keyboard().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return Active().keyboard().GetKeyUp(k); }
int Input::touchCount() { return Active().touchCount(); }
Touch Input::GetTouch(int index) {
  const auto& t = Active().touches();
  // A bad index gives a default Touch instead of reading outside the list.
  if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
  return t[index];
}
double Input::unscaledTime() { return Active().unscaledTime(); }

}  // namespace eng

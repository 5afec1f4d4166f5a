/*
 * Stores the bindings of one controller type for one category and layout, answers lookups by
 * binding, action or element, and converts the set to and from JSON. New bindings, whether typed
 * in by a rebind, copied by Clone or read by FromJson, pass through AddElementMap, which assigns
 * the id and stamps the map's own placement on them. Element names come from the given controller
 * or, without one, from a standard device of that type. Lookups return pointers into the binding
 * vector, so adding, deleting or clearing bindings can leave them dangling.
 */
#include "engine/input/controller_map.h"

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/input/controller.h"
#include "engine/input/input_action.h"
#include "engine/services/json_text.h"

namespace eng {

namespace {

using json = nlohmann::json;

// FromJson compares the array size with this before it reads any entry.
constexpr size_t kMaxBindings = 10000;
// The error text in FromJson spells this limit out as 3, so change both together.
constexpr size_t kMaxModifiers = 3;

// Shared by all maps, so a binding id identifies one binding across maps. Counting starts at 1,
// which keeps the default id of -1 from matching an added binding.
std::atomic<int> g_nextBindingId{1};

const char* RangeName(AxisRange r) {
  switch (r) {
    case AxisRange::Positive:
      return "Positive";
    case AxisRange::Negative:
      return "Negative";
    case AxisRange::Full:
      break;
  }
  return "Full";
}

// Matches the exact spelling, case included, and leaves `out` untouched when it returns false. The
// accepted words are the ones RangeName writes.
bool ParseRange(const std::string& s, AxisRange& out) {
  if (s == "Full") out = AxisRange::Full;
  else if (s == "Positive") out = AxisRange::Positive;
  else if (s == "Negative") out = AxisRange::Negative;
  else return false;
  return true;
}

/// The element table used to resolve names when no controller is given.
const Controller* StandardController(ControllerType type) {
  // Built on the first call and kept until the program ends, so the returned pointers stay valid.
  // They serve as name tables and are never sampled here.
  static const Keyboard keyboard;
  static const Mouse mouse;
  static const Joystick pad(0, "Standard Pad");
  switch (type) {
    case ControllerType::Keyboard:
      return &keyboard;
    case ControllerType::Mouse:
      return &mouse;
    case ControllerType::Joystick:
      return &pad;
    // Custom controllers have authored elements, so there is no standard table. Callers must
    // handle the null.
    case ControllerType::Custom:
      break;
  }
  return nullptr;
}

// Prefers the name of the axis half the binding reads: with range Positive, an axis whose positive
// half is "Mouse Wheel Up" gives that text, while range Full gives the axis name. Without a
// controller, or when it lacks the element, the name already in the binding is kept.
std::string ElementName(const ActionElementMap& b, const Controller* c) {
  if (!c) return b.elementIdentifierName;
  const ControllerElement* e = c->FindElement(b.elementIdentifierId);
  if (!e) return b.elementIdentifierName;
  if (e->type == ControllerElementType::Axis) {
    if (b.axisRange == AxisRange::Positive && !e->positiveName.empty()) return e->positiveName;
    if (b.axisRange == AxisRange::Negative && !e->negativeName.empty()) return e->negativeName;
  }
  return e->name;
}

// Takes copies so that sorting leaves the callers' lists in their order. Order is ignored but
// repeats count: a key listed twice does not equal the same key listed once.
bool ModifiersEqual(std::vector<KeyCode> a, std::vector<KeyCode> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace

// Ignores the action, pole and inversion, because two bindings compete for an element whatever
// they do with it.
bool ActionElementMap::SameElementAs(const ActionElementMap& o) const {
  if (elementType != o.elementType || elementIdentifierId != o.elementIdentifierId) return false;
  // Only opposite halves are told apart; Full overlaps both. Positive against Negative gives
  // false, Positive against Full gives true. The relation is therefore not transitive, and
  // bindings cannot be grouped by it.
  if (elementType == ControllerElementType::Axis && axisRange != AxisRange::Full &&
      o.axisRange != AxisRange::Full && axisRange != o.axisRange)
    return false;
  return ModifiersEqual(modifierKeys, o.modifierKeys);
}

// Compares the axis range exactly, unlike SameElementAs: Full and Positive on one axis overlap
// there but differ here. The element name is left out, as it is derived from the other fields.
bool ActionElementMap::SameBindingAs(const ActionElementMap& o) const {
  return actionId == o.actionId && elementType == o.elementType &&
         elementIdentifierId == o.elementIdentifierId && axisRange == o.axisRange &&
         axisContribution == o.axisContribution && invert == o.invert && keyCode == o.keyCode &&
         ModifiersEqual(modifierKeys, o.modifierKeys);
}

int ControllerMap::NextId() {
  // Separate from the binding counter, so a map and a binding may carry the same number.
  static std::atomic<int> next{1};
  return next++;
}

ControllerMap::ControllerMap(ControllerType type, int categoryId, int layoutId)
    : id_(NextId()), controllerType_(type), categoryId_(categoryId), layoutId_(layoutId) {}

// Each binding holds its own copy of the controller id, so the existing ones must be updated along
// with the map. Bindings added later pick it up in AddElementMap.
void ControllerMap::SetControllerId(int id) {
  controllerId_ = id;
  for (auto& b : bindings_) b.controllerId = id;
}

// Overwrites whatever id and placement the caller left in the binding, so one taken from another
// map can be passed as it is. Duplicates are not looked for: adding the same binding twice gives
// two entries with different ids.
int ControllerMap::AddElementMap(ActionElementMap b, const Controller* controller) {
  b.id = g_nextBindingId++;
  b.controllerType = controllerType_;
  b.controllerId = controllerId_;
  b.mapId = id_;
  b.mapCategoryId = categoryId_;
  b.layoutId = layoutId_;
  // Keyboard element ids are the KeyCode values themselves, as Keyboard::GetKey also assumes.
  // Deriving the key here keeps the two fields in step.
  if (controllerType_ == ControllerType::Keyboard)
    b.keyCode = static_cast<KeyCode>(b.elementIdentifierId);
  // Must follow the assignment of element id and range, since both decide the name.
  b.elementIdentifierName = ElementName(b, controller ? controller : StandardController(controllerType_));
  bindings_.push_back(std::move(b));
  return bindings_.back().id;
}

// Stamps the same fields as AddElementMap but keeps the old id, so callers holding that id still
// find the binding. An unknown id changes nothing and returns false. A field added to the stamping
// in one method belongs in the other too.
bool ControllerMap::ReplaceElementMap(int bindingId, ActionElementMap b,
                                      const Controller* controller) {
  for (auto& old : bindings_) {
    if (old.id != bindingId) continue;
    b.id = bindingId;
    b.controllerType = controllerType_;
    b.controllerId = controllerId_;
    b.mapId = id_;
    b.mapCategoryId = categoryId_;
    b.layoutId = layoutId_;
    if (controllerType_ == ControllerType::Keyboard)
      b.keyCode = static_cast<KeyCode>(b.elementIdentifierId);
    b.elementIdentifierName =
        ElementName(b, controller ? controller : StandardController(controllerType_));
    // Assigning into the existing slot keeps the map order, and pointers to this binding stay
    // valid but now show the new contents.
    old = std::move(b);
    return true;
  }
  return false;
}

bool ControllerMap::DeleteElementMap(int bindingId) {
  auto it = std::find_if(bindings_.begin(), bindings_.end(),
                         [&](const ActionElementMap& b) { return b.id == bindingId; });
  if (it == bindings_.end()) return false;
  // Later bindings move down one place, so pointers to this binding or those after it must not be
  // used any more.
  bindings_.erase(it);
  return true;
}

const ActionElementMap* ControllerMap::FindElementMap(int bindingId) const {
  for (auto& b : bindings_)
    if (b.id == bindingId) return &b;
  return nullptr;
}

std::vector<const ActionElementMap*> ControllerMap::ElementMapsWithAction(int actionId) const {
  std::vector<const ActionElementMap*> out;
  for (auto& b : bindings_)
    if (b.actionId == actionId) out.push_back(&b);
  return out;
}

// When `binding` is itself in this map it appears in the result, because it matches itself. A
// conflict test has to skip it by id.
std::vector<const ActionElementMap*> ControllerMap::ElementMapsWithElement(
    const ActionElementMap& binding) const {
  std::vector<const ActionElementMap*> out;
  for (auto& b : bindings_)
    if (b.SameElementAs(binding)) out.push_back(&b);
  return out;
}

bool ControllerMap::ContainsAction(int actionId) const {
  for (auto& b : bindings_)
    if (b.actionId == actionId) return true;
  return false;
}

// The source map is left unchanged, and the caller owns the copy.
std::unique_ptr<ControllerMap> ControllerMap::Clone() const {
  auto m = std::make_unique<ControllerMap>(controllerType_, categoryId_, layoutId_);
  m->enabled_ = enabled_;
  // Set before the loop, because AddElementMap stamps this id on each binding.
  m->controllerId_ = controllerId_;
  for (auto b : bindings_) {
    // Saved before the move, since AddElementMap may replace it with the standard table's name,
    // which can differ from that of the actual device.
    std::string name = b.elementIdentifierName;
    int id = m->AddElementMap(std::move(b), nullptr);
    // Keep the element name (custom controllers have no standard table).
    for (auto& nb : m->bindings_)
      if (nb.id == id) nb.elementIdentifierName = name;
  }
  return m;
}

// Map id, binding ids and controller id are not written, as they are assigned anew on loading. The
// key code is left out too: AddElementMap derives it again from the element id.
std::string ControllerMap::ToJsonString(const InputConfig& config) const {
  json j;
  j["controllerType"] = static_cast<int>(controllerType_);
  j["categoryId"] = categoryId_;
  j["layoutId"] = layoutId_;
  j["enabled"] = enabled_;
  json list = json::array();
  for (auto& b : bindings_) {
    json e;
    e["actionId"] = b.actionId;
    // An action the config does not know is written by id alone.
    if (const InputAction* a = config.FindAction(b.actionId)) e["action"] = a->name;
    e["elementType"] = b.elementType == ControllerElementType::Axis ? "Axis" : "Button";
    e["elementIdentifierId"] = b.elementIdentifierId;
    e["element"] = b.elementIdentifierName;
    e["axisRange"] = RangeName(b.axisRange);
    e["axisContribution"] = b.axisContribution == Pole::Negative ? "Negative" : "Positive";
    e["invert"] = b.invert;
    // An absent list reads back as no modifiers.
    if (!b.modifierKeys.empty()) {
      json mods = json::array();
      for (KeyCode k : b.modifierKeys) mods.push_back(std::string(KeyName(k)));
      e["modifierKeys"] = mods;
    }
    list.push_back(std::move(e));
  }
  j["bindings"] = std::move(list);
  return j.dump();
}

std::unique_ptr<ControllerMap> ControllerMap::FromJson(std::string_view text, ControllerType type,
                                                       const InputConfig& config,
                                                       const Controller* controller,
                                                       std::string* error) {
  // Lets the code below write messages without testing for a null `error`.
  std::string scratch;
  if (!error) error = &scratch;
  json j;
  std::string parseError;
  if (!ParseJsonText(text, j, parseError)) {
    *error = "the controller map is not valid JSON";
    return nullptr;
  }
  if (!j.is_object()) {
    *error = "the controller map must be a JSON object";
    return nullptr;
  }
  // A missing key yields the default; a present one must be an integer from 0 to 100000. The range
  // is tested as int64_t before narrowing, so an oversized number cannot wrap into a valid id.
  auto intField = [&](const char* key, int def, int& out) {
    if (!j.contains(key)) {
      out = def;
      return true;
    }
    if (!j[key].is_number_integer() || j[key].get<int64_t>() < 0 ||
        j[key].get<int64_t>() > 100000) {
      *error = std::string("\"") + key + "\" must be a small non-negative integer";
      return false;
    }
    out = j[key].get<int>();
    return true;
  };
  int typeNumber = 0, categoryId = 0, layoutId = 0;
  if (!intField("controllerType", static_cast<int>(type), typeNumber) ||
      !intField("categoryId", 0, categoryId) || !intField("layoutId", 0, layoutId))
    return nullptr;
  // A missing type was filled with the requested one above, so only an explicit, different type is
  // refused.
  if (typeNumber != static_cast<int>(type)) {
    *error = "the map is for controller type " + std::to_string(typeNumber) + ", not " +
             std::to_string(static_cast<int>(type));
    return nullptr;
  }
  // A name overrides the numeric id, and likewise for the layout below. An unknown name is refused
  // even when the id would be valid.
  if (j.contains("category")) {
    if (!j["category"].is_string() || !config.FindMapCategory(j["category"].get<std::string>())) {
      *error = "unknown map category";
      return nullptr;
    }
    categoryId = config.FindMapCategory(j["category"].get<std::string>())->id;
  }
  if (j.contains("layout")) {
    if (!j["layout"].is_string() || !config.FindLayout(j["layout"].get<std::string>())) {
      *error = "unknown layout";
      return nullptr;
    }
    layoutId = config.FindLayout(j["layout"].get<std::string>())->id;
  }
  // Tested after the names are resolved, so this also covers the default of 0: a map that gives no
  // category needs a config that has category 0.
  if (!config.FindMapCategory(categoryId)) {
    *error = "unknown map category id " + std::to_string(categoryId);
    return nullptr;
  }
  if (!config.FindLayout(layoutId)) {
    *error = "unknown layout id " + std::to_string(layoutId);
    return nullptr;
  }
  auto map = std::make_unique<ControllerMap>(type, categoryId, layoutId);
  if (j.contains("enabled")) {
    if (!j["enabled"].is_boolean()) {
      *error = "\"enabled\" must be true or false";
      return nullptr;
    }
    map->enabled_ = j["enabled"].get<bool>();
  }
  // A map without the key is valid and empty.
  if (!j.contains("bindings")) return map;
  if (!j["bindings"].is_array() || j["bindings"].size() > kMaxBindings) {
    *error = "\"bindings\" must be an array of at most " + std::to_string(kMaxBindings);
    return nullptr;
  }
  // Null only for a custom map loaded without its controller; element ids are then taken on trust
  // of range alone.
  const Controller* table = controller ? controller : StandardController(type);
  for (size_t i = 0; i < j["bindings"].size(); ++i) {
    const json& e = j["bindings"][i];
    std::string where = "bindings[" + std::to_string(i) + "]";
    if (!e.is_object()) {
      *error = where + " must be an object";
      return nullptr;
    }
    ActionElementMap b;
    // The action.
    const InputAction* action = nullptr;
    // The id wins over the name, so a saved map still loads after an action is renamed. A bad id
    // is refused without trying the name.
    if (e.contains("actionId")) {
      if (!e["actionId"].is_number_integer()) {
        *error = where + ": \"actionId\" must be an integer";
        return nullptr;
      }
      int64_t id = e["actionId"].get<int64_t>();
      // The range test comes before the cast: 4294967297 would otherwise typically become 1 and
      // select another action.
      if (id >= 0 && id <= 100000) action = config.FindAction(static_cast<int>(id));
      if (!action) {
        *error = where + ": unknown action id " + std::to_string(id);
        return nullptr;
      }
    } else if (e.contains("action") && e["action"].is_string()) {
      action = config.FindAction(e["action"].get<std::string>());
      if (!action) {
        *error = where + ": unknown action '" + e["action"].get<std::string>() + "'";
        return nullptr;
      }
    } else {
      *error = where + ": names no action";
      return nullptr;
    }
    b.actionId = action->id;
    // The element.
    const ControllerElement* element = nullptr;
    AxisRange half = AxisRange::Full;
    bool halfFromName = false;
    if (e.contains("elementIdentifierId")) {
      if (!e["elementIdentifierId"].is_number_integer()) {
        *error = where + ": \"elementIdentifierId\" must be an integer";
        return nullptr;
      }
      int64_t id = e["elementIdentifierId"].get<int64_t>();
      if (table && id >= 0 && id <= 100000) element = table->FindElement(static_cast<int>(id));
      if (!element) {
        // With no table the id is kept unresolved, and the type stays Button unless "elementType"
        // says otherwise.
        if (!table && id >= 0 && id <= 100000) {
          b.elementIdentifierId = static_cast<int>(id);
        } else {
          *error = where + ": unknown element id " + std::to_string(id);
          return nullptr;
        }
      }
    } else if (e.contains("element") && e["element"].is_string()) {
      std::string name = e["element"].get<std::string>();
      if (table) element = table->FindElement(name, &half);
      if (!element) {
        *error = where + ": unknown element '" + name + "'";
        return nullptr;
      }
      // Remembered so that "axisRange" cannot contradict a half already chosen by name.
      halfFromName = half != AxisRange::Full;
    } else {
      *error = where + ": names no element";
      return nullptr;
    }
    if (element) {
      b.elementIdentifierId = element->id;
      b.elementType = element->type;
    }
    if (e.contains("elementType")) {
      std::string t = e["elementType"].is_string() ? e["elementType"].get<std::string>() : "";
      ControllerElementType et;
      if (t == "Axis") et = ControllerElementType::Axis;
      else if (t == "Button") et = ControllerElementType::Button;
      else {
        *error = where + ": \"elementType\" must be \"Axis\" or \"Button\"";
        return nullptr;
      }
      // For a resolved element the field can only confirm the type; it decides the type only when
      // there was no table.
      if (element && et != element->type) {
        *error = where + ": \"elementType\" does not match element '" + element->name + "'";
        return nullptr;
      }
      b.elementType = et;
    }
    b.axisRange = half;
    if (e.contains("axisRange")) {
      AxisRange r;
      if (!e["axisRange"].is_string() || !ParseRange(e["axisRange"].get<std::string>(), r)) {
        *error = where + ": \"axisRange\" must be \"Full\", \"Positive\" or \"Negative\"";
        return nullptr;
      }
      // The field is validated either way but applied only if the name left the half open: "Mouse
      // Wheel Up" with "Full" stays Positive.
      if (!halfFromName) b.axisRange = r;
    }
    // Buttons have no halves. One fixed value keeps SameBindingAs from telling apart bindings that
    // behave alike.
    if (b.elementType == ControllerElementType::Button) b.axisRange = AxisRange::Full;
    if (e.contains("axisContribution")) {
      std::string c = e["axisContribution"].is_string() ? e["axisContribution"].get<std::string>()
                                                        : "";
      if (c == "Positive") b.axisContribution = Pole::Positive;
      else if (c == "Negative") b.axisContribution = Pole::Negative;
      else {
        *error = where + ": \"axisContribution\" must be \"Positive\" or \"Negative\"";
        return nullptr;
      }
    }
    if (b.axisContribution == Pole::Negative && action->type == InputActionType::Button) {
      *error = where + ": button action '" + action->name + "' has no negative pole";
      return nullptr;
    }
    if (e.contains("invert")) {
      if (!e["invert"].is_boolean()) {
        *error = where + ": \"invert\" must be true or false";
        return nullptr;
      }
      b.invert = e["invert"].get<bool>();
    }
    if (e.contains("modifierKeys")) {
      const json& mods = e["modifierKeys"];
      // Outside keyboard maps even an empty list is refused, so the key must be absent there.
      if (type != ControllerType::Keyboard || !mods.is_array() || mods.size() > kMaxModifiers) {
        *error = where + ": \"modifierKeys\" must be up to 3 key names, on keyboard maps only";
        return nullptr;
      }
      for (auto& m : mods) {
        // A non-string entry becomes None and is refused by the same test as an unknown name.
        KeyCode k = m.is_string() ? KeyFromName(m.get<std::string>()) : KeyCode::None;
        if (k == KeyCode::None) {
          *error = where + ": unknown modifier key";
          return nullptr;
        }
        b.modifierKeys.push_back(k);
      }
    }
    // Without a table AddElementMap has no name to fill in, so the one from the JSON is put back
    // afterwards. This keeps custom element names through a save and load.
    std::string fallbackName;
    if (!element && e.contains("element") && e["element"].is_string())
      fallbackName = e["element"].get<std::string>();
    int id = map->AddElementMap(std::move(b), table);
    if (!fallbackName.empty())
      for (auto& nb : map->bindings_)
        if (nb.id == id) nb.elementIdentifierName = fallbackName;
  }
  return map;
}

}  // namespace eng

#pragma once
// Bindings: a controller map holds the bindings (ActionElementMap) of one controller in one map
// category and layout. Maps are enabled and disabled as a whole. A map has a JSON form that the
// controls file stores and the default maps under content/input/maps/ are written in.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_types.h"

namespace eng {

class Controller;
class InputConfig;

/// One binding: an element of a controller feeds one pole of an action.
struct ActionElementMap {
  int id = -1;  ///< Unique within the run (given by the map when added).
  int actionId = -1;
  ControllerElementType elementType = ControllerElementType::Button;
  int elementIdentifierId = -1;
  std::string elementIdentifierName;  ///< The element (or axis-half) name, filled by the map.
  AxisRange axisRange = AxisRange::Full;  ///< For axis elements.
  Pole axisContribution = Pole::Positive;
  bool invert = false;
  KeyCode keyCode = KeyCode::None;         ///< Keyboard bindings: the key.
  std::vector<KeyCode> modifierKeys;       ///< Keyboard: keys that must be held too (up to 3).

  // Where the binding lives (filled when listed through a player).
  ControllerType controllerType = ControllerType::Keyboard;
  int controllerId = 0;
  int mapId = -1;
  int mapCategoryId = 0;
  int layoutId = 0;

  /// True when this binding and `other` read the same element the same way (same element, the
  /// same or an overlapping axis half, the same modifiers): the rebinding conflict test.
  bool SameElementAs(const ActionElementMap& other) const;
  /// Same element side (element, range, key, modifiers, action, pole, inversion); ids and
  /// placement are not compared.
  bool SameBindingAs(const ActionElementMap& other) const;
};

class ControllerMap {
 public:
  ControllerMap(ControllerType type, int categoryId, int layoutId);

  int id() const { return id_; }
  ControllerType controllerType() const { return controllerType_; }
  int categoryId() const { return categoryId_; }
  int layoutId() const { return layoutId_; }
  /// The controller it belongs to (set when a player adds it).
  int controllerId() const { return controllerId_; }
  void SetControllerId(int id);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  const std::vector<ActionElementMap>& bindings() const { return bindings_; }
  /// Adds a binding and returns its id. The element name is filled from `controller` when given.
  int AddElementMap(ActionElementMap binding, const Controller* controller = nullptr);
  /// Replaces the binding with id `bindingId` in place (keeping its position and id).
  bool ReplaceElementMap(int bindingId, ActionElementMap binding,
                         const Controller* controller = nullptr);
  bool DeleteElementMap(int bindingId);
  const ActionElementMap* FindElementMap(int bindingId) const;
  /// Bindings of an action, in map order.
  std::vector<const ActionElementMap*> ElementMapsWithAction(int actionId) const;
  /// Bindings reading the same element as `binding` (see ActionElementMap::SameElementAs).
  std::vector<const ActionElementMap*> ElementMapsWithElement(const ActionElementMap& binding) const;
  bool ContainsAction(int actionId) const;
  void ClearElementMaps() { bindings_.clear(); }

  /// A copy with fresh ids (for defaults handed to a controller).
  std::unique_ptr<ControllerMap> Clone() const;

  /// The JSON form: {"controllerType", "categoryId", "layoutId", "enabled", "bindings": [...]}
  /// with each binding's ids and, for reading, the action and element names.
  std::string ToJsonString(const InputConfig& config) const;
  /// Rebuilds a map of `type` from its JSON form. In the input, a binding may name its action
  /// ("action") instead of its id ("actionId") and its element ("element", an element name or
  /// an axis-half name) instead of its id ("elementIdentifierId"); `controller` (or, when null,
  /// the standard element table of `type`) resolves element names. Any malformed field,
  /// unknown action or unknown element refuses the whole map: null with `error` filled.
  static std::unique_ptr<ControllerMap> FromJson(std::string_view json, ControllerType type,
                                                 const InputConfig& config,
                                                 const Controller* controller,
                                                 std::string* error);

 private:
  static int NextId();
  int id_;
  ControllerType controllerType_;
  int categoryId_;
  int layoutId_;
  int controllerId_ = 0;
  bool enabled_ = true;
  std::vector<ActionElementMap> bindings_;
};

}  // namespace eng

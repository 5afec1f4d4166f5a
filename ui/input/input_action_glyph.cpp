/*
 * Turns an action name into rich text that shows the control bound to it, as a sprite where the
 * device's sheet has one and otherwise as the control's name. GetActionGlyph gathers the player's
 * bindings, puts those of "No Glyphs" categories last, sorts each group by the wanted device and
 * picks one binding, or one per direction for an axis. GetGlyphFromElementMap then chooses sheet
 * and sprite name by controller type, and the small helpers build the tags.
 */
#include "ui/input/input_action_glyph.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_sprites.h"

namespace vostamar {

namespace {

using Priority = InputActionGlyph::InputPriority;

bool Matches(const eng::ActionElementMap& b, Priority priority) {
  switch (priority) {
    case Priority::PrioritizeCustom:
      return b.controllerType == eng::ControllerType::Custom;
    case Priority::PrioritizeController:
      return b.controllerType == eng::ControllerType::Joystick;
    case Priority::PrioritizeKeyboardAndMouse:
      return b.controllerType == eng::ControllerType::Keyboard ||
             b.controllerType == eng::ControllerType::Mouse;
  }
  return false;
}

// Moves matching bindings to the front and drops none, so another device still serves when the
// wanted one has no binding. Being stable, it keeps the order within both groups: key A, pad B,
// key C, pad D becomes B, D, A, C when controllers come first.
void OrderByPriority(std::vector<const eng::ActionElementMap*>& list, Priority priority) {
  std::stable_partition(list.begin(), list.end(),
                        [&](const eng::ActionElementMap* b) { return Matches(*b, priority); });
}

// The color is given without its leading #, which is added here.
std::string SpriteGlyph(std::string_view asset, std::string_view sprite, std::string_view color) {
  std::string s = "<sprite=\"";
  s += asset;
  s += "\" name=\"";
  s += sprite;
  s += "\" color=#";
  s += color;
  s += ">";
  return InputActionGlyph::PutIntoVoffset(s);
}

std::string TextGlyph(std::string_view name, std::string_view color) {
  std::string s = "<color=#";
  s += color;
  s += ">";
  s += name;
  s += "</color>";
  return s;
}

// Translates the element's name into the sprite's name; an empty answer tells the caller to show
// the name as text.
std::string_view MouseSprite(std::string_view element) {
  if (element == "Left Mouse Button") return "click_l";
  if (element == "Right Mouse Button") return "click_r";
  if (element == "Mouse Button 3") return "click_m";
  if (element == "Mouse Wheel") return "scroll";
  if (element == "Mouse Wheel Up") return "scroll+";
  if (element == "Mouse Wheel Down") return "scroll-";
  return {};
}

template <size_t N>
bool In(const std::array<std::string_view, N>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool IsFullAxis(const eng::ActionElementMap& b) {
  return b.elementType == eng::ControllerElementType::Axis && b.axisRange == eng::AxisRange::Full;
}

}  // namespace

std::string InputActionGlyph::PutIntoVoffset(std::string_view s) {
  std::string out(open_voffset);
  out += s;
  out += close_voffset;
  return out;
}

std::string_view InputActionGlyph::PadAssetFor(std::string_view guid) {
  if (In(xbox_controllers, guid)) return kXboxGlyphs;
  if (In(playstation_controllers, guid)) return kPlayStationGlyphs;
  if (In(switch_controllers, guid)) return kSwitchGlyphs;
  return kGenericGlyphs;
}

// A sheet that cannot be found counts as one without the sprite, so callers checking here fall
// back to text.
bool InputActionGlyph::AssetHasSprite(std::string_view asset, std::string_view sprite) {
  std::shared_ptr<eng::SpriteAtlas> atlas = eng::TextSprites::ForTag(asset);
  return atlas && eng::TextSprites::HasSprite(*atlas, sprite);
}

std::string InputActionGlyph::GetGlyphFromElementMap(const eng::ActionElementMap* binding,
                                                     bool useHighlightColor) {
  if (!binding) return std::string(kNoBinding);
  const std::string_view color = useHighlightColor ? highlight_color : default_color;
  const std::string& name = binding->elementIdentifierName;
  auto spriteOrText = [&](std::string_view asset, std::string_view sprite) {
    return AssetHasSprite(asset, sprite) ? SpriteGlyph(asset, sprite, color)
                                         : TextGlyph(name, color);
  };
  switch (binding->controllerType) {
    case eng::ControllerType::Keyboard:
      return spriteOrText(kKeyboardGlyphs, name);
    case eng::ControllerType::Mouse: {
      std::string_view sprite = MouseSprite(name);
      return sprite.empty() ? TextGlyph(name, color) : SpriteGlyph(kMouseGlyphs, sprite, color);
    }
    case eng::ControllerType::Joystick: {
      std::string guid;
      if (eng::InputSystem* input = eng::Input::system()) {
        if (eng::Joystick* pad = input->FindJoystick(binding->controllerId))
          guid = pad->hardwareTypeGuid();
      }
      const std::string_view asset = PadAssetFor(guid);
      // The generic sheet is searched by the element's name, the sheets of known pads by its id
      // number.
      if (asset == kGenericGlyphs) return spriteOrText(asset, name);
      std::string sprite = std::to_string(binding->elementIdentifierId);
      if (binding->elementType == eng::ControllerElementType::Axis &&
          binding->axisRange != eng::AxisRange::Full) {
        // Half an axis may have a sprite of its own: element 4 with the positive range tries "4+"
        // and stays with "4" when the sheet has no such sprite.
        std::string suffixed = sprite + (binding->axisRange == eng::AxisRange::Positive ? "+" : "-");
        if (AssetHasSprite(asset, suffixed)) sprite = std::move(suffixed);
      }
      return spriteOrText(asset, sprite);
    }
    case eng::ControllerType::Custom:
      // A full axis has one sprite per direction, told apart by the sign of its contribution: an
      // element named Move gives "Move+" or "Move-".
      if (IsFullAxis(*binding)) {
        return SpriteGlyph(kCustomGlyphs,
                           name + (binding->axisContribution == eng::Pole::Positive ? "+" : "-"),
                           color);
      }
      return spriteOrText(kCustomGlyphs, name);
  }
  // Reached only by a controller type that none of the cases handles.
  return std::string(kNotSupported);
}

std::string InputActionGlyph::GetActionGlyph(std::string_view actionName, InputPriority priority,
                                             bool showBothPoles) {
  eng::InputSystem* input = eng::Input::system();
  const eng::InputAction* action = input ? input->config().FindAction(actionName) : nullptr;
  if (!action) {
    // Callers name actions in code and in authored data; an unknown name shows nothing.
    static std::set<std::string, std::less<>> warned;
    // The set remembers each name already reported, so a label refreshed many times logs its
    // unknown action once.
    if (warned.emplace(actionName).second)
      eng::Log::Warning("Input glyph: no input action named '" + std::string(actionName) + "'.");
    return "";
  }
  // The lists below hold pointers into this vector, so it must outlive them and must not grow or
  // shrink while they are in use.
  const std::vector<eng::ActionElementMap> bindings =
      input->player(0).ElementMapsWithAction(action->id);
  std::vector<const eng::ActionElementMap*> preferred, fallback;
  // Walked from the back, so among fallback bindings the last one comes first; the preferred ones
  // keep their forward order.
  for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
    const eng::InputCategory* category = input->config().FindMapCategory(it->mapCategoryId);
    if (category && category->name.find("No Glyphs") != std::string::npos)
      fallback.push_back(&*it);
  }
  for (const auto& b : bindings) {
    // Compared by address, not by content, so two equal bindings in different categories are still
    // told apart.
    if (std::find(fallback.begin(), fallback.end(), &b) == fallback.end()) preferred.push_back(&b);
  }
  OrderByPriority(preferred, priority);
  OrderByPriority(fallback, priority);

  // A button needs a single binding: the first preferred one, or the first fallback one when there
  // is no other.
  if (action->type == eng::InputActionType::Button) {
    if (!preferred.empty()) return GetGlyphFromElementMap(preferred.front(), true);
    if (!fallback.empty()) return GetGlyphFromElementMap(fallback.front(), true);
    return "";
  }
  const eng::ActionElementMap* positive = nullptr;
  const eng::ActionElementMap* negative = nullptr;
  // Keeps the first binding found for each direction and never replaces it. The second walk
  // therefore only fills a gap: if the preferred list gives just the positive side, the negative
  // one can still come from the fallback list.
  auto walk = [&](const std::vector<const eng::ActionElementMap*>& list) {
    for (const eng::ActionElementMap* b : list) {
      if (positive && negative) return;
      if (b->axisContribution == eng::Pole::Positive) {
        if (!positive) positive = b;
      } else if (!negative) {
        negative = b;
      }
    }
  };
  walk(preferred);
  if (!positive || !negative) walk(fallback);
  // With one pole wanted, only the positive side counts; an action bound on the negative side
  // alone gives an empty string.
  if (!showBothPoles) return positive ? GetGlyphFromElementMap(positive, true) : "";
  if (positive && negative) {
    // The negative side comes first, so a move action on the keys A (negative) and D (positive)
    // reads A / D.
    return GetGlyphFromElementMap(negative, true) + " <color=#" + std::string(highlight_color) +
           ">/</color> " + GetGlyphFromElementMap(positive, true);
  }
  // A binding fills only the side of its contribution, so an action whose one binding is a full
  // axis is shown as a single glyph.
  if (positive) return GetGlyphFromElementMap(positive, true);
  if (negative) return GetGlyphFromElementMap(negative, true);
  return "";
}

}  // namespace vostamar

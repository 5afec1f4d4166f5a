#pragma once
// Glyphs of input bindings: the current binding(s) of an action of player 0 as a piece of rich
// text that shows the key, button or touch control as an inline sprite of one of the glyph
// sprite assets (content/resources/Sprite Assets/<name>.json), so a text can show what to press.
//
//   InputActionGlyph::GetActionGlyph("Interact", InputStyleSwitcher::inputPriority);
//   // <voffset=-0.1em><sprite="keyboard_glyphs" name="Space" color=#FFE7C4></voffset>
#include <array>
#include <string>
#include <string_view>

namespace eng {
struct ActionElementMap;
}  // namespace eng

namespace vostamar {

class InputActionGlyph {
 public:
  /// The input style: which devices' bindings come first.
  enum class InputPriority : int {
    PrioritizeCustom = 0,            ///< Touch controls (the custom controller).
    PrioritizeController = 1,        ///< A game controller.
    PrioritizeKeyboardAndMouse = 2,
  };

  static constexpr std::string_view highlight_color = "FFE7C4";
  static constexpr std::string_view default_color = "C8A674";
  static constexpr std::string_view open_voffset = "<voffset=-0.1em>";
  static constexpr std::string_view close_voffset = "</voffset>";
  /// Shown for "no binding" (a small em dash).
  static constexpr std::string_view kNoBinding = "\xEF\xB9\x98";
  static constexpr std::string_view kNotSupported = "NOT SUPPORTED YED";

  static constexpr std::string_view kKeyboardGlyphs = "keyboard_glyphs";
  static constexpr std::string_view kMouseGlyphs = "mouse_glyphs";
  static constexpr std::string_view kXboxGlyphs = "xbox_glyphs";
  static constexpr std::string_view kPlayStationGlyphs = "playstation_glyphs";
  static constexpr std::string_view kSwitchGlyphs = "switch_default_glyphs";
  static constexpr std::string_view kGenericGlyphs = "generic_glyphs";
  static constexpr std::string_view kCustomGlyphs = "custom_glyphs";

  /// Pad families by hardware type identifier (lower-case hyphenated text).
  static constexpr std::array<std::string_view, 2> xbox_controllers = {
      "d74a350e-fe8b-4e9e-bbcd-efff16d34115", "19002688-7406-4f4a-8340-8d25335406c8"};
  static constexpr std::array<std::string_view, 4> playstation_controllers = {
      "c3ad3cad-c7cf-4ca8-8c2e-e3df8d9960bb", "71dfe6c8-9e81-428f-a58e-c7e664b7fbed",
      "cd9718bf-a87a-44bc-8716-60a0def28a9f", "5286706d-19b4-4a45-b635-207ce78d8394"};
  static constexpr std::array<std::string_view, 2> switch_controllers = {
      "521b808c-0248-4526-bc10-f1d16ee76bf1", "1fbdd13b-0795-4173-8a95-a2a75de9d204"};

  /// The rich text of the action's binding(s) in player 0's enabled maps, the devices of
  /// `priority` first. Axis actions show "negative / positive" (only the positive pole when
  /// `showBothPoles` is false). "" when the action has no binding, and "" (warned once per
  /// name) for an action the table does not have.
  static std::string GetActionGlyph(std::string_view actionName, InputPriority priority,
                                    bool showBothPoles = true);
  /// The rich text of one binding: its sprite in the highlight or default colour, or the
  /// element's name as coloured text when the asset has no such sprite. Null gives kNoBinding.
  static std::string GetGlyphFromElementMap(const eng::ActionElementMap* binding,
                                            bool useHighlightColor);
  /// "<voffset=-0.1em>" + s + "</voffset>".
  static std::string PutIntoVoffset(std::string_view s);
  /// The glyph asset for a joystick of this hardware type identifier.
  static std::string_view PadAssetFor(std::string_view hardwareTypeGuid);
  /// True when the sprite asset `asset` (loaded by resource path "Sprite Assets/" + asset, see
  /// eng::TextSprites) has a sprite of that name. False without a content layer or the asset.
  static bool AssetHasSprite(std::string_view asset, std::string_view sprite);
};

}  // namespace vostamar

/*
 * Checks the rich-text markup that stands for an action's binding in tips and rebinding rows. The
 * fixture loads the real sprite assets but binds a small action table, so each expected sprite can
 * be traced to one binding. A lookup first chooses a binding by device priority, map category and
 * pole, then turns it into a sprite tag, or into coloured text when the asset lacks the sprite.
 * The last test leaves the small table aside and runs the game's own default maps through the
 * second half of that path.
 */
#include "ui/input/input_action_glyph.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/ui/text_sprites.h"
#include "tests/engine/input/input_fixture.h"

namespace vostamar {
namespace {

using Priority = InputActionGlyph::InputPriority;

// Only sprites get the voffset wrapper. Plain names from Text below do not, and the last test uses
// that difference to tell them apart.
std::string Sprite(const std::string& asset, const std::string& name) {
  return "<voffset=-0.1em><sprite=\"" + asset + "\" name=\"" + name + "\" color=#FFE7C4></voffset>";
}
std::string Text(const std::string& name) { return "<color=#FFE7C4>" + name + "</color>"; }
// The negative pole comes first, and the slash has its own colour tag because each side closes its
// own.
std::string Both(const std::string& negative, const std::string& positive) {
  return negative + " <color=#FFE7C4>/</color> " + positive;
}

// The game's glyph sprite assets with a small action table: keyboard, mouse, one pad, touch.
class InputActionGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sprite registry is reached statically and is not part of the harness, so it is reset
    // before the content loads and again in TearDown to keep tests apart.
    eng::TextSprites::Reset();
    RegisterAllGameTypes(eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    std::string error;
    auto config = eng::InputConfig::FromJson(eng::test::kTestTable, &error);
    ASSERT_TRUE(config) << error;
    input->SetConfig(std::move(*config),
                     {{0, "Stick X", "Stick Right", "Stick Left", eng::ControllerElementType::Axis},
                      {1, "Jump", "", "", eng::ControllerElementType::Button}});
    using eng::ControllerType;
    eng::test::AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0, "bindings": [
      {"action": "Move Horizontal", "element": "D"},
      {"action": "Move Horizontal", "element": "A", "axisContribution": "Negative"},
      {"action": "Interact", "element": "Space"}]})");
    // These bindings are the last resort, whatever the priority. Each covers one case: Call Night
    // is bound only here, Sprint is also on the pad, and Left Arrow competes with A for the
    // negative pole.
    eng::test::AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0,
      "category": "Extra No Glyphs", "bindings": [
      {"action": "Call Night", "element": "C"},
      {"action": "Sprint", "element": "Left Shift"},
      {"action": "Move Horizontal", "element": "Left Arrow", "axisContribution": "Negative"}]})");
    eng::test::AddDefault(*input, ControllerType::Mouse, R"({"controllerType": 1, "bindings": [
      {"action": "Interact", "element": "Left Mouse Button"},
      {"action": "Zoom", "element": "Mouse Wheel Up"},
      {"action": "Menu Up", "element": "Mouse Wheel Horizontal"}]})");
    eng::test::AddDefault(*input, ControllerType::Custom, R"({"controllerType": 20, "bindings": [
      {"action": "Move Horizontal", "element": "Stick X"},
      {"action": "Interact", "element": "Jump"}]})");
    auto padMap = eng::ControllerMap::FromJson(R"({"controllerType": 2, "bindings": [
      {"action": "Move Horizontal", "element": "Left Stick X"},
      {"action": "Interact", "element": "Action Bottom"},
      {"action": "Sprint", "element": "Right Trigger"},
      {"action": "Zoom", "element": "Right Stick Up"}]})",
                                               ControllerType::Joystick, input->config(), nullptr,
                                               &error);
    ASSERT_TRUE(padMap) << error;
    input->AddDefaultMap(std::move(padMap));
  }
  void TearDown() override { eng::TextSprites::Reset(); }

  // Connects a pad of a hardware type identifier.
  void Pad(const std::string& typeGuid) {
    // The family stays Generic for every pad made here, so a test that gets Xbox or PlayStation
    // sprites shows that the type identifier chose them and not the family.
    const int id = input->scripted().ConnectPad("Pad", "00000000-0000-0000-0000-0000000000aa",
                                                eng::PadFamily::Generic);
    input->FindJoystick(id)->SetHardware("00000000-0000-0000-0000-0000000000aa", typeGuid,
                                         eng::PadFamily::Generic);
  }
  std::string Glyph(const char* action, Priority p, bool both = true) {
    // With both set to false, an axis action gives only its positive pole.
    return InputActionGlyph::GetActionGlyph(action, p, both);
  }

  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
};

constexpr const char* kXbox = "d74a350e-fe8b-4e9e-bbcd-efff16d34115";

TEST_F(InputActionGlyphTest, ButtonActionsPreferTheDevicesOfThePriority) {
  Pad(kXbox);
  struct Row {
    const char* action;
    Priority priority;
    std::string expected;
  };
  // Each row picks one step of the choice: the device of the priority, then the fallback to other
  // devices, then the fallback from sprite to text. Sprint shows that the map category outranks
  // the priority: the keyboard is asked for, but Left Shift is in a "No Glyphs" map, so the pad's
  // trigger wins.
  const Row rows[] = {
      {"Interact", Priority::PrioritizeKeyboardAndMouse, Sprite("keyboard_glyphs", "Space")},
      {"Interact", Priority::PrioritizeController, Sprite("xbox_glyphs", "6")},
      // The touch asset has no "Jump": the element's name in colour.
      {"Interact", Priority::PrioritizeCustom, Text("Jump")},
      {"Zoom", Priority::PrioritizeKeyboardAndMouse, Sprite("mouse_glyphs", "scroll+")},
      // A half-axis pad binding takes the suffixed sprite when the asset has it.
      {"Zoom", Priority::PrioritizeController, Sprite("xbox_glyphs", "3+")},
      // "Mouse Wheel Horizontal" has no mouse sprite.
      {"Menu Up", Priority::PrioritizeKeyboardAndMouse, Text("Mouse Wheel Horizontal")},
      // Bound only in a "No Glyphs" map: that binding still shows.
      {"Call Night", Priority::PrioritizeController, Sprite("keyboard_glyphs", "C")},
      // A binding outside "No Glyphs" wins over the priority's device in a "No Glyphs" map.
      {"Sprint", Priority::PrioritizeKeyboardAndMouse, Sprite("xbox_glyphs", "5")},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Glyph(r.action, r.priority), r.expected) << r.action << " " << static_cast<int>(r.priority);
}

TEST_F(InputActionGlyphTest, PadFamiliesByHardwareTypeIdentifier) {
  struct Row {
    const char* guid;
    std::string expected;
  };
  const Row rows[] = {
      {kXbox, Sprite("xbox_glyphs", "6")},
      {"19002688-7406-4f4a-8340-8d25335406c8", Sprite("xbox_glyphs", "6")},
      {"c3ad3cad-c7cf-4ca8-8c2e-e3df8d9960bb", Sprite("playstation_glyphs", "6")},
      {"5286706d-19b4-4a45-b635-207ce78d8394", Sprite("playstation_glyphs", "6")},
      {"1fbdd13b-0795-4173-8a95-a2a75de9d204", Sprite("switch_default_glyphs", "6")},
      // Unknown pads use the generic asset, whose sprites are named by element name.
      {"0badc0de-0000-0000-0000-000000000000", Sprite("generic_glyphs", "Action Bottom")},
      // Identifiers compare in their lower-case form.
      {"D74A350E-FE8B-4E9E-BBCD-EFFF16D34115", Sprite("generic_glyphs", "Action Bottom")},
  };
  // The joystick list is copied first, because disconnecting a pad changes the player's own list
  // during the loop. Only one pad is connected per row, so an earlier row's pad cannot answer for
  // this one.
  for (const Row& r : rows) {
    for (eng::Joystick* pad : std::vector<eng::Joystick*>(input->player().joysticks()))
      input->DisconnectJoystick(pad->id());
    Pad(r.guid);
    EXPECT_EQ(Glyph("Interact", Priority::PrioritizeController), r.expected) << r.guid;
  }
}

TEST_F(InputActionGlyphTest, AxisPoles) {
  Pad(kXbox);
  const std::string a = Sprite("keyboard_glyphs", "A"), d = Sprite("keyboard_glyphs", "D");
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeKeyboardAndMouse), Both(a, d));
  // Without both poles there is no slash and no negative side, just D.
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeKeyboardAndMouse, false), d);
  // The pad's stick feeds the positive pole; the keyboard fills only the missing negative one.
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeController),
            Both(a, Sprite("xbox_glyphs", "0")));
  // The pad has no negative binding of its own, but that gap is not filled when only one pole is
  // asked for.
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeController, false),
            Sprite("xbox_glyphs", "0"));
  // A full touch axis is named by its pole, without looking into the asset.
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeCustom),
            Both(a, Sprite("custom_glyphs", "Stick X+")));
  // Without the keyboard map, the "No Glyphs" Left Arrow fills the negative pole.
  for (eng::ControllerMap* m : input->player().GetMaps(eng::ControllerType::Keyboard, 0))
    if (m->categoryId() == 0) m->SetEnabled(false);
  // A and D are off now. No keyboard or mouse binding is left for the positive pole, so it falls
  // to the pad's stick, ahead of the touch stick, although the keyboard was asked for.
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeKeyboardAndMouse),
            Both(Sprite("keyboard_glyphs", "Left Arrow"), Sprite("xbox_glyphs", "0")));
}

TEST_F(InputActionGlyphTest, NoBindingUnknownActionsAndOtherDevices) {
  // Bindings in disabled maps count as absent. An axis action then gives an empty string too, not
  // a lone slash.
  input->player().SetAllMapsEnabled(false);
  EXPECT_EQ(Glyph("Interact", Priority::PrioritizeKeyboardAndMouse), "");
  EXPECT_EQ(Glyph("Move Horizontal", Priority::PrioritizeKeyboardAndMouse), "");
  // The capture starts before the first lookup, and two lookups of the same unknown name must
  // leave exactly 1 warning, so tips that are rebuilt often do not flood the log.
  eng::ScopedLogCapture log;
  EXPECT_EQ(Glyph("No Such Glyph Action", Priority::PrioritizeController), "");
  EXPECT_EQ(Glyph("No Such Glyph Action", Priority::PrioritizeController), "");
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  // A null binding is allowed and gives a placeholder character, unlike an action without
  // bindings, which gives an empty string.
  EXPECT_EQ(InputActionGlyph::GetGlyphFromElementMap(nullptr, true), "\xEF\xB9\x98");
  // The rebinding rows use the default colour.
  eng::ActionElementMap key;
  // The device kind and the element name are enough for a keyboard glyph; the binding need not
  // belong to a map.
  key.controllerType = eng::ControllerType::Keyboard;
  key.elementIdentifierName = "Q";
  EXPECT_EQ(InputActionGlyph::GetGlyphFromElementMap(&key, false),
            "<voffset=-0.1em><sprite=\"keyboard_glyphs\" name=\"Q\" color=#C8A674></voffset>");
  key.elementIdentifierName = "Not A Key";
  EXPECT_EQ(InputActionGlyph::GetGlyphFromElementMap(&key, false),
            "<color=#C8A674>Not A Key</color>");
  // The value 5 is none of the four device kinds the maps here use (0, 1, 2 and 20). The answer is
  // a fixed text, compared letter for letter.
  key.controllerType = static_cast<eng::ControllerType>(5);
  EXPECT_EQ(InputActionGlyph::GetGlyphFromElementMap(&key, true), "NOT SUPPORTED YED");
  EXPECT_EQ(InputActionGlyph::PutIntoVoffset("x"), "<voffset=-0.1em>x</voffset>");
}

TEST(InputActionGlyphAssets, EveryDefaultBindingOfTheGameHasASprite) {
  // The game's own maps against the authored glyph assets: no default binding falls back to
  // text, so tips show pictures on every device.
  eng::EngineHarness harness;
  eng::TextSprites::Reset();
  RegisterAllGameTypes(eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
  // No SetConfig follows, so the action table and the default maps come from the content folder.
  eng::InputSystem& input =
      eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  // One pad of each family is connected, so the player's maps below include pad maps for all four
  // and each family's glyph asset is tried.
  for (eng::PadFamily family : {eng::PadFamily::Xbox, eng::PadFamily::PlayStation,
                                eng::PadFamily::Switch, eng::PadFamily::Generic}) {
    input.scripted().ConnectPad("Pad", "00000000-0000-0000-0000-0000000000bb", family);
  }
  for (eng::ControllerMap* map : input.player().AllMaps()) {
    for (const eng::ActionElementMap& b : map->bindings()) {
      // The lookup reads the device from the binding itself, so a copy is given the kind and the
      // id of the map it came from. The stored binding stays untouched.
      eng::ActionElementMap placed = b;
      placed.controllerType = map->controllerType();
      placed.controllerId = map->controllerId();
      const std::string glyph = InputActionGlyph::GetGlyphFromElementMap(&placed, true);
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test. A text fallback starts with "<color=" and gives npos, which fails and prints the
      // element.
      EXPECT_EQ(glyph.rfind("<voffset=", 0), 0u)
          << b.elementIdentifierName << " of controller kind "
          << static_cast<int>(map->controllerType()) << ": " << glyph;
    }
  }
  eng::TextSprites::Reset();
}

}  // namespace
}  // namespace vostamar

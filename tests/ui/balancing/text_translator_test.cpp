/*
 * Checks how placeholders in localized texts are filled: an action becomes its bound key or
 * button, a balancing name becomes a table value, and a level or map comes from the caller. The
 * fixture loads a small term table and creates one TextTranslator, which the static Translate
 * calls reach through a shared instance. Localization, that instance and the input priority are
 * static, so the fixture sets them up again for its tests. Separate tests cover the spacing and
 * number formats, and the last one walks the game's real terms.
 */
#include "ui/balancing/text_translator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "engine/ui/rich_text.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/input/input_style_switcher.h"

namespace vostamar {
namespace {

using Priority = InputActionGlyph::InputPriority;

// The first line is the header with the language column, and the others are a key and its text.
// The comma separates the two, so no text here contains one.
constexpr const char* kTerms =
    "Key,English [en]\n"
    "Tip/Night,Press {ACTION.CallNight} or {ACTION.Call Night} to call the night.\n"
    "Tip/Bonus,Damage {Damage Bonus.NOMIN} / {Damage Bonus} / {Gain.NOMIN}\n"
    "Tip/Twice,{Gain} and {Gain}\n"
    "Tip/Empty,{} stays\n"
    "Tip/Nested,{a{b} is one\n"
    "Tip/Spread,{} and {Gain}\n"
    "Tip/Missing,{Nothing Here} but {Gain}\n"
    "Tip/InteractNoMin,{ACTION.Interact.NOMIN}\n"
    "Tip/Unknown,{ACTION.No Such Action}\n"
    "Tip/Level,Reach {LEVEL} first ({ACTION.Interact})\n"
    "Tip/LevelKey,{MAX LEVEL} and {MAP LEVEL}\n"
    "Tip/Map,Beat {MAP} first\n"
    "Tip/Hold,Hold {ACTION.Interact} to pay.\n"
    "Menu/Level,Level\n"
    "Map Name/Isle,The Isle\n";

class TextTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Terms are static state, so those of an earlier test are dropped before this table is added.
    eng::Localization::Reset();
    ASSERT_TRUE(eng::Localization::AddTable(kTerms, "terms.csv"));
    // These are the game's real bindings: the expected "Space" for Call Night and Interact comes
    // from that folder and changes with it.
    eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    table = std::make_shared<BalancingParameters>();
    // Stored without the space that the term has: {Damage Bonus} is looked up as "DamageBonus".
    // The minus sign is there for .NOMIN to remove.
    table->parameters.Set("DamageBonus", "-15%");
    table->parameters.Set("Gain", "15%");
    // Balancing keys with LEVEL or MAP in them; the level variants look keys up with spaces.
    table->parameters.Set("MAX LEVEL", "9");
    table->parameters.Set("MAP LEVEL", "4");
    translator = harness.scene().CreateGameObject("Text")->AddComponent<TextTranslator>();
    translator->balancingParameters = table;
    TextTranslator::inputPriority = Priority::PrioritizeKeyboardAndMouse;
  }
  void TearDown() override {
    // Destroying the scene also clears TextTranslator::instance, so the next test starts without a
    // leftover translator.
    harness.engine().scenes().DestroyEverything();
    eng::Localization::Reset();
  }
  // The markup expected for a key that has no glyph asset.
  static std::string Key(const char* name) { return "<color=#FFE7C4>" + std::string(name) + "</color>"; }

  // Declared before the harness, so it is in place before the engine is built and goes after it.
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  eng::EngineHarness harness;
  std::shared_ptr<BalancingParameters> table;
  TextTranslator* translator = nullptr;
};

TEST_F(TextTranslatorTest, PlaceholdersAreFilled) {
  // Without a content layer the glyph assets are absent, so keys show as coloured text.
  struct Row {
    const char* key;
    std::string expected;
  };
  // CallNight and Call Night name the same action. With .NOMIN the value -15% becomes 15%, while
  // Gain has no minus and stays as it is. An unknown action leaves an empty text, but an unknown
  // term gives back its key.
  const Row rows[] = {
      {"Tip/Night", "Press " + Key("Space") + " or " + Key("Space") + " to call the night."},
      {"Tip/Bonus", "Damage 15% / -15% / 15%"},
      {"Tip/Twice", "15% and 15%"},
      {"Tip/InteractNoMin", Key("Space")},
      {"Tip/Unknown", ""},
      {"", ""},
      {"Tip/Not A Term", "Tip/Not A Term"},
  };
  eng::ScopedLogCapture log;
  for (const Row& r : rows) EXPECT_EQ(TextTranslator::Translate(r.key), r.expected) << r.key;
  EXPECT_TRUE(log.Contains("No Such Action", eng::LogLevel::Warning));
}

TEST_F(TextTranslatorTest, BracesAndMissingValues) {
  // The placeholder runs from the first opening brace to the first closing one, so the key of
  // "{a{b}" is "a{b" with the inner brace included.
  table->parameters.Set("a{b", "X");
  eng::ScopedLogCapture log;
  // The search for a closing brace starts beyond the one that directly follows. This text has no
  // other, so it stays unchanged.
  EXPECT_EQ(TextTranslator::Translate("Tip/Empty"), "{} stays");
  EXPECT_EQ(TextTranslator::Translate("Tip/Nested"), "X is one");
  // "{}" takes the next closing brace: the placeholder is "} and {Gain", which has no value.
  EXPECT_EQ(TextTranslator::Translate("Tip/Spread"), "{} and {Gain}");
  // A name without a value stays in the text with its braces, and the placeholder after it is
  // still filled.
  EXPECT_EQ(TextTranslator::Translate("Tip/Missing"), "{Nothing Here} but 15%");
  EXPECT_TRUE(log.Contains("Key Nothing Here not found in balancing parameters.",
                           eng::LogLevel::Warning));
}

TEST_F(TextTranslatorTest, AMissingTermShowsTheKeyAndIsLoggedOnce) {
  eng::ScopedLogCapture log;
  EXPECT_EQ(TextTranslator::Translate("Tip/Absent"), "Tip/Absent");
  EXPECT_EQ(TextTranslator::Translate("Tip/Absent"), "Tip/Absent");
  // Two lookups but one warning: the second still returns the key and logs nothing.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Tip/Absent", eng::LogLevel::Warning));
}

TEST_F(TextTranslatorTest, WithoutATranslatorBalancingTextsShowTheKey) {
  harness.engine().scenes().DestroyEverything();
  // The precondition of this test: without an instance there is no balancing table. The whole text
  // then falls back to its key instead of being filled in part.
  ASSERT_EQ(TextTranslator::instance.get(), nullptr);
  EXPECT_EQ(TextTranslator::Translate("Tip/Bonus"), "Tip/Bonus");
  // Glyphs need no table.
  EXPECT_EQ(TextTranslator::Translate("Tip/InteractNoMin"), Key("Space"));
}

TEST_F(TextTranslatorTest, LevelAndMapVariants) {
  // The word comes from the term Menu/Level, and the number gets its own style. The last argument
  // of the calls below decides whether an opening Highlighted tag is put around the insert.
  const std::string level = "Level <style=\"Body Numerals\">7</style>";
  EXPECT_EQ(TextTranslator::TranslateAndInsertLevelNumber("Tip/Level", 7, true),
            "Reach <style=Highlighted>" + level + "</style> first (" + Key("Space") + ")");
  EXPECT_EQ(TextTranslator::TranslateAndInsertLevelNumber("Tip/Level", 7, false),
            "Reach " + level + " first (" + Key("Space") + ")");
  // A balancing key with LEVEL or MAP in it is a balancing value (looked up with its spaces).
  EXPECT_EQ(TextTranslator::TranslateAndInsertLevelNumber("Tip/LevelKey", 7, true),
            "9 and 4");
  // "Isle" is not shown as passed: it is looked up as the term "Map Name/Isle", which gives "The
  // Isle".
  EXPECT_EQ(TextTranslator::TranslateAndInsertMapName("Tip/Map", "Isle", true),
            "Beat <style=Highlighted>The Isle</style> first");
  const std::string plain = TextTranslator::TranslateAndInsertMapName("Tip/Map", "Isle", false);
  EXPECT_EQ(plain, "Beat The Isle</style> first");
  // The stray closing tag of the plain form is dropped by the rich-text parser.
  EXPECT_EQ(eng::RichText::StripTags(plain), "Beat The Isle first");
}

TEST_F(TextTranslatorTest, ALabelFollowsRebindsAndTheInputStyle) {
  eng::InputSystem& input = *eng::Input::system();
  harness.scene().CreateGameObject("Input Style")->AddComponent<InputStyleSwitcher>();
  eng::GameObject* label = harness.scene().CreateGameObject("Tip");
  auto* text = label->AddComponent<eng::Text>();
  label->AddComponent<eng::Localize>()->SetTerm("Tip/Hold");
  harness.Step();  // the switcher starts in the keyboard-and-mouse style
  EXPECT_EQ(text->text, "Hold " + Key("Space") + " to pay.");

  // A rebind shows when the label is shown again.
  const int interact = input.config().FindAction("Interact")->id;
  // Moves the first Interact binding of each keyboard map to E. The binding is copied and replaced
  // under its old id, with keyCode and elementIdentifierId changed together so that they agree.
  for (eng::ControllerMap* map : input.player().GetMaps(eng::ControllerType::Keyboard, 0)) {
    for (const eng::ActionElementMap* b : map->ElementMapsWithAction(interact)) {
      eng::ActionElementMap e = *b;
      e.keyCode = eng::KeyCode::E;
      e.elementIdentifierId = static_cast<int>(eng::KeyCode::E);
      ASSERT_TRUE(map->ReplaceElementMap(b->id, e, &input.keyboard()));
      break;
    }
  }
  label->SetActive(false);
  label->SetActive(true);
  EXPECT_EQ(text->text, "Hold " + Key("E") + " to pay.");

  // A pad takes the style: the label is rebuilt with the pad's binding.
  const int pad = input.scripted().ConnectPad("Pad");
  // The pressed button is not the one bound to Interact. The press just switches the style, and
  // the label then shows Interact's own pad binding, Action Bottom.
  input.scripted().PressPadButton(pad, eng::pad_element::kActionTop);
  harness.Step();
  EXPECT_EQ(InputStyleSwitcher::inputPriority, Priority::PrioritizeController);
  EXPECT_EQ(text->text, "Hold " + Key("Action Bottom") + " to pay.");
}

TEST(TextTranslatorSpacing, ConvertToSpacedString) {
  struct Row {
    const char* in;
    const char* out;
  };
  // A capital after the first character gets a space before it unless one is there already, so
  // "UIUp" becomes "U I Up" and "Call Night" is unchanged. A digit does not start a new word.
  for (Row r : {Row{"CallNight", "Call Night"}, {"PreviewBuildOptions", "Preview Build Options"},
                {"SelectGroup1", "Select Group1"}, {"Call Night", "Call Night"}, {"", ""},
                {"Zoom", "Zoom"}, {"UIUp", "U I Up"}}) {
    EXPECT_EQ(TextTranslator::ConvertToSpacedString(r.in), r.out) << r.in;
  }
}

TEST(BalancingParameterFormat, RoundToQuarterString) {
  struct Row {
    float x;
    const char* out;
  };
  // Ties go to the even quarter: 0.125 is half a quarter and gives 0, while 0.375 (1.5 quarters)
  // and 0.625 (2.5 quarters) both give 0.50. Whole results have no decimals, others have two, and
  // -0.1 rounds to 0 without a sign.
  for (Row r : {Row{3, "3"}, {2.25f, "2.25"}, {0.5f, "0.50"}, {0.125f, "0"}, {0.375f, "0.50"},
                {0.625f, "0.50"}, {2.2f, "2.25"}, {-1.5f, "-1.50"}, {-0.1f, "0"}, {100, "100"},
                {1e7f, "10000000"}}) {
    EXPECT_EQ(BalancingParameter::RoundToQuarterString(r.x), r.out) << r.x;
  }
}

TEST(BalancingParameterFormat, ValueToStringByType) {
  using T = BalancingParameter::EType;
  struct Row {
    T type;
    float v;
    const char* out;
  };
  // Percentages are scaled before rounding to quarters: 0.333 is 33.3, which gives 33.25%. A
  // modifier shows its distance from 1 with a sign, so 1.5 is +50%, 0.8 is -20% and 1 is +0%.
  for (Row r : {Row{T::Percentage, 0.25f, "25%"}, {T::Percentage, 0.333f, "33.25%"},
                {T::PercentageModifyer, 1.5f, "+50%"}, {T::PercentageModifyer, 1, "+0%"},
                {T::PercentageModifyer, 0.8f, "-20%"}, {T::Default, 12.5f, "12.50"},
                {T::Default, 40, "40"}}) {
    BalancingParameter p{"", r.type};
    EXPECT_EQ(p.ValueToString(r.v), r.out) << static_cast<int>(r.type) << " " << r.v;
  }
  // The text overload returns its input unchanged, with no rounding or sign.
  EXPECT_EQ(BalancingParameter::ValueToString(std::string_view("7 gold")), "7 gold");
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

// Every placeholder of the game's terms resolves: actions exist in the action table, other
// values are in the balancing table (the level and map placeholders are filled by the variants).
TEST(TextTranslatorContent, EveryPlaceholderOfTheTermsResolves) {
  eng::EngineHarness harness;
  eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The types must be registered before the balancing table can be loaded as one of them.
  RegisterAllGameTypes(content.types());
  eng::InputSystem& input =
      eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  auto table = content.Load<BalancingParameters>("assets/balancing/balancing_parameters.json");
  ASSERT_TRUE(table);
  // Adding or removing a parameter in the content file means changing this number.
  EXPECT_EQ(table->parameters.Count(), 4);
  eng::Localization::Reset();
  ASSERT_TRUE(eng::Localization::Load(VOSTAMAR_SOURCE_DIR "/content/localization"));
  int placeholders = 0;
  for (const std::string& key : eng::Localization::terms()) {
    for (const eng::Language& language : eng::Localization::enabledLanguages()) {
      const std::string text = eng::Localization::TextIn(key, language.name);
      // Goes from one opening brace to the next in each enabled language, so a translation with a
      // misspelt placeholder fails as well.
      for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const size_t end = text.find('}', at);
        ASSERT_NE(end, std::string::npos) << key;
        std::string p = text.substr(at + 1, end - at - 1);
        ++placeholders;
        // ".NOMIN" has six characters and comes off first: "ACTION.Interact.NOMIN" becomes
        // "ACTION.Interact". The size check requires a name in front of it.
        if (p.size() > 6 && p.substr(p.size() - 6) == ".NOMIN") p.resize(p.size() - 6);
        if (p.rfind("ACTION.", 0) == 0) {
          // Skips the seven characters of "ACTION." and adds the spaces used in the action table,
          // so CallNight is found as Call Night.
          EXPECT_TRUE(input.config().FindAction(TextTranslator::ConvertToSpacedString(p.substr(7))))
              << key << ": " << p;
        } else if (p != "LEVEL" && p != "MAP") {
          // The table's keys have no spaces, so "Damage Bonus" must become "DamageBonus" before
          // the lookup.
          std::erase(p, ' ');
          EXPECT_TRUE(table->parameters.ContainsKey(p)) << key << ": " << p;
        }
      }
    }
  }
  // Guards against a pass with nothing checked, for example when no terms were loaded.
  EXPECT_GT(placeholders, 10);
  eng::Localization::Reset();
}

}  // namespace
}  // namespace vostamar

/*
 * Feeds small CSV tables to the static Localization store and checks the languages, terms,
 * fallbacks and log messages that come out. The current language depends on three inputs: the
 * stored preference, the locale variables of the process and the languages the tables enable.
 * Because all of these outlive a single test, the fixture isolates each one: a scoped save folder
 * for preferences, ScopedEnv for variables, and Reset before and after. Tests that need a fresh
 * choice of language call Reset and then add the table again.
 */
#include "engine/services/localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"

namespace eng::test {
namespace {

// Covers the CSV cases in one table: CRLF row ends, empty cells, quoted cells holding a comma, a
// doubled quote or a line break, and a final blank row that must not become a term.
const char* kTable =
    "Key,English [en],German [de],Hebrew [he]\r\n"
    "Menu/Play,Play,Spielen,\xD7\xA9\xD7\x97\xD7\xA7\r\n"
    "Menu/Quit,Quit,,\r\n"
    "\"Tooltip/Build\",\"Build, then wait\",\"Bauen, dann \"\"warten\"\"\",\r\n"
    "Tip/Two Lines,\"one\ntwo\",\"eins\nzwei\",\r\n"
    "\r\n";

// Environment variables set for one test and restored afterwards.
class ScopedEnv {
 public:
  // A null value unsets the variable. Only the first call for a name records the old value, so a
  // test may set the same name many times and still get back what stood before the first call.
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // Copied into a string at once, since the pointer from getenv may not survive the setenv
      // below. nullopt records that the variable was not set, which differs from set but empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class LocalizationTest : public ::testing::Test {
 protected:
  // Clears the variables that would outrank LANG, so the tests start in English whatever the
  // locale of the machine running them.
  void SetUp() override {
    Localization::Reset();
    env.Set("LANGUAGE", nullptr);
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "en_US.UTF-8");
    ASSERT_TRUE(Localization::AddTable(kTable, "terms.csv"));
  }
  void TearDown() override { Localization::Reset(); }
  // Must be in place before the table is added: a language stored by an earlier run would
  // otherwise win over LANG.
  ScopedSaveFolder save;
  ScopedEnv env;
};

TEST_F(LocalizationTest, ReadsLanguagesFromTheHeader) {
  const auto& langs = Localization::enabledLanguages();
  ASSERT_EQ(langs.size(), 3u);
  EXPECT_EQ(langs[0].name, "English");
  EXPECT_EQ(langs[1].code, "de");
  EXPECT_FALSE(langs[1].rightToLeft);
  EXPECT_TRUE(langs[2].rightToLeft);
  // Terms keep the order of their rows, and a quoted key is listed without its quotes.
  EXPECT_EQ(Localization::terms(),
            (std::vector<std::string>{"Menu/Play", "Menu/Quit", "Tooltip/Build", "Tip/Two Lines"}));
}

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageWithTheFirstAsFallback) {
  struct Case {
    const char* language;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"English", "Menu/Play", "Play"},
      {"German", "Menu/Play", "Spielen"},
      {"German", "Menu/Quit", "Quit"},  // no German text: the English one
      {"English", "Tooltip/Build", "Build, then wait"},
      {"German", "Tooltip/Build", "Bauen, dann \"warten\""},
      {"German", "Tip/Two Lines", "eins\nzwei"},
      {"Hebrew", "Menu/Play", "\xD7\xA9\xD7\x97\xD7\xA7"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(c.language));
    std::string text;
    EXPECT_TRUE(Localization::TryGetTranslation(c.key, text)) << c.key;
    EXPECT_EQ(text, c.text) << c.language << " " << c.key;
  }
}

TEST_F(LocalizationTest, AMissingTermShowsTheKeyAndWarnsOnce) {
  ScopedLogCapture log;
  std::string text;
  EXPECT_FALSE(Localization::TryGetTranslation("Menu/Nothing", text));
  EXPECT_EQ(Localization::GetTranslation("Menu/Nothing"), "Menu/Nothing");
  EXPECT_EQ(Localization::GetTranslation("Menu/Nothing"), "Menu/Nothing");
  EXPECT_EQ(Localization::GetTranslation(""), "");
  // Four lookups, one warning: repeats of the same key stay quiet, and the empty key returns empty
  // text without a warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Menu/Nothing", LogLevel::Warning));
}

TEST_F(LocalizationTest, ALanguageChangeRaisesTheEventOnceAndIsStored) {
  int raised = 0;
  Connection c = Localization::languageChanged().Connect([&] {
    ++raised;
    // Listeners see the new language in force.
    EXPECT_EQ(Localization::GetTranslation("Menu/Play"), "Spielen");
  });
  EXPECT_EQ(Localization::currentLanguage(), "English");
  EXPECT_TRUE(Localization::SetCurrentLanguage("German"));
  // The language is in force already, so the count below stays at 1. Names and codes are both
  // accepted, but the name is what gets stored.
  EXPECT_TRUE(Localization::SetCurrentLanguage("de"));  // same language by code: no event
  EXPECT_EQ(raised, 1);
  {
    ScopedLogCapture log;
    // An unknown language is refused as a whole: no event, and both the current and the stored
    // language stay German.
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_TRUE(log.Contains("Klingon", LogLevel::Warning));
  }
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Localization::currentLanguage(), "German");
  EXPECT_EQ(Preferences::GetString(Localization::kLanguagePreference), "German");

  // As after a restart: the stored choice wins over the device's language.
  Localization::Reset();
  // LANG still says en_US here, so only the stored preference can lead to German.
  Localization::AddTable(kTable, "terms.csv");
  EXPECT_EQ(Localization::currentLanguage(), "German");
  EXPECT_EQ(raised, 1);
}

TEST_F(LocalizationTest, DeviceLanguageComesFromTheEnvironment) {
  struct Case {
    const char* language;  // $LANGUAGE
    const char* lcAll;
    const char* lang;
    const char* expected;
  };
  // LANGUAGE is a colon-separated list tried in order: with "fr:de", French is not in the table,
  // so German is taken. Region and encoding do not matter for the match: de_AT.UTF-8 finds the
  // language with code de.
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "German"},
      {nullptr, nullptr, "he_IL", "Hebrew"},
      {nullptr, nullptr, "pt_BR.UTF-8", "English"},  // not enabled: the first language
      {nullptr, nullptr, "C", "English"},
      {nullptr, "de_AT.UTF-8", "en_GB.UTF-8", "German"},  // LC_ALL before LANG
      {"fr:de", nullptr, "en_US.UTF-8", "German"},         // the first enabled of the list
      {nullptr, nullptr, nullptr, "English"},
  };
  for (const Case& c : cases) {
    // Every case sets all three variables, null ones included, so nothing carries over from the
    // case before.
    env.Set("LANGUAGE", c.language);
    env.Set("LC_ALL", c.lcAll);
    env.Set("LANG", c.lang);
    EXPECT_EQ(Localization::deviceLanguage(), c.expected) << (c.lang ? c.lang : "(none)");
  }
  // Without a stored choice the device's language is current.
  env.Set("LANG", "de_CH.UTF-8");
  env.Set("LANGUAGE", nullptr);
  env.Set("LC_ALL", nullptr);
  // Reset makes the store choose its language anew; the preference is still empty because this
  // test never calls SetCurrentLanguage.
  Localization::Reset();
  Localization::AddTable(kTable, "terms.csv");
  EXPECT_EQ(Localization::currentLanguage(), "German");
}

TEST_F(LocalizationTest, BrokenTablesAreReportedWithTheLineAndKeepWhatCameBefore) {
  Localization::Reset();
  ScopedLogCapture log;
  EXPECT_FALSE(Localization::AddTable("Key,English [en]\nA,a\nB,\"never closed\nC,c\n", "bad.csv"));
  EXPECT_TRUE(log.Contains("bad.csv:3", LogLevel::Error));
  EXPECT_TRUE(Localization::HasTerm("A"));
  EXPECT_FALSE(Localization::HasTerm("C"));

  // Cleared before each table so that the checks, above all the count of warnings, see only that
  // table's messages.
  log.Clear();
  EXPECT_FALSE(Localization::AddTable("Word,English\nA,a\n", "nokey.csv"));
  EXPECT_TRUE(log.Contains("nokey.csv:1", LogLevel::Error));

  log.Clear();
  // Flawed rows only cost a warning each and the table is still accepted; the first text of a
  // repeated key stays.
  EXPECT_TRUE(Localization::AddTable("Key,English\nD,d\nD,again\n,orphan\n", "dup.csv"));
  EXPECT_EQ(Localization::GetTranslation("D"), "d");
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // the second D, the row without a key

  // Random bytes never crash the reader.
  std::string junk;
  // The multiplier is odd, so each run of 256 steps yields every byte value once, zero and quotes
  // included. The sequence is the same on every run, which makes a failure repeatable.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  Localization::AddTable(junk, "junk.csv");
  Localization::AddTable("Key", "short.csv");
  Localization::AddTable("", "empty.csv");
}

TEST_F(LocalizationTest, LoadsEveryTableOfAFolder) {
  Files::WriteText(save / "loc/a.csv", "Key,English [en],German [de]\nX,x,\n");
  // The columns differ from those of a.csv on purpose: texts are matched by the language in the
  // header, not by position.
  Files::WriteText(save / "loc/b.csv", "Key,German [de],French [fr]\nX,ix,\nY,ypsilon,i grec\n");
  // Load replaces the fixture's table: English, German and French make the 3 languages below, and
  // Hebrew is gone.
  EXPECT_TRUE(Localization::Load(save / "loc"));
  ASSERT_EQ(Localization::enabledLanguages().size(), 3u);
  EXPECT_EQ(Localization::TextIn("X", "German"), "ix");  // a later table fills the gap
  EXPECT_EQ(Localization::TextIn("Y", "fr"), "i grec");
  EXPECT_EQ(Localization::GetTranslation("Y"), "ypsilon");  // no English: the first text there is

  ScopedLogCapture log;
  // A failed load does not keep the earlier tables, so X has no text afterwards and shows as its
  // key.
  EXPECT_FALSE(Localization::Load(save / "missing"));
  EXPECT_TRUE(log.Contains("missing", LogLevel::Error));
  EXPECT_EQ(Localization::GetTranslation("X"), "X");
}

}  // namespace
}  // namespace eng::test

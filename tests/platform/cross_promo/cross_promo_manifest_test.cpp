// The promotion's records: reading a manifest (missing keys, keys of the wrong type), which items
// are active on a day, the stored first-launch moment and its ticks, the statistics body, and
// which links may ever be opened.
#include "platform/cross_promo/cross_promo_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostamar::CrossPromo {
namespace {

// The promotion's plain functions are called here directly, with no server, scene or engine behind
// them. JSON text becomes a manifest, the manifest and a given day become the list of active
// items, and the first-launch moment goes from text to a time point, to ticks and back. The
// statistics body and the link checks are compared as plain values. The day is passed in as an
// argument, so no result depends on when the tests run.
TEST(CrossPromoManifest, MissingKeysAreEmptyAndWrongTypesAreErrorsNamingTheKey) {
  CrossPromoManifest m;
  std::string error;
  // A null title counts as a missing one, and the unknown key "extra" is passed over without an
  // error.
  ASSERT_TRUE(ParseManifest(R"({"items": [{"gameId": "a"}, {"title": null}], "extra": 5})", m, error))
      << error;
  EXPECT_EQ(m.daysSinceFirstLaunch, 0);
  EXPECT_TRUE(m.hasItems);
  ASSERT_EQ(m.items.size(), 2u);
  EXPECT_EQ(m.items[0].gameId, "a");
  EXPECT_EQ(m.items[0].title, "");
  EXPECT_FALSE(m.items[0].isPreorder);

  // The same record is read into again, so hasItems must fall back from true to false: a parse may
  // not leave the previous manifest's values behind.
  ASSERT_TRUE(ParseManifest(R"({"daysSinceFirstLaunch": 3})", m, error));
  EXPECT_EQ(m.daysSinceFirstLaunch, 3);
  EXPECT_FALSE(m.hasItems);

  struct Case {
    const char* json;
    const char* named;
  };
  const Case cases[] = {
      {R"({"items": [{"title": 7}]})", "\"title\""},
      {R"({"items": {"gameId": "a"}})", "\"items\""},
      {R"({"items": [{"isPreorder": "yes"}]})", "\"isPreorder\""},
      {R"({"daysSinceFirstLaunch": 1.5})", "\"daysSinceFirstLaunch\""},
      {R"({"discordUrl": ["x"]})", "\"discordUrl\""},
      {R"({"items": [3]})", "\"items\""},
      {R"([1, 2])", "not a JSON object"},
      {R"({"items": [)", "line 1"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseManifest(c.json, m, error)) << c.json;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.json << " -> " << error;
    // A failed read must not leave half a list: in the isPreorder case the item had already begun
    // when the error came.
    EXPECT_TRUE(m.items.empty());
  }
}

CrossPromoItem Item(std::string id, std::string title, std::string start = "",
                    std::string end = "") {
  CrossPromoItem i;
  i.gameId = std::move(id);
  i.title = std::move(title);
  i.startDate = std::move(start);
  i.endDate = std::move(end);
  return i;
}

std::vector<std::string> Titles(const std::vector<CrossPromoItem>& items) {
  std::vector<std::string> t;
  for (const auto& i : items) t.push_back(i.title);
  return t;
}

TEST(CrossPromoManifest, ActiveItemsOnADay) {
  CrossPromoManifest m;
  m.hasItems = true;
  m.items = {Item("a", "A"),
             Item("b", "B start only", "2026-01-01"),
             Item("a", "A winter", "2026-12-01", "2026-12-31"),
             Item("c", "C dated, appended", "2026-12-28", "2026-12-28"),
             Item("d", "D past", "2026-01-01", "2026-11-30"),
             Item("e", "E unreadable", "2026-12-01", "31.12.2026"),
             Item("f", "F impossible day", "2026-02-30", "2027-01-01"),
             Item("c", "C later dated", "2026-12-01", "2027-01-31")};
  const eng::CalendarDate today{2026, 12, 28};
  // "A winter" is active and takes the place of the undated "A" with the same id. Both "c" items
  // are active, and the later one in the list wins. "D past" has ended, while an unreadable end
  // date or 30 February drops its item altogether.
  EXPECT_EQ(Titles(ActiveItems(m, today)),
            (std::vector<std::string>{"A winter", "B start only", "C later dated"}));
  // "A winter" ended on 31 December, so the undated "A" is back in its place; "C later dated" runs
  // to 31 January.
  EXPECT_EQ(Titles(ActiveItems(m, {2027, 1, 2})),
            (std::vector<std::string>{"A", "B start only", "C later dated"}));
  // The end day is included: "D past" is still shown on 30 November, while the items starting in
  // December are not.
  EXPECT_EQ(Titles(ActiveItems(m, {2026, 11, 30})),
            (std::vector<std::string>{"A", "B start only", "D past"}));
  EXPECT_TRUE(ActiveItems(CrossPromoManifest{}, today).empty());
}

TEST(CrossPromoManifest, TheFirstLaunchMomentAndItsTicks) {
  eng::WallClock::TimePoint t;
  ASSERT_TRUE(ParseRoundTrip("2000-01-01T00:00:00Z", t));
  // A tick is 100 ns, so a day has 864,000,000,000 of them; 730,119 days lie between the start of
  // year 1 and this moment, and the product is the number expected.
  EXPECT_EQ(TicksSinceYearOne(t), 630822816000000000LL);
  EXPECT_EQ(FormatRoundTrip(t), "2000-01-01T00:00:00.0000000Z");

  ASSERT_TRUE(ParseRoundTrip("2026-12-28T01:38:02.2086382Z", t));
  EXPECT_EQ(FormatRoundTrip(t), "2026-12-28T01:38:02.2086382Z");
  eng::WallClock::TimePoint u;
  // A short fraction is read as a decimal: ".2" is 0.2 s, not two ticks, and is written back
  // padded to seven digits.
  ASSERT_TRUE(ParseRoundTrip("2026-12-28T01:38:02.2Z", u));
  EXPECT_EQ(FormatRoundTrip(u), "2026-12-28T01:38:02.2000000Z");

  // Refused in turn: empty text, no time, no closing Z, hour 25, month 13, a point without digits,
  // and plain words.
  for (const char* bad : {"", "2026-12-28", "2026-12-28T01:38:02", "2026-12-28T25:00:00Z",
                          "2026-13-01T00:00:00Z", "2026-12-28T01:38:02.Z", "garbage"})
    EXPECT_FALSE(ParseRoundTrip(bad, t)) << bad;
}

TEST(CrossPromoManifest, StatsBodyIsCompactWithFromFirst) {
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((StatsBody{"org.vostamar.game", "tide\"wright"}.ToJson()),
            R"({"From":"org.vostamar.game","To":"tide\"wright"})");
}

TEST(CrossPromoManifest, OnlyPlainHttpsLinksOpen) {
  struct Case {
    const char* url;
    bool opens;
  };
  // A port, a query, a fragment or a missing path is accepted. Any user part before the host, an
  // empty host, a space or a control byte is refused, and the scheme must be in lower case.
  const Case cases[] = {
      {"https://store.example.org/tidewright", true},
      {"https://store.example.org:8443/x?y=1#z", true},
      {"https://store.example.org", true},
      {"http://store.example.org/x", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://user@store.example.org/x", false},
      {"https://user:pw@store.example.org/x", false},
      {"https://", false},
      {"https:///path", false},
      {"https://store.example.org/a b", false},
      {"https://store.example.org/\x01", false},
      {"HTTPS://store.example.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.url), c.opens) << c.url;

  // The control byte comes out as four visible characters, so a link cannot disturb the log line
  // it is written into.
  EXPECT_EQ(LinkForLog("javascript:\x01x"), "javascript:\\x01x");
  const std::string log = LinkForLog(std::string(200, 'a'));
  // 200 characters are cut to the first 80 plus three dots, 83 in all.
  EXPECT_EQ(log, std::string(80, 'a') + "...");
}

}  // namespace
}  // namespace vostamar::CrossPromo

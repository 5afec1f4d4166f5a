/*
 * Turns manifest text into records, picks the items to promote on a day, and converts between
 * moments and text. ParseManifest works down through ReadItem and ReadString into a local manifest
 * and hands it over only once the whole text has been read. ActiveItems then takes that result and
 * reads its date texts through ParseDate, which ParseRoundTrip also uses for the first ten
 * characters of a stored moment. The functions share no state; those that can fail return false,
 * and the JSON readers also fill an error text.
 */
#include "platform/cross_promo/cross_promo_manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/services/json_text.h"

namespace vostamar::CrossPromo {
namespace {

using Json = nlohmann::json;

// Reads `key` of `object` into `out` when present; a present key of another type is an error
// naming the key (a null counts as missing).
bool ReadString(const Json& object, const char* key, std::string& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Walks a table of key and field pairs, so a new text key needs one more row. On false the item
// may be partly filled; ParseManifest then drops it.
bool ReadItem(const Json& j, CrossPromoItem& item, std::string& error) {
  if (!j.is_object()) {
    error = "an entry of \"items\" is not an object";
    return false;
  }
  const std::pair<const char*, std::string*> strings[] = {
      {"gameId", &item.gameId},         {"title", &item.title},
      {"genre", &item.genre},           {"imageUrl", &item.imageUrl},
      {"smallImageUrl", &item.smallImageUrl}, {"androidUrl", &item.androidUrl},
      {"iosUrl", &item.iosUrl},         {"buttonText", &item.buttonText},
      {"discount", &item.discount},     {"startDate", &item.startDate},
      {"endDate", &item.endDate}};
  for (const auto& [key, field] : strings)
    if (!ReadString(j, key, *field, error)) return false;
  if (auto it = j.find("isPreorder"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      error = "\"isPreorder\" is not a boolean";
      return false;
    }
    item.isPreorder = it->get<bool>();
  }
  return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes the table. February gives 29 in 2000 (divisible by 400)
// and 28 in 1900.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 1970-01-01 becomes year 1969: era 4, year 369 of the era, day 306 of that year, day 135080 of
  // the era; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Ticks of 100 ns between 0001-01-01 and 1970-01-01.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;

}  // namespace

std::string StatsBody::ToJson() const {
  nlohmann::ordered_json j;
  j["From"] = From;
  j["To"] = To;
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character; the
  // default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ParseManifest(std::string_view text, CrossPromoManifest& out, std::string& error) {
  // Cleared first, so each failing return below leaves the caller an empty manifest and no
  // leftovers of an earlier one.
  out = CrossPromoManifest{};
  Json j;
  if (!eng::ParseJsonText(text, j, error)) return false;
  if (!j.is_object()) {
    error = "the manifest is not a JSON object";
    return false;
  }
  CrossPromoManifest m;
  if (auto it = j.find("daysSinceFirstLaunch"); it != j.end() && !it->is_null()) {
    if (!it->is_number_integer()) {
      error = "\"daysSinceFirstLaunch\" is not an integer";
      return false;
    }
    const int64_t days = it->get<int64_t>();
    // Narrowed by clamping: 3000000000 becomes 2147483647 and does not wrap to a negative number
    // of days.
    m.daysSinceFirstLaunch = static_cast<int>(std::clamp<int64_t>(days, INT32_MIN, INT32_MAX));
  }
  if (!ReadString(j, "discordUrl", m.discordUrl, error) ||
      !ReadString(j, "twitterUrl", m.twitterUrl, error) ||
      !ReadString(j, "youtubeUrl", m.youtubeUrl, error))
    return false;
  if (auto it = j.find("items"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "\"items\" is not an array";
      return false;
    }
    // Set for an empty list too; a missing or null "items" leaves it false, so the two cases stay
    // apart.
    m.hasItems = true;
    for (const Json& entry : *it) {
      CrossPromoItem item;
      // One bad entry fails the whole manifest, including the entries already read.
      if (!ReadItem(entry, item, error)) return false;
      m.items.push_back(std::move(item));
    }
  }
  out = std::move(m);
  return true;
}

std::vector<CrossPromoItem> ActiveItems(const CrossPromoManifest& manifest,
                                        const eng::CalendarDate& today) {
  std::vector<CrossPromoItem> result;
  std::vector<const CrossPromoItem*> dated;
  for (const CrossPromoItem& item : manifest.items) {
    // One missing date is enough to make an item undated, even if the other is set.
    if (item.startDate.empty() || item.endDate.empty()) {
      result.push_back(item);  // evergreen
      continue;
    }
    eng::CalendarDate start, end;
    if (ParseDate(item.startDate, start) && ParseDate(item.endDate, end) && start <= today &&
        today <= end)
      dated.push_back(&item);
  }
  std::unordered_map<std::string, size_t> index;
  // emplace keeps the first position of a repeated gameId, so two undated items with one id both
  // stay and a dated one replaces the first.
  for (size_t i = 0; i < result.size(); ++i) index.emplace(result[i].gameId, i);
  // Dated items take the place of the undated one with their gameId or go to the end: undated A, B
  // with dated A', C gives A', B, C. Of two dated items with one id, the later in the manifest
  // wins.
  for (const CrossPromoItem* item : dated) {
    if (auto it = index.find(item->gameId); it != index.end()) {
      result[it->second] = *item;
    } else {
      index.emplace(item->gameId, result.size());
      result.push_back(*item);
    }
  }
  return result;
}

bool ParseDate(std::string_view text, eng::CalendarDate& out) {
  int y = 0, m = 0, d = 0;
  // The length is tested first; the fixed positions after it rely on that.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, y) ||
      !Digits(text, 5, 2, m) || !Digits(text, 8, 2, d))
    return false;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = {y, m, d};
  return true;
}

int64_t TicksSinceYearOne(eng::WallClock::TimePoint t) {
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
      t.time_since_epoch());
  return kTicksAtUnixEpoch + ticks.count();
}

std::string FormatRoundTrip(eng::WallClock::TimePoint t) {
  const int64_t ticks = TicksSinceYearOne(t) - kTicksAtUnixEpoch;
  int64_t seconds = ticks / 10000000;
  int64_t fraction = ticks % 10000000;
  // Division truncates toward zero, so a moment before 1970 needs a borrow: -5000000 ticks give 0
  // s and -5000000, which become -1 s and 5000000, printed as 23:59:59.5000000.
  if (fraction < 0) {
    fraction += 10000000;
    --seconds;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[96];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(fraction));
  return text;
}

bool ParseRoundTrip(std::string_view text, eng::WallClock::TimePoint& out) {
  eng::CalendarDate date;
  int hh = 0, mm = 0, ss = 0;
  if (text.size() < 20 || !ParseDate(text.substr(0, 10), date) || text[10] != 'T' ||
      !Digits(text, 11, 2, hh) || text[13] != ':' || !Digits(text, 14, 2, mm) ||
      text[16] != ':' || !Digits(text, 17, 2, ss) || hh > 23 || mm > 59 || ss > 59)
    return false;
  // The shortest accepted text has 20 characters, so position 19 exists and holds either the dot
  // or the 'Z'.
  size_t pos = 19;
  int64_t fraction = 0;
  if (text[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      // Digits after the seventh are read but dropped, not rounded. Shorter fractions are padded
      // below: ".5" gives 5, then 5000000 ticks.
      if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return false;
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }
  // The length test comes first and keeps the index within the text; it also refuses anything
  // after the 'Z'.
  if (pos + 1 != text.size() || text[pos] != 'Z') return false;
  const int64_t days = DaysFromCivil(date.year, static_cast<unsigned>(date.month),
                                     static_cast<unsigned>(date.day));
  const int64_t ticks = (days * 86400 + hh * 3600 + mm * 60 + ss) * 10000000 + fraction;
  out = eng::WallClock::TimePoint(std::chrono::duration_cast<eng::WallClock::TimePoint::duration>(
      std::chrono::duration<int64_t, std::ratio<1, 10000000>>(ticks)));
  return true;
}

bool IsOpenableLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.substr(0, kScheme.size()) != kScheme) return false;
  // Bytes are compared unsigned, so those above 127 pass. A backslash is refused because browsers
  // may read it as a slash, which would end the host at another place than the search below does.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == '\\') return false;
  const std::string_view rest = url.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  // Cuts a port off: "host:443" leaves "host", while ":443" leaves nothing and is refused.
  const std::string_view host = authority.substr(0, authority.rfind(':'));
  return !host.empty() && host.front() != '.' && host.front() != '-';
}

std::string LinkForLog(std::string_view url) {
  constexpr size_t kMax = 80;
  std::string out;
  size_t used = 0;
  for (; used < url.size() && out.size() < kMax; ++used) {
    const auto u = static_cast<unsigned char>(url[used]);
    if (u < 32 || u == 127) {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", u);
      out += hex;
    } else {
      out.push_back(url[used]);
    }
  }
  // An escape adds four characters at once, so the text can grow from 79 to 83 before the loop
  // stops; the surplus is cut here.
  if (out.size() > kMax) out.resize(kMax);
  if (used < url.size()) out += "...";
  return out;
}

}  // namespace vostamar::CrossPromo

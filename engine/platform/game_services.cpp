/*
 * Keeps the player, leaderboards and achievements in memory, loaded from three JSON files by the
 * constructor, and rewrites the whole affected file when one of them changes. A request does its
 * work at once on the in-memory state, then posts its callback, so callers see new state before
 * they get the answer. The sorting done while loading and the ordered insert of a new entry keep
 * each board best first, which the score listing relies on for its ranks. Replacing the
 * process-wide service destroys the old one, so posted answers that use the object first test a
 * weak reference to its token.
 */
#include "engine/platform/game_services.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"
#include "engine/platform/platform_services.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"

namespace eng {

namespace {

using json = nlohmann::json;
constexpr size_t kMaxTextLength = 128;

std::unique_ptr<GameServices>& Slot() {
  static std::unique_ptr<GameServices> s;
  return s;
}

// Reads one of the service's files. Missing: false without a word. Unreadable, too large or not
// JSON: the file is renamed aside, logged, and false.
bool ReadJson(const std::string& path, json& out) {
  // A missing file is the normal first start, so it leaves the defaults without logging. The other
  // failures set `problem` and share the path below that moves the file aside.
  if (!Files::Exists(path)) return false;
  std::string text;
  std::string problem;
  if (!Files::ReadText(path, text)) {
    problem = "cannot be read";
  } else if (text.size() > LocalGameServices::kMaxFileBytes) {
    // The limit is inclusive: with 4u << 20, a file of 4194304 bytes is still parsed and one byte
    // more is not.
    problem = "is larger than " + std::to_string(LocalGameServices::kMaxFileBytes) + " bytes";
  } else {
    std::string error;
    if (!ParseJsonText(text, out, error))
      problem = "is not valid JSON (" + error + ")";
    else if (out.is_object())
      return true;
    else
      problem = "does not hold an object";
  }
  const std::string aside = Files::KeepAside(path);
  const bool moved = !aside.empty();
  Log::Error("Game services: " + path + " " + problem + "; starting empty" +
             (moved ? " (kept as " + Files::FileName(aside) + ")" : ""));
  return false;
}

// Copies a string field into `out`, which stays untouched on failure. A missing optional field
// counts as success, so the caller's default survives; a field that is present but not a string,
// or is over the length limit, fails even when optional.
bool Text(const json& j, const char* key, std::string& out, bool required) {
  auto it = j.find(key);
  if (it == j.end()) return !required;
  if (!it->is_string()) return false;
  std::string s = it->get<std::string>();
  if (s.size() > kMaxTextLength || (required && s.empty())) return false;
  out = std::move(s);
  return true;
}

// Results are already known when this is called; posting them keeps a callback from running inside
// the request and re-entering its caller.
template <class F>
void Answer(F fn) {
  PlatformServices::Post(std::move(fn));
}

}  // namespace

CloudSave& GameServices::cloud() { return CloudSave::Instance(); }

GameServices& GameServices::Instance() {
  // A reference to the slot itself, so the service made here is stored. It is empty on first use
  // and also after SetInstance with null, and either way a local service is built.
  auto& s = Slot();
  if (!s)
    s = std::make_unique<LocalGameServices>(LocalGameServices::FolderFor(Files::persistentDataPath()));
  return *s;
}

// The assignment destroys the previous service along with its signInChanged listeners, so
// references obtained from Instance() earlier must not be used afterwards.
void GameServices::SetInstance(std::unique_ptr<GameServices> service) { Slot() = std::move(service); }

LocalGameServices::LocalGameServices(std::string folder) : folder_(std::move(folder)) { Load(); }

std::string LocalGameServices::FolderFor(const std::string& saveFolder) {
  return Files::Join(saveFolder, kFolderName);
}

void LocalGameServices::Load() {
  json j;
  if (ReadJson(Files::Join(folder_, "player.json"), j)) {
    std::string id = playerId_, name = playerName_;
    if (Text(j, "id", id, false) && !id.empty()) playerId_ = id;
    if (Text(j, "name", name, false)) playerName_ = name;
    if (auto it = j.find("signedIn"); it != j.end() && it->is_boolean()) signedIn_ = it->get<bool>();
  }
  j = json();
  if (ReadJson(Files::Join(folder_, "leaderboards.json"), j)) {
    auto boards = j.find("boards");
    if (boards != j.end() && boards->is_object()) {
      int skipped = 0;
      for (auto& [name, list] : boards->items()) {
        if (name.empty() || name.size() > kMaxTextLength || !list.is_array()) {
          ++skipped;
          continue;
        }
        // Creates the board even if all its entries are then skipped.
        auto& entries = boards_[name];
        for (auto& e : list) {
          Entry entry;
          const json* score = e.is_object() && e.contains("score") ? &e["score"] : nullptr;
          // JSON integers above the int64_t maximum parse as unsigned and would turn negative when
          // converted: 9223372036854775808 would become the lowest score possible. They are
          // skipped instead. A missing name is accepted and stays empty.
          if (!e.is_object() || !Text(e, "id", entry.userId, true) ||
              !Text(e, "name", entry.userName, false) || !score ||
              !score->is_number_integer() ||
              (score->is_number_unsigned() &&
               score->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
            ++skipped;
            continue;
          }
          entry.score = score->get<int64_t>();
          if (auto f = e.find("friend"); f != e.end() && f->is_boolean()) entry.isFriend = f->get<bool>();
          // The first entry of a player wins, even if a later duplicate has a higher score.
          if (std::any_of(entries.begin(), entries.end(),
                          [&](const Entry& x) { return x.userId == entry.userId; })) {
            ++skipped;  // one entry per player
            continue;
          }
          if (entries.size() < kMaxEntriesPerBoard) entries.push_back(std::move(entry));
        }
        // Files may be edited by hand, so their order is not relied on. The sort is stable to keep
        // tied entries in file order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
      }
      if (skipped > 0)
        Log::Warning("Game services: " + std::to_string(skipped) +
                     " leaderboard entries of the wrong shape were skipped");
    }
  }
  j = json();
  if (ReadJson(Files::Join(folder_, "achievements.json"), j)) {
    auto list = j.find("achievements");
    if (list != j.end() && list->is_object()) {
      for (auto& [id, v] : list->items()) {
        if (id.empty() || id.size() > kMaxTextLength || !v.is_number()) continue;
        const double p = v.get<double>();
        // Out-of-range progress is pulled in, not dropped: 130 loads as 100 and -5 as 0.
        if (std::isfinite(p)) achievements_[id] = std::clamp(p, 0.0, 100.0);
      }
    }
  }
}

bool LocalGameServices::SavePlayer() const {
  json j = {{"id", playerId_}, {"name", playerName_}, {"signedIn", signedIn_}};
  return Files::WriteText(Files::Join(folder_, "player.json"), j.dump(2));
}

bool LocalGameServices::SaveBoards() const {
  json boards = json::object();
  for (auto& [name, entries] : boards_) {
    json list = json::array();
    for (auto& e : entries)
      list.push_back({{"id", e.userId}, {"name", e.userName}, {"score", e.score}, {"friend", e.isFriend}});
    boards[name] = std::move(list);
  }
  return Files::WriteText(Files::Join(folder_, "leaderboards.json"), json{{"boards", boards}}.dump(2));
}

bool LocalGameServices::SaveAchievements() const {
  json list = json::object();
  for (auto& [id, p] : achievements_) list[id] = p;
  return Files::WriteText(Files::Join(folder_, "achievements.json"),
                          json{{"achievements", list}}.dump(2));
}

void LocalGameServices::SignIn(std::function<void(bool)> done) {
  const bool changed = !signedIn_;
  signedIn_ = true;
  if (changed) SavePlayer();
  // A repeated sign-in still answers `done`, but raises no event. If the service is replaced
  // first, neither runs.
  Answer([this, alive = std::weak_ptr<int>(token_), changed, done = std::move(done)] {
    if (alive.expired()) return;  // the service was replaced meanwhile
    if (changed) signInChanged.Invoke(true);
    if (done) done(true);
  });
}

void LocalGameServices::SignOut() {
  if (!signedIn_) return;
  signedIn_ = false;
  SavePlayer();
  Answer([this, alive = std::weak_ptr<int>(token_)] {
    if (!alive.expired()) signInChanged.Invoke(false);
  });
}

// Replaces unconditionally, even with a lower score; the best-score rule is in SubmitScore.
void LocalGameServices::PutEntry(const std::string& board, Entry entry) {
  auto& entries = boards_[board];
  std::erase_if(entries, [&](const Entry& e) { return e.userId == entry.userId; });
  // Stops at the first strictly lower score, so ties go behind earlier ones: adding 70 to 90, 70,
  // 70, 50 puts it just before the 50.
  auto at = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return e.score < entry.score; });
  entries.insert(at, std::move(entry));
  if (entries.size() > kMaxEntriesPerBoard) entries.resize(kMaxEntriesPerBoard);
  SaveBoards();
}

void LocalGameServices::SubmitScore(const std::string& board, int64_t score,
                                    std::function<void(bool)> done) {
  bool ok = signedIn_ && !board.empty() && board.size() <= kMaxTextLength;
  if (!signedIn_) Log::Warning("Game services: score for '" + board + "' not sent: not signed in");
  if (ok) {
    auto& entries = boards_[board];
    auto mine = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.userId == playerId_; });
    // With 500 on the board, submitting 300 or 500 writes nothing yet still answers true, and an
    // equal score keeps its place among ties; 501 replaces the entry. `mine` must not be used
    // after PutEntry, which changes the vector.
    if (mine == entries.end() || score > mine->score) {
      Entry e{playerId_, playerName_, score, false};
      PutEntry(board, std::move(e));  // writes the file
    }
  }
  Answer([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void LocalGameServices::LoadScores(const std::string& board, LeaderboardScope scope,
                                   std::function<void(std::vector<LeaderboardScore>)> done) {
  std::vector<LeaderboardScore> out;
  auto it = boards_.find(board);
  if (it != boards_.end()) {
    for (auto& e : it->second) {
      const bool me = signedIn_ && e.userId == playerId_;
      if (scope == LeaderboardScope::Friends && !me && !e.isFriend) continue;
      // Ranks count only the entries let through: if the first and fourth of a board pass the
      // Friends filter, they get 1 and 2. Tied scores get different ranks.
      out.push_back({e.userId, e.score, static_cast<int>(out.size()) + 1});
    }
  }
  // The answer owns a copy taken at the call, so later submissions do not alter it and it needs no
  // token check.
  Answer([out = std::move(out), done = std::move(done)]() mutable {
    if (done) done(std::move(out));
  });
}

void LocalGameServices::LoadUsers(const std::vector<std::string>& ids,
                                  std::function<void(std::vector<UserProfile>)> done) {
  std::vector<UserProfile> out;
  for (const std::string& id : ids) {
    // The local player is answered from the player data, so the id resolves without any board
    // entry and also while signed out.
    if (id == playerId_) {
      out.push_back({id, playerName_});
      continue;
    }
    // Boards are searched in name order and the first one holding the id supplies the name; the
    // break keeps a player on several boards from being listed twice.
    for (auto& [name, entries] : boards_) {
      auto e = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& x) { return x.userId == id; });
      if (e != entries.end()) {
        out.push_back({id, e->userName});
        break;
      }
    }
  }
  Answer([out = std::move(out), done = std::move(done)]() mutable {
    if (done) done(std::move(out));
  });
}

bool LocalGameServices::ShowLeaderboardOverlay(const std::string&, std::string* error) {
  if (error) *error = "this platform has no leaderboard screen of its own";
  return false;
}

void LocalGameServices::IncrementAchievement(const std::string& id, double percent,
                                             std::function<void(bool)> done) {
  const bool ok = signedIn_ && !id.empty() && id.size() <= kMaxTextLength &&
                  std::isfinite(percent) && percent >= 0;
  if (ok) {
    // A new id starts at 0 here. Adding 10 to 95 stops at 100, and an increment that changes
    // nothing skips the write.
    double& p = achievements_[id];
    const double next = std::min(100.0, p + percent);
    if (next != p) {
      p = next;
      SaveAchievements();
    }
  }
  Answer([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

double LocalGameServices::achievementProgress(const std::string& id) const {
  // Uses find so that asking about an unknown id does not create an entry.
  auto it = achievements_.find(id);
  return it == achievements_.end() ? 0.0 : it->second;
}

}  // namespace eng

/*
 * Carries leaderboard and achievement calls from the static MobileSocialServices functions to the
 * one awake AndroidSocialServices component, and from there to eng::GameServices. A game name is
 * first turned into a canonical board, and an unlisted name ends the call. Score answers arrive in
 * callbacks that fill the component's result fields and then raise RefreshUIActions, so a screen
 * subscribes first, then requests, and reads the fields when the event comes. Each request takes a
 * new generation number, which lets a score answer see that a newer request has replaced it.
 */
#include "platform/mobile_services/mobile_social_services.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/game_services.h"

namespace vostamar {

eng::Ref<AndroidSocialServices> AndroidSocialServices::instance;

namespace {

constexpr std::array<const char*, 9> kCampaignMaps = {"Nordfels", "Durststein", "Frostsee",
                                                      "Uferwind", "Sturmklamm", "Wildbach",
                                                      "Moorweg",  "Freifort",   "Totend"};
constexpr std::array<const char*, 4> kMutatorMaps = {"Freifort", "Moorweg", "Totend", "Wildbach"};
constexpr std::array<const char*, 17> kChallengeBoards = {
    "Durststein Gold Puzzle",
    "Durststein Speedrun",
    "Durststein Tower Defense",
    "Frostsee Boss Rush",
    "Frostsee Bowling Challenge",
    "Frostsee The Great Wall",
    "Nordfels Bow Micro",
    "Nordfels Commander",
    "Nordfels Siege",
    "Sturmklamm Just The Way They Are",
    "Sturmklamm One Man Army",
    "Sturmklamm Shrine Challenge",
    "Uferwind Defense Puzzle",
    "Uferwind Hero Commander",
    "Uferwind Lightning Staff Challenge",
    "frostsee_lightspear",
    "totend_bloodwand",
};
constexpr const char* kTutorialBoard = "Derorad(Adiruriv)";
constexpr const char* kEternalTrialsBoard = "Eternal Trials Season 4";

std::string Lower(std::string s) {
  // tolower is undefined for negative values, so each character passes through unsigned char
  // first.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

/// The canonical board of a game name, or empty for an unlisted one.
std::string CanonicalBoard(const std::string& name) {
  // A map's plain name and its lower-case form with "_friends" lead to the same board: "Nordfels"
  // and "nordfels_friends" both give "Nordfels". The comparison is exact, so "nordfels" alone does
  // not match here.
  for (const char* map : kCampaignMaps)
    if (name == map || name == Lower(map) + "_friends") return map;
  if (name == kTutorialBoard || name == kEternalTrialsBoard) return name;
  // Each of these maps has three boards of its own, such as "Freifort MM1" to "Freifort MM3". They
  // stay separate from the plain "Freifort" board matched above.
  for (const char* map : kMutatorMaps)
    for (const char* suffix : {" MM1", " MM2", " MM3"})
      if (name == std::string(map) + suffix) return name;
  for (const char* board : kChallengeBoards)
    if (name == board) return name;
  // The empty string means "unlisted"; GetLeaderboard tests for it and logs the error.
  return {};
}

}  // namespace

// The first component to wake keeps the instance slot. A later one destroys its whole game object
// and returns before it can replace the first.
void AndroidSocialServices::Awake() {
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  // The object outlives scene changes, so requests and results carry over from one scene to the
  // next. Without an engine this step is skipped.
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

// alive_ is the only strong owner of the token, so this reset makes the weak copies held by
// pending callbacks expire. The callbacks then return before they touch the component.
void AndroidSocialServices::OnDestroy() { alive_.reset(); }

std::optional<LeaderboardHandle> AndroidSocialServices::GetLeaderboard(
    const std::string& leaderboardName) {
  const std::string board = CanonicalBoard(leaderboardName);
  if (board.empty()) {
    eng::Log::Error("Leaderboard " + leaderboardName + " not found.");
    return std::nullopt;
  }
  // The desktop's local boards are keyed by the game's own canonical board name.
  return LeaderboardHandle{board, board};
}

// The achievement's name also serves as its platform id. An empty name marks a value outside the
// list.
std::optional<std::string> AndroidSocialServices::GetAchievement(Achievements achievement) {
  const std::string_view name = AchievementName(achievement);
  if (name.empty()) {
    eng::Log::Error("No achievement for the value " +
                    std::to_string(static_cast<int>(achievement)) + " (argument 'achievement').");
    return std::nullopt;
  }
  return std::string(name);
}

// Returns a pointer into the caller's vector, so it is valid only while that vector lives
// unchanged; null when no profile has the id.
const eng::UserProfile* AndroidSocialServices::FindUser(const std::vector<eng::UserProfile>& users,
                                                        const std::string& scoreUserID) {
  for (const eng::UserProfile& u : users)
    if (u.id == scoreUserID) return &u;
  return nullptr;
}

// A score for an unlisted board is dropped here; GetLeaderboard has already logged why.
void AndroidSocialServices::UploadHighScore(int score, const std::string& leaderboardName) {
  auto board = GetLeaderboard(leaderboardName);
  if (!board) return;
  eng::GameServices::Instance().SubmitScore(board->platformId, score);
}

// Loads in two stages: first the scores, then the profiles that give the rows their names. The
// event is raised only after the second stage.
void AndroidSocialServices::LoadLeaderboard(const std::string& leaderboardName) {
  LastLoadedLeaderboardScores.reset();
  // The number goes up before the name is checked, so even a request for an unlisted board makes
  // earlier answers stale. If load 1 is still pending when load 2 starts, its answer compares 1
  // with 2 and is dropped.
  const uint64_t generation = ++loadGeneration_;
  auto board = GetLeaderboard(leaderboardName);
  if (!board) return;
  eng::GameServices& services = eng::GameServices::Instance();
  // The callback holds a bare `this`, so it must test this token before it reads any member,
  // including loadGeneration_.
  std::weak_ptr<int> alive = alive_;
  services.LoadScores(
      board->platformId, eng::LeaderboardScope::Everyone,
      [this, alive, generation](std::vector<eng::LeaderboardScore> scores) {
        // A load asked after this one decides what the slot shows: this answer is dropped.
        if (alive.expired() || generation != loadGeneration_) return;
        eng::Log::Info("Score Loaded LoadLeaderboard setScores");
        eng::GameServices& s = eng::GameServices::Instance();
        const std::string me = s.playerId();
        std::vector<std::string> ids;
        auto result = std::make_shared<LeaderboardScores>();
        for (const eng::LeaderboardScore& sc : scores) {
          ids.push_back(sc.userId);
          // An empty player id must not match an entry whose user id is empty too, hence the first
          // test.
          if (!me.empty() && sc.userId == me) result->HasOwnScore = true;
        }
        // The slot is filled before the names are known: HasOwnScore is already final, while
        // ScoreDatas stays empty until the profiles arrive.
        LastLoadedLeaderboardScores = result;
        eng::Log::Info("Users Count  " + std::to_string(scores.size()) + "  " +
                       std::to_string(ids.size()));
        // This callback writes to its own captured result, not to the slot. A late answer for an
        // older load therefore fills the older object and cannot mix its rows into the newer one,
        // so no generation test is needed.
        s.LoadUsers(ids, [alive, result, scores, me](std::vector<eng::UserProfile> users) {
          if (alive.expired()) return;
          eng::Log::Info("Score Loaded LoadLeaderboard setScores LoadUsers");
          eng::Log::Info("Users 2S Count  " + std::to_string(users.size()));
          for (const eng::LeaderboardScore& sc : scores) {
            const eng::UserProfile* user = FindUser(users, sc.userId);
            // An entry without a profile gets no row. ScoreDatas can be shorter than the score
            // list, and HasOwnScore can be true with no row marked IsMe.
            if (!user) continue;
            result->ScoreDatas.push_back(
                {user->userName, sc.value, !me.empty() && sc.userId == me, sc.rank});
          }
          RefreshUIActions.Invoke();
        });
      });
}

void AndroidSocialServices::DownloadFriendsHighScores(const std::string& leaderboardName) {
  // Ranks have their own counter, so a rank request and a board load do not cancel each other.
  const uint64_t generation = ++rankGeneration_;
  // The name is stored as the caller gave it, not in canonical form. GetLastFriendRankOn must be
  // asked with the same spelling: after a request for "nordfels_friends", asking about "Nordfels"
  // returns 0.
  LastRequestedRankBoard = leaderboardName;
  if (auto board = GetLeaderboard(leaderboardName)) {
    std::weak_ptr<int> alive = alive_;
    eng::GameServices::Instance().LoadScores(
        board->platformId, eng::LeaderboardScope::Everyone,
        [this, alive, generation](std::vector<eng::LeaderboardScore> scores) {
          if (alive.expired() || generation != rankGeneration_) return;
          const std::string me = eng::GameServices::Instance().playerId();
          eng::Log::Info("Player id " + me);
          for (const eng::LeaderboardScore& sc : scores)
            eng::Log::Info("Score " + sc.userId + " " + std::to_string(sc.value));
          for (const eng::LeaderboardScore& sc : scores) {
            if (!me.empty() && sc.userId == me) {
              LastRequestedRankInFriends = sc.rank;
              break;
            }
          }
          RefreshUIActions.Invoke();
        });
  }
  LastRequestedRankInFriends = 0;
  RefreshUIActions.Invoke();
}

// Returns true only when the overlay call succeeded, so a caller can fall back to something else
// on false.
bool AndroidSocialServices::ShowLeaderboard(const std::string& sceneName) {
  auto board = GetLeaderboard(sceneName);
  if (!board) return false;
  if (board->platformId.empty()) {
    eng::Log::Error("Leaderboard " + sceneName +
                    " has no platform ID for this build target. The native overlay would list "
                    "every board instead of this one.");
    return false;
  }
  std::string error;
  if (!eng::GameServices::Instance().ShowLeaderboardOverlay(board->platformId, &error)) {
    eng::Log::Error("Native leaderboard overlay for " + sceneName + " (" + board->platformId +
                    ") failed: " + error);
    return false;
  }
  return true;
}

void AndroidSocialServices::SetAchievement(Achievements achievement) {
  auto id = GetAchievement(achievement);
  if (!id) return;
  const std::string name(AchievementName(achievement));
  eng::Log::Info("Try set Achievement" + name);
  // The callback takes its own copy of the name, since the answer may come after this method has
  // returned.
  eng::GameServices::Instance().IncrementAchievement(*id, 100.0, [name](bool ok) {
    eng::Log::Info("Set Achievement " + name + " " + (ok ? "True" : "False"));
  });
}

void AndroidSocialServices::ResetAchievement(Achievements achievement) {
  if (auto id = GetAchievement(achievement))
    eng::GameServices::Instance().IncrementAchievement(*id, 0.0, [](bool) {});
}

void AndroidSocialServices::MyScoreFetched(const std::string&, int64_t score,
                                           const std::string& error) {
  // On an error the previous value stays and no refresh is raised.
  if (!error.empty()) {
    eng::Log::Error("My Rank Error " + error);
    return;
  }
  // The 64-bit value is limited to the range of int before the cast: 5000000000 becomes 2147483647
  // instead of an unrelated number.
  LastRequestedRankInFriends = static_cast<int>(
      std::clamp<int64_t>(score, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  RefreshUIActions.Invoke();
  eng::Log::Info("My Rank " + std::to_string(LastRequestedRankInFriends));
}

// Calls made while no component is awake are dropped, not queued; the other forwarding functions
// below behave the same way.
void MobileSocialServices::UploadHighScore(int score, const std::string& lederboardID) {
  if (auto* s = AndroidSocialServices::instance.get()) s->UploadHighScore(score, lederboardID);
}

void MobileSocialServices::OnLeaderboardDownloadCallbackComplete(const eng::Object* subscriber,
                                                                 std::function<void()> refreshUI) {
  // An empty function is never subscribed, because calling one throws std::bad_function_call.
  if (refreshUI)
    AndroidSocialServices::RefreshUIActions.AddListener(subscriber, std::move(refreshUI));
}

eng::Connection MobileSocialServices::ConnectLeaderboardDownloadCallback(
    const eng::Object* subscriber, std::function<void()> refreshUI) {
  if (!refreshUI) return {};
  return AndroidSocialServices::RefreshUIActions.Connect(subscriber, std::move(refreshUI));
}

void MobileSocialServices::DownloadFriendsHighScores(const std::string& sceneName) {
  if (auto* s = AndroidSocialServices::instance.get()) s->DownloadFriendsHighScores(sceneName);
}

void MobileSocialServices::LoadLeaderboard(const std::string& sceneName) {
  if (auto* s = AndroidSocialServices::instance.get()) s->LoadLeaderboard(sceneName);
}

bool MobileSocialServices::ShowLeaderboard(const std::string& sceneName) {
  auto* s = AndroidSocialServices::instance.get();
  return s && s->ShowLeaderboard(sceneName);
}

int MobileSocialServices::GetLastFriedRank() {
  auto* s = AndroidSocialServices::instance.get();
  return s ? s->LastRequestedRankInFriends : 0;
}

// The && binds tighter than the ?:, so both the component and the matching board are required
// before the rank is read.
int MobileSocialServices::GetLastFriendRankOn(const std::string& leaderboardName) {
  auto* s = AndroidSocialServices::instance.get();
  return s && s->LastRequestedRankBoard == leaderboardName ? s->LastRequestedRankInFriends : 0;
}

// The caller shares ownership, so its object survives when a new load empties the slot. Rows may
// still be added to it until the profiles have arrived.
std::shared_ptr<const LeaderboardScores>
MobileSocialServices::GetLastDownloadedLeaderboardEntires() {
  auto* s = AndroidSocialServices::instance.get();
  return s ? s->LastLoadedLeaderboardScores : nullptr;
}

void MobileSocialServices::SetAchievement(Achievements achievement) {
  if (auto* s = AndroidSocialServices::instance.get()) s->SetAchievement(achievement);
}

void MobileSocialServices::ResetAchievement(Achievements achievement) {
  if (auto* s = AndroidSocialServices::instance.get()) s->ResetAchievement(achievement);
}

}  // namespace vostamar

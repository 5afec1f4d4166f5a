/*
 * Drives the leaderboard table and the level preview from enable to download callback. When the
 * table is enabled it resolves a board name and first offers it to the platform's own screen;
 * failing that, it sets the title, hides and collects its rows, and requests the scores. The
 * callback then runs RefreshUI, which lets Fill compute the notices and rows and copies them onto
 * the collected tags. The preview shows the stored best score at once and fills in the friends
 * rank when its download arrives. Both depend on the last active level, and the static
 * ETERNAL_TRIALS flag overrides it for the table.
 */
#include "progression/highscores/highscore_table.h"

#include <algorithm>
#include <limits>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/utils/coroutine_helper.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "engine/ui/rich_text.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/level_select/level_interactor.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

using eng::ShowIfSet;
using eng::SetTextIfSet;

// The level last looked at comes before the current scene's level. The result is null when neither
// is known, so callers have to test it.
std::shared_ptr<LevelInfo> CurrentLevel() {
  if (LevelInteractor::lastActiveLevelInfo) return LevelInteractor::lastActiveLevelInfo;
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    return levels->GetLevelInfoFromCurrentSceneName();
  return nullptr;
}

}  // namespace

// --- ScoreTag ---

void ScoreTag::Describe(eng::Fields<ScoreTag>& f) {
  f.Field("highlight", &ScoreTag::highlight);
  f.Field("rank", &ScoreTag::rank);
  f.Field("username", &ScoreTag::username);
  f.Field("score", &ScoreTag::score);
}

ScoreTagState ScoreTag::StateFor(const std::string& name, int64_t score, int rank,
                                 bool isPlayer) {
  ScoreTagState row;
  row.highlight = isPlayer;
  row.rank = std::to_string(rank) + ".";
  row.username = eng::RichText::Escape(name);
  // The clamp comes before the narrowing cast: 3000000000 is shown as 2147483647 instead of
  // wrapping to a negative number.
  const int64_t clamped = std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  row.score = std::to_string(static_cast<int32_t>(clamped));
  return row;
}

void ScoreTag::SetNameAndScore(const std::string& name, int64_t score, int rank, bool isPlayer) {
  ScoreTagState s = StateFor(name, score, rank, isPlayer);
  ShowIfSet(highlight, s.highlight);
  // The parameters rank and score hide the fields of the same name, hence this-> here and for the
  // score.
  SetTextIfSet(this->rank, std::move(s.rank));
  SetTextIfSet(username, std::move(s.username));
  SetTextIfSet(this->score, std::move(s.score));
}

// --- HighscoreTable ---

void HighscoreTable::Describe(eng::Fields<HighscoreTable>& f) {
  f.Field("scoreTagParent", &HighscoreTable::scoreTagParent);
  f.Field("loading", &HighscoreTable::loading);
  f.Field("notConnectedToSteam", &HighscoreTable::notConnectedToSteam);
  f.Field("noScore", &HighscoreTable::noScore);
  f.Field("noFriends", &HighscoreTable::noFriends);
  f.Field("levelTitle", &HighscoreTable::levelTitle);
}

std::string HighscoreTable::ResolveLeaderboardName() {
  if (ETERNAL_TRIALS) return kEternalTrialsBoard;
  if (auto level = CurrentLevel()) return level->sceneName;
  return {};
}

std::string HighscoreTable::TitleFor(const LevelInfo& level) {
  std::string title = level.LocalizedDisplayName();
  const std::string subtitle = level.displaySubtitle();
  // A level without a subtitle gets no line break, so its title stays a single line.
  if (!subtitle.empty())
    title += "\n<size=20><style=Subheader>" + subtitle + "</size></style>";
  return title;
}

// Negative counts become 0, which keeps the cast to size_t in Fill from wrapping.
int HighscoreTable::RowCount(int rowObjects) { return std::clamp(rowObjects, 0, kMaxRows); }

HighscoreTableFill HighscoreTable::Fill(const LeaderboardScores* result, int rowObjects) {
  HighscoreTableFill fill;
  // No result and an empty board are treated alike: both notices are set and there are no rows.
  if (!result || result->ScoreDatas.empty()) {
    fill.noScore = true;
    fill.noFriends = true;
    return fill;
  }
  fill.noScore = !result->HasOwnScore;
  // One entry that is the player's own means no friend has a score here. One entry of somebody
  // else leaves this notice off.
  fill.noFriends = result->ScoreDatas.size() == 1 && result->ScoreDatas.front().IsMe;
  const size_t rows = static_cast<size_t>(RowCount(rowObjects));
  for (size_t i = 0; i < result->ScoreDatas.size() && i < rows; ++i) {
    const LeaderboardScoreData& d = result->ScoreDatas[i];
    fill.rows.push_back(ScoreTag::StateFor(d.Name, d.Score, d.Rank, d.IsMe));
  }
  return fill;
}

void HighscoreTable::OnEnable() {
  const std::string name = ResolveLeaderboardName();
  // The name is tested first, so the platform is never asked to open a board without a name. When
  // it does open one, the table's own rows and title are left as they were.
  if (!name.empty() && MobileSocialServices::ShowLeaderboard(name)) {
    // The platform shows the board itself; the frame that opened this table goes away.
    CoroutineHelper::NextUpdate([] {
      if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseActiveFrame();
    });
    return;
  }
  // The title is updated before the empty-name exit; with no level it keeps its previous text.
  UpdateLevelTitle();
  if (name.empty()) {
    ShowNoBoard();
    return;
  }
  SetAndDownloadHighscoreTable(name);
}

void HighscoreTable::ShowNoBoard() {
  // Without a level the rows of the board shown before must not stay on screen.
  eng::Log::Warning("The highscore table has no level to show the board of.", this);
  for (const eng::Ref<ScoreTag>& tag : scoreTags)
    if (ScoreTag* t = tag.get()) t->gameObject().SetActive(false);
  // The children are hidden as well as the tags, because scoreTags holds just the rows collected
  // by an earlier setup and is empty before the first one.
  if (eng::Transform* parent = scoreTagParent.get())
    for (eng::Transform* child : parent->children()) child->gameObject().SetActive(false);
  currentHighscoreTableToCall.clear();
  ShowIfSet(loading, false);
  ShowIfSet(notConnectedToSteam, false);
  ShowIfSet(noFriends, false);
  ShowIfSet(noScore, true);
}

// Follows the same order as ResolveLeaderboardName, trials first and then the level, so title and
// board agree.
void HighscoreTable::UpdateLevelTitle() {
  if (ETERNAL_TRIALS) {
    SetTextIfSet(levelTitle, TextTranslator::Translate("Menu/Eternal Trials"));
    return;
  }
  if (auto level = CurrentLevel()) SetTextIfSet(levelTitle, TitleFor(*level));
}

// Prepares the table for a new board: old notices and rows go first, so scores of the previous
// board do not show while the download runs. RefreshUI brings the rows back.
void HighscoreTable::SetAndDownloadHighscoreTable(const std::string& highscoreTableName) {
  ShowIfSet(noScore, false);
  ShowIfSet(noFriends, false);
  currentHighscoreTableToCall = highscoreTableName;
  scoreTags.clear();
  if (eng::Transform* parent = scoreTagParent.get()) {
    // At most the first 20 children are visited; with 25 children, the last five are neither
    // collected nor hidden here.
    const int rows = RowCount(parent->childCount());
    for (int i = 0; i < rows; ++i) {
      eng::GameObject& row = parent->GetChild(i)->gameObject();
      // A child without a ScoreTag is hidden but not collected, so it does not count as a row
      // later.
      if (ScoreTag* tag = row.GetComponent<ScoreTag>()) scoreTags.emplace_back(tag);
      row.SetActive(false);
    }
  }
  if (MobileSocialServices::IsInitialized()) {
    // This runs each time the table is enabled, and the flag keeps it to one connection. It is set
    // only once the services are initialized, so a table first opened without them still connects
    // on a later opening.
    if (!subscribedToSteamManager) {
      refresh_ = MobileSocialServices::ConnectLeaderboardDownloadCallback(this, [this] { RefreshUI(); });
      subscribedToSteamManager = true;
    }
    MobileSocialServices::LoadLeaderboard(highscoreTableName);
    ShowIfSet(loading, true);
    ShowIfSet(notConnectedToSteam, false);
  } else {
    ShowIfSet(loading, false);
    ShowIfSet(notConnectedToSteam, true);
  }
}

// Runs on the download callback and relies on the rows collected by SetAndDownloadHighscoreTable.
// All of them are hidden first, so a shorter result leaves no old rows behind.
void HighscoreTable::RefreshUI() {
  for (const eng::Ref<ScoreTag>& tag : scoreTags)
    if (ScoreTag* t = tag.get()) t->gameObject().SetActive(false);
  const auto result = MobileSocialServices::GetLastDownloadedLeaderboardEntires();
  // The limit is the number of collected tags, so fill.rows is never longer than scoreTags and the
  // index below stays in range. With 12 tags and 30 scores, 12 rows are filled.
  const HighscoreTableFill fill = Fill(result.get(), static_cast<int>(scoreTags.size()));
  // Fill leaves loading and notConnected false, so the arrival of a result hides both notices.
  ShowIfSet(loading, fill.loading);
  ShowIfSet(notConnectedToSteam, fill.notConnected);
  ShowIfSet(noScore, fill.noScore);
  ShowIfSet(noFriends, fill.noFriends);
  for (size_t i = 0; i < fill.rows.size(); ++i) {
    ScoreTag* t = scoreTags[i].get();
    // A row object may have been destroyed since it was collected; its entry is then skipped and
    // the later ones keep their places.
    if (!t) continue;
    t->gameObject().SetActive(true);
    const ScoreTagState& row = fill.rows[i];
    ShowIfSet(t->highlight, row.highlight);
    SetTextIfSet(t->rank, row.rank);
    SetTextIfSet(t->username, row.username);
    SetTextIfSet(t->score, row.score);
  }
}

// --- HighscorePreviewUI ---

void HighscorePreviewUI::Describe(eng::Fields<HighscorePreviewUI>& f) {
  f.Field("highscore", &HighscorePreviewUI::highscore);
  f.Field("friendsRank", &HighscorePreviewUI::friendsRank);
  f.Field("lightTextCue", &HighscorePreviewUI::lightTextCue);
}

std::string HighscorePreviewUI::BestText(int highscoreBest) {
  return highscoreBest == 0 ? "-" : std::to_string(highscoreBest);
}

std::string HighscorePreviewUI::RankText(int rank) {
  if (rank == 0) return "-";
  std::string text = "#";
  text += std::to_string(rank);
  return text;
}

void HighscorePreviewUI::OnEnable() {
  // The flag is static and shared with the table, so clearing it here makes a table opened from
  // this preview resolve to the level's board.
  HighscoreTable::ETERNAL_TRIALS = false;
  const std::shared_ptr<LevelInfo> level = LevelInteractor::lastActiveLevelInfo;
  // Stays 0 when there is no level, manager or record, and BestText shows that as "-".
  int best = 0;
  if (level) {
    if (LevelProgressManager* levels = LevelProgressManager::instance())
      if (auto record = levels->GetLevelDataForScene(level->sceneName)) best = record->highscoreBest;
  } else {
    // The frame is enabled once as its scene loads, before any site was used: said, not warned.
    eng::Log::Info("The highscore preview has no level: no site was used yet.", this);
  }
  // The style tag goes in after the label, so it applies to the value and not to the label.
  SetTextIfSet(highscore, TextTranslator::Translate("Menu/Highscore") + ": " + lightTextCue +
                       BestText(best));
  // A dash stands in for the rank until the callback runs RefreshUI.
  SetTextIfSet(friendsRank, TextTranslator::Translate("Menu/Friends Rank") + ": " + lightTextCue + "-");
  if (!level) return;
  // Connected before the download is requested, and once only, however often the preview is
  // enabled.
  if (!subscribedToSteamManager) {
    refresh_ = MobileSocialServices::ConnectLeaderboardDownloadCallback(this, [this] { RefreshUI(); });
    subscribedToSteamManager = true;
  }
  MobileSocialServices::DownloadFriendsHighScores(level->sceneName);
}

// Rewrites the whole line, label included, so the dash set in OnEnable is replaced; a rank of 0
// shows the dash again.
void HighscorePreviewUI::RefreshUI() {
  SetTextIfSet(friendsRank, TextTranslator::Translate("Menu/Friends Rank") + ": " + lightTextCue +
                         RankText(MobileSocialServices::GetLastFriedRank()));
}

}  // namespace vostamar

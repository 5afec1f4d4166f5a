#include "platform/mobile_services/mobile_social_services.h"

#include "engine/core/log.h"

namespace vostamar {

eng::Ref<AndroidSocialServices> AndroidSocialServices::instance;

void AndroidSocialServices::Awake() {
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void AndroidSocialServices::UploadHighScore(int, const std::string&) {}
void AndroidSocialServices::DownloadFriendsHighScores(const std::string&) {}
void AndroidSocialServices::LoadLeaderboard(const std::string&) {}
bool AndroidSocialServices::ShowLeaderboard(const std::string&) { return false; }

void AndroidSocialServices::SetAchievement(Achievements achievement) {
  unlockedAchievements.push_back(achievement);
  eng::Log::Info("Achievement unlocked: " + std::string(AchievementName(achievement)));
}

void AndroidSocialServices::ResetAchievement(Achievements) {}

void MobileSocialServices::UploadHighScore(int score, const std::string& lederboardID) {
  if (auto* s = AndroidSocialServices::instance.get()) s->UploadHighScore(score, lederboardID);
}

void MobileSocialServices::OnLeaderboardDownloadCallbackComplete(std::function<void()> refreshUI) {
  if (refreshUI) AndroidSocialServices::RefreshUIActions.AddListener(nullptr, std::move(refreshUI));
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

const LeaderboardScores* MobileSocialServices::GetLastDownloadedLeaderboardEntires() {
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

/*
 * Passes the screen shake setting to the feedback player once, at start; without a settings
 * manager, shakes stay allowed.
 */
#include "presentation/camera/player_camera_screen_shake.h"

#include "engine/services/feedback/feedback_player.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

void PlayerCameraScreenShake::Start() {
  const SettingsManager* settings = SettingsManager::Instance();
  eng::FeedbackPlayer::SetPositionShakesAllowed(!(settings && settings->DisableScreenShake()));
}

}  // namespace vostamar

/*
 * Enters the match-flow components and two enums into the engine's type registry under the names
 * given here. The function keeps no state and writes only to the registry it receives. Image and
 * Text are the exception to plain registration: each is added only if its name is still free, so
 * an earlier entry is kept.
 */
#include "core/match_flow_types.h"

#include "core/castle_center.h"
#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "core/score_manager.h"
#include "engine/content/type_registry.h"
#include "engine/ui/graphic.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void RegisterMatchFlowTypes(eng::TypeRegistry& r) {
  r.Enum<DayNightCycle::Timestate>(
      {{"Day", DayNightCycle::Timestate::Day}, {"Night", DayNightCycle::Timestate::Night}});
  // Only GameMode is entered for LocalGamestate; its State enum is not among the fields that its
  // Describe exposes.
  r.Enum<LocalGamestate::GameMode>({{"Classic", LocalGamestate::GameMode::Classic},
                                    {"EternalTrial", LocalGamestate::GameMode::EternalTrial}});
  r.Component<SceneTransitionManager>("SceneTransitionManager");
  r.Component<InitialSceneLoad>("InitialSceneLoad");
  r.Component<LoadSceneOnTop>("LoadSceneOnTop");
  r.Component<LocalGamestate>("LocalGamestate");
  r.Component<OnDeathKillAllEnemies>("OnDeathKillAllEnemies");
  r.Component<OnDeathKillAllPlayerUnits>("OnDeathKillAllPlayerUnits");
  r.Component<OnDeathStartNextDay>("OnDeathStartNextDay");
  r.Component<CastleCenter>("CastleCenter");
  r.Component<DayNightCycle>("DayNightCycle");
  r.Component<AutoDayNight>("AutoDayNight");
  r.Component<AutoKillAllEnemiesBeforeSunrise>("AutoKillAllEnemiesBeforeSunrise");
  r.Component<DaytimeSensitiveActivation>("DaytimeSensitiveActivation");
  r.Component<ScoreManager>("ScoreManager");
  r.Component<UIFrameManager>("UIFrameManager");
  // The curtain's graphics; no other folder registers the engine's UI stand-ins yet.
  if (!r.Find("Image")) r.Component<eng::Image>("Image");
  // Each name is checked on its own: with "Image" present and "Text" absent, only Text is added.
  if (!r.Find("Text")) r.Component<eng::Text>("Text");
}

}  // namespace vostamar

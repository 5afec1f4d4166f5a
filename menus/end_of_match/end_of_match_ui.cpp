/*
 * Start hides both panels and the score, then subscribes to the match's state event. The handler
 * takes no state argument but reads the current one from the match, so a call through the method
 * registered in Describe works just like the event. OnDestroy ends the subscription, because its
 * lambda holds a bare `this`.
 */
#include "menus/end_of_match/end_of_match_ui.h"

#include <string>

#include "core/local_gamestate.h"
#include "core/score_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void EndOfMatchUI::Describe(eng::Fields<EndOfMatchUI>& f) {
  f.Field("victoryScreen", &EndOfMatchUI::victoryScreen);
  f.Field("defeatScreen", &EndOfMatchUI::defeatScreen);
  f.Field("scorePanel", &EndOfMatchUI::scorePanel);
  f.Method("GamestateHasChanged", &EndOfMatchUI::GamestateHasChanged);
}

void EndOfMatchUI::Start() {
  if (eng::GameObject* v = victoryScreen.get()) v->SetActive(false);
  if (eng::GameObject* d = defeatScreen.get()) d->SetActive(false);
  if (eng::Text* score = scorePanel.get()) score->gameObject().SetActive(false);
  // The match must exist by now, as the connection is tried only here.
  if (LocalGamestate* match = LocalGamestate::instance.get())
    stateChanged_ = match->OnGameStateChange.Connect(this, [this] { GamestateHasChanged(); });
}

void EndOfMatchUI::OnDestroy() { stateChanged_.Disconnect(); }

void EndOfMatchUI::GamestateHasChanged() {
  const LocalGamestate* match = LocalGamestate::instance.get();
  if (!match) return;
  // Stays null when the end state's panel is not assigned; the score below is shown even then.
  eng::GameObject* screen = nullptr;
  if (match->currentState == LocalGamestate::State::AfterMatchVictory)
    screen = victoryScreen.get();
  else if (match->currentState == LocalGamestate::State::AfterMatchDefeat)
    screen = defeatScreen.get();
  else
    return;
  if (screen) screen->SetActive(true);
  if (eng::Text* score = scorePanel.get()) {
    const ScoreManager* scores = ScoreManager::instance.get();
    // Without a score manager the label reads "score: 0".
    score->SetText("score: " + std::to_string(scores ? scores->currentScore : 0));
    score->gameObject().SetActive(true);
  }
}

}  // namespace vostamar

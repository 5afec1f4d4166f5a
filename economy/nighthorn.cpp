/*
 * Decides between collecting gold and starting the night on one question, AllCoinsHarvested, which
 * the press, the tooltip and the cues each ask afresh instead of storing an answer. Focus and
 * Unfocus come from the hero's interaction code and switch the cues through RefreshCues. A press
 * that collects stays in the day and refreshes the cues, so a later press can blow the horn. Dusk
 * switches the whole object off and dawn switches it on again, through the registration made in
 * Start.
 */
#include "economy/nighthorn.h"

#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "economy/building_interactor.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/feedback/feedback_player.h"
#include "progression/tutorial/tutorial_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<Nighthorn> Nighthorn::instance;

namespace {
void Show(const eng::Ref<eng::GameObject>& cue, bool on) {
  if (eng::GameObject* g = cue.get()) g->SetActive(on);
}
}  // namespace

void Nighthorn::Describe(eng::Fields<Nighthorn>& f) {
  f.Field("nightCue", &Nighthorn::nightCue);
  f.Field("harvestCue", &Nighthorn::harvestCue);
  f.Field("autoCollectGoldTooltip", &Nighthorn::autoCollectGoldTooltip);
  f.Field("startNightTooltip", &Nighthorn::startNightTooltip);
  f.Field("startPreFinalNightTooltip", &Nighthorn::startPreFinalNightTooltip);
  f.Field("startFinalNightTooltip", &Nighthorn::startFinalNightTooltip);
  f.Field("onBlowFeedback", &Nighthorn::onBlowFeedback);
}

void Nighthorn::Awake() { instance = this; }

void Nighthorn::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->RegisterDaytimeSensitiveObject(this);
}

// Clears the shared reference only while it still names this horn, so a replacement that woke
// earlier keeps its place.
void Nighthorn::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// A missing tag manager counts as nothing left to collect, so a press then goes on to the night.
// Destroyed entries are skipped, and a registered coin that is no longer free does not hold the
// night back.
bool Nighthorn::AllCoinsHarvested() {
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return true;
  for (const eng::Ref<BuildingInteractor>& b : tags->playerBuildingInteractors)
    if (b && b->canBeHarvested()) return false;
  for (const eng::Ref<Coin>& c : tags->freeCoins)
    if (c && c->IsFree()) return false;
  return true;
}

std::string Nighthorn::ReturnTooltip() {
  if (!AllCoinsHarvested()) return autoCollectGoldTooltip;
  // The second-to-last night is tested first and wins if both tests hold; without a spawner the
  // ordinary text is used.
  if (const EnemySpawner* spawner = EnemySpawner::instance.get()) {
    if (spawner->PreFinalWaveComingUp()) return startPreFinalNightTooltip;
    if (spawner->FinalWaveComingUp(spawner->Wavenumber())) return startFinalNightTooltip;
  }
  return startNightTooltip;
}

void Nighthorn::InteractionBegin(PlayerInteraction* player) {
  if (!TutorialManager::AllowStartingTheNight()) return;
  if (AllCoinsHarvested()) {
    // The effect plays only after this test, so a refused press stays silent. A missing spawner
    // does not refuse the night, but a match that is not running does.
    const EnemySpawner* spawner = EnemySpawner::instance.get();
    if (!LocalGamestate::InMatch() || (spawner && spawner->MatchOver())) {
      eng::Log::Info("Night horn: the match is not running; no night is started.", this);
      return;
    }
    if (eng::FeedbackPlayer* fx = onBlowFeedback.get()) fx->Play();
    if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->SwitchToNight();
    return;
  }
  if (TagManager* tags = TagManager::instance.get()) {
    for (const eng::Ref<BuildingInteractor>& b : tags->playerBuildingInteractors)
      if (BuildingInteractor* building = b.get()) building->Harvest(player);
    for (const eng::Ref<Coin>& c : tags->freeCoins)
      if (Coin* coin = c.get(); coin && coin->IsFree()) coin->SetTarget(player);
  }
  // The hero is still in focus, so the cues are worked out again at once: if nothing is left, the
  // night cue replaces the harvest cue without the hero stepping away.
  RefreshCues(true);
}

void Nighthorn::RefreshCues(bool inFocus) {
  if (!inFocus) {
    Show(nightCue, false);
    Show(harvestCue, false);
    return;
  }
  // Exactly one cue shows while in focus. The spawner hears of the focus only when a press would
  // start the night, also when that becomes true after collecting.
  const bool night = AllCoinsHarvested();
  Show(nightCue, night);
  Show(harvestCue, !night);
  if (night) {
    if (EnemySpawner* spawner = EnemySpawner::instance.get()) spawner->EnemySpawnersHornFocussed();
  }
}

void Nighthorn::Focus(PlayerInteraction*) { RefreshCues(true); }

void Nighthorn::Unfocus(PlayerInteraction*) {
  RefreshCues(false);
  if (EnemySpawner* spawner = EnemySpawner::instance.get()) spawner->EnemySpawnersHornUnFocussed();
}

void Nighthorn::OnDusk() {
  // Hiding the cues before the object goes off means it comes back at dawn with both dark until
  // the next Focus.
  RefreshCues(false);
  gameObject().SetActive(false);
}

void Nighthorn::OnDawn_AfterSunrise() { gameObject().SetActive(true); }

}  // namespace vostamar

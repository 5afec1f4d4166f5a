/*
 * Runs the tutorial level as a chain of lesson steps, and lets practice targets drop coins and
 * unlock an achievement. Update passes the frame time to Tick, which resets the frame's tip, arrow
 * and tooltip overrides, lets RunLessons fill them in, then applies them to the marker and the tip
 * panel. A step that returns true ends the chain for that frame, so the call order in RunLessons
 * is the lesson order, and latched flags let finished lessons fall through. The steps communicate
 * through the manager's fields; the night permission is not reset per frame and keeps the last
 * value a step wrote.
 */
#include "progression/tutorial/tutorial_manager.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/stab_ma.h"
#include "core/day_night_cycle.h"
#include "core/scene_transition_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/coin.h"
#include "economy/cost_display.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/navigation/nav_agent.h"
#include "menus/hud/treasury_ui.h"
#include "menus/markers/screen_marker.h"
#include "platform/achievement_manager.h"
#include "progression/tutorial/tip_manager.h"
#include "progression/tutorial/tooltip_manager.h"
#include "ui/balancing/text_translator.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

using ETag = TagManager::ETag;

eng::Ref<TutorialManager> TutorialManager::instance;

// Lists the scene references plus two tunable values, the walk distance and the night permission.
// Lesson flags, timers and the references taken from singletons are left out, since they belong to
// one run of the level.
void TutorialManager::Describe(eng::Fields<TutorialManager>& f) {
  using T = TutorialManager;
  f.Field("allowStartingTheNight", &T::allowStartingTheNight);
  f.Field("arrowMarkerTransform", &T::arrowMarkerTransform);
  f.Field("arrowMarker", &T::arrowMarker);
  f.Field("player", &T::player);
  f.Field("playerHp", &T::playerHp);
  f.Field("playerAgent", &T::playerAgent);
  f.Field("requiredMoveDist", &T::requiredMoveDist);
  f.Field("treasureChest", &T::treasureChest);
  f.Field("caslteBuildInteractor", &T::caslteBuildInteractor);
  f.Field("activeStabAttack", &T::activeStabAttack);
  f.Field("houses", &T::houses);
  f.Field("towers", &T::towers);
  f.Field("caslteBuilSlot", &T::caslteBuilSlot);
  f.Field("royalTraining", &T::royalTraining);
  f.Field("buildersGuild", &T::buildersGuild);
  f.Field("barracks", &T::barracks);
  f.Field("command", &T::command);
}

// ---- Start and stop ----------------------------------------------------------------------------

void TutorialManager::TakeRuntimeReferences() {
  // Only empty references are filled, so one that is already set is kept. Tick calls this again,
  // so a singleton that did not exist yet at Start is still picked up later.
  if (!playerInteraction) playerInteraction = PlayerInteraction::instance;
  if (!dayNightCycle) dayNightCycle = DayNightCycle::instance;
  if (!tooltipManager) tooltipManager = TooltipManager::instance;
  if (!tagManager) tagManager = TagManager::instance;
  if (!enemySpawner) enemySpawner = EnemySpawner::instance;
}

// Must run after Start has tried its fallbacks, or it would log fields that the hero's own
// components can supply. The stab ability is not checked here because it may not exist yet;
// FirstNightStep reports it.
void TutorialManager::ReportMissingReferences() {
  auto missing = [this](bool present, const char* field) {
    if (!present)
      eng::Log::Error(std::string("TutorialManager: '") + field +
                          "' is not set; the lessons that need it are passed over",
                      this);
  };
  missing(static_cast<bool>(playerInteraction), "playerInteraction");
  missing(static_cast<bool>(dayNightCycle), "dayNightCycle");
  missing(static_cast<bool>(tagManager), "tagManager");
  missing(static_cast<bool>(enemySpawner), "enemySpawner");
  // The marker and its transform are reported under one name, since SetArrowMarker and ApplyArrow
  // do nothing unless both are present.
  missing(arrowMarker && arrowMarkerTransform, "arrowMarker");
  missing(static_cast<bool>(player), "player");
  missing(static_cast<bool>(playerHp), "playerHp");
  missing(static_cast<bool>(playerAgent), "playerAgent");
  missing(static_cast<bool>(caslteBuildInteractor), "caslteBuildInteractor");
  missing(static_cast<bool>(caslteBuilSlot), "caslteBuilSlot");
  missing(static_cast<bool>(barracks), "barracks");
  missing(static_cast<bool>(command), "command");
}

void TutorialManager::Start() {
  TakeRuntimeReferences();
  if (!arrowMarkerTransform && arrowMarker) arrowMarkerTransform = &arrowMarker->transform();
  // The hero's components stand in for references left unset. The movement component has no
  // authored field, so this is its only source, and without it CastleCenterStep never sees a
  // sprint.
  if (eng::Transform* hero = player.get()) {
    playerMovement_ = hero->gameObject().GetComponent<PlayerMovement>();
    if (!playerHp) playerHp = hero->gameObject().GetComponent<Hp>();
    if (!playerAgent) playerAgent = hero->gameObject().GetComponent<eng::NavAgent>();
    if (!command) command = hero->gameObject().GetComponent<CommandUnits>();
  }
  ReportMissingReferences();
  // The inactive state doubles as the latch of TreasureChestStep, which acts only while the chest
  // is off.
  if (eng::GameObject* chest = treasureChest.get()) chest->SetActive(false);
  if (TreasureChestUIHelper* chestUi = TreasureChestUIHelper::instance.get())
    chestUi->overrideActiveState = false;
  input = &eng::Input::player();
}

// Undoes what the lessons impose on other objects, because no further Tick will do so: hidden
// tooltips, a night held open and a visible arrow.
void TutorialManager::OnDisable() {
  if (TooltipManager* tooltips = tooltipManager.get()) tooltips->hideAllTooltips = false;
  // Endless spawning is switched off only if the stab lesson switched it on, so a spawner set that
  // way by something else is left alone.
  if (EnemySpawner* spawner = enemySpawner.get(); spawner && stabWasHoldingNight_)
    spawner->SetInfinitelySpawning(false);
  stabWasHoldingNight_ = false;
  // HideArrow only clears the request; ApplyArrow has to follow for the marker itself to go dark.
  HideArrow();
  ApplyArrow();
}

// ---- Tip, arrow and tooltip --------------------------------------------------------------------

void TutorialManager::SetTutorialTip(const std::string& header, const std::string& body) {
  // Both texts are replaced together, so the last call in a frame wins and a later step can
  // overwrite an earlier step's tip.
  tipHeader = header;
  tipBody = body;
  localize = false;
}

void TutorialManager::SetTutorialTipLocalize(const std::string& header, const std::string& body) {
  tipHeader = header;
  tipBody = body;
  localize = true;
}

// Stores a request that ApplyArrow carries out after the lessons, so several steps may change
// their mind within a frame without making the marker flicker. Disabling keeps the old target and
// mode.
void TutorialManager::SetArrowMarker(bool enabled, const glm::vec3& position, bool offScreenOnly) {
  if (!arrowMarker || !arrowMarkerTransform) return;
  arrowShown_ = enabled;
  if (!enabled) return;
  arrowTarget_ = position;
  arrowOffScreenOnly_ = offScreenOnly;
}

void TutorialManager::HideArrow() { arrowShown_ = false; }

void TutorialManager::ApplyArrow() {
  ScreenMarker* marker = arrowMarker.get();
  eng::Transform* at = arrowMarkerTransform.get();
  if (!marker || !at) return;
  if (arrowShown_) {
    // The lift is added in world space: a target at height 2 puts the marker at height 12.
    at->SetPosition(arrowTarget_ + glm::vec3(0, kArrowHeight, 0));
    marker->showWhenOnScreen = !arrowOffScreenOnly_;
  }
  // The marker is switched only when its state differs from the request, which avoids enabling it
  // again on each frame of a long lesson.
  if (marker->enabled() != arrowShown_) marker->SetEnabled(arrowShown_);
}

// Falls back from the hero's transform to the interaction component, then to the origin, so the
// nearest-object searches still give an answer without a hero.
glm::vec3 TutorialManager::HeroPosition() const {
  if (const eng::Transform* hero = player.get()) return hero->position();
  if (const PlayerInteraction* pi = playerInteraction.get()) return pi->transform().position();
  return glm::vec3(0);
}

// Refills the shared scratch lists on each call, so their contents are valid only until the next
// query. If nothing is found the arrow request is left as it was, which after Tick's reset means
// hidden.
void TutorialManager::MarkNearestObjectWithTag(ETag tag, bool offScreenOnly) {
  const TagManager* tags = tagManager.get();
  if (!tags) return;
  mustHaveTag.assign(1, tag);
  mayNotHaveTag.clear();
  tags->FindAllTaggedObjectsWithTags(findTaggedObjects, mustHaveTag, mayNotHaveTag);
  const glm::vec3 hero = HeroPosition();
  const TaggedObject* nearest = nullptr;
  // Starting from infinity lets the first candidate win without a special case. Squared distances
  // are enough because only their order matters: offsets of 3 and 4 compare as 9 and 16.
  float best = std::numeric_limits<float>::infinity();
  for (const TaggedObject* t : findTaggedObjects) {
    if (!t) continue;
    const glm::vec3 d = t->transform().position() - hero;
    const float dist = glm::dot(d, d);
    if (dist < best) {  // strictly nearer: the first of equals wins
      best = dist;
      nearest = t;
    }
  }
  if (nearest) SetArrowMarker(true, nearest->transform().position(), offScreenOnly);
}

void TutorialManager::MarkNearestUnbuiltBuilding(const std::vector<eng::Ref<BuildSlot>>& buildSlots) {
  // Works on a copy, so erasing candidates does not shrink the lesson's own slot list.
  std::vector<eng::Ref<BuildSlot>> open(buildSlots);
  std::erase_if(open, [](const eng::Ref<BuildSlot>& s) {
    // The null test has to come first, as the other two conditions dereference the slot. Inactive
    // slots are dropped so that the arrow does not point at something absent from the scene.
    return !s || s->State() == BuildSlot::BuildingState::Built ||
           !s->gameObject().activeInHierarchy();
  });
  const glm::vec3 hero = HeroPosition();
  const BuildSlot* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const eng::Ref<BuildSlot>& s : open) {
    const glm::vec3 d = s->transform().position() - hero;
    const float dist = glm::dot(d, d);
    if (dist < best) {
      best = dist;
      nearest = s.get();
    }
  }
  if (nearest) SetArrowMarker(true, nearest->transform().position(), false);
}

void TutorialManager::MarkNearestGoldCoin() {
  const TagManager* tags = tagManager.get();
  if (!tags) return;
  const glm::vec3 hero = HeroPosition();
  const Coin* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const eng::Ref<Coin>& c : tags->freeCoins) {
    // Empty entries in the free coin list are skipped, matching the test in CoinsStep that decides
    // whether this runs.
    if (!c) continue;
    const glm::vec3 d = c->transform().position() - hero;
    const float dist = glm::dot(d, d);
    if (dist < best) {
      best = dist;
      nearest = c.get();
    }
  }
  if (nearest) SetArrowMarker(true, nearest->transform().position(), false);
}

// Lasts one frame only, because Tick clears the priority override; a step that wants silence must
// call it again each frame.
void TutorialManager::NoWorldTooltip() {
  if (TooltipManager* tooltips = tooltipManager.get()) tooltips->SetTutorialOverrideToNone();
}

// Goes in as the lower-priority override. Its callers run after WorldTooltipStep, which has lifted
// the hiding set by Tick from wave 3 on; called earlier in the chain, the text would stay hidden.
void TutorialManager::WorldTooltipText(const std::string& key) {
  // The tooltip translates a text without markup itself.
  if (TooltipManager* tooltips = tooltipManager.get()) tooltips->SetTutorialOverride(key, false);
}

// ---- What the machine reads --------------------------------------------------------------------

int TutorialManager::Wave() const {
  // Without a spawner the answer is -1, the value CoinsStep looks for, and tests for wave 0 or
  // higher fail.
  const EnemySpawner* spawner = enemySpawner.get();
  return spawner ? spawner->wavenumber : -1;
}

bool TutorialManager::Night() const {
  const DayNightCycle* cycle = dayNightCycle.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

bool TutorialManager::AfterSunrise() const {
  const DayNightCycle* cycle = dayNightCycle.get();
  // A missing cycle counts as after sunrise; otherwise the steps that wait for the sunrise would
  // block the chain for good.
  return !cycle || cycle->afterSunrise;
}

float TutorialManager::SpawnClock() const {
  const EnemySpawner* spawner = enemySpawner.get();
  // The fallback of 0 is below kPromptClock, so the timed night hints stay off without a spawner.
  return spawner ? spawner->lastSpawnPeriodClock : 0;
}

int TutorialManager::Coins() const {
  const PlayerInteraction* pi = playerInteraction.get();
  return pi ? pi->balance : 0;
}

int TutorialManager::CountTagged(ETag tag) const {
  const TagManager* tags = tagManager.get();
  // Without a tag manager the count is 0, which PracticeTargetsStep takes to mean that the targets
  // are gone.
  return tags ? tags->CountObjectsWithTag(tag) : 0;
}

BuildingInteractor* TutorialManager::FocusedBuildingInteractor() const {
  const PlayerInteraction* pi = playerInteraction.get();
  // The cast also accepts classes derived from BuildingInteractor, unlike the exact type test in
  // NotEnoughCoinsStep. The result is null when nothing, or another kind of interactor, is in
  // focus.
  return pi ? dynamic_cast<BuildingInteractor*>(pi->FocussedInteractor()) : nullptr;
}

// Answers false until Start has taken the input player.
bool TutorialManager::InputHeld(const char* action) const { return input && input->GetButton(action); }

void TutorialManager::FindStabAttack() {
  // Once found, the ability is kept and the search is skipped. FirstNightStep calls this on each
  // of its frames, so a weapon equipped late is still noticed.
  if (activeStabAttack) return;
  // The weapon equipper hands its ability to the hero's interaction; take it when it stabs, else
  // the stab ability left under the hero once the equippers have run.
  if (const PlayerInteraction* pi = playerInteraction.get())
    if (auto* stab = dynamic_cast<StabMA*>(pi->GetManualAttack())) {
      activeStabAttack = stab;
      return;
    }
  if (const eng::Transform* hero = player.get())
    if (StabMA* stab = hero->gameObject().GetComponentInChildren<StabMA>()) activeStabAttack = stab;
}

// ---- The frame ---------------------------------------------------------------------------------

void TutorialManager::Update() { Tick(eng::Time::deltaTime()); }

// The order matters: outputs are cleared first so that nothing from the previous frame lingers,
// then the lessons write, then the results are applied. Lesson flags and the night permission
// survive the clearing.
void TutorialManager::Tick(float dt) {
  TakeRuntimeReferences();
  tipHeader.clear();
  tipBody.clear();
  localize = false;
  HideArrow();
  if (TooltipManager* tooltips = tooltipManager.get()) {
    tooltips->tutorialOverride.clear();
    tooltips->tutorialOverridePriority.clear();
    // Tooltips start each frame hidden, and only WorldTooltipStep shows them again. A frame whose
    // chain ends before that step therefore shows none.
    tooltips->hideAllTooltips = true;
  }
  RunLessons(dt);
  ApplyArrow();
  // The tip is handed over even when both texts are empty, so the panel also learns of frames
  // without a tip.
  if (TipManager* tips = TipManager::instance.get()) {
    if (localize) tips->UpdateTipLocalized(tipHeader, tipBody, true);
    else tips->UpdateTipRaw(tipHeader, tipBody, true);
  }
}

// Reordering these calls changes the tutorial: urgent states such as a scene change or a knockout
// come first, and later lessons rely on earlier ones having latched their flags. TreasureChestStep
// has no result because it never ends the chain.
void TutorialManager::RunLessons(float dt) {
  if (SceneTransitionStep()) return;
  TreasureChestStep();
  if (KnockedOutStep()) return;
  if (MovementStep(dt)) return;
  if (PracticeTargetsStep()) return;
  if (CoinsStep()) return;
  if (CastleCenterStep()) return;
  if (NotEnoughCoinsStep()) return;
  if (CallNightStep()) return;
  if (FirstNightStep()) return;
  if (HousesStep()) return;
  if (SecondNightStep()) return;
  // Carries one fact from TowersStep to CastleUpgradeStep: it is night and the towers are still
  // unbuilt, so the castle lesson must stand aside.
  bool towersPending = false;
  if (TowersStep(towersPending)) return;
  if (ChoiceStep()) return;
  if (CastleUpgradeStep(towersPending, dt)) return;
  if (AfterUpgradeStep()) return;
  if (WorldTooltipStep()) return;
  if (UnitCommandStep()) return;
  LateHintsStep();
}

bool TutorialManager::SceneTransitionStep() {
  const SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  // Stopping here leaves the cleared tip and arrow in place, so nothing is shown during the
  // transition and no lesson advances.
  return stm && stm->sceneTransitionIsRunning;
}

void TutorialManager::TreasureChestStep() {
  eng::GameObject* chest = treasureChest.get();
  // One coin is enough to reveal the chest. It then stays active even if the balance returns to 0,
  // since nothing here turns it off again.
  if (!chest || chest->activeSelf() || Coins() < 1) return;
  chest->SetActive(true);
  if (TreasureChestUIHelper* chestUi = TreasureChestUIHelper::instance.get())
    chestUi->overrideActiveState = true;
}

// Keeps no flag, so the tip returns with each knockout and the interrupted lesson resumes where it
// stood.
bool TutorialManager::KnockedOutStep() {
  const Hp* hp = playerHp.get();
  if (!hp || !hp->KnockedOut()) return false;
  SetTutorialTipLocalize("", "NewTutorial/dead");
  return true;
}

bool TutorialManager::MovementStep(float dt) {
  if (playerHasLearnedHowToMove) return false;
  if (!playerAgent) {  // nothing to measure the walk with: the lesson is passed over
    playerHasLearnedHowToMove = true;
    return false;
  }
  MarkNearestObjectWithTag(ETag::PracticeTargets, false);
  SetTutorialTipLocalize("NewTutorial/move", "");
  // Adds up the path walked, not the distance from the start, so pacing back and forth counts. At
  // speed 4 with frames of 0.5 s each frame takes off 2: the default 8 reaches 0 after four
  // frames, and the fifth ends the lesson because the test is strictly below 0.
  requiredMoveDist -= glm::length(playerAgent->velocity()) * dt;
  if (requiredMoveDist < 0) playerHasLearnedHowToMove = true;
  return true;
}

bool TutorialManager::PracticeTargetsStep() {
  if (destroyedPracticeTargets) return false;
  MarkNearestObjectWithTag(ETag::PracticeTargets, false);
  // Also latches when no target existed in the first place. The step still returns true on this
  // frame, so the next lesson starts one frame later.
  if (CountTagged(ETag::PracticeTargets) == 0) destroyedPracticeTargets = true;
  return true;
}

bool TutorialManager::CoinsStep() {
  const TagManager* tags = tagManager.get();
  // Limited to the daytime before the first wave. There is no latch, so any loose coin in that
  // period brings the arrow back and holds up the castle lesson until it is picked up.
  if (!tags || Night() || Wave() != -1) return false;
  bool anyFree = false;
  for (const eng::Ref<Coin>& c : tags->freeCoins) anyFree = anyFree || static_cast<bool>(c);
  if (!anyFree) return false;
  MarkNearestGoldCoin();
  return true;
}

bool TutorialManager::CastleCenterStep() {
  if (castleCenterBuilt) return false;
  // Sprinting is recorded before the focus is checked, so it counts even while the hero stands at
  // the castle site. From then on the tip drops its sprint header and the arrow appears.
  if (const PlayerMovement* movement = playerMovement_.get(); movement && movement->Sprinting())
    playerDidSprint = true;
  const PlayerInteraction* pi = playerInteraction.get();
  const bool focused =
      caslteBuildInteractor && pi && pi->FocussedInteractor() == caslteBuildInteractor.get();
  if (!focused) {
    if (!playerDidSprint) {
      SetTutorialTipLocalize("NewTutorial/sprintA", "NewTutorial/sprintB");
    } else {
      if (const BuildingInteractor* castle = caslteBuildInteractor.get())
        SetArrowMarker(true, castle->transform().position(), false);
      SetTutorialTipLocalize("", "NewTutorial/sprintB");
    }
  } else {
    NoWorldTooltip();
    SetTutorialTipLocalize("NewTutorial/build", "");
  }
  // Completion is read from the number of tagged buildings, not from the castle slot. The latch
  // makes the horn call below happen once.
  if (CountTagged(ETag::Building) >= 1) {
    castleCenterBuilt = true;
    mayShowEnemySpawn = true;
    if (EnemySpawner* spawner = enemySpawner.get()) spawner->EnemySpawnersHornUnFocussed();
  }
  return true;
}

bool TutorialManager::NotEnoughCoinsStep() {
  const PlayerInteraction* pi = playerInteraction.get();
  if (!pi) return false;
  auto* focus = pi->FocussedInteractor();
  // An exact type match is wanted, so derived interactors do not get the money hint. It is also
  // what makes the static_cast below valid.
  if (!focus || typeid(*focus) != typeid(BuildingInteractor)) return false;  // not a subclass
  auto* interactor = static_cast<BuildingInteractor*>(focus);
  const BuildSlot* slot = interactor->targetBuilding.get();
  if (!slot || !slot->CanBeUpgraded()) return false;
  // Coins already placed in the cost display have left the balance but still count towards the
  // price. With a price of 3, a balance of 1 and 2 placed coins there is no hint; with 1 placed
  // coin the sum is 2 and the hint may show.
  if (Coins() + CostDisplay::currentlyFilledCoinsFromLastActiveDisplay >= slot->NextUpgradeOrBuildCost())
    return false;
  if (interactor->UpgradeCueVisible()) return false;
  if (slot->State() == BuildSlot::BuildingState::Built) {
    // Only the first tagged object found under the slot decides whether this is the castle centre.
    const TaggedObject* first = slot->gameObject().GetComponentInChildren<TaggedObject>();
    if (first && first->Contains(ETag::CastleCenter)) {
      NoWorldTooltip();
      // In wave 2 the text is left empty, yet the step still returns true and so holds back the
      // later lessons while the castle is in focus.
      SetTutorialTipLocalize("", Wave() == 2 ? "" : "NewTutorial/castleCenter");
    } else {
      SetTutorialTipLocalize("", "NewTutorial/noGoldToUpgrade");
    }
  } else {
    SetTutorialTipLocalize("", "NewTutorial/noGoldToBuild");
  }
  return true;
}

bool TutorialManager::CallNightStep() {
  // Blocks the chain until a night has begun. It does not touch the night permission, which no
  // earlier step writes either, so the authored or default value applies here.
  if (firstNightStarted) return false;
  SetTutorialTipLocalize("NewTutorial/callNight", "NewTutorial/enemiesAttack");
  if (Night()) firstNightStarted = true;
  return true;
}

bool TutorialManager::FirstNightStep() {
  if (Wave() != 0 || !Night()) return false;
  FindStabAttack();
  const StabMA* stab = activeStabAttack.get();
  // The flag keeps the error to one entry, since this step runs on each frame of the night.
  if (!stab && !stabMissingReported_) {
    stabMissingReported_ = true;
    eng::Log::Error(
        "TutorialManager: 'activeStabAttack' is not set and the hero has no stab ability; the "
        "first night is not held open for the stab lesson",
        this);
  }
  // Latched because the conditions can lapse again, for instance when new enemies raise the count
  // above 2; the prompt should not vanish once shown.
  if (CountTagged(ETag::EnemyOwned) <= 2 && SpawnClock() > kPromptClock)
    timeToShowSpecialAttackPrompt = true;
  const int stabbed = stab ? stab->targetsStabbed : 0;
  const bool hold = stab && stabbed < kStabsToLearn;
  // The second condition gives exactly one releasing call. With 2 stabs hold is true and spawning
  // is kept endless; at 3 hold turns false while the flag is still set, so false is sent and the
  // flag cleared; after that the spawner is left alone.
  if (EnemySpawner* spawner = enemySpawner.get(); spawner && (hold || stabWasHoldingNight_)) {
    spawner->SetInfinitelySpawning(hold);
    stabWasHoldingNight_ = hold;
  }
  MarkNearestObjectWithTag(ETag::EnemyOwned, true);
  allowStartingTheNight = false;
  if (timeToShowSpecialAttackPrompt && stab) {
    // The text is translated here and passed as it is, because it contains a running count and
    // cannot be a single key. The "/3" is written out and has to be changed together with
    // kStabsToLearn.
    if (stabbed < kStabsToLearn) {
      SetTutorialTip(TextTranslator::Translate("NewTutorial/attack"),
                     "<style=highlighted>" + std::to_string(stabbed) + "/3</style> " +
                         TextTranslator::Translate("NewTutorial/attackCount"));
    } else {
      SetTutorialTipLocalize("", "NewTutorial/wellDone");
    }
  }
  return true;
}

bool TutorialManager::HousesStep() {
  // The lesson's second half: once the houses stand, it reopens the night and waits for it to
  // fall. It is tested first because the building half below is skipped when housesBuilt is set.
  if (housesBuilt && !secondNightStarted) {
    allowStartingTheNight = true;
    SetTutorialTipLocalize("", "NewTutorial/startNightAfterHouses");
    if (Night()) secondNightStarted = true;
    return true;
  }
  if (housesBuilt || Night()) return false;
  MarkNearestUnbuiltBuilding(houses);
  // The count includes the castle centre, hence the b - 1 shown. With only the castle b is 1 and
  // the tip reads 0/3 with the build header; at b = 4 it reads 3/3 and the lesson latches.
  const int b = CountTagged(ETag::Building);
  std::string header;
  // With a building interactor in focus the hero has arrived somewhere useful, so the arrow
  // requested just above is withdrawn before it is applied.
  if (FocusedBuildingInteractor()) HideArrow();
  if (b - 1 == 0) {
    NoWorldTooltip();
    header = TextTranslator::Translate("NewTutorial/build");
  }
  SetTutorialTip(header, TextTranslator::Translate("NewTutorial/buildHousesA") +
                             "\n<style=highlighted>" + std::to_string(b - 1) + "/3 " +
                             TextTranslator::Translate("NewTutorial/buildHousesB") + "</style>");
  if (b > 3) housesBuilt = true;
  return true;
}

bool TutorialManager::SecondNightStep() {
  // Tied to the wave number and the night, not to a flag, so it ends by itself when either
  // changes.
  if (Wave() != 1 || !Night()) return false;
  MarkNearestObjectWithTag(ETag::EnemyOwned, true);
  allowStartingTheNight = false;
  if (SpawnClock() > kPromptClock) SetTutorialTipLocalize("", "NewTutorial/rememberMeleeAttack");
  return true;
}

bool TutorialManager::TowersStep(bool& towersPending) {
  if (towersBuilt && !thirdNightStarted) {
    allowStartingTheNight = true;
    SetTutorialTipLocalize("", "NewTutorial/defensesDone");
    if (Night()) thirdNightStarted = true;
    return true;
  }
  if (towersBuilt) return false;
  if (Night()) {
    // Returning false lets the chain go on at night, with this result telling CastleUpgradeStep
    // that the tower lesson is not done.
    towersPending = !thirdNightStarted;
    return false;
  }
  // Between the end of the night and the sunrise the step still returns true, so no tip shows and
  // no later lesson slips in.
  if (AfterSunrise()) {
    MarkNearestUnbuiltBuilding(towers);
    if (FocusedBuildingInteractor()) HideArrow();
    // The four buildings of the earlier lessons are subtracted: 4 in total shows 0/2, and 6 gives
    // 2, which latches the lesson.
    const int t = CountTagged(ETag::Building) - 4;
    SetTutorialTip("", TextTranslator::Translate("NewTutorial/buildDefenses") +
                           " <style=highlighted>(" + std::to_string(t) + "/2)</style>");
    if (t > 1) towersBuilt = true;
  }
  return true;
}

bool TutorialManager::ChoiceStep() {
  const ChoiceManager* choices = ChoiceManager::instance.get();
  if (!choices || !choices->choiceRunning) return false;
  // Restarts the delay of CastleUpgradeStep, so that its tip does not pop up the moment a choice
  // closes.
  showCastleCenterTimer = 0;
  SetTutorialTipLocalize("", "NewTutorial/chooseAnUpgrade");
  return true;
}

bool TutorialManager::CastleUpgradeStep(bool towersPending, float dt) {
  if (towersPending || castleCenterUpgraded || Night() || !caslteBuilSlot) return false;
  // The night is closed before the waiting checks below, so the player cannot skip the lesson
  // during the pause before its tip.
  allowStartingTheNight = false;
  if (!AfterSunrise()) return true;
  // The second test uses the freshly advanced timer. With frames of 0.2 s it reads 0.2 and 0.4,
  // both waiting, then 0.6, and the lesson shows on that same frame.
  if (showCastleCenterTimer <= kCastleLessonDelay) {
    showCastleCenterTimer += dt;
    if (showCastleCenterTimer <= kCastleLessonDelay) return true;
  }
  const PlayerInteraction* pi = playerInteraction.get();
  if (caslteBuildInteractor && pi && pi->FocussedInteractor() == caslteBuildInteractor.get()) {
    SetTutorialTipLocalize("NewTutorial/howToUpgrade", "NewTutorial/letsUpgradeCastleCenter");
    return true;
  }
  if (const BuildingInteractor* castle = caslteBuildInteractor.get())
    SetArrowMarker(true, castle->transform().position(), false);
  SetTutorialTipLocalize("", "NewTutorial/letsUpgradeCastleCenter");
  // The level is read only while the castle is out of focus, as the focused branch returns
  // earlier. Returning false here lets AfterUpgradeStep replace the tip just set in the same
  // frame.
  if (caslteBuilSlot->Level() >= 2) {
    castleCenterUpgraded = true;
    allowStartingTheNight = true;
    return false;
  }
  return true;
}

bool TutorialManager::AfterUpgradeStep() {
  if (!castleCenterUpgraded || fourthNightStarted) return false;
  allowStartingTheNight = true;
  const eng::GameObject* royal = royalTraining.get();
  const eng::GameObject* guild = buildersGuild.get();
  // The two objects show which upgrade was taken; if neither is active, the third text is used.
  // Should both be active, the first one wins.
  if (royal && royal->activeInHierarchy())
    SetTutorialTipLocalize("", "NewTutorial/ccUpgrade1");
  else if (guild && guild->activeInHierarchy())
    SetTutorialTipLocalize("", "NewTutorial/ccUpgrade2");
  else
    SetTutorialTipLocalize("", "NewTutorial/ccUpgrade3");
  if (Night()) fourthNightStarted = true;
  return true;
}

bool TutorialManager::WorldTooltipStep() {
  const int w = Wave();
  if (w == 3 && Night()) {
    allowStartingTheNight = false;
    return true;
  }
  // Lifts the hiding done by Tick from wave 3 on, then lets the chain continue, because the steps
  // below may still want to show their own tips.
  if (w >= 3)
    if (TooltipManager* tooltips = tooltipManager.get()) tooltips->hideAllTooltips = false;
  return false;
}

// Runs by day once the barracks stand, and walks a counter from 0 to 5. The stages are separate
// ifs, not an else chain, so a stage that completes falls straight into the next one in the same
// frame.
bool TutorialManager::UnitCommandStep() {
  const BuildSlot* slot = barracks.get();
  const CommandUnits* commander = command.get();
  if (!slot || !commander || slot->State() != BuildSlot::BuildingState::Built || Night())
    return false;
  if (!AfterSunrise()) return true;
  const bool commanding = !commander->playerUnitsCommanding.empty();
  const bool held = InputHeld("Command Units");
  if (unitSelectionTutorialProgress < 5) allowStartingTheNight = false;
  if (unitSelectionTutorialProgress == 0) {
    // The stage is passed only when units are being commanded and the button has been released;
    // while it is held, the tip stays. Stage 2 repeats this test for the second round.
    if (!commanding || held) {
      SetTutorialTipLocalize("NewTutorial/unitCommandA", "NewTutorial/unitCommandB");
      return true;
    }
    unitSelectionTutorialProgress = 1;
  }
  if (unitSelectionTutorialProgress == 1) {
    // Passed once the commanded list is empty again. Stage 3 does the same for the second round.
    if (commanding) {
      SetTutorialTipLocalize("NewTutorial/unitCommandC", "NewTutorial/unitCommandD");
      return true;
    }
    unitSelectionTutorialProgress = 2;
  }
  if (unitSelectionTutorialProgress == 2) {
    if (!commanding || held) {
      SetTutorialTipLocalize("NewTutorial/unitCommandE", "NewTutorial/unitCommandF");
      return true;
    }
    unitSelectionTutorialProgress = 3;
  }
  if (unitSelectionTutorialProgress == 3) {
    if (commanding) {
      SetTutorialTipLocalize("NewTutorial/unitCommandG", "NewTutorial/unitCommandH");
      return true;
    }
    unitSelectionTutorialProgress = 4;
  }
  if (unitSelectionTutorialProgress == 4) {
    // One player unit holding its position is enough; null units and units without the mover
    // component are ignored.
    bool holding = false;
    if (const TagManager* tags = tagManager.get())
      for (const TaggedObject* unit : tags->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::PlayerUnit))
        if (const auto* mover = unit ? unit->gameObject().GetComponent<PathfindMovementPlayerunit>() : nullptr)
          holding = holding || mover->HoldPosition();
    if (!holding) {
      SetTutorialTipLocalize("", "NewTutorial/unitCommandI");
      return true;
    }
    unitSelectionTutorialProgress = 5;
  }
  // Reopens the night that the earlier stages kept closed. The chain goes on to LateHintsStep,
  // which may close it again in the same frame.
  allowStartingTheNight = true;
  return false;
}

bool TutorialManager::LateHintsStep() {
  const int w = Wave();
  if (w == 4) {
    if (Night()) {
      if (SpawnClock() > kPromptClock) {
        SetTutorialTipLocalize("", "NewTutorial/healthRegen");
        return true;
      }
      FinalHints();
      return false;
    }
    // Closed only provisionally: BarracksHintStep ends in FinalHints, which opens it again, unless
    // the barracks hint itself is active.
    allowStartingTheNight = false;
    return BarracksHintStep();
  }
  if (w == 3) {
    if (Night()) {
      allowStartingTheNight = false;
      FinalHints();
      return false;
    }
    if (!AfterSunrise()) return true;
    allowStartingTheNight = true;
    // Latched, so a single press is enough and the hint does not return when the button is let go.
    if (InputHeld("Preview Build Options")) previewBuildingsUsed = true;
    if (!previewBuildingsUsed) {
      SetTutorialTipLocalize("NewTutorial/previewBuildOptionsA", "NewTutorial/previewBuildOptionsB");
      allowStartingTheNight = false;
    } else if (Coins() > 1) {
      WorldTooltipText("NewTutorial/upToYouNow");
    } else {
      SetTutorialTipLocalize("", "NewTutorial/lateStartNightTip");
    }
    return true;
  }
  // Covers the waves other than 3 and 4. As above, FinalHints restores the permission before the
  // frame ends unless the barracks hint takes over.
  allowStartingTheNight = false;
  if (w >= 5) return BarracksHintStep();
  FinalHints();
  return false;
}

bool TutorialManager::BarracksHintStep() {
  const BuildSlot* slot = barracks.get();
  if (slot && !Night() && slot->State() != BuildSlot::BuildingState::Built &&
      Coins() + CostDisplay::currentlyFilledCoinsFromLastActiveDisplay >= 4) {
    if (!AfterSunrise()) return true;
    SetTutorialTipLocalize("", "NewTutorial/buildBarracks");
    const PlayerInteraction* pi = playerInteraction.get();
    if (!pi || !pi->FocussedInteractor())
      SetArrowMarker(true, slot->transform().position() + glm::vec3(0, kBarracksArrowLift, 0), false);
    return true;
  }
  FinalHints();
  return false;
}

void TutorialManager::FinalHints() {
  // Being the end of the chain, this overrides a closed night set earlier in the frame, so its
  // callers must not depend on their own false surviving the call.
  allowStartingTheNight = true;
  const int w = Wave();
  if (w == 6 && !Night()) WorldTooltipText("NewTutorial/lastDay");
  if (w == 7 && Night()) {
    // The input is read before the prompt clock is checked, so a player who already uses the lock
    // early in the night never sees the hint.
    if (InputHeld("Lock Target")) lockTargetTried = true;
    if (!lockTargetTried && SpawnClock() > kPromptClock)
      SetTutorialTipLocalize("NewTutorial/lockTarget", "");
  }
}

// ---- Practice targets --------------------------------------------------------------------------

void PracticeTargetCoinDrop::Describe(eng::Fields<PracticeTargetCoinDrop>& f) {
  f.Field("hp", &PracticeTargetCoinDrop::hp);
  f.Field("totalCoinsToDrop", &PracticeTargetCoinDrop::totalCoinsToDrop);
}

void PracticeTargetCoinDrop::Awake() {
  if (!hp) hp = gameObject().GetComponent<Hp>();
  // A knockout records 0 at once, in case the object is destroyed before another Update can read
  // the hit points.
  if (Hp* h = hp.get()) knockedDown_ = h->OnKillOrKnockout.Connect(this, [this] { lastHp_ = 0; });
}

void PracticeTargetCoinDrop::Start() {
  tagManager = TagManager::instance;
  if (const Hp* h = hp.get()) lastHp_ = h->hp;
}

void PracticeTargetCoinDrop::Update() {
  Hp* h = hp.get();
  if (!h) return;
  lastHp_ = h->hp;
  const TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get();
  // With the default of 3 and five targets standing, nothing changes until two are gone; then the
  // remaining three are each set to one coin.
  if (tags && tags->CountObjectsWithTag(ETag::PracticeTargets) <= totalCoinsToDrop) h->coinCount = 1;
}

void PracticeTargetCoinDrop::OnDestroy() {
  // The hit points may go first when the whole target is removed: the last value seen counts.
  const Hp* h = hp.get();
  // Taking the smaller value catches a kill that only one source has seen, such as the 0 stored by
  // the knockout callback. A target removed with hit points left, for example when the level is
  // unloaded, gives a value above 0 and unlocks nothing.
  const float left = h ? std::min(h->hp, lastHp_) : lastHp_;
  knockedDown_.Disconnect();
  if (left <= 0) AchievementManager::UnlockAchievement(Achievements::START_TUTORIAL);
}

}  // namespace vostamar

// The tutorial's lesson machine on a small level: the hero, a castle slot, a few tagged objects
// and the match's managers, each set by hand (the managers' own frames are switched off), so
// that every frame shows exactly what the machine decided.
#include "progression/tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/stab_ma.h"
#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/cost_display.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/nav_agent.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "menus/markers/screen_marker.h"
#include "platform/achievement_manager.h"
#include "platform/game_services/game_services_locator.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"
#include "progression/tutorial/tip_manager.h"
#include "progression/tutorial/tooltip_manager.h"
#include "ui/balancing/text_translator.h"
#include "waves/enemy_spawner.h"
#include "tests/fixtures/recording_game_services.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;
using Night = DayNightCycle::Timestate;

// Expected texts go through the same translator as the shown ones, so the checks compare
// translated text and not keys. The world tooltip's override is the exception: it holds the raw
// key, and the tests compare it without this helper.
std::string T(const char* key) { return TextTranslator::Translate(key); }

/// A building interactor of another kind: the no-gold hints leave it alone.
class SpecialInteractor : public BuildingInteractor {
 public:
  // Nothing but the type differs from the base class, so a hint that goes missing with this
  // interactor in focus is due to its kind alone.
  const char* typeName() const override { return "SpecialInteractor"; }
};

// Builds the level and keeps plain pointers into it; the scene owns the objects. The tests use it
// in a fixed order: construct, run one frame with everything switched on, call Quiet(), then set
// the state with At() and Set() and run the frames under test. A value set before Quiet() could be
// overwritten by the component it belongs to.
struct TutorialWorld {
  // Each frame lasts 0.1 s. The frame counts in the tests rest on this: walking distance, the
  // half-second wait and the like must be worked out again if the step changes.
  eng::EngineHarness h{0.1f};
  eng::InputSystem* inputs = nullptr;
  TagManager* tags = nullptr;
  DayNightCycle* cycle = nullptr;
  EnemySpawner* spawner = nullptr;
  ChoiceManager* choices = nullptr;
  PlayerInteraction* hero = nullptr;
  Hp* heroHp = nullptr;
  eng::NavAgent* agent = nullptr;
  CommandUnits* command = nullptr;
  StabMA* stab = nullptr;
  TooltipManager* tooltips = nullptr;
  eng::Text* header = nullptr;
  eng::Text* body = nullptr;
  ScreenMarker* arrow = nullptr;
  BuildSlot* castleSlot = nullptr;
  BuildingInteractor* castleInteractor = nullptr;
  BuildSlot* barracks = nullptr;
  TutorialManager* tutorial = nullptr;

  // Optional parts of the level. A part left out stays a null pointer here and an unset reference
  // in the tutorial, which is how the missing-part reports are provoked.
  struct Parts {
    bool stab, barracks, arrow;
  };

  // Creates and wires the whole level inside one activation batch. The batch lasts until the
  // constructor returns, so the references assigned at the bottom are in place before the
  // components come alive; otherwise the tutorial could see parts as missing that are merely not
  // assigned yet.
  explicit TutorialWorld(Parts parts = {true, true, true}) {
    inputs = &eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* level = h.scene().CreateGameObject("Level");
    tags = level->AddComponent<TagManager>();
    cycle = level->AddComponent<DayNightCycle>();
    spawner = level->AddComponent<EnemySpawner>();
    choices = level->AddComponent<ChoiceManager>();
    eng::GameObject* heroGo = h.scene().CreateGameObject("Hero");
    heroGo->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
    heroHp = heroGo->AddComponent<Hp>();
    heroHp->maxHp = 100;
    hero = heroGo->AddComponent<PlayerInteraction>();
    agent = heroGo->AddComponent<eng::NavAgent>();
    command = heroGo->AddComponent<CommandUnits>();
    if (parts.stab) stab = heroGo->AddComponent<StabMA>();
    eng::GameObject* tipGo = h.scene().CreateGameObject("Tips");
    header = eng::CreateGameObject("Header", &tipGo->transform())->AddComponent<eng::Text>();
    body = eng::CreateGameObject("Body", &tipGo->transform())->AddComponent<eng::Text>();
    TipManager* tips = tipGo->AddComponent<TipManager>();
    tips->headerText = header;
    tips->bodyText = body;
    tooltips = h.scene().CreateGameObject("Tooltip")->AddComponent<TooltipManager>();
    if (parts.arrow) arrow = h.scene().CreateGameObject("Arrow")->AddComponent<ScreenMarker>();
    // Three steps costing 3, 6 and 10. At() moves the level to 1 once the castle lesson is past
    // and to 2 once the upgrade lesson is past, which leaves a further step to buy in either
    // state.
    castleSlot = Slot("Castle Slot", {0, 0, 0}, {3, 6, 10});
    castleInteractor = castleSlot->interactor.get();
    // The keep carries CastleCenter but not Building, so it does not add to the building count.
    // Tests that need a finished castle add a separate object tagged Building.
    eng::CreateGameObject("Keep", &castleSlot->transform())->AddComponent<TaggedObject>()->tags = {
        ETag::CastleCenter};
    // The price of 4 is what the late hints are measured against: 4 coins bring the barracks hint,
    // 3 do not.
    if (parts.barracks) barracks = Slot("Barracks", {-10, 0, -10}, {4});

    eng::GameObject* manager = h.scene().CreateGameObject("Tutorial");
    tutorial = manager->AddComponent<TutorialManager>();
    tutorial->player = &heroGo->transform();
    tutorial->playerHp = heroHp;
    tutorial->playerAgent = agent;
    tutorial->requiredMoveDist = 1;
    tutorial->command = command;
    tutorial->caslteBuilSlot = castleSlot;
    tutorial->caslteBuildInteractor = castleInteractor;
    tutorial->barracks = barracks;
    // The guard is needed because taking the arrow's transform would go through a null pointer
    // when the part is left out.
    if (arrow) {
      tutorial->arrowMarker = arrow;
      tutorial->arrowMarkerTransform = &arrow->transform();
    }
    tutorial->dayNightCycle = cycle;
    tutorial->enemySpawner = spawner;
    tutorial->tagManager = tags;
    tutorial->playerInteraction = hero;
    tutorial->tooltipManager = tooltips;
  }

  /// Switches off every frame but the tutorial's: the tests set the match by hand.
  void Quiet() {
    // The stab ability may be absent, hence the null check in the loop. Interactors created after
    // this call are not covered, so a test that adds one and wants it still has to switch it off
    // itself.
    for (eng::Behaviour* b : std::initializer_list<eng::Behaviour*>{
             cycle, spawner, hero, agent, command, stab, tooltips, castleInteractor})
      if (b) b->SetEnabled(false);
    if (barracks) barracks->interactor->SetEnabled(false);
  }

  // Makes a slot with one upgrade step per cost, in the order given. Level 0 is the unbuilt state.
  // Every step gets a single empty branch, so no step offers more than one way to upgrade.
  BuildSlot* Slot(const std::string& name, glm::vec3 at, std::vector<int> costs) {
    eng::GameObject* go = h.scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    BuildSlot* slot = go->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    for (int cost : costs) {
      BuildSlot::Upgrade step;
      step.cost = cost;
      step.upgradeBranches.emplace_back();
      slot->upgrades.push_back(step);
    }
    auto* interactor =
        eng::CreateGameObject("Interactor", &go->transform())->AddComponent<BuildingInteractor>();
    // The link is set in both directions: the focus checks start from the interactor and need its
    // slot, while the tests and the fixture start from the slot and need its interactor.
    interactor->targetBuilding = slot;
    slot->interactor = interactor;
    return slot;
  }

  eng::GameObject* Tagged(const std::string& name, glm::vec3 at, std::vector<ETag> t) {
    // AddComponent returns before the tags are assigned. Without the batch the object would be
    // registered with an empty tag list, and searches by tag could miss it. The batch ends with
    // this function, so the object counts from the very next frame.
    eng::ActivationBatch batch(h.engine());  // tagged before the registry hears of it
    eng::GameObject* go = h.scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<TaggedObject>()->tags = std::move(t);
    return go;
  }

  /// Past the lessons up to (not including) the one named.
  enum class Lesson { Move, Targets, Castle, CallNight, Houses, Towers, CastleUpgrade, Later };
  // Sets each progress flag by comparing positions in the enum, so the order of the enum values is
  // part of the logic. At(Houses), for example, marks moving, targets, castle and the first night
  // as done, and leaves houses, towers and the castle upgrade open. Later flags are written false,
  // not left alone. Other progress, such as the unit command step or the preview flag, is
  // untouched.
  void At(Lesson lesson) {
    TutorialManager& t = *tutorial;
    t.playerHasLearnedHowToMove = lesson > Lesson::Move;
    t.destroyedPracticeTargets = lesson > Lesson::Targets;
    t.castleCenterBuilt = t.mayShowEnemySpawn = lesson > Lesson::Castle;
    t.firstNightStarted = lesson > Lesson::CallNight;
    t.housesBuilt = t.secondNightStarted = lesson > Lesson::Houses;
    t.towersBuilt = t.thirdNightStarted = lesson > Lesson::Towers;
    t.castleCenterUpgraded = t.fourthNightStarted = lesson > Lesson::CastleUpgrade;
    // The castle's level is only raised here. Going back to an earlier lesson in the same world
    // would keep the higher level.
    if (lesson > Lesson::Castle) castleSlot->level = 1;
    if (lesson > Lesson::CastleUpgrade) castleSlot->level = 2;
  }
  // Puts the match into a given moment. The values hold until the next call because Quiet() has
  // stopped the cycle and the spawner, which would otherwise move them on. The clock is the number
  // of seconds the current wave has been spawning.
  void Set(int wave, Night time, bool afterSunrise = true, float clock = 0) {
    spawner->wavenumber = wave;
    cycle->currentTimestate = time;
    cycle->afterSunrise = afterSunrise;
    spawner->lastSpawnPeriodClock = clock;
  }
  void Frame(int n = 1) { h.Step(n); }
  eng::ScriptedInput& Scripted() { return inputs->scripted(); }
};

// ---- The frame and its helpers -----------------------------------------------------------------

TEST(TutorialFrame, HidesTheWorldTooltipEveryFrameAndGivesItBackWhenSwitchedOff) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  // Leftover text from another source: the next frame must clear both overrides even though this
  // lesson has nothing of its own to put there.
  w.tooltips->tutorialOverride = "stale";
  w.tooltips->tutorialOverridePriority = "stale";
  w.Frame();
  EXPECT_TRUE(w.tooltips->hideAllTooltips);
  EXPECT_EQ(w.tooltips->tutorialOverride, "");
  EXPECT_EQ(w.tooltips->tutorialOverridePriority, "");
  // No frame runs between the switch-off and the checks, so the tooltips must be released and the
  // arrow hidden by the disabling itself, not by a later update.
  w.tutorial->SetEnabled(false);
  EXPECT_FALSE(w.tooltips->hideAllTooltips);
  EXPECT_FALSE(w.arrow->enabled());
}

TEST(TutorialFrame, TheArrowFloatsTenUpOverTheNearestTargetTheFirstOfEqualsWinning) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  // From the origin, A and B are both 5 away and C is 9 away, so the choice between A and B rests
  // on creation order alone.
  w.hero->transform().SetPosition({0, 0, 0});
  w.Tagged("Dummy A", {5, 0, 0}, {ETag::PracticeTargets});
  w.Tagged("Dummy B", {-5, 0, 0}, {ETag::PracticeTargets});  // as near: A came first
  w.Tagged("Dummy C", {9, 0, 0}, {ETag::PracticeTargets});
  w.agent->SetVelocity({0, 0, 0});
  w.Frame();
  EXPECT_TRUE(w.tutorial->ArrowShown());
  EXPECT_EQ(w.tutorial->ArrowTarget(), glm::vec3(5, 0, 0));
  // The target stays at the object's own position; just the marker is lifted, from y 0 to y 10.
  EXPECT_EQ(w.arrow->transform().position(), glm::vec3(5, 10, 0));
  EXPECT_TRUE(w.arrow->enabled());
  EXPECT_TRUE(w.arrow->showWhenOnScreen);
  // Slots: built ones and ones switched off drop out; none left, no arrow.
  w.At(TutorialWorld::Lesson::Houses);
  w.tutorial->housesBuilt = w.tutorial->secondNightStarted = false;
  w.Set(0, Night::Day);
  // The slots stand 2, 4 and 20 away. The far one can win only if both nearer ones were dropped,
  // one for being built and one for being inactive.
  BuildSlot* near = w.Slot("House Near", {2, 0, 0}, {2});
  BuildSlot* mid = w.Slot("House Mid", {4, 0, 0}, {2});
  BuildSlot* far = w.Slot("House Far", {20, 0, 0}, {2});
  w.tutorial->houses = {near, mid, far};
  near->level = 1;
  mid->gameObject().SetActive(false);
  w.Frame();
  EXPECT_EQ(w.tutorial->ArrowTarget(), glm::vec3(20, 0, 0));
  far->level = 1;
  w.Frame();
  EXPECT_FALSE(w.tutorial->ArrowShown());
  EXPECT_FALSE(w.arrow->enabled());
}

// ---- The lessons in order ----------------------------------------------------------------------

TEST(TutorialLessons, MoveBreakTheTargetsPickUpTheCoinsThenSprintToTheCastle) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  eng::GameObject* dummy = w.Tagged("Dummy", {6, 0, 0}, {ETag::PracticeTargets});
  // Walking at 4 units/s for 0.1 s frames: the metre is walked in the third frame.
  w.agent->SetVelocity({4, 0, 0});
  // Two frames at 0.4 each make 0.8 of the required distance of 1, the third makes 1.2. The flag
  // must therefore still be false here and turn true one frame later.
  w.Frame(2);
  EXPECT_EQ(w.header->text, T("NewTutorial/move"));
  EXPECT_FALSE(w.tutorial->playerHasLearnedHowToMove);
  w.Frame();
  EXPECT_TRUE(w.tutorial->playerHasLearnedHowToMove);
  // A flag set in one frame changes the shown tip in the frame after it, so the cleared text is
  // checked only after one more step.
  w.Frame();
  EXPECT_EQ(w.header->text, "");
  EXPECT_EQ(w.body->text, "");
  EXPECT_EQ(w.tutorial->ArrowTarget(), glm::vec3(6, 0, 0));
  // The dummy has no hit points and is removed outright. The lesson ends because no object with
  // the tag is left, whatever the way it went.
  eng::Destroy(dummy);
  w.Frame();
  EXPECT_TRUE(w.tutorial->destroyedPracticeTargets);
  // Sprint tips until the hero sprints; then only the body, and the arrow on the castle.
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/sprintA"));
  EXPECT_EQ(w.body->text, T("NewTutorial/sprintB"));
  EXPECT_FALSE(w.tutorial->ArrowShown());
  w.tutorial->playerDidSprint = true;
  w.Frame();
  EXPECT_EQ(w.header->text, "");
  EXPECT_EQ(w.body->text, T("NewTutorial/sprintB"));
  EXPECT_EQ(w.tutorial->ArrowTarget(), w.castleInteractor->transform().position());
  // Focused on the castle: the build header and no world tooltip.
  w.hero->focussedInteractor = w.castleInteractor;
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/build"));
  EXPECT_EQ(w.tooltips->tutorialOverridePriority, TooltipManager::kNone);
  // Focusing the castle is not enough to let the enemy spawn be shown; that waits for the building
  // itself.
  EXPECT_FALSE(w.tutorial->mayShowEnemySpawn);
  // The lesson ends on an object tagged Building. The castle slot's level is still 0 at this
  // point, so the level is not what decides it.
  w.Tagged("Castle", {0, 0, 0}, {ETag::Building});
  w.Frame();
  EXPECT_TRUE(w.tutorial->castleCenterBuilt);
  EXPECT_TRUE(w.tutorial->mayShowEnemySpawn);
}

// A new world is made for every lesson so that no progress carries over. The trace prints the
// enum's number, from 0 for Move to 7 for Later.
TEST(TutorialLessons, AKnockedOutHeroSeesOnlyTheDeadTipWhateverTheLesson) {
  using L = TutorialWorld::Lesson;
  for (L lesson : {L::Move, L::Targets, L::Castle, L::CallNight, L::Houses, L::Towers,
                   L::CastleUpgrade, L::Later}) {
    SCOPED_TRACE(static_cast<int>(lesson));
    TutorialWorld w;
    w.Frame();
    w.Quiet();
    w.At(lesson);
    // The hit points are written directly, with no damage dealt, so the tip must follow from the
    // value itself and not from a knock-out event.
    w.heroHp->hp = 0;
    w.Frame();
    EXPECT_EQ(w.header->text, "");
    EXPECT_EQ(w.body->text, T("NewTutorial/dead"));
    EXPECT_FALSE(w.tutorial->ArrowShown());
  }
}

// The hint for a slot the hero cannot pay for must come before the lesson's own tip. Every case
// runs during the call-the-night lesson, whose header is easy to tell apart: if it shows, no money
// hint was given.
TEST(TutorialLessons, AnUnaffordableFocusedSlotIsHintedBeforeAnyLessonHint) {
  // The coins in hand and the coins already filled in count together against the slot's next cost.
  // The body has three meanings: a key is the expected hint, an empty string means an empty body
  // with the lesson's tip still held back, and null means the lesson's tip comes through.
  struct Case {
    const char* what;
    int level, coins, filled, wave;
    bool special, cue, castle;
    const char* body;  // null: the lesson's own tip (call the night) shows
    bool noTooltip;
  };
  // The first step costs 3. With 2 coins the unbuilt slot is out of reach; 1 coin in hand plus 2
  // filled in makes exactly 3 and is enough. For the castle in wave 2 the text is empty, yet the
  // world tooltip stays suppressed, so the slot still counts as handled.
  const Case cases[] = {
      {"castle built", 1, 2, 0, 0, false, false, true, "NewTutorial/castleCenter", true},
      {"castle built, wave 2", 1, 2, 0, 2, false, false, true, "", true},
      {"another built slot", 1, 2, 0, 0, false, false, false, "NewTutorial/noGoldToUpgrade", false},
      {"unbuilt slot", 0, 2, 0, 0, false, false, false, "NewTutorial/noGoldToBuild", false},
      {"paid coins count", 0, 1, 2, 0, false, false, false, nullptr, false},
      {"enough coins", 0, 3, 0, 0, false, false, false, nullptr, false},
      {"a subclass", 0, 0, 0, 0, true, false, false, nullptr, false},
      {"upgrade cue showing", 1, 0, 0, 0, false, true, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialWorld w;
    w.Frame();
    w.Quiet();
    w.At(TutorialWorld::Lesson::CallNight);
    BuildSlot* slot = c.castle ? w.castleSlot : w.Slot("Slot", {3, 0, 0}, {3, 6});
    // Overwrites the level that At() gave the castle, so the table alone decides whether the slot
    // counts as built.
    slot->level = c.level;
    BuildingInteractor* focus = slot->interactor.get();
    if (c.special) {
      // The slot keeps its ordinary interactor. The special one shares the same slot and price, so
      // the kind of the focused interactor is the one difference.
      auto* other = eng::CreateGameObject("Special", &slot->transform())->AddComponent<SpecialInteractor>();
      other->targetBuilding = slot;
      focus = other;
    }
    if (c.cue) {
      focus->upgradeCue = eng::CreateGameObject("Cue", &slot->transform());
      focus->upgradeCue->SetActive(true);
    }
    // Quiet() ran before this interactor existed, and a running interactor could change the focus
    // state the case has set.
    focus->SetEnabled(false);
    w.hero->focussedInteractor = focus;
    w.hero->balance = c.coins;
    CostDisplay::currentlyFilledCoinsFromLastActiveDisplay = c.filled;
    w.Set(c.wave, Night::Day);
    w.Frame();
    // This value is static and outlives the world. Left at 2, it would make later cases and tests
    // look richer than they are.
    CostDisplay::currentlyFilledCoinsFromLastActiveDisplay = 0;
    if (c.body) {
      EXPECT_EQ(w.header->text, "");
      EXPECT_EQ(w.body->text, *c.body ? T(c.body) : "");
    } else {
      EXPECT_EQ(w.header->text, T("NewTutorial/callNight"));
    }
    // Compared as a yes or no in both directions: a tooltip suppressed without need fails the case
    // just like one left showing.
    EXPECT_EQ(w.tooltips->tutorialOverridePriority == TooltipManager::kNone, c.noTooltip);
  }
}

// The first night keeps spawning until the hero has stabbed three targets. The attack prompt needs
// two things, few enemies left and enough spawning time, and once it is due it no longer depends
// on them.
TEST(TutorialLessons, TheFirstNightSpawnsUntilThreeStabsAndCannotBeCalledMeanwhile) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  w.At(TutorialWorld::Lesson::CallNight);
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/callNight"));
  EXPECT_EQ(w.body->text, T("NewTutorial/enemiesAttack"));
  // One second of spawning is too early for the prompt, and with the three raiders added below the
  // enemy count is too high as well.
  w.Set(0, Night::Night, true, 1);
  w.Frame();
  EXPECT_TRUE(w.tutorial->firstNightStarted);
  for (int i = 0; i < 3; ++i) w.Tagged("Raider", {30, 0, float(i)}, {ETag::EnemyOwned});
  w.Frame();
  EXPECT_TRUE(w.spawner->InfinitelySpawning());
  EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
  EXPECT_TRUE(w.tutorial->ArrowShown());
  EXPECT_TRUE(w.tutorial->ArrowOffScreenOnly());
  EXPECT_FALSE(w.arrow->showWhenOnScreen);
  EXPECT_EQ(w.body->text, "") << "three enemies left: no prompt yet";
  // Two left after 4.5 s of spawning: the prompt is due, and stays due with more enemies.
  eng::Destroy(&w.tags->FindClosestTaggedObjectWithTags({30, 0, 0}, std::vector{ETag::EnemyOwned}, {})
                    ->gameObject());
  // With one raider gone two are left, and 5 s is past the 4.5 s mark, so both conditions hold in
  // the next frame.
  w.spawner->lastSpawnPeriodClock = 5;
  w.stab->targetsStabbed = 1;
  w.Frame();
  // Brings the count back to three. A prompt worked out anew each frame would vanish here; it must
  // stay.
  w.Tagged("Raider", {30, 0, 9}, {ETag::EnemyOwned});
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/attack"));
  EXPECT_EQ(w.body->text, "<style=highlighted>1/3</style> " + T("NewTutorial/attackCount"));
  // The counter's style is the named "Highlighted" one, whatever the case of its name.
  eng::TextStyleSheet sheet;
  sheet.Add("Highlighted", {"<color=#FFE7C4>", "</color>"});
  const auto runs = eng::RichText::Parse(w.body->text, &sheet);
  // ASSERT stops the test here, because the reads of the first run below would go past the end of
  // an empty list.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].text, "1/3");
  EXPECT_TRUE(runs[0].hasColor);
  w.stab->targetsStabbed = 3;
  w.Frame();
  EXPECT_FALSE(w.spawner->InfinitelySpawning());
  EXPECT_EQ(w.header->text, "");
  EXPECT_EQ(w.body->text, T("NewTutorial/wellDone"));
  // Three stabs end the endless spawning, but that alone does not let the player call a night.
  EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
}

// Houses are counted as all buildings less the castle, so one building shows 0/3 and four
// buildings complete the lesson.
TEST(TutorialLessons, HousesCountFromZeroAfterTheCastleAndEndAtTheFourthBuilding) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  w.At(TutorialWorld::Lesson::Houses);
  // Starts from a forbidden night, so that the permission checked at the end must have been given
  // by the machine.
  w.tutorial->allowStartingTheNight = false;
  w.Set(0, Night::Day);
  w.Tagged("Castle", {0, 0, 0}, {ETag::Building});
  // Builds the expected text with its line break and style tags, because the whole string is
  // compared. The style encloses the number and the second phrase, not the number alone.
  auto counter = [](int n) {
    return T("NewTutorial/buildHousesA") + "\n<style=highlighted>" + std::to_string(n) + "/3 " +
           T("NewTutorial/buildHousesB") + "</style>";
  };
  w.Frame();
  EXPECT_EQ(w.body->text, counter(0));
  // The build header and the suppressed tooltip belong to the count of zero, even with nothing in
  // focus. The header is gone from the first house on.
  EXPECT_EQ(w.header->text, T("NewTutorial/build"));
  EXPECT_EQ(w.tooltips->tutorialOverridePriority, TooltipManager::kNone);
  for (int built = 1; built <= 3; ++built) {
    w.Tagged("House", {float(built), 0, 5}, {ETag::Building});
    w.Frame();
    SCOPED_TRACE(built);
    // The third house ends the lesson in that same frame, so the counter and the forbidden night
    // are checked for the first two only.
    if (built < 3) {
      EXPECT_EQ(w.body->text, counter(built));
      EXPECT_EQ(w.header->text, "");
      EXPECT_FALSE(w.tutorial->housesBuilt);
      EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
    }
  }
  EXPECT_TRUE(w.tutorial->housesBuilt);
  w.Frame();
  EXPECT_EQ(w.body->text, T("NewTutorial/startNightAfterHouses"));
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
}

TEST(TutorialLessons, TowersAfterSunriseThenTheCastleUpgradeAfterHalfASecond) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  w.At(TutorialWorld::Lesson::Towers);
  // Four buildings stand for the castle and three houses. They are the base of the tower count,
  // which is why the text below starts at 0/2 and two more buildings finish it.
  for (int i = 0; i < 4; ++i) w.Tagged("Building", {float(i), 0, 0}, {ETag::Building});
  w.Set(1, Night::Day, false);
  w.Frame();
  EXPECT_EQ(w.body->text, "") << "before sunrise";
  w.cycle->afterSunrise = true;
  w.Frame();
  EXPECT_EQ(w.body->text,
            T("NewTutorial/buildDefenses") + " <style=highlighted>(0/2)</style>");
  // Both towers stand on the same spot and still count as two: objects are counted, not places.
  w.Tagged("Tower", {0, 0, 9}, {ETag::Building});
  w.Tagged("Tower", {0, 0, 9}, {ETag::Building});
  w.Frame();
  EXPECT_TRUE(w.tutorial->towersBuilt);
  w.Frame();
  EXPECT_EQ(w.body->text, T("NewTutorial/defensesDone"));
  w.Set(2, Night::Night);
  w.Frame();
  EXPECT_TRUE(w.tutorial->thirdNightStarted);
  // Day three: nothing for half a second, then the castle lesson.
  w.Set(2, Night::Day);
  // Four frames make 0.4 s, and two more make 0.6 s. The test steps over the exact half second,
  // where rounding of the summed frame times could tip the result either way.
  w.Frame(4);
  EXPECT_EQ(w.body->text, "");
  // The night is already forbidden during the silent wait, so the player cannot skip the lesson
  // before its text appears.
  EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
  w.Frame(2);
  EXPECT_EQ(w.body->text, T("NewTutorial/letsUpgradeCastleCenter"));
  EXPECT_EQ(w.tutorial->ArrowTarget(), w.castleInteractor->transform().position());
  w.hero->focussedInteractor = w.castleInteractor;
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/howToUpgrade"));
  // An open choice resets the wait.
  w.choices->choiceRunning = true;
  w.Frame();
  EXPECT_EQ(w.body->text, T("NewTutorial/chooseAnUpgrade"));
  EXPECT_EQ(w.tutorial->showCastleCenterTimer, 0);
  w.choices->choiceRunning = false;
  w.castleSlot->level = 2;
  w.hero->focussedInteractor = nullptr;
  // The open choice set the timer back to 0, so the full half second has to pass again: six frames
  // make 0.6 s.
  w.Frame(6);
  EXPECT_TRUE(w.tutorial->castleCenterUpgraded);
  EXPECT_EQ(w.body->text, T("NewTutorial/ccUpgrade3"));
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
}

// Walks the unit command lesson from step 0 to 5. The list of following units is filled and
// emptied by hand, because the command component is switched off.
TEST(TutorialLessons, UnitCommandStepsPassSeveralInOneFrame) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  w.At(TutorialWorld::Lesson::Later);
  w.barracks->level = 1;
  // On this day an unused building preview brings its own hint, which would compete with the unit
  // lesson for the text.
  w.tutorial->previewBuildingsUsed = true;
  w.Set(3, Night::Day);
  eng::GameObject* unit = w.Tagged("Soldier", {1, 0, 1}, {ETag::PlayerUnit});
  auto* mover = unit->AddComponent<PathfindMovementPlayerunit>();
  // Added after Quiet(), so it has to be switched off here; the lesson reads its state, and the
  // unit must not move by itself.
  mover->SetEnabled(false);
  w.Scripted().HoldAction("Command Units", true);
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/unitCommandA"));
  EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
  // Released with the unit following: step 0 to 1 in that frame.
  w.command->playerUnitsCommanding.push_back(mover);
  w.Scripted().HoldAction("Command Units", false);
  w.Frame();
  EXPECT_EQ(w.tutorial->unitSelectionTutorialProgress, 1);
  EXPECT_EQ(w.header->text, T("NewTutorial/unitCommandC"));
  // No longer following, nothing held: steps 1 and 2 pass, the third tip shows.
  w.command->playerUnitsCommanding.clear();
  w.Frame();
  EXPECT_EQ(w.tutorial->unitSelectionTutorialProgress, 2);
  EXPECT_EQ(w.header->text, T("NewTutorial/unitCommandE"));
  w.command->playerUnitsCommanding.push_back(mover);
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/unitCommandG"));
  w.command->playerUnitsCommanding.clear();
  w.Frame();
  EXPECT_EQ(w.tutorial->unitSelectionTutorialProgress, 4);
  EXPECT_EQ(w.body->text, T("NewTutorial/unitCommandI"));
  // Holding position is the last step. It brings the progress to 5, the finished value that the
  // late hint tests start from.
  mover->holdPosition = true;
  w.Frame();
  EXPECT_EQ(w.tutorial->unitSelectionTutorialProgress, 5);
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
}

// In the labels, wave n is day or night n + 1: wave 3 is day 4 and wave 7 is night 8. Hints use
// either the tutorial's own header and body or the world tooltip, and each row states what all
// three must hold, so a hint in the wrong place fails too.
TEST(TutorialLessons, LateHintsByWave) {
  struct Case {
    const char* what;
    int wave;
    Night time;
    int coins;
    bool previewUsed;
    const char* header;
    const char* body;
    const char* tooltip;  // the world tooltip's text (nothing in focus)
    bool nightAllowed;
  };
  // The day 5 rows sit on either side of the barracks' price: 4 coins bring the hint and forbid
  // the night, 3 coins do neither. An unused preview on day 4 forbids the night as well.
  const Case cases[] = {
      {"night 5, early", 4, Night::Night, 0, false, "", "", "", true},
      {"day 4, preview unused", 3, Night::Day, 0, false, "NewTutorial/previewBuildOptionsA",
       "NewTutorial/previewBuildOptionsB", "", false},
      {"day 4, coins", 3, Night::Day, 5, true, "", "", "NewTutorial/upToYouNow", true},
      {"day 4, poor", 3, Night::Day, 1, true, "", "NewTutorial/lateStartNightTip", "", true},
      {"day 5, barracks affordable", 4, Night::Day, 4, false, "", "NewTutorial/buildBarracks", "", false},
      {"day 5, poor", 4, Night::Day, 3, false, "", "", "", true},
      {"day 7", 6, Night::Day, 0, false, "", "", "NewTutorial/lastDay", true},
      {"night 8", 7, Night::Night, 0, false, "NewTutorial/lockTarget", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialWorld w;
    w.Frame();
    w.Quiet();
    w.At(TutorialWorld::Lesson::Later);
    // The unit command lesson counts as finished, so it cannot cover the hints under test.
    w.tutorial->unitSelectionTutorialProgress = 5;
    w.tutorial->previewBuildingsUsed = c.previewUsed;
    w.hero->balance = c.coins;
    // Wave 4 at night gets 2 s of spawning, the other night row gets 5 s, and the day rows get 0.
    w.Set(c.wave, c.time, true, c.time == Night::Night ? (c.wave == 4 ? 2.f : 5.f) : 0.f);
    w.Frame();
    EXPECT_EQ(w.header->text, *c.header ? T(c.header) : "");
    EXPECT_EQ(w.body->text, *c.body ? T(c.body) : "");
    // Compared with the raw key: the override is handed on untranslated.
    EXPECT_EQ(w.tooltips->tutorialOverride, c.tooltip);
    EXPECT_EQ(TutorialManager::AllowStartingTheNight(), c.nightAllowed);
    EXPECT_FALSE(w.tooltips->hideAllTooltips) << "from the fourth day on";
  }
}

TEST(TutorialLessons, TheBarracksArrowThreeUpAndTheLockTargetHintEndsTheFrameItIsHeld) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  w.At(TutorialWorld::Lesson::Later);
  w.hero->balance = 4;
  w.Set(5, Night::Day);
  w.Frame();
  EXPECT_EQ(w.body->text, T("NewTutorial/buildBarracks"));
  // The slot stands at y 0. The usual lift of 10 plus 3 more for the barracks gives 13.
  EXPECT_EQ(w.arrow->transform().position(), glm::vec3(-10, 13, -10));
  w.hero->focussedInteractor = w.castleInteractor;
  w.Frame();
  EXPECT_FALSE(w.tutorial->ArrowShown()) << "something in focus";
  w.hero->focussedInteractor = nullptr;
  w.Set(7, Night::Night, true, 5);
  w.Frame();
  EXPECT_EQ(w.header->text, T("NewTutorial/lockTarget"));
  // The same frame has to notice the held action and drop the header, with no frame left over in
  // which the hint still shows.
  w.Scripted().HoldAction("Lock Target", true);
  w.Frame();
  EXPECT_TRUE(w.tutorial->lockTargetTried);
  EXPECT_EQ(w.header->text, "");
}

// ---- Missing parts -----------------------------------------------------------------------------

TEST(TutorialReferences, EachMissingPartIsReportedOnceAndTheFirstNightIsNotHeld) {
  // Must exist before the world, or reports made while the level starts up would be missed.
  eng::ScopedLogCapture log;
  TutorialWorld w({.stab = false, .barracks = false, .arrow = false});
  w.Frame();
  w.Quiet();
  for (const char* field : {"'arrowMarker'", "'barracks'"}) {
    int n = 0;
    for (const eng::LogEntry& e : log.entries)
      n += e.level == eng::LogLevel::Error && e.message.find(field) != std::string::npos;
    EXPECT_EQ(n, 1) << field;
  }
  w.At(TutorialWorld::Lesson::Houses);
  w.tutorial->firstNightStarted = true;
  w.tutorial->housesBuilt = false;
  // With 6 s of spawning and a single raider the attack prompt would be due, so the missing
  // ability is what keeps the night from being held.
  w.Set(0, Night::Night, true, 6);
  w.Tagged("Raider", {30, 0, 0}, {ETag::EnemyOwned});
  // Three frames need the missing ability; the count below must still be 1, so the report is not
  // repeated every frame.
  w.Frame(3);
  EXPECT_FALSE(w.spawner->InfinitelySpawning());
  int stabErrors = 0;
  for (const eng::LogEntry& e : log.entries)
    stabErrors += e.level == eng::LogLevel::Error &&
                  e.message.find("'activeStabAttack'") != std::string::npos;
  EXPECT_EQ(stabErrors, 1);
  // Later lessons run without the barracks: the late hints go on.
  w.At(TutorialWorld::Lesson::Later);
  w.Set(6, Night::Day);
  w.Frame();
  EXPECT_EQ(w.tooltips->tutorialOverride, "NewTutorial/lastDay");
}

// An unset reference is filled from the hero once the first night needs it.
TEST(TutorialReferences, TheStabAbilityIsTheHerosEquippedOneWhenNoneIsAuthored) {
  TutorialWorld w;
  w.Frame();
  w.Quiet();
  // Still empty after a whole frame of play: the ability is not looked up at start, but in the
  // night frame below.
  EXPECT_FALSE(w.tutorial->activeStabAttack);
  w.At(TutorialWorld::Lesson::Houses);
  w.tutorial->housesBuilt = false;
  w.Set(0, Night::Night);
  w.Frame();
  EXPECT_EQ(w.tutorial->activeStabAttack.get(), w.stab);
  EXPECT_TRUE(w.spawner->InfinitelySpawning());
}

// ---- Practice targets --------------------------------------------------------------------------

TEST(PracticeTargets, TheLastThreeDropACoinEachAndTheFirstBreakStartsTheTutorial) {
  auto services = std::make_unique<test::RecordingGameServices>();
  // Kept because ownership moves to the locator on the next line. The pointer is good until the
  // locator's instance is replaced at the end, so all reads happen before that.
  test::RecordingGameServices* recorded = services.get();
  GameServices::GameServicesLocator::SetInstanceForTesting(std::move(services));
  {
    eng::EngineHarness h;
    h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
    std::vector<Hp*> targets;
    for (int i = 0; i < 5; ++i) {
      // One batch per target, so its tag and maximum hit points are set before it comes alive.
      eng::ActivationBatch batch(h.engine());
      eng::GameObject* go = h.scene().CreateGameObject("Dummy");
      go->AddComponent<TaggedObject>()->tags = {ETag::PracticeTargets};
      Hp* hp = go->AddComponent<Hp>();
      hp->maxHp = 10;
      go->AddComponent<PracticeTargetCoinDrop>();
      targets.push_back(hp);
    }
    h.Step();
    for (Hp* hp : targets) EXPECT_EQ(hp->coinCount, 0);
    // 50 damage against 10 hit points breaks the target in one blow. Four are left standing, one
    // too many for the coins.
    targets[0]->TakeDamage(50, nullptr, true, false);
    h.Step();
    EXPECT_EQ(recorded->achievements, std::vector<std::string>{"START_TUTORIAL"});
    // Leaves three of the five, and each of those gets a coin. A removed target counts towards the
    // number left, but it is not a break, so the achievement list keeps its single entry.
    eng::Destroy(&targets[1]->gameObject());  // removed standing: no achievement
    h.Step();
    for (int i = 2; i < 5; ++i) EXPECT_EQ(targets[i]->coinCount, 1);
    EXPECT_EQ(recorded->achievements.size(), 1u);
  }
  // Done after the inner block has torn down the engine, so the targets still find the recording
  // services while they are being destroyed.
  GameServices::GameServicesLocator::SetInstanceForTesting(nullptr);
  GameServices::GameServicesLocator::Reset();
}

// The static calls must work before a level exists, while it runs and after it is gone. With no
// manager the night may be started.
TEST(TutorialStatics, ReadersSeeNoneOnceTheLevelIsGone) {
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
  AfterTutorialTipManager::AddPostTutorialTipAsComplete("allarmy");  // no manager: nothing
  {
    eng::EngineHarness h;
    auto* tutorial = h.scene().CreateGameObject("Tutorial")->AddComponent<TutorialManager>();
    auto* tips = h.scene().CreateGameObject("Tips")->AddComponent<AfterTutorialTipManager>();
    tutorial->allowStartingTheNight = false;
    EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
    // The repeated key is ignored and the first order is kept, so three calls leave two entries.
    for (const char* key : {"allarmy", "allmelee", "allarmy"})
      AfterTutorialTipManager::AddPostTutorialTipAsComplete(key);
    EXPECT_EQ(tips->tipsShown(), (std::vector<std::string>{"allarmy", "allmelee"}));
    h.Step();
  }
  // Leaving the block destroys the level, and both managers must have cleared their static
  // pointers by then; a pointer left behind would make the next static call read a destroyed
  // object.
  EXPECT_EQ(TutorialManager::instance, nullptr);
  EXPECT_EQ(AfterTutorialTipManager::instance, nullptr);
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
}

}  // namespace
}  // namespace vostamar

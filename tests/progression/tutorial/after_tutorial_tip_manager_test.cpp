// The contextual tips: which tip a check picks on a small level (tags, the castle's slot and the
// slots it activates, the spawner's nights, the hero's followers, day or night, the stored keys),
// how each tip sequence ends and what it stores, and that done tips stay done in the profile.
#include "progression/tutorial/after_tutorial_tip_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/castle_center.h"
#include "core/day_night_cycle.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_load_manager.h"
#include "core/save_load/save_services.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/graphic.h"
#include "progression/tutorial/tip_manager.h"
#include "ui/settings/settings_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using Sequence = AfterTutorialTipManager::Sequence;

/// A level reduced to what the checks read. Everything but the tags, the hit points and the
/// manager sits on inactive objects, so only the fields set here count.
struct TipWorld {
  // Declared first because the initializers below run in declaration order and create their
  // objects through it. Being destroyed last, it also outlives the raw pointers beside it, which
  // own nothing.
  eng::EngineHarness h;
  eng::InputSystem* input =
      &eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  TagManager* tags = h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
  // Has to stay above the fields made with Under, whose initializers parent their objects to this
  // one.
  eng::GameObject* dormant = Dormant();
  DayNightCycle* cycle = Under<DayNightCycle>("Cycle");
  EnemySpawner* spawner = Under<EnemySpawner>("Spawner");
  CommandUnits* command = Under<CommandUnits>("Hero");
  BuildSlot* castleSlot = Under<BuildSlot>("Castle Slot");
  LevelProgressManager* levels = nullptr;
  LocalGamestate* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  TipManager* panel = nullptr;
  eng::Text* header = nullptr;
  eng::Text* body = nullptr;
  AfterTutorialTipManager* tips = nullptr;

  // Without the catalogue, levels stays null, so a test that passes false must not touch it and
  // has to go through the tip manager's Store and IsStored instead.
  explicit TipWorld(bool withCatalogue = true) {
    if (withCatalogue)
      levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
    eng::GameObject* p = h.scene().CreateGameObject("Tip Panel");
    header = eng::CreateGameObject("Header", &p->transform())->AddComponent<eng::Text>();
    body = eng::CreateGameObject("Body", &p->transform())->AddComponent<eng::Text>();
    panel = p->AddComponent<TipManager>();
    panel->headerText = header;
    panel->bodyText = body;
    tips = h.scene().CreateGameObject("Tips")->AddComponent<AfterTutorialTipManager>();
    h.Step();
    // These links are written after the first step, so they replace whatever the manager may have
    // found for itself while starting up.
    tips->dayNightCycle = cycle;
    tips->enemySpawner = spawner;
    tips->command = command;
    // This is a static pointer, shared by all worlds in the process. Each new world overwrites it,
    // and a test that wants no castle slot must clear it after construction, not before.
    CastleCenter::castleBuilding = castleSlot;
  }
  eng::GameObject* Dormant() {
    eng::GameObject* go = h.scene().CreateGameObject("Dormant");
    go->SetActive(false);
    return go;
  }
  template <class T>
  T* Under(const char* name) {
    return eng::CreateGameObject(name, &dormant->transform())->AddComponent<T>();
  }
  TaggedObject* Tagged(std::vector<ETag> t, const char* name = "Tagged") {
    eng::ActivationBatch batch(h.engine());  // registers once its tags are set
    auto* o = h.scene().CreateGameObject(name)->AddComponent<TaggedObject>();
    o->tags = std::move(t);
    return o;
  }
  void Castle() { Tagged({ETag::PlayerOwned, ETag::Building, ETag::CastleCenter}, "Castle"); }
  // A negative value leaves the Hp component out altogether, so a check that looks for strong
  // enemies has to cope with one that has no hit points. Only the maximum is set here, as that is
  // what the cases vary.
  void Enemy(float maxHp) {
    TaggedObject* e = Tagged({ETag::EnemyOwned}, "Enemy");
    if (maxHp >= 0) e->gameObject().AddComponent<Hp>()->maxHp = maxHp;
  }
  /// A slot the castle activates, buildable now unless `needsLevel`.
  void Slot(const char* name, bool needsLevel = false) {
    BuildSlot* s = Under<BuildSlot>(name);
    // One upgrade gives the slot something to build. With an activatorLevel of 1 the slot is still
    // in the castle's list but is not offered yet: the table's case with a house and a mine that
    // need a level falls through to "alone" instead of "mines".
    s->upgrades.resize(1);
    s->activatorLevel = needsLevel ? 1 : 0;
    castleSlot->isActivatorOf.emplace_back(s);
  }
  // The wave number is the index of the latest night, so -1 means that none has begun and the next
  // night is at wavenumber + 1. With count 5 and wavenumber 2 the next index is 3, the second to
  // last of 0 to 4. When nextHasFlying is set, wavenumber + 1 must be below count, since the index
  // is not checked.
  void Nights(int count, int wavenumber, bool nextHasFlying) {
    spawner->waves.resize(static_cast<size_t>(count));
    spawner->wavenumber = wavenumber;
    if (!nextHasFlying) return;
    eng::GameObject* flyer = eng::CreateGameObject("Bat", &dormant->transform());
    flyer->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned, ETag::Flying};
    Spawn s;
    // The spawn points at an inactive flyer, so the coming night can be judged by the tags on its
    // enemy without anything being spawned.
    s.enemyInScene = flyer;
    s.count = 3;
    spawner->waves[static_cast<size_t>(wavenumber + 1)].spawns.push_back(s);
  }
  // These units are active and register their tags, but they do not join the hero's command list.
  // Followers does the reverse, so army size and following can be varied separately. A champion
  // carries the melee tag as well, so it counts as a melee fighter and as a hero.
  void Units(int melee, int ranged, int heroes) {
    for (int i = 0; i < melee; ++i) Tagged({ETag::PlayerUnit, ETag::MeeleFighter}, "Soldier");
    for (int i = 0; i < ranged; ++i) Tagged({ETag::PlayerUnit, ETag::RangedFighter}, "Archer");
    for (int i = 0; i < heroes; ++i)
      Tagged({ETag::PlayerUnit, ETag::MeeleFighter, ETag::PlayerHeroUnit}, "Champion");
  }
  PathfindMovementPlayerunit* Follower(ETag kind) {
    eng::GameObject* go = eng::CreateGameObject("Follower", &dormant->transform());
    auto* tagged = go->AddComponent<TaggedObject>();
    tagged->tags = {ETag::PlayerUnit, kind};
    tagged->SetTagBitfieldFromTags();  // as a live unit has
    auto* mover = go->AddComponent<PathfindMovementPlayerunit>();
    command->playerUnitsCommanding.emplace_back(mover);
    return mover;
  }
  void Followers(int melee, int ranged) {
    for (int i = 0; i < melee; ++i) Follower(ETag::MeeleFighter);
    for (int i = 0; i < ranged; ++i) Follower(ETag::RangedFighter);
  }
  // Only the state field changes. No dusk or dawn handler runs from this, which is why the profile
  // test calls OnDusk itself.
  void Night(bool night) {
    cycle->currentTimestate = night ? DayNightCycle::Timestate::Night : DayNightCycle::Timestate::Day;
  }
  // An empty string stands for no tip, which lets the table compare plain keys. The call is not a
  // pure query: choosing a startup or unit-selection tip uses up that kind for the match, so a
  // second call in the same world can give a different answer.
  std::string Chosen() {
    std::optional<AfterTutorialTipManager::Tip> tip = tips->ChooseTip();
    return tip ? tip->key : std::string();
  }
};

// Returns the first n keys, with n at most 15, the length of the array. The order matters to the
// callers: 13 keys end at "holdp" and leave "smrtc" open, 14 include "smrtc", and 2 are just
// "finale" and "edescri".
std::vector<std::string> Keys(int n) {
  const char* all[] = {"finale", "edescri", "prev",  "mines",  "mills",     "towrs",   "alone", "zoom",
                       "allarmy", "allmelee", "allranged", "allhero", "holdp", "smrtc", "locktrg"};
  return {all, all + n};
}

TEST(ContextualTipCheck, TakesTheFirstTipThatApplies) {
  struct Case {
    const char* name;
    // The defaults describe a calm first day: castle and slot present, five nights ahead, none
    // fought yet. A case names only what differs from that.
    bool night = false;
    bool castle = true;
    bool castleSlot = true;
    int nights = 5, wave = -1;
    bool nextHasFlying = false;
    std::vector<const char*> slots = {};
    bool slotsNeedALevel = false;
    std::vector<float> enemies = {};  // maximum hit points; negative: no hit points at all
    int melee = 0, ranged = 0, heroes = 0;
    int followMelee = 0, followRanged = 0;
    std::vector<std::string> stored = {};
    const char* chosen = "";
  };
  // With these five stored, the first day has no startup tip left to offer.
  const std::vector<std::string> startupDone{"prev", "mines", "mills", "towrs", "alone"};
  // Cases come in pairs around a limit where there is one: 174 and 175 hit points, 15 and 16
  // units, two and three archers, seven and eight mixed followers, 13 and 14 stored keys. Four
  // melee and three ranged followers give nothing, although three archers alone give "holdp", so
  // that tip wants followers without melee among them. One more archer makes eight and gives
  // "smrtc". Rows where several tips could apply fix the order, such as "mines" before "mills"
  // when a mine and a mill are both open.
  const Case cases[] = {
      {.name = "night, 174 hp", .night = true, .enemies = {174, -1}, .chosen = ""},
      {.name = "night, 175 hp", .night = true, .enemies = {-1, 175}, .chosen = "locktrg"},
      {.name = "night, lock done", .night = true, .enemies = {400}, .stored = {"locktrg"}},
      {.name = "first day", .chosen = "prev"},
      {.name = "no castle centre", .castle = false, .chosen = ""},
      {.name = "no castle slot", .castleSlot = false, .chosen = ""},
      {.name = "house and mine", .slots = {"House West", "Mine Shaft", "Mill"},
       .stored = {"prev"}, .chosen = "mines"},
      {.name = "house and mill", .slots = {"House West", "Mill"}, .stored = {"prev"},
       .chosen = "mills"},
      {.name = "tower and hut", .slots = {"Defense Tower North", "Swordsmen Hut"},
       .stored = {"prev"}, .chosen = "towrs"},
      {.name = "slots need a castle level", .slots = {"House West", "Mine Shaft"},
       .slotsNeedALevel = true, .stored = {"prev"}, .chosen = "alone"},
      {.name = "startup done, wave -1", .stored = startupDone, .chosen = ""},
      {.name = "wave 0", .wave = 0, .chosen = "zoom"},
      {.name = "before the second-to-last night", .wave = 2, .chosen = "finale"},
      {.name = "flyers next", .nights = 6, .wave = 2, .nextHasFlying = true, .chosen = "edescri"},
      {.name = "flyers next, wave 1", .nights = 6, .wave = 1, .nextHasFlying = true,
       .stored = {"zoom"}, .chosen = ""},
      {.name = "15 units", .wave = 1, .melee = 8, .ranged = 7, .stored = {"zoom"}, .chosen = ""},
      {.name = "16 units", .wave = 1, .melee = 8, .ranged = 8, .chosen = "allarmy"},
      {.name = "16 melee", .wave = 1, .melee = 16, .ranged = 1, .stored = {"allarmy"},
       .chosen = "allmelee"},
      {.name = "16 ranged", .wave = 1, .melee = 1, .ranged = 16,
       .stored = {"allarmy", "allmelee"}, .chosen = "allranged"},
      {.name = "a champion", .wave = 1, .heroes = 1, .chosen = "allhero"},
      {.name = "three archers follow", .wave = 1, .followRanged = 3, .chosen = "holdp"},
      {.name = "two archers follow", .wave = 1, .followRanged = 2, .chosen = ""},
      {.name = "seven mixed follow", .wave = 1, .followMelee = 4, .followRanged = 3, .chosen = ""},
      {.name = "eight mixed follow", .wave = 1, .followMelee = 4, .followRanged = 4,
       .chosen = "smrtc"},
      {.name = "13 keys stored", .wave = 1, .followMelee = 4, .followRanged = 4,
       .stored = Keys(13), .chosen = "smrtc"},
      {.name = "14 keys stored", .wave = 1, .followMelee = 4, .followRanged = 4,
       .stored = Keys(14), .chosen = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps the once-a-match limits and the leftover objects of one case
    // from changing the next.
    TipWorld w;
    w.Night(c.night);
    if (c.castle) w.Castle();
    // Slot adds to the world's own castleSlot, not to this static pointer, so slots can still be
    // set up after it is cleared.
    if (!c.castleSlot) CastleCenter::castleBuilding = nullptr;
    w.Nights(c.nights, c.wave, c.nextHasFlying);
    for (const char* s : c.slots) w.Slot(s, c.slotsNeedALevel);
    for (float hp : c.enemies) w.Enemy(hp);
    w.Units(c.melee, c.ranged, c.heroes);
    w.Followers(c.followMelee, c.followRanged);
    w.levels->tipsShown = c.stored;
    EXPECT_EQ(w.Chosen(), c.chosen);
    // No frame is stepped after the stored list is set, so it is the choice made in Chosen that
    // switches the component off. This line must therefore come after it.
    EXPECT_EQ(w.tips->enabled(), c.stored.size() <= 13) << "with 14 keys it stops for good";
  }
}

TEST(ContextualTipCheck, TheTipCarriesItsTextsAndSequence) {
  TipWorld w;
  w.Castle();
  w.Nights(5, -1, false);
  std::optional<AfterTutorialTipManager::Tip> tip = w.tips->ChooseTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->sequence, Sequence::BuildOptions);
  EXPECT_EQ(tip->header, "NewTutorial/previewBuildOptionsA");
  EXPECT_EQ(tip->body, "NewTutorial/previewBuildOptionsB");
  EXPECT_EQ(tip->action, "Preview Build Options");
  // Nothing was stored between the two calls, so "prev" is still open. The limit is spent by
  // choosing the tip, not by completing it.
  EXPECT_FALSE(w.tips->ChooseTip()) << "one startup tip a match";

  // Moving on to wave 0 brings the zoom tip, which the used-up startup limit does not hold back.
  w.spawner->wavenumber = 0;
  tip = w.tips->ChooseTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->key, "zoom");
  EXPECT_EQ(tip->sequence, Sequence::HotkeyDay);
  EXPECT_EQ(tip->header, "Controls/Zoom");
  EXPECT_EQ(tip->body, "NewTutorial/tipZoom");

  w.levels->tipsShown = {"zoom"};
  // Sixteen soldiers just reach the army limit. "allarmy" is not stored afterwards either, so the
  // empty second answer comes from the per-match limit.
  w.Units(16, 0, 0);
  tip = w.tips->ChooseTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->key, "allarmy");
  EXPECT_EQ(tip->header, "NewTutorial/selectArmyA");
  EXPECT_EQ(tip->body, "NewTutorial/selectArmyB");
  EXPECT_EQ(tip->action, "Select All Army");
  EXPECT_FALSE(w.tips->ChooseTip()) << "one unit-selection tip a match";
}

// ---- The sequences on a stepped clock --------------------------------------------------------

class TipSequences : public ::testing::Test {
 protected:
  TipWorld w;
  // Wave 1 of five nights, with no units, followers or flyers, is a state in which the table finds
  // nothing to offer. A tip seen in these tests is therefore the one started by hand, unless a
  // test adds its own conditions.
  void SetUp() override {
    w.Castle();
    w.Nights(5, 1, false);
  }
  void Run(const char* key, Sequence sequence, const char* action = "") {
    // The fields go in the order key, sequence, header, body, action. Both texts use one existing
    // key, since these tests care whether text is shown and not which.
    w.tips->RunTip({key, sequence, "NewTutorial/tipZoom", "NewTutorial/tipZoom", action});
    // A failed ASSERT here leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(w.tips->inProgress);
  }
  bool Stored(const char* key) { return w.tips->IsStored(key); }
};

TEST_F(TipSequences, ABuildTipIsStoredWhateverEndsIt) {
  for (const char* end : {"new building", "night", "frozen"}) {
    SCOPED_TRACE(end);
    // The same key is stored at the end of each round, so the list is emptied to let the next
    // round prove its own store.
    w.levels->tipsShown.clear();
    Run("mines", Sequence::Build);
    w.h.Step(3);
    EXPECT_TRUE(w.tips->inProgress);
    EXPECT_NE(w.body->text, "") << "shown while it runs";
    const std::string e = end;
    // The house stays in the world for the later rounds. Their tips still run through the first
    // three frames, so a building that already stood when the tip began does not end it.
    if (e == "new building") w.Tagged({ETag::PlayerOwned, ETag::Building}, "House");
    if (e == "night") w.Night(true);
    if (e == "frozen") w.match->SetPlayerFreezeState(true);
    w.h.Step();
    EXPECT_FALSE(w.tips->inProgress);
    EXPECT_TRUE(Stored("mines"));
    EXPECT_EQ(w.body->text, "") << "the panel is cleared at the end";
    // Night and freeze are undone here because either one would end the next round's tip in its
    // first frames.
    w.Night(false);
    w.match->SetPlayerFreezeState(false);
  }
}

TEST_F(TipSequences, AHotkeyTipIsStoredOnlyWhenItsActionIsHeld) {
  Run("zoom", Sequence::HotkeyDay, "Zoom");
  w.h.Step(2);
  w.Night(true);
  w.h.Step();
  EXPECT_FALSE(w.tips->inProgress);
  EXPECT_FALSE(Stored("zoom")) << "night ended it";

  // It is still night from the step above, which this sequence needs in order to keep running. The
  // later "prev" tip is a day tip, so the state is switched back before it.
  Run("locktrg", Sequence::HotkeyNight, "Lock Target");
  w.h.Step(2);
  EXPECT_TRUE(w.tips->inProgress);
  // The action is down for two whole frames, so the sequence gets to see it held; the checks come
  // after the release and read what was stored meanwhile.
  w.input->scripted().HoldAction("Lock Target");
  w.h.Step(2);
  w.input->scripted().ReleaseAction("Lock Target");
  EXPECT_FALSE(w.tips->inProgress);
  EXPECT_TRUE(Stored("locktrg"));

  w.Night(false);
  Run("prev", Sequence::BuildOptions, "Preview Build Options");
  w.match->SetPlayerFreezeState(true);
  w.h.Step();
  EXPECT_FALSE(w.tips->inProgress);
  EXPECT_FALSE(Stored("prev")) << "a menu ended it";
}

TEST_F(TipSequences, TheHoldPositionTipWaitsForAUnitThatHolds) {
  w.Followers(0, 3);
  PathfindMovementPlayerunit* archer = nullptr;
  {
    // This archer is active and tagged but is not in the hero's command list, while the three
    // followers never hold. The tip thus has to find the holding unit outside that list.
    TaggedObject* t = w.Tagged({ETag::PlayerUnit, ETag::RangedFighter}, "Archer");
    archer = t->gameObject().AddComponent<PathfindMovementPlayerunit>();
    // With the mover disabled, holdPosition changes only where the test writes it.
    archer->SetEnabled(false);
  }
  Run("holdp", Sequence::HoldPosition, "Command Units");
  w.h.Step(3);
  EXPECT_TRUE(w.tips->inProgress);
  archer->holdPosition = true;
  w.h.Step();
  EXPECT_FALSE(w.tips->inProgress);
  EXPECT_TRUE(Stored("holdp"));

  w.levels->tipsShown.clear();
  // Left true, the flag would complete the second run at once and store the key. Cutting the list
  // to two then falls below the three archers the tip asks for, and that ending stores nothing.
  archer->holdPosition = false;
  Run("holdp", Sequence::HoldPosition, "Command Units");
  w.command->playerUnitsCommanding.resize(2);
  w.h.Step();
  EXPECT_FALSE(w.tips->inProgress) << "the army went away";
  EXPECT_FALSE(Stored("holdp"));
}

TEST_F(TipSequences, ExtraTipsOffHideTheContextualTipsButNotTheTutorials) {
  auto* settings = w.h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  settings->disableExtraTips = true;
  // Run also asserts that the sequence is in progress, so the setting hides the text without
  // stopping the tip itself.
  Run("zoom", Sequence::HotkeyDay, "Zoom");
  EXPECT_EQ(w.body->text, "");
  w.panel->UpdateTipLocalized("", "NewTutorial/tipZoom", true);
  EXPECT_NE(w.body->text, "");
}

TEST_F(TipSequences, ChecksComeEveryUpdateRateOfUnscaledTimeAndNeverWhileFrozen) {
  w.levels->tipsShown = Keys(2);  // no finale
  w.spawner->wavenumber = 0;      // the zoom tip applies
  w.tips->nextUpdateIn = 3;
  w.match->SetPlayerFreezeState(true);
  // Scaled time now stands still, so a countdown on it would stay at 3. The first 3.2 seconds pass
  // that mark while frozen and still start nothing; 1.6 seconds after the freeze is lifted are
  // enough for a check to come round.
  eng::Time::SetTimeScale(0);
  w.h.StepSeconds(3.2f);
  EXPECT_FALSE(w.tips->inProgress) << "no tip starts behind a menu";
  EXPECT_EQ(w.body->text, "");
  w.match->SetPlayerFreezeState(false);
  w.h.StepSeconds(1.6f);
  eng::Time::SetTimeScale(1);
  EXPECT_TRUE(w.tips->inProgress) << "the countdown runs on unscaled time";
  EXPECT_NE(w.body->text, "");
}

// ---- Done tips stay done ---------------------------------------------------------------------

TEST(ContextualTipKeys, AreTheProfilesListAndAreWrittenAtDusk) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "vostamar_tips_profile";
  // A folder left by an interrupted run could hold a profile with keys in it, so it is removed
  // before the path is set and the first world is built.
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetPersistentDataPath(dir);
  {
    // This world and its list are gone before the next block begins, so the key can reach the
    // second world's new list only through the saved profile.
    TipWorld w;
    auto* managers = w.h.scene().CreateGameObject("Managers");
    managers->AddComponent<PerkManager>();
    managers->AddComponent<SaveLoadManager>();
    AfterTutorialTipManager::AddPostTutorialTipAsComplete("allarmy");
    EXPECT_EQ(w.levels->tipsShown, std::vector<std::string>{"allarmy"}) << "the very list";
    w.tips->OnDusk();
  }
  {
    TipWorld w;
    auto* managers = w.h.scene().CreateGameObject("Managers");
    managers->AddComponent<PerkManager>();
    SaveLoadManager* save = managers->AddComponent<SaveLoadManager>();
    save->LoadGame(false);
    EXPECT_TRUE(w.tips->IsStored("allarmy"));
    // Sixteen soldiers at wave 1 would bring "allarmy" if it were not stored. "allmelee" does not
    // step in for it either: the table's case for that tip has an archer beside the 16 soldiers,
    // and this army has none.
    w.Units(16, 0, 0);
    w.Nights(5, 1, false);
    w.levels->tipsShown.push_back("zoom");
    EXPECT_EQ(w.Chosen(), "") << "a done tip never shows again";
  }
  fs::remove_all(dir);
}

TEST(ContextualTipKeys, ALevelWithoutTheCatalogueKeepsItsOwnList) {
  TipWorld w(false);
  w.tips->Store("zoom");
  EXPECT_TRUE(w.tips->IsStored("zoom"));
  w.Castle();
  // Wave 0 would offer "zoom", so an empty result shows that the choice reads the manager's own
  // list too. "prev" is not stored, yet it is not offered, as the first night is already behind.
  w.Nights(5, 0, false);
  EXPECT_EQ(w.Chosen(), "");
}

}  // namespace
}  // namespace vostamar

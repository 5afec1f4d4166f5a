/*
 * Checks when a quest counts as completed, by feeding hand-made level records to CheckBeaten and
 * comparing with a table of expected answers. The plain victory and score rows rest on the
 * record's flag and best score, while the rows with required or forbidden items rest on the
 * loadouts of past wins. A second test covers the list helper on its own.
 */
#include "progression/quest.h"

#include <gtest/gtest.h>

#include "core/levels/level_data.h"
#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"

namespace vostamar {
namespace {

using T = Quest::EType;
using Items = Quest::Items;

// A perk manager has to exist, since it holds the list of items that disqualify a win.
TEST(QuestCompletion, ByKindOnTheLevelRecord) {
  eng::EngineHarness h;
  auto* pm = h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  std::shared_ptr<Equippable> bow = std::make_shared<EquippableWeapon>(),
                              mint = std::make_shared<EquippablePerk>(),
                              cheat = std::make_shared<EquippablePerk>(),
                              rat = std::make_shared<EquippableMutation>();
  // A win whose loadout holds this item does not count for the item quests, even when it meets
  // them otherwise.
  pm->countQuestsAsIncompleteWith = {cheat};
  struct Case {
    const char* what;
    Quest quest;
    // One entry per win, holding that win's loadout. An empty outer list means no recorded win,
    // while a list with one empty entry is a win with nothing equipped.
    std::vector<Items> won;
    bool beatenBest;
    int best;
    bool complete;
  };
  // The quest's braces give kind, required items, score and forbidden items, in that order. A
  // single win must satisfy the quest by itself: bow in one win and mint in another do not
  // complete bow and mint. A null entry in a requirement leaves the quest open, whatever was held.
  // With no required items, a win holding mint completes the quest but a win with an empty loadout
  // does not; a quest with forbidden items does accept the empty loadout.
  const Case cases[] = {
      {"beat: never won", {T::BeatTheLevel, {}, 0, {}}, {}, false, 0, false},
      {"beat: won", {T::BeatTheLevel, {}, 0, {}}, {}, true, 0, true},
      {"score reached exactly", {T::AchieveScoreOf, {}, 500, {}}, {}, false, 500, true},
      {"score short by one", {T::AchieveScoreOf, {}, 500, {}}, {}, false, 499, false},
      {"with: all items held",
       {T::BeatTheLevelWith, {bow, mint}, 0, {}},
       {{mint, bow, rat}},
       true,
       0,
       true},
      {"with: one item missing",
       {T::BeatTheLevelWith, {bow, mint}, 0, {}},
       {{bow, rat}},
       true,
       0,
       false},
      {"with: a later win qualifies",
       {T::BeatTheLevelWith, {bow}, 0, {}},
       {{mint}, {bow}},
       true,
       0,
       true},
      {"with: disqualifying item",
       {T::BeatTheLevelWith, {bow}, 0, {}},
       {{bow, cheat}},
       true,
       0,
       false},
      {"with: empty list, any loadout", {T::BeatTheLevelWith, {}, 0, {}}, {{mint}}, true, 0, true},
      {"with: empty list, empty loadout", {T::BeatTheLevelWith, {}, 0, {}}, {{}}, true, 0, false},
      {"without: avoided", {T::BeatTheLevelWithout, {}, 0, {rat}}, {{rat}, {bow}}, true, 0, true},
      {"without: always held",
       {T::BeatTheLevelWithout, {}, 0, {rat}},
       {{rat, bow}},
       true,
       0,
       false},
      {"without: empty loadout counts",
       {T::BeatTheLevelWithout, {}, 0, {rat}},
       {{}},
       true,
       0,
       true},
      {"without: disqualifying item",
       {T::BeatTheLevelWithout, {}, 0, {rat}},
       {{cheat}},
       true,
       0,
       false},
      {"with: a requirement naming an item twice",
       {T::BeatTheLevelWith, {bow, bow}, 0, {}},
       {{bow}},
       true,
       0,
       true},
      {"with: a loadout naming one item twice lacks the other",
       {T::BeatTheLevelWith, {bow, mint}, 0, {}},
       {{bow, bow}},
       true,
       0,
       false},
      {"with: a requirement that did not load",
       {T::BeatTheLevelWith, {bow, nullptr}, 0, {}},
       {{bow, mint}},
       true,
       0,
       false},
      {"with: an unknown saved name is no item",
       {T::BeatTheLevelWith, {}, 0, {}},
       {{nullptr}},
       true,
       0,
       false},
      {"without: a requirement that did not load",
       {T::BeatTheLevelWithout, {}, 0, {nullptr}},
       {{bow}},
       true,
       0,
       false},
      {"with P, Q: separate wins with P and with Q",
       {T::BeatTheLevelWith, {bow, mint}, 0, {}},
       {{bow}, {mint}},
       true,
       0,
       false},
      {"without: a disqualified win first, a clean one later",
       {T::BeatTheLevelWithout, {}, 0, {rat}},
       {{cheat}, {bow}},
       true,
       0,
       true},
      {"unknown kind", {static_cast<T>(9), {}, 0, {}}, {{}}, true, 100, false},
  };
  // The record is new for each row, so no win or score carries over to the next; the row's label
  // is printed when it fails.
  for (const Case& c : cases) {
    LevelData d;
    d.levelHasBeenBeatenWith = c.won;
    d.beatenBest = c.beatenBest;
    d.highscoreBest = c.best;
    EXPECT_EQ(c.quest.CheckBeaten(d), c.complete) << c.what;
  }
}

// One shared item is enough. Items match by identity: a and b are both plain perks, yet a list
// holding b finds nothing in a loadout of a. A null in the list matches no real item, and an empty
// list gives false.
TEST(QuestCompletion, ContainsAnyItemsFromList) {
  std::shared_ptr<Equippable> a = std::make_shared<EquippablePerk>(),
                              b = std::make_shared<EquippablePerk>();
  EXPECT_TRUE(Quest::ContainsAnyItemsFromList({a, b}, {b}));
  EXPECT_FALSE(Quest::ContainsAnyItemsFromList({a}, {b, nullptr}));
  EXPECT_FALSE(Quest::ContainsAnyItemsFromList({a}, {}));
}

}  // namespace
}  // namespace vostamar

// Data tiles: the income tile's forecast (each built slot counted once however many tagged
// objects reach it) and its lines; the loadout tile's lock and fixed-loadout decision, its pick
// colours and the trials' colours; the enemy tile's elite background and arachnophobia icon; a
// locked upgrade branch's colours.
#include "ui/voui_data_tiles.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/perk_system/equippable.h"
#include "core/tag_manager.h"
#include "economy/choice.h"
#include "engine/content/content.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/sprite.h"
#include "ui/settings/settings_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

// Binds game data to tiles and reads back their colours, icons and texts. Small worlds build a
// scene with one tile and distinct values for each source, so a wrong branch shows as a wrong
// colour or sprite. Data goes in through the tiles' update and set calls; the lock decision,
// picking and the elite look then change what was bound. Several tests bind twice or undo a
// change, because a tile has to shed the marks of its earlier look.
struct IncomeWorld {
  eng::EngineHarness h;
  VOUIIncomeDisplay* tile = nullptr;
  eng::Text* number = nullptr;

  IncomeWorld() {
    // The tag registry comes first, since the tile finds built slots through the tags of their
    // objects.
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    eng::GameObject* go = h.scene().CreateGameObject("Income");
    tile = go->AddComponent<VOUIIncomeDisplay>();
    number = eng::CreateGameObject("Number", &go->transform())->AddComponent<eng::Text>();
    tile->displayNumber = number;
  }
  /// A slot with its income, tagged on its own object and, optionally, on a bridge child.
  BuildSlot* Slot(int income, bool built, bool withBridge) {
    eng::GameObject* go = nullptr;
    BuildSlot* slot = nullptr;
    {
      // The slot's fields and its tags are set within the batch's scope, so they are in place
      // before the object starts in the step below.
      eng::ActivationBatch batch(h.engine());
      go = h.scene().CreateGameObject("Slot");
      slot = go->AddComponent<BuildSlot>();
      slot->startDeactivated = false;
      slot->level = built ? 1 : 0;
      slot->goldIncome = income;
      go->AddComponent<TaggedObject>()->tags = {ETag::Building};
      if (withBridge)
        eng::CreateGameObject("Bridge", &go->transform())->AddComponent<TaggedObject>()->tags = {ETag::Bridge};
    }
    h.Step();
    // Level and income are written again after the step, so the values a test asks for hold
    // whatever the slot's start did to them.
    slot->level = built ? 1 : 0;
    slot->goldIncome = income;
    return slot;
  }
};

TEST(VOUIIncomeDisplay, EachBuiltSlotPaysOnceEvenReachedThroughABuildingAndABridge) {
  IncomeWorld w;
  w.Slot(3, true, true);   // reached through its building and its bridge: counted once
  w.Slot(2, true, false);
  w.Slot(5, false, true);  // a blueprint pays nothing
  w.tile->UpdateData(1);
  // 3 + 2 = 5. Counting the first slot through both its building and its bridge would give 8, and
  // adding the blueprint's 5 would give 10.
  EXPECT_EQ(w.tile->iFromBuildings, 5);
  EXPECT_EQ(w.tile->CurrentIncome(), 5);
  EXPECT_EQ(w.number->text, "5");
}

TEST(VOUIIncomeDisplay, WithoutBuildingsTheBuildingsAndEnemiesLinesStillShow) {
  IncomeWorld w;
  w.tile->UpdateData(1);
  EXPECT_EQ(w.tile->CurrentIncome(), 0);
  const std::string d = w.tile->GetDescription();
  // What follows each label when its amount is zero: an arrow, a coin, the number and a line
  // break.
  const std::string tail = " <sprite name=arrow_right> <sprite name=coin><style=Body Numerals>0</style>\n";
  std::string expected = "\n";
  // The labels are fetched with the translation call itself, so the expected text does not depend
  // on which tables are loaded.
  expected += eng::Localization::GetTranslation("Menu/Income From Buildings", true, 0, true, false);
  expected += tail;
  expected += eng::Localization::GetTranslation("Menu/Income From Enemies", true, 0, true, false);
  expected += tail;
  EXPECT_EQ(d, expected);
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

// The colours all differ from one another, so a colour found on a tile tells which setting it came
// from.
const eng::Color kWeaponBg{0.1f, 0.2f, 0.3f, 1}, kWeaponHigh{0.9f, 0.8f, 0.1f, 1},
    kLockedBg{0.2f, 0.2f, 0.2f, 1}, kLockedOutline{0.5f, 0.5f, 0.5f, 1},
    kStartIcon{1, 1, 1, 1};

// Compares without tolerance, which is right for colours that are copied and not calculated.
bool Same(const eng::Color& a, const eng::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

/// A tile with its background and icon, the loadout colours set apart from each other.
struct EquippableTile {
  eng::EngineHarness h;
  VOUIEquippable* tile = nullptr;
  // The lock is a sprite of its own and is recognised by its pointer, not by its picture.
  std::shared_ptr<eng::Sprite> lock = std::make_shared<eng::Sprite>();
  EquippableTile() {
    eng::GameObject* go = h.scene().CreateGameObject("Tile");
    tile = go->AddComponent<VOUIEquippable>();
    tile->backgroundImg = eng::CreateGameObject("Bg", &go->transform())->AddComponent<eng::RoundedImage>();
    tile->iconImg = eng::CreateGameObject("Icon", &go->transform())->AddComponent<eng::Image>();
    tile->weaponBgColor = kWeaponBg;
    tile->weaponHighlightColor = kWeaponHigh;
    tile->lockedBgColor = kLockedBg;
    tile->lockedOutlineColor = kLockedOutline;
    tile->lockIcon = lock;
  }
};

std::shared_ptr<EquippableWeapon> Weapon(bool unlocked) {
  auto w = std::make_shared<EquippableWeapon>();
  w->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  // Without level progress a map-gated item stays locked; the default map is always open.
  w->requiredBeatenLevel = unlocked ? Equippable::LevelName::DefaultUnlocked : Equippable::LevelName::Nordfels;
  return w;
}

TEST(VOUIEquippable, TheFixedLoadoutAndTheLockDecideWhatTheTileShows) {
  struct Case {
    const char* what;
    // The inputs of a case; the line below holds what the tile should then show.
    bool unlocked, fixed, inFixed, overrideShow;
    bool typeColours, lockIcon, locked;
  };
  // A locked item shows the lock unless the fixed loadout contains it or it is shown anyway. An
  // unlocked item outside the fixed loadout is greyed as well, but gets no lock icon and does not
  // count as locked.
  for (Case c : {Case{"unlocked, free loadout", true, false, false, false, true, false, false},
                 Case{"locked, free loadout", false, false, false, false, false, true, true},
                 Case{"locked, in the fixed loadout", false, true, true, false, true, false, false},
                 Case{"unlocked, outside the fixed loadout", true, true, false, false, false, false, false},
                 Case{"locked, outside the fixed loadout", false, true, false, false, false, true, true},
                 Case{"locked, shown anyway", false, false, false, true, true, false, false}}) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh tile, so no colour or lock is left over from the case before.
    EquippableTile t;
    auto item = Weapon(c.unlocked);
    LevelInfo level;
    // Membership is tested with the very item bound to the tile. The other fixed cases put a
    // different weapon in the list, so that it is not empty but does not contain the item.
    if (c.inFixed) level.fixedLoadout.push_back(item);
    else if (c.fixed) level.fixedLoadout.push_back(Weapon(true));
    t.tile->SetData(item, c.fixed, c.overrideShow, &level);
    EXPECT_EQ(t.tile->Locked(), c.locked);
    EXPECT_EQ(t.tile->iconImg->sprite == t.lock, c.lockIcon);
    EXPECT_TRUE(t.tile->isWeapon());
    EXPECT_FALSE(t.tile->isPerk());
    const eng::Color bg = t.tile->backgroundImg->color;
    EXPECT_TRUE(Same(bg, c.typeColours ? kWeaponBg : kLockedBg));
    EXPECT_TRUE(Same(t.tile->iconImg->color, c.typeColours ? kStartIcon : kLockedOutline));
    // The binding also stores its colours as the defaults, which is what later state changes
    // return to.
    EXPECT_TRUE(Same(t.tile->defaultBGColor, bg)) << "the binding's colours are the defaults";
  }
}

TEST(VOUIEquippable, UnPickRestoresExactlyWhatTheBindingLeft) {
  EquippableTile t;
  // Green is used by no other setting here, so it proves that the picked icon takes its highlight
  // colour.
  t.tile->highlightIconColor = {0, 1, 0, 1};
  t.tile->SetDataSimple(Weapon(true));
  t.tile->Pick();
  EXPECT_TRUE(t.tile->selectedForLoadout);
  EXPECT_TRUE(Same(t.tile->backgroundImg->color, kWeaponHigh));
  EXPECT_TRUE(Same(t.tile->GetIconColor(), {0, 1, 0, 1}));
  t.tile->UnPick();
  EXPECT_FALSE(t.tile->selectedForLoadout);
  EXPECT_TRUE(Same(t.tile->backgroundImg->color, kWeaponBg));
  EXPECT_TRUE(Same(t.tile->iconImg->color, kStartIcon));
  // The colour the tile reports must return along with the one it shows, or the next state change
  // would bring the highlight back.
  EXPECT_TRUE(Same(t.tile->GetBackgroundColor(), kWeaponBg));
}

TEST(VOUIEquippable, TrialsGreyAPerkTheRunSwitchedOff) {
  eng::ScopedSaveFolder folder;  // the run file
  // The current run is global: it is reset before use and again at the end, so no disabled perk
  // reaches another test.
  EternalTrialsRunManager::ResetForTesting();
  auto off = std::make_shared<EquippablePerk>();
  auto on = std::make_shared<EquippablePerk>();
  // The run lists the perk object itself; the second perk is made the same way and differs only in
  // not being listed.
  EternalTrialsRunManager::CurrentRun().disabledPerks = {off};
  const eng::Color mid{0.3f, 0.6f, 0.9f, 1}, high{1, 0.5f, 0, 1};
  for (bool disabled : {true, false}) {
    EquippableTile t;
    t.tile->etDefaultMid = mid;
    t.tile->etDefaultHigh = high;
    t.tile->SetDataEternalTrials(disabled ? off : on);
    const eng::Color outline = disabled ? kLockedOutline : mid;
    EXPECT_TRUE(Same(t.tile->iconImg->color, outline));
    EXPECT_TRUE(Same(t.tile->backgroundImg->outlineColor, outline));
    // For a perk switched off even the highlight is grey, so selecting it does not make it look
    // available.
    EXPECT_TRUE(Same(t.tile->highlightIconColor, disabled ? kLockedOutline : high));
    EXPECT_TRUE(Same(t.tile->GetDefaultOutlineColor(), outline)) << "the default look follows";
    // Grey here means switched off for the run, which is not the same as locked.
    EXPECT_FALSE(t.tile->Locked());
  }
  EternalTrialsRunManager::ResetForTesting();
}

struct EnemyTile {
  eng::EngineHarness h;
  VOUIEnemy* tile = nullptr;
  EnemyTile() {
    // The enemy icons are given as content paths, so the content folder and the game's types have
    // to be installed before a tile can load them.
    RegisterAllGameTypes(eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    eng::GameObject* go = h.scene().CreateGameObject("Enemy");
    tile = go->AddComponent<VOUIEnemy>();
    tile->backgroundImg = eng::CreateGameObject("Bg", &go->transform())->AddComponent<eng::RoundedImage>();
    tile->backgroundEliteImg = eng::CreateGameObject("Elite Bg", &go->transform())->AddComponent<eng::RoundedImage>();
    tile->numberBg = eng::CreateGameObject("Number Bg", &go->transform())->AddComponent<eng::RoundedImage>();
    tile->iconImg = eng::CreateGameObject("Icon", &go->transform())->AddComponent<eng::Image>();
    tile->numberText = eng::CreateGameObject("Number", &go->transform())->AddComponent<eng::Text>();
    // Not quite white, so that a return to this very colour can be told from a reset to plain
    // white.
    tile->iconImg->color = {0.8f, 0.9f, 1, 1};
    tile->defaultIconColor = tile->iconImg->color;
    // Lets the tile start with its parts assigned; the tests afterwards rely on
    // originalBackground, which is not set here.
    h.Step();
  }
};

TEST(VOUIEnemy, AnEliteGroupThenANormalOneOnTheSameTile) {
  EnemyTile t;
  const eng::Color first = t.tile->iconImg->color;
  WaveEnemyInfo elite;
  elite.enemyIcon = "assets/ui/hud_icons.json#brute";
  elite.enemyCount = 2;
  elite.eliteEnemy = true;
  t.tile->SetDataSimple(elite);
  EXPECT_EQ(t.tile->numberText->text, "2");
  EXPECT_TRUE(t.tile->backgroundEliteImg->gameObject().activeSelf());
  EXPECT_FALSE(t.tile->originalBackground->gameObject().activeSelf());
  // For an elite, backgroundImg itself is pointed at the elite image, so code that colours the
  // background works on the visible one. originalBackground keeps the way back.
  EXPECT_EQ(t.tile->backgroundImg.get(), t.tile->backgroundEliteImg.get());
  EXPECT_TRUE(Same(t.tile->iconImg->color, VOUIUnit::kEliteIconColor));
  ASSERT_NE(t.tile->iconImg->sprite, nullptr);
  WaveEnemyInfo normal;
  normal.enemyIcon = "assets/ui/hud_icons.json#raider";
  normal.enemyCount = 12;
  // Binding a normal group to the same tile has to undo each elite change: the visible background,
  // the reference to it and the icon colour.
  t.tile->SetDataSimple(normal);
  EXPECT_EQ(t.tile->numberText->text, "12");
  EXPECT_FALSE(t.tile->backgroundEliteImg->gameObject().activeSelf());
  EXPECT_TRUE(t.tile->originalBackground->gameObject().activeSelf());
  EXPECT_EQ(t.tile->backgroundImg.get(), t.tile->originalBackground.get());
  EXPECT_TRUE(Same(t.tile->iconImg->color, first)) << "the icon colour of the first binding";
}

TEST(VOUIEnemy, TheArachnophobiaSettingSwapsTheIconAtOnce) {
  eng::ScopedSaveFolder folder;
  EnemyTile t;
  auto* settings = t.h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  // The settings manager gets its start before the late tile is created, so the tile finds it
  // there.
  t.h.Step();
  // A tile that starts while a settings manager exists follows the setting.
  eng::GameObject* go = t.h.scene().CreateGameObject("Late Enemy");
  auto* late = go->AddComponent<VOUIEnemy>();
  late->iconImg = eng::CreateGameObject("Icon", &go->transform())->AddComponent<eng::Image>();
  t.h.Step();
  WaveEnemyInfo spider;
  spider.enemyIcon = "assets/ui/hud_icons.json#runner";
  spider.AltEnemyIcon = "assets/ui/hud_icons.json#raider";
  spider.enemyCount = 3;
  late->SetDataSimple(spider);
  // Kept to show that the setting swaps to another sprite and later returns to this one.
  const auto normal = late->iconImg->sprite;
  // No new binding follows; the tile reacts to the setting itself and shows the alternative icon
  // it kept from the last data.
  settings->SetArachnophobiaMode(true);
  EXPECT_NE(late->iconImg->sprite, normal);
  EXPECT_EQ(late->iconImg->sprite, late->arachnophobiaSprite);
  settings->SetArachnophobiaMode(false);
  EXPECT_EQ(late->iconImg->sprite, normal);
}

TEST(VOUIUpgradeChoice, ALockedBranchKeepsItsLockedColoursWhenSelected) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Branch");
  auto* tile = go->AddComponent<VOUIUpgradeChoice>();
  tile->backgroundImg = go->AddComponent<eng::RoundedImage>();
  tile->iconImg = eng::CreateGameObject("Icon", &go->transform())->AddComponent<eng::Image>();
  tile->lockIcon = std::make_shared<eng::Sprite>();
  // These colours must not show up on a locked branch; they are set so that a selected look would
  // be noticed.
  tile->selectedStyle.bgColor = {0, 0, 1, 1};
  tile->selectedStyle.outlineColor = {1, 1, 0, 1};
  Choice locked;
  locked.disabledInThisMode = true;
  tile->SetData(&locked);
  EXPECT_TRUE(tile->Locked());
  EXPECT_EQ(tile->iconImg->sprite, tile->lockIcon);
  // Selecting would normally bring in the selected style, but for a locked branch the locked
  // colours win on background, outline and icon.
  tile->HardStateSet(SelectionState::Selected);
  EXPECT_TRUE(Same(tile->backgroundImg->color, tile->lockedBgColor));
  EXPECT_TRUE(Same(tile->backgroundImg->outlineColor, tile->lockedOutlineColor));
  EXPECT_TRUE(Same(tile->iconImg->color, tile->lockedOutlineColor));
  Choice open;
  open.icon = std::make_shared<eng::Sprite>();
  // The flag is cleared before the second binding; an open choice leaves it clear and shows its
  // own icon instead of the lock.
  tile->locked = false;
  tile->SetData(&open);
  EXPECT_FALSE(tile->Locked());
  EXPECT_EQ(tile->iconImg->sprite, open.icon);
}

}  // namespace
}  // namespace vostamar

// The tooltip beside the loadout grids: what it shows for each kind of tile, its colours and
// badge, the stat panel by the player's setting, the pointer falling back to the selection, and
// no settings at all.
#include "progression/loadout/perk_selection_tooltip_helper.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "menus/pause/player_units_info.h"
#include "tests/core/perk_system/perk_test_world.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/balancing/text_translator.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {
namespace {

// Builds a tooltip panel and one element of several kinds in code, points a UIFrame at an element
// and reads what the panel shows. Select and Focus change the frame, then OnSelection and OnFocus
// are called by hand, and the helper takes title, text, icon and colours from the element.
// SettingsManager::instance and the localization are static, so TearDown resets both. These two
// colours differ so that a test can tell an outline from a highlight once it has been copied to
// the tooltip.
constexpr eng::Color kOutline{0.1f, 0.2f, 0.3f, 1}, kPicked{0.9f, 0.6f, 0.1f, 1};

// SetUp makes the elements once per test and the raw pointers own nothing; the scene in the
// harness holds the objects. The button stands for an element the tooltip has no display for.
class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    eng::Localization::Load(VOSTAMAR_SOURCE_DIR "/content/localization");
    RegisterAllGameTypes(content->types());
    // Lasts to the end of SetUp, so the tooltip, its panel and the elements get their references
    // within one batch.
    eng::ActivationBatch batch(h.engine());
    // The translator fills the unlock cue's map name.
    auto* translator = Make("Translator")->AddComponent<TextTranslator>();
    translator->balancingParameters =
        content->Load<BalancingParameters>("assets/balancing/balancing_parameters.json");
    tip = Make("Tooltip")->AddComponent<PerkSelectionTooltipHelper>();
    eng::GameObject* go = Make("Panel", &tip->gameObject());
    frame = Make("Frame")->AddComponent<UIFrame>();
    tip->targetFrame = frame;
    tip->tooltipParent = go;
    tip->disableOnNullSelect = true;
    tip->selectionTitle = Make("Title", go)->AddComponent<eng::Text>();
    tip->selectionDescription = Make("Description", go)->AddComponent<eng::Text>();
    tip->selectionIcon = Make("Icon", go)->AddComponent<eng::Image>();
    tip->background = Make("Background", go)->AddComponent<eng::RoundedImage>();
    tip->eliteBackground = Make("Elite Background", go)->AddComponent<eng::RoundedImage>();
    tip->enemyNumberBg = Make("Badge", go)->AddComponent<eng::RoundedImage>();
    // The number is a child of the badge, so hiding the badge hides the number with it; the tests
    // need to check the badge alone.
    tip->enemyNumberText =
        Make("Count", &tip->enemyNumberBg->gameObject())->AddComponent<eng::Text>();
    stats = Make("Stats", go)->AddComponent<UnitStatsDisplayUI>();
    // Each value gets a row object of its own as parent, because a stat of 0 hides the parent of
    // its text. Placed directly under the stats object, one zero would hide the whole panel.
    for (auto* row : {&stats->maxHPValueText, &stats->speedValueText, &stats->rangeValueText,
                      &stats->attackDamageValueText, &stats->attackCooldownValueText,
                      &stats->projectileSpeedValueText})
      *row = Make("Value", Make("Row", &stats->gameObject()))->AddComponent<eng::Text>();
    tip->UnitStatsDisplay = stats;

    unlocked = testing::MakeItem<EquippablePerk>("Royal Mint",
                                                 Equippable::UnlockRequirement::CampaignProgress);
    locked = testing::MakeItem<EquippablePerk>(
        "Loan", Equippable::UnlockRequirement::CampaignProgress, Equippable::LevelName::Nordfels);
    lockSprite = content->Load<eng::Sprite>("assets/ui/hud_icons.json#lock");
    // free and picked show the same item, so a difference between their tooltips comes from the
    // pick alone.
    free = Tile(unlocked);
    picked = Tile(unlocked);
    picked->Pick();
    shut = Tile(locked);
    enemy = Unit<VOUIEnemy>("Enemy");
    unit = Unit<VOUIPlayerUnit>("Unit");
    income = Make("Income")->AddComponent<VOUIIncomeDisplay>();
    income->backgroundImg = Make("Bg", &income->gameObject())->AddComponent<eng::RoundedImage>();
    // Set directly on the image: the income tooltip takes its background colour from here, not
    // from a highlight field as the perk tiles do.
    income->backgroundImg->SetColor(kPicked);
    income->backgroundImg->SetOutlineColor(kOutline);
    income->iconImg = Make("Icon", &income->gameObject())->AddComponent<eng::Image>();
    income->currentIncome = 17;
    button = Make("Button")->AddComponent<VOUITextButton>();
  }
  void TearDown() override {
    // A test that fails between making its settings and clearing them would otherwise leave a
    // stale pointer for the next one.
    SettingsManager::instance = nullptr;
    eng::Localization::SetSource("");  // the content's terms stay with this test
    eng::Localization::Reset();
  }
  eng::GameObject* Make(const std::string& name, eng::GameObject* parent = nullptr) {
    eng::GameObject* go = h.scene().CreateGameObject(name);
    go->AddComponent<eng::RectTransform>();
    if (parent) go->transform().SetParent(&parent->transform(), false);
    return go;
  }
  VOUIEquippable* Tile(const std::shared_ptr<Equippable>& item) {
    auto* t = Make("Tile")->AddComponent<VOUIEquippable>();
    t->backgroundImg = Make("Bg", &t->gameObject())->AddComponent<eng::RoundedImage>();
    t->backgroundImg->SetOutlineColor(kOutline);
    t->iconImg = Make("Icon", &t->gameObject())->AddComponent<eng::Image>();
    t->perkBgColor = {0.2f, 0.3f, 0.4f, 1};
    t->perkHightlightColor = kPicked;
    t->lockIcon = lockSprite;
    // Comes after the images, colours and lock icon are set, since the tile chooses from them when
    // it gets its item; the locked tile shows lockSprite for this reason.
    t->SetData(item, false, false, nullptr);
    return t;
  }
  // Works for enemies and player units alike, as both have a background and an icon image. It sets
  // no data: a test must call SetDataSimple before it selects the element.
  template <class T>
  T* Unit(const std::string& name) {
    eng::GameObject* owner = Make(name);
    auto* u = owner->AddComponent<T>();
    u->backgroundImg = Make("Bg", owner)->AddComponent<eng::RoundedImage>();
    u->backgroundImg->SetOutlineColor(kOutline);
    u->iconImg = Make("Icon", owner)->AddComponent<eng::Image>();
    return u;
  }
  // Made during a test, not in SetUp, so that a test without settings stays possible. The caller
  // destroys the object and clears SettingsManager::instance before it makes the next one.
  SettingsManager* Settings(bool unitStats, bool arachnophobia) {
    auto* s = Make("Settings")->AddComponent<SettingsManager>();
    s->enableUnitStats = unitStats;
    s->arachnophobiaMode = arachnophobia;
    return s;
  }
  // Tells the helper directly after the frame's selection has changed, so the texts can be read on
  // the next line without running a frame.
  void Select(VostamarUIElement* e) {
    frame->Select(e);
    tip->OnSelection();
  }
  std::string Title() const { return tip->selectionTitle->text; }
  // Looks at the object's own switch and not at its parents, so a part can count as shown while
  // the whole panel is hidden.
  bool Shown(eng::Component* c) const { return c->gameObject().activeSelf(); }

  eng::ScopedSaveFolder save;
  eng::EngineHarness h;
  eng::Content* content = nullptr;
  PerkSelectionTooltipHelper* tip = nullptr;
  UIFrame* frame = nullptr;
  UnitStatsDisplayUI* stats = nullptr;
  std::shared_ptr<Equippable> unlocked, locked;
  std::shared_ptr<eng::Sprite> lockSprite;
  VOUIEquippable *free = nullptr, *picked = nullptr, *shut = nullptr;
  VOUIEnemy* enemy = nullptr;
  VOUIPlayerUnit* unit = nullptr;
  VOUIIncomeDisplay* income = nullptr;
  VOUITextButton* button = nullptr;
};

TEST_F(Tooltip, LoadoutTiles) {
  // A locked tile does not give its item away: the title is the general word for locked instead of
  // the name, and the description is the unlock cue with the map's name filled in.
  Select(shut);
  EXPECT_EQ(Title(), TextTranslator::Translate("Menu/Locked"));
  EXPECT_EQ(tip->selectionDescription->text, locked->GetLockedTooltip());
  EXPECT_NE(tip->selectionDescription->text.find("Nordfels"), std::string::npos)
      << tip->selectionDescription->text;
  EXPECT_EQ(tip->selectionIcon->sprite, lockSprite) << "the tile's own icon: the lock";

  Select(free);
  EXPECT_EQ(Title(), TextTranslator::Translate(unlocked->LOCIDENTIFIER_NAME()));
  EXPECT_EQ(tip->selectionDescription->text,
            TextTranslator::Translate(unlocked->LOCIDENTIFIER_DESCRIPTION()));
  EXPECT_EQ(tip->background->outlineColor, kOutline);
  // The colour is compared with the tile's own field, so the test holds whatever default colour
  // the tile has worked out.
  EXPECT_EQ(tip->background->color, free->defaultBGColor);
  EXPECT_TRUE(tip->background->enabled());
  EXPECT_FALSE(tip->eliteBackground->enabled());
  // A perk has neither a count nor stats, so the badge and the stat panel stay hidden.
  EXPECT_FALSE(Shown(tip->enemyNumberBg.get()));
  EXPECT_FALSE(Shown(stats));

  Select(picked);
  EXPECT_EQ(tip->background->color, kPicked) << "a picked tile's highlight";
}

TEST_F(Tooltip, EnemiesAndUnitsWithTheirBadgeAndStats) {
  struct Case {
    const char* what;
    bool elite, unitStats, arachnophobia, altIcon;
    std::string title, icon;
  };
  const std::string raider = "assets/ui/hud_icons.json#raider",
                    brute = "assets/ui/hud_icons.json#brute";
  const std::string elitePrefix = TextTranslator::Translate("Menu/Elite Prefix") + " ";
  // The first two cases have an alternative icon but arachnophobia off, and expect the normal one:
  // the alternative needs both the setting and an icon to switch to. The last case has the setting
  // without the icon and falls back to the normal one.
  const Case cases[] = {
      {"plain, stats off", false, false, false, true, "Raider", raider},
      {"elite, stats on", true, true, false, true, elitePrefix + "Raider", raider},
      {"arachnophobia with an alternative icon", false, false, true, true, "Raider", brute},
      {"arachnophobia without one", false, false, true, false, "Raider", raider},
  };
  for (const Case& c : cases) {
    SettingsManager* settings = Settings(c.unitStats, c.arachnophobia);
    WaveEnemyInfo info;
    info.enemyName = "Raider";
    info.enemyDescription = "Runs at the walls.";
    info.enemyIcon = raider;
    if (c.altIcon) info.AltEnemyIcon = brute;
    info.enemyCount = 7;
    info.eliteEnemy = c.elite;
    // The values cover three formats: 12.5 keeps its decimal, 12 is shown without one, and the
    // range of 0 hides its row.
    info.maxHP = 12.5f;
    info.speed = 12;
    info.range = 0;
    enemy->SetDataSimple(info);
    Select(button);  // away and back, so the selection changes
    Select(enemy);
    EXPECT_EQ(Title(), c.title) << c.what;
    EXPECT_EQ(tip->selectionIcon->sprite, content->Load<eng::Sprite>(c.icon)) << c.what;
    // Exactly one of the two backgrounds is enabled: the elite one for an elite enemy, the plain
    // one otherwise. The outline colour is set on both, so it can be compared whichever is
    // visible.
    EXPECT_EQ(tip->background->enabled(), !c.elite) << c.what;
    EXPECT_EQ(tip->eliteBackground->enabled(), c.elite) << c.what;
    EXPECT_EQ(tip->eliteBackground->outlineColor, tip->background->outlineColor) << c.what;
    EXPECT_TRUE(Shown(tip->enemyNumberBg.get())) << c.what;
    EXPECT_EQ(tip->enemyNumberText->text, "7") << c.what;
    // The badge is filled with the outline colour, which ties it to the frame of the tile and not
    // to its background.
    EXPECT_EQ(tip->enemyNumberBg->color, tip->background->outlineColor) << c.what;
    EXPECT_EQ(Shown(stats), c.unitStats) << c.what;
    if (c.unitStats) {
      EXPECT_EQ(stats->maxHPValueText->text, "12.5");
      EXPECT_EQ(stats->speedValueText->text, "12");
      EXPECT_FALSE(stats->rangeValueText->transform().parent()->gameObject().activeSelf())
          << "a stat of 0 hides its row";
    }
    // The object is destroyed and the static pointer cleared by hand, so the next case starts with
    // its own settings and the soldier after the loop with none.
    eng::Destroy(&settings->gameObject());
    SettingsManager::instance = nullptr;
  }

  UnitInfo soldier;
  soldier.unitName = "Soldier";
  soldier.eliteUnit = true;
  soldier.unitCount = 3;
  // The player's unit takes the same path as an enemy: elite prefix, then name, with its count of
  // 3 in the badge.
  unit->SetDataSimple(soldier);
  Select(unit);
  EXPECT_EQ(Title(), elitePrefix + "Soldier");
  EXPECT_EQ(tip->enemyNumberText->text, "3");
  EXPECT_FALSE(Shown(stats)) << "no settings: no stats";
}

TEST_F(Tooltip, IncomeUnknownElementsAndFocus) {
  Select(income);
  EXPECT_EQ(Title(), income->GetTitle());
  EXPECT_EQ(tip->background->color, kPicked);
  // The badge shows currentIncome, the 17 from SetUp, in the place where units show their count.
  EXPECT_EQ(tip->enemyNumberText->text, "17");
  EXPECT_FALSE(Shown(stats));

  // An element of no known kind hides the panel (and keeps it when told not to).
  Select(button);
  EXPECT_FALSE(tip->tooltipParent->activeSelf());
  // The button has just hidden the panel, so the income is selected again to bring it back before
  // the button is tried with the flag off.
  tip->disableOnNullSelect = false;
  Select(income);
  Select(button);
  EXPECT_TRUE(tip->tooltipParent->activeSelf());
  EXPECT_EQ(Title(), income->GetTitle()) << "the last known element stays";

  // The pointer wins over the selection; without it the selection is shown again.
  Select(free);
  // The selection stays on the free tile while the pointer is on the locked one, so the title
  // shows which of the two the tooltip follows.
  frame->Focus(shut);
  tip->OnFocus();
  EXPECT_EQ(Title(), TextTranslator::Translate("Menu/Locked"));
  // No focused element stands for the pointer having left; the tooltip returns to the free tile
  // without a new selection.
  frame->Focus(nullptr);
  tip->OnFocus();
  EXPECT_EQ(Title(), TextTranslator::Translate(unlocked->LOCIDENTIFIER_NAME()));
}

}  // namespace
}  // namespace vostamar

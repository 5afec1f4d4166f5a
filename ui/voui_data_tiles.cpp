/*
 * Fills and paints the tiles that stand for game data: a wave's income, loadout items, unit groups
 * and upgrade branches. A data method stores what the tile shows and writes icon, text and colours
 * straight into its images, while the style methods set or blend scale and outline on those same
 * images. The default look is read back from the images, so colours have to be painted before
 * InitializeDefaultStyle runs if they are to belong to it. Loadout items also change fill and icon
 * colour in Pick and UnPick, which work from remembered defaults. Image references may be empty;
 * the paint meant for an empty one is skipped.
 */
#include "ui/voui_data_tiles.h"

#include <algorithm>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/upgrade_builders_guild.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/content/content.h"
#include "core/levels/level_info.h"
#include "core/perk_system/equippable.h"
#include "economy/choice.h"
#include "ui/settings/settings_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "progression/perks/interest_perk.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void VOUITileStyle::Describe(eng::Fields<VOUITileStyle>& f) {
  f.Field("scale", &VOUITileStyle::scale);
  f.Field("outlineColor", &VOUITileStyle::outlineColor);
  f.Field("animationCurve", &VOUITileStyle::animationCurve);
  f.Field("animationDuration", &VOUITileStyle::animationDuration);
}

void VOUIOutlineTile::Describe(eng::Fields<VOUIOutlineTile>& f) {
  f.Base<SelectionLookElement<VOUITileStyle>>();
  f.Field("backgroundImg", &VOUIOutlineTile::backgroundImg);
  f.Field("iconImg", &VOUIOutlineTile::iconImg);
}

eng::Image* VOUIOutlineTile::IconImg() const { return iconImg.get(); }

// Reads the outline colour off the background as it is now, so a colour painted earlier becomes
// the resting look and one painted later does not until this runs again. Without a background,
// outlineColor keeps the value it had.
void VOUIOutlineTile::InitializeDefaultStyle() {
  defaultStyle.scale = 1;
  if (const eng::RoundedImage* bg = backgroundImg.get()) defaultStyle.outlineColor = bg->outlineColor;
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
}

eng::Color VOUIOutlineTile::GetDefaultOutlineColor() {
  // The style's outline colour has not been read from the image until the flag is set, so it is
  // built here on first need.
  if (!defaultStyleInitialized) InitializeDefaultStyle();
  return backgroundImg ? defaultStyle.outlineColor : eng::Color::White();
}

void VOUIOutlineTile::ApplyStyle(const Style& style) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(style.outlineColor);
  // The scale goes on the background's transform; without a background neither outline nor scale
  // changes.
  bg->transform().SetLocalScale(glm::vec3(style.scale));
}

void VOUIOutlineTile::Interpolate(const Style& from, const Style& to, float v) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(eng::Lerp(from.outlineColor, to.outlineColor, Clamp01(v)));
  // The colour clamps v but the scale takes it raw, so a curve that overshoots shows as a bounce
  // in size only. From 1 to 1.2 with v at 1.1 the scale is 1.22, while the outline stays at its
  // target colour.
  bg->transform().SetLocalScale(glm::vec3(from.scale + (to.scale - from.scale) * v));
}

void VOUIPerklike::Describe(eng::Fields<VOUIPerklike>& f) {
  f.Base<VOUIOutlineTile>();
  f.Field("highlightIconColor", &VOUIPerklike::highlightIconColor);
}

void VOUIIncomeDisplay::Describe(eng::Fields<VOUIIncomeDisplay>& f) {
  f.Base<VOUIPerklike>();
  f.Field("displayNumber", &VOUIIncomeDisplay::displayNumber);
}

// Recomputes every part of the income for the given wave and shows the sum. GetDescription prints
// the parts stored here, so it reports the wave of the latest call.
void VOUIIncomeDisplay::UpdateData(int wavenumber) {
  // Every built slot on or above a building or a bridge, each once: a slot reached through both
  // a building and a bridge child pays one income, not two.
  std::vector<const BuildSlot*> slots;
  if (const TagManager* tags = TagManager::instance.get()) {
    for (TagManager::ETag tag : {TagManager::ETag::Building, TagManager::ETag::Bridge})
      for (const TaggedObject* t : tags->FindAllTaggedObjectsWithTagDirect_UseWithCare(tag)) {
        const BuildSlot* slot = t->gameObject().GetComponentInParent<BuildSlot>(true);
        // A tagged object with no slot above it, or with a slot in another state than Built,
        // contributes nothing.
        if (slot && slot->State() == BuildSlot::BuildingState::Built &&
            std::find(slots.begin(), slots.end(), slot) == slots.end())
          slots.push_back(slot);
      }
  }
  // Several parts are added with += below, so without this reset a second call would pile onto the
  // first. A part whose source is absent stays 0.
  iFromBuildings = iFromInterest = iFromBuildersGuild = iFromTreasureHunter = iFromEnemies = currentIncome = 0;
  for (const BuildSlot* slot : slots) iFromBuildings += slot->GoldIncome();
  // The guild counts only while the cycle is in its Day state; otherwise its part stays 0 and its
  // line drops out of the description.
  if (const DayNightCycle* cycle = DayNightCycle::instance.get();
      cycle && cycle->currentTimestate == DayNightCycle::Timestate::Day)
    if (UpgradeBuildersGuild* guild = UpgradeBuildersGuild::instance.get())
      iFromBuildersGuild += guild->GetIncomeChangeIfNextUpgradeIsPossible();
  if (const PerkManager* perks = PerkManager::instance(); perks && perks->TreasureHunterActive())
    if (const EnemySpawner* spawner = EnemySpawner::instance.get()) {
      int bonus = 0;
      // The bonus counts only when the call returns true; whatever it leaves in the variable on
      // false is ignored.
      if (spawner->GetTreasureHunterBonus(wavenumber, bonus)) iFromTreasureHunter += bonus;
    }
  iFromEnemies += EnemySpawner::GetWaveInfoByNumber(wavenumber).goldReward;
  if (InterestPerk* interest = InterestPerk::instance.get()) iFromInterest = interest->InterestAmount();
  // With 12 from buildings, 5 from enemies, 3 from interest and nothing from the guild or the
  // treasure hunter, the tile shows 20.
  currentIncome = iFromBuildings + iFromBuildersGuild + iFromTreasureHunter + iFromEnemies + iFromInterest;
  if (eng::Text* text = displayNumber.get()) text->SetText(std::to_string(currentIncome));
}

std::string VOUIIncomeDisplay::GetTitle() const {
  return eng::Localization::GetTranslation(kTitleKey, true, 0, true, false);
}

// Buildings and enemies are listed even at 0; the other three sources appear only when they pay
// something.
std::string VOUIIncomeDisplay::GetDescription() const {
  std::string out = "\n";
  // Builds one row from the translated term, an arrow, a coin and the amount. The numeral style is
  // closed before the line break so that it does not run on into the next term.
  auto line = [&out](const char* term, int amount) {
    out += eng::Localization::GetTranslation(term, true, 0, true, false);
    out += " <sprite name=arrow_right> <sprite name=coin><style=Body Numerals>";
    out += std::to_string(amount);
    out += "</style>\n";
  };
  line("Menu/Income From Buildings", iFromBuildings);
  if (iFromBuildersGuild > 0) line("Building/Castle Center Choice Builder's Guild", iFromBuildersGuild);
  if (iFromTreasureHunter > 0) line("Equippable/Treasure Hunter", iFromTreasureHunter);
  if (iFromInterest > 0) line("Equippable/Interest", iFromInterest);
  line("Menu/Income From Enemies", iFromEnemies);
  return out;
}

// ---- Loadout items ----

namespace {
// Without a settings manager the mode counts as off, so the normal pictures are used.
bool ArachnophobiaOn() {
  const SettingsManager* settings = SettingsManager::instance.get();
  return settings && settings->ArachnophobiaMode();
}

// A missing icon image is skipped, but a null sprite is still handed to the image.
void ShowIcon(eng::Image* icon, std::shared_ptr<eng::Sprite> sprite) {
  if (icon) icon->SetSprite(std::move(sprite));
}
}  // namespace

// Gives null for an empty path and when there is no current content, so callers can pass an item's
// path unchecked.
std::shared_ptr<eng::Sprite> LoadTileSprite(const std::string& contentPath) {
  if (contentPath.empty()) return nullptr;
  eng::Content* content = eng::Content::Current();
  return content ? content->Load<eng::Sprite>(contentPath) : nullptr;
}

void VOUIEquippable::Describe(eng::Fields<VOUIEquippable>& f) {
  f.Base<VOUIOutlineTile>();
  f.Field("weaponBgColor", &VOUIEquippable::weaponBgColor);
  f.Field("perkBgColor", &VOUIEquippable::perkBgColor);
  f.Field("mutatorBgColor", &VOUIEquippable::mutatorBgColor);
  f.Field("lockedBgColor", &VOUIEquippable::lockedBgColor);
  f.Field("lockedOutlineColor", &VOUIEquippable::lockedOutlineColor);
  f.Field("weaponHighlightColor", &VOUIEquippable::weaponHighlightColor);
  f.Field("perkHightlightColor", &VOUIEquippable::perkHightlightColor);
  f.Field("mutatorHighlightColor", &VOUIEquippable::mutatorHighlightColor);
  f.Field("etDefaultMid", &VOUIEquippable::etDefaultMid);
  f.Field("etDefaultHigh", &VOUIEquippable::etDefaultHigh);
  f.Field("highlightIconColor", &VOUIEquippable::highlightIconColor);
  f.Field("lockIcon", &VOUIEquippable::lockIcon);
  f.Field("selectedForLoadout", &VOUIEquippable::selectedForLoadout);
  f.Field("highlightBGColor", &VOUIEquippable::highlightBGColor);
  f.Field("defaultBGColor", &VOUIEquippable::defaultBGColor);
  f.Field("defaultIconColor", &VOUIEquippable::defaultIconColor);
  f.Field("locked", &VOUIEquippable::locked);
  f.Method("Pick", &VOUIEquippable::Pick);
  f.Method("UnPick", &VOUIEquippable::UnPick);
}

// Being const, this cannot build the default style first as VOUIOutlineTile's version does; it
// returns whatever outline colour the style holds at the time.
eng::Color VOUIEquippable::GetDefaultOutlineColor() const {
  return backgroundImg ? defaultStyle.outlineColor : eng::Color::White();
}

// The three kind tests look at the item's dynamic type. A cast of a null pointer gives null, so a
// tile without an item is none of the three.
bool VOUIEquippable::isWeapon() const {
  return dynamic_cast<const EquippableWeapon*>(equippableData.get()) != nullptr;
}
bool VOUIEquippable::isPerk() const {
  return dynamic_cast<const EquippablePerk*>(equippableData.get()) != nullptr;
}
bool VOUIEquippable::isMutator() const {
  return dynamic_cast<const EquippableMutation*>(equippableData.get()) != nullptr;
}

// An empty tile or an item of another kind gets white for both colours. Only the background colour
// is painted now; the highlight is stored for Pick.
void VOUIEquippable::ShowTypeColours() {
  eng::Color bg = eng::Color::White(), highlight = eng::Color::White();
  if (isWeapon()) {
    bg = weaponBgColor;
    highlight = weaponHighlightColor;
  } else if (isPerk()) {
    bg = perkBgColor;
    highlight = perkHightlightColor;
  } else if (isMutator()) {
    bg = mutatorBgColor;
    highlight = mutatorHighlightColor;
  }
  if (eng::RoundedImage* b = backgroundImg.get()) b->SetColor(bg);
  highlightBGColor = highlight;
}

// Pick overwrites the colours on the images, so UnPick needs these copies. Call it after the tile
// is painted and while it is not picked, or the highlight would be stored as the default.
void VOUIEquippable::RememberDefaults() {
  if (const eng::RoundedImage* b = backgroundImg.get()) defaultBGColor = b->color;
  if (const eng::Image* icon = iconImg.get()) defaultIconColor = icon->color;
}

// With a fixed loadout, an item in it shows normally even if still locked, an unlocked item
// outside it is greyed, and a locked one outside it gets the lock. Without one, only being
// unlocked matters. overrideShow shows the item in every case, and a null item otherwise ends
// behind the lock.
void VOUIEquippable::SetData(std::shared_ptr<Equippable> e, bool loadoutIsFixed,
                             bool overrideShow, const LevelInfo* levelInfo) {
  equippableData = std::move(e);
  // The parameter is empty after the move, so the rest reads through this pointer, which
  // equippableData keeps alive.
  const Equippable* item = equippableData.get();
  // Membership is tested by pointer: an equal copy of a fixed item would not count as part of the
  // loadout.
  bool inFixed = false;
  if (levelInfo && item)
    for (const std::shared_ptr<Equippable>& fixed : levelInfo->fixedLoadout)
      if (fixed.get() == item) inFixed = true;
  const bool unlocked = item && item->IsUnlocked();
  const bool available = unlocked || (loadoutIsFixed && inFixed);
  const bool outsideFixed = loadoutIsFixed && !inFixed;
  eng::Image* icon = iconImg.get();
  eng::RoundedImage* bg = backgroundImg.get();
  if (overrideShow || (available && !outsideFixed)) {
    // This branch writes the sprite and the type colours only; the icon's tint and the outline
    // stay as they are.
    ShowIcon(icon, item ? LoadTileSprite(item->icon) : nullptr);
    ShowTypeColours();
  } else {
    // An unlocked item this level's fixed loadout leaves out shows itself greyed; anything
    // else hides behind the lock.
    const bool greyed = available && outsideFixed;
    ShowIcon(icon, greyed && item ? LoadTileSprite(item->icon) : lockIcon);
    if (icon) icon->SetColor(lockedOutlineColor);
    if (bg) {
      bg->SetColor(lockedBgColor);
      bg->SetOutlineColor(lockedOutlineColor);
    }
    // A greyed item is not marked as locked, only one hidden behind the lock.
    if (!greyed) locked = true;
  }
  // Runs after both branches, so unpicking a greyed or locked tile brings back its locked colours,
  // not those of its kind.
  RememberDefaults();
}

void VOUIEquippable::SetDataEternalTrials(std::shared_ptr<Equippable> e) {
  equippableData = std::move(e);
  const Equippable* item = equippableData.get();
  eng::Image* icon = iconImg.get();
  eng::RoundedImage* bg = backgroundImg.get();
  ShowIcon(icon, item ? LoadTileSprite(item->icon) : nullptr);
  bool disabled = false;
  // Only perks can be disabled in a run, so weapons, mutators and empty tiles skip the lookup and
  // take the enabled look.
  if (isPerk()) {
    const EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    for (const std::shared_ptr<EquippablePerk>& perk : run.disabledPerks)
      if (perk.get() == item) disabled = true;
  }
  if (disabled) {
    if (icon) icon->SetColor(lockedOutlineColor);
    // Both highlight colours are set to the locked ones, so picking a disabled perk does not
    // change how it looks.
    highlightIconColor = lockedOutlineColor;
    if (bg) {
      bg->SetOutlineColor(lockedOutlineColor);
      bg->SetColor(lockedBgColor);
    }
    highlightBGColor = lockedBgColor;
  } else {
    ShowTypeColours();
    if (icon) icon->SetColor(etDefaultMid);
    if (bg) bg->SetOutlineColor(etDefaultMid);
    // The icon rests at etDefaultMid, which RememberDefaults stores below for UnPick, and
    // brightens to this colour when picked.
    highlightIconColor = etDefaultHigh;
  }
  RememberDefaults();
  InitializeDefaultStyle();  // the outline changed: the default look follows it
}

// Shows the item with no check of unlocks, loadout or run. The icon's tint, the outline and
// highlightIconColor are left as they were.
void VOUIEquippable::SetDataSimple(std::shared_ptr<Equippable> e) {
  equippableData = std::move(e);
  const Equippable* item = equippableData.get();
  ShowIcon(iconImg.get(), item ? LoadTileSprite(item->icon) : nullptr);
  ShowTypeColours();
  RememberDefaults();
}

// Leaves the remembered defaults alone, so picking twice changes nothing more and UnPick still
// finds the resting colours.
void VOUIEquippable::Pick() {
  if (eng::RoundedImage* bg = backgroundImg.get()) bg->SetColor(highlightBGColor);
  if (eng::Image* icon = iconImg.get()) icon->SetColor(highlightIconColor);
  selectedForLoadout = true;
}

void VOUIEquippable::UnPick() {
  if (eng::RoundedImage* bg = backgroundImg.get()) bg->SetColor(defaultBGColor);
  if (eng::Image* icon = iconImg.get()) icon->SetColor(defaultIconColor);
  selectedForLoadout = false;
}

// ---- Unit groups ----

void UnitInfo::Describe(eng::Fields<UnitInfo>& f) {
  f.Field("unitIcon", &UnitInfo::unitIcon);
  f.Field("unitName", &UnitInfo::unitName);
  f.Field("unitDescription", &UnitInfo::unitDescription);
  f.Field("unitCount", &UnitInfo::unitCount);
  f.Field("eliteUnit", &UnitInfo::eliteUnit);
  f.Field("maxHP", &UnitInfo::maxHP);
  f.Field("speed", &UnitInfo::speed);
  f.Field("range", &UnitInfo::range);
  f.Field("attackDamage", &UnitInfo::attackDamage);
  f.Field("attackCooldown", &UnitInfo::attackCooldown);
  f.Field("projectileSpeed", &UnitInfo::projectileSpeed);
}

void VOUIUnit::Describe(eng::Fields<VOUIUnit>& f) {
  f.Base<VOUIOutlineTile>();
  f.Field("defaultBGColor", &VOUIUnit::defaultBGColor);
  f.Field("highlightBGColor", &VOUIUnit::highlightBGColor);
  f.Field("defaultIconColor", &VOUIUnit::defaultIconColor);
  f.Field("highlightIconColor", &VOUIUnit::highlightIconColor);
  f.Field("originalIconColor", &VOUIUnit::originalIconColor);
  f.Field("backgroundEliteImg", &VOUIUnit::backgroundEliteImg);
  f.Field("numberBg", &VOUIUnit::numberBg);
  f.Field("originalBackground", &VOUIUnit::originalBackground);
  f.Field("lockIcon", &VOUIUnit::lockIcon);
  f.Field("numberText", &VOUIUnit::numberText);
  f.Field("selectedForLoadout", &VOUIUnit::selectedForLoadout);
  f.Field("locked", &VOUIUnit::locked);
}

// The inherited style methods paint only backgroundImg, so the elite background and the number's
// backing are kept in step here. The number's backing takes the outline colour as its fill.
void VOUIUnit::CopyOutline(const eng::Color& outline) {
  if (eng::RoundedImage* elite = backgroundEliteImg.get()) elite->SetOutlineColor(outline);
  if (eng::RoundedImage* number = numberBg.get()) number->SetColor(outline);
}

void VOUIUnit::ApplyStyle(const Style& style) {
  VOUIOutlineTile::ApplyStyle(style);
  CopyOutline(style.outlineColor);
}

void VOUIUnit::Interpolate(const Style& from, const Style& to, float v) {
  VOUIOutlineTile::Interpolate(from, to, v);
  // Reads back the colour the inherited call has just blended, so the order matters and the blend
  // is not computed twice. Without a background nothing is copied.
  if (const eng::RoundedImage* bg = backgroundImg.get()) CopyOutline(bg->outlineColor);
}

// The shared part of binding an enemy or player group. A tile can be bound again and again,
// switching between elite and normal. showIcon is called unchecked, so it must hold a function.
void VOUIUnit::Bind(int count, bool elite, const std::function<void()>& showIcon) {
  if (!boundOnce_) {
    // The normal look, remembered before any elite binding changes it.
    boundOnce_ = true;
    originalBackground = backgroundImg;
    // Taken from the field, not from the image, and so before defaultIconColor is overwritten
    // further down.
    originalIconColor = defaultIconColor;
  }
  showIcon();
  if (const eng::RoundedImage* bg = backgroundImg.get()) defaultBGColor = bg->color;
  eng::Image* icon = iconImg.get();
  if (icon) defaultIconColor = icon->color;
  if (eng::Text* number = numberText.get()) number->SetText(std::to_string(count));
  eng::RoundedImage* eliteBg = backgroundEliteImg.get();
  // backgroundImg may point at the elite image after an earlier binding, so the normal one is
  // fetched from the remembered reference. Otherwise a tile bound as elite and then as normal
  // could not find its way back.
  eng::RoundedImage* normalBg = originalBackground.get();
  if (eliteBg) eliteBg->gameObject().SetActive(elite);
  if (normalBg) normalBg->gameObject().SetActive(!elite);
  if (elite) {
    // Pointing backgroundImg at the visible background makes the inherited style methods paint
    // that one. If the tile has no elite image the reference becomes empty and those methods do
    // nothing.
    backgroundImg = eliteBg;
    if (icon) icon->SetColor(kEliteIconColor);
  } else {
    backgroundImg = normalBg;
    if (icon) icon->SetColor(originalIconColor);
  }
  // Read again after tinting, so the default matches what is shown: kEliteIconColor for an elite
  // group, originalIconColor for a normal one.
  if (icon) defaultIconColor = icon->color;
}

void VOUIEnemy::Describe(eng::Fields<VOUIEnemy>& f) {
  f.Base<VOUIUnit>();
  f.Field("enemyInfoData", &VOUIEnemy::enemyInfoData);
  f.Field("defaultEnemySprite", &VOUIEnemy::defaultEnemySprite);
  f.Field("arachnophobiaSprite", &VOUIEnemy::arachnophobiaSprite);
  f.Method("SetSpriteIcon", &VOUIEnemy::SetSpriteIcon);
}

void VOUIEnemy::SetDataSimple(const WaveEnemyInfo& e) {
  // Stored before Bind because the callback reads the member, not the parameter.
  enemyInfoData = e;
  Bind(e.enemyCount, e.eliteEnemy, [this] {
    // Both pictures are loaded while binding, so a change of the setting only swaps sprites and
    // loads nothing.
    defaultEnemySprite = LoadTileSprite(enemyInfoData.enemyIcon);
    arachnophobiaSprite = LoadTileSprite(enemyInfoData.AltEnemyIcon);
    SetSpriteIcon();
  });
}

// The alternative picture needs both a loaded sprite and the mode switched on; an enemy without
// one keeps its normal picture in either mode.
void VOUIEnemy::SetSpriteIcon() {
  ShowIcon(iconImg.get(), arachnophobiaSprite && ArachnophobiaOn() ? arachnophobiaSprite
                                                                   : defaultEnemySprite);
}

void VOUIEnemy::Start() {
  // Without a settings manager at this point nothing is connected, and the picture then follows
  // the mode only when data is set.
  if (SettingsManager* settings = SettingsManager::instance.get())
    arachnophobia_ = settings->onArachnophobiaModeChange.Connect([this] { SetSpriteIcon(); });
}

// The connected callback holds this tile's pointer, so it is cut here; a later change of the
// setting would otherwise call into a destroyed tile.
void VOUIEnemy::OnDestroy() { arachnophobia_.Disconnect(); }

void VOUIPlayerUnit::Describe(eng::Fields<VOUIPlayerUnit>& f) {
  f.Base<VOUIUnit>();
  f.Field("enemyInfoData", &VOUIPlayerUnit::enemyInfoData);
}

void VOUIPlayerUnit::SetDataSimple(const UnitInfo& e) {
  enemyInfoData = e;
  // A player unit carries its sprite directly, so there is no path to load and no alternative
  // picture to choose.
  Bind(e.unitCount, e.eliteUnit, [this] { ShowIcon(iconImg.get(), enemyInfoData.unitIcon); });
}

// ---- Upgrade branches ----

void VOUIUpgradeChoiceStyle::Describe(eng::Fields<VOUIUpgradeChoiceStyle>& f) {
  f.Field("scale", &VOUIUpgradeChoiceStyle::scale);
  f.Field("outlineColor", &VOUIUpgradeChoiceStyle::outlineColor);
  f.Field("bgColor", &VOUIUpgradeChoiceStyle::bgColor);
  f.Field("animationCurve", &VOUIUpgradeChoiceStyle::animationCurve);
  f.Field("animationDuration", &VOUIUpgradeChoiceStyle::animationDuration);
}

void VOUIUpgradeChoice::Describe(eng::Fields<VOUIUpgradeChoice>& f) {
  f.Base<SelectionLookElement<VOUIUpgradeChoiceStyle>>();
  f.Field("lockedBgColor", &VOUIUpgradeChoice::lockedBgColor);
  f.Field("lockedOutlineColor", &VOUIUpgradeChoice::lockedOutlineColor);
  f.Field("backgroundImg", &VOUIUpgradeChoice::backgroundImg);
  f.Field("iconImg", &VOUIUpgradeChoice::iconImg);
  f.Field("lockIcon", &VOUIUpgradeChoice::lockIcon);
  f.Field("defaultBgColor", &VOUIUpgradeChoice::defaultBgColor);
  f.Field("defaultIconColor", &VOUIUpgradeChoice::defaultIconColor);
  f.Field("locked", &VOUIUpgradeChoice::locked);
}

eng::Image* VOUIUpgradeChoice::IconImg() const { return iconImg.get(); }

void VOUIUpgradeChoice::SetData(Choice* choice) {
  // A plain pointer: the tile does not own the choice, which must outlive any use of choiceData. A
  // null choice clears the pointer and leaves the look and the locked flag untouched.
  choiceData = choice;
  if (!choice) return;
  eng::Image* icon = iconImg.get();
  // Either reason is enough: a branch that could be picked but is disabled in this mode gets the
  // same lock.
  if (!choice->CanBePicked() || choice->disabledInThisMode) {
    ShowIcon(icon, lockIcon);
    if (icon) icon->SetColor(lockedOutlineColor);
    if (eng::RoundedImage* bg = backgroundImg.get()) {
      bg->SetColor(lockedBgColor);
      bg->SetOutlineColor(lockedOutlineColor);
    }
    // Selected, the locked tile keeps its locked colours.
    selectedStyle.bgColor = lockedBgColor;
    // ApplyStyle also tints the icon with the outline colour, so this keeps the lock picture in
    // its locked colour too.
    selectedStyle.outlineColor = lockedOutlineColor;
    locked = true;
    return;
  }
  // All three conditions are needed. A branch flagged for the mode but without an alternative
  // picture falls back to its normal icon.
  const bool alt = choice->hasArachnophobiaMode && choice->altIcon && ArachnophobiaOn();
  // A branch without a picture keeps the tile's authored one.
  if (std::shared_ptr<eng::Sprite> sprite = alt ? choice->altIcon : choice->icon) ShowIcon(icon, sprite);
}

// Captures the fill as well as the outline. Run after SetData has locked the tile, it takes the
// locked colours as the resting look.
void VOUIUpgradeChoice::InitializeDefaultStyle() {
  defaultStyle.scale = 1;
  if (const eng::RoundedImage* bg = backgroundImg.get()) {
    defaultStyle.outlineColor = bg->outlineColor;
    defaultStyle.bgColor = bg->color;
    defaultBgColor = bg->color;
  }
  // Remembered in a field of its own, because the style has no icon colour.
  if (const eng::Image* icon = iconImg.get()) defaultIconColor = icon->color;
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
}

void VOUIUpgradeChoice::ApplyStyle(const Style& style) {
  // The icon shares the outline's colour and does not depend on the background, so it is painted
  // before the early return.
  if (eng::Image* icon = iconImg.get()) icon->SetColor(style.outlineColor);
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetColor(style.bgColor);
  bg->SetOutlineColor(style.outlineColor);
  bg->transform().SetLocalScale(glm::vec3(style.scale));
}

void VOUIUpgradeChoice::Interpolate(const Style& from, const Style& to, float v) {
  const eng::Color outline = eng::Lerp(from.outlineColor, to.outlineColor, Clamp01(v));
  if (eng::Image* icon = iconImg.get()) icon->SetColor(outline);
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetColor(eng::Lerp(from.bgColor, to.bgColor, Clamp01(v)));
  bg->SetOutlineColor(outline);
  // As in VOUIOutlineTile, only the scale follows v outside 0 to 1: from 1 to 1.5 with v at -0.1
  // it dips to 0.95, while both colours stay at their starting values.
  bg->transform().SetLocalScale(glm::vec3(from.scale + (to.scale - from.scale) * v));
}

}  // namespace vostamar

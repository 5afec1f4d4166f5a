#pragma once
// Data tiles: small square widgets of the selection-look family that show game data and can be
// pointed at, selected and applied like buttons. Each binds its record, takes the colours of
// its condition (picked, locked, elite, ...) and animates its outline and scale with its state:
// - VOUIEquippable: a loadout item (weapon, perk or mutator) in the loadout, trials and pause
//   screens, with its fixed-loadout and lock decision and its pick colours;
// - VOUIPerklike: an icon tile; VOUIIncomeDisplay: the gold forecast of a night (the built
//   slots' income, each slot counted once however many tagged objects reach it, the builders'
//   guild by day, the treasure hunter's bonus, the night's reward and the interest);
// - VOUIUnit with VOUIEnemy (an enemy group of a night) and VOUIPlayerUnit (a kind of the
//   player's units): icon, count and the elite background;
// - VOUIUpgradeChoice: one branch of a build slot's upgrade, locked when it cannot be taken.
#include <functional>
#include <memory>
#include <string>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/event.h"
#include "ui/selection_look.h"
#include "waves/wave_info.h"

namespace eng {
class Image;
class RoundedImage;
class Sprite;
class Text;
}  // namespace eng

namespace vostamar {

class Equippable;
class LevelInfo;
struct Choice;

struct VOUITileStyle {
  float scale = 1;
  eng::Color outlineColor = eng::Color::White();
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.5f;
  static void Describe(eng::Fields<VOUITileStyle>& f);
};

/// The look shared by the outline tiles: the background's outline colour and its scale follow
/// the style; the default style is the background's outline as it is now, at scale 1.
class VOUIOutlineTile : public SelectionLookElement<VOUITileStyle> {
 public:
  eng::Ref<eng::RoundedImage> backgroundImg;
  eng::Ref<eng::Image> iconImg;

  eng::Image* IconImg() const;
  /// The default style's outline colour (white without a background); builds it when missing.
  eng::Color GetDefaultOutlineColor();
  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUIOutlineTile>& f);
  const char* typeName() const override { return "VOUIOutlineTile"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
};

class VOUIPerklike : public VOUIOutlineTile {
 public:
  eng::Color highlightIconColor = eng::Color::White();
  static void Describe(eng::Fields<VOUIPerklike>& f);
  const char* typeName() const override { return "VOUIPerklike"; }
};

class VOUIIncomeDisplay : public VOUIPerklike {
 public:
  static constexpr const char* kTitleKey = "Menu/Gold Income";

  eng::Ref<eng::Text> displayNumber;  ///< The forecast's total.
  int iFromBuildings = 0, iFromInterest = 0, iFromBuildersGuild = 0, iFromTreasureHunter = 0,
      iFromEnemies = 0, currentIncome = 0;

  int CurrentIncome() const { return currentIncome; }
  /// Works out the forecast for a wave number and shows its total.
  void UpdateData(int wavenumber);
  std::string GetTitle() const;
  /// A line per part (the buildings and the enemies always, the others when above 0).
  std::string GetDescription() const;
  static void Describe(eng::Fields<VOUIIncomeDisplay>& f);
  const char* typeName() const override { return "VOUIIncomeDisplay"; }
};

/// A loadout item's tile.
class VOUIEquippable : public VOUIOutlineTile {
 public:
  eng::Color weaponBgColor = eng::Color::White(), perkBgColor = eng::Color::White(),
             mutatorBgColor = eng::Color::White();
  eng::Color lockedBgColor{0.25f, 0.25f, 0.25f, 1}, lockedOutlineColor{0.5f, 0.5f, 0.5f, 1};
  eng::Color weaponHighlightColor = eng::Color::White(), perkHightlightColor = eng::Color::White(),
             mutatorHighlightColor = eng::Color::White();
  eng::Color etDefaultMid = eng::Color::White(), etDefaultHigh = eng::Color::White();
  eng::Color highlightIconColor = eng::Color::White();
  std::shared_ptr<eng::Sprite> lockIcon;  ///< Shown for a locked item.
  bool selectedForLoadout = false;
  std::shared_ptr<Equippable> equippableData;
  eng::Color highlightBGColor = eng::Color::White();
  eng::Color defaultBGColor = eng::Color::White(), defaultIconColor = eng::Color::White();
  bool locked = false;

  const std::shared_ptr<Equippable>& Data() const { return equippableData; }
  bool Locked() const { return locked; }
  bool isWeapon() const;
  bool isPerk() const;
  bool isMutator() const;
  eng::Color GetBackgroundColor() const { return selectedForLoadout ? highlightBGColor : defaultBGColor; }
  eng::Color GetIconColor() const { return selectedForLoadout ? highlightIconColor : defaultIconColor; }
  /// The default style's outline colour as it stands (this tile does not build it on asking).
  eng::Color GetDefaultOutlineColor() const;

  /// The level's loadout screen: the item in its type's colours when it may be taken (or
  /// `overrideShow`); an unlocked item the fixed loadout leaves out in locked colours, not
  /// locked; anything else behind the lock icon, locked.
  void SetData(std::shared_ptr<Equippable> e, bool loadoutIsFixed, bool overrideShow,
               const LevelInfo* levelInfo);
  /// The trials screens: the item's icon always; a perk the run switched off in locked
  /// colours, anything else in its type's colours with the trials' outline colours.
  void SetDataEternalTrials(std::shared_ptr<Equippable> e);
  /// The pause screen: the item in its type's colours.
  void SetDataSimple(std::shared_ptr<Equippable> e);
  void Pick();
  void UnPick();
  static void Describe(eng::Fields<VOUIEquippable>& f);
  const char* typeName() const override { return "VOUIEquippable"; }

 private:
  void ShowTypeColours();
  void RememberDefaults();
};

/// One kind of the player's units as the pause screen summarises it.
struct UnitInfo {
  std::shared_ptr<eng::Sprite> unitIcon;
  std::string unitName, unitDescription;
  int unitCount = 0;
  bool eliteUnit = false;
  float maxHP = 0, speed = 0, range = 0, attackDamage = 0, attackCooldown = 0, projectileSpeed = 0;
  static void Describe(eng::Fields<UnitInfo>& f);
};

/// A group tile: an icon with its count, on the elite background for an elite group.
class VOUIUnit : public VOUIOutlineTile {
 public:
  /// The icon tint of an elite group.
  static constexpr eng::Color kEliteIconColor{1, 235.0f / 255, 4.0f / 255, 1};

  eng::Color defaultBGColor = eng::Color::White(), highlightBGColor = eng::Color::White(),
             defaultIconColor = eng::Color::White(), highlightIconColor = eng::Color::White(),
             originalIconColor = eng::Color::White();
  eng::Ref<eng::RoundedImage> backgroundEliteImg, numberBg, originalBackground;
  std::shared_ptr<eng::Sprite> lockIcon;
  eng::Ref<eng::Text> numberText;  ///< The group's size.
  bool selectedForLoadout = false, locked = false;

  bool Locked() const { return locked; }
  eng::Color GetBackgroundColor() const { return selectedForLoadout ? highlightBGColor : defaultBGColor; }
  eng::Color GetIconColor() const { return selectedForLoadout ? highlightIconColor : defaultIconColor; }
  void ApplyStyle(const Style& style) override;
  static void Describe(eng::Fields<VOUIUnit>& f);
  const char* typeName() const override { return "VOUIUnit"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
  /// The shared binding: count, elite background and colours; `showIcon` puts the icon up.
  void Bind(int count, bool elite, const std::function<void()>& showIcon);

 private:
  void CopyOutline(const eng::Color& outline);
  bool boundOnce_ = false;
};

class VOUIEnemy : public VOUIUnit {
 public:
  WaveEnemyInfo enemyInfoData;
  std::shared_ptr<eng::Sprite> defaultEnemySprite, arachnophobiaSprite;

  const WaveEnemyInfo& Data() const { return enemyInfoData; }
  void SetDataSimple(const WaveEnemyInfo& e);
  /// The icon for the arachnophobia setting: the spare sprite while the mode is on.
  void SetSpriteIcon();
  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<VOUIEnemy>& f);
  const char* typeName() const override { return "VOUIEnemy"; }

 private:
  eng::Connection arachnophobia_;
};

class VOUIPlayerUnit : public VOUIUnit {
 public:
  UnitInfo enemyInfoData;

  const UnitInfo& Data() const { return enemyInfoData; }
  void SetDataSimple(const UnitInfo& e);
  static void Describe(eng::Fields<VOUIPlayerUnit>& f);
  const char* typeName() const override { return "VOUIPlayerUnit"; }
};

struct VOUIUpgradeChoiceStyle {
  float scale = 1;
  eng::Color outlineColor = eng::Color::White();
  eng::Color bgColor = eng::Color::White();
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.5f;
  static void Describe(eng::Fields<VOUIUpgradeChoiceStyle>& f);
};

/// One branch of an upgrade: its icon, or the lock for a branch that cannot be taken (which
/// keeps its locked colours in every state).
class VOUIUpgradeChoice : public SelectionLookElement<VOUIUpgradeChoiceStyle> {
 public:
  eng::Color lockedBgColor{0.25f, 0.25f, 0.25f, 1}, lockedOutlineColor{0.5f, 0.5f, 0.5f, 1};
  eng::Ref<eng::RoundedImage> backgroundImg;
  eng::Ref<eng::Image> iconImg;
  std::shared_ptr<eng::Sprite> lockIcon;
  Choice* choiceData = nullptr;  ///< The branch's own record (its slot owns it).
  eng::Color defaultBgColor = eng::Color::White(), defaultIconColor = eng::Color::White();
  bool locked = false;

  Choice* Data() const { return choiceData; }
  bool Locked() const { return locked; }
  eng::Image* IconImg() const;
  void SetData(Choice* choice);
  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUIUpgradeChoice>& f);
  const char* typeName() const override { return "VOUIUpgradeChoice"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
};

/// The sprite at a content path; none for an empty path or without content.
std::shared_ptr<eng::Sprite> LoadTileSprite(const std::string& contentPath);

}  // namespace vostamar

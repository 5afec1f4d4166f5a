#pragma once
// Data tiles: small square widgets of the selection-look family that show game data. The
// icon tile (VOUIPerklike) animates its background's outline and scale with its selection state;
// the income tile (VOUIIncomeDisplay) shows the gold forecast of a night: the built slots'
// income (each slot counted once, however many tagged objects reach it), the builders' guild by
// day, the treasure hunter's bonus, the night's reward and the interest.
#include <string>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "ui/selection_look.h"

namespace eng {
class Image;
class RoundedImage;
class Text;
}  // namespace eng

namespace vostamar {

struct VOUITileStyle {
  float scale = 1;
  eng::Color outlineColor = eng::Color::White();
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.3f;
  static void Describe(eng::Fields<VOUITileStyle>& f);
};

class VOUIPerklike : public SelectionLookElement<VOUITileStyle> {
 public:
  eng::Color highlightIconColor = eng::Color::White();
  eng::Ref<eng::RoundedImage> backgroundImg;
  eng::Ref<eng::Image> iconImg;

  eng::Image* IconImg() const;
  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUIPerklike>& f);
  const char* typeName() const override { return "VOUIPerklike"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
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

}  // namespace vostamar

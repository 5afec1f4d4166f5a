#pragma once
// The nights of an Eternal Trials offer: one row per night with its enemy groups (fewest first)
// and the starting gold, in a clamped vertical scroll view that fits the frame. The rows may bleed
// a little out of the view; fades at the top and bottom edge show that more lies that way.
#include <memory>
#include <utility>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "waves/wave_info.h"

namespace eng {
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace eng

namespace vostamar {

class UIParentResizer;
class VOUIEnemy;

/// One night: its number and a tile per enemy group.
class NightPreviewElement : public eng::Behaviour {
 public:
  eng::Template enemyTemplate;  ///< A VOUIEnemy tile.
  eng::Ref<eng::Text> number;
  std::vector<eng::Ref<VOUIEnemy>> enemyVOUIs;  ///< Reused across fills.

  /// Shows the night; its enemy entries are put in ascending order of their count (stable), and
  /// the summary keeps that order.
  void SetData(WaveInfo& waveInfo);
  /// Sorts a night's entries by ascending count, equal counts keeping their order.
  static void SortByCount(WaveInfo& waveInfo);

  void OnEnable() override;
  static void Describe(eng::Fields<NightPreviewElement>& f);
  const char* typeName() const override { return "NightPreviewElement"; }

 private:
  void Relayout();
};

class EternalTrialsMapPreview : public eng::Behaviour {
 public:
  static constexpr float MaskBleedVertical = 12;
  static constexpr float MaskBleedHorizontal = 100;
  static constexpr float ScreenBottomMargin = 20;
  static constexpr float EdgeFadeHeight = 60;
  static constexpr float EdgeFadeOverlap = 4;
  static constexpr float kScrollSensitivity = 25;

  eng::Template nightPreviewTemplate;  ///< A NightPreviewElement row.
  eng::Ref<eng::RectTransform> nightPreviewParent;
  eng::Ref<UIParentResizer> sizer;
  eng::Ref<eng::Text> goldNumber;
  std::shared_ptr<eng::Sprite> edgeFadeSprite;  ///< None: no fades.
  std::vector<eng::Ref<NightPreviewElement>> previewElements;  ///< Reused across fills.
  // Built by the preview itself.
  eng::Ref<eng::RectTransform> nightsContent, nightsViewport;
  eng::Ref<eng::ScrollRect> nightsScroll;
  eng::Ref<eng::Image> topFade, bottomFade;
  eng::Color fadeColor = eng::Color::Black();

  /// Shows one row per night and the starting gold, scrolled to the top.
  void SetData(std::vector<WaveInfo>& waveInfos, int startingGold);
  /// The viewport's height and the fades' places after the sizer changed.
  void Refit();
  void UpdateFades();
  /// The fades' alphas, top and bottom, for a scroll position and the range it may scroll.
  static std::pair<float, float> EdgeFadeAlphas(float scroll, float range);

  void Awake() override;
  static void Describe(eng::Fields<EternalTrialsMapPreview>& f);
  const char* typeName() const override { return "EternalTrialsMapPreview"; }

 private:
  void Build();
  eng::Image* MakeFade(const char* name, float rotation);
  bool built_ = false;
  eng::Connection resized_, scrolled_;
};

}  // namespace vostamar

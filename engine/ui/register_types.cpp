/*
 * Tells the content system and the animation system about the UI types. RegisterUiTypes fills the
 * registry it is given with components, assets, records, enums and a loader for one file
 * extension, each tied to a string name. The animated properties go into AnimationBindings
 * instead, which is shared by the whole process, so a static flag lets them through only once
 * while the rest is repeated for each registry.
 */
#include "engine/ui/register_types.h"

#include "engine/content/type_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/animation_bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/touch_controls.h"

namespace eng {

namespace {
// The UI properties animation clips can drive (once, however many registries are made).
void RegisterAnimatedProperties() {
  // Bindings do not belong to a registry, so a call for a second registry must not add them again.
  static bool done = false;
  if (done) return;
  done = true;
  // Each binding is a getter and a setter for one float. The setter reads the other coordinate
  // back and keeps it: with a position of (5, 7), driving x to 9 writes (9, 7). It goes through
  // SetAnchoredPosition, so the Transform is updated at once; a clip that drives both x and y
  // refreshes the rectangle twice per step.
  AnimationBindings::Register<RectTransform>(
      "anchoredPosition.x", [](RectTransform& rt) { return rt.anchoredPosition().x; },
      [](RectTransform& rt, float v) { rt.SetAnchoredPosition({v, rt.anchoredPosition().y}); });
  AnimationBindings::Register<RectTransform>(
      "anchoredPosition.y", [](RectTransform& rt) { return rt.anchoredPosition().y; },
      [](RectTransform& rt, float v) { rt.SetAnchoredPosition({rt.anchoredPosition().x, v}); });
  // This is the size delta, not the size. Under stretched anchors the parent's span is added, so a
  // value of 0 then means as wide as the span. A changed size also refreshes the children and
  // raises resized.
  AnimationBindings::Register<RectTransform>(
      "sizeDelta.x", [](RectTransform& rt) { return rt.sizeDelta().x; },
      [](RectTransform& rt, float v) { rt.SetSizeDelta({v, rt.sizeDelta().y}); });
  AnimationBindings::Register<RectTransform>(
      "sizeDelta.y", [](RectTransform& rt) { return rt.sizeDelta().y; },
      [](RectTransform& rt, float v) { rt.SetSizeDelta({rt.sizeDelta().x, v}); });
  // A canvas group's alpha, else the graphic's.
  AnimationBindings::Register<CanvasGroup>(
      "alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; });
  // Shares the name "alpha" with the group binding above; the component type tells them apart. The
  // value lives in the colour's fourth channel and is written through SetAlpha, while the group's
  // field is assigned directly.
  AnimationBindings::Register<Graphic>(
      "alpha", [](Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.SetAlpha(v); });
}
}  // namespace

// The names are literals, independent of the C++ identifiers: renaming a class leaves its
// registered name alone, and changing a literal changes the name content has to use. A new UI
// component, asset or enum needs its own entry here, since C++ does not list types by itself.
void RegisterUiTypes(TypeRegistry& r) {
  RegisterAnimatedProperties();
  r.Component<RectTransform>("RectTransform");
  r.Component<Canvas>("Canvas");
  r.Component<TouchStick>("TouchStick");
  r.Component<TouchButton>("TouchButton");
  r.Component<CanvasScaler>("CanvasScaler");
  r.Component<CanvasGroup>("CanvasGroup");
  r.Component<RectMask>("RectMask");
  r.Component<Graphic>("Graphic");
  r.Component<Image>("Image");
  r.Component<RoundedImage>("RoundedImage");
  r.Component<RawImage>("RawImage");
  r.Component<Text>("Text");
  r.Component<Localize>("Localize");
  r.Asset<FontAsset>("FontAsset");
  // Each enum table pairs a name with its value explicitly, so reordering the C++ enumerators does
  // not change what a name means. An enumerator added later has no name until it gets a row.
  r.Enum<TextHorizontalAlignment>({{"Left", TextHorizontalAlignment::Left},
                                   {"Center", TextHorizontalAlignment::Center},
                                   {"Right", TextHorizontalAlignment::Right}});
  r.Enum<TextVerticalAlignment>({{"Top", TextVerticalAlignment::Top},
                                 {"Middle", TextVerticalAlignment::Middle},
                                 {"Bottom", TextVerticalAlignment::Bottom}});
  r.Enum<TextOverflowMode>({{"Overflow", TextOverflowMode::Overflow},
                            {"Truncate", TextOverflowMode::Truncate},
                            {"Ellipsis", TextOverflowMode::Ellipsis}});
  r.Component<LayoutElement>("LayoutElement");
  r.Component<LayoutGroup>("LayoutGroup");
  r.Component<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
  r.Component<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.Component<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Component<GridLayoutGroup>("GridLayoutGroup");
  r.Component<ContentSizeFitter>("ContentSizeFitter");
  r.Component<ScrollRect>("ScrollRect");
  r.Component<GraphicRaycaster>("GraphicRaycaster");
  r.Component<EventSystem>("EventSystem");
  r.Record<RectOffset>("RectOffset");
  r.Record<SpriteRecord>("SpriteRecord");
  r.Asset<SpriteAtlas>("SpriteAtlas");
  // The return type is spelled out so that the lambda yields a pointer to the base Asset, whatever
  // pointer type LoadFile returns. Both path arguments are passed on unchanged.
  r.FileAsset(".png", [](const std::string& full, const std::string& path) -> std::shared_ptr<Asset> {
    return Sprite::LoadFile(full, path);
  });
  r.Enum<Canvas::RenderMode>({{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                              {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                              {"WorldSpace", Canvas::RenderMode::WorldSpace}});
  r.Enum<CanvasScaler::ScaleMode>(
      {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  r.Enum<CanvasScaler::ScreenMatchMode>(
      {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
       {"Expand", CanvasScaler::ScreenMatchMode::Expand},
       {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
  r.Enum<Image::Type>({{"Simple", Image::Type::Simple},
                       {"Sliced", Image::Type::Sliced},
                       {"Filled", Image::Type::Filled}});
  r.Enum<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                             {"Vertical", Image::FillMethod::Vertical},
                             {"Radial90", Image::FillMethod::Radial90},
                             {"Radial180", Image::FillMethod::Radial180},
                             {"Radial360", Image::FillMethod::Radial360}});
  // The names combine a row (Upper, Middle, Lower) with a column (Left, Center, Right), nine in
  // all. Text alignment does not use this table; it has separate horizontal and vertical enums
  // above.
  r.Enum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                      {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight},
                      {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter},
                      {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft},
                      {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}});
  // "UpperLeft" and the other corner names also occur in TextAnchor. They are separate enums with
  // separate tables, so each name must be read with the type of its field in mind.
  r.Enum<GridLayoutGroup::Corner>({{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                   {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                   {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                   {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  // A different type from RectTransform::Axis, which has the same two enumerators but is only a
  // parameter in code and is not registered here.
  r.Enum<GridLayoutGroup::Axis>({{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                 {"Vertical", GridLayoutGroup::Axis::Vertical}});
  r.Enum<GridLayoutGroup::Constraint>(
      {{"Flexible", GridLayoutGroup::Constraint::Flexible},
       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  r.Enum<ContentSizeFitter::FitMode>(
      {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
       {"MinSize", ContentSizeFitter::FitMode::MinSize},
       {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  r.Enum<ScrollRect::MovementType>({{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                    {"Clamped", ScrollRect::MovementType::Clamped}});
}

}  // namespace eng

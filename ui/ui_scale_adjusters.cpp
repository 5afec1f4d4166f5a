/*
 * Turns the interface-scale factor into a percentage and applies it to panels and labels. The
 * factor runs opposite to the percentage: the larger it is, the smaller the interface. The
 * handlers connect to the settings manager's change event in Start, while the adjusters use
 * UIScaleBlend in OnEnable to mix between two set values. Without a settings manager the factor
 * counts as 1 and no handler is connected.
 */
#include "ui/ui_scale_adjusters.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

namespace {
float Factor() {
  SettingsManager* s = SettingsManager::instance.get();
  return s ? s->UiReferenceResolutionFactor() : 1.0f;
}
eng::Event<>* ScaleChanged() {
  SettingsManager* s = SettingsManager::instance.get();
  return s ? &s->onUIScaleChange : nullptr;
}
}  // namespace

float UIScalePercentage(float factor) {
  const float lo = SettingsManager::kUiScaleMin, hi = SettingsManager::kUiScaleMax;
  // The upper limit comes first, so the result falls as the factor rises: with limits 0.8 and 1.2,
  // a factor of 0.9 gives -0.3 / -0.4 = 0.75, hence 125. Factors outside the limits stay at 50 or
  // 150.
  return 50 + 100 * eng::Clamp01((factor - hi) / (lo - hi));
}
float UIScalePercentage() { return UIScalePercentage(Factor()); }

float UIScaleBlend(float minScale, float maxScale) {
  return eng::InverseLerp(minScale, maxScale, UIScalePercentage());
}

void UIScaleHandler::Describe(eng::Fields<UIScaleHandler>&) {}

void UIScaleHandler::Start() {
  scaler = gameObject().GetComponent<eng::CanvasScaler>();
  if (eng::Event<>* e = ScaleChanged()) changed_ = e->Connect(this, [this] { Refresh(); });
}

void UIScaleHandlerWorld::Describe(eng::Fields<UIScaleHandlerWorld>&) {}

void UIScaleHandlerWorld::Start() {
  // Taken before Refresh, which overwrites the local scale; a later reading would multiply the
  // correction in twice. Only x is kept, and Refresh writes its result to all three axes.
  originScale = transform().localScale().x;
  Refresh();
  if (eng::Event<>* e = ScaleChanged()) changed_ = e->Connect(this, [this] { Refresh(); });
}

void UIScaleHandlerWorld::Refresh() {
  transform().SetLocalScale(glm::vec3(originScale * (2 - Factor())));
}

void AdjustLayoutGroupSpacingBasedOnUIScale::Describe(
    eng::Fields<AdjustLayoutGroupSpacingBasedOnUIScale>& f) {
  f.Field("minSpacing", &AdjustLayoutGroupSpacingBasedOnUIScale::minSpacing);
  f.Field("maxSpacing", &AdjustLayoutGroupSpacingBasedOnUIScale::maxSpacing);
  f.Field("minScale", &AdjustLayoutGroupSpacingBasedOnUIScale::minScale);
  f.Field("maxScale", &AdjustLayoutGroupSpacingBasedOnUIScale::maxScale);
}

// With spacings 10 and 30 for scales 100 and 150, a percentage of 125 blends by 0.5 to 20. Equal
// scales blend by 0, so minSpacing applies.
void AdjustLayoutGroupSpacingBasedOnUIScale::OnEnable() {
  if (auto* group = gameObject().GetComponent<eng::VerticalLayoutGroup>())
    group->SetSpacing(minSpacing + (maxSpacing - minSpacing) * UIScaleBlend(minScale, maxScale));
}

void AdjustSizeAndPositionBasedOnUIScale::Describe(
    eng::Fields<AdjustSizeAndPositionBasedOnUIScale>& f) {
  f.Field("useSize", &AdjustSizeAndPositionBasedOnUIScale::useSize);
  f.Field("minSize", &AdjustSizeAndPositionBasedOnUIScale::minSize);
  f.Field("maxSize", &AdjustSizeAndPositionBasedOnUIScale::maxSize);
  f.Field("useXPos", &AdjustSizeAndPositionBasedOnUIScale::useXPos);
  f.Field("minXPos", &AdjustSizeAndPositionBasedOnUIScale::minXPos);
  f.Field("maxXPos", &AdjustSizeAndPositionBasedOnUIScale::maxXPos);
  f.Field("minScale", &AdjustSizeAndPositionBasedOnUIScale::minScale);
  f.Field("maxScale", &AdjustSizeAndPositionBasedOnUIScale::maxScale);
}

void AdjustSizeAndPositionBasedOnUIScale::OnEnable() {
  const float t = UIScaleBlend(minScale, maxScale);
  if (useSize) transform().SetLocalScale(glm::vec3(minSize + (maxSize - minSize) * t));
  if (useXPos) {
    if (auto* rt = gameObject().GetComponent<eng::RectTransform>())
      rt->SetAnchoredPosition({minXPos + (maxXPos - minXPos) * t, rt->anchoredPosition().y});
  }
}

}  // namespace vostamar

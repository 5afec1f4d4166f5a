/*
 * Fills a scrolling list of nights from wave data and keeps its viewport and edge fades in step
 * with the space available. A fill makes sure the scroll view is built, reuses or instantiates
 * rows, lets each row fill its own enemy tiles, and then rewinds the list and triggers the sizer.
 * The sizer's resize event leads to Refit, while scrolling leads only to UpdateFades. Rows and
 * tiles are pooled: each fill hides the old ones and shows as many as it needs, so a shorter list
 * leaves spare ones inactive.
 */
#include "waves/eternal_trials/eternal_trials_map_preview.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "ui/ui_frame.h"
#include "ui/ui_parent_resizer.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

// ---- NightPreviewElement -----------------------------------------------------------------------

void NightPreviewElement::Describe(eng::Fields<NightPreviewElement>& f) {
  f.Field("enemyTemplate", &NightPreviewElement::enemyTemplate);
  f.Field("number", &NightPreviewElement::number);
}

void NightPreviewElement::SortByCount(WaveInfo& waveInfo) {
  // Counts of 5, 2 and 5 become 2, 5, 5, with the first 5 still ahead of the second. The caller's
  // own vector is reordered.
  std::stable_sort(waveInfo.enemies.begin(), waveInfo.enemies.end(),
                   [](const WaveEnemyInfo& a, const WaveEnemyInfo& b) {
                     return a.enemyCount < b.enemyCount;
                   });
}

void NightPreviewElement::SetData(WaveInfo& waveInfo) {
  for (const eng::Ref<VOUIEnemy>& tile : enemyVOUIs)
    if (VOUIEnemy* t = tile.get()) t->gameObject().SetActive(false);
  // The tile pool only grows: with three tiles from an earlier fill and five groups, two more are
  // made.
  while (enemyVOUIs.size() < waveInfo.enemies.size()) {
    if (!enemyTemplate.valid()) {
      eng::Log::Error("Eternal Trials preview: a night row has no enemy tile template.", this);
      // A failed creation has to leave the loop, since the pool would not grow and the condition
      // would stay true. The groups that do have a tile are still shown below.
      break;
    }
    eng::GameObject* made = eng::Instantiate(enemyTemplate, &transform());
    VOUIEnemy* tile = made ? made->GetComponentInChildren<VOUIEnemy>(true) : nullptr;
    if (!tile) {
      eng::Log::Error("Eternal Trials preview: the enemy tile template has no VOUIEnemy.", this);
      // The unusable instance already hangs under this row, so it is removed again.
      if (made) eng::Destroy(made);
      break;
    }
    enemyVOUIs.emplace_back(tile);
  }
  // Sorted before the tiles are filled, because tile i simply takes entry i.
  SortByCount(waveInfo);
  for (size_t i = 0; i < waveInfo.enemies.size() && i < enemyVOUIs.size(); ++i)
    if (VOUIEnemy* t = enemyVOUIs[i].get()) {
      t->gameObject().SetActive(true);
      t->SetDataSimple(waveInfo.enemies[i]);
    }
  if (eng::Text* n = number.get()) n->SetText(std::to_string(waveInfo.waveNumber) + ".");
  Relayout();
}

// Runs the same layout pass as a fill, so a row enabled without new data is laid out too.
void NightPreviewElement::OnEnable() { Relayout(); }

void NightPreviewElement::Relayout() {
  eng::Canvas::ForceUpdateCanvases();
  if (auto* rect = GetComponent<eng::RectTransform>())
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// ---- EternalTrialsMapPreview -------------------------------------------------------------------

void EternalTrialsMapPreview::Describe(eng::Fields<EternalTrialsMapPreview>& f) {
  using P = EternalTrialsMapPreview;
  f.Field("nightPreviewTemplate", &P::nightPreviewTemplate);
  f.Field("nightPreviewParent", &P::nightPreviewParent);
  f.Field("sizer", &P::sizer);
  f.Field("goldNumber", &P::goldNumber);
  f.Field("edgeFadeSprite", &P::edgeFadeSprite);
}

void EternalTrialsMapPreview::Awake() { Build(); }

// With a range of 200 and a scroll of 30, the top fade gets 30 / 60 = 0.5 and the bottom one 170 /
// 60, clamped to 1. A range of zero or less means that all rows fit, so neither fade shows.
std::pair<float, float> EternalTrialsMapPreview::EdgeFadeAlphas(float scroll, float range) {
  if (range <= 0) return {0.0f, 0.0f};
  return {eng::Clamp01(scroll / EdgeFadeHeight), eng::Clamp01((range - scroll) / EdgeFadeHeight)};
}

// The fade becomes a sibling of the viewport, not a child, so the viewport's mask does not clip
// it. It starts disabled and transparent until UpdateFades gives it an alpha.
eng::Image* EternalTrialsMapPreview::MakeFade(const char* name, float rotation) {
  eng::RectTransform* viewport = nightsViewport.get();
  eng::GameObject* go = eng::CreateGameObject(name, viewport->transform().parent());
  go->SetLayer(viewport->gameObject().layer());
  auto* rect = go->AddComponent<eng::RectTransform>();
  rect->SetAnchors(viewport->anchorMin(), viewport->anchorMax());
  rect->SetPivot({0.5f, 0.5f});
  rect->transform().SetLocalEulerAngles({0, 0, rotation});
  auto* image = go->AddComponent<eng::Image>();
  image->SetSprite(edgeFadeSprite);
  // The fade lies over the rows, so it must not catch the pointer in their place.
  image->raycastTarget = false;
  image->SetColor(eng::Color(fadeColor.r, fadeColor.g, fadeColor.b, 0));
  image->SetEnabled(false);
  // Drawn right after the viewport, over its rows.
  go->transform().SetSiblingIndex(viewport->transform().GetSiblingIndex() + 1);
  return image;
}

// Called by both Awake and SetData, so a fill that comes before Awake still finds its view. The
// flag is set only once the container is found; until then each call tries again.
void EternalTrialsMapPreview::Build() {
  if (built_) return;
  eng::RectTransform* content = nightPreviewParent.get();
  if (!content) {
    eng::Log::Error("Eternal Trials preview: no rows' container.", this);
    return;
  }
  built_ = true;
  nightsContent = content;
  eng::Transform* parent = content->transform().parent();
  const int place = content->transform().GetSiblingIndex();
  // The container's top edge measured from its anchor: at y 0 with pivot 0.5 and height 300 it is
  // 150. It must be read before the container is moved below, and it places the viewport, whose
  // pivot is its top edge.
  const float top = content->anchoredPosition().y + (1 - content->pivot().y) * content->height();

  eng::GameObject* viewGo = eng::CreateGameObject("Nights Viewport", parent);
  viewGo->SetLayer(content->gameObject().layer());
  auto* viewport = viewGo->AddComponent<eng::RectTransform>();
  viewport->SetAnchors({0, content->anchorMin().y}, {1, content->anchorMax().y});
  viewport->SetPivot({0.5f, 1});
  viewport->SetSizeDelta({0, content->height()});
  viewport->SetAnchoredPosition({0, top});
  auto* mask = viewGo->AddComponent<eng::RectMask>();
  // Negative padding widens the mask, so rows may be drawn 100 units past the sides and 12 past
  // the top and bottom.
  mask->padding = {-MaskBleedHorizontal, -MaskBleedVertical, -MaskBleedHorizontal,
                   -MaskBleedVertical};
  // The viewport takes the container's old place among its siblings, which keeps the drawing
  // order.
  viewGo->transform().SetSiblingIndex(place);
  nightsViewport = viewport;

  content->transform().SetParent(&viewGo->transform(), false);
  // Hung from the viewport's top centre, the content has y 0 when unscrolled and a growing y as it
  // moves up; UpdateFades reads that y as the scroll position.
  content->SetAnchors({0.5f, 1}, {0.5f, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});

  // Scrolling, the resize callback and the fade colour all depend on the sizer; without one the
  // list is only masked.
  if (UIParentResizer* s = sizer.get()) {
    eng::GameObject& sizerGo = s->gameObject();
    auto* scroll = sizerGo.AddComponent<eng::ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = eng::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = kScrollSensitivity;
    nightsScroll = scroll;
    sizerGo.AddComponent<UIFramePointerBlocker>();
    if (UIFrame* frame = GetComponentInParent<UIFrame>(true)) {
      s->clampArea = frame->GetComponent<eng::RectTransform>();
      s->clampMargin = ScreenBottomMargin;
    }
    resized_ = s->onResized.Connect(this, [this] { Refit(); });
    const eng::Graphic* graphic = sizerGo.GetComponent<eng::Graphic>();
    fadeColor = graphic ? graphic->color : eng::Color::Black();
    // Made opaque because UpdateFades multiplies this alpha by the computed one.
    fadeColor.a = 1;
    scrolled_ = scroll->onValueChanged.Connect(this, [this](glm::vec2) { UpdateFades(); });
  }
  if (edgeFadeSprite) {
    topFade = MakeFade("Top Fade", -90);
    bottomFade = MakeFade("Bottom Fade", 90);
  }
}

void EternalTrialsMapPreview::Refit() {
  eng::RectTransform* viewport = nightsViewport.get();
  eng::RectTransform* content = nightsContent.get();
  if (!viewport || !content) return;
  // The content's height is read just below, so its layout has to be current first.
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  const float overflow = sizer ? sizer->Overflow() : 0;
  // A content height of 500 with an overflow of 120 gives a viewport of 380, which leaves 120 to
  // scroll. The result never drops below zero.
  const float height = std::max(content->height() - overflow, 0.0f);
  viewport->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, height);
  const float length = EdgeFadeHeight + MaskBleedVertical + EdgeFadeOverlap;
  const float beyond = MaskBleedVertical + EdgeFadeOverlap;
  const float width = viewport->width();
  const float viewTop = viewport->anchoredPosition().y;
  // Rotated a quarter turn, a fade's length runs along its local x.
  if (eng::Image* fade = topFade.get()) {
    eng::RectTransform* r = fade->rectTransform();
    r->SetSizeDelta({length, width});
    r->SetAnchoredPosition({0, viewTop + beyond - length / 2});
  }
  if (eng::Image* fade = bottomFade.get()) {
    eng::RectTransform* r = fade->rectTransform();
    r->SetSizeDelta({length, width});
    r->SetAnchoredPosition({0, viewTop - height - beyond + length / 2});
  }
  UpdateFades();
}

void EternalTrialsMapPreview::UpdateFades() {
  eng::RectTransform* viewport = nightsViewport.get();
  eng::RectTransform* content = nightsContent.get();
  if (!viewport || !content) return;
  const auto [top, bottom] =
      EdgeFadeAlphas(content->anchoredPosition().y, content->height() - viewport->height());
  auto apply = [this](eng::Image* fade, float alpha) {
    if (!fade) return;
    // A fade that is practically transparent is switched off instead of being drawn.
    fade->SetEnabled(alpha > 0.001f);
    const eng::Color c(fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a * alpha);
    // The colour is written only when it differs, as in the middle of a long list both alphas stay
    // at 1 from one scroll event to the next.
    if (fade->color.a != c.a || fade->color.r != c.r || fade->color.g != c.g ||
        fade->color.b != c.b)
      fade->SetColor(c);
  };
  apply(topFade.get(), top);
  apply(bottomFade.get(), bottom);
}

void EternalTrialsMapPreview::SetData(std::vector<WaveInfo>& waveInfos, int startingGold) {
  Build();
  for (const eng::Ref<NightPreviewElement>& row : previewElements)
    if (NightPreviewElement* r = row.get()) r->gameObject().SetActive(false);
  eng::RectTransform* content = nightsContent.get();
  while (content && previewElements.size() < waveInfos.size()) {
    if (!nightPreviewTemplate.valid()) {
      eng::Log::Error("Eternal Trials preview: no night row template.", this);
      break;
    }
    eng::GameObject* made = eng::Instantiate(nightPreviewTemplate, &content->transform());
    // The row component must sit on the template's root; children are not searched, unlike for the
    // enemy tiles.
    NightPreviewElement* row = made ? made->GetComponent<NightPreviewElement>() : nullptr;
    if (!row) {
      eng::Log::Error("Eternal Trials preview: the night row template has no NightPreviewElement.",
                      this);
      if (made) eng::Destroy(made);
      // As with the tiles, a failure ends the loop, which could otherwise never finish.
      break;
    }
    previewElements.emplace_back(row);
  }
  for (size_t i = 0; i < waveInfos.size() && i < previewElements.size(); ++i)
    if (NightPreviewElement* row = previewElements[i].get()) {
      // Activated before its fill, so the layout pass that ends the fill runs on a visible row.
      row->gameObject().SetActive(true);
      row->SetData(waveInfos[i]);
    }
  if (eng::Text* gold = goldNumber.get())
    gold->SetText("<sprite name=coin>" + std::to_string(startingGold));
  if (eng::ScrollRect* scroll = nightsScroll.get()) {
    // Movement left over from the previous offer would carry the new list away from its top.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1);
  }
  // Also set directly, which covers a list that has no scroll view.
  if (content) content->SetAnchoredPosition({content->anchoredPosition().x, 0});
  // Triggered only after the rows are in place, since their number decides the height needed.
  if (UIParentResizer* s = sizer.get()) s->Trigger();
  UpdateFades();
}

}  // namespace vostamar

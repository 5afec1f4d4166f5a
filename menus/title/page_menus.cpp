/*
 * Switches a canvas group between shown and hidden in one step; Show, Hide and the carousel share
 * SetShown.
 */
#include "menus/title/page_menus.h"

#include "engine/content/fields.h"
#include "engine/ui/canvas.h"

namespace vostamar {

void PageMenus::Describe(eng::Fields<PageMenus>& f) {
  f.Field("startHidden", &PageMenus::startHidden);
  f.Field("group", &PageMenus::group);
}

// Sets all three values together, because alpha alone would leave an invisible menu catching
// clicks.
void PageMenus::SetShown(eng::CanvasGroup* g, bool shown) {
  if (!g) return;
  g->alpha = shown ? 1.0f : 0.0f;
  g->interactable = shown;
  g->blocksRaycasts = shown;
}

void PageMenus::Awake() {
  if (startHidden) Hide();
}

void PageMenus::Show() { SetShown(group.get(), true); }
void PageMenus::Hide() { SetShown(group.get(), false); }

}  // namespace vostamar

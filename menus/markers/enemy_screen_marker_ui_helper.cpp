/*
 * Holds references to the parts of a marker widget, which ScreenMarker copies or drives, and
 * switches the widget between its regular and elite looks.
 */
#include "menus/markers/enemy_screen_marker_ui_helper.h"

#include "engine/content/fields.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void EnemyScreenMarkerUIHelper::Describe(eng::Fields<EnemyScreenMarkerUIHelper>& f) {
  f.Field("defaultMarkerParent", &EnemyScreenMarkerUIHelper::defaultMarkerParent);
  f.Field("defaultRegularBackground", &EnemyScreenMarkerUIHelper::defaultRegularBackground);
  f.Field("defaultEliteBackground", &EnemyScreenMarkerUIHelper::defaultEliteBackground);
  f.Field("enemyIcon", &EnemyScreenMarkerUIHelper::enemyIcon);
  f.Field("enemyNumber", &EnemyScreenMarkerUIHelper::enemyNumber);
}

void EnemyScreenMarkerUIHelper::SetElite(bool isElite) {
  eng::Graphic* regular = defaultRegularBackground.get();
  if (!regular) return;
  // The two backgrounds get opposite states on every call that reaches here, so repeating a call
  // with the same flag changes nothing.
  regular->SetEnabled(!isElite);
  if (eng::Graphic* elite = defaultEliteBackground.get()) elite->SetEnabled(isElite);
  // The assignment replaces the icon's whole colour, alpha included.
  if (isElite)
    if (eng::Image* icon = enemyIcon.get()) icon->color = kEliteTint;
}

}  // namespace vostamar

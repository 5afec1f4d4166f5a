/*
 * Keeps a creation-ordered list of the living helpers and a shared `instance` that refers to one
 * of them. Awake appends the helper and claims `instance` only while it is vacant; OnDestroy takes
 * the helper off the list and passes `instance` to the front entry.
 */
#include "menus/markers/screen_marker_canvas_helper.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/ui/rect_transform.h"

namespace vostamar {

eng::Ref<ScreenMarkerCanvasHelper> ScreenMarkerCanvasHelper::instance;

void ScreenMarkerCanvasHelper::Describe(eng::Fields<ScreenMarkerCanvasHelper>& f) {
  f.Field("ownRT", &ScreenMarkerCanvasHelper::ownRT);
}

std::vector<eng::Ref<ScreenMarkerCanvasHelper>>& ScreenMarkerCanvasHelper::Created() {
  static std::vector<eng::Ref<ScreenMarkerCanvasHelper>> created;
  return created;
}

float ScreenMarkerCanvasHelper::Height() const { return ownRT ? ownRT->height() : 0; }
float ScreenMarkerCanvasHelper::Width() const { return ownRT ? ownRT->width() : 0; }

void ScreenMarkerCanvasHelper::Awake() {
  auto& created = Created();
  std::erase_if(created, [](const eng::Ref<ScreenMarkerCanvasHelper>& h) { return !h; });
  created.emplace_back(this);
  if (!instance) instance = this;
}

void ScreenMarkerCanvasHelper::OnDestroy() {
  auto& created = Created();
  std::erase_if(created, [this](const eng::Ref<ScreenMarkerCanvasHelper>& h) {
    return !h || h.get() == this;
  });
  // With A, B and C created in that order, losing B leaves `instance` on A, and losing A
  // afterwards hands it to C.
  if (instance.get() == this || !instance)
    instance = created.empty() ? eng::Ref<ScreenMarkerCanvasHelper>() : created.front();
}

}  // namespace vostamar

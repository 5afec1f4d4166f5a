#include "menus/hud/building_range_indicator.h"

#include <algorithm>

#include "combat/auto_attack.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/draw.h"

namespace vostamar {

void BuildingRangeIndicator::Describe(eng::Fields<BuildingRangeIndicator>& f) {
  f.Field("ringColor", &BuildingRangeIndicator::ringColor);
  f.Field("ringThickness", &BuildingRangeIndicator::ringThickness);
  f.Field("onActivate", &BuildingRangeIndicator::onActivate);
  f.Field("onDeactivate", &BuildingRangeIndicator::onDeactivate);
  f.Method("Activate", &BuildingRangeIndicator::Activate);
  f.Method("Deactivate", &BuildingRangeIndicator::Deactivate);
}

void BuildingRangeIndicator::Activate() {
  active_ = true;
  onActivate.Invoke();
}

void BuildingRangeIndicator::Deactivate() {
  active_ = false;
  onDeactivate.Invoke();
}

int BuildingRangeIndicator::Ranges(float* out, int capacity) const {
  eng::Transform* parent = transform().parent();
  const eng::GameObject& building = parent ? parent->gameObject() : gameObject();
  int n = 0;
  for (AutoAttack* attack : building.GetComponentsInChildren<AutoAttack>(true)) {
    for (const TargetPriority& rule : attack->targetPriorities) {
      if (rule.range <= 0 || n >= capacity) continue;
      if (std::find(out, out + n, rule.range) == out + n) out[n++] = rule.range;
    }
  }
  std::sort(out, out + n, [](float a, float b) { return a > b; });
  return n;
}

void BuildingRangeIndicator::LateUpdate() {
  if (!active_ || !eng::Draw::active()) return;
  float ranges[8];
  const int n = Ranges(ranges, 8);
  eng::Transform* parent = transform().parent();
  const glm::vec3 centre = (parent ? parent : &transform())->position() + glm::vec3(0, 0.05f, 0);
  for (int i = 0; i < n; ++i)
    eng::Draw::Ring(centre, {0, 1, 0}, ranges[i], ringThickness, ringColor.vec4(), 64);
}

}  // namespace vostamar

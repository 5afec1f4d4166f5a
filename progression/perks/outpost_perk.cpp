/*
 * Picks tower slots that depend on an outpost, ranks them by distance from this object and builds
 * the first few in a coroutine. The work is spread over frames, with each slot activated in one
 * frame and built in the next, so every slot is held by reference and looked up again after a
 * wait.
 */
#include "progression/perks/outpost_perk.h"

#include <algorithm>
#include <vector>

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void OutpostPerk::Describe(eng::Fields<OutpostPerk>& f) {
  f.Field("buildSlot", &OutpostPerk::buildSlot);
  f.Field("numberOfTowersToActivate", &OutpostPerk::numberOfTowersToActivate);
}

void OutpostPerk::OnEnable() {
  PerkManager* perks = PerkManager::instance();
  if (perks && perks->OutpostEquipped()) StartCoroutine(BuildFreeTowers());
}

eng::Coroutine OutpostPerk::BuildFreeTowers() {
  for (int i = 0; i < 3; ++i) co_await eng::NextFrame();
  BuildSlot* outpost = perk_patch::Target(*this, buildSlot, "buildSlot");
  if (!outpost) co_return;
  const glm::vec3 own = transform().position();
  struct Candidate {
    eng::Ref<BuildSlot> slot;
    float distance;
  };
  std::vector<Candidate> towers;
  // Towers are recognised by "Tower" in the object's name, case-sensitive, so renaming a slot's
  // object can add it to or drop it from the choice.
  for (const eng::Ref<BuildSlot>& ref : outpost->builtSlotsThatRelyOnThisBuilding)
    if (BuildSlot* s = ref.get(); s && s->gameObject().name().find("Tower") != std::string::npos)
      towers.push_back({ref, glm::distance(own, s->transform().position())});
  // Farthest first; slots at equal distance keep their order in the outpost's list.
  std::stable_sort(towers.begin(), towers.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size.
  const size_t n =
      std::min(towers.size(), static_cast<size_t>(std::max(numberOfTowersToActivate, 0)));
  for (size_t i = 0; i < n; ++i) {
    // Refs: a slot removed during the waits is passed over.
    BuildSlot* slot = towers[i].slot.get();
    // With a count of 2 and the farthest slot already built, only the second is built; no third
    // one takes its place.
    if (!slot || slot->Level() > 0) continue;  // a built slot still counts
    slot->ActivateIgrnoringActivatorLevel();
    co_await eng::NextFrame();
    if ((slot = towers[i].slot.get()) != nullptr) slot->TryToBuildOrUpgradeAndPay(nullptr, false);
    co_await eng::NextFrame();
  }
}

}  // namespace vostamar

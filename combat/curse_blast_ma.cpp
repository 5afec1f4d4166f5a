#include "combat/curse_blast_ma.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"

namespace vostamar {

eng::Ref<CurseBlastMA> CurseBlastMA::instance;

void CurseBlastMA::Describe(eng::Fields<CurseBlastMA>& f) {
  f.Field("cursedMarkerTemplate", &CurseBlastMA::cursedMarkerTemplate);
}

void CurseBlastMA::Awake() { instance = this; }

bool CurseBlastMA::IsCursed(const Hp* hp) const {
  return std::any_of(cursedHps.begin(), cursedHps.end(),
                     [hp](const eng::Ref<Hp>& r) { return r.get() == hp; });
}

void CurseBlastMA::AddCursedHp(Hp* hp, Weapon* immediatelyDamageEverybodyWith,
                               TaggedObject* attacked, float damageMultiplyer) {
  if (immediatelyDamageEverybodyWith && !walking_) {
    // A snapshot, walked once: the damage may curse again (a curse effect on that weapon), which
    // must add to the list rather than walk it a second time.
    walking_ = true;
    const std::vector<eng::Ref<Hp>> snapshot = cursedHps;
    for (const auto& ref : snapshot)
      if (Hp* cursed = ref.get())
        immediatelyDamageEverybodyWith->DealDamage(cursed, damageMultiplyer, nullptr, false);
    walking_ = false;
  }
  if (!hp || !hp->alive() || IsCursed(hp)) return;
  cursedHps.emplace_back(hp);
  if (attacked && attacked->alive()) {
    attacked->AddTag(ETag::VodooCursed);
    cursedTags.emplace_back(attacked);
  }
  if (cursedMarkerTemplate.valid()) {
    eng::GameObject* marker = eng::Instantiate(cursedMarkerTemplate, &hp->transform());
    if (marker) {
      marker->transform().SetLocalPosition(glm::vec3(0));
      marker->transform().SetRotation(glm::quat(1, 0, 0, 0));
      cursedMarkers.emplace_back(marker);
    }
  }
}

void CurseBlastMA::ClearCurses() {
  cursedHps.clear();
  for (auto& t : cursedTags)
    if (TaggedObject* tagged = t.get()) tagged->RemoveTag(ETag::VodooCursed);
  cursedTags.clear();
  for (auto& m : cursedMarkers)
    if (eng::GameObject* marker = m.get()) eng::Destroy(marker);
  cursedMarkers.clear();
}

}  // namespace vostamar

/*
 * Strips the PlayerOwned tag from one tag carrier when the perk is equipped.
 */
#include "progression/perks/perk_indestructible.h"

#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkIndestructible::Describe(eng::Fields<PerkIndestructible>& f) {
  f.Field("indestructiblePerk", &PerkIndestructible::indestructiblePerk);
}

void PerkIndestructible::Start() {
  perk_patch::ApplyAndRemove(*this, indestructiblePerk.get(), [&] {
    // The search stops at one carrier and skips inactive ones; finding none changes nothing and
    // logs nothing.
    if (TaggedObject* tagged = GetComponentInChildren<TaggedObject>(false))
      tagged->RemoveTag(TagManager::ETag::PlayerOwned);
  });
}

}  // namespace vostamar

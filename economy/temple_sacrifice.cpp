/*
 * Deals overwhelming damage to every listed player unit at dusk and multiplies the shared respawn
 * speed until dawn divides it back. The ref taken at dusk makes dawn restore the same object.
 */
#include "economy/temple_sacrifice.h"

#include <vector>

#include "combat/hp.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "engine/content/fields.h"

namespace vostamar {

void TempleSacrifice::Describe(eng::Fields<TempleSacrifice>& f) {
  f.Base<TempleUpgrade>();
  f.Field("unitRespawnSpeedMulti", &TempleSacrifice::unitRespawnSpeedMulti);
}

void TempleSacrifice::EnableEffectAtDusk() {
  std::vector<eng::Ref<Hp>> army;
  if (const TagManager* tags = TagManager::instance.get())
    for (TaggedObject* unit : tags->PlayerUnits())
      if (unit)
        if (Hp* hp = unit->Hp()) army.emplace_back(hp);
  // Going down may change the registry's list, so the walk is over refs taken first.
  for (const eng::Ref<Hp>& ref : army)
    if (Hp* hp = ref.get()) hp->TakeDamage(kSacrificeDamage, nullptr, false, true);
  smith_ = BlacksmithUpgrades::instance;
  // Multiplying lets other changes made overnight survive: 1 becomes 3, a later 1.2 factor makes
  // 3.6, and dawn leaves 1.2.
  if (BlacksmithUpgrades* smith = smith_.get()) smith->unitRespawnSpeedMulti *= unitRespawnSpeedMulti;
}

void TempleSacrifice::DisableEffectAtDawn() {
  if (BlacksmithUpgrades* smith = smith_.get()) smith->unitRespawnSpeedMulti /= unitRespawnSpeedMulti;
}

}  // namespace vostamar

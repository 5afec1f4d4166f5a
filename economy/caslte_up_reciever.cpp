/*
 * Subscribes at start to one slot's early upgrade event and hands that slot to the castle upgrade.
 */
#include "economy/caslte_up_reciever.h"

#include "economy/build_slot.h"
#include "economy/upgrade_castle_up.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void CaslteUpReciever::Describe(eng::Fields<CaslteUpReciever>& f) {
  f.Field("buildSlot", &CaslteUpReciever::buildSlot);
}

void CaslteUpReciever::Start() {
  BuildSlot* slot = buildSlot.get();
  if (!slot) {
    eng::Log::Warning("CaslteUpReciever on '" + gameObject().name() + "' has no build slot.", this);
    return;
  }
  // Both objects are looked up when the event fires, so an UpgradeCastleUp that appears after
  // Start still takes effect, and without one nothing happens.
  upgraded_ = slot->OnUpgradeEarly.Connect(this, [this] {
    BuildSlot* s = buildSlot.get();
    if (UpgradeCastleUp* castleUp = UpgradeCastleUp::instance.get(); s && castleUp)
      castleUp->DecreasePriceOfWallOrTower(*s);
  });
}

void CaslteUpReciever::OnDestroy() { upgraded_ = {}; }

}  // namespace vostamar

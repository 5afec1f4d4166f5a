#pragma once
// The outpost perk, on an outpost's slot: a few frames after the slot is switched on, the
// farthest of the tower slots that rely on it are built for free.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;

class OutpostPerk : public eng::Behaviour {
 public:
  eng::Ref<BuildSlot> buildSlot;     ///< The outpost's slot (authored).
  int numberOfTowersToActivate = 2;  ///< Tower slots considered, farthest first (2).

  static void Describe(eng::Fields<OutpostPerk>& f);
  const char* typeName() const override { return "OutpostPerk"; }
  void OnEnable() override;

  /// Waits three frames, then builds the farthest unbuilt tower slots among the first
  /// numberOfTowersToActivate (a built one still counts), a frame apart.
  eng::Coroutine BuildFreeTowers();
};

}  // namespace vostamar

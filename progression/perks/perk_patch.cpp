/*
 * Builds the error text for a perk effect without its target and only logs it, so the caller must
 * itself skip the patch.
 */
#include "progression/perks/perk_patch.h"

#include <string>

#include "engine/core/log.h"

namespace vostamar::perk_patch {

void LogMissingTarget(const eng::Behaviour& self, std::string_view field) {
  eng::Log::Error(std::string(self.typeName()) + " on '" + self.gameObject().name() + "' has no " +
                      std::string(field) + "; its perk leaves the object unpatched.",
                  &self.gameObject());
}

}  // namespace vostamar::perk_patch

#include "economy/build_slot.h"

#include "engine/content/fields.h"

namespace vostamar {

void BuildSlot::Describe(eng::Fields<BuildSlot>& f) { f.Field("level", &BuildSlot::level); }

}  // namespace vostamar

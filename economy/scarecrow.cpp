/*
 * Describes the authored scarecrow reference, the only field this marker component has.
 */
#include "economy/scarecrow.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void Scarecrow::Describe(eng::Fields<Scarecrow>& f) { f.Field("scareCrow", &Scarecrow::scareCrow); }

}  // namespace vostamar

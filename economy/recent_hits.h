#pragma once
// The enemies a trampling hero hit lately, each with the time of its hit, oldest first: an
// enemy is hit again only after its cooldown (the mount and the rolling ball share this).
#include <vector>

#include "engine/core/object.h"

namespace vostamar {

class TaggedObject;

/// Drops the destroyed enemies at once and the hits older than `cooldown` at `now`.
void ForgetOldHits(std::vector<eng::Ref<TaggedObject>>& hits, std::vector<float>& when, float now,
                   float cooldown);
/// Whether `target` is among the hits.
bool WasHitLately(const std::vector<eng::Ref<TaggedObject>>& hits, const TaggedObject* target);

}  // namespace vostamar

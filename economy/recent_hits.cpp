#include "economy/recent_hits.h"

#include <cstddef>

#include "core/tagged_object.h"

namespace vostamar {

void ForgetOldHits(std::vector<eng::Ref<TaggedObject>>& hits, std::vector<float>& when, float now,
                   float cooldown) {
  // A destroyed enemy leaves the lists at once; the rest when their cooldown is over.
  for (size_t i = hits.size(); i-- > 0;) {
    if (!hits[i]) {
      hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(i));
      when.erase(when.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  while (!when.empty() && now - when.front() > cooldown) {
    hits.erase(hits.begin());
    when.erase(when.begin());
  }
}

bool WasHitLately(const std::vector<eng::Ref<TaggedObject>>& hits, const TaggedObject* target) {
  for (const auto& hit : hits)
    if (hit.get() == target) return true;
  return false;
}

}  // namespace vostamar

#include "platform/register_types.h"

#include "engine/content/type_registry.h"
#include "platform/challege_servise.h"
#include "platform/debug/debug_controller.h"
#include "platform/map_achievements.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "platform/mobile_services/rate_us.h"

namespace vostamar {

void RegisterPlatformTypes(eng::TypeRegistry& r) {
  r.Component<AndroidSocialServices>("AndroidSocialServices");
  r.Component<RateUs>("RateUs");
  r.Component<ChallegeServise>("ChallegeServise");
  r.Component<DebugController>("DebugController");
  r.Component<MapAchievements>("MapAchievements");
}

}  // namespace vostamar

/*
 * Binds the utility components and the platform enum to text names in the type registry. A single
 * function does it in one straight pass and keeps no state of its own.
 */
#include "core/register_types.h"

#include "combat/hp.h"
#include "core/utils/disable_pooled_object_after_time.h"
#include "core/utils/enable_behaviours.h"
#include "core/utils/follow_behaviours.h"
#include "core/utils/lifetime_behaviours.h"
#include "core/utils/navmesh_bake_helper.h"
#include "core/utils/object_pools.h"
#include "core/utils/platform_disabler.h"
#include "core/utils/pooled_object.h"
#include "core/utils/time_step_behaviours.h"
#include "core/utils/time_utils.h"
#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterCoreUtilsTypes(eng::TypeRegistry& r) {
  // Each label is paired with its enumerator by hand, so reordering the enum leaves the mapping
  // intact, while a new platform has no label until a pair is added here.
  r.Enum<eng::RuntimePlatform>({{"Linux", eng::RuntimePlatform::Linux},
                                {"Windows", eng::RuntimePlatform::Windows},
                                {"MacOS", eng::RuntimePlatform::MacOS},
                                {"Android", eng::RuntimePlatform::Android},
                                {"IOS", eng::RuntimePlatform::IOS}});
  // The literal is independent of the class name. For PooledObject, TimeUtils, LimitDeltaTime and
  // FixedTimeStepChanger it equals what their typeName() returns, so a rename has to change both
  // strings to keep them equal.
  r.Component<PooledObject>("PooledObject");
  r.Component<ReturnGameObjectToPool>("ReturnGameObjectToPool");
  r.Component<ObjectPools>("ObjectPools");
  r.Component<DisablePooledObjectAfterTime>("DisablePooledObjectAfterTime");
  r.Component<TimeUtils>("TimeUtils");
  r.Component<PlatformDisabler>("PlatformDisabler");
  r.Component<SetStateWhenMacOSX>("SetStateWhenMacOSX");
  r.Component<UnparentOnStart>("UnparentOnStart");
  r.Component<FakeChildTo>("FakeChildTo");
  r.Component<CustomPositionConstraint>("CustomPositionConstraint");
  r.Component<FollowTransform>("FollowTransform");
  r.Component<FreezePositionOnEnable>("FreezePositionOnEnable");
  r.Component<DisableOnStart>("DisableOnStart");
  r.Component<EnableAllChildren>("EnableAllChildren");
  r.Component<EnableObjects>("EnableObjects");
  r.Component<DestroyOrDisableOnEnable>("DestroyOrDisableOnEnable");
  r.Component<DestroyAfter>("DestroyAfter");
  r.Component<LimitedLifetime>("LimitedLifetime");
  r.Component<LimitDeltaTime>("LimitDeltaTime");
  r.Component<FixedTimeStepChanger>("FixedTimeStepChanger");
  r.Component<NavmeshBakeHelper>("NavmeshBakeHelper");
}

}  // namespace vostamar

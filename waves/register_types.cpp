#include "waves/register_types.h"

#include "engine/content/type_registry.h"
#include "waves/enemy_spawner.h"
#include "waves/wave.h"
#include "waves/wave_info.h"

namespace vostamar {

void RegisterWavesTypes(eng::TypeRegistry& r) {
  r.Component<EnemySpawner>("EnemySpawner");
  r.Record<Wave>("Wave");
  r.Record<Spawn>("Spawn");
  r.Record<WaveInfo>("WaveInfo");
  r.Record<WaveEnemyInfo>("WaveEnemyInfo");
}

}  // namespace vostamar

#pragma once
// Registration of the combat content types: hit points, weapons, effects, projectiles,
// attackers, area and spawned attacks, and the movers.
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterCombatTypes(eng::TypeRegistry& r);

}  // namespace vostamar

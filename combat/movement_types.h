#pragma once
// Registration of the movers' content types (the enemy mover, the corner modifier, the fixed-path
// mover and their abstract base).
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterMovementTypes(eng::TypeRegistry& r);

}  // namespace vostamar

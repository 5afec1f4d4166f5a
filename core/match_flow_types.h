#pragma once
// Registration of the match-flow types: scene flow, match state, day and night, scoring.
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterMatchFlowTypes(eng::TypeRegistry& r);

}  // namespace vostamar

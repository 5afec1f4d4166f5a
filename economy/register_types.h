#pragma once
// Registration of the economy content types: the hero's interaction, coins, build slots and
// interactors, the choice of upgrade branches, and the upgrades the hero and the blacksmith buy.
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterEconomyTypes(eng::TypeRegistry& r);

}  // namespace vostamar

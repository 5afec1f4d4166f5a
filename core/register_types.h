#pragma once
// The core's content types: perks, levels, utilities, tags, saving, and the match flow. Every
// game folder registers its types in one function of this name pattern, in its own
// register_types.cpp; RegisterAllGameTypes (core/game_start.h) calls each once.
namespace eng {
class TypeRegistry;
}  // namespace eng

namespace vostamar {

void RegisterCoreTypes(eng::TypeRegistry& r);

}  // namespace vostamar

#pragma once
// The engine's three update lists: the behaviours that override FixedUpdate, Update and
// LateUpdate, each list called in its phase of the frame (docs/architecture.md, frame order).
#include <cstdint>

namespace eng {

enum class UpdateList : uint8_t { Fixed, Update, Late };
inline constexpr int kUpdateListCount = 3;

}  // namespace eng

#include "engine/platform/cursor.h"

namespace eng {

namespace {
bool cursorVisible = true;
}  // namespace

bool Cursor::visible() { return cursorVisible; }
void Cursor::SetVisible(bool visible) { cursorVisible = visible; }

}  // namespace eng

/*
 * Holds one process-wide visibility flag that starts out as visible.
 */
#include "engine/input/Cursor.h"

namespace zelv {

namespace {
bool g_visible = true;
}

bool Cursor::visible() { return g_visible; }
void Cursor::SetVisible(bool on) { g_visible = on; }

}  // namespace zelv

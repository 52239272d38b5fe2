/*
 * Sets the brush cursor by its id through the cursor registry.
 */
#include "windows/brush_cursor.h"

#include <cstdint>

#include "app/graphics/cursor_registry.h"

void set_brush_cursor() { set_cursor_by_id(kBrushCursorId, 1); }

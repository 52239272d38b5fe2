// Cursors: the black-and-white 'CURS' records and the colour 'crsr' cursors, shown through the
// Win32 layer's cursors. Both resource types are the layer's own and stored big-endian: a 'CURS'
// is the 68-byte record; a 'crsr' is that record followed by 16 x 16 0x00RRGGBB pixels (the
// record's image then only says which pixels are opaque, with the mask).
#pragma once

#include <cstdint>

#include "TbxCursor.h"
#include "win32_types.h"
#include "tbx_basics.h"

constexpr uint32_t kTbxCursorType = fourcc("CURS");
constexpr uint32_t kTbxColorCursorType = fourcc("crsr");

// The resource, its record in memory order, or null.
TbxHandle tbx_get_cursor(int16_t id);
TbxHandle tbx_get_color_cursor(int16_t id);
void tbx_set_cursor(const TbxCursor* cursor);
void tbx_set_color_cursor(TbxHandle cursor);
void tbx_show_arrow_cursor();

namespace tbx {
// The layer's standard arrow.
const TbxCursor& arrow_cursor();
// The cursor last set (null: the arrow).
HCURSOR current_native_cursor();
}  // namespace tbx

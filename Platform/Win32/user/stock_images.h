// The system's shared cursors and icons (IDC_* and IDI_*). Each is made once through the icon
// table, so DrawIcon and GetIconInfo take them like any other icon and no icon made later can
// carry the same handle value.
#pragma once

#include <cstdint>
#include <optional>

#include "backend.h"
#include "win32_types.h"

namespace plat::user {

// The shared cursor for an IDC_* number; null for other numbers.
HCURSOR stock_cursor(uintptr_t id);
// The desktop pointer a shared cursor stands for; nullopt for any other cursor.
std::optional<CursorShape> stock_cursor_shape(HCURSOR cursor);
// The shared icon for an IDI_* number; null for other numbers.
HICON stock_icon(uintptr_t id);

}  // namespace plat::user

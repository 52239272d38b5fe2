// What the layer's modal answers need of its lists: the list a dialog holds and what it shows.
#pragma once

#include <string>

#include "tbx_list.h"

namespace tbx {
// The first list made in the window that is still alive, or null.
TbxListHandle first_list_of_window(const TbxWindowRecord* window);
// The texts of every non-empty cell of the window's lists, row by row, joined by '\n'.
std::string list_rows_text(const TbxWindowRecord* window);
}  // namespace tbx

// Drags from other programs, as the window core hands them on: the OLE layer registers a handler
// that offers each step to the drop target under the point; steps it does not take go to the
// window under the point, which takes dropped files as WM_DROPFILES when it accepts files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "win32_types.h"

namespace plat {

// Returns whether a drop target took the step, with *effect its answer (DROPEFFECT bits).
using ExternalDragHandler = std::function<bool(const ExternalDrag& drag, uint32_t* effect)>;
void set_external_drag_handler(ExternalDragHandler handler);

// A drop-file list (the CF_HDROP block): the DROPFILES header, then the names in the system code
// page, each ended by a zero, the list by two. Null when memory runs out.
HGLOBAL make_file_drop_block(const std::vector<std::wstring>& paths, POINT pt, bool nonclient);

}  // namespace plat

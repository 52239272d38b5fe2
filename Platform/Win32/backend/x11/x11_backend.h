// The X11 display backend. Xlib's headers stay inside the .cpp files: their macros (None, Bool,
// Status, ...) clash with the Win32 names the layers use.
#pragma once

#include <memory>

#include "backend.h"
#include "x11/write_watch.h"

namespace plat::x11 {

// Opens display_name (nullptr: $DISPLAY); nullptr when the display cannot be opened. A write the
// server takes nothing of for write_deadline_ms gives the display up, as if the server had gone.
std::unique_ptr<Backend> make_x11_backend(const char* display_name, uint64_t write_deadline_ms = kX11WriteDeadlineMs);

}  // namespace plat::x11

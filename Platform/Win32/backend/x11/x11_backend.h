// The X11 display backend. Xlib's headers stay inside the .cpp files: their macros (None, Bool,
// Status, ...) clash with the Win32 names the layers use.
#pragma once

#include <memory>

#include "backend.h"

namespace plat::x11 {

// Opens display_name (nullptr: $DISPLAY); nullptr when the display cannot be opened.
std::unique_ptr<Backend> make_x11_backend(const char* display_name);

}  // namespace plat::x11

// Starting over within one process: what a test fixture calls between tests so that no window,
// message, timer, focus or clipboard state of one test leaks into the next.
#pragma once

#include <optional>

#include "backend.h"
#include "win32_types.h"

namespace plat {

// The installed backend with the window layer attached to its events (the layer otherwise
// attaches lazily, at its next use); null when none is installed. Call it after installing a
// backend so that wake-ups from other threads reach the new one.
Backend* attached_backend();

// Where a window's client point (0,0) lies in the pixels of surface_of_window(hwnd); nullopt
// for an invalid window.
std::optional<POINT> client_origin_in_surface(HWND hwnd);

// The backend surface that shows a window: its own for a top-level window, its top-level's for a
// child; kNoSurface for an invalid window.
SurfaceId surface_of_window(HWND hwnd);

// Destroys every window of the calling thread, empties its queue (posted messages, input, the
// quit flag and timers), forgets focus, activation, capture, key state and the pen, empties the
// clipboard and its viewer chain, and drops unused message-box answers. Call it before
// replacing the backend.
void reset_window_layer();

}  // namespace plat

// Program-wide switches of the interface that several areas read.
#pragma once

#include <cstdint>

// While set, window titles, menu events and the recent-files list are left as they are by the
// code that updates them, and a document made current does not refresh the Info palette's
// preview. 0 at start.
uint8_t& interface_busy_flag();
// While set (a native modal loop runs), position changes of the main window keep its place in
// the window order. 0 at start.
uint8_t& native_modal_active();

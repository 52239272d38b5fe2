// Where the main window stands: at start where it stood when the program last quit, moved and
// cut to fit the work area of the monitor it is on, or, the first time (or when that monitor is
// gone), the whole work area of the main monitor as the backend reports it; stored at every quit
// in the user's registry.
#pragma once

#include "win32_user.h"

// The registry key and value that keep the placement: five 32-bit little-endian values, the
// window's normal rectangle (left, top, right, bottom) and 1 when it was maximised.
constexpr const char* kMainWindowPlacementKey = "SOFTWARE\\Vantyr\\Brisal\\11.0\\Main Window";
constexpr const char* kMainWindowPlacementValue = "Placement";
constexpr int kMainWindowPlacementBytes = 20;
// A stored rectangle smaller than this is not taken.
constexpr LONG kLeastMainWindowWidth = 320;
constexpr LONG kLeastMainWindowHeight = 240;

struct MainWindowPlacement {
  RECT rect{};
  bool maximised = false;
};

MainWindowPlacement main_window_start_placement();
// The rectangle moved and cut to fit the work area of the monitor it is on; false (nothing
// changed) when it lies on no monitor.
bool fit_main_window_rect(RECT* rect);
void store_main_window_placement(HWND main_window);

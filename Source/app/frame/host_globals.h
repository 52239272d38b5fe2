// The host's program-wide values, written once while the program starts and read by the whole
// shell afterwards. Interface thread only.
#pragma once

#include <cstdint>

#include "win32_types.h"

constexpr uint32_t kLayerOptionFlags = 0x909;  // bit 0: documents are MDI children
constexpr int kWorkingFolderSize = 256;
constexpr int kHelpFilePathSize = 256;

struct HostGlobals {
  HINSTANCE programInstance = nullptr;
  HINSTANCE localisationInstance = nullptr;
  HWND mainWindow = nullptr;    // cleared when the window is destroyed
  HWND clientWindow = nullptr;  // the MDI client, or a plain child without MDI
  HACCEL accelerators = nullptr;
  const char* commandLine = nullptr;  // not copied
  char workingFolder[kWorkingFolderSize] = {};
  char helpFilePath[kHelpFilePathSize] = {};
  int showCommand = 0;
  HWND nextClipboardViewer = nullptr;
  uint32_t layerOptionFlags = kLayerOptionFlags;
  bool callbacksInstalled = false;  // the pass-through and empty callbacks are handed out
};

HostGlobals& host_globals();

// The main frame window, on which window-wide timers are set and cancelled.
inline HWND main_window_handle() { return host_globals().mainWindow; }

// The three window procedures of the program's window classes, and the handling of dropped
// files.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "win32_user.h"

// The close request of a quit nobody may be there to answer (a quit signal, the display going
// away), as the wparam of WM_CLOSE: the main window then quits unattended.
constexpr WPARAM kUnattendedCloseRequest = 0x5155;

LRESULT CALLBACK main_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK sub_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK mdi_child_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT shared_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool mdi);

void handle_dropped_files(HDROP drop);
// Tells the user that a file handed to the program (dropped, or named on its command line) is
// not opened: its name came with letters the program's code page lacks, and those were lost.
void tell_file_name_refused(const char* path);
// Tells the user why a document handed to the program from outside is not opened: a name that
// lost letters in the code page, or a file that is not there. False for any other result.
bool tell_document_not_found(const char* path, TbxResult found);
// Moves a sub window between a child of the main window, placed in its client coordinates, and a
// top-level pop-up, keeping it where it is on the screen; nothing when it already is so.
void set_window_docked(HWND hwnd, bool docked);
// The palettes dock their native windows through this.
void dock_native_window(HWND hwnd, bool docked);
// Whether the sub window is docked now (the docked flag of its extra bytes).
bool window_is_docked(HWND hwnd);
BOOL enable_last_main_menu(bool enable);
bool windows_version_is_4_or_later();


struct MainWindowState {
  HBRUSH whiteBrush = nullptr;
  uint8_t applicationActive = 0;
  uint8_t activationInProgress = 0;
  int16_t titleBarDrag = 0;
  int32_t repaintGuard = 0;
  uint8_t mouseInput = 1;
  uint8_t closeBoxSeen = 0;
};
MainWindowState& main_window_state();

// Extra bytes of the sub-window classes: the docked flag lies at byte 32.
constexpr int kSubWindowExtraBytes = 40;
constexpr int kDockedFlagOffset = 32;
constexpr UINT kInputMethodProcessKey = 229;

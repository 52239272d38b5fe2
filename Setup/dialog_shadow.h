// The intro dialog's drop shadow: a click-through layered window behind the dialog showing an
// image with its own alpha at a fixed offset from the dialog's corner, kept glued to the dialog
// while it moves, hides, shows or is disabled. One per process.
#pragma once

#include <string>

#include "gdiplus.h"
#include "win32_user.h"

constexpr wchar_t kShadowWindowClass[] = L"DlgShadow-{44258D85-1D7C-43A9-9F7F-63C62CC24090}";

struct DialogShadow {
  Gdiplus::GpBitmap* image = nullptr;
  HINSTANCE instance = nullptr;  // set: the class is registered and GDI+ started
  std::wstring image_file;
  ULONG_PTR gdiplus_token = 0;
  bool follow = false;
  WNDPROC previous_procedure = nullptr;
  HWND owner = nullptr;
  HWND shadow = nullptr;
  int horizontal_offset = 0;
  int vertical_offset = 0;
  int opacity = 0;
};

DialogShadow& dialog_shadow();

bool register_shadow_class();
bool create_shadow_window(HWND dialog);
// 0, or 1 when there is no shadow window.
int set_shadow_image(int opacity, int dx, int dy, const std::wstring& path);
// The first image named stays for the whole run; false when one is already held.
bool load_shadow_bitmap(const std::wstring& path);
// 0, or the system error code of the failed update.
int paint_shadow();
void sync_shadow_position(bool show);
// At exit: unregisters the class, frees the image and shuts GDI+ down.
void release_shadow_class();

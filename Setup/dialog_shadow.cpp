/*
 * Keeps an image window glued beneath a dialog by replacing the dialog's window procedure and
 * repositioning the shadow on its messages. All state sits in the one DialogShadow that
 * dialog_shadow returns. The calls build on each other: the class is registered first, then the
 * window created, then the image set; painting gives the window its size and pixels, while syncing
 * only moves, shows or hides it. Releasing comes last.
 */
#include "dialog_shadow.h"

#include <algorithm>

#include "gdi.h"
#include "gdiplus_flat.h"
#include "win32_module.h"

namespace {

// The size is left alone because paint_shadow sets it, and the dialog keeps the activation when
// its shadow appears.
constexpr UINT kShadowPlacement =
    SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOSENDCHANGING;

LRESULT CALLBACK shadow_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Answered here instead of by DefWindowProcW, which would turn it into WM_SIZE and WM_MOVE.
  if (msg == WM_WINDOWPOSCHANGED) {
    sync_shadow_position(true);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK shadow_owner_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  DialogShadow& s = dialog_shadow();
  switch (msg) {
    case WM_ENABLE:
      if (s.shadow) EnableWindow(s.shadow, wparam ? TRUE : FALSE);
      break;
    case WM_PAINT: sync_shadow_position(true); break;
    case WM_SHOWWINDOW: sync_shadow_position(wparam != 0); break;
    // Ends here, whereas the other messages go on to the dialog's previous procedure.
    case WM_WINDOWPOSCHANGED: sync_shadow_position(true); return 0;
    default: break;
  }
  return CallWindowProcW(s.previous_procedure, hwnd, msg, wparam, lparam);
}

}  // namespace

DialogShadow& dialog_shadow() {
  static DialogShadow shadow;
  return shadow;
}

bool register_shadow_class() {
  DialogShadow& s = dialog_shadow();
  // The instance doubles as the "registered" flag, so a repeated call does not start GDI+ a second
  // time.
  if (s.instance) return true;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&s.gdiplus_token, &input, nullptr) != Gdiplus::Ok) {
    s.instance = nullptr;
    return false;
  }
  s.instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = shadow_window_proc;
  wc.hInstance = s.instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kShadowWindowClass;
  if (!RegisterClassExW(&wc)) {
    s.instance = nullptr;
    return false;
  }
  return true;
}

bool create_shadow_window(HWND dialog) {
  DialogShadow& s = dialog_shadow();
  if (!s.instance) return false;
  // The handle alone proves nothing, as an owned window is destroyed together with its owner.
  if (s.shadow && IsWindow(s.shadow)) return true;
  s.shadow = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOPARENTNOTIFY,
                             kShadowWindowClass, L"", WS_POPUPWINDOW, CW_USEDEFAULT, 0, 0, 0, dialog, nullptr,
                             s.instance, nullptr);
  if (!s.shadow) return false;
  s.owner = dialog;
  // Saved before the replacement below, since shadow_owner_proc forwards to it from the first
  // message on.
  s.previous_procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(dialog, GWLP_WNDPROC));
  SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(shadow_owner_proc));
  return true;
}

int set_shadow_image(int opacity, int dx, int dy, const std::wstring& path) {
  DialogShadow& s = dialog_shadow();
  if (!s.shadow) return 1;
  s.horizontal_offset = dx;
  s.vertical_offset = dy;
  // UpdateLayeredWindow takes the opacity as one byte: 300 becomes 255 and -5 becomes 0. The
  // offsets are used at the next sync, the opacity at the next paint.
  s.opacity = std::clamp(opacity, 0, 255);
  if (path != s.image_file) {
    load_shadow_bitmap(path);
    paint_shadow();
  }
  return 0;
}

bool load_shadow_bitmap(const std::wstring& path) {
  DialogShadow& s = dialog_shadow();
  // A file that did not load still counts as the image named: it shows nothing.
  if (s.image || !s.image_file.empty()) return false;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &bitmap) != Gdiplus::Ok) bitmap = nullptr;
  s.image = bitmap;
  s.image_file = path;
  return true;
}

int paint_shadow() {
  DialogShadow& s = dialog_shadow();
  // The overall opacity multiplies the image's own alpha, so 128 shows it at about half strength.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(s.opacity), AC_SRC_ALPHA};
  RECT at{};
  GetWindowRect(s.shadow, &at);
  // Passing the current corner back keeps the window where it is; placing it is left to
  // sync_shadow_position.
  POINT destination{at.left, at.top};
  UINT width = 0, height = 0;
  if (s.image) {
    Gdiplus::DllExports::GdipGetImageWidth(s.image, &width);
    Gdiplus::DllExports::GdipGetImageHeight(s.image, &height);
  }
  SIZE size{static_cast<LONG>(width), static_cast<LONG>(height)};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = nullptr;
  if (s.image) Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(s.image, &bitmap, 0);
  HGDIOBJ previous = bitmap ? SelectObject(memory, bitmap) : nullptr;
  POINT source{0, 0};
  const BOOL done = UpdateLayeredWindow(s.shadow, screen, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
  // Read before the clean-up calls, which could change the last error.
  const int result = done ? 0 : static_cast<int>(GetLastError());
  // A bitmap cannot be deleted while selected into a device context, so the old object goes back
  // first.
  if (previous) SelectObject(memory, previous);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return result;
}

void sync_shadow_position(bool show) {
  DialogShadow& s = dialog_shadow();
  // A false show changes nothing; hiding is decided below from the owner's visibility and follow.
  if (!s.owner || !s.shadow || !show) return;
  // Placing the shadow reports its own position change, which places it again: once is enough.
  static bool placing = false;
  if (placing) return;
  placing = true;
  if (IsWindowVisible(s.owner) && s.follow) {
    RECT dialog{};
    GetWindowRect(s.owner, &dialog);
    // Inserting after the owner puts the shadow directly beneath it. A dialog at (100, 50) with
    // offsets -8 and 4 places it at (92, 54).
    SetWindowPos(s.shadow, s.owner, dialog.left + s.horizontal_offset, dialog.top + s.vertical_offset, 0, 0,
                 kShadowPlacement);
  } else if (IsWindowVisible(s.shadow)) {
    ShowWindow(s.shadow, SW_HIDE);
  }
  placing = false;
}

void release_shadow_class() {
  DialogShadow& s = dialog_shadow();
  if (!s.instance) return;
  // Windows refuses to unregister a class that still has windows, so the shadow has to be
  // destroyed by then.
  UnregisterClassW(kShadowWindowClass, s.instance);
  // The image belongs to GDI+ and must be freed before the shutdown below. Clearing the instance
  // last makes a second call do nothing.
  if (s.image) Gdiplus::DllExports::GdipDisposeImage(s.image);
  s.image = nullptr;
  Gdiplus::GdiplusShutdown(s.gdiplus_token);
  s.instance = nullptr;
}

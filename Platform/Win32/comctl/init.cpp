// Registering the common control classes: once when the library is loaded (so windows of these
// classes can be made as soon as the program links the controls) and again, harmlessly, by
// InitCommonControlsEx.
#include <mutex>

#include "comctl_internal.h"

namespace plat::comctl {

namespace {

void add(const wchar_t* name, WNDPROC proc, UINT style, HCURSOR cursor) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace

void register_classes() {
  static std::once_flag once;
  std::call_once(once, [] {
    HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    add(TRACKBAR_CLASSW, trackbar_proc, CS_DBLCLKS, arrow);
    add(TOOLTIPS_CLASSW, tooltip_proc, CS_DBLCLKS | CS_SAVEBITS, arrow);
    add(WC_TABCONTROLW, tab_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, arrow);
  });
}

LRESULT notify(HWND ctl, UINT code, NMHDR* hdr) {
  HWND parent = GetParent(ctl);
  if (!parent || !hdr) return 0;
  hdr->hwndFrom = ctl;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(ctl));
  hdr->code = code;
  return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

bool wants_ansi(HWND to, HWND from) {
  return SendMessageW(to, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(from), NF_QUERY) == NFR_ANSI;
}

namespace {
// The classes exist from the moment the library is loaded.
const bool g_registered = (register_classes(), true);
}  // namespace

}  // namespace plat::comctl

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init) return FALSE;
  plat::comctl::register_classes();
  return TRUE;
}

void InitCommonControls() { plat::comctl::register_classes(); }

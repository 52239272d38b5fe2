/*
 * Registers a window class the first time its name is asked for; later calls with that name return
 * true at once, keep the first procedure and ignore the one passed.
 */
#include "branding/window_class.h"

#include <set>
#include <string>

#include "gdi.h"
#include "win32_module.h"
#include "win32_user.h"

bool register_branding_class(const wchar_t* class_name, WNDPROC procedure) {
  static std::set<std::wstring> registered;
  if (registered.count(class_name)) return true;
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = class_name;
  if (!RegisterClassW(&wc)) return false;
  registered.insert(class_name);
  return true;
}

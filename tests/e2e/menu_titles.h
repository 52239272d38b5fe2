// Where the main window's menu bar shows its titles on the screen, for runs that open menus
// with the pointer.
#pragma once

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "tbx_menu.h"
#include "win32_user.h"

namespace e2e {

// Where the menu bar's titles lie on the screen: the bar runs along the top of the client area,
// each title as wide as its text and a margin on either side.
inline std::vector<POINT> title_centres(HWND main) {
  std::vector<POINT> centres;
  HMENU bar = GetMenu(main);
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  const int row = GetSystemMetrics(SM_CYMENU);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = origin.x;
  for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    const int width = 16 + size.cx;
    centres.push_back(POINT{x + width / 2, origin.y - row / 2});
    x += width;
  }
  DeleteDC(dc);
  return centres;
}

// The item of the menu that shows the command's text, 0 when none does.
inline int16_t item_of_text(TbxMenuHandle menu, const char* guid) {
  std::wstring wanted;
  if (!look_up_ui_text_without_ampersand(guid, wanted)) return 0;
  for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, item, text);
    if (std::wstring(text + 1, text + 1 + text[0]) == wanted) return item;
  }
  return 0;
}

}  // namespace e2e

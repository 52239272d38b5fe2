#include "selection/draw_mode_popup.h"

#include "selection/draw_mode.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

const unsigned char* const kModeTexts[] = {reinterpret_cast<const unsigned char*>("\x0E" "Paint Anywhere"),
                                           reinterpret_cast<const unsigned char*>("\x16" "Paint Inside Selection"),
                                           reinterpret_cast<const unsigned char*>("\x17" "Paint Outside Selection")};

}  // namespace

void choose_selection_draw_mode() {
  BrslEditArea* area = current_edit_area();
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  if (!window) return;
  static const unsigned char kNoTitle[] = "\x00";
  TbxMenuHandle menu = tbx_create_menu(kDrawModePopupMenu, kNoTitle);
  if (!menu) return;
  for (const unsigned char* text : kModeTexts) tbx_append_menu_item(menu, text);
  const int16_t current = selection_draw_mode();
  tbx_check_menu_item(menu, static_cast<int16_t>(current + 1), true);
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  const ShortRect& view = area->ViewRect();
  ShortPoint corner{view.bottom, view.left};
  tbx_port_to_screen_point(&corner);
  tbx_set_current_port(saved);
  const int32_t chosen = tbx_track_popup_menu(menu, corner.v, corner.h, static_cast<int16_t>(current + 1));
  tbx_free_menu(menu);
  const int16_t item = static_cast<int16_t>(chosen & 0xFFFF);
  if ((chosen >> 16) == 0 || item < 1 || item > 3) return;
  set_selection_draw_mode(static_cast<int16_t>(item - 1));
}

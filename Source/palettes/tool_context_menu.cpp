/*
 * Keeps one pop-up menu in a shared holder, remakes it when the tool id changes, and passes the
 * item picked to the tool stack's current tool.
 */
#include "palettes/tool_context_menu.h"

#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "tools/tool_stack.h"

namespace {

// The length byte 0x0A counts the ten characters of the text.
const unsigned char kResetToolText[] = "\x0A" "Reset Tool";

}  // namespace

ToolContextMenuHolder& tool_context_menu_holder() {
  static ToolContextMenuHolder holder;
  return holder;
}

void ToolContextMenuHolder::PopUp(const TbxEventRecord& event, int16_t tool_id) {
  if (menu && tool != tool_id) Release();
  if (!menu) {
    static const unsigned char kNoTitle[] = "\x00";
    menu = tbx_create_menu(kToolContextMenuId, kNoTitle);
    if (!menu) return;
    tbx_append_menu_item(menu, kResetToolText);
    tool = tool_id;
  }
  ShortPoint at = event.where;
  tbx_port_to_screen_point(&at);
  const int32_t chosen = tbx_track_popup_menu(menu, at.v, at.h, 0);
  // The high word holds the menu id and is zero when nothing was picked; the low word is the item
  // number.
  if ((chosen >> 16) == 0) return;
  switch (chosen & 0xFFFF) {
    case kToolContextResetItem:
      if (Vantyr::Brisal::Tools::CTool* current = tool_stack().current()) current->ResetTool();
      break;
    default:
      break;
  }
}

void ToolContextMenuHolder::Release() {
  if (menu) tbx_free_menu(menu);
  menu = nullptr;
  tool = 0;
}

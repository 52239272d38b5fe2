#include "plugins/suites/kmw_user_suite.h"

#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_record.h"
#include "palettes/selector_cursors.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

namespace {

using Vantyr::Brisal::Tools::kBrushTool;

UndoRecord* newest_in(ListHead& list) {
  return list.next != &list ? reinterpret_cast<UndoRecord*>(list.next) : nullptr;
}

int32_t select_brush_tool() {
  select_tool(kBrushTool);
  return 0;
}

int32_t restore_cursor() {
  restore_tool_cursor();
  return 0;
}

}  // namespace

PluginModalState& plugin_modal_state() {
  static PluginModalState state;
  return state;
}

int32_t kmwHandleDialogEventEx(const TbxEventRecord* event, TbxDialogPtr dialog, int16_t* command, int32_t* flags) {
  if (command) *command = -1;
  if (flags) *flags = 0;
  if (!event) return 1;
  const int16_t saved = tbx_selected_resource_file();
  // The background handler redraws other windows, lets their bars and boxes work and keeps the
  // dialog in front; the plug-in's dialog loop goes on unless it says the dialog must end.
  const bool stays = dispatch_event(event, dialog, 0, nullptr);
  tbx_select_resource_file(saved);
  return stays ? 1 : 0;
}

int32_t kmwBeginModal(uint8_t remember_undo) {
  disable_main_menus(true);
  if (remember_undo) {
    if (canvas* c = current_canvas) {
      plugin_modal_state().undo_mark = newest_in(c->undo_records);
      plugin_modal_state().redo_mark = newest_in(c->redo_records);
    }
    tbx_draw_menu_bar();
  }
  return 0;
}

int32_t kmwEndModal() {
  plugin_modal_state() = PluginModalState{};
  disable_main_menus(false);
  return 0;
}

void fill_kmw_user_suite(KmwUserSuite& s) {
  s.kmwHandleDialogEventEx = kmwHandleDialogEventEx;
  s.kmwBeginModal = kmwBeginModal;
  s.kmwEndModal = kmwEndModal;
  s.kmwSelectBrushTool = select_brush_tool;
  s.kmwRestoreToolCursor = restore_cursor;
}

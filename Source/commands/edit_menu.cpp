/*
 * Turns the state of the current canvas, the clipboards and the active tool into the enabled state
 * and wording of Edit menu items. update_edit_menu refreshes the two paste commands first, by
 * name, so they stay right even when the menu is not found. It then takes the front record of the
 * undo list and of the redo list, and undo_operation_name supplies the operation's name for each
 * item. Nothing is remembered between calls, so the menu is only as fresh as the last one; the
 * main dispatcher makes one just before it tracks the menu bar.
 */
#include "commands/edit_menu.h"

#include <cwchar>

#include "app/text/ui_texts.h"
#include "commands/menu_conditions.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/tree/layer.h"
#include "selection/clipboard/clipboard_text.h"
#include "selection/private_clipboard.h"
#include "selection/selection_commands.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

namespace {

constexpr int16_t kUndoItem = 1;
constexpr int16_t kRedoItem = 2;
// Length-prefixed strings: the first byte counts the characters after it, 0x12 for 18 here and
// 0x0c for 12 below. Change the byte together with the text.
const unsigned char kPasteInNewImage[] = "\x12Paste In New Image";
const unsigned char kPasteNormal[] = "\x0cPaste Normal";

std::wstring ui_text(const std::string& key) {
  std::wstring text;
  look_up_ui_text(key.c_str(), text);
  return text;
}

// The newest record of the list, unless a plug-in running modally holds the list at it.
UndoRecord* offered(ListHead& list, const void* mark) {
  // The head of an empty list has no record behind its next link, so emptiness is tested before
  // the link is converted.
  UndoRecord* r = list_head_empty(list) ? nullptr : undo_record_from_link(list.next);
  // Only the front record is compared: once a newer record stands before the mark, the list offers
  // that one.
  return r && r != mark ? r : nullptr;
}

// The layer commands record some operations under a number their menu item does not show.
int16_t shown_operation(const UndoRecord& r, bool for_redo) {
  // Only a record with list_changed set and direction zero is translated. Such a record with
  // operation 64 is shown as 8; any other record keeps 64.
  if (!(r.list_changed && !r.direction)) return r.operation;
  switch (r.operation) {
    case 64: return 8;
    case 93: return 6;
    case 94: return 4;
    case 95: return 3;
    case 99: return 5;
    // The one number that reads differently on the two items: 7 for Redo, 11 for Undo.
    case 31: return for_redo ? 7 : 11;
    default: return r.operation;
  }
}

// Fade applies to a plain pixel change of the canvas or of an image layer that kept its size.
bool fade_applies(const UndoRecord& r, const canvas& c) {
  if (r.kind != undo_pixels || r.selection) return false;
  if (c.current_layer && c.current_layer->kind >= 3 && c.current_layer->kind <= 5) return false;
  // A record without a layer record, or one marked as a stroke, needs no size comparison.
  if (!r.layer_record || r.stroke) return true;
  // The saved size must equal the target's size now; without a target the answer is no.
  return r.target && r.saved_height == r.target->height && r.saved_width == r.target->width;
}

void update_paste_items() {
  const PasteItemStates states = paste_item_states();
  // The if tests whether a state was given at all, and the star reads it. An unset state must not
  // be taken for false, which would disable the command.
  if (states.in_new_image) set_command_enabled_by_name(kPasteInNewImage, *states.in_new_image ? 1 : 0);
  if (states.normal) set_command_enabled_by_name(kPasteNormal, *states.normal ? 1 : 0);
}

}  // namespace

PasteItemStates paste_item_states() {
  canvas* c = current_canvas;
  const int32_t text = system_clipboard_text_length();
  cruiser* clipboard = private_clipboard_item();
  cruiser* layer = c ? c->current_layer : nullptr;
  // This case comes first because it overrides the rest: while the text tool edits a selected text
  // layer, a picture on the clipboard enables neither command.
  if (c && layer && layer->kind == kind_text && layer->selected && current_tool_id() == Vantyr::Brisal::Tools::kTextTool)
    return {false, text > 0};
  // A picture that could not be taken in stays pasteable, so that pasting can say why it fails.
  if (!clipboard && text <= 0 && !clipboard_import_refused) return {false, false};
  PasteItemStates states;
  // Text on the system clipboard outranks the program's own picture, so any text length above zero
  // turns this off.
  states.in_new_image = clipboard && text <= 0 && is_pixel_layer_kind(clipboard->kind);
  if (c) states.normal = true;
  return states;
}

std::wstring undo_operation_name(const UndoRecord& r, bool for_redo) {
  // The name is a handle, so both the handle and the block it points to must exist.
  if (r.plugin_name && *r.plugin_name) {
    const auto* text = reinterpret_cast<const wchar_t*>(*r.plugin_name);
    // The handle size is in bytes: with two-byte characters, 20 bytes give 10 units. The count
    // bounds wcsnlen, so a name without a terminating zero is not read past its block.
    const size_t units = static_cast<size_t>(tbx_get_handle_size(r.plugin_name)) / sizeof(wchar_t);
    return std::wstring(text, wcsnlen(text, units));
  }
  if (r.operation_name[0]) {
    std::wstring name;
    for (const char16_t* p = r.operation_name; *p && p < r.operation_name + kUndoNameUnits; ++p)
      name.push_back(static_cast<wchar_t>(*p));
    return name;
  }
  // The number becomes part of the key: shown operation 8 looks up "ScriptExtName|8".
  return ui_text("ScriptExtName|" + std::to_string(shown_operation(r, for_redo)));
}

void update_edit_menu() {
  TbxMenuHandle menu = menu_item_ref_by_name("MenuEdit|Edit").menu;
  update_paste_items();
  if (!menu) return;
  canvas* c = current_canvas;
  if (UndoRecord* undo = c ? offered(c->undo_records, undo_barrier) : nullptr) {
    tbx_enable_menu_item(menu, kUndoItem);
    const std::wstring text = ui_text("UndoPaste|Undo_") + L" " + undo_operation_name(*undo, false);
    SetMenuItemTextUnicode(menu, kUndoItem, text.c_str());
    set_menu_condition(kFadeCondition, fade_applies(*undo, *c) ? 1 : 0);
  } else {
    // Nothing to undo, or a plug-in's mark: choosing the item must not undo past the mark.
    tbx_disable_menu_item(menu, kUndoItem);
    SetMenuItemTextUnicode(menu, kUndoItem, ui_text("UndoPaste|Cannot_Undo").c_str());
  }
  if (UndoRecord* redo = c ? offered(c->redo_records, redo_barrier) : nullptr) {
    tbx_enable_menu_item(menu, kRedoItem);
    const std::wstring text = ui_text("UndoPaste|Redo_") + L" " + undo_operation_name(*redo, true);
    SetMenuItemTextUnicode(menu, kRedoItem, text.c_str());
  } else {
    tbx_disable_menu_item(menu, kRedoItem);
    SetMenuItemTextUnicode(menu, kRedoItem, ui_text("UndoPaste|Cannot_Redo").c_str());
  }
}

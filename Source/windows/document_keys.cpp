#include "windows/document_keys.h"

#include <cctype>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "commands/CommandBarManager.h"
#include "commands/shortcut_commands.h"
#include "commands/shortcut_keys.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/layers/selected_layers.h"
#include "document/undo/undo_notes.h"
#include "palettes/palette_text_entry.h"
#include "selection/draw_mode.h"
#include "selection/frisket_nudge.h"
#include "selection/layer_moves.h"
#include "selection/selection_readouts.h"
#include "shapes/shape_point_moves.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "TbxEventRecord.h"
#include "text/text_typing.h"
#include "tools/tool.h"
#include "tools/tool_modes.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "win32_user.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kFunctionKeyCharacter = 16;
constexpr int16_t kEnter = 3, kReturn = 13, kEscape = 27;
constexpr int kTypingLimit = 200;
constexpr int16_t kScriptKeyboardSelector = 22;
using Vantyr::Brisal::Tools::kLayerAdjusterTool;
using Vantyr::Brisal::Tools::kSelectionAdjusterTool;
constexpr int16_t kLayerNudgeUndo = 32;
constexpr int16_t kFrisketNudgeUndo = 240;

uint8_t character_of(uint32_t message) { return static_cast<uint8_t>(message & 0xFF); }

// Escape, Tab, Home, End and the page keys arrive as control characters that no font shows:
// typed into a text layer they would stand in its text and its name as empty boxes. The text
// edits only by the line breaks, the backward delete and the arrows; the others are left to the
// shortcuts and to the tool's cancel.
bool is_text_editing_key(uint8_t b) {
  return b >= 32 || b == kEnter || b == kReturn || b == 8 || (b >= 28 && b <= 31);
}
uint8_t key_code_of(uint32_t message) { return static_cast<uint8_t>((message >> 8) & 0xFF); }

// A burst of typed characters into the current text layer: the key itself and every key-down or
// auto-key already waiting, up to 200 in all, double-byte characters kept together. Each key
// keeps its own Shift for the arrows. The burst ends before a waiting key that the text would not
// take on its own (one with Command or Control, Escape, Tab and the like): it stays queued for
// the shortcuts and the tool, after the characters typed before it.
void type_into_text_layer(canvas* c, uint8_t first, bool shift) {
  std::vector<uint8_t> bytes{first};
  std::vector<bool> shifted{shift};
  const uint16_t keys = tbx_event_mask_of(kTbxKeyDown) | tbx_event_mask_of(kTbxAutoKey);
  TbxEventRecord e;
  while (static_cast<int>(bytes.size()) < kTypingLimit && tbx_peek_event(keys, &e)) {
    const uint8_t b = character_of(static_cast<uint32_t>(e.message));
    if ((e.modifiers & (kTbxCmdKey | kTbxControlKey)) || !is_text_editing_key(b)) break;
    tbx_take_next_event(keys, &e);
    bytes.push_back(b);
    shifted.push_back((e.modifiers & kTbxShiftKey) != 0);
  }
  const int32_t script = tbx_get_script_variable(kScriptKeyboardSelector);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    switch (b) {
      case 3:
      case 13:
        insert_text_line_break(c);
        break;
      case 8:
      case 127:
        delete_text_backward(c);
        break;
      case 28:
      case 29:
      case 30:
      case 31:
        if (shifted[i]) extend_text_selection(c, b);
        else move_text_caret(c, b);
        break;
      default:
        if (script != 0 && i + 1 < bytes.size() && tbx_char_byte_type(bytes.data(), static_cast<int16_t>(i)) == -1) {
          insert_typed_character(c, bytes[i + 1], b);
          ++i;
        } else {
          insert_typed_character(c, b, 0);
        }
    }
  }
}

bool text_layer_typing(canvas* c) {
  if (!c || current_tool_id() != Vantyr::Brisal::Tools::kTextTool) return false;
  cruiser* layer = c->current_layer;
  return layer && layer->kind == kind_text && layer->selected;
}

}  // namespace

uint32_t shortcut_key_value(const DocumentKeyEvent& key) {
  // The same word the tables were written with, so a key finds what the editor bound to it.
  return shortcut_key_word(character_of(key.message), key_code_of(key.message), static_cast<uint16_t>(key.modifiers));
}

bool offer_key_to_text_layer(const DocumentKeyEvent& key) {
  if (key.modifiers & (kTbxCmdKey | kTbxControlKey)) return false;
  BrslEditArea* area = current_edit_area();
  const uint8_t ch = character_of(key.message);
  if (!text_layer_typing(area ? area->GetCanvas() : nullptr) || ch == kEnter || !is_text_editing_key(ch)) return false;
  type_into_text_layer(area->GetCanvas(), ch, (key.modifiers & kTbxShiftKey) != 0);
  return true;
}

void handle_document_key(const DocumentKeyEvent& key) {
  BrslEditArea* area = current_edit_area();
  // A document minimised to its icon shows nothing of what is in it: its scale field, a text
  // being typed, the selection and the tool's commit wait until it is back. Shortcuts still run,
  // as their menu commands would.
  const bool out_of_sight = document_minimised(area);
  canvas* c = area && !out_of_sight ? area->GetCanvas() : nullptr;
  const uint8_t ch = character_of(key.message);
  if (!(key.modifiers & (kTbxCmdKey | kTbxControlKey))) {
    if (BrslDocScaleSlider* slider = c ? area->GetScaleSlider() : nullptr)
      if (slider->HandleKey(ch, area)) return;
    bool ended_palette_entry = false;
    if (ch != kFunctionKeyCharacter && palette_text_entry_active()) {
      if (ch == kReturn || ch == kEnter) {
        end_palette_text_entry();
        ended_palette_entry = true;
      } else if (palette_text_entry_key(key.message, key.auto_repeat != 0)) {
        return;
      }
    }
    // The Return that ended a typed size or value was aimed at that field: it goes on to the
    // shortcuts and the tool, but never into the text being edited as a line break.
    if (!ended_palette_entry && !out_of_sight && offer_key_to_text_layer(key)) return;
  }
  const uint32_t value = shortcut_key_value(key);
  std::string command;
  if (const ShortcutTable* table = command_bar_manager().CurrentShortcutTable()) {
    auto found = table->find(value);
    if (found != table->end()) command = found->second;
  }
  const uint8_t code = key_code_of(key.message);
  if ((code == 18 || code == 19 || code == 20) && !(ch >= '0' && ch <= '3')) {
    // The 1, 2 and 3 keys of the main keyboard with Shift and friends: the draw mode.
    if (c) set_selection_draw_mode(static_cast<int16_t>(code - 18));
    return;
  }
  if (!command.empty()) {
    // The brush creator's own table is current while it is in front, and its four keys (close,
    // exit, save variant, build brush) are there to be used: a shortcut runs performed wherever it
    // is found, as a menu choice of the same command does.
    ShortcutInvocation invocation;
    invocation.message = key.message;
    invocation.auto_repeat = key.auto_repeat;
    invocation.modifiers = static_cast<int16_t>(key.modifiers);
    run_shortcut_command(command, invocation);
    return;
  }
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  if (!tool) return;
  if (c && (ch == kReturn || ch == kEnter)) tool->EnterKey();
  else if (ch == kEscape) tool->EscapeKey();
}

bool text_field_keeps_command_key(const DocumentKeyEvent& key) {
  if (!(key.modifiers & (kTbxCmdKey | kTbxControlKey))) return false;
  // In the order plain keys are offered: the front document window's zoom field, then the
  // palette field being typed into.
  BrslEditArea* area = current_edit_area();
  BrslDocScaleSlider* slider = area && !document_minimised(area) && area->GetCanvas() ? area->GetScaleSlider() : nullptr;
  if (slider && slider->HandleCommandKey(key.message)) return true;
  return palette_text_entry_command_key(key.message);
}

void handle_key_event(const KeyEventArgs* key) {
  if (key) handle_document_key(*key);
}

FixedPoint& nudge_offset() {
  static FixedPoint offset;
  return offset;
}

bool document_minimised(const BrslEditArea* area) {
  HWND native = area ? area->NativeWindow() : nullptr;
  return native && IsIconic(native);
}

void nudge_selection(const NudgeInvocation& invocation, int32_t dx, int32_t dy, bool times_ten) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area && !document_minimised(area) ? area->GetCanvas() : nullptr;
  if (!c) return;
  FixedPoint offset{dx, dy};
  if (times_ten) {
    offset.x = static_cast<int32_t>(static_cast<int64_t>(dx) * 10);
    offset.y = static_cast<int32_t>(static_cast<int64_t>(dy) * 10);
  }
  nudge_offset() = offset;
  const int16_t tool = current_tool_id();
  if (is_shape_tool(tool) && tool != kLayerAdjusterTool) {
    move_selected_points(area, LongPoint{offset.x, offset.y});
    return;
  }
  if (c->current_layer) {
    if (!invocation.auto_repeat) begin_layer_list_undo(kLayerNudgeUndo, c);
    layer_move_offset[0] = undo_move_offset[0] = static_cast<int16_t>((offset.x + 0x8000) >> 16);
    layer_move_offset[1] = undo_move_offset[1] = static_cast<int16_t>((offset.y + 0x8000) >> 16);
    // From the first nudge on, every move of the current layer is written to the session.
    record_layer_drags = 1;
    // Each repeat notes its own offset in the one undo step the first press began.
    for_each_selected_layer(translate_layer_by_drag);
    for_each_selected_layer(record_layer_move_offset);
    for_each_selected_layer(recompute_parent_group_bounds);
    update_selected_layers_bounds(true);
    return;
  }
  if (canvas_has_marked_frisket(c)) {
    begin_selection_undo(c, kFrisketNudgeUndo);
    nudge_friskets(c, offset, tool == kSelectionAdjusterTool);
    area->RefreshView();
  }
}


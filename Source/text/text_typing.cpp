#include "text/text_typing.h"

#include <cstring>
#include <string>

#include "document/compositing/redraw.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/text_cruiser.h"
#include "commands/menu_state.h"
#include "selection/channel_list.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

// Where a Shift-arrow selection was started from an empty selection.
int32_t g_selection_anchor = 0;

TextRecord* current_text_record(canvas* c) {
  cruiser* layer = c ? c->current_layer : nullptr;
  if (!layer || layer->kind != kind_text || !layer->selected) return nullptr;
  TextRecord* record = static_cast<text_cruiser*>(layer)->text_record;
  return record && record->placement ? record : nullptr;
}

// A locked layer keeps its text whichever way it became current: the text tool never takes one
// up, and one chosen in the Layers palette takes no keys either. A hidden one is only out of
// sight and still takes them.
TextRecord* typed_record(canvas* c) {
  TextRecord* record = current_text_record(c);
  return record && !(c->current_layer->flags & kItemLocked) ? record : nullptr;
}

// The layer's requested text follows what its layout holds, so that a retype brings back what
// was typed.
void keep_requested_text(TextRecord& r) {
  std::memcpy(r.requested_text, r.laid_out_text, sizeof r.requested_text);
}

void edit_tail(canvas* c, TextRecord& r, bool mark_changed) {
  keep_requested_text(r);
  name_text_layer_from_text(r.layer);
  rebuild_channels_list();
  refresh_layer_controls(true);
  if (mark_changed) set_document_changed(c->document_changed, true);
  prep_desired_memory();
  update_menu_state();
  refresh_layers_palette();  // the row shows the new name
}

}  // namespace

void insert_typed_character(canvas* c, uint8_t low, uint8_t high) {
  TextRecord* r = typed_record(c);
  if (!r) return;
  const uint32_t code = static_cast<uint32_t>(high) * 256 + low;
  // The text keeps its terminating zero: what does not fit is not typed.
  if (strnlen(r->laid_out_text, kTextBytes) + (code > 0xFF ? 2 : 1) >= static_cast<size_t>(kTextBytes)) return;
  text_insert_char(r, code, true);
  edit_tail(c, *r, true);
}

void insert_text_line_break(canvas* c) {
  TextRecord* r = typed_record(c);
  if (!r || strnlen(r->laid_out_text, kTextBytes) + 1 >= static_cast<size_t>(kTextBytes)) return;
  r->insert_line_break(true);
  edit_tail(c, *r, true);
}

void delete_text_backward(canvas* c) {
  TextRecord* r = typed_record(c);
  if (!r) return;
  r->delete_backward(true);
  set_document_changed(c->document_changed, true);
  edit_tail(c, *r, false);
}

void move_text_caret(canvas* c, uint8_t key) {
  TextRecord* r = typed_record(c);
  if (!r) return;
  r->move_caret(key);
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  r->redraw_text();
}

void extend_text_selection(canvas* c, uint8_t key) {
  TextRecord* r = typed_record(c);
  if (!r) return;
  int32_t s = 0, e = 0;
  r->get_selection(&s, &e);
  const int32_t n = static_cast<int32_t>(r->character_count());
  const int32_t old_s = s, old_e = e;
  constexpr uint8_t kLeft = 28, kRight = 29;
  if (s == e) {
    g_selection_anchor = s;
    if (key == kLeft && s > 0) --s;
    if (key == kRight && e < n) ++e;
  } else if (key == kRight) {
    int32_t& moving = g_selection_anchor < e ? e : s;
    if (moving < n) ++moving;
  } else if (key == kLeft) {
    if (s < g_selection_anchor) {
      if (s > 0) --s;
    } else if (e > 0) {
      --e;
    }
  }
  if (s == old_s && e == old_e) return;
  // What the text showed before counts too: the caret it leaves can stand past the characters
  // (tracking puts it there), outside all that the text shows afterwards.
  FloatRect shown, before;
  r->get_bounds(&before);
  r->set_selection(s, e);
  r->get_bounds(&shown);
  shown.Union(before);
  r->redraw_area(shown);
}

void text_layer_idle(canvas* c) {
  TextRecord* r = current_text_record(c);
  if (r && current_tool_id() == Vantyr::Brisal::Tools::kTextTool) r->idle();
}

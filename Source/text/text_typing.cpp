#include "text/text_typing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_record.h"

namespace {

TextRecord* typed_record() {
  canvas* c = current_canvas;
  cruiser* layer = c ? c->current_layer : nullptr;
  if (!layer || layer->kind != kind_text) return nullptr;
  TextRecord* record = static_cast<text_cruiser*>(layer)->text_record;
  return record && record->placement ? record : nullptr;
}

// The layer's text becomes what its layout holds (the glyphs were placed again and the layer's
// rectangle follows them); the layer takes its name from the text and is repainted where it was
// and where it is now.
void text_changed(TextRecord* r) {
  const std::string text = r->placement->GetText();
  const size_t n = std::min<size_t>(text.size(), kTextBytes - 1);
  std::memcpy(r->requested_text, text.data(), n);
  r->requested_text[n] = 0;
  if (canvas* c = current_canvas) {
    if (c->current_layer) {
      c->current_layer->mark_changed(1);
      if (!r->placement->IsEmpty()) name_text_layer_from_text(c->current_layer);
    }
    c->invalidate_window();
    refresh_layers_palette();  // the row shows the new name
  }
}

void type(uint16_t code) {
  TextRecord* r = typed_record();
  if (!r) return;
  // The text keeps its terminating zero: what does not fit is not typed.
  if (r->placement->GetText().size() + (code > 0xFF ? 2 : 1) >= static_cast<size_t>(kTextBytes)) return;
  if (code == kLineBreak) r->insert_line_break(true);
  else r->insert_character(code, true);
  text_changed(r);
}

}  // namespace

void text_new_line() { type(kLineBreak); }

void text_insert_byte(uint8_t byte) { type(byte); }

void text_insert_double_byte(uint16_t character) { type(character); }

void text_delete_backward() {
  TextRecord* r = typed_record();
  if (!r) return;
  r->delete_backward(true);
  text_changed(r);
}

void text_move_caret(uint8_t key, bool extend) {
  TextRecord* r = typed_record();
  if (!r) return;
  if (!extend) {
    r->move_caret(key);
    return;
  }
  // With Shift the selection grows from where it began instead of collapsing.
  int32_t start = 0, end = 0;
  r->get_selection(&start, &end);
  const int32_t count = static_cast<int32_t>(r->character_count());
  int32_t at = end;
  switch (key) {
    case 28:
      at = std::max(0, end - 1);
      break;
    case 29:
      at = std::min(count, end + 1);
      break;
    case 30:
      at = 0;
      break;
    case 31:
      at = count;
      break;
    default:
      return;
  }
  r->set_selection(start, at);
}

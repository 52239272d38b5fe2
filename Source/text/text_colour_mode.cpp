/*
 * Holds one process-wide colour mode, 0 at the start, and passes a colour to the selected text
 * layer's shadow when that mode is 1 and the text tool is current. give_text_shadow_color does the
 * change, its undo step and its record.
 */
#include "text/text_colour_mode.h"

#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_commands.h"
#include "text/text_record.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

TextColourState& text_colour_state() {
  static TextColourState state;
  return state;
}

int16_t text_color_mode() { return text_colour_state().mode; }

bool selected_text_layer(canvas** document, text_cruiser** layer) {
  if (document) *document = nullptr;
  if (layer) *layer = nullptr;
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  auto* text = item && item->kind == kind_text && item->selected ? dynamic_cast<text_cruiser*>(item) : nullptr;
  if (!text) return false;
  if (document) *document = c;
  if (layer) *layer = text;
  return true;
}

void set_text_layer_color(uint32_t colour) {
  if (text_color_mode() != 1 || current_tool_id() != Vantyr::Brisal::Tools::kTextTool) return;
  text_cruiser* text = nullptr;
  if (!selected_text_layer(nullptr, &text) || !text->text_record) return;
  colour &= 0x00FFFFFFu;
  // The top byte is cleared first, so 0xFF102030 matches a stored 0x00102030 and returns here
  // without an undo step or a record.
  if (text->text_record->shadow_color == colour) return;
  give_text_shadow_color(text, colour);
}

#include "text/text_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "QZFont.h"
#include "tbx_event.h"
#include "text/text_palette.h"
#include "text/TextRecord.h"
#include "text/font_names.h"
#include "tools/tool_stack.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kTextLayerNameItem = 1;

// The font menu's current font; the first installed font before the menu is made.
TQZFont* default_font() {
  if (TQZFont* font = current_font_menu_font()) return font;
  TFontList* list = TFontList::GetFontList();
  return list && list->Count() > 0 ? list->At(0) : nullptr;
}

void copy_text(char* to, const std::string& from) {
  const size_t n = std::min(from.size(), static_cast<size_t>(kTextBytes - 1));
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// The step every edit of the characters ends with.
void edit_tail(TextRecord* r) {
  copy_text(r->laid_out_text, r->placement->GetText());
  text_relayout(r);
  update_text_layer_bounds(r);
  if (r->document && r->layer) redraw_canvas_rect(r->document, &r->layer->bounds, nullptr);
}

}  // namespace

TextRecord::~TextRecord() { delete placement; }

float pixel_size_for(const TextRecord& r, float point_size) {
  const float resolution = r.document ? r.document->resolution : 72.0f;
  return point_size * resolution / 72.27f * 2.05f / 3.0f;
}

TextRecord* new_text_record(text_cruiser* layer, canvas* document) {
  auto* r = new (std::nothrow) TextRecord();
  if (!r) return nullptr;
  r->layer = layer;
  r->document = document;
  r->view = document ? &document->view.viewTransform : nullptr;
  r->color = current_colours().current;
  r->placement = new (std::nothrow) CTextPlacement();
  if (!r->placement) {
    r->setup_failed = 1;
    return r;
  }
  r->font = default_font();
  r->point_size = text_palette_point_size();
  r->pixel_size = pixel_size_for(*r, r->point_size);
  if (layer) {
    r->placement->origin[0] = layer->origin_h;
    r->placement->origin[1] = layer->origin_v;
  }
  return r;
}

void delete_text_record(TextRecord* record) { delete record; }

void text_select_range(TextRecord* r, int32_t start, int32_t end) {
  if (r && r->placement) r->placement->SetSelection(start, end);
}

void text_set_caret(TextRecord* r, int32_t position) {
  if (r && r->placement) r->placement->SetCaret(position);
}

void text_delete_selection(TextRecord* r) {
  if (!r || !r->placement) return;
  r->placement->DeleteSelection();
  edit_tail(r);
}

int16_t text_insert_char(TextRecord* r, uint16_t code, bool) {
  if (!r || !r->placement) return 1;
  r->placement->TypeCharacter(code);
  edit_tail(r);
  return 1;
}

void text_relayout(TextRecord* r) {
  if (!r || !r->placement) return;
  r->placement->BuildOutlines(r->font, r->pixel_size, r->ratio, r->tracking, r->leading);
  r->placement->RestartCaretBlink(tbx_ticks_since_start());
}

bool text_is_empty(const cruiser* item) {
  const auto* t = dynamic_cast<const text_cruiser*>(item);
  return !t || !t->text_record || !t->text_record->placement || t->text_record->placement->IsEmpty();
}

uint32_t* text_record_colours(TextRecord* r) { return r ? &r->color : nullptr; }

void update_text_layer_bounds(TextRecord* r) {
  if (!r || !r->layer || !r->placement) return;
  r->layer->mark_changed(1);
  float b[4];
  if (!r->placement->text_bounds(b, r->pixel_size)) return;
  const ShortRect rect{static_cast<int16_t>(std::floor(b[1]) - 1), static_cast<int16_t>(std::floor(b[0]) - 1),
                       static_cast<int16_t>(std::ceil(b[3]) + 1), static_cast<int16_t>(std::ceil(b[2]) + 1)};
  r->layer->bounds = rect;
  r->layer->origin_h = rect.left;
  r->layer->origin_v = rect.top;
}

void name_text_layer_from_text(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  if (!t || !t->text_record) return;
  std::string text(t->text_record->laid_out_text, strnlen(t->text_record->laid_out_text, kTextBytes));
  std::replace(text.begin(), text.end(), '\r', ' ');
  const std::wstring wide = plat::widen(text);
  std::wstring pattern;
  std::wstring name = wide;
  // The pattern names where the text goes; it is never used as a format.
  if (get_indexed_wstring(pattern, kTextLayerNameList, kTextLayerNameItem)) {
    const size_t at = pattern.find(L"%s");
    if (at != std::wstring::npos) name = pattern.replace(at, 2, wide);
  }
  t->name = plat::to_utf8(name);
}

void redraw_text_record_area(const TextRecord* record) {
  canvas* c = record ? record->document : nullptr;
  if (!c || !record->layer || !c->get_doc_window()) return;
  c->invalidate_rect(c->doc_rect_to_visible_window_rect(&record->layer->bounds));
}

void text_layer_color_changed(bool live) {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  auto* text = item && item->kind == kind_text && item->selected ? dynamic_cast<text_cruiser*>(item) : nullptr;
  if (text && text->text_record && current_tool_id() == kTextToolId) {
    TextRecord& r = *text->text_record;
    const uint32_t colour = current_colours().current & 0x00FFFFFFu;
    if (r.color != colour) {
      r.color = colour;
      redraw_text_record_area(&r);
    }
  }
  redraw_bound_controls(kTextColorSelectorControl, live);
}

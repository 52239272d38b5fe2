#include "text/text_tool_clicks.h"

#include <string>
#include <vector>

#include "app/text/string_lists.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_search.h"
#include "document/layers/layers_palette.h"
#include "document/layers/text_layer_edit_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "commands/control_binding.h"
#include "shapes/shape_editing.h"
#include "text/CTextPlacement.h"
#include "text/font_names.h"
#include "text/text_commands.h"
#include "view/current_grid.h"
#include "view/grid_commands.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "text/TextRecord.h"
#include "text/text_hit_test.h"
#include "text/text_layer_records.h"
#include "text/text_palette.h"
#include "text/text_parameter_command.h"
#include "text/text_record.h"
#include "text/text_script_records.h"
#include "TbxWindowRecord.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "win32_strings.h"

text_cruiser* text_layer_at_point(canvas* c, int32_t h, int32_t v) {
  if (!c) return nullptr;
  text_cruiser* hit = nullptr;
  // The walk goes bottom first: the last text hit is the front-most. A hidden or locked text is
  // passed over as the shape tools pass such shapes over: a press there starts a new text.
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item->kind != kind_text || (item->flags & (kItemHidden | kItemLocked))) return;
    uint8_t glyph = 0, coverage = 0, in_text = 0;
    text_hit_test(item, h, v, &glyph, &coverage, &in_text);
    if (in_text || glyph || coverage) hit = dynamic_cast<text_cruiser*>(item);
  });
  return hit;
}

text_cruiser* start_text_layer_at(canvas* c, int32_t h, int32_t v) {
  return c ? start_text_layer_at(c, h, v, c->current_layer) : nullptr;
}

text_cruiser* start_text_layer_at(canvas* c, int32_t h, int32_t v, cruiser* chosen_before) {
  if (!c) return nullptr;
  text_cruiser* layer = create_text_layer(h, v, c, &c->view.viewTransform);
  if (!layer) return nullptr;
  std::wstring name;
  if (get_indexed_wstring(name, kNewTextLayerNameList, kNewTextLayerNameItem)) layer->name = plat::to_utf8(name);
  layer->tree_level = 1;
  deselect_all_layers(c);
  begin_layer_list_undo(kTextLayerCreationOperation, c, chosen_before);
  c->append_child(layer);
  note_layer_inserted_undo(layer, nullptr, c);
  end_undo_checkpoint();
  record_text_create(h, v);
  c->set_current_layer(layer);
  layer->selected = 1;
  set_document_changed(c->document_changed, true);
  refresh_layers_palette();
  return layer;
}

FixedPoint text_press_point(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  FixedPoint p{point.doc_h * 65536, point.doc_v * 65536};
  if (grid_shown() && snap_to_grid()) {
    snap_point_to_grid(&p);
  } else if (point.view && guides_snap(point.doc)) {
    ShortPoint window{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
    snap_point_to_guides(point.doc, &window);
    p = point.view->WindowPointToDocFixed(window);
  }
  return p;
}

namespace {

// A new text layer takes what it can of the palette; whatever it changed there is put back, a
// justification by applying it to the new layer as a step of its own.
struct PaletteSettingsKept {
  PaletteSettingsKept() : font_index(text_palette_state().font_index), point_size(text_palette_state().point_size),
                          justification(text_palette_state().justification) {}
  void put_back() const {
    TextPaletteState& s = text_palette_state();
    if (s.font_index != font_index) {
      s.font_index = font_index;
      set_font_menu_index(font_index);
      set_bound_controls_short(kTextFontControl, static_cast<int16_t>(font_index - 1), false);
    }
    if (s.point_size != point_size) {
      s.point_size = point_size;
      set_bound_controls_long(kTextPointSizeControl, point_size, false);
    }
    if (s.justification != justification) set_text_justification(justification);
  }
  int16_t font_index;
  int32_t point_size;
  int16_t justification;
};

}  // namespace

void text_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  if (!c) return;
  // With the command key the press selects and moves shapes instead.
  if (point.modifiers & kTbxCmdKey) {
    shape_command_click(point);
    return;
  }
  const FixedPoint at = text_press_point(point);
  const bool snapped = at.x != point.doc_h * 65536 || at.y != point.doc_v * 65536;
  // A press on the frame of the text being edited places its caret or selects in it.
  if (text_cruiser* edited = text_layer_being_edited(c)) {
    TextRecord* record = edited->text_record;
    const FloatPoint pressed = snapped ? FloatPoint{at.x / 65536.0f, at.y / 65536.0f}
                                       : FloatPoint{static_cast<float>(point.doc_h) + 0.5f,
                                                    static_cast<float>(point.doc_v) + 0.5f};
    const TextPointerEvent event{pressed, point.view, point.port ? &point.port->port : nullptr, point.modifiers,
                                 ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)}};
    if (record->placement && record->track_mouse(event.point, event)) return;
  }
  text_cruiser* hit = text_layer_at_point(c, point.doc_h, point.doc_v);
  if (hit && hit != c->current_layer) discard_empty_text_layer_quietly(c);
  bool made = false;
  const PaletteSettingsKept kept;
  if (!hit) {
    discard_empty_text_layer_quietly(c);
    hit = start_text_layer_at(c, at.x, at.y);
    if (!hit) return;
    // A played creation takes the palette as it is then: the attributes the layer was made with
    // follow its creation, so that a replay types in the same font and size.
    record_text_parameter_change(hit);
    made = true;
    point_text_palette_at(0);
  } else if (!hit->selected || c->current_layer != hit) {
    deselect_all_layers(c);
    c->set_current_layer(hit);
    hit->selected = 1;
  }
  load_text_palette_from_layer(hit);
  if (made) kept.put_back();
  if (TextRecord* record = hit->text_record; record && record->placement) {
    record->set_caret(static_cast<int32_t>(record->character_count()));
    record->placement->RestartCaretBlink(tbx_ticks_since_start());
  }
  c->invalidate_window();
}

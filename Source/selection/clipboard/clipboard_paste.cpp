#include "selection/clipboard/clipboard_commands.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "content/contents_manager.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/impasto_surface.h"
#include "files/new_image_settings.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/floating_selections.h"
#include "selection/frisket.h"
#include "selection/layer_moves.h"
#include "selection/private_clipboard.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/view_toggles.h"
#include "win32_strings.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "document/tree/text_cruiser.h"
#include "commands/menu_state.h"

uint8_t paste_in_place_flag = 0;

namespace {

constexpr uint32_t kPaperBytes = 0x00FFFFFF;

// The rectangle a paste puts the clipboard layer into.
ShortRect paste_target(BrslEditArea* area, const cruiser* k, int16_t use_position, int16_t left, int16_t top) {
  const auto w = static_cast<int16_t>(k->bounds.right - k->bounds.left);
  const auto h = static_cast<int16_t>(k->bounds.bottom - k->bounds.top);
  ShortRect t{};
  if (use_position) {
    t.left = left;
    t.top = top;
  } else if (paste_in_place_flag) {
    t = k->bounds;
  } else {
    const FixedPoint centre = area->ViewCentre();
    t.left = static_cast<int16_t>(((centre.x + 0x8000) >> 16) - w / 2);
    t.top = static_cast<int16_t>(((centre.y + 0x8000) >> 16) - h / 2);
  }
  t.right = static_cast<int16_t>(t.left + w);
  t.bottom = static_cast<int16_t>(t.top + h);
  return t;
}

void record_paste(const ShortRect& t) {
  const ScriptRecordHeader header{kPasteOpcode, 0, 12};
  const int16_t words[2] = {t.left, t.top};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

// Links the new layer into the canvas's tree where a paste puts it: right after the current layer
// (a floating selection is merged into its holder first), or first in the canvas's own list.
void insert_pasted_layer(canvas* c, cruiser* n) {
  cruiser* l = c->current_layer;
  if (!canvas_has_current_layer(c)) {
    list_prepend(c->children, n->link);
    n->tree_level = 1;
    return;
  }
  n->tree_level = l->tree_level;
  cruiser* holder = find_layer_parent_group(*c, l);
  if (holder && holder != c && holder->kind == kind_image_layer && l->kind == kind_image_layer) {
    std::wstring name;
    if (get_indexed_wstring(name, kLayerNamesList, kFloatingSelectionName)) n->name = plat::to_utf8(name);
    list_prepend(l->link, n->link);
    commit_layer_into_lower(c, l, false);
    deselect_layers(c, false);
    return;
  }
  deselect_layers(c, false);
  list_prepend(l->link, n->link);
}

// Impasto pasted into a document is shown lit there, as it was where it was copied: the
// document gets its surface map and shows its impasto.
void show_pasted_impasto(canvas* c, cruiser* k) {
  auto* pixels = dynamic_cast<layer*>(k);
  if (!pixels || k->kind == kind_text || !pixels->depth_composite_method || !pixels->planes[plane_depth].in_use()) return;
  IPictureDatabase* depth = pixels->plane_database(plane_depth);
  if (!depth || depth->GetType() != tdt_int32 || !ensure_impasto_map(c) || c->impasto_lit) return;
  c->impasto_lit = 1;
  show_impasto_switch(c);
  c->invalidate_window();
}

}  // namespace

bool paste_clipboard(int16_t use_position, int16_t left, int16_t top) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return false;
  // While a text layer is edited the clipboard's text goes into it at the caret.
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text_edit_paste(text->text_record);
    update_menu_state();
    return true;
  }
  const uint8_t saved = suspend_recording();
  cruiser* k = private_clipboard_item();
  auto give_up = [&] {
    set_recording_suspended(saved);
    update_menu_state();
    return false;
  };
  if (!k) {
    if (clipboard_import_refused) error_alert(kAlertClipboardImport);
    return give_up();
  }
  set_cursor_by_id(kBusyCursor, 0);
  if (k->kind == kind_group) recompute_group_bounds(k);
  show_pasted_impasto(c, k);
  const ShortRect t = paste_target(area, k, use_position, left, top);
  cruiser* n = duplicate_item(nullptr, k, &t);
  if (!n) return give_up();
  // A text copy measures and draws through the document it is pasted into.
  if (auto* text = dynamic_cast<text_cruiser*>(n); text && text->text_record) {
    text->text_record->document = c;
    text->text_record->view = &c->view.viewTransform;
  }
  n->selected = 1;
  insert_pasted_layer(c, n);
  // A pixel copy carries no name; without one its row in the Layers palette would be blank.
  if (auto* pixels = dynamic_cast<layer*>(n); pixels && pixels->name.empty()) name_new_layer(pixels, c);
  c->set_current_layer(n);
  if (n->kind == kind_group) recompute_group_bounds(n);
  move_layer_by(n, static_cast<int16_t>(t.left - n->bounds.left), static_cast<int16_t>(t.top - n->bounds.top));
  UndoRecord* step = nullptr;
  if (begin_undo_record(c, undo_layer_added, kPasteOpcode, false)) {
    if ((step = newest_undo_record(c))) {
      step->first_object = nullptr;
      step->second_object = n;
    }
  }
  update_layer_area(c, n);
  // The selection goes off with the paste's own step: taking the paste back puts it in force
  // again, so that a selection step undone after it keeps the selection for its redo.
  select_none_with_step(c, step);
  select_tool(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_document_changed(c->document_changed, true);
  set_recording_suspended(saved);
  update_menu_state();
  record_paste(t);
  refresh_edit_command_sources();
  return true;
}

void paste_in_place(bool enabled) {
  if (!enabled) return;
  paste_in_place_flag = 1;
  paste_clipboard(0, 0, 0);
  paste_in_place_flag = 0;
}

bool paste_into_new_picture() {
  layer* k = private_clipboard_layer();
  if (!private_clipboard_item() && clipboard_import_refused) error_alert(kAlertClipboardImport);
  if (!k || (k->kind != kind_image_layer && k->kind != kind_watercolour_layer && k->kind != kind_liquid_ink_layer))
    return false;
  set_cursor_by_id(kBusyCursor, 0);
  const auto w = static_cast<int16_t>(k->bounds.right - k->bounds.left);
  const auto h = static_cast<int16_t>(k->bounds.bottom - k->bounds.top);
  if (w <= 0 || h <= 0) return false;
  // The name every new untitled document gets, with the same counter.
  std::string name;
  default_document_name(name);
  const uint32_t paper = new_image_settings().paper_color & kPaperBytes;
  canvas* d = create_canvas(h, w, path_in_contents_folder(name), paper, true);
  if (!d) {
    error_alert(kAlertNoPictureMemory);
    return false;
  }
  IPictureDatabase* to = d->plane_database(plane_colour);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kErrorMessageList, kPasteProgressTitle);
  begin_progress(title);
  if (k->kind == kind_watercolour_layer) k->composite_method = kWaterColorCompositeMethod;
  // The clipboard layer's pixels start at its bounds' corner in its own coordinates.
  const int16_t row0 = static_cast<int16_t>(k->bounds.top - k->origin_v);
  const int16_t col0 = static_cast<int16_t>(k->bounds.left - k->origin_h);
  bool partly_selected = false;
  std::vector<uint32_t> out(static_cast<size_t>(w));
  const bool combined = combine_layer_over_paper(k, paper, [&](int16_t y, const uint32_t* row, const uint32_t* own) {
    const int32_t j = y - row0;
    if (j < 0 || j >= h) return;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t top_byte = own[col0 + x] & 0xFF000000u;
      partly_selected = partly_selected || top_byte != 0;
      out[static_cast<size_t>(x)] = (row[col0 + x] & 0x00FFFFFF) | top_byte;
    }
    to->pb_put(static_cast<int16_t>(j), 0, w, out.data());
    set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t{j} * 65536 / h, 0xFFFF)), false);
  });
  end_progress();
  if (!combined) {
    release_cruiser(d);
    error_alert(kAlertNoPictureMemory);
    return false;
  }
  // The new image keeps the relief of the copy and shows it lit, as it showed where it was copied.
  if (k->planes[plane_depth].in_use() && k->kind != kind_watercolour_layer && k->kind != kind_liquid_ink_layer &&
      ensure_impasto_map(d)) {
    IPictureDatabase* from = k->plane_database(plane_depth);
    IPictureDatabase* depth = d->plane_database(plane_depth);
    if (depth && depth->IsValid()) {
      for (int16_t j = 0; j < h; ++j) {
        from->pb_get(static_cast<int16_t>(row0 + j), col0, w, out.data());
        depth->pb_put(j, 0, w, out.data());
      }
      d->impasto_lit = 1;
    }
  }
  d->resolution = k->resolution;
  if (!open_document_window(d, false, "")) return false;
  CanvasSelectionState& s = d->selection_state;
  s.friskets_rasterised = 0;
  d->draw_restricted = 0;
  d->draw_inside = 0;
  s.mask_selection = partly_selected ? 1 : 0;
  d->mask_bounds = ShortRect{0, 0, d->height, d->width};
  d->selection_active = 0;
  s.marquee_shown = 0;
  free_frisket_list(d->frisket_list);
  if (list_head_empty(k->frisket_list)) {
    if (s.mask_selection && d == current_canvas) rebuild_marquee_outline(&d->mask_bounds);
  } else {
    copy_frisket_list(d->frisket_list, k->frisket_list);
    rasterize_friskets_into_mask(d, d->frisket_list, &d->mask_bounds);
  }
  d->paper_colour = paper;
  set_document_changed(d->document_changed, true);
  update_menu_state();
  record_opcode(kPasteIntoNewPictureOpcode);
  return true;
}

#include "selection/clipboard/clipboard_commands.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/preferences.h"
#include "commands/menu_table.h"
#include "document/layers/composited_rows.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/private_clipboard.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "rip.h"
#include "tbx_scrap.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

constexpr uint32_t kTransparent = 0xFF000000;

bool pixel_kind(int16_t kind) {
  return kind == kind_image_layer || kind == kind_watercolour_layer || kind == kind_liquid_ink_layer;
}

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// Appends copies of the active friskets of the list (looking inside groups that are not active
// as a whole) to the target, unmarked, moved by (dh, dv) pixels.
void copy_active_friskets(const ListHead& source, ListHead& target, int32_t dh, int32_t dv) {
  for (const ListNode* n = source.next; n != &source; n = n->next) {
    const Frisket& f = *Frisket::from_link(n);
    if (!(f.flags & kFrisketActive)) {
      if (f.group) copy_active_friskets(f.members, target, dh, dv);
      continue;
    }
    Frisket* copy = duplicate_frisket(f);
    if (!copy) continue;
    copy->flags &= ~kFrisketMarked;
    std::vector<Frisket*> walk{copy};
    while (!walk.empty()) {
      Frisket* g = walk.back();
      walk.pop_back();
      for (FrisketPoint& p : g->points) {
        p.h += dh * 0x10000;
        p.v += dv * 0x10000;
      }
      for (ListNode* m = g->members.next; m != &g->members; m = m->next) walk.push_back(Frisket::from_link(m));
    }
    list_append(target, copy->link);
  }
}

// Row y (canvas coordinates) of the source plane over the columns of r: where the source has no
// pixels the row keeps the value it was given.
void read_source_row(IPictureDatabase* from, const picture* source, const ShortRect& r, int16_t y,
                     std::vector<uint32_t>& row, uint32_t outside) {
  std::fill(row.begin(), row.end(), outside);
  int32_t sx = r.left - source->origin_h, sy = y - source->origin_v, w = width_of(r), h = 1, dx = 0, dy = 0;
  clip_copy_spans(sx, sy, w, h, dx, dy, source->width, source->height, width_of(r), 1);
  if (w > 0 && h > 0)
    from->pb_get(static_cast<int16_t>(sy), static_cast<int16_t>(sx), static_cast<int16_t>(w), row.data() + dx);
}

// The planes beyond colour that a copy carries: each made like the source's, rows copied, and
// with a mask selection the unselected values given the plane's empty value.
void copy_extra_planes(canvas* c, picture* source, layer* k, const ShortRect& r, bool rectangular,
                       std::vector<uint32_t>& row, std::vector<uint32_t>& mask) {
  for (int16_t plane = plane_extra; plane < kPicturePlanes; ++plane) {
    if (!source->planes[plane].in_use()) continue;
    IPictureDatabase* from = source->plane_database(plane);
    if (!k->planes[plane].in_use()) {
      IPictureDatabase* made = IRIP::CreatePictureDatabase(k->width, k->height, from);
      if (!made || !k->planes[plane].adopt(made, k)) continue;
    }
    IPictureDatabase* to = k->plane_database(plane);
    const uint32_t empty = from->GetConstValue();
    const bool depth = plane == plane_depth && from->GetType() == tdt_int32;
    const bool keep = plane == plane_extra && source->kind == kind_liquid_ink_layer;
    for (int16_t y = r.top; y < r.bottom; ++y) {
      read_source_row(from, source, r, y, row, empty);
      if (!rectangular && !keep) {
        c->plane_database(plane_colour)->pb_get(y, r.left, width_of(r), mask.data());
        for (size_t x = 0; x < row.size(); ++x) {
          const uint32_t m = mask[x] >> 24;
          if (depth && m > 0 && m < 255) {
            const uint32_t weight = 257 * m, v = row[x] & 0xFFFF, e = empty & 0xFFFF;
            row[x] = (row[x] & 0xFFFF0000u) | (((weight * e + (65535 - weight) * v + 32768) >> 16) & 0xFFFF);
          } else if (m == 255) {
            row[x] = empty;
          }
        }
      }
      to->pb_put(static_cast<int16_t>(y - r.top), 0, width_of(r), row.data());
    }
  }
}

// Steps 5 to 13 of a copy of selected pixels: the clipboard layer, or null after its alert.
layer* copy_selected_pixels(canvas* c, picture* source, bool rectangular) {
  const ShortRect r = c->operation_rect;
  const int16_t w = width_of(r), h = height_of(r);
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<uint32_t> row, mask;
  try {
    row.resize(static_cast<size_t>(w));
    mask.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kAlertOutOfMemory);
    return nullptr;
  }
  layer* k = create_layer(h, w, kTransparent);
  if (!k) {
    error_alert(kAlertNoLayerMemory);
    return nullptr;
  }
  const bool from_canvas = source == c;
  k->kind = source->kind;
  k->bounds = r;
  k->origin_h = r.left;
  k->origin_v = r.top;
  if (from_canvas) {
    k->attributes.masking[0] = 1;
    k->attributes.masking[1] = 0;
  } else {
    k->attributes.masking[0] = source->attributes.masking[0];
    k->attributes.masking[1] = source->attributes.masking[1];
  }
  IPictureDatabase* from = source->plane_database(plane_colour);
  IPictureDatabase* to = k->plane_database(plane_colour);
  IPictureDatabase* selection = c->plane_database(plane_colour);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    read_source_row(from, source, r, y, row, kTransparent);
    if (!rectangular && !from_canvas) {
      selection->pb_get(y, r.left, w, mask.data());
      for (size_t x = 0; x < row.size(); ++x)
        row[x] = (row[x] & 0x00FFFFFF) | (std::max(row[x] >> 24, mask[x] >> 24) << 24);
    } else if (rectangular && from_canvas) {
      // The canvas's top bytes are its mask; a rectangle takes every pixel it covers whole.
      for (uint32_t& v : row) v &= 0x00FFFFFF;
    }
    to->pb_put(static_cast<int16_t>(y - r.top), 0, w, row.data());
  }
  copy_extra_planes(c, source, k, r, rectangular, row, mask);
  if (!rectangular) {
    copy_active_friskets(source->friskets, k->friskets, -r.left, -r.top);
    k->frisket_state = source->frisket_state;
    k->frisket_value = source->frisket_value;
  }
  k->resolution = c->resolution;
  std::copy(std::begin(c->resolution_units), std::end(c->resolution_units), std::begin(k->size_units));
  k->attributes.opacity = from_canvas ? 0xFFFF : source->attributes.opacity;
  return k;
}

cruiser* current_text_layer_being_edited(canvas* c) {
  cruiser* l = c->current_layer;
  return l && l->kind == kind_text && l->selected && current_tool_id() == Vantyr::Brisal::Tools::kTextTool ? l : nullptr;
}

}  // namespace

void clip_copy_spans(int32_t& sx, int32_t& sy, int32_t& width, int32_t& height, int32_t& dx, int32_t& dy,
                     int32_t source_width, int32_t source_height, int32_t dest_width, int32_t dest_height) {
  auto axis = [](int32_t& s, int32_t& size, int32_t& d, int32_t source_extent, int32_t dest_extent) {
    if (d < 0) {
      s -= d;
      size += d;
      d = 0;
    }
    if (d + size > dest_extent) size = dest_extent - d;
    if (s < 0) {
      d -= s;
      size += s;
      s = 0;
    }
    if (s + size > source_extent) size = source_extent - s;
  };
  axis(sx, width, dx, source_width, dest_width);
  axis(sy, height, dy, source_height, dest_height);
  width = std::max(width, 0);
  height = std::max(height, 0);
}

void note_clipboard_changed() {
  private_clipboard_flag = 1;
  const TbxScrapRecord* info = tbx_scrap_info();
  system_clipboard_count = info ? info->scrapCount : 0;
  refresh_edit_command_sources();
}

bool begin_clipboard_copy(canvas* c, uint8_t* rectangular, uint8_t* has_layer, uint8_t* channel_flag,
                          uint8_t* whole_area, uint8_t* has_selection) {
  compute_operation_rect(c, rectangular, has_layer, channel_flag, whole_area, true);
  *has_selection = canvas_has_selection(c, rectangular) ? 1 : 0;
  if (!*has_selection && !*has_layer) return false;
  if (tbx_clear_scrap() == kScrapBusyStatus) error_alert(kAlertClipboardBusy);
  set_private_clipboard(nullptr);
  return true;
}

bool copy_selection() {
  canvas* c = current_canvas;
  if (!c) return false;
  if (current_text_layer_being_edited(c)) return false;
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0, has_selection = 0;
  if (!begin_clipboard_copy(c, &rectangular, &has_layer, &channel_flag, &whole_area, &has_selection)) return false;
  cruiser* current = has_layer ? c->current_layer : nullptr;
  picture* source = current ? dynamic_cast<picture*>(current) : c;
  layer* k = nullptr;
  if (has_selection && source && pixel_kind(source->kind)) {
    k = copy_selected_pixels(c, source, rectangular != 0);
    if (!k) return false;
  } else {
    auto* item = dynamic_cast<picture*>(current);
    k = item ? create_layer_from_rect(item, nullptr) : nullptr;
    if (!k) {
      if (!check_user_abort()) error_alert(kAlertOutOfMemory);
      return false;
    }
  }
  set_private_clipboard(k);
  note_clipboard_changed();
  record_opcode(kCopyOpcode);
  return true;
}

bool copy_merged() {
  canvas* c = current_canvas;
  if (!c) return false;
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0, has_selection = 0;
  if (!begin_clipboard_copy(c, &rectangular, &has_layer, &channel_flag, &whole_area, &has_selection)) return false;
  const ShortRect r = c->operation_rect;
  const int16_t w = width_of(r), h = height_of(r);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kAlertOutOfMemory);
    return false;
  }
  layer* k = create_layer(h, w, kTransparent);
  if (!k) {
    error_alert(kAlertNoLayerMemory);
    return false;
  }
  k->kind = c->kind;
  k->bounds = r;
  k->origin_h = r.left;
  k->origin_v = r.top;
  k->attributes.masking[0] = 1;
  k->attributes.masking[1] = 0;
  k->attributes.opacity = 0xFFFF;
  const uint8_t canvas_hidden = (c->flags & 0x40) != 0;
  IPictureDatabase* to = k->plane_database(plane_colour);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    get_composited_row(c, static_cast<int16_t>(y - c->origin_v), static_cast<int16_t>(r.left - c->origin_h), w,
                       row.data(), 0, canvas_hidden, 0);
    to->pb_put(static_cast<int16_t>(y - r.top), 0, w, row.data());
  }
  k->resolution = c->resolution;
  std::copy(std::begin(c->resolution_units), std::end(c->resolution_units), std::begin(k->size_units));
  set_private_clipboard(k);
  note_clipboard_changed();
  return true;
}

void cut_selection() {
  canvas* c = current_canvas;
  if (!c || current_text_layer_being_edited(c)) return;
  const uint8_t saved = suspend_recording();
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0;
  compute_operation_rect(c, &rectangular, &has_layer, &channel_flag, &whole_area, true);
  const bool has_selection = canvas_has_selection(c, nullptr);
  cruiser* l = c->current_layer;
  const ShortRect area = c->operation_rect;
  bool cut = false;
  if (has_selection && !has_layer) {
    if (copy_selection()) {
      checkpoint_canvas_pixels(c, area, kCutOpcode);
      ShortRect r = area;
      if (rectangular)
        fill_picture_rect(c, &r, c->paper_colour, false, true);
      else
        erase_selected_area(c, r, c->paper_colour, false, true);
      end_undo_checkpoint();
      cut = true;
    }
  } else if (has_selection && l && l->kind == kind_image_layer) {
    auto* target = static_cast<layer*>(l);
    if (copy_selection()) {
      ShortRect r = target->operation_rect_local;
      checkpoint_layer_rect(c, &r, false, kCutOpcode);
      if (preserve_transparency_on()) {
        if (rectangular)
          fill_picture_rect(target, &r, c->paper_colour, false, true);
        else
          erase_selected_area(target, r, c->paper_colour, false, true);
      } else {
        if (rectangular)
          fill_picture_rect(target, &r, kTransparent, true, true);
        else
          erase_selected_area(target, r, kTransparent, true, true);
        update_layer_bounds(target, false);
      }
      end_undo_checkpoint();
      cut = true;
    }
  } else if (l && (l->kind == kind_watercolour_layer || l->kind == kind_liquid_ink_layer)) {
    auto* target = static_cast<layer*>(l);
    if (copy_selection()) {
      ShortRect r = target->operation_rect_local;
      checkpoint_layer_rect(c, &r, false, kCutOpcode);
      erase_selected_area(target, r, kTransparent, true, true);
      end_undo_checkpoint();
      update_layer_bounds(target, false);
      update_canvas_area(c, area);
      set_document_changed(c->document_changed, true);
      cut = true;
    }
  } else if (has_layer && l && l->kind != kind_image_layer) {
    if (copy_selection()) {
      update_layer_area(c, l);
      begin_layer_list_undo(kCutOpcode, c);
      remove_layer_with_undo(l, find_layer_parent_group(*c, l));
      set_document_changed(c->document_changed, true);
      deselect_layers(c, false);
      rebuild_channels_list();
      refresh_layer_controls(true);
      cut = true;
    }
  }
  if (cut && has_selection && (!l || l->kind == kind_image_layer)) {
    set_document_changed(c->document_changed, true);
    select_none(c);
    update_canvas_area(c, area);
  }
  set_recording_suspended(saved);
  update_menu_state();
  if (cut) record_opcode(kCutOpcode);
  refresh_edit_command_sources();
}

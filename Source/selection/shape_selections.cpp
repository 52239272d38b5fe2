#include "selection/shape_selections.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/draw_mode.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/commands/select_all.h"
#include "selection/marquee.h"
#include "selection/select_none.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection/xor_lines.h"
#include "tbx_draw.h"
#include "tbx_rect.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr uint8_t kSelectedThreshold = 128;

ShortRect clipped(const canvas* c, ShortRect r) {
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  return r;
}

bool empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The columns of row y that the shape covers: the whole width for a rectangle, the oval's
// span for an oval (a pixel belongs to it when its centre does).
bool row_span(const ShortRect& r, bool oval, int16_t y, int16_t* from, int16_t* to) {
  if (y < r.top || y >= r.bottom) return false;
  if (!oval) {
    *from = r.left;
    *to = r.right;
    return true;
  }
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  const double dy = (y + 0.5 - cy) / ry;
  if (dy * dy >= 1.0) return false;
  const double half = rx * std::sqrt(1.0 - dy * dy);
  *from = static_cast<int16_t>(std::ceil(cx - half - 0.5));
  *to = static_cast<int16_t>(std::floor(cx + half - 0.5) + 1);
  return *to > *from;
}

void make_shape_selection(canvas* c, const ShortRect& shape_rect, bool oval, int16_t combine) {
  if (!c) return;
  const ShortRect area = clipped(c, shape_rect);
  make_coverage_selection(
      c, area,
      [&](int16_t y, std::vector<uint8_t>& covered) {
        int16_t from = 0, to = 0;
        if (!row_span(shape_rect, oval, y, &from, &to)) return;
        for (int32_t x = std::max(from, area.left); x < std::min(to, area.right); ++x) covered[static_cast<size_t>(x)] = 1;
      },
      combine, !oval);
}

int16_t drag_shape_selection(DocMousePoint& point, int16_t combine, bool oval) {
  canvas* c = point.doc;
  if (!c || !point.view || !point.port) return 0;
  set_cursor_by_id(combine == kCombineAdd ? kAddSelectionCursor : combine == kCombineSubtract ? kSubtractSelectionCursor : 2, 0);
  const ShortRect rect = drag_rubber_band(point, oval);
  begin_selection_undo(c, oval ? kOvalSelectionUndo : kRectangleSelectionUndo);
  if (oval) {
    make_oval_selection(c, rect, combine);
  } else {
    make_rectangle_selection(c, rect, combine);
    record_rectangle_selection(c->selection_kind_switch ? c->selection_state.marquee : rect, combine);
  }
  update_menu_state();
  return 0;
}

}  // namespace

void make_coverage_selection(canvas* c, const ShortRect& area,
                             const std::function<void(int16_t, std::vector<uint8_t>&)>& coverage, int16_t combine,
                             bool rectangle) {
  if (!c) return;
  IPictureDatabase* db = c->plane_database(plane_colour);
  if (!db) return;
  const bool had = c->selection_present && canvas_has_selection(c, nullptr);
  if (combine == kCombineSubtract && !had) return;
  const bool replace = combine == kCombineNew || (!had && combine == kCombineAdd);
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  std::vector<uint8_t> covered(static_cast<size_t>(c->width));
  ShortRect bounds{};
  bool any = false;
  auto note = [&](int16_t y, int16_t x) {
    if (!any) {
      bounds = ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)};
      any = true;
      return;
    }
    bounds.top = std::min(bounds.top, y), bounds.bottom = std::max<int16_t>(bounds.bottom, static_cast<int16_t>(y + 1));
    bounds.left = std::min(bounds.left, x), bounds.right = std::max<int16_t>(bounds.right, static_cast<int16_t>(x + 1));
  };
  for (int16_t y = 0; y < c->height; ++y) {
    std::fill(covered.begin(), covered.end(), 0);
    if (!empty(area) && y >= area.top && y < area.bottom) coverage(y, covered);
    db->pb_get(y, 0, c->width, row.data());
    bool changed = false;
    for (int16_t x = 0; x < c->width; ++x) {
      const bool inside = covered[static_cast<size_t>(x)] != 0;
      uint32_t mask = row[x] >> 24;
      const uint32_t before = mask;
      if (replace) mask = inside ? 0 : 0xFF;
      else if (combine == kCombineAdd && inside) mask = 0;
      else if (combine == kCombineSubtract && inside) mask = 0xFF;
      if (mask != before) {
        row[x] = (row[x] & 0x00FFFFFF) | (mask << 24);
        changed = true;
      }
      if (mask != 0xFF) note(y, x);
    }
    if (changed) db->pb_put(y, 0, c->width, row.data());
  }
  CanvasSelectionState& s = c->selection_state;
  c->mask_bounds = any ? bounds : ShortRect{};
  c->selection_present = any ? 1 : 0;
  s.mask_selection = any ? 1 : 0;
  s.pixel_mask = any ? 1 : 0;
  const bool plain_rectangle = any && rectangle && replace;
  c->selection_kind_switch = plain_rectangle ? 1 : 0;
  s.marquee = plain_rectangle ? area : ShortRect{};
  if (c == current_canvas) rebuild_marquee_outline(nullptr);
  // A new selection keeps painting inside it; without one painting is free again.
  apply_draw_mode(c, any ? 2 : 0);
  if (any) show_marquee(c, true);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
}

void make_rectangle_selection(canvas* c, const ShortRect& rect, int16_t combine) {
  make_shape_selection(c, rect, false, combine);
}

void make_oval_selection(canvas* c, const ShortRect& rect, int16_t combine) { make_shape_selection(c, rect, true, combine); }

int16_t drag_rectangle_selection(DocMousePoint& point, int16_t combine) { return drag_shape_selection(point, combine, false); }

int16_t drag_oval_selection(DocMousePoint& point, int16_t combine) { return drag_shape_selection(point, combine, true); }

bool point_in_selection(const canvas* c, int32_t h, int32_t v, uint8_t* decided_by_rectangle) {
  if (decided_by_rectangle) *decided_by_rectangle = 0;
  uint8_t rectangle = 0;
  if (!c || !canvas_has_selection(c, &rectangle)) return false;
  if (h < 0 || v < 0 || h >= c->width || v >= c->height) return false;
  if (rectangle) {
    if (decided_by_rectangle) *decided_by_rectangle = 1;
    const ShortRect& m = c->selection_state.marquee;
    return h >= m.left && h < m.right && v >= m.top && v < m.bottom;
  }
  IPictureDatabase* db = const_cast<canvas*>(c)->plane_database(plane_colour);
  return db && (db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) >> 24) < kSelectedThreshold;
}

bool select_rect_shape(canvas* c, const ShortRect& rect, bool with_undo) {
  if (!c || tbx_rect_is_empty(&rect)) return false;
  if (with_undo) begin_selection_undo(c, kRectangleSelectionUndo);
  if (c->get_doc_window()) show_marquee(c, false);
  select_none(c);
  make_rectangle_selection(c, rect, kCombineNew);
  apply_draw_mode(c, 2);
  c->selection_state.marquee = rect;
  c->selection_kind_switch = 1;
  record_rectangle_selection(rect, kCombineNew);
  update_menu_state();
  return true;
}

void select_oval_shape(canvas* c, const ShortRect& rect) {
  if (!c || tbx_rect_is_empty(&rect)) return;
  select_none(c);
  make_oval_selection(c, rect, kCombineNew);
}

/*
 * Makes rectangle and oval selections on a canvas by two routes. One works out which columns of
 * each row a shape covers and writes them straight into the mask byte of the colour plane, then
 * derives the bounds, flags and marquee from the finished mask. The other, used by the modal drags
 * and by the view selection, builds a temporary outline shape and hands it to shape_to_selection.
 * The combine style depends on whether a selection is in force, so it has to be settled before the
 * old selection is switched off. Undo steps are likewise opened while the old selection still
 * stands.
 */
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
#include "selection/frisket.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/commands/select_all.h"
#include "selection/marquee.h"
#include "selection/selection_faults.h"
#include "selection/select_none.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection/xor_lines.h"
#include "document/layers/new_shapes.h"
#include "document/tree/shape.h"
#include "selection/ants/marching_ants.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/operation_rect.h"
#include "selection/ratio_rectangles.h"
#include "selection/selection_commands.h"
#include "selection/selection_readouts.h"
#include "shapes/shape_layer_conversion.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "view/guide_snapping.h"
#include "view/guides.h"
#include "windows/view_tool_events.h"
#include "tbx_draw.h"
#include "tbx_rect.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// Mask bytes can lie between 0 and 255 for partly selected pixels: 127 still counts as inside, 128
// does not.
constexpr uint8_t kSelectedThreshold = 128;

// A rectangle wholly off the canvas comes back inverted: columns 120 to 150 on a canvas 100 wide
// give left 120 and right 100. The result therefore needs the test of empty() before it is used as
// an area.
ShortRect clipped(const canvas* c, ShortRect r) {
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  return r;
}

// Uses <= so that the inverted rectangles clipped() can return count as empty too.
bool empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The columns of row y that the shape covers: the whole width for a rectangle, the oval's
// span for an oval (a pixel belongs to it when its centre does).
bool row_span(const ShortRect& r, bool oval, int16_t y, int16_t* from, int16_t* to) {
  // Also keeps a rectangle without height away from the division by ry below, since no row passes
  // this test for it.
  if (y < r.top || y >= r.bottom) return false;
  if (!oval) {
    *from = r.left;
    *to = r.right;
    return true;
  }
  // Half pixels are added and taken off because the centre of column x lies at x + 0.5. For a 4 by
  // 4 oval at 0, row 0 gives dy = -0.75 and half = 1.32, so from = ceil(0.18) = 1 and to =
  // floor(2.82) + 1 = 3: columns 1 and 2.
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  const double dy = (y + 0.5 - cy) / ry;
  if (dy * dy >= 1.0) return false;
  const double half = rx * std::sqrt(1.0 - dy * dy);
  *from = static_cast<int16_t>(std::ceil(cx - half - 0.5));
  *to = static_cast<int16_t>(std::floor(cx + half - 0.5) + 1);
  // Near the tip of an oval of even width the span can fall between two pixel centres; from and to
  // are then equal and the row covers nothing.
  return *to > *from;
}

// The span is computed from the unclipped rectangle, so an oval hanging over the canvas edge keeps
// its curve and is merely cut off there. Only the columns written are limited to the clipped area.
void make_shape_selection(canvas* c, const ShortRect& shape_rect, bool oval, int16_t combine) {
  if (!c) return;
  const ShortRect area = clipped(c, shape_rect);
  make_coverage_selection(
      c, area,
      [&](int16_t y, std::vector<uint8_t>& covered) {
        int16_t from = 0, to = 0;
        if (!row_span(shape_rect, oval, y, &from, &to)) return;
        // The limits also keep x a valid index into covered, which is exactly as long as the
        // canvas is wide.
        for (int32_t x = std::max(from, area.left); x < std::min(to, area.right); ++x) covered[static_cast<size_t>(x)] = 1;
      },
      combine, !oval);
}

// What the rectangle and the oval drags do differently.
struct ShapeDrag {
  bool oval;
  int16_t shape_code;
  int16_t undo_tag;
};
constexpr ShapeDrag kRectangleDrag{false, kShapeCodeRectangle, kRectangleSelectionUndo};
constexpr ShapeDrag kOvalDrag{true, kShapeCodeOval, kOvalSelectionUndo};
constexpr int16_t kSelectNoneUndo = 30;

// A constraint key takes effect only when it is pressed after having been up: the key that chose
// the combine style at the press does not also constrain until it is pressed again.
struct ArmedKey {
  bool armed;
  bool on = false;
  // Meant to be called with the key's state at each step of the drag. Starting unarmed, the
  // sequence down, up, down gives off, off, on; starting armed, the first down already switches it
  // on.
  void follow(bool down) {
    if (!down) {
      on = false;
      armed = true;
    } else if (armed) {
      on = true;
    }
  }
};

// The flag is put back at once because the canvas may still hold another selection while the band
// is dragged, and point_in_selection and others go by it.
ShortRect with_has_sel_rect_shown(canvas* c, const ShortRect& r) {
  // The Info palette shows the rectangle as a rectangle selection's while it is dragged.
  const uint8_t saved = c->has_sel_rect;
  c->has_sel_rect = 1;
  show_selection_geometry_in_info(ShortPoint{r.top, r.left}, ShortPoint{r.bottom, r.right}, true);
  c->has_sel_rect = saved;
  return r;
}

void reset_marquee_timer() { marquee_bitmaps().last_drawing = 0; }

void draw_band(const ShapeDrag& kind, BrslEditArea* view, const ShortRect& r, bool erase_only) {
  if (kind.oval)
    invert_oval_marquee(view, &r, erase_only);
  else
    draw_selection_band(view, r, erase_only);
}

// Runs in three stages: settle the style and the constraint keys from the press, follow the
// pointer with a band, then either convert the last rectangle into a selection or, after a mere
// click, drop the old one.
int16_t shape_selection_drag(DocMousePoint& press, int16_t style, const ShapeDrag& kind) {
  canvas* c = press.doc;
  BrslEditArea* view = press.view;
  if (!c || !view || !press.port) return 0;
  drop_target_edit_area() = nullptr;
  CanvasSelectionState& state = c->selection_state;
  // The band borrows op_rect_window and the marquee while the drag runs; both are put back before
  // the result is applied.
  const ShortRect saved_window = c->op_rect_window;
  const ShortRect saved_rect = state.marquee;
  const bool had = canvas_has_selection(c, nullptr);
  style = combine_in_force(c, style);
  // The band is still shown in this case, but nothing is selected at the end. There was no
  // selection either, so the canvas keeps its state and no undo step is opened.
  const bool nothing_to_subtract = style == kCombineNothing;
  const uint32_t held = press.modifiers & kTbxModifierMask;
  const bool shift_adds = had && (kind.oval ? style == kCombineAdd : held == kTbxShiftKey);
  set_cursor_by_id(shift_adds ? kAddSelectionCursor : style == kCombineSubtract && had ? kSubtractSelectionCursor : 2, 0);
  // Shift that chose adding must come up before it can constrain. Without a selection to add to,
  // Shift held at the press makes a square from the first move.
  ArmedKey square{!shift_adds};
  ArmedKey from_centre{(press.modifiers & kTbxOptionKey) == 0};
  if (c->current_layer && c->current_layer->kind == kind_image_layer) commit_pending_floating(c);

  const int16_t step = zoom_out_step(view);
  const ShortRect bounds{0, 0, c->height, c->width};
  ShortPoint press_window = press_window_point(press);
  if (guides_snap(c)) snap_point_to_guides(c, &press_window);
  ShortRect rect{};
  bool moved = false;
  follow_view_drag(press, [&](ShortPoint at, bool released) {
    // The release contributes no rectangle of its own: the one from the last move stands, and
    // without a move, moved stays false.
    if (released) return;
    const uint16_t keys = tbx::current_modifiers();
    square.follow((keys & kTbxShiftKey) != 0);
    from_centre.follow((keys & kTbxOptionKey) != 0);
    if (guides_snap(c)) snap_point_to_guides(c, &at);
    const ShortPoint anchor = clamp_point_to_picture(c, view->WindowPointToDoc(press_window), step);
    const ShortPoint now = clamp_point_to_picture(c, view->WindowPointToDoc(at), step);
    ShortRect spanned;
    if (square.on) {
      constrain_rect_to_aspect(anchor, now, bounds, step, 1.0, from_centre.on, &spanned);
    } else if (from_centre.on) {
      // Reflects the pointer through the press point: anchor 100 and pointer 130 give 70, so the
      // band runs from 70 to 130 around the press.
      const ShortPoint mirrored{static_cast<int16_t>(2 * anchor.v - now.v), static_cast<int16_t>(2 * anchor.h - now.h)};
      spanned = rect_between(mirrored, now);
    } else {
      spanned = rect_between(anchor, now);
    }
    // The rectangle takes in the pixels under the pointer.
    spanned.bottom = static_cast<int16_t>(spanned.bottom + step);
    // The far edges are exclusive, so they go one step further: from 10 to 14 with step 1 gives 10
    // to 15, five columns.
    spanned.right = static_cast<int16_t>(spanned.right + step);
    // Mirroring can reach past the canvas. Anchor 10 and pointer 30 start at -10, which is cut to
    // 0, so the press is then no longer the centre.
    rect = tbx_sect_rect(spanned, bounds);
    moved = true;
    state.marquee = rect;
    view->DocRectToVisibleWindowRect(&state.marquee, c->op_rect_window);
    if (drag_exceeds_threshold(view, rect)) draw_band(kind, view, rect, false);
    with_has_sel_rect_shown(c, rect);
  });
  // Erased before the saved rectangles return, while the state the band was drawn with is still in
  // place.
  draw_band(kind, view, rect, true);
  state.marquee = saved_rect;
  c->op_rect_window = saved_window;

  if (moved && drag_exceeds_threshold(view, rect) && !nothing_to_subtract) {
    reset_marquee_timer();
    shape* outline = create_selection_outline_shape(c, rect, kind.shape_code);
    begin_selection_undo(c, kind.undo_tag);
    show_marquee(c, false);
    // From here on combine_in_force would see no selection and turn an addition into a new
    // selection, so the style settled at the press is the one to pass on.
    switch_selection_off(c);
    if (outline) shape_to_selection(c, outline, style, 0, kind.oval ? 1 : 0);
    if (kind.oval) {
      set_selection_draw_mode(2);
      show_marquee(c, true);
    } else {
      apply_selection_draw_mode(2);
      // Only a replacing rectangle is itself the whole selection. After an addition or subtraction
      // the result need not be a rectangle, so the flag is cleared and the mask decides.
      if (style == kCombineNew) {
        state.marquee = rect;
        c->has_sel_rect = 1;
        view->DocRectToVisibleWindowRect(&state.marquee, c->op_rect_window);
      } else {
        c->has_sel_rect = 0;
      }
      record_rectangle_selection(rect, style);
    }
    update_menu_state();
    report_selection_bounds(true);
    return 0;
  }
  // A click or a drag below the threshold ends here. Without a selection there is nothing to drop,
  // and no empty undo step is left behind.
  if (had) {
    begin_selection_undo(c, kSelectNoneUndo);
    switch_selection_off(c);
  }
  report_selection_bounds(true);
  return 0;
}

}  // namespace

int16_t combine_in_force(const canvas* c, int16_t combine) {
  // Passing a result through again gives the same result while the selection state is unchanged,
  // so a caller may settle the style before calling a function that does so itself.
  if (combine == kCombineNew || canvas_has_selection(c, nullptr)) return combine;
  return combine == kCombineAdd ? kCombineNew : kCombineNothing;
}

// Goes through every row of the canvas, not just the area, because a replacement must clear the
// mask outside the shape and because the bounds must include what an addition or subtraction
// leaves standing elsewhere.
void make_coverage_selection(canvas* c, const ShortRect& area,
                             const std::function<void(int16_t, std::vector<uint8_t>&)>& coverage, int16_t combine,
                             bool rectangle) {
  if (!c) return;
  IPictureDatabase* db = c->plane_database(plane_colour);
  if (!db) return;
  // Settled before the friskets or the mask are touched, so a subtraction from nothing leaves the
  // canvas exactly as it was.
  combine = combine_in_force(c, combine);
  if (combine == kCombineNothing) return;
  const bool replace = combine == kCombineNew;
  // The new mask is the whole selection: friskets of the one it replaces would come back with it.
  if (replace && !list_head_empty(c->frisket_list)) free_frisket_list(c->frisket_list);
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  std::vector<uint8_t> covered(static_cast<size_t>(c->width));
  ShortRect bounds{};
  bool any = false;
  // Grows the bounds by one pixel, with exclusive far edges. Row 3, column 7 alone gives top 3,
  // left 7, bottom 4, right 8; adding row 5, column 2 gives 3, 2, 6, 8.
  auto note = [&](int16_t y, int16_t x) {
    // The first pixel must set the bounds outright: a minimum taken against the initial zeros
    // would pin top and left to 0.
    if (!any) {
      bounds = ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)};
      any = true;
      return;
    }
    bounds.top = std::min(bounds.top, y), bounds.bottom = std::max<int16_t>(bounds.bottom, static_cast<int16_t>(y + 1));
    bounds.left = std::min(bounds.left, x), bounds.right = std::max<int16_t>(bounds.right, static_cast<int16_t>(x + 1));
  };
  for (int16_t y = 0; y < c->height; ++y) {
    // The coverage function only marks columns, so marks from the previous row would otherwise
    // carry over.
    std::fill(covered.begin(), covered.end(), 0);
    if (!empty(area) && y >= area.top && y < area.bottom) coverage(y, covered);
    db->pb_get(y, 0, c->width, row.data());
    bool changed = false;
    for (int16_t x = 0; x < c->width; ++x) {
      const bool inside = covered[static_cast<size_t>(x)] != 0;
      uint32_t mask = row[x] >> 24;
      const uint32_t before = mask;
      // Replacing sets each pixel to fully selected or fully unselected. The other styles change
      // only covered pixels, so partial values outside the shape survive.
      if (replace) mask = inside ? 0 : 0xFF;
      else if (combine == kCombineAdd && inside) mask = 0;
      else if (combine == kCombineSubtract && inside) mask = 0xFF;
      if (mask != before) {
        // Only the top byte changes, the colour stays: 0x40112233 becomes 0x00112233 when selected
        // and 0xFF112233 when taken out.
        row[x] = (row[x] & 0x00FFFFFF) | (mask << 24);
        changed = true;
      }
      // Any value below 255 counts for the bounds, so they can include faintly selected pixels
      // that point_in_selection reports as outside.
      if (mask != 0xFF) note(y, x);
    }
    if (changed) db->pb_put(y, 0, c->width, row.data());
  }
  CanvasSelectionState& s = c->selection_state;
  // A subtraction that removes the last selected pixel ends with empty bounds and all flags at 0,
  // the same state as no selection.
  c->mask_bounds = any ? bounds : ShortRect{};
  c->selection_active = any ? 1 : 0;
  s.mask_selection = any ? 1 : 0;
  s.pixel_mask = any ? 1 : 0;
  const bool plain_rectangle = any && rectangle && replace;
  c->has_sel_rect = plain_rectangle ? 1 : 0;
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

shape* make_rectangle_outline(canvas* c, const ShortRect& rect) {
  return c ? selection_faults().make_outline_shape(c, clipped(c, rect), kShapeCodeRectangle) : nullptr;
}

bool select_rectangle_through_shape(canvas* c, const ShortRect& rect, int16_t combine) {
  return c && select_rectangle_through_shape(c, rect, combine, make_rectangle_outline(c, rect));
}

// Takes an outline that may be null, so the overload above can pass on a failed
// make_rectangle_outline unchecked.
bool select_rectangle_through_shape(canvas* c, const ShortRect& rect, int16_t combine, shape* outline) {
  if (!c || !outline) return false;
  combine = combine_in_force(c, combine);
  // A rectangle wholly off the canvas selects nothing: it adds nothing and takes nothing away.
  if (combine == kCombineNothing || empty(clipped(c, rect))) {
    // shape_to_selection, which would use up the outline, is not reached on this path, so it has
    // to be released here.
    release_cruiser(outline);
    return false;
  }
  return shape_to_selection(c, outline, combine, 0, 0);
}

int16_t rect_selection_drag(DocMousePoint& press, int16_t style) { return shape_selection_drag(press, style, kRectangleDrag); }

int16_t oval_selection_drag(DocMousePoint& press, int16_t style) { return shape_selection_drag(press, style, kOvalDrag); }

void select_view_area() {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  // A long operation on the selection owns it until it ends.
  if (!c || c->selection_state.busy) return;
  const ShortRect& visible = view->ViewRect();
  ShortPoint top_left = view->WindowPointToDoc(ShortPoint{visible.top, visible.left});
  ShortPoint bottom_right = view->WindowPointToDoc(ShortPoint{visible.bottom, visible.right});
  // A view scrolled past the picture's top or left keeps its size inside the picture.
  if (top_left.v < 0) bottom_right.v = static_cast<int16_t>(bottom_right.v - top_left.v);
  // With the left edge at -20 and the right at 80, the right becomes 100; the intersection below
  // then yields 0 to 100, as wide as the view if the picture reaches that far.
  if (top_left.h < 0) bottom_right.h = static_cast<int16_t>(bottom_right.h - top_left.h);
  const ShortRect seen = rect_between(top_left, bottom_right);
  const ShortRect bounds{0, 0, c->height, c->width};
  const ShortRect rect = tbx_sect_rect(seen, bounds);
  CanvasSelectionState& state = c->selection_state;
  // Made before the undo step is opened: if no outline can be made, the old selection stays and no
  // step is added.
  if (shape* outline = create_selection_outline_shape(c, rect, kShapeCodeRectangle)) {
    begin_selection_undo(c, kRectangleSelectionUndo);
    show_marquee(c, false);
    switch_selection_off(c);
    shape_to_selection(c, outline, kCombineNew, 0, 0);
    apply_selection_draw_mode(2);
    state.marquee = rect;
    c->has_sel_rect = 1;
    record_rectangle_selection(rect, kCombineNew);
    update_menu_state();
  }
  view->DocRectToVisibleWindowRect(&state.marquee, c->op_rect_window);
  report_selection_bounds(true);
  reset_marquee_timer();
}

bool point_in_selection(const canvas* c, int32_t h, int32_t v, uint8_t* decided_by_rectangle) {
  // Cleared ahead of the early returns, so the caller gets a defined value whatever the outcome.
  if (decided_by_rectangle) *decided_by_rectangle = 0;
  uint8_t rectangle = 0;
  if (!c || !canvas_has_selection(c, &rectangle)) return false;
  // Must precede the pixel lookup, which narrows the coordinates to 16 bits and needs them inside
  // the plane.
  if (h < 0 || v < 0 || h >= c->width || v >= c->height) return false;
  if (rectangle) {
    if (decided_by_rectangle) *decided_by_rectangle = 1;
    const ShortRect& m = c->selection_state.marquee;
    // The far edges are exclusive: a marquee from 10 to 20 contains 10 but not 20.
    return h >= m.left && h < m.right && v >= m.top && v < m.bottom;
  }
  IPictureDatabase* db = const_cast<canvas*>(c)->plane_database(plane_colour);
  return db && (db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) >> 24) < kSelectedThreshold;
}

// Takes the direct mask route, so unlike select_view_area it creates no outline shape and adds no
// path to the selection.
bool select_rect_shape(canvas* c, const ShortRect& rect, bool with_undo) {
  if (!c || tbx_rect_is_empty(&rect)) return false;
  // Has to come before select_none, so that the step is opened while the old selection is still
  // there.
  if (with_undo) begin_selection_undo(c, kRectangleSelectionUndo);
  if (c->get_doc_window()) show_marquee(c, false);
  select_none(c);
  make_rectangle_selection(c, rect, kCombineNew);
  apply_draw_mode(c, 2);
  c->selection_state.marquee = rect;
  c->has_sel_rect = 1;
  record_rectangle_selection(rect, kCombineNew);
  update_menu_state();
  return true;
}

void select_oval_shape(canvas* c, const ShortRect& rect) {
  if (!c || tbx_rect_is_empty(&rect)) return;
  select_none(c);
  // The bounds and flags are set by make_coverage_selection, which also leaves has_sel_rect at 0
  // because an oval is not its own marquee.
  make_oval_selection(c, rect, kCombineNew);
}

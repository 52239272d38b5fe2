/*
 * Draws, hit-tests and drags the eight handles of the current layer, be it a reference layer,
 * text, shape or group of shapes. transform_handle_points gives the window positions that drawing,
 * erasing and hit testing share. A press goes to track_transform_handle, which picks a drag by
 * layer kind, handle and command key. For a reference layer, begin_drag keeps the values at the
 * press, run_drag follows the pointer and each drag supplies a function that derives new values
 * from those kept. Only the handles move meanwhile; the picture is rendered at release.
 */
#include "transform/reference_handles.h"

#include <cmath>
#include <cstdlib>

#include "app/graphics/cursor_registry.h"
#include "document/compositing/redraw.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "palettes/ThumbnailCache.h"
#include "selection/selection_commands.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_transforms.h"
#include "tbx_draw.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/TextAttributes.h"
#include "text/text_curve_script.h"
#include "text/text_parameter_command.h"
#include "text/text_snapshots.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "transform/group_contents.h"
#include "transform/reference_layers.h"
#include "transform/reference_transform.h"
#include "transform/transform_mapping.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"
#include "windows/view_toggles.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// 1.0 in 16.16: a whole pixel coordinate times kOne is the same position in fixed point.
constexpr int32_t kOne = 0x10000;
constexpr int16_t kScaleLabel = 180, kRotateLabel = 181, kSkewLabel = 182;
constexpr int16_t kTextTransformLabel = 314;
constexpr int16_t kRotateSkewCursor = 217;
// Cursors of the handles without Ctrl, by handle.
constexpr int16_t kHandleCursor[8] = {120, 118, 117, 119, 116, 118, 121, 119};
// Corners first, then edges: where a corner and an edge overlap on a small layer, the corner wins.
constexpr int16_t kHitOrder[8] = {2, 4, 0, 6, 3, 1, 5, 7};

// A point of a rectangle given in 16.16 by its sides: 0 low, 1 middle, 2 high.
int32_t side(int32_t low, int32_t high, int which) {
  // The sum is taken in 64 bits because two 16.16 coordinates can pass the 32-bit limit: 20000
  // pixels is 1310720000, and twice that no longer fits.
  return which == 0 ? low : which == 2 ? high : static_cast<int32_t>((int64_t{low} + high) / 2);
}

// The handle's point on a 16.16 rectangle, by the numbering of the header.
void handle_point(int16_t handle, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& x, int32_t& y) {
  // Handles run from the bottom-left corner up the left side and round: 0 bottom-left, 1 left, 2
  // top-left, 3 top, 4 top-right, 5 right, 6 bottom-right, 7 bottom. So even numbers are corners,
  // odd ones are edges, and (handle + 4) % 8 is the opposite handle; the drags rely on all of
  // this.
  static constexpr int kH[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  static constexpr int kV[8] = {2, 1, 0, 0, 0, 1, 2, 2};
  x = side(left, right, kH[handle]);
  y = side(top, bottom, kV[handle]);
}

// Null unless the item is an image layer whose transform has at least begun and whose source
// exists, so callers may dereference transform_source_of on the result. A null item gives null
// too.
layer* reference_layer_of(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (!l || l->kind != kind_image_layer || l->transform_state < transform_in_progress) return nullptr;
  return transform_source_of(*l) ? l : nullptr;
}

bool shows_handles(const cruiser* item) { return item && !(item->flags & kItemHidden) && !(item->flags & kItemLocked); }

// Sides lie 3 before and 4 past the point: a handle at 100 spans 97 to 104. Drawing, erasing and
// hit testing must use this same square.
ShortRect handle_square(ShortPoint p) {
  return ShortRect{static_cast<int16_t>(p.v - 3), static_cast<int16_t>(p.h - 3), static_cast<int16_t>(p.v + 4),
                   static_cast<int16_t>(p.h + 4)};
}

// Takes the drawn handles off by drawing the document again under their squares: the view's own
// overlays (the outline's marching marquee runs through every handle) are redrawn while the
// button is down, and a second XOR over a square they redrew would leave it behind.
void repaint_under_handles(BrslEditArea* area) {
  canvas* c = area->GetCanvas();
  ShortPoint points[8];
  if (!c || !c->current_layer || !transform_handle_points(area, c->current_layer, points)) return;
  for (ShortPoint p : points) {
    ShortRect square = handle_square(p), doc{};
    // One pixel more on each side gives the conversion to document coordinates some margin around
    // the drawn square.
    tbx_inset_rect(&square, -1, -1);
    area->WindowRectToDocBounds(square, doc);
    redraw_canvas_rect(c, &doc, nullptr);
  }
}

// What a drag of a reference layer keeps from the press to the release.
struct HandleDrag {
  BrslEditArea* area = nullptr;
  canvas* document = nullptr;
  layer* target = nullptr;
  // Values at the press. Each step is worked out from these and not from the step before, so
  // rounding does not add up during a long drag.
  LayerTransformValues start;
  // The pressed point in document coordinates, 16.16.
  FixedPoint grab{};
  int16_t label = 0;
  bool snaps = false;
  // Set once the undo step is open; the release then has something to record, render and close.
  bool changed = false;
  // Set once handles have been drawn by the drag, and so must be taken off before the next
  // drawing.
  bool drawn = false;
};

// Fills the drag from the press and the document's current layer. False, with nothing changed in
// the document, when that layer is not a reference layer.
bool begin_drag(HandleDrag& d, DocMousePoint& event, int16_t label, bool snaps) {
  d.area = event.view;
  d.document = d.area ? d.area->GetCanvas() : nullptr;
  d.target = d.document ? reference_layer_of(d.document->current_layer) : nullptr;
  if (!d.target) return false;
  d.start = d.target->transform_values;
  d.grab = d.area->WindowPointToDocFixed(press_window_point(event));
  d.label = label;
  d.snaps = snaps;
  return true;
}

// Follows the pointer; `next` turns a document point into the layer's new values, false when the
// move gives none (the last good values stay on the screen and in the layer).
template <typename Next>
void run_drag(HandleDrag& d, DocMousePoint& event, Next next) {
  ShortPoint last = press_window_point(event);
  follow_view_drag(event, [&](ShortPoint window, bool) {
    // Snapping comes before the comparison with the last point, so a pointer moving while held to
    // a guide causes no new step.
    if (d.snaps && guides_snap(d.document)) snap_point_to_guides(d.document, &window);
    if (window.h == last.h && window.v == last.v) return;
    last = window;
    // A working copy: when next fails halfway, its partly written values never reach the layer.
    LayerTransformValues values = d.target->transform_values;
    if (!next(d.area->WindowPointToDocFixed(window), values)) return;
    // The undo step opens at the first usable move, while the layer still has its old values. A
    // press and release without one leaves no undo step and nothing in the script.
    if (!d.changed) {
      begin_layer_list_undo(d.label, d.document);
      note_transform_state(d.target);
      d.changed = true;
    }
    // The old handles are located from the layer's present values, so they have to come off before
    // the new values are stored.
    if (d.drawn) repaint_under_handles(d.area);
    d.target->transform_values = values;
    draw_transform_handles(d.area);
    d.drawn = true;
  });
  if (d.drawn) repaint_under_handles(d.area);
  if (!d.changed) return;
  layer* l = d.target;
  record_set_transform(l->transform_values, l->transform_values.bytes[0], l->transform_values.shorts[0]);
  make_layer_current(d.document, l);
  // A turned or skewed picture leaves parts of its rectangle empty; the mask keeps them clear.
  if (d.label != kScaleLabel) l->attributes.mask_enabled = 1;
  // The pixels are made once, here, from the final values, and inside the undo step that is still
  // open.
  render_transformed_layer(l);
  make_layer_current(d.document, l);
  end_undo_checkpoint();
}

// The text is laid out again at every step of the drag; the undo step holds the text as it was.
void drag_text_handle(DocMousePoint& event, text_cruiser* item, int16_t handle, bool command) {
  TextRecord* r = item->text_record;
  canvas* c = event.view->GetCanvas();
  if (!r || !event.port) return;
  // The undo step is complete before tracking starts, because the tracking calls change the text
  // itself.
  begin_layer_list_undo(kTextTransformLabel, c);
  note_text_undo(item);
  end_undo_checkpoint();
  TextPointerEvent e;
  e.area = event.view;
  e.port = &event.port->port;
  e.modifiers = event.modifiers;
  e.window_point = press_window_point(event);
  const FixedPoint press = event.view->WindowPointToDocFixed(e.window_point);
  e.point = FloatPoint{press.x / 65536.0f, press.y / 65536.0f};
  TextAttributes before;
  capture_text_attributes(item, &before);
  // Without command every handle scales; with it, edges skew and corners rotate, as for reference
  // layers.
  if (!command)
    r->track_scale(e, handle);
  else if (handle % 2)
    r->track_skew(e, handle);
  else
    r->track_rotate(e, handle);
  // The size, slant, angle and origin the drag gave the text go into the session script with
  // its other settings, so that a replay lays it out the same.
  TextAttributes after;
  capture_text_attributes(item, &after);
  const bool moved = after.origin.x != before.origin.x || after.origin.y != before.origin.y;
  // Only a real difference is recorded, so a drag that ends where it began adds nothing to the
  // script.
  if (moved || after.point_size != before.point_size || after.ratio != before.ratio || after.angle != before.angle ||
      after.slant != before.slant) {
    record_text_parameter_change(item);
    // A text on a curve turns its curve with it, which the settings do not carry.
    if (r->curve_mode != 0 && after.angle != before.angle) record_text_curve_change(item);
  }
}

}  // namespace

// Fills out with the handles in window coordinates, in the order of handle numbers. All kinds are
// first brought to 16.16 document points. On false, for a null argument or a layer without
// handles, out is left untouched.
bool transform_handle_points(BrslEditArea* area, cruiser* item, ShortPoint out[8]) {
  if (!area || !item) return false;
  int32_t x[8], y[8];
  if (item->kind == kind_group && group_has_only_shapes(item)) {
    const ShortRect& b = item->bounds;
    for (int16_t h = 0; h < 8; ++h)
      handle_point(h, b.left * kOne, b.top * kOne, b.right * kOne, b.bottom * kOne, x[h], y[h]);
  } else if (item->kind == kind_shape) {
    const ShapeBounds b = shape_exact_bounds(*static_cast<const shape*>(item));
    for (int16_t h = 0; h < 8; ++h) handle_point(h, b.left, b.top, b.right, b.bottom, x[h], y[h]);
  } else if (item->kind == kind_text) {
    FloatRect box;
    if (!text_layer_handle_box(item, &box)) return false;
    // Rounds to the nearest 16.16 value: 1.5 pixels becomes 98304.
    const auto fixed = [](float pixels) { return static_cast<int32_t>(std::lround(pixels * 65536.0)); };
    for (int16_t h = 0; h < 8; ++h)
      handle_point(h, fixed(box.left), fixed(box.top), fixed(box.right), fixed(box.bottom), x[h], y[h]);
  } else if (layer* l = reference_layer_of(item)) {
    // The handles are those of the untransformed source, each mapped forward, so on a turned or
    // skewed layer they follow the picture's corners and not its upright bounds.
    const ShortRect& s = transform_source_of(*l)->bounds;
    for (int16_t h = 0; h < 8; ++h) {
      handle_point(h, s.left * kOne, s.top * kOne, s.right * kOne, s.bottom * kOne, x[h], y[h]);
      map_point_forward(l->transform_values, x[h], y[h]);
    }
  } else {
    return false;
  }
  for (int16_t h = 0; h < 8; ++h) out[h] = area->DocFixedToWindowPoint(FixedPoint{x[h], y[h]});
  return true;
}

// Searches the selected layers of the current document; the first one visited with a handle under
// the point wins. The handle is set to -1 on a miss.
bool hit_test_transform_handles(BrslEditArea* area, ShortPoint window_point, int16_t* handle) {
  int16_t found = -1;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (c && c == current_canvas)
    for_each_selected_layer([&](cruiser* item) {
      ShortPoint points[8];
      // The visit cannot be stopped from here, so once a handle is found the remaining layers are
      // passed over.
      if (found >= 0 || !shows_handles(item) || !transform_handle_points(area, item, points)) return;
      for (int16_t h : kHitOrder) {
        const ShortRect square = handle_square(points[h]);
        if (tbx_point_in_rect(window_point, &square)) {
          found = h;
          return;
        }
      }
    });
  if (handle) *handle = found;
  return found >= 0;
}

// Returns 0 for a number that is no handle. With command, corners show the rotate cursor, the left
// and right edges 123, the top and bottom edges 122.
int16_t transform_handle_cursor(int16_t handle, bool command) {
  if (handle < 0 || handle > 7) return 0;
  if (!command) return kHandleCursor[handle];
  if (handle % 2 == 0) return kRotateSkewCursor;
  return handle == 1 || handle == 5 ? 123 : 122;
}

// Inverts the handle squares of the current layer. Drawing again at the same points over unchanged
// pixels takes them off.
void draw_transform_handles(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  ShortPoint points[8];
  if (!c || !window || !c->current_layer || (c->current_layer->flags & kItemHidden) ||
      !transform_handle_points(area, c->current_layer, points))
    return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  ShortRect content{};
  // Clipping to the content keeps handles of a layer reaching past the view from marking the rest
  // of the window.
  edit_area_content_rect(area, content);
  tbx_clip_rect(&content);
  tbx_set_pen_mode(kTbxPatXor);
  for (ShortPoint p : points) {
    const ShortRect square = handle_square(p);
    tbx_fill_rect(&square);
  }
  // Pen mode and clip belong to the window's port, so they are reset before the caller's port
  // returns; otherwise later drawing there would still be inverted and clipped.
  tbx_reset_pen();
  tbx_clip_rect(&kTbxWideOpenRect);
  tbx_set_current_port(saved);
}

void drag_scale_transform(DocMousePoint& event, int16_t handle) {
  HandleDrag d;
  if (handle < 0 || handle > 7 || !begin_drag(d, event, kScaleLabel, true)) return;
  set_cursor_by_id(kHandleCursor[handle], 0);
  const ShortRect& s = transform_source_of(*d.target)->bounds;
  const int32_t left = s.left * kOne, top = s.top * kOne, right = s.right * kOne, bottom = s.bottom * kOne;
  int32_t x0 = d.grab.x, y0 = d.grab.y;
  // Measuring is done in the source's own coordinates, where the sides are upright even if the
  // layer is already turned or skewed.
  map_point_backward(d.start, x0, y0);
  int32_t ax = 0, ay = 0;
  // The opposite handle is the anchor that stays in place.
  handle_point(static_cast<int16_t>((handle + 4) % 8), left, top, right, bottom, ax, ay);
  const bool horizontal = handle != 3 && handle != 7, vertical = handle != 1 && handle != 5;
  const bool corner = handle % 2 == 0;
  const bool proportional = corner && (event.modifiers & kTbxShiftKey);
  // An axis whose grab lies on the anchor cannot be measured: it keeps its size.
  const bool measure_x = horizontal && x0 != ax, measure_y = vertical && y0 != ay;
  if (!measure_x && !measure_y) return;
  run_drag(d, event, [&](FixedPoint p, LayerTransformValues& out) {
    int32_t x = p.x, y = p.y;
    map_point_backward(d.start, x, y);
    // The scale is the pointer's distance from the anchor over the grab's distance. With the
    // anchor at 0 and the grab at 100, a pointer at 150 gives 1.5, and one at -50 gives -0.5,
    // which mirrors the picture.
    int32_t sx = measure_x ? tbx_fixed_div(x - ax, x0 - ax) : kOne;
    int32_t sy = measure_y ? tbx_fixed_div(y - ay, y0 - ay) : kOne;
    if (proportional) {
      // The longer side of the source sets the size and the other axis keeps only its sign. For a
      // source 100 wide and 200 high, scales of -0.5 and 1.5 become -1.5 and 1.5.
      if (s.bottom - s.top >= s.right - s.left) sx = sx < 0 ? -std::abs(sy) : std::abs(sy);
      else sy = sy < 0 ? -std::abs(sx) : std::abs(sx);
    }
    // A zero scale would flatten the picture to a line, which no transform can map back.
    if (sx == 0 || sy == 0) return false;
    out = d.start;
    // Scaling the source about the anchor before the start transform.
    int32_t ox = transform_value(d.start, kSourceX), oy = transform_value(d.start, kSourceY);
    // The origin moves away from the anchor by the scale: origin 0, anchor 100 and scale 1.5 give
    // -50. Mapped through the start transform, it becomes the new destination, which keeps the
    // anchor still.
    if (horizontal) ox = tbx_fixed_mul(ox - ax, sx) + ax;
    if (vertical) oy = tbx_fixed_mul(oy - ay, sy) + ay;
    map_point_forward(d.start, ox, oy);
    set_transform_value(out, kDestX, ox);
    set_transform_value(out, kDestY, oy);
    if (horizontal)
      for (int i : {kForwardXX, kForwardYX}) set_transform_value(out, i, tbx_fixed_mul(transform_value(d.start, i), sx));
    if (vertical)
      for (int i : {kForwardXY, kForwardYY}) set_transform_value(out, i, tbx_fixed_mul(transform_value(d.start, i), sy));
    return invert_transform(out);
  });
}

void drag_rotate_transform(DocMousePoint& event) {
  HandleDrag d;
  if (!begin_drag(d, event, kRotateLabel, false)) return;
  set_cursor_by_id(kRotateSkewCursor, 0);
  const ShortRect& b = d.target->bounds;
  // Copied out at the start, so the pivot stays the centre of the bounds as they were at the
  // press.
  const int32_t cx = (b.left + b.right) * kOne / 2, cy = (b.top + b.bottom) * kOne / 2;
  const int32_t a0 = tbx_fixed_atan2(d.grab.x - cx, d.grab.y - cy);
  run_drag(d, event, [&](FixedPoint p, LayerTransformValues& out) {
    // On the pivot the direction is undefined; the move is passed over.
    if (p.x == cx && p.y == cy) return false;
    // The turn since the press, not the pointer's own direction, so the picture does not jump when
    // grabbed.
    const int32_t a = tbx_fixed_atan2(p.x - cx, p.y - cy) - a0;
    const int32_t cosine = tbx_fixed_cos(a), sine = tbx_fixed_sin(a);
    // Turns a vector in place: at a quarter turn, with cosine 0 and sine 1, (10, 0) becomes (0,
    // 10). Both results are computed before either input is overwritten.
    auto turn = [&](int32_t& u, int32_t& v) {
      const int32_t nu = tbx_fraction_mul(u, cosine) - tbx_fraction_mul(v, sine);
      const int32_t nv = tbx_fraction_mul(u, sine) + tbx_fraction_mul(v, cosine);
      u = nu, v = nv;
    };
    out = d.start;
    // The destination point turns about the pivot as an offset from it; the matrix columns below
    // are directions and turn without one.
    int32_t dx = transform_value(d.start, kDestX) - cx, dy = transform_value(d.start, kDestY) - cy;
    turn(dx, dy);
    set_transform_value(out, kDestX, dx + cx);
    set_transform_value(out, kDestY, dy + cy);
    for (auto [u_index, v_index] : {std::pair{kForwardXX, kForwardYX}, std::pair{kForwardXY, kForwardYY}}) {
      int32_t u = transform_value(d.start, u_index), v = transform_value(d.start, v_index);
      turn(u, v);
      set_transform_value(out, u_index, u);
      set_transform_value(out, v_index, v);
    }
    return invert_transform(out);
  });
}

void drag_skew_transform(DocMousePoint& event, int16_t handle) {
  HandleDrag d;
  if (handle % 2 == 0 || handle < 0 || handle > 7 || !begin_drag(d, event, kSkewLabel, true)) return;
  set_cursor_by_id(kRotateSkewCursor, 0);
  const ShortRect& s = transform_source_of(*d.target)->bounds;
  const int32_t w = s.right - s.left, h = s.bottom - s.top;
  // The sides are divisors below, so an empty source cannot be skewed.
  if (w <= 0 || h <= 0) return;
  run_drag(d, event, [&](FixedPoint p, LayerTransformValues& out) {
    const int32_t dx = p.x - d.grab.x, dy = p.y - d.grab.y;
    out = d.start;
    auto add = [&](int index, int32_t delta) { set_transform_value(out, index, transform_value(d.start, index) + delta); };
    // The left and top edges move the origin with them; the opposite edge stays.
    if (handle == 1 || handle == 3) {
      add(kDestX, dx);
      add(kDestY, dy);
    }
    // The drag is spread over the source's width or height in whole pixels. Pulling the right edge
    // of a 100 pixel wide source down by 50 adds 3276800 / 100 = 32768, or 0.5, to kForwardYX. For
    // the left edge the same share is subtracted, which cancels the origin's shift at the far
    // side.
    switch (handle) {
      case 1: add(kForwardXX, -dx / w), add(kForwardYX, -dy / w); break;
      case 3: add(kForwardXY, -dx / h), add(kForwardYY, -dy / h); break;
      case 5: add(kForwardXX, dx / w), add(kForwardYX, dy / w); break;
      default: add(kForwardXY, dx / h), add(kForwardYY, dy / h); break;
    }
    return invert_transform(out);
  });
}

// False when no handle lies under the press, leaving the event to the caller. Once a handle is hit
// the press counts as taken, even if the drag changes nothing.
bool track_transform_handle(DocMousePoint& event, int32_t* flag) {
  BrslEditArea* area = event.view;
  const ShortPoint window = press_window_point(event);
  int16_t handle = -1;
  if (!hit_test_transform_handles(area, window, &handle)) return false;
  // Not null here: a hit requires the area to have a document, and that document to be the current
  // one.
  canvas* c = area->GetCanvas();
  cruiser* item = c->current_layer;
  ShortRect before{};
  // Taken before the drag, since the place the layer leaves has to be redrawn as well as the one
  // it arrives at.
  if (item) area->DocRectToWindowBounds(item->bounds, before);
  const bool command = (event.modifiers & kTbxCmdKey) != 0;
  if (item && (item->kind == kind_shape || group_has_only_shapes(item))) {
    if (!command) drag_shape_bounds_handle(event, handle);
    else if (handle % 2) drag_skew_shapes(event, handle);
    else drag_rotate_shapes(event);
  } else if (item && item->kind == kind_text) {
    drag_text_handle(event, static_cast<text_cruiser*>(item), handle, command);
  } else if (!command) {
    drag_scale_transform(event, handle);
  } else if (handle % 2) {
    drag_skew_transform(event, handle);
  } else {
    drag_rotate_transform(event);
  }
  // Read again from the document and not reused from before the drag, as the drag calls may change
  // the current layer.
  if (cruiser* current = c->current_layer) {
    current->mark_changed(1);
    if (c->thumbnails) {
      c->thumbnails->ForgetComposite();
      c->thumbnails->ForgetLayer(current);
    }
    make_layer_current(c, current);
    // Four pixels more on each side take in the handle squares, which stick out past the bounds.
    tbx_inset_rect(&before, -4, -4);
    area->InvalidateArea(before);
    ShortRect after{};
    area->DocRectToWindowBounds(current->bounds, after);
    tbx_inset_rect(&after, -4, -4);
    area->InvalidateArea(after);
  }
  if (flag) *flag = 0;
  return true;
}

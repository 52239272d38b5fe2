/*
 * Turns a press on the rulers into a guide drag, an origin drag or a dialog. track_ruler_click
 * classifies the press as single or double and passes it on by the band it fell in. Drags run
 * inside track_until_release, which hands each pointer position to a callback that moves the guide
 * or origin. Feedback is drawn by inversion, so the same call draws and erases it, and flags in
 * one shared click state tell whether it is on screen. Those flags must be cleared before a new
 * drag begins.
 */
#include "view/ruler_mouse.h"

#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "view/guide_dialog.h"
#include "view/guide_walk.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "view/rulers.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kButtonWentUp = 2;
constexpr int32_t kStandardCursor = -1;
// Presses nearer than this to the previous one, within the double-click time, make a double click.
constexpr int kDoubleClickSlop = 3;

// Outlives a single press: the previous press's time and place decide whether the next one is a
// double click. The two flags record whether the inverted guide or crosshair is currently drawn.
struct RulerClickState {
  uint32_t previous_time = 0;
  int16_t previous_h = 0, previous_v = 0;
  bool have_previous = false;
  bool guide_feedback_shown = false;
  bool crosshair_shown = false;
};

RulerClickState& click_state() {
  static RulerClickState state;
  return state;
}

// ShortPoint takes v before h, so a vertical guide's coordinate goes into h. The other axis is 0,
// as a guide's position uses only the one along the ruler.
ShortPoint along(bool vertical, int16_t coordinate) {
  return vertical ? ShortPoint{0, coordinate} : ShortPoint{coordinate, 0};
}

// A guide that left the image is how the user deletes it.
bool outside_image(const canvas* c, const Guide* g, bool vertical) {
  // The extent is widened to 64 bits because a size of 32768 or more times 65536 overflows 32. A
  // guide exactly on the far edge stays: with a width of 100, position 6553600 is inside and
  // 6553601 outside.
  const int64_t extent = static_cast<int64_t>(vertical ? c->width : c->height) * 65536;
  return g->position < 0 || g->position > extent;
}

void mark_changed(canvas* c) { set_document_changed(c->document_changed, true); }

// Waits for the button to go up, calling moved with the pointer whenever it moved, and once more
// with where it was released (a move the wait took in with the release still counts).
// The window keeps the pointer until the release, so that a drag let go outside it (a guide
// flicked off over the title bar) still sees its release.
struct PointerHeld {
  explicit PointerHeld(TbxCGrafPort* port) {
    tbx_set_current_port(port);
    tbx_begin_tracking();
  }
  ~PointerHeld() { tbx_end_tracking(); }
  PointerHeld(const PointerHeld&) = delete;
  PointerHeld& operator=(const PointerHeld&) = delete;
};

template <class Moved>
void track_until_release(TbxCGrafPort* port, ShortPoint at, Moved moved) {
  // Tracking begins with this object and ends in its destructor, so it also ends when the loop
  // returns.
  const PointerHeld held(port);
  for (;;) {
    int16_t state = 0;
    wait_for_mouse_change(port, &at, &state);
    // Called before the state is tested, so the release point is passed on too.
    moved(at);
    if (state == kButtonWentUp) return;
  }
}

// The guide follows the pointer along the ruler with its inverted feedback until the release;
// the cursor, when given, is set again after every move.
void follow_pointer(BrslEditArea* area, Guide* g, bool vertical, const ShortRect& ruler, int16_t from, int32_t cursor) {
  RulerClickState& s = click_state();
  int16_t last = from;
  const ShortPoint start = along(vertical, from);
  track_until_release(&area->GetToolboxWindow()->port, start, [&](ShortPoint at) {
    const int16_t now = vertical ? at.h : at.v;
    // Movement across the ruler's direction alone changes nothing, so it causes no redraw.
    if (now == last) return;
    last = now;
    // The old feedback has to be inverted away while the guide still has its old position; after
    // the move the same call would draw in the new place and leave the old line behind. On the
    // first move nothing is shown yet, so nothing is erased.
    if (s.guide_feedback_shown) toggle_guide_feedback(area, g, vertical, ruler);
    move_guide_to_pointer(area, g, vertical, now);
    toggle_guide_feedback(area, g, vertical, ruler);
    if (cursor) set_cursor_by_id(cursor, 0);
  });
}

void drag_existing_guide(BrslEditArea* area, Guide* g, bool vertical, const ShortRect& ruler, ShortPoint press) {
  canvas* c = area->GetCanvas();
  const int32_t cursor = vertical ? kVerticalGuideCursor : kHorizontalGuideCursor;
  set_cursor_by_id(cursor, 0);
  follow_pointer(area, g, vertical, ruler, vertical ? press.h : press.v, cursor);
  // The guide stayed in its ring during the drag while its position changed, so the ring may be
  // out of order by now. It is either taken out or filed again, and g is not used after this.
  if (outside_image(c, g, vertical)) remove_guide(g);
  else resort_guide(g, vertical);
  // Marked even when already changed: a recovery copy taken before this drag no longer holds it.
  const bool was_changed = c->document_changed.changed != 0;
  mark_changed(c);
  if (!was_changed) update_menu_state();
  set_cursor_by_id(kStandardCursor, 0);
  c->invalidate_window();
}

void press_in_ruler(const DocMousePoint& press, bool vertical, const ShortRect& ruler, bool double_click) {
  BrslEditArea* area = press.view;
  canvas* c = press.doc;
  const ShortPoint at{static_cast<int16_t>(press.window_v), static_cast<int16_t>(press.window_h)};
  // Tested before the markers, so an Option press opens the options even on top of a guide.
  if (press.modifiers & kTbxOptionKey) {
    ruler_options_dialog();
    c->invalidate_window();
    return;
  }
  // The edge of the ruler that faces the image; the markers sit just inside it.
  const int16_t inner = vertical ? ruler.bottom : ruler.right;
  Guide* hit = nullptr;
  if (guides_shown(c)) {
    // The search goes by ascending position and takes the first marker that contains the press, so
    // where markers overlap the guide with the lower position wins. For a vertical guide at h 100
    // and an inner edge at 20, the box runs from 94 to 106 across and from 6 to 17 down.
    hit = each_guide_ascending(c->guides->ring(vertical), [&](const Guide* g) {
      const ShortPoint w = area->DocFixedToWindowPoint(vertical ? FixedPoint{g->position, 0} : FixedPoint{0, g->position});
      const ShortRect marker = vertical ? ShortRect{static_cast<int16_t>(inner - 14), static_cast<int16_t>(w.h - 6),
                                                    static_cast<int16_t>(inner - 3), static_cast<int16_t>(w.h + 6)}
                                        : ShortRect{static_cast<int16_t>(w.v - 6), static_cast<int16_t>(inner - 14),
                                                    static_cast<int16_t>(w.v + 6), static_cast<int16_t>(inner - 3)};
      return tbx_point_in_rect(at, &marker);
    });
  }
  if (hit) {
    if (double_click) {
      guide_dialog(hit, vertical);
      c->invalidate_window();
    } else if (!hit->locked) {
      drag_existing_guide(area, hit, vertical, ruler, at);
    }
    // Also reached for a locked guide, so a press on its marker neither drags it nor starts a new
    // guide on top of it.
    return;
  }
  // The first guide of a document shows the guides.
  if (list_head_empty(c->guides->vertical) && list_head_empty(c->guides->horizontal)) c->guides->visible = 1;
  // The flag above has to be set first: drag_new_guide returns null while the guides are hidden.
  Guide* g = drag_new_guide(area, vertical ? at.h : at.v, vertical, ruler);
  if (!g) return;
  // By now drag_new_guide has filed the guide in its ring, so a drag that ended off the image has
  // to take it out again; the redraw clears its feedback.
  if (outside_image(c, g, vertical)) {
    remove_guide(g);
    c->invalidate_window();
    return;
  }
  TbxCGrafPort* port = &area->GetToolboxWindow()->port;
  tbx_set_current_port(port);
  tbx_reset_pen();
  // Draws the finished guide directly, line first and then marker, without invalidating the
  // window.
  draw_guide_line(c, area->ViewRect(), *g, vertical);
  tbx_set_current_port(port);
  // Keeps the marker within the ruler band; the clip goes back to the whole port once the colour
  // is restored.
  tbx_clip_rect(&ruler);
  RgbColor16 saved{};
  tbx_get_fore_color(&saved);
  set_fore_color_packed(g->colour);
  const ShortPoint w = area->DocFixedToWindowPoint(vertical ? FixedPoint{g->position, 0} : FixedPoint{0, g->position});
  fill_guide_marker(vertical, vertical ? w.h : w.v, inner);
  tbx_set_fore_color(&saved);
  tbx_clip_rect(&port->portRect);
  mark_changed(c);
}

void press_in_corner(const DocMousePoint& press, bool double_click) {
  BrslEditArea* area = press.view;
  canvas* c = press.doc;
  if (double_click) {
    c->rulers->origin_x = c->rulers->origin_y = 0;
    c->invalidate_window();
    return;
  }
  RulerClickState& s = click_state();
  set_cursor_by_id(kRulerOriginCursor, 0);
  // Elapsed time is taken by unsigned subtraction, which stays right when the tick counter wraps.
  const uint32_t pressed = tbx_ticks_since_start();
  ShortPoint last{static_cast<int16_t>(press.window_v), static_cast<int16_t>(press.window_h)};
  track_until_release(&area->GetToolboxWindow()->port, last, [&](ShortPoint at) {
    // A press that only wobbles at first does not move the origin.
    if (tbx_ticks_since_start() - pressed < kOriginDragDelayTicks) return;
    // Moves ignored during the delay leave last at the press point. A pointer that moved early and
    // then rested therefore still sets the origin if the release comes after the delay.
    if (at.h == last.h && at.v == last.v) return;
    last = at;
    // The crosshair is drawn from the stored origin, so it is erased before the origin changes and
    // drawn again afterwards.
    if (s.crosshair_shown) toggle_origin_crosshair(area);
    const FixedPoint origin = area->WindowPointToDocFixed(at);
    c->rulers->origin_x = origin.x;
    c->rulers->origin_y = origin.y;
    toggle_origin_crosshair(area);
    set_cursor_by_id(kRulerOriginCursor, 0);
  });
  set_cursor_by_id(kStandardCursor, 0);
  c->invalidate_window();
}

}  // namespace

// Needs visible rulers and a guide set, since the handlers below use both records without testing
// them again.
void track_ruler_click(const DocMousePoint& press) {
  canvas* c = press.doc;
  BrslEditArea* area = press.view;
  if (!c || !area || !area->GetToolboxWindow() || !rulers_shown(c) || !c->guides) return;
  RulerClickState& s = click_state();
  // A drag ends with its feedback still marked as shown. Without this reset the next drag would
  // begin by erasing something that is no longer there, which would draw it instead.
  s.guide_feedback_shown = s.crosshair_shown = false;
  const int16_t h = static_cast<int16_t>(press.window_h), v = static_cast<int16_t>(press.window_v);
  // Both distances must be below the slop: presses at h 40 and 42 can pair up, 40 and 43 cannot.
  // The remembered press is replaced only after this test.
  const bool double_click = s.have_previous && press.ticks < s.previous_time + tbx_double_click_ticks() &&
                            std::abs(h - s.previous_h) < kDoubleClickSlop && std::abs(v - s.previous_v) < kDoubleClickSlop;
  s.previous_time = press.ticks;
  s.previous_h = h;
  s.previous_v = v;
  s.have_previous = true;
  const ShortRect view = area->ViewRect();
  const ShortRect top = top_ruler_rect(view), left = left_ruler_rect(view), corner = ruler_corner_rect(view);
  const ShortPoint at{v, h};
  // The top ruler yields vertical guides, hence true here and false for the left one.
  if (tbx_point_in_rect(at, &top)) press_in_ruler(press, true, top, double_click);
  else if (tbx_point_in_rect(at, &left)) press_in_ruler(press, false, left, double_click);
  else if (tbx_point_in_rect(at, &corner)) press_in_corner(press, double_click);
}

// The guide belongs to no ring while it is dragged, so ring walks do not meet it; it is inserted
// in order once, at the release. The caller decides whether to keep it.
Guide* drag_new_guide(BrslEditArea* area, int16_t coordinate, bool vertical, const ShortRect& ruler) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!rulers_shown(c) || !guides_shown(c)) return nullptr;
  const FixedPoint p = area->WindowPointToDocFixed(along(vertical, coordinate));
  void* block = tbx_alloc_block(sizeof(Guide));
  if (!block) return nullptr;
  Guide* g = new (block) Guide;
  // Set before the drag starts, so a press released without moving still leaves a guide at the
  // pressed place.
  g->position = snap_to_ruler_ticks(area, p, vertical);
  follow_pointer(area, g, vertical, ruler, coordinate, 0);
  insert_guide_in_order(*c->guides, *g, vertical);
  mark_changed(c);
  return g;
}

// Changes the position alone; the ring order is the caller's to restore. With rulers or guides
// hidden the guide stays where it was.
void move_guide_to_pointer(BrslEditArea* area, Guide* g, bool vertical, int16_t coordinate) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!g || !rulers_shown(c) || !guides_shown(c)) return;
  g->position = snap_to_ruler_ticks(area, area->WindowPointToDocFixed(along(vertical, coordinate)), vertical);
}

// Two calls with the same guide position cancel out, provided the view has not changed between
// them. The clip is opened to the whole port because the line lies in the image area and the
// marker in the ruler.
void toggle_guide_feedback(BrslEditArea* area, const Guide* g, bool vertical, const ShortRect& ruler) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !g || !area->GetToolboxWindow()) return;
  TbxCGrafPort* port = &area->GetToolboxWindow()->port;
  tbx_set_current_port(port);
  tbx_clip_rect(&port->portRect);
  tbx_reset_pen();
  tbx_set_pen_mode(kTbxPatXor);
  RgbColor16 saved{};
  tbx_get_fore_color(&saved);
  if (c->rulers) draw_guide_line(c, area->ViewRect(), *g, vertical);
  tbx_set_current_port(port);
  set_fore_color_packed(g->colour);
  const ShortPoint w = area->DocFixedToWindowPoint(vertical ? FixedPoint{g->position, 0} : FixedPoint{0, g->position});
  fill_guide_marker(vertical, vertical ? w.h : w.v, vertical ? ruler.bottom : ruler.right);
  tbx_set_fore_color(&saved);
  tbx_reset_pen();
  // Flipped only when something was drawn; the early return leaves the flag matching the screen.
  click_state().guide_feedback_shown = !click_state().guide_feedback_shown;
}

void toggle_origin_crosshair(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !c->rulers || !area->GetToolboxWindow()) return;
  TbxCGrafPort* port = &area->GetToolboxWindow()->port;
  tbx_set_current_port(port);
  tbx_clip_rect(&port->portRect);
  tbx_reset_pen();
  tbx_set_pen_mode(kTbxPatXor);
  const ShortRect v = area->ViewRect();
  const ShortPoint o = area->DocFixedToWindowPoint(FixedPoint{c->rulers->origin_x, c->rulers->origin_y});
  // Both lines start past the ruler bands, so the inversion does not touch the rulers.
  tbx_move_pen_to(o.h, static_cast<int16_t>(v.top + kRulerBandWidth));
  tbx_draw_line_to(o.h, v.bottom);
  tbx_move_pen_to(static_cast<int16_t>(v.left + kRulerBandWidth), o.v);
  tbx_draw_line_to(v.right, o.v);
  tbx_reset_pen();
  click_state().crosshair_shown = !click_state().crosshair_shown;
}

/*
 * Runs a dialog in which mouse strokes over a document window place the points of a triangulation,
 * shown as triangles or as cells. make_tesselation_dialog sets up the shared state and stays in
 * run_loop until the loop returns. Meanwhile a press reaches VoronoiEventDelegate, which follows
 * the pen, adds points and refreshes the view. draw_tesselation_overlay draws the current mesh
 * into the view the dialog was opened on. After the loop the controls are disposed of and
 * convert_tesselation is called on the canvas. Positions are 16.16 fixed point while points are
 * placed and floating-point pixels when the mesh is drawn.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/values/fixed_math.h"
#include "app/values/random_numbers.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/focus/document_dialog_events.h"
#include "effects/pen/pen_samples.h"
#include "effects/tesselation/delaunay.h"
#include "effects/tesselation/make_tesselation.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/delegates/event_delegate.h"
#include "selection/friskets/frisket_feedback.h"
#include "tools/DocMousePoint.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kTesselationDialog = 306;
constexpr int16_t kDisplayMenu = 15;
constexpr int16_t kActionMenu = 19;
constexpr int32_t kPlainCursor = 2;
constexpr int32_t kPlacementStep = 5 * 65536;
constexpr int32_t kRandomStart = 19088743;
enum : int16_t { kDoneItem = 1, kCountItem = 2, kDisplayTitleItem = 3, kDisplayItem = 4, kActionItem = 5 };

struct TesselationDialog {
  TbxDialogPtr dialog = nullptr;
  BrslEditArea* view = nullptr;
  bool open = false;
  int16_t action = 0;
  LegacyPopup display_popup, action_popup;
};

// A static object, so the addresses of the popups and of action that popup_attach receives stay
// valid after make_tesselation_dialog returns.
TesselationDialog& dialog_state() {
  static TesselationDialog d;
  return d;
}

// Builds a Pascal string, a length byte followed by the text: 12 points give the bytes 2, '1',
// '2'. Without a dialog it does nothing.
void show_count() {
  TesselationDialog& d = dialog_state();
  if (!d.dialog) return;
  const std::string text = std::to_string(tesselation_state().points);
  unsigned char p[256] = {static_cast<unsigned char>(text.size())};
  std::memcpy(p + 1, text.data(), text.size());
  if (void* h = dialog_item_handle(d.dialog, kCountItem)) tbx_set_item_text(h, p);
}

// The stroke of a drag that places points every 5 pixels along its smoothed path.
struct PlacementStroke {
  BrslEditArea* view = nullptr;
  bool pairs = false;
  LongPoint at{};
  // Distance still to travel before the next point. It carries over from one leg to the next, so
  // spacing is kept across the joints of the path.
  int32_t step = kPlacementStep;
  bool begun = false;
};

// nx and ny are the stroke's direction and matter only for pairs; single points are placed with 0,
// 0.
void add_stroke_sites(PlacementStroke& s, LongPoint p, int32_t nx, int32_t ny) {
  const auto place = [&s](int32_t x, int32_t y) {
    const TesselationState& t = tesselation_state();
    // Drops a point outside the mesh. The right and bottom edges are excluded: at width 100, x may
    // reach just under 100.0.
    if (x < 0 || y < 0 || x >= t.width * 65536 || y >= t.height * 65536) return;
    // Draws a dot at once, since the view is not refreshed until the stroke has ended.
    if (TbxWindowRecord* w = s.view->GetToolboxWindow()) {
      tbx_set_current_port(&w->port);
      ShortPoint dot;
      s.view->DocFixedToWindowPoint(FixedPoint{x, y}, dot);
      tbx_move_pen_to(dot.h, dot.v);
      tbx_draw_line_to(dot.h, dot.v);
    }
    add_tesselation_point(x, y);
  };
  if (s.pairs) {
    // Two points 2 pixels either side of the stroke (the direction is a 2.30 fraction).
    const int32_t dx = static_cast<int32_t>((int64_t{2} * ny) >> 14), dy = static_cast<int32_t>((int64_t{2} * nx) >> 14);
    // The offset is at right angles to the stroke. Moving right, nx is 1 << 30 and ny is 0, so dx
    // is 0 and dy is 131072, or 2.0 pixels: one point goes below the path and one above.
    place(p.h - dx, p.v + dy);
    place(p.h + dx, p.v - dy);
  } else {
    place(p.h, p.v);
  }
}

// Walks a straight leg from s.at to target. A first leg of 12 pixels places points at 5 and 10 and
// leaves step at 3, so the next leg places its first point after 3 pixels.
void place_towards(PlacementStroke& s, LongPoint target) {
  int32_t d = fixed_hypot(target.h - s.at.h, target.v - s.at.v);
  // A leg of no length has no direction, and dividing by d would divide by zero.
  if (d > 0) {
    const int32_t nx = tbx_fraction_div(target.h - s.at.h, d), ny = tbx_fraction_div(target.v - s.at.v, d);
    if (!s.begun) s.step = kPlacementStep;
    s.begun = true;
    while (d >= s.step) {
      s.at = LongPoint{s.at.h + tbx_fraction_mul(s.step, nx), s.at.v + tbx_fraction_mul(s.step, ny)};
      add_stroke_sites(s, s.at, nx, ny);
      d -= s.step;
      s.step = kPlacementStep;
    }
    s.step -= d;
  }
  // Moves on to the exact target even when no point was placed; the part travelled is already
  // taken off step.
  s.at = target;
}

void track_tesselation_stroke(BrslEditArea* view, Vantyr::Brisal::Tools::DocMousePoint& p) {
  PlacementStroke s;
  s.view = view;
  // Read once at the press, so the stroke stays single or paired until it ends.
  s.pairs = (p.modifiers & kTbxCmdKey) != 0;
  PenSample ring[4];
  int32_t count = 0;
  follow_pen(view, p.port, p.window_h, p.window_v, p.ticks, [&](const PenSample& sample) {
    ring[count % 4] = sample;
    ++count;
    // The first sample waits for the second before it is placed. A pair gets no start point,
    // because no direction is known yet.
    if (count == 2) {
      if (!s.pairs) add_stroke_sites(s, LongPoint{ring[0].x, ring[0].y}, 0, 0);
      s.at = LongPoint{ring[0].x, ring[0].y};
    } else if (count > 2) {
      // The last three samples, oldest first: at count 5 these are slots 2, 3 and 0 of the ring.
      const PenSample t = smoothed_pen_point(ring[(count - 3) % 4], ring[(count - 2) % 4], ring[(count - 1) % 4]);
      place_towards(s, LongPoint{t.x, t.y});
    }
  });
  // A click that gave one sample leaves a single point, or nothing in pair mode.
  if (count < 2) {
    if (!s.pairs && count == 1) add_stroke_sites(s, LongPoint{ring[0].x, ring[0].y}, 0, 0);
  } else {
    const PenSample& last = ring[(count - 1) % 4];
    // Ends the stroke at the last raw sample. With two samples this is the whole path.
    place_towards(s, LongPoint{last.x, last.y});
  }
}

void redraw_view() {
  if (dialog_state().view) dialog_state().view->RefreshView();
}

class VoronoiEventDelegate final : public IEventDelegate {
 public:
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& p) override {
    // The space bar gets the press first; if it takes it, no point is placed.
    if (HandleSpaceBar(p)) return 0;
    set_cursor_by_id(kPlainCursor, 0);
    track_tesselation_stroke(p.view, p);
    redraw_view();
    show_count();
    // Placing dots makes the document window's port current, so this comes after the drawing.
    RestoreOwnerPort();
    return 0;
  }
};


// The dialog's loop until Done, or until the main dispatcher asks the dialog to go.
void run_loop(VoronoiEventDelegate& delegate) {
  TesselationDialog& d = dialog_state();
  TbxWindowRecord* document_window = d.view ? d.view->GetToolboxWindow() : nullptr;
  DocumentDialogHooks hooks;
  hooks.document_cursor = [] { return space_bar_cursor(kPlainCursor); };
  for (;;) {
    const int16_t item = next_document_dialog_item(d.dialog, document_window, delegate, kPlainCursor, true, kDoneItem, hooks);
    if (item == kDoneItem) return;
    if (item == kDisplayItem && popup_track_click(&d.display_popup)) redraw_view();
    if (item == kActionItem && popup_track_click(&d.action_popup)) {
      perform_tesselation_action(d.action);
      redraw_view();
      show_count();
    }
    // Cleared on each pass that goes on, so a command already performed does not remain as the
    // popup's value.
    d.action = 0;
  }
}

// Adding 0x8000 before the shift rounds to the nearest pixel: 10.5 becomes 11. Without move_first
// the line continues from wherever the pen is.
void draw_line(BrslEditArea* view, const DelaunayPoint& a, const DelaunayPoint& b, bool move_first) {
  const auto window = [view](const DelaunayPoint& p) {
    FixedPoint w{};
    view->DocFixedToWindowFixed(FixedPoint{static_cast<int32_t>(p.x * 65536.0), static_cast<int32_t>(p.y * 65536.0)}, w);
    return ShortPoint{static_cast<int16_t>((w.y + 0x8000) >> 16), static_cast<int16_t>((w.x + 0x8000) >> 16)};
  };
  const ShortPoint from = window(a), to = window(b);
  if (move_first) tbx_move_pen_to(from.h, from.v);
  tbx_draw_line_to(to.h, to.v);
}

}  // namespace

bool tesselation_dialog_is_open() { return dialog_state().open; }

void draw_tesselation(BrslEditArea* view, Triangulation* t, int16_t mode) {
  if (!view || !t) return;
  if (mode == kDelaunayTriangles) {
    set_fore_color_packed(0x800000);
    // The list is circular and records is its head, not an edge, so the walk stops on coming back
    // to it.
    for (ListNode* n = t->records.next; n && n != &t->records; n = n->next) {
      QuadEdge* e = &reinterpret_cast<QuadEdgeRecord*>(n)->edges[0];
      draw_line(view, org(e), dest(e), true);
    }
  } else {
    set_fore_color_packed(0x000080);
    // Marked edges are skipped below, so marks left from an earlier drawing would leave cells out.
    clear_tesselation_marks(t);
    for (ListNode* n = t->records.next; n && n != &t->records; n = n->next) {
      // Edges 0 and 2 are the two directions of one edge, so the cells around both of its end
      // points are reached.
      for (int k : {0, 2}) {
        QuadEdge* e = &reinterpret_cast<QuadEdgeRecord*>(n)->edges[k];
        if (e->mark) continue;
        DelaunayPoint first{}, last{};
        bool any = false;
        const bool closed = walk_cell(e, mode, [&](const DelaunayPoint& corner) {
          // The first corner is drawn to itself, which sets the pen there; later corners extend
          // the line from it.
          draw_line(view, any ? last : corner, corner, !any);
          if (!any) first = corner;
          last = corner;
          any = true;
        });
        // The walk does not repeat the first corner, so a closed cell needs this last side. An
        // open cell is left open.
        if (closed && any) draw_line(view, last, first, false);
      }
    }
  }
  set_fore_color_packed(0);
}

void draw_tesselation_overlay(BrslEditArea* view, canvas* c) {
  // Another view of the same canvas shows no mesh, because the view itself must match.
  if (!tesselation_dialog_is_open() || !view || view->GetCanvas() != c || view != dialog_state().view) return;
  // The cells' corners reach far past the canvas: kept off the scroll bars and rulers.
  FeedbackPort port(view);
  if (!port.ready()) return;
  draw_tesselation(view, tesselation_state().triangulation, tesselation_state().mode);
}

void make_tesselation_dialog() {
  TesselationDialog& d = dialog_state();
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || d.open) return;
  TbxDialogPtr dialog = new_dialog_centered(kTesselationDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  d.dialog = dialog;
  d.view = view;
  TesselationState& s = tesselation_state();
  begin_tesselation(c->width, c->height);
  // Set before popup_attach, which is given the address of mode.
  s.mode = kCentroidCells;
  show_count();
  popup_attach(&d.display_popup, 0, dialog, 0, kDisplayItem, kDisplayTitleItem, kDisplayMenu, nullptr, &s.mode,
               popup_user_item_proc, 1, 0);
  popup_attach(&d.action_popup, 0, dialog, 0, kActionItem, -1, kActionMenu, nullptr, &d.action, popup_user_item_proc, 0, 0);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  disable_main_menus(true);
  // Every opening scatters the same random points.
  g_random_state = kRandomStart;
  g_random_seeded = 1;
  // From here the overlay draws and a second call returns early.
  d.open = true;
  VoronoiEventDelegate delegate;
  delegate.Attach(view, dialog);
  run_loop(delegate);
  // The popups belong to the dialog, so they go before it is freed.
  dispose_dialog_popups(dialog);
  tbx_free_dialog(dialog);
  d.dialog = nullptr;
  disable_main_menus(false);
  // open is still true and view still set during the conversion, so the dialog cannot be opened
  // again until it is done.
  convert_tesselation(c);
  d.open = false;
  update_menu_state();
  d.view = nullptr;
}

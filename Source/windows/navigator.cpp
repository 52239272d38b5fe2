/*
 * Shows a reduced picture of the current document in a pop-up and turns presses and drags in it
 * into moves of the view. The picture is composited once, when the navigator opens; after that
 * each redraw copies it and puts the red frame on top. One scale, preview pixels per document
 * pixel, links the frame to the view's 16.16 document centre, so the frame and the centre have to
 * change together before the view is refreshed. The event loop runs until the open flag is
 * cleared, and the pop-up and its picture are released after it.
 */
#include "windows/navigator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "commands/menu_state.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_registry.h"
#include "windows/view/view_margins.h"
#include "win32_user.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kShadowBoxDefinition = 3;
constexpr int16_t kMouseWentUp = 2;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int16_t round_half_away(double v) { return static_cast<int16_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// State of one run of the navigator. The frame, hv (its height) and wv (its width) are in preview
// pixels. Nothing here is freed by the struct; show_navigator disposes of the pop-up and the copy.
struct Navigator {
  BrslEditArea* area = nullptr;
  TbxWindowRecord* popup = nullptr;
  TbxPixMapHandle copy = nullptr;
  int16_t height = 0, width = 0;
  double scale = 1;  // preview pixels per document pixel
  int16_t hv = 0, wv = 0;
  ShortRect frame{};

  // The far edges are taken from the near ones, so the frame keeps its exact size for odd extents:
  // cy = 100 with hv = 51 gives top 75 and bottom 126.
  void place_frame_at_centre(int32_t cx, int32_t cy) {
    frame.top = static_cast<int16_t>(cy - hv / 2);
    frame.left = static_cast<int16_t>(cx - wv / 2);
    frame.bottom = static_cast<int16_t>(frame.top + hv);
    frame.right = static_cast<int16_t>(frame.left + wv);
  }

  void draw() {
    TbxCGrafPort* saved = tbx_current_port();
    tbx_set_current_port(&popup->port);
    const ShortRect all{0, 0, height, width};
    // Copying the whole picture also wipes out the frame of the previous draw.
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*copy), reinterpret_cast<TbxBitMap*>(*popup->port.portPixMap),
                    &all, &all, kTbxDitherCopy, nullptr);
    const RgbColor16 red{0xFFFF, 0, 0}, black{0, 0, 0};
    tbx_set_fore_color(&red);
    ShortRect outer = frame;
    // Two one-pixel frames, each a pixel further out, make a two-pixel border that leaves the
    // visible part itself uncovered.
    tbx_inset_rect(&outer, -1, -1);
    tbx_frame_rect(&outer);
    tbx_inset_rect(&outer, -1, -1);
    tbx_frame_rect(&outer);
    tbx_set_fore_color(&black);
    tbx::present_window(popup);
    tbx_set_current_port(saved);
  }

  // The view's centre follows a move of the frame by (dh, dv) preview pixels.
  void refresh_view() {
    // The caller has already stored the new centre and moved the frame; this only brings the
    // scroll bars, surround, canvas and pop-up into line with them.
    area->RefreshView();
    if (BrslDocWindow* w = area->GetDocWindow()) w->UpdateScrollBars();
    area->PaintSurround();
    redraw_canvas_rect(area->GetCanvas(), nullptr, nullptr);
    draw();
  }
};

// To 16.16, rounded to the nearest step; floor keeps this right for the negative distances of a
// drag, so -0.5 gives -32768.
int32_t fixed_of(double v) { return static_cast<int32_t>(std::floor(v * 65536.0 + 0.5)); }

}  // namespace

double preview_scale(int32_t height, int32_t width, int32_t budget) {
  if (budget < 1 || height <= 0 || width <= 0) return 1.0;
  // Both sides shrink by the same factor, hence the square root of the ratio of bytes. A 2000 by
  // 1500 document needs 12,000,000 bytes; with a budget of 300,000 the scale is about 0.158, and
  // the preview of 316 by 237 takes 299,568 bytes.
  return std::sqrt(static_cast<double>(budget) / (static_cast<double>(height) * width * 4.0));
}

int16_t preview_extent(int32_t length, double scale) { return round_half_away(length * scale); }

TbxPixMapHandle make_preview_pixmap(canvas* c, int16_t* out_height, int16_t* out_width, double* out_step,
                                    int32_t budget) {
  if (!c || !out_height || !out_width || !out_step || c->height <= 0 || c->width <= 0) return nullptr;
  const int32_t h = c->height, w = c->width;
  const double f = preview_scale(h, w, budget);
  const int16_t ph = preview_extent(h, f), pw = preview_extent(w, f);
  if (ph <= 0 || pw <= 0) return nullptr;
  // Room for the preview and for one full-width document row, the only two buffers used here.
  if (!ITileManager::instance().memory_prep(static_cast<uint64_t>(ph) * pw * 4 + static_cast<uint64_t>(w) * 4))
    return nullptr;
  TbxPixMapHandle map = new_pixmap32(ph, pw);
  std::unique_ptr<uint32_t[]> row(new (std::nothrow) uint32_t[static_cast<size_t>(w)]);
  if (!map || !row) {
    dispose_pixmap32(map);
    return nullptr;
  }
  auto* pixels = static_cast<uint32_t*>((*map)->baseAddr);
  const double step = 1.0 / f;
  double source_v = 0;
  for (int32_t j = 0; j < ph; ++j, source_v += step) {
    // Rounding can land one past the end when enlarging: 3 rows at scale 2 give 6 preview rows,
    // and the last one asks for 2.5, which rounds to 3 and is held at row 2.
    const int32_t sv = std::min(h - 1, static_cast<int32_t>(round_half_away(source_v)));
    get_composited_row(c, static_cast<int16_t>(sv), 0, static_cast<int16_t>(w), row.get(), 0, 0, 1);
    double source_h = 0;
    for (int32_t k = 0; k < pw; ++k, source_h += step) {
      const int32_t sh = std::min(w - 1, static_cast<int32_t>(round_half_away(source_h)));
      // Counts on the pixmap's rows lying exactly pw pixels apart, with no padding between them.
      pixels[static_cast<size_t>(j) * pw + k] = row[sh];
    }
  }
  *out_height = ph;
  *out_width = pw;
  *out_step = step;
  return map;
}

// o is the bounding box of the part of r that lies off the desktop. If it spans a whole side of r,
// r moves inward by its thickness: r from 700 to 900 on a desktop ending at 860 leaves a strip 40
// high and moves to 660 to 860. When r is wholly outside, o equals r, all four tests hold and the
// bottom one wins, moving r up by its full height.
ShortRect keep_on_desktop(ShortRect r, const ShortRect& d, const ShortRect& o, int16_t menu_bar) {
  if (tbx_empty_rect(o)) return r;
  const int16_t oh = static_cast<int16_t>(o.bottom - o.top), ow = static_cast<int16_t>(o.right - o.left);
  const bool along_bottom = o.bottom == r.bottom && o.left == r.left && o.right == r.right;
  const bool along_top = o.top == r.top && o.left == r.left && o.right == r.right;
  const bool along_right = o.right == r.right && o.top == r.top && o.bottom == r.bottom;
  const bool along_left = o.left == r.left && o.top == r.top && o.bottom == r.bottom;
  if (along_bottom) {
    tbx_offset_rect(&r, 0, static_cast<int16_t>(-oh));
  } else if (along_top) {
    tbx_offset_rect(&r, 0, oh);
  } else if (along_right) {
    tbx_offset_rect(&r, static_cast<int16_t>(-ow), 0);
  } else if (along_left) {
    tbx_offset_rect(&r, ow, 0);
  } else {
    // The overhang spans no single side, as at a corner; only the menu bar and the right edge are
    // then corrected.
    if (r.top < d.top + menu_bar) tbx_offset_rect(&r, 0, static_cast<int16_t>(d.top + menu_bar - r.top));
    if (r.right > d.right) tbx_offset_rect(&r, static_cast<int16_t>(d.right - r.right), 0);
  }
  return r;
}

void show_navigator() {
  BrslEditArea* area = current_edit_area();
  BrslDocWindow* window = area ? area->GetDocWindow() : nullptr;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !window || !window->window) return;
  Navigator nav;
  nav.area = area;
  set_cursor_by_id(kBusyCursor, 0);
  double step = 1;
  nav.copy = make_preview_pixmap(c, &nav.height, &nav.width, &step, kNavigatorBudget);
  set_cursor_by_id(-1, 0);
  if (!nav.copy) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // The step is document pixels per preview pixel, so its inverse is the scale.
  nav.scale = 1.0 / step;
  // Its bottom on the window's bottom, its left on the window's left plus the view margin.
  const LongRect& wr = window->GetRect();
  const int16_t left_margin = view_margins(area->IsBrushCreator()).left;
  ShortPoint corner{static_cast<int16_t>(wr.bottom - nav.height), static_cast<int16_t>(wr.left + left_margin)};
  tbx_set_current_port(&window->window->port);
  tbx_port_to_screen_point(&corner);
  ShortRect r{corner.v, corner.h, static_cast<int16_t>(corner.v + nav.height), static_cast<int16_t>(corner.h + nav.width)};
  {
    TbxRgnHandle desktop = tbx_desktop_region();
    TbxRgnHandle outside = tbx_new_region();
    tbx_rect_region(outside, &r);
    // Leaves only the part of r that is off the desktop, which may be empty.
    tbx_diff_region(outside, desktop, outside);
    ShortRect d, o;
    tbx_region_bounds(desktop, &d);
    tbx_region_bounds(outside, &o);
    r = keep_on_desktop(r, d, o, tbx_menu_bar_height());
    tbx_free_region(outside);
  }
  static const unsigned char kNoTitle[] = "\x00";
  nav.popup = tbx_new_window(&r, kNoTitle, true, kShadowBoxDefinition, kTbxInFront, false, 0);
  if (!nav.popup) {
    dispose_pixmap32(nav.copy);
    return;
  }
  // The view frame: the window's size in document pixels, scaled, about the document centre.
  CanvasViewState& s = area->ViewState();
  // Dividing by the 16.16 zoom gives document pixels: a window 600 high at zoom 2.0 shows 300, and
  // at a preview scale of 0.1 the frame is 30 high.
  const int32_t doc_h = tbx_fixed_div((wr.bottom - wr.top) << 16, s.zoom) >> 16;
  const int32_t doc_w = tbx_fixed_div((wr.right - wr.left) << 16, s.zoom) >> 16;
  nav.hv = round_half_away(doc_h * nav.scale);
  nav.wv = round_half_away(doc_w * nav.scale);
  nav.place_frame_at_centre(round_half_away(s.docCentre.x / 65536.0 * nav.scale),
                            round_half_away(s.docCentre.y / 65536.0 * nav.scale));
  nav.draw();
  disable_main_menus(true);
  // The loop tests this flag on each pass, so clearing it elsewhere ends the navigator too.
  navigator_open() = 1;
  // A press outside every window of the program's own (on the frame's empty desk) must end the
  // navigator too: while it is open the pop-up takes every press, the layer's button-up handling
  // giving the capture back after each one.
  HWND native = tbx_get_native_window(nav.popup);
  while (navigator_open()) {
    if (modal_session_ends()) {
      navigator_open() = 0;
      break;
    }
    if (native && GetCapture() != native) SetCapture(native);
    TbxEventRecord e;
    if (!get_next_event(kTbxEveryEvent, &e)) continue;
    if (e.what != kTbxMouseDown) continue;
    TbxWindowRecord* hit = nullptr;
    tbx_window_at_point(e.where, &hit);
    if (hit != nav.popup) {
      navigator_open() = 0;
      break;
    }
    tbx_set_current_port(&nav.popup->port);
    ShortPoint p = e.where;
    tbx_screen_to_port_point(&p);
    // A press outside the frame first centres it there; one inside leaves it alone, so a drag
    // starts without a jump.
    if (!tbx_point_in_rect(p, &nav.frame)) {
      nav.place_frame_at_centre(p.h, p.v);
      s.docCentre = FixedPoint{fixed_of(p.h / nav.scale), fixed_of(p.v / nav.scale)};
      nav.refresh_view();
    }
    ShortPoint last = p;
    for (;;) {
      ShortPoint at = last;
      int16_t result = 0;
      tbx_set_current_port(&nav.popup->port);
      wait_for_mouse_change(&nav.popup->port, &at, &result);
      // Holds the pointer within the picture, so travel beyond its edge moves the view no further.
      at.v = std::clamp<int16_t>(at.v, 0, static_cast<int16_t>(nav.height - 1));
      at.h = std::clamp<int16_t>(at.h, 0, static_cast<int16_t>(nav.width - 1));
      const int16_t dh = static_cast<int16_t>(at.h - last.h), dv = static_cast<int16_t>(at.v - last.v);
      if (dh || dv) {
        tbx_offset_rect(&nav.frame, dh, dv);
        // Adding the distance keeps the pointer's place within the frame: 3 preview pixels at
        // scale 0.1 move the centre by 30 document pixels.
        s.docCentre.x += fixed_of(dh / nav.scale);
        s.docCentre.y += fixed_of(dv / nav.scale);
        nav.refresh_view();
        last = at;
      }
      // Tested after the move, so the distance covered up to the release still counts.
      if (result == kMouseWentUp) break;
    }
  }
  if (native && GetCapture() == native) ReleaseCapture();
  disable_main_menus(false);
  dispose_pixmap32(nav.copy);
  tbx_dispose_window(nav.popup);
  // The pop-up's port has gone with its window, so drawing is directed to the current document's
  // window.
  if (BrslEditArea* front = current_edit_area(); front && front->GetToolboxWindow())
    tbx_set_current_port(&front->GetToolboxWindow()->port);
}

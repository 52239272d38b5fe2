/*
 * Lets the user pick a draw mode by dragging over a strip of three pictures.
 * choose_selection_draw_mode places the strip with draw_mode_strip_rect, opens it as a popup
 * window, and on each mouse change asks draw_mode_at which cell the pointer is in, moving a black
 * frame there. After the release the popup is closed and the choice is applied and recorded
 * through set_selection_draw_mode. Drawing goes to the current port, so that port is switched
 * around each stage and put back at the end.
 */
#include "selection/draw_mode_popup.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/frame/startup.h"
#include "palettes/popup_windows.h"
#include "selection/draw_mode.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kPictureType = fourcc("PICT");
constexpr int16_t kFrame = 2;

// The picture area inside a cell's frame. In a strip at 0, 0 and 54 high, mode 1 gives left 54,
// right 104, top 2 and bottom 52, a square of 50.
ShortRect cell_rect(const ShortRect& strip, int16_t mode) {
  const auto left = static_cast<int16_t>(strip.left + kDrawModeCellStep * mode);
  return ShortRect{static_cast<int16_t>(strip.top + kFrame), static_cast<int16_t>(left + kFrame),
                   static_cast<int16_t>(strip.bottom - kFrame), static_cast<int16_t>(left + kDrawModeCellStep)};
}

void fill(const ShortRect& r, const RgbColor16& colour) {
  tbx_set_fore_color(&colour);
  tbx_fill_rect(&r);
}

// The 2-pixel frame round a mode's cell, 54 pixels wide from its boundary.
void frame_cell(const ShortRect& strip, int16_t mode, const RgbColor16& colour) {
  // Neighbouring frames share a 2-pixel edge: mode 0 covers 0 to 54 and mode 1 covers 52 to 106.
  // Mode 2 ends at 158, the strip's width.
  const auto left = static_cast<int16_t>(strip.left + kDrawModeCellStep * mode);
  const auto right = static_cast<int16_t>(left + kDrawModeCellStep + kFrame);
  fill(ShortRect{strip.top, left, static_cast<int16_t>(strip.top + kFrame), right}, colour);
  fill(ShortRect{static_cast<int16_t>(strip.bottom - kFrame), left, strip.bottom, right}, colour);
  fill(ShortRect{strip.top, left, strip.bottom, static_cast<int16_t>(left + kFrame)}, colour);
  fill(ShortRect{strip.top, static_cast<int16_t>(right - kFrame), strip.bottom, right}, colour);
}

constexpr RgbColor16 kGrey{0x9000, 0x9000, 0x9000};
constexpr RgbColor16 kBlack{0, 0, 0};

void draw_strip(const ShortRect& strip) {
  const int16_t saved = tbx_selected_resource_file();
  // The pictures are looked up in the current resource file only, so the application's own file is
  // selected for the loop and the previous one is restored after it.
  tbx_select_resource_file(startup_globals().applicationResourceFile);
  for (int16_t mode = 0; mode < 3; ++mode) {
    TbxHandle picture = tbx_find_resource_in_current_file(kPictureType, static_cast<int16_t>(kDrawModeFirstPicture + mode));
    // A missing picture leaves its cell without one; the frames are still drawn and the mode can
    // still be chosen.
    if (!picture) continue;
    const ShortRect cell = cell_rect(strip, mode);
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &cell);
    tbx_unlock_handle(picture);
  }
  tbx_select_resource_file(saved);
  fill(ShortRect{strip.top, strip.left, static_cast<int16_t>(strip.top + kFrame), strip.right}, kGrey);
  fill(ShortRect{static_cast<int16_t>(strip.bottom - kFrame), strip.left, strip.bottom, strip.right}, kGrey);
  // Three cells have four edges, at 0, 52, 104 and 156.
  for (int16_t i = 0; i <= 3; ++i) {
    const auto x = static_cast<int16_t>(strip.left + kDrawModeCellStep * i);
    fill(ShortRect{strip.top, x, strip.bottom, static_cast<int16_t>(x + kFrame)}, kGrey);
  }
}

}  // namespace

// Only the horizontal position counts, so a pointer above or below the strip still picks a mode.
// Positions up to 52 give 0, 53 to 104 give 1, and 105 onwards give 2; the clamp holds positions
// beyond either end to the nearest cell.
int16_t draw_mode_at(int16_t h) { return static_cast<int16_t>(std::clamp((h - 1) / kDrawModeCellStep, 0, 2)); }

ShortRect draw_mode_strip_rect(ShortPoint anchor) {
  ShortRect strip{static_cast<int16_t>(anchor.v - kDrawModeStripHeight), anchor.h, anchor.v,
                  static_cast<int16_t>(anchor.h + kDrawModeStripWidth)};
  TbxRgnHandle on_desktop = tbx_new_region();
  TbxRgnHandle whole = tbx_new_region();
  tbx_rect_region(whole, &strip);
  tbx_intersect_region(whole, tbx_desktop_region(), on_desktop);
  // Equal regions mean the strip lies wholly on the desktop and stays where it is.
  if (!tbx_regions_equal(on_desktop, whole)) {
    ShortRect desktop{};
    tbx_region_bounds(tbx_desktop_region(), &desktop);
    TbxRgnHandle off = tbx_new_region();
    tbx_diff_region(whole, on_desktop, off);
    ShortRect part{};
    tbx_region_bounds(off, &part);
    tbx_free_region(off);
    const int16_t tall = static_cast<int16_t>(part.bottom - part.top), wide = static_cast<int16_t>(part.right - part.left);
    int16_t dv = 0, dh = 0;
    // A part cut off at one edge tells how far to move. With a desktop starting at 0, a strip from
    // -10 to 44 has a part of height 10 off the top and moves down by 10. A part spanning the full
    // height gives no vertical move.
    if (part.top == strip.top && part.bottom < strip.bottom) dv = tall;
    else if (part.bottom == strip.bottom && part.top > strip.top) dv = static_cast<int16_t>(-tall);
    // The same sideways: a strip from 900 to 1058 on a desktop ending at 1000 loses 58 pixels and
    // moves left by 58.
    if (part.left == strip.left && part.right < strip.right) dh = wide;
    else if (part.right == strip.right && part.left > strip.left) dh = static_cast<int16_t>(-wide);
    // Reached when the bounds of the missing part span the strip both ways, as when it is wholly
    // off the desktop or cut at a corner in an L shape. The strip is then moved below the menu bar
    // and left of the desktop's right edge.
    if (dv == 0 && dh == 0) {
      const auto below_menus = static_cast<int16_t>(desktop.top + tbx_menu_bar_height());
      if (strip.top < below_menus) dv = static_cast<int16_t>(below_menus - strip.top);
      if (strip.right > desktop.right) dh = static_cast<int16_t>(desktop.right - strip.right);
    }
    tbx_offset_rect(&strip, dh, dv);
  }
  tbx_free_region(whole);
  tbx_free_region(on_desktop);
  return strip;
}

void choose_selection_draw_mode() {
  BrslEditArea* area = current_edit_area();
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  if (!window) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  const ShortRect& view = area->ViewRect();
  // The point takes the vertical coordinate first. The conversion to screen coordinates relies on
  // the document window's port being current, which was set above.
  ShortPoint anchor{view.bottom, view.left};
  tbx_port_to_screen_point(&anchor);
  const ShortRect screen = draw_mode_strip_rect(anchor);
  TbxWindowRecord* strip_window = open_popup_window(screen);
  // If the popup cannot be opened, the port is restored and the draw mode stays as it was.
  if (!strip_window) {
    tbx_set_current_port(saved);
    return;
  }
  tbx_set_current_port(&strip_window->port);
  const ShortRect strip{0, 0, kDrawModeStripHeight, kDrawModeStripWidth};
  draw_strip(strip);
  int16_t chosen = 0;
  frame_cell(strip, chosen, kBlack);
  ShortPoint at{};
  int16_t state = 0;
  for (bool first = true;; first = false) {
    wait_for_mouse_change(&strip_window->port, &at, &state);
    // A release at once is a click on the button: paint anywhere. A later one counts where the
    // pointer was let go.
    if (state == kMouseReleased && first) break;
    // The position is read before the release is tested, so the cell under the pointer at the
    // release wins even if it was never framed.
    const int16_t mode = draw_mode_at(at.h);
    if (state == kMouseReleased) {
      chosen = mode;
      break;
    }
    if (mode == chosen) continue;
    // Grey first, then black: adjacent cells share an edge, and the other order would paint grey
    // over one side of the new frame.
    frame_cell(strip, chosen, kGrey);
    frame_cell(strip, mode, kBlack);
    chosen = mode;
  }
  close_popup_window(strip_window);
  // The strip's window has just been closed, so the document's port is made current before the
  // mode change, which may redraw the marquee.
  tbx_set_current_port(&window->port);
  set_selection_draw_mode(chosen);
  tbx_set_current_port(saved);
}

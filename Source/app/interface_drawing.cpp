/*
 * Fills rectangles, blends pictures onto the screen and tracks dragged outlines, with the Toolbox
 * layer's current port as shared state. AlphaBlit copies the visible part of the screen into a
 * 24-bit memory bitmap, mixes the picture in there and copies the result back in one step. It
 * leaves its port current, whereas drag_rect_outline switches to the screen port and then restores
 * the caller's. Both drag functions share one path, which waits for the slop to be left, runs the
 * drag and classifies the drop.
 */
#include "interface_drawing.h"

#include <cstring>

#include "RgbColor16.h"
#include "alerts.h"
#include "dialog_items.h"
#include "gdi.h"
#include "screen_geometry.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "value_helpers.h"
#include "win32_user.h"

namespace {

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// The blend weight of one picture pixel: 32767 opaque, 0 fully transparent, scaled by the dim
// amount when there is one.
int32_t weight_of(uint8_t transparency, uint16_t dim) {
  // Multiplying by 257 stretches 0..255 to 0..65535, so transparency 255 gives exactly 0. An
  // opaque pixel at kHalfDim gets 32767 * 32768 >> 16 = 16383. The largest product, 65535 * 32767,
  // still fits 32 bits.
  int32_t w = (0xFFFF - transparency * 257) >> 1;
  if (dim != 0) w = (int32_t(dim) * w) >> 16;
  return w;
}

// Adding 0x4000 rounds to nearest, so weight 32767 yields the source value exactly although it is
// just short of 1. Screen 100, source 200 and weight 16383 give 150.
uint8_t blend_channel(uint8_t screen, uint8_t source, int32_t w) {
  return static_cast<uint8_t>(screen + (((int32_t(source) - screen) * w + 0x4000) >> 15));
}

}  // namespace

// The colour remains the foreground afterwards; reset_port_colors brings black back.
void paint_rect_packed(TbxCGrafPort* /*port*/, const ShortRect* rect, PackedRgb color) {
  set_fore_color_packed(color);
  tbx_fill_rect(rect);
}

PackedRgb highlight_color_packed() {
  // Red and blue swap ends: 0x00D77800 becomes 0x000078D7.
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);  // 0x00BBGGRR
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void reset_port_colors() {
  const RgbColor16 black{0, 0, 0};
  const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
}

void AlphaBlit(TbxCGrafPort* port, TbxHandle picture, const ShortRect* destination,
               const ShortRect* clip, uint16_t dim) {
  if (!picture || !*picture || !destination || !clip) return;
  ShortRect r;
  // This test comes before the size check, so a mismatched picture outside the clip is not
  // reported.
  if (!tbx_intersect_rect(destination, clip, &r)) return;
  AlphaPictureHeader header;
  std::memcpy(&header, *picture, sizeof header);
  if (width_of(header.bounds) != width_of(*destination) ||
      height_of(header.bounds) != height_of(*destination)) {
    alert_message_text("AlphaBlit: size mismatch");
    return;
  }

  tbx_set_current_port(port);
  HDC port_dc = tbx_get_port_dc(port);
  if (!port_dc) return;
  const int32_t w = width_of(r), h = height_of(r);
  // Bitmap rows are padded to four bytes: 5 pixels take 15 bytes, stride 16.
  const int32_t stride = (w * 3 + 3) & ~3;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(h * stride);
  HDC memory = CreateCompatibleDC(port_dc);
  void* bits = nullptr;
  HBITMAP section = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (memory && section && bits) {
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, w, h, port_dc, r.left, r.top, SRCCOPY);
    const int32_t picture_width = width_of(header.bounds);
    const auto* pixels = reinterpret_cast<const uint8_t*>(*picture + sizeof header);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* screen = static_cast<uint8_t*>(bits) + size_t(h - 1 - y) * stride;
      // Skips the picture's clipped rows and columns: a clip starting 3 below and 5 right of the
      // destination's corner starts at row 3, pixel 5.
      const uint8_t* source = pixels + (size_t(r.top - destination->top + y) * picture_width +
                                        size_t(r.left - destination->left)) * 4;
      for (int32_t x = 0; x < w; ++x, screen += 3, source += 4) {
        const int32_t weight = weight_of(source[3], dim);
        if (weight == 0) continue;
        for (int c = 0; c < 3; ++c) screen[c] = blend_channel(screen[c], source[c], weight);
      }
    }
    BitBlt(port_dc, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while selected into a device context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  ReleaseDC(WindowFromDC(port_dc), port_dc);
}

void alpha_blit_dimmable(TbxCGrafPort* port, TbxHandle picture, const ShortRect* destination,
                         const ShortRect* clip, uint8_t dimmed) {
  AlphaBlit(port, picture, destination, clip, dimmed ? kHalfDim : 0);
}

void screen_top_strip_rect(ShortRect* out) {
  if (!out) return;
  ScreenGeometry& geometry = get_screen_geometry();
  if (screen_monitor_count(geometry) < 1) refresh_screen_geometry(geometry);
  const ShortRect& work = screen_monitor_rect(geometry, 0);
  *out = ShortRect{0, work.left, work.top, work.right};
}

int16_t drag_rect_outline(const ShortRect* rect, ShortPoint start, const ShortRect* slop,
                          ShortPoint* offset, void (*action)()) {
  // Nothing moves until the mouse has left the slop rectangle.
  for (;;) {
    ShortPoint at;
    int16_t result = 0;
    wait_for_mouse_change(nullptr, &at, &result);
    if (result != kMouseMoved) return kDragNone;
    if (!slop || !tbx_point_in_rect(at, slop)) break;
  }
  // The start point is local to the caller's port, so it must be converted before the screen port
  // becomes current.
  ShortPoint from = start;
  tbx_port_to_screen_point(&from);
  TbxRgnHandle outline = tbx_new_region();
  tbx_rect_region(outline, rect);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(tbx_screen_port());
  const int32_t moved = tbx_drag_gray_region(outline, from, &desktop_bounds, &desktop_bounds, 0, action);
  tbx_free_region(outline);
  tbx_set_current_port(saved);
  if (moved == kTbxDragAborted) return kDragInPlace;

  // The drag answers how far the outline's top-left corner moved (v in the high half).
  const ShortPoint by{static_cast<int16_t>(static_cast<uint32_t>(moved) >> 16), static_cast<int16_t>(moved & 0xFFFF)};
  // Written before the drop is classified, so kDragInPlace can also come with a nonzero offset.
  if (offset) *offset = by;
  // With from at v 100, h 200, an answer of 0x0005FFFD means 5 down and 3 left, so drop is v 105,
  // h 197.
  const ShortPoint drop{static_cast<int16_t>(from.v + by.v), static_cast<int16_t>(from.h + by.h)};
  ShortRect strip;
  screen_top_strip_rect(&strip);
  if (tbx_point_in_rect(drop, rect) || tbx_point_in_rect(drop, &strip)) return kDragInPlace;
  return kDragMoved;
}

int16_t drag_rect_outline_at(const ShortRect* rect, ShortPoint start, int16_t d, ShortPoint* offset,
                             void (*action)()) {
  // Start v 50, h 60 with d 4 gives {46, 56, 54, 64}.
  const ShortRect slop{static_cast<int16_t>(start.v - d), static_cast<int16_t>(start.h - d),
                       static_cast<int16_t>(start.v + d), static_cast<int16_t>(start.h + d)};
  return drag_rect_outline(rect, start, &slop, offset, action);
}

/*
 * Draws the interface's labels, its pictures with transparency and the outline of a dragged
 * rectangle. Label routines share one step that selects font and size in the current port, and
 * leave that font and colour set. Pictures go through AlphaBlit, which blends them in memory over
 * a copy of the screen and makes its port the current one. Dragging waits for the mouse to leave a
 * small area, then follows an outline and reports how it ended.
 */
#include "app/graphics/interface_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/frame/startup.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "gdi.h"
#include "RgbColor16.h"
#include "sys_colors.h"
#include "tbx_memory.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

constexpr uint32_t kPiktType = fourcc("PIKT");
constexpr int32_t kDefaultLabelSize = 8;

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// The blend weight of one picture pixel: 32767 opaque, 0 fully transparent, scaled by the dim
// amount when there is one.
int32_t weight_of(uint8_t transparency, uint16_t dim) {
  // Multiplying by 257 spreads 0..255 over 0..65535, so transparency 0 gives 32767, 128 gives
  // 16319 and 255 gives 0.
  int32_t w = (0xFFFF - transparency * 257) >> 1;
  // A dim of 0 means no dimming, not an invisible picture. A dim of 32768 halves the full weight
  // to 16383, and even 65535 x 32767 still fits 32 bits.
  if (dim != 0) w = (int32_t(dim) * w) >> 16;
  return w;
}

uint8_t blend_channel(uint8_t screen, uint8_t source, int32_t w) {
  // The added 0x4000 rounds to nearest. From 100 towards 200, weight 16383 gives 150, and full
  // weight 32767 gives exactly 200 although it is one short of 32768.
  return static_cast<uint8_t>(screen + (((int32_t(source) - screen) * w + 0x4000) >> 15));
}

// Re-read at every use: an empty item keeps the size, a non-positive one becomes the default.
int32_t refreshed_size(int16_t item, int32_t* size) {
  int32_t value = 0;
  if (font_strings_number(item, &value)) *size = value < 1 ? kDefaultLabelSize : value;
  return *size;
}

// The height is ascent plus descent, without the leading between lines.
struct LabelFont {
  TbxFontInfo info;
  int16_t height() const { return static_cast<int16_t>(info.ascent + info.descent); }
};

// Selects the label font at the style's size, scaled from points to the screen's pixels.
LabelFont select_label_font(int16_t style) {
  // Font and size stay selected in the current port, which is why measuring and drawing both begin
  // here. The metrics are read last because they depend on both.
  tbx_set_text_font(label_font_number);
  const int32_t points = style == kLabelStyleSmall ? refreshed_size(kSmallLabelSizeItem, &small_label_size)
                                                   : refreshed_size(kLabelSizeItem, &label_size);
  // Stands when there is no port or device context to ask. At 96 dots per inch 8 points become 11
  // pixels, at 120 they become 13.
  int dpi = 96;
  if (TbxCGrafPort* port = tbx_current_port())
    if (HDC dc = tbx_get_port_dc(port)) {
      dpi = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(WindowFromDC(dc), dc);
    }
  tbx_set_text_size(static_cast<int16_t>(MulDiv(points, dpi, 72)));
  LabelFont font;
  tbx_get_font_info(&font.info);
  return font;
}

// Width goes in the high half, height in the low: 40 by 13 is 0x0028000D. The casts to unsigned 16
// bits keep a negative height from spilling into the width.
int32_t packed_metrics(int16_t width, int16_t height) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(width)) << 16 |
                              static_cast<uint16_t>(height));
}

}  // namespace

int32_t label_size = kDefaultLabelSize;
int32_t small_label_size = kDefaultLabelSize;
int16_t label_font_number = 0;
PackedRgb label_disabled_color = 0;

void draw_pikt_centered(int16_t id, const ShortRect* rect, const ShortRect* clip, TbxCGrafPort** port) {
  if (!rect || !clip || !port) return;
  const int16_t previous = tbx_selected_resource_file();
  // The picture is looked up with the application's resource file selected; the previous file is
  // selected again at the end, whether or not the picture was found.
  tbx_select_resource_file(startup_globals().applicationResourceFile);
  if (TbxHandle picture = tbx_find_resource(kPiktType, id); picture && *picture) {
    AlphaPictureHeader header;
    std::memcpy(&header, *picture, sizeof header);
    const int32_t w = width_of(header.bounds), h = height_of(header.bounds);
    // A 32-pixel picture in a 100-pixel place starts 34 in. One larger than its place starts at
    // the left or top edge, and the clip cuts the rest.
    const int32_t left = rect->left + std::max<int32_t>(0, width_of(*rect) - w) / 2;
    const int32_t top = rect->top + std::max<int32_t>(0, height_of(*rect) - h) / 2;
    // The destination takes the picture's own size because AlphaBlit draws nothing when the sizes
    // differ.
    const ShortRect destination{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + h),
                                static_cast<int16_t>(left + w)};
    AlphaBlit(*port, picture, &destination, clip, 0);
    tbx_release_resource_memory(picture);
  }
  tbx_select_resource_file(previous);
}

int32_t measure_ui_label(const unsigned char* text, int16_t style) {
  if (!text || text[0] == 0) return 0;
  const LabelFont font = select_label_font(style);
  // This is the width of the whole text, while the drawing routines answer the width after
  // truncation.
  return packed_metrics(tbx_pstr_width(text), font.height());
}

int32_t draw_ui_label_colored(const unsigned char* text, const ShortRect* rect, int16_t style,
                              int16_t alignment, PackedRgb color) {
  if (!text || text[0] == 0 || !rect) return 0;
  const LabelFont font = select_label_font(style);
  set_fore_color_packed(color);
  // Truncation edits the string, so it works on a copy; 256 bytes hold the length byte and the
  // longest text it can announce.
  unsigned char shown[256];
  std::memcpy(shown, text, static_cast<size_t>(text[0]) + 1);
  tbx_truncate_text(shown, width_of(*rect));
  const int16_t w = tbx_pstr_width(shown);
  // Finds the baseline that centres the text. In a place from 0 to 20, with ascent 10 and descent
  // 3, it is 20 - 3 - 3 = 14, and the text covers 4 to 17.
  const int32_t v = rect->bottom - font.info.descent - (height_of(*rect) - font.height()) / 2;
  int32_t h = rect->left;
  if (alignment == kLabelAlignRight) h = rect->right - w;
  else if (alignment == kLabelAlignCentre) h = rect->left + (width_of(*rect) - w) / 2;
  tbx_move_pen_to(static_cast<int16_t>(h), static_cast<int16_t>(v));
  tbx_draw_pstr(shown);
  return packed_metrics(w, font.height());
}

int32_t draw_ui_label(const unsigned char* text, const ShortRect* rect, int16_t style, int16_t alignment,
                      uint8_t disabled) {
  return draw_ui_label_colored(text, rect, style, alignment, disabled ? label_disabled_color : 0);
}

// The fill lands in the current port, so the caller has to select the right one first.
void paint_rect_packed(TbxCGrafPort* /*port*/, const ShortRect* rect, PackedRgb color) {
  set_fore_color_packed(color);
  tbx_fill_rect(rect);
}

PackedRgb highlight_color_packed() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);  // 0x00BBGGRR
  // Windows keeps red in the low byte, so red and blue change places: 0x00D77800 becomes
  // 0x000078D7.
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Labels and fills leave their colour in the port; this puts the current port back to black on
// white.
void reset_port_colors() {
  const RgbColor16 black{0, 0, 0};
  const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
}

namespace {

// A picture that does not fit its place is the program's own fault, not the person's, and the
// place is drawn again at every redraw: an alert would come back with each redraw under it and
// show the person words meant for us. Each pair of sizes is noted once in the alert log.
void note_size_mismatch(const ShortRect& picture, const ShortRect& destination) {
  static std::set<std::array<int32_t, 4>> noted;
  // insert reports whether the four sizes are new, so a repeat returns before the log is written.
  if (!noted.insert({width_of(picture), height_of(picture), width_of(destination), height_of(destination)}).second)
    return;
  append_to_alert_log("AlphaBlit: size mismatch");
}

}  // namespace

void AlphaBlit(TbxCGrafPort* port, TbxHandle picture, const ShortRect* destination,
               const ShortRect* clip, uint16_t dim) {
  if (!picture || !*picture || !destination || !clip) return;
  ShortRect r;
  if (!tbx_intersect_rect(destination, clip, &r)) return;
  AlphaPictureHeader header;
  std::memcpy(&header, *picture, sizeof header);
  // The comparison uses the whole destination, not the clipped part, since the picture is never
  // scaled.
  if (width_of(header.bounds) != width_of(*destination) ||
      height_of(header.bounds) != height_of(*destination)) {
    note_size_mismatch(header.bounds, *destination);
    return;
  }
  // A block shorter than its bounds say (a picture read in the other byte order, say) is not
  // read past its end.
  const int64_t needed = int64_t(sizeof header) + int64_t(width_of(header.bounds)) * height_of(header.bounds) * 4;
  // An empty picture ends here too. The size is reckoned in 64 bits because 32767 x 32767 x 4
  // would overflow 32.
  if (width_of(header.bounds) <= 0 || height_of(header.bounds) <= 0 || tbx_get_handle_size(picture) < needed) return;

  tbx_set_current_port(port);
  HDC port_dc = tbx_get_port_dc(port);
  if (!port_dc) return;
  const int32_t w = width_of(r), h = height_of(r);
  // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a row of 16.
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
    // The screen's pixels come in first, as the base for blending; those under fully transparent
    // pixels go back unchanged.
    BitBlt(memory, 0, 0, w, h, port_dc, r.left, r.top, SRCCOPY);
    const int32_t picture_width = width_of(header.bounds);
    const auto* pixels = reinterpret_cast<const uint8_t*>(*picture + sizeof header);
    for (int32_t y = 0; y < h; ++y) {
      // The section's rows run bottom-up, so the top row, y = 0, is at h - 1.
      uint8_t* screen = static_cast<uint8_t*>(bits) + size_t(h - 1 - y) * stride;
      // Skips what the clip cut off: with the destination's left at 10 and the visible part's at
      // 14, each row starts 4 pixels in.
      const uint8_t* source = pixels + (size_t(r.top - destination->top + y) * picture_width +
                                        size_t(r.left - destination->left)) * 4;
      for (int32_t x = 0; x < w; ++x, screen += 3, source += 4) {
        // The fourth byte is the transparency; the first three are in the section's own order of
        // blue, green, red, so they blend index by index.
        const int32_t weight = weight_of(source[3], dim);
        if (weight == 0) continue;
        for (int c = 0; c < 3; ++c) screen[c] = blend_channel(screen[c], source[c], weight);
      }
    }
    BitBlt(port_dc, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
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
  // The strip runs from screen row 0 down to the top of the first monitor's rectangle, and is
  // empty when that top is 0.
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
    // Any result other than a move ends the wait with no drag begun. Without a slop rectangle the
    // first move starts the drag.
    if (result != kMouseMoved) return kDragNone;
    if (!slop || !tbx_point_in_rect(at, slop)) break;
  }
  // The start and the slop are in port coordinates, but the rectangle is in screen coordinates
  // like the drop point tested against it below.
  ShortPoint from = start;
  tbx_port_to_screen_point(&from);
  TbxRgnHandle outline = tbx_new_region();
  tbx_rect_region(outline, rect);
  int32_t moved = 0;
  {
    PortScope scope(tbx_screen_port());
    moved = tbx_drag_gray_region(outline, from, &desktop_bounds, &desktop_bounds, 0, action);
    // Freed before the result is looked at, so an aborted drag releases the region too.
    tbx_free_region(outline);
  }
  if (moved == kTbxDragAborted) return kDragInPlace;

  // The drag answers how far the outline's top-left corner moved (v in the high half).
  const ShortPoint by{static_cast<int16_t>(static_cast<uint32_t>(moved) >> 16), static_cast<int16_t>(moved & 0xFFFF)};
  // A move of 5 down and 3 left arrives as 0x0005FFFD and is split into v 5, h -3. The offset is
  // also filled when the drop tests below answer kDragInPlace, but not after an aborted drag.
  if (offset) *offset = by;
  const ShortPoint drop{static_cast<int16_t>(from.v + by.v), static_cast<int16_t>(from.h + by.h)};
  ShortRect strip;
  screen_top_strip_rect(&strip);
  // A drop inside the original rectangle or on the strip at the top of the screen counts as not
  // moved.
  if (tbx_point_in_rect(drop, rect) || tbx_point_in_rect(drop, &strip)) return kDragInPlace;
  return kDragMoved;
}

int16_t drag_rect_outline_at(const ShortRect* rect, ShortPoint start, int16_t d, ShortPoint* offset,
                             void (*action)()) {
  // With the start at v 50, h 80 and d = 4, the slop runs from 46 to 54 down and from 76 to 84
  // across.
  const ShortRect slop{static_cast<int16_t>(start.v - d), static_cast<int16_t>(start.h - d),
                       static_cast<int16_t>(start.v + d), static_cast<int16_t>(start.h + d)};
  return drag_rect_outline(rect, start, &slop, offset, action);
}

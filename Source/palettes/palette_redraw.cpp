#include "palettes/palette_redraw.h"
#include "palettes/palette_menu_arrow.h"

#include <algorithm>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/pixmaps.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_obj.h"
#include "palettes/small_pixmap.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

struct Offscreen {
  TbxHandle block = nullptr;
  bool lent = false;
};
Offscreen& offscreen() {
  static Offscreen held;
  return held;
}

bool rects_meet(const ShortRect& a, const ShortRect& b) {
  ShortRect r;
  return tbx_intersect_rect(&a, &b, &r);
}

template <typename Visit>
void each_object(TQueue& list, Visit visit) {
  for (TQueue* n = list.next; n != &list;) {
    TQueue* next = n->next;  // an object may take itself out while it draws
    visit(static_cast<palette_obj*>(n));
    n = next;
  }
}

void clip_to(const ShortRect& r) { tbx_clip_rect(&r); }

// Copies the offscreen, whose origin is the area's top-left corner, onto the area of the window.
void copy_offscreen_to_window(TbxHandle block, const ShortRect& area, TbxCGrafPort* port) {
  const int16_t rows = static_cast<int16_t>(area.bottom - area.top);
  const int16_t columns = static_cast<int16_t>(area.right - area.left);
  TbxPixMapHandle map = new_pixmap32_header();
  if (!map) return;
  tbx_lock_handle(block);
  set_pixmap32_bits(map, rows, columns, small_pixmap_pixels(block));
  const ShortRect from{0, 0, rows, columns};
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from,
                  &area, kTbxDitherCopy, nullptr);
  tbx_unlock_handle(block);
  (*map)->baseAddr = nullptr;
  dispose_pixmap32(map);
}

void redraw_contents(PaletteRecord* palette, const ShortRect& rect, TbxCGrafPort* port);

// A piece that the offscreen cannot take is halved until it fits; a piece of one row, or one
// asked for while an enclosing redraw holds the offscreen, is left for the next update instead.
void redraw_halves(PaletteRecord* palette, const ShortRect& area, TbxCGrafPort* port) {
  if (offscreen().lent || area.bottom - area.top <= 1) {
    tbx_request_redraw_rect(&area);
    return;
  }
  const int16_t middle = static_cast<int16_t>((area.top + area.bottom) / 2);
  redraw_contents(palette, ShortRect{area.top, area.left, middle, area.right}, port);
  redraw_contents(palette, ShortRect{middle, area.left, area.bottom, area.right}, port);
}

void redraw_contents(PaletteRecord* palette, const ShortRect& rect, TbxCGrafPort* port) {
  const ShortRect content = palette_content_rect(palette);
  ShortRect area;
  if (!tbx_intersect_rect(&rect, &content, &area)) return;
  const int16_t rows = static_cast<int16_t>(area.bottom - area.top);
  const int16_t columns = static_cast<int16_t>(area.right - area.left);
  TbxHandle block = acquire_palette_offscreen(rows, columns);
  if (!block) {
    redraw_halves(palette, area, port);
    return;
  }
  clip_to(area);
  const PackedRgb background = palette_background_color();
  fill_pixmap_rect(block, ShortRect{0, 0, rows, columns}, background);
  TQueue* page_list = palette->page_record ? &palette->page_record->objects : nullptr;
  bool drew = false;
  auto offscreen_pass = [&](palette_obj* o) { drew |= o->Draw(block, &area, kPaletteDrawOffscreenPass); };
  each_object(palette->objects, offscreen_pass);
  if (page_list) each_object(*page_list, offscreen_pass);
  // A procedure of the offscreen pass may leave another port current: the copy and the window
  // pass draw in the window, held to its clip and to the part being updated (a copy through
  // another port would cover the titles and neighbours that this update does not redraw).
  tbx_set_current_port(port);
  clip_to(area);
  if (drew) {
    copy_offscreen_to_window(block, area, port);
  } else {
    paint_rect_packed(port, &area, background);
  }
  release_palette_offscreen();
  each_object(palette->objects, [&](palette_obj* o) {
    ShortRect clip;
    const ShortRect& limit = o->kind == kScrollBarKind ? rect : area;
    if (!tbx_intersect_rect(&o->draw_rect, &limit, &clip)) return;
    tbx_set_current_port(port);
    clip_to(clip);
    o->Draw(nullptr, &clip, kPaletteDrawWindowPass);
  });
  if (page_list)
    each_object(*page_list, [&](palette_obj* o) {
      ShortRect clip;
      if (!tbx_intersect_rect(&o->draw_rect, &area, &clip)) return;
      tbx_set_current_port(port);
      clip_to(clip);
      o->Draw(nullptr, &clip, kPaletteDrawWindowPass);
    });
  draw_palette_menu_arrow(palette, area);
}

void redraw_frame(PaletteRecord* palette, const ShortRect& rect, TbxCGrafPort* port) {
  const ShortRect whole = port->portRect;
  const ShortRect content = palette_content_rect(palette);
  const RgbColor16 dark = [] {
    RgbColor16 c{};
    rgb16_from_packed(&c, system_color_packed(COLOR_3DDKSHADOW));
    return c;
  }();
  if (palette->flags & (kPaletteSizeBox | kPaletteSharesLastCardEdge)) {
    TbxRgnHandle frame = tbx_new_region();
    TbxRgnHandle cut = tbx_new_region();
    tbx_rect_region(frame, &whole);
    tbx_rect_region(cut, &content);
    tbx_diff_region(frame, cut, frame);
    tbx_rect_region(cut, &rect);
    tbx_intersect_region(frame, cut, frame);
    if (palette->flags & kPaletteRightStrip) {
      const ShortRect bar_strip{content.top, static_cast<int16_t>(whole.right - kPaletteRightStripWidth), content.bottom,
                            whole.right};
      tbx_rect_region(cut, &bar_strip);
      tbx_diff_region(frame, cut, frame);
    }
    clip_to(whole);
    set_fore_color_packed(palette_background_color());
    tbx_fill_region(frame);
    tbx_free_region(frame);
    tbx_free_region(cut);
    if (palette->flags & kPaletteSizeBox) {
      ShortRect corner{static_cast<int16_t>(whole.bottom - kPaletteBottomStripHeight),
                       static_cast<int16_t>(whole.right - kPaletteRightStripWidth), whole.bottom, whole.right};
      if (!tbx_theme_active()) {
        corner.left = static_cast<int16_t>(corner.left - 1);
        corner.right = static_cast<int16_t>(corner.right - 1);
        corner.bottom = static_cast<int16_t>(corner.bottom - 2);
      }
      tbx_draw_theme_frame(&corner, kTbxThemeSizeBox, kTbxThemeNormal, &rect, 0);
    }
    const ShortRect around{static_cast<int16_t>(content.top - 1), static_cast<int16_t>(content.left - 1),
                           static_cast<int16_t>(content.bottom + 1), static_cast<int16_t>(content.right + 1)};
    tbx_set_fore_color(&dark);
    tbx_frame_rect(&around);
    if (palette->flags & kPaletteSharesLastCardEdge) {
      tbx_move_pen_to(around.right, static_cast<int16_t>(content.bottom));
      tbx_draw_line_to(static_cast<int16_t>(around.right + kPaletteRightStripWidth), content.bottom);
    }
  } else if (palette->flags & kPaletteFramed) {
    const ShortRect around{whole.top, whole.left, static_cast<int16_t>(whole.bottom - 1), whole.right};
    clip_to(whole);
    tbx_set_fore_color(&dark);
    tbx_frame_rect(&around);
    // The row under the frame belongs to no member: nothing else paints it, so a window that
    // shrinks (its cards closing) would keep there the last row its members drew.
    const ShortRect below{around.bottom, whole.left, whole.bottom, whole.right};
    ShortRect stale{};
    if (tbx_intersect_rect(&below, &rect, &stale)) {
      set_fore_color_packed(palette_background_color());
      tbx_fill_rect(&stale);
    }
  }
}

}  // namespace

PackedRgb system_color_packed(int index) {
  const COLORREF c = GetSysColor(index);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

ShortRect palette_content_rect(const PaletteRecord* palette) {
  if (!palette || !palette->window) return ShortRect{};
  ShortRect r = palette->window->port.portRect;
  if (palette->flags & kPaletteFramed) {
    r.top = static_cast<int16_t>(r.top + 1);
    r.left = static_cast<int16_t>(r.left + 1);
    // The strip at the right is the scroll bar's, whether or not the cards need it: opening a
    // card never changes the window's width, so it never grows over the palettes beside it.
    r.right = static_cast<int16_t>(r.right - 1 - kPaletteRightStripWidth);
    r.bottom = static_cast<int16_t>(r.bottom - ((palette->flags & kPaletteSharesLastCardEdge) ? kPaletteBottomStripHeight : 1));
  }
  return r;
}


void clip_palette_to_window(PaletteRecord* palette) {
  if (!palette || !palette->window) return;
  PortScope scope(&palette->window->port);
  clip_to(palette->window->port.portRect);
}

TbxHandle acquire_palette_offscreen(int16_t rows, int16_t columns) {
  Offscreen& held = offscreen();
  if (held.lent || rows <= 0 || columns <= 0) return nullptr;
  const int32_t need = static_cast<int32_t>(rows) * columns * 4 + 8;
  if (!held.block) held.block = tbx_alloc_handle(need);
  else if (tbx_get_handle_size(held.block) < need) tbx_set_handle_size(held.block, need);
  if (!held.block || tbx_get_handle_size(held.block) < need) return nullptr;
  auto* header = reinterpret_cast<SmallPixmapHeader*>(*held.block);
  header->bounds = ShortRect{0, 0, rows, columns};
  held.lent = true;
  return held.block;
}

void release_palette_offscreen() { offscreen().lent = false; }

void free_palette_offscreen() {
  Offscreen& held = offscreen();
  if (held.block) tbx_free_handle(held.block);
  held = Offscreen{};
}

void fill_pixmap_rect(TbxHandle pixmap, const ShortRect& rect, PackedRgb color) {
  if (!pixmap || !*pixmap) return;
  const ShortRect all{0, 0, small_pixmap_rows(pixmap), small_pixmap_columns(pixmap)};
  ShortRect r;
  if (!tbx_intersect_rect(&rect, &all, &r)) return;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  for (int v = r.top; v < r.bottom; ++v)
    std::fill(pixels + v * all.right + r.left, pixels + v * all.right + r.right, color & 0xFFFFFFu);
}

void blend_picture_into_offscreen(TbxHandle offscreen_block, const ShortRect& area, TbxHandle picture,
                                  const ShortRect& to, const ShortRect& clip, int32_t dim) {
  if (!offscreen_block || !picture || !*picture) return;
  ShortRect r;
  if (!tbx_intersect_rect(&to, &clip, &r) || !tbx_intersect_rect(&r, &area, &r)) return;
  const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
  const int16_t out_columns = small_pixmap_columns(offscreen_block);
  const uint32_t* source = small_pixmap_pixels(picture);
  uint32_t* target = small_pixmap_pixels(offscreen_block);
  for (int v = r.top; v < r.bottom; ++v) {
    const int sv = v - to.top;
    if (sv >= rows) break;
    for (int h = r.left; h < r.right; ++h) {
      const int sh = h - to.left;
      if (sh >= columns) break;
      const uint32_t s = source[sv * columns + sh];
      uint32_t& d = target[(v - area.top) * out_columns + (h - area.left)];
      const int64_t weight = static_cast<int64_t>(255 - (s >> 24)) * dim / 0x10000;
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int64_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= static_cast<uint32_t>(dc + (sc - dc) * weight / 255) << shift;
      }
      d = out;
    }
  }
}

void redraw_palette_rect(PaletteRecord* palette, const ShortRect* rect, int16_t flags) {
  if (!palette || !palette->window || !palette->window->visible) return;
  if (palette->current_page != 0 && !palette->page_record) return;
  TbxCGrafPort* saved_port = tbx_current_port();
  TbxCGrafPort* port = &palette->window->port;
  tbx_set_current_port(port);
  TbxRgnHandle saved_clip = tbx_new_region();
  tbx_get_clip_region(saved_clip);
  label_disabled_color = system_color_packed(COLOR_GRAYTEXT);
  const ShortRect wanted = rect ? *rect : port->portRect;
  if (!(flags & kPaletteRedrawFrameOnly) && rects_meet(wanted, palette_content_rect(palette)))
    redraw_contents(palette, wanted, port);
  redraw_frame(palette, wanted, port);
  // A member's drawing may have left another window's port current: the clip goes back to ours.
  tbx_set_current_port(port);
  tbx_set_clip_region(saved_clip);
  tbx_free_region(saved_clip);
  tbx_set_current_port(saved_port);
  // A redraw asked for now reaches the screen now, whichever port was current: left to the
  // program's next wait for input (or, with another port current, to the palette's next repaint),
  // a box that flips state, such as the script palette's Rec box, would show late.
  tbx_present_window(palette->window);
}

TbxHandle lend_offscreen_buffer(int16_t height, int16_t width) { return acquire_palette_offscreen(height, width); }

void blit_offscreen_buffer(TbxHandle buffer, const ShortRect& rect) {
  if (TbxCGrafPort* port = tbx_current_port(); port != nullptr && buffer != nullptr) copy_offscreen_to_window(buffer, rect, port);
}

void release_offscreen_buffer() { release_palette_offscreen(); }

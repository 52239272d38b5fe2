/*
 * Draws control frames with plain pen and fill calls into the current port, and passes the
 * visual-styles calls on to the Win32 layer. The two halves meet in the layer's theme switch,
 * which decides the kind of theme handle a caller gets, while the frame drawing never looks at it.
 * The file's own state is one background colour, read afresh for each frame drawn, so a change
 * shows only in what is drawn afterwards.
 */
#include "tbx_theme.h"

#include <cstring>
#include <cwchar>

#include "gdi.h"
#include "gdi_types.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace {

struct ThemeState {
  COLORREF background = RGB(0xDD, 0xDD, 0xDD);
};

ThemeState& ts() {
  static ThemeState s;
  return s;
}

// Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so the ends of the
// range stay exact: 0xDD becomes 0xDDDD and 0xFF becomes 0xFFFF.
RgbColor16 widen(COLORREF c) {
  return RgbColor16{static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
                    static_cast<uint16_t>(GetBValue(c) * 257)};
}

}  // namespace

namespace tbx {
RgbColor16 background_color() { return widen(ts().background); }
}  // namespace tbx

bool tbx_theme_active() { return IsThemeActive() != FALSE; }

void tbx_set_theme_active(bool on) { plat::set_theme_active(on); }

// Does nothing without a rectangle or a current port. The clip only narrows the port's own clip
// region, and the clip and both colours are put back at the end.
void tbx_draw_theme_frame(const ShortRect* rect, int16_t kind, int16_t state, const ShortRect* clip, uint32_t flags) {
  TbxCGrafPort* port = tbx_current_port();
  if (!rect || !port) return;
  TbxRgnHandle saved = nullptr;
  if (clip) {
    saved = tbx_new_region();
    tbx_get_clip_region(saved);
    TbxRgnHandle c = tbx_new_region();
    tbx_rect_region(c, clip);
    tbx_intersect_region(c, saved, c);
    tbx_set_clip_region(c);
    tbx_free_region(c);
  }
  RgbColor16 fg = port->rgbFgColor, bk = port->rgbBkColor;
  // States 5 to 8 fold onto 1 to 4 with the mark on: 7 gives base 3 (pressed) and on.
  int16_t base = state > 4 ? static_cast<int16_t>(state - 4) : state;
  bool on = state > 4;
  RgbColor16 face = base == kTbxThemePressed ? RgbColor16{0xBBBB, 0xBBBB, 0xBBBB}
                    : base == kTbxThemeHot   ? RgbColor16{0xEEEE, 0xEEEE, 0xEEEE}
                                             : tbx::background_color();
  const RgbColor16 light{0xFFFF, 0xFFFF, 0xFFFF}, dark{0x8080, 0x8080, 0x8080}, black{0, 0, 0};
  ShortRect r = *rect;
  // The second pair of edges starts where the pen stopped, at the top right corner, so the order
  // of the lines matters. Edges lie at right - 1 and bottom - 1 because the rectangle excludes its
  // right and bottom.
  auto bevel = [&](bool sunken) {
    tbx_set_fore_color(&face);
    tbx_fill_rect(&r);
    tbx_set_fore_color(sunken ? &dark : &light);
    tbx_move_pen_to(r.left, static_cast<int16_t>(r.bottom - 1));
    tbx_draw_line_to(r.left, r.top);
    tbx_draw_line_to(static_cast<int16_t>(r.right - 1), r.top);
    tbx_set_fore_color(sunken ? &light : &dark);
    tbx_draw_line_to(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
    tbx_draw_line_to(r.left, static_cast<int16_t>(r.bottom - 1));
  };
  switch (kind) {
    case kTbxThemeCheckBox:
      bevel(true);
      if (on) {
        tbx_set_fore_color(base == kTbxThemeDisabled ? &dark : &black);
        // The mark is a cross inset from the edges: in a 13 by 13 box at 0, 0 it runs between 3
        // and 9 both ways.
        tbx_move_pen_to(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.top + 3));
        tbx_draw_line_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.bottom - 4));
        tbx_move_pen_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.top + 3));
        tbx_draw_line_to(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.bottom - 4));
      }
      break;
    case kTbxThemeArrowButton: {
      bevel(base == kTbxThemePressed || on);
      // Both flag bits must be set; other bits are ignored. The break leaves only the switch, so
      // the port is still restored.
      if ((flags & kTbxThemeDropDownFlags) != kTbxThemeDropDownFlags) break;
      // A drop-down button's arrow, centred: rows of 7, 5, 3 and 1 pixels.
      tbx_set_fore_color(base == kTbxThemeDisabled ? &dark : &black);
      const int16_t mid = static_cast<int16_t>((r.left + r.right) / 2);
      // For a 16 by 16 button at 0, 0 the middle is 8 and the top 6: the first row spans 5 to 11,
      // the last is the single pixel 8 on row 9.
      const int16_t top = static_cast<int16_t>((r.top + r.bottom) / 2 - 2);
      for (int16_t row = 0; row < 4; ++row) {
        tbx_move_pen_to(static_cast<int16_t>(mid - 3 + row), static_cast<int16_t>(top + row));
        tbx_draw_line_to(static_cast<int16_t>(mid + 3 - row), static_cast<int16_t>(top + row));
      }
      break;
    }
    case kTbxThemeSizeBox:
      tbx_set_fore_color(&face);
      tbx_fill_rect(&r);
      tbx_set_fore_color(&dark);
      // Diagonals grow from the bottom right corner, 4 pixels apart; a width of 15 gives three, at
      // 4, 8 and 12.
      for (int16_t i = 4; i < r.right - r.left; i += 4) {
        tbx_move_pen_to(static_cast<int16_t>(r.right - i), static_cast<int16_t>(r.bottom - 1));
        tbx_draw_line_to(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - i));
      }
      break;
    default:
      bevel(base == kTbxThemePressed || on);
      break;
  }
  tbx_set_fore_color(&fg);
  tbx_set_back_color(&bk);
  if (saved) {
    tbx_set_clip_region(saved);
    tbx_free_region(saved);
  }
}

COLORREF TBX_SetBackgroundColor(COLORREF native) {
  COLORREF before = ts().background;
  // The mask drops the top byte, which holds no colour, so the value handed back later is a plain
  // 0x00BBGGRR.
  ts().background = native & 0x00FFFFFF;
  return before;
}

BOOL VyrIsThemeActive() { return IsThemeActive(); }

// The look is chosen here, once per handle: the wrappers below pass the handle on without asking
// again, so a caller must reopen it to follow a switch of the look.
TbxThemeData VyrOpenThemeData(HWND hwnd, const wchar_t* class_list) {
  if (IsThemeActive()) return OpenThemeData(hwnd, class_list);
  return plat::open_classic_theme(class_list);
}

HRESULT VyrCloseThemeData(TbxThemeData theme) { return CloseThemeData(theme); }

HRESULT VyrGetThemePartSize(TbxThemeData theme, HDC dc, int part, int state, const RECT* rect, int size_kind,
                            SIZE* out) {
  // size_kind uses the numbers of THEMESIZE, so a cast is enough.
  return GetThemePartSize(theme, dc, part, state, rect, static_cast<THEMESIZE>(size_kind), out);
}

BOOL VyrIsThemeBackgroundPartiallyTransparent(TbxThemeData theme, int part, int state) {
  return IsThemeBackgroundPartiallyTransparent(theme, part, state);
}

HRESULT VyrDrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
  return DrawThemeParentBackground(hwnd, dc, rect);
}

HRESULT VyrDrawThemeBackground(TbxThemeData theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  return DrawThemeBackground(theme, dc, part, state, rect, clip);
}

HRESULT VyrDrawThemeText(TbxThemeData theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD flags,
                         DWORD flags2, const RECT* rect) {
  return DrawThemeText(theme, dc, part, state, text, length, flags, flags2, rect);
}

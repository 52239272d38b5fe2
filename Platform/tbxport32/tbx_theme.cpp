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

// The one class of theme data the layer has.
struct TbxThemeClass {
  int kind = 0;
};

namespace {

// Button parts of the wrappers.
constexpr int kPartPush = 1;
constexpr int kPartRadio = 2;
constexpr int kPartCheck = 3;
constexpr int kCheckBoxSize = 13;

struct ThemeState {
  bool active = false;
  COLORREF background = RGB(0xDD, 0xDD, 0xDD);
  TbxThemeClass button;
};

ThemeState& ts() {
  static ThemeState s;
  return s;
}

RgbColor16 widen(COLORREF c) {
  return RgbColor16{static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
                    static_cast<uint16_t>(GetBValue(c) * 257)};
}

// A frame-control state for the wrappers' and the frames' states (1-4, 5-8 the "on" forms).
UINT frame_state(int state) {
  UINT s = 0;
  int base = state > 4 ? state - 4 : state;
  if (state > 4) s |= DFCS_CHECKED;
  if (base == 3) s |= DFCS_PUSHED;
  if (base == 4) s |= DFCS_INACTIVE;
  return s;
}

}  // namespace

namespace tbx {
RgbColor16 background_color() { return widen(ts().background); }
}  // namespace tbx

bool tbx_theme_active() { return ts().active; }

void tbx_set_theme_active(bool on) { ts().active = on; }

void tbx_draw_theme_frame(const ShortRect* rect, int16_t kind, int16_t state, const ShortRect* clip, uint32_t) {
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
  int16_t base = state > 4 ? static_cast<int16_t>(state - 4) : state;
  bool on = state > 4;
  RgbColor16 face = base == kTbxThemePressed ? RgbColor16{0xBBBB, 0xBBBB, 0xBBBB}
                    : base == kTbxThemeHot   ? RgbColor16{0xEEEE, 0xEEEE, 0xEEEE}
                                             : tbx::background_color();
  const RgbColor16 light{0xFFFF, 0xFFFF, 0xFFFF}, dark{0x8080, 0x8080, 0x8080}, black{0, 0, 0};
  ShortRect r = *rect;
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
        tbx_move_pen_to(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.top + 3));
        tbx_draw_line_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.bottom - 4));
        tbx_move_pen_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.top + 3));
        tbx_draw_line_to(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.bottom - 4));
      }
      break;
    case kTbxThemeSizeBox:
      tbx_set_fore_color(&face);
      tbx_fill_rect(&r);
      tbx_set_fore_color(&dark);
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
  ts().background = native & 0x00FFFFFF;
  return before;
}

BOOL VyrIsThemeActive() { return tbx_theme_active() ? TRUE : FALSE; }

TbxThemeData VyrOpenThemeData(HWND, const wchar_t* class_list) {
  if (!tbx_theme_active() || !class_list) return nullptr;
  std::wstring list(class_list);
  std::wstring name = list.substr(0, list.find(L';'));
  if (!plat::iequals(std::wstring_view(name), std::wstring_view(L"Button"))) return nullptr;
  return &ts().button;
}

HRESULT VyrCloseThemeData(TbxThemeData theme) { return theme ? S_OK : E_INVALIDARG; }

HRESULT VyrGetThemePartSize(TbxThemeData theme, HDC, int part, int, const RECT* rect, int, SIZE* out) {
  if (!theme || !out) return E_INVALIDARG;
  if (part == kPartCheck || part == kPartRadio) {
    out->cx = out->cy = kCheckBoxSize;
    return S_OK;
  }
  if (rect) {
    out->cx = rect->right - rect->left;
    out->cy = rect->bottom - rect->top;
    return S_OK;
  }
  return E_INVALIDARG;
}

BOOL VyrIsThemeBackgroundPartiallyTransparent(TbxThemeData theme, int part, int) {
  // The layer's push buttons have rounded corners; check boxes and radio buttons stand alone.
  return theme && part == kPartPush ? TRUE : FALSE;
}

HRESULT VyrDrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
  if (!hwnd || !dc) return E_INVALIDARG;
  RECT r{};
  if (rect) r = *rect;
  else GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(ts().background);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return S_OK;
}

HRESULT VyrDrawThemeBackground(TbxThemeData theme, HDC dc, int part, int state, const RECT* rect, const RECT*) {
  if (!theme || !dc || !rect) return E_INVALIDARG;
  RECT r = *rect;
  UINT kind = part == kPartCheck ? DFCS_BUTTONCHECK : part == kPartRadio ? DFCS_BUTTONRADIO : DFCS_BUTTONPUSH;
  return DrawFrameControl(dc, &r, DFC_BUTTON, kind | frame_state(state)) ? S_OK : E_FAIL;
}

HRESULT VyrDrawThemeText(TbxThemeData theme, HDC dc, int, int state, const wchar_t* text, int length, DWORD flags,
                         DWORD, const RECT* rect) {
  if (!theme || !dc || !rect || !text) return E_INVALIDARG;
  RECT r = *rect;
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, (state == 4 || state == 8) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, text, length, &r, flags);
  SetTextColor(dc, old);
  SetBkMode(dc, old_mode);
  return S_OK;
}

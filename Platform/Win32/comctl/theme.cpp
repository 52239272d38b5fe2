// Visual-styles themes: whether the themed look is on, theme data for the classes the program
// draws (the button's push-button, radio, check-box and group-box parts), their natural sizes
// and their pictures. Theme data opened for the classic look (open_classic_theme) draws and
// measures like the classic controls; the themed look is flatter, with rounded push buttons.
#include <algorithm>
#include <atomic>
#include <string>

#include "comctl_internal.h"
#include "win32_strings.h"

namespace {

// Theme data: the handle's struct with the look it draws.
struct ThemeData : HTHEME__ {
  bool classic = false;
};

std::atomic<bool> g_active{false};
ThemeData g_themed{{0}, false};
ThemeData g_classic{{0}, true};

// Part sizes: a push button is 23 pixels high and 75 wide, as the dialog units of a standard
// button come out at the standard font; check boxes and radio buttons take 13 pixels square.
constexpr SIZE kPushButton{75, 23};
constexpr int kMark = 13;

ThemeData* data_of(HTHEME h) { return static_cast<ThemeData*>(h); }

bool draws_class(LPCWSTR list) {
  if (!list) return false;
  std::wstring s(list);
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(L';', start);
    std::wstring name = s.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (plat::iequals(std::wstring_view(name), std::wstring_view(L"Button"))) return true;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return false;
}

// States 1-4 are normal, hot, pressed, disabled; check boxes and radios repeat them for the
// checked (5-8) and mixed (9-12) marks.
int base_state(int state) { return state <= 0 ? 1 : ((state - 1) % 4) + 1; }
int mark_group(int state) { return state <= 0 ? 0 : (state - 1) / 4; }

UINT frame_state(int part, int state) {
  UINT s = 0;
  int base = base_state(state);
  if (base == PBS_PRESSED) s |= DFCS_PUSHED;
  if (base == PBS_DISABLED) s |= DFCS_INACTIVE;
  if (part != BP_PUSHBUTTON) {
    if (mark_group(state) == 1) s |= DFCS_CHECKED;
    if (mark_group(state) == 2) s |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  }
  return s;
}

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

COLORREF mix(COLORREF a, COLORREF b, int percent_b) {
  auto m = [&](int shift) {
    return static_cast<COLORREF>((((a >> shift) & 0xFF) * (100 - percent_b) + ((b >> shift) & 0xFF) * percent_b) / 100) << shift;
  };
  return m(0) | m(8) | m(16);
}

// The themed push button: a face that lightens when hot and darkens when pressed, a one-pixel
// border with its corners cut.
void themed_push(HDC dc, RECT r, int state) {
  int base = base_state(state);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF white = RGB(255, 255, 255);
  COLORREF top = base == PBS_PRESSED ? mix(face, RGB(0, 0, 0), 15) : base == PBS_HOT ? mix(face, white, 70) : mix(face, white, 45);
  COLORREF bottom = base == PBS_PRESSED ? mix(face, RGB(0, 0, 0), 5) : face;
  int h = std::max<int>(1, r.bottom - r.top);
  for (int y = r.top; y < r.bottom; ++y) {
    RECT row{r.left, y, r.right, y + 1};
    fill(dc, row, mix(top, bottom, (y - r.top) * 100 / h));
  }
  COLORREF border = base == PBS_DISABLED ? GetSysColor(COLOR_GRAYTEXT) : (state == PBS_DEFAULTED ? GetSysColor(COLOR_HIGHLIGHT)
                                                                                                   : GetSysColor(COLOR_BTNSHADOW));
  RECT edges[4] = {{r.left + 1, r.top, r.right - 1, r.top + 1},
                   {r.left + 1, r.bottom - 1, r.right - 1, r.bottom},
                   {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                   {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const RECT& e : edges) fill(dc, e, border);
}

}  // namespace

namespace plat {

void set_theme_active(bool on) {
  if (g_active.exchange(on) == on) return;
  // Every window hears that the look changed.
  EnumWindows(
      [](HWND h, LPARAM) -> BOOL {
        SendMessageW(h, WM_THEMECHANGED, 0, 0);
        EnumChildWindows(
            h, [](HWND c, LPARAM) -> BOOL { return SendMessageW(c, WM_THEMECHANGED, 0, 0), TRUE; }, 0);
        return TRUE;
      },
      0);
}

HTHEME open_classic_theme(LPCWSTR class_list) { return draws_class(class_list) ? &g_classic : nullptr; }

}  // namespace plat

BOOL IsThemeActive() { return g_active ? TRUE : FALSE; }
BOOL IsAppThemed() { return IsThemeActive(); }

HTHEME OpenThemeData(HWND, LPCWSTR class_list) {
  if (!g_active || !draws_class(class_list)) return nullptr;
  return &g_themed;
}

HRESULT CloseThemeData(HTHEME theme) { return theme ? S_OK : E_INVALIDARG; }

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE kind, SIZE* size) {
  if (!theme || !size) return E_INVALIDARG;
  switch (part) {
    case BP_PUSHBUTTON:
      // The drawn size is the rectangle's; the natural one the standard button's.
      if (kind == TS_DRAW && rect) *size = SIZE{rect->right - rect->left, rect->bottom - rect->top};
      else *size = kPushButton;
      return S_OK;
    case BP_CHECKBOX:
    case BP_RADIOBUTTON:
      *size = SIZE{kMark, kMark};
      return S_OK;
    case BP_GROUPBOX:
      if (!rect) return E_INVALIDARG;
      *size = SIZE{rect->right - rect->left, rect->bottom - rect->top};
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int) {
  // Themed push buttons have their corners cut away; the classic ones fill their rectangle.
  ThemeData* t = data_of(theme);
  return t && !t->classic && part == BP_PUSHBUTTON ? TRUE : FALSE;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  ThemeData* t = data_of(theme);
  if (!t || !dc || !rect) return E_INVALIDARG;
  int saved = SaveDC(dc);
  if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  RECT r = *rect;
  BOOL ok = TRUE;
  switch (part) {
    case BP_PUSHBUTTON:
      if (t->classic) ok = DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | frame_state(part, state));
      else themed_push(dc, r, state);
      break;
    case BP_CHECKBOX:
    case BP_RADIOBUTTON: {
      UINT kind = part == BP_RADIOBUTTON ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
      UINT fs = frame_state(part, state);
      if (fs & DFCS_BUTTON3STATE) kind = DFCS_BUTTON3STATE;
      ok = DrawFrameControl(dc, &r, DFC_BUTTON, kind | (fs & ~DFCS_BUTTON3STATE) | (t->classic ? 0 : DFCS_FLAT));
      break;
    }
    case BP_GROUPBOX:
      ok = DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      break;
    default:
      RestoreDC(dc, saved);
      return E_INVALIDARG;
  }
  RestoreDC(dc, saved);
  return ok ? S_OK : E_FAIL;
}

HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
  HWND parent = GetParent(hwnd);
  if (!hwnd || !dc) return E_INVALIDARG;
  RECT r{};
  if (rect) r = *rect;
  else GetClientRect(hwnd, &r);
  if (!parent) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return S_OK;
  }
  // The parent paints into the child's DC moved to its own coordinates.
  POINT o{0, 0};
  MapWindowPoints(hwnd, parent, &o, 1);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  POINT old{};
  SetViewportOrgEx(dc, -o.x, -o.y, &old);
  if (!SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) {
    RECT pr = r;
    OffsetRect(&pr, o.x, o.y);
    auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(parent, GCL_HBRBACKGROUND));
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v > 0 && v <= static_cast<uintptr_t>(kSysColorCount)) brush = GetSysColorBrush(static_cast<int>(v - 1));
    FillRect(dc, &pr, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  }
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
  RestoreDC(dc, saved);
  return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int, int state, LPCWSTR text, int length, DWORD flags, DWORD,
                      const RECT* rect) {
  if (!theme || !dc || !rect || !text) return E_INVALIDARG;
  RECT r = *rect;
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, base_state(state) == PBS_DISABLED ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, text, length, &r, flags);
  SetTextColor(dc, old);
  SetBkMode(dc, old_mode);
  return S_OK;
}

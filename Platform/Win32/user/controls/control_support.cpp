// The helpers the system controls share.
#include <algorithm>
#include <cwctype>

#include "controls.h"

namespace plat::user::controls {

// Gives the control procedures their common ground: some helpers read a control's fields from its
// Window record, some send the parent its messages, and others measure and draw. The readers
// accept a handle for which win finds no window and answer with a neutral value such as 0, an
// empty string or the system font. ControlDc holds a device context for the length of a paint and
// puts the old font back at the end.
void drop_state(HWND hwnd) {
  if (Window* w = win(hwnd)) w->control.reset();
}

DWORD style_of(HWND hwnd) {
  Window* w = win(hwnd);
  return w ? w->style : 0;
}

int control_id(HWND hwnd) {
  Window* w = win(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

std::wstring text_of(HWND hwnd) {
  Window* w = win(hwnd);
  return w ? w->text : std::wstring();
}

HFONT font_of(HWND hwnd) {
  Window* w = win(hwnd);
  if (w && w->font) return w->font;
  return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The parent handles the notification before this returns, so a caller must expect its own window
// to be changed or gone afterwards.
void notify_parent(HWND ctl, WORD code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  send_message(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control_id(ctl)), code),
               reinterpret_cast<LPARAM>(ctl), false);
}

HBRUSH control_brush(HWND ctl, HDC dc, UINT ctlcolor_msg) {
  HWND parent = GetParent(ctl);
  LRESULT r = 0;
  if (parent) r = send_message(parent, ctlcolor_msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl), false);
  // A parent that leaves the message to nobody gets the default colours.
  if (!r) r = DefWindowProcW(ctl, ctlcolor_msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ctl));
  return reinterpret_cast<HBRUSH>(r);
}

bool focus_cues_hidden(HWND hwnd) {
  Window* w = win(hwnd);
  return w && (w->ui_state & UISF_HIDEFOCUS);
}

bool accel_cues_hidden(HWND hwnd) {
  Window* w = win(hwnd);
  return w && (w->ui_state & UISF_HIDEACCEL);
}

RECT client_rect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

void draw_focus(HWND hwnd, HDC dc, const RECT& r) {
  if (!focus_cues_hidden(hwnd)) DrawFocusRect(dc, &r);
}

SIZE image_size(HANDLE image, bool icon) {
  if (!image) return {0, 0};
  if (icon) {
    ICONINFO ii{};
    if (!GetIconInfo(static_cast<HICON>(image), &ii)) return {0, 0};
    BITMAP bm{};
    GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
    // A monochrome icon's mask holds the AND and XOR halves one above the other.
    SIZE s{bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
    // GetIconInfo makes new bitmaps that the caller has to delete, or each call would leak them.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return s;
  }
  BITMAP bm{};
  if (!GetObjectW(image, sizeof(bm), &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

void draw_image(HDC dc, HANDLE image, bool icon, int x, int y) {
  SIZE sz = image_size(image, icon);
  if (sz.cx <= 0 || sz.cy <= 0) return;
  if (icon) {
    DrawIconEx(dc, x, y, static_cast<HICON>(image), sz.cx, sz.cy, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(dc, x, y, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted, or selected into another context, while it is selected here, so
  // the caller's image is taken out before the context goes.
  SelectObject(mem, old);
  DeleteDC(mem);
}

int font_height(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font_of(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(1, tm.tmHeight);
}

// In "Save && E&xit" the pair is skipped as a literal ampersand and the result is 'x'. The loop
// stops before the last character, so a trailing '&' counts for nothing.
wchar_t mnemonic_of(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return static_cast<wchar_t>(std::towlower(text[i + 1]));
  }
  return 0;
}

ControlDc::ControlDc(HWND hwnd, bool from_paint, HDC given) : hwnd_(hwnd), paint_(from_paint), given_(given != nullptr) {
  if (given) dc_ = given;
  else if (from_paint) dc_ = BeginPaint(hwnd, &ps_);
  else dc_ = GetDC(hwnd);
  // BeginPaint fills rcPaint itself; the other contexts bring no update rectangle, so the whole
  // client area stands in.
  if (!from_paint || given) ps_.rcPaint = client_rect(hwnd);
  if (dc_) old_font_ = SelectObject(dc_, font_of(hwnd));
}

// The font goes back before the context is released. A given context belongs to whoever passed it,
// so it is neither ended nor released here.
ControlDc::~ControlDc() {
  if (dc_ && old_font_) SelectObject(dc_, old_font_);
  if (given_) return;
  if (paint_) EndPaint(hwnd_, &ps_);
  else if (dc_) ReleaseDC(hwnd_, dc_);
}

}  // namespace plat::user::controls

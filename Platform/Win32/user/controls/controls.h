// What the system control classes share: their window procedures, their state kept with the
// window, the notifications to the parent and the colours and fonts they paint with. Internal to
// the window layer.
#pragma once

#include <memory>
#include <string>

#include "user_internal.h"

namespace plat::user::controls {

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT combobox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The control's state, or null before WM_NCCREATE made it and after WM_NCDESTROY.
template <typename T>
T* state(HWND hwnd) {
  Window* w = win(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}
template <typename T>
T* make_state(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return nullptr;
  auto s = std::make_unique<T>();
  T* out = s.get();
  w->control = std::move(s);
  return out;
}
void drop_state(HWND hwnd);

DWORD style_of(HWND hwnd);
int control_id(HWND hwnd);
std::wstring text_of(HWND hwnd);
// The font the control paints with: the one set by WM_SETFONT, else the system font.
HFONT font_of(HWND hwnd);
// WM_COMMAND with the control's identifier and a notification code, sent to the parent.
void notify_parent(HWND ctl, WORD code);
// Asks the parent for the control's colours (WM_CTLCOLOR...); the brush to paint the
// background with. The text and background colours are set in dc.
HBRUSH control_brush(HWND ctl, HDC dc, UINT ctlcolor_msg);
bool focus_cues_hidden(HWND hwnd);
bool accel_cues_hidden(HWND hwnd);
RECT client_rect(HWND hwnd);
// Draws a dotted focus rectangle unless the window hides focus cues.
void draw_focus(HWND hwnd, HDC dc, const RECT& r);
// The size of an icon (icon true) or bitmap; 0 x 0 for none.
SIZE image_size(HANDLE image, bool icon);
// Draws an icon or bitmap with its top-left corner at x, y.
void draw_image(HDC dc, HANDLE image, bool icon, int x, int y);
// The line height of the control's font.
int font_height(HWND hwnd);
// Text with '&' prefixes: the mnemonic character (lower case) or 0.
wchar_t mnemonic_of(const std::wstring& text);

// A device context for painting a control: BeginPaint when answering WM_PAINT (or the DC given
// with it), GetDC otherwise (immediate repaints on state changes), with the control's font
// selected.
class ControlDc {
 public:
  ControlDc(HWND hwnd, bool from_paint, HDC given = nullptr);
  ~ControlDc();
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HDC dc() const { return dc_; }
  const RECT& paint_rect() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  bool paint_;
  bool given_;
  PAINTSTRUCT ps_{};
  HDC dc_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
};

// What the list of a combo box reports to its combo box.
enum class ComboListEvent { SelectionChanged, Chosen, Cancelled, DoubleClicked };
void combo_list_event(HWND combo, ComboListEvent event);
// The combo box of a "ComboLBox" list, or null for a plain list box.
HWND combo_of_list(HWND list);
// A list dropped by a press on its combo box follows the held button: the release chooses.
void list_begin_tracking(HWND list);
// Scrolls a list from its top just far enough to show item i whole (a dropped combo list).
void list_show_from_top(HWND list, int i);

// The window scroll bars (SB_HORZ, SB_VERT): drawn in the non-client area (window DC
// coordinates) and tracked when clicked at a screen point.
void draw_window_bars(Window* w, HDC dc);
void track_window_bar(HWND hwnd, int bar, POINT screen);

}  // namespace plat::user::controls

// The "Button" class: push buttons (default, push-like, with icons, bitmaps or an image list),
// check boxes and three-state boxes, radio buttons with their WS_GROUP groups, group boxes and
// owner-drawn buttons. A press tracks the mouse with the capture held; BN_CLICKED comes on a
// release inside the button (or a Space key released), after the automatic styles have
// changed their check state.
#include <algorithm>

#include "controls.h"
#include "win32_strings.h"

namespace plat::user::controls {

namespace {

// Implements the window procedure of the button controls, with their drawing and state changes. A
// state record is made at WM_NCCREATE, found by window handle and dropped at WM_NCDESTROY. Mouse
// and Space presses share one path: set_pushed changes the look, and click_action updates the
// automatic check state before it tells the parent. Drawing comes from WM_PAINT or straight from
// repaint, and both end in paint_into. Notifications and focus changes can run code that destroys
// the window, so later steps look the state or the window up again.
struct ButtonState : ControlState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;    // the highlighted look: mouse held inside, Space held, BM_SETSTATE
  bool focused = false;
  bool tracking = false;  // a mouse press being tracked with the capture
  bool space = false;     // Space held down
  HANDLE image = nullptr;
  // The type given with the last BM_SETIMAGE. BM_GETIMAGE returns the image only when asked for
  // this same type.
  WPARAM image_type = IMAGE_BITMAP;
  // A copy of the caller's structure; a null himl means no image list.
  BUTTON_IMAGELIST image_list{};
};

// The type is a number in the low style bits, not a set of flags, so compare it for equality.
DWORD type_of(HWND h) { return style_of(h) & BS_TYPEMASK; }

bool is_check_type(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool is_radio_type(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
// BS_PUSHLIKE counts only for check boxes and radio buttons; on other types it is ignored.
bool is_pushlike(HWND h) {
  DWORD t = type_of(h);
  return (style_of(h) & BS_PUSHLIKE) && (is_check_type(t) || is_radio_type(t));
}
bool draws_as_push(HWND h) {
  DWORD t = type_of(h);
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX || is_pushlike(h);
}

UINT text_flags(DWORD style, bool push, bool hide_prefix) {
  UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is likewise both vertical bits, so
  // the masked values are compared whole. With neither horizontal bit, push buttons centre their
  // text and the others start at the left.
  DWORD h = style & BS_CENTER, v = style & BS_VCENTER;
  if (h == BS_LEFT) f |= DT_LEFT;
  else if (h == BS_RIGHT) f |= DT_RIGHT;
  else if (h == BS_CENTER || (h == 0 && push)) f |= DT_CENTER;
  // DrawText honours vertical alignment only for single lines, so multi-line text gets no such
  // flag.
  if (!(style & BS_MULTILINE)) {
    if (v == BS_TOP) f |= DT_TOP;
    else if (v == BS_BOTTOM) f |= DT_BOTTOM;
    else f |= DT_VCENTER;
  }
  if (hide_prefix) f |= DT_HIDEPREFIX;
  return f;
}

// The button's content: an image list, an icon or bitmap, or its text.
void draw_content(HWND h, HDC dc, RECT r, ButtonState& s, bool push) {
  DWORD style = style_of(h);
  bool enabled = IsWindowEnabled(h);
  if (s.image_list.himl && ImageList_GetImageCount(s.image_list.himl) > 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s.image_list.himl, &cx, &cy);
    RECT in{r.left + s.image_list.margin.left, r.top + s.image_list.margin.top, r.right - s.image_list.margin.right,
            r.bottom - s.image_list.margin.bottom};
    // Centred first, and the alignment then overrides one axis: a 16-pixel image in a span of 0 to
    // 100 starts at 42.
    int x = (in.left + in.right - cx) / 2, y = (in.top + in.bottom - cy) / 2;
    switch (s.image_list.uAlign) {
      case BUTTON_IMAGELIST_ALIGN_LEFT: x = in.left; break;
      case BUTTON_IMAGELIST_ALIGN_RIGHT: x = in.right - cx; break;
      case BUTTON_IMAGELIST_ALIGN_TOP: y = in.top; break;
      case BUTTON_IMAGELIST_ALIGN_BOTTOM: y = in.bottom - cy; break;
      default: break;
    }
    // One image serves every state; a list of several gives normal, hot, pressed, disabled.
    int count = ImageList_GetImageCount(s.image_list.himl);
    int index = 0;
    // A list of three has no disabled picture, so a disabled, unpressed button shows image 0 and
    // only the blend below sets it apart.
    if (count >= 4 && !enabled) index = 3;
    else if (count >= 3 && s.pushed) index = 2;
    ImageList_Draw(s.image_list.himl, index, dc, x, y, ILD_TRANSPARENT | (enabled ? 0 : ILD_BLEND50));
    // Only a centred image stands in for the text; with other alignments the code goes on and
    // draws the text as well.
    if (s.image_list.uAlign == BUTTON_IMAGELIST_ALIGN_CENTER) return;
  }
  // Both the style bit and an image are needed. Without either one the text is drawn.
  if ((style & (BS_ICON | BS_BITMAP)) && s.image) {
    bool icon = s.image_type == IMAGE_ICON || s.image_type == IMAGE_CURSOR;
    SIZE sz = image_size(s.image, icon);
    draw_image(dc, s.image, icon, (r.left + r.right - sz.cx) / 2, (r.top + r.bottom - sz.cy) / 2);
    return;
  }
  std::wstring text = text_of(h);
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  UINT f = text_flags(style, push, accel_cues_hidden(h));
  if (!enabled) {
    // The classic disabled look: the text etched, highlight below right, shadow on top.
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shifted, f);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else if (push) {
    // Check boxes and radio buttons skip this and keep the text colour already set in the DC.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, f);
}

// The rectangle the text of a check box or radio button takes, for its focus rectangle.
RECT text_box(HWND h, HDC dc, const RECT& area) {
  std::wstring text = text_of(h);
  RECT calc = area;
  UINT f = text_flags(style_of(h), false, false);
  // DT_CALCRECT only measures: it changes the rectangle and draws nothing.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, f | DT_CALCRECT);
  int w = calc.right - calc.left, ht = calc.bottom - calc.top;
  // Centred vertically: text 14 high in an area from 0 to 20 gets 3 to 17.
  RECT out{area.left, (area.top + area.bottom - ht) / 2, area.left + w, (area.top + area.bottom - ht) / 2 + ht};
  if (f & DT_CENTER) OffsetRect(&out, ((area.right - area.left) - w) / 2, 0);
  else if (f & DT_RIGHT) OffsetRect(&out, (area.right - area.left) - w, 0);
  // One pixel of room around the text, then clipped so that the focus rectangle stays inside the
  // text area.
  InflateRect(&out, 1, 1);
  IntersectRect(&out, &out, &area);
  return out;
}

// The parent does all the drawing. The action tells it why: ODA_DRAWENTIRE for a full paint,
// ODA_SELECT for a press, ODA_FOCUS for a focus change.
void draw_owner(HWND h, HDC dc, ButtonState& s, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(control_id(h));
  dis.itemID = 0;
  dis.itemAction = action;
  dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED) |
                  (focus_cues_hidden(h) ? ODS_NOFOCUSRECT : 0) | (accel_cues_hidden(h) ? ODS_NOACCEL : 0);
  dis.hwndItem = h;
  dis.hDC = dc;
  dis.rcItem = client_rect(h);
  if (HWND parent = GetParent(h))
    send_message(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis), false);
}

void paint_into(HWND h, HDC dc, ButtonState& s, UINT owner_action) {
  DWORD style = style_of(h);
  DWORD type = style & BS_TYPEMASK;
  RECT rc = client_rect(h);
  if (type == BS_OWNERDRAW) {
    draw_owner(h, dc, s, owner_action);
    return;
  }
  if (type == BS_GROUPBOX) {
    HBRUSH bg = control_brush(h, dc, WM_CTLCOLORSTATIC);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The top edge runs through the middle of the caption: with a text height of 16 the frame
    // starts 8 pixels down.
    RECT frame{rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    std::wstring text = text_of(h);
    if (!text.empty()) {
      RECT tr{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
      RECT calc = tr;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
      // Shrinks the caption to its text, so the fill below erases just that piece of the frame
      // line. With the control at 0 and text 40 wide, the fill covers 6 to 50 and the text starts
      // at 8.
      tr.right = std::min(tr.right, calc.right + 2);
      tr.left -= 2;
      if (bg) FillRect(dc, &tr, bg);
      tr.left += 2;
      SetBkMode(dc, TRANSPARENT);
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                DT_SINGLELINE | DT_LEFT | (accel_cues_hidden(h) ? DT_HIDEPREFIX : 0));
    }
    return;
  }
  if (draws_as_push(h)) {
    // The returned brush is not used, because DrawFrameControl paints the face itself.
    control_brush(h, dc, WM_CTLCOLORBTN);
    RECT face = rc;
    bool is_default = type == BS_DEFPUSHBUTTON;
    if (is_default) {
      // The default button's border takes the outer pixel, so the face is drawn one pixel smaller
      // on each side.
      FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&face, -1, -1);
    }
    // A push-like check box or radio button stays down while it is checked or indeterminate, not
    // only during a press.
    bool down = s.pushed || (is_pushlike(h) && s.check != BST_UNCHECKED);
    UINT state = DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0) | ((style & BS_FLAT) ? DFCS_FLAT : 0);
    DrawFrameControl(dc, &face, DFC_BUTTON, state);
    RECT content = face;
    InflateRect(&content, -3, -3);
    // The content moves with the face, one pixel right and down, so the press is visible.
    if (down) OffsetRect(&content, 1, 1);
    draw_content(h, dc, content, s, true);
    if (s.focused) {
      RECT f = face;
      InflateRect(&f, -3, -3);
      draw_focus(h, dc, f);
    }
    return;
  }
  // Check boxes and radio buttons: the mark at one side, the text beside it.
  HBRUSH bg = control_brush(h, dc, WM_CTLCOLORSTATIC);
  // The background is filled here because WM_ERASEBKGND draws nothing.
  if (bg) FillRect(dc, &rc, bg);
  constexpr int kMark = 13;
  bool right = (style & BS_LEFTTEXT) != 0;
  // Centred unless the style says top or bottom: a 13-pixel mark in a height of 21 starts at 4.
  int top = (rc.top + rc.bottom - kMark) / 2;
  DWORD v = style & BS_VCENTER;
  if (v == BS_TOP) top = rc.top;
  else if (v == BS_BOTTOM) top = rc.bottom - kMark;
  RECT mark{right ? rc.right - kMark : rc.left, top, right ? rc.right : rc.left + kMark, top + kMark};
  UINT state = is_radio_type(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  // The three-state look is a frame kind of its own, so it replaces the check box value instead of
  // being added to it.
  if (s.check == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE)) state = DFCS_BUTTON3STATE | DFCS_CHECKED;
  else if (s.check == BST_CHECKED) state |= DFCS_CHECKED;
  if (s.pushed) state |= DFCS_PUSHED;
  if (!IsWindowEnabled(h)) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &mark, DFC_BUTTON, state);
  // Four pixels separate mark and text. In a width of 100 the text takes 17 to 100, or 0 to 83
  // when BS_LEFTTEXT puts the mark on the right.
  RECT text{right ? rc.left : mark.right + 4, rc.top, right ? mark.left - 4 : rc.right, rc.bottom};
  draw_content(h, dc, text, s, false);
  if (s.focused && !text_of(h).empty()) draw_focus(h, dc, text_box(h, dc, text));
}

// Repaints at once (state changes show while the caller's loop is busy), with the owner-draw
// action that names what changed.
void repaint(HWND h, UINT owner_action) {
  ButtonState* s = state<ButtonState>(h);
  if (!s || !IsWindowVisible(h)) return;
  ControlDc cdc(h, false);
  if (cdc.dc()) paint_into(h, cdc.dc(), *s, owner_action);
}

void set_pushed(HWND h, bool on) {
  ButtonState* s = state<ButtonState>(h);
  // An unchanged state ends here, so mouse moves within the button cause no repaints or
  // notifications.
  if (!s || s->pushed == on) return;
  // Stored before the parent is told, so a BM_GETSTATE from its handler sees the new look. That
  // handler may destroy the button, and repaint therefore fetches the state again.
  s->pushed = on;
  DWORD style = style_of(h);
  if (style & BS_NOTIFY || type_of(h) == BS_USERBUTTON) notify_parent(h, on ? BN_HILITE : BN_UNHILITE);
  repaint(h, ODA_SELECT);
}

// Changes this button alone and sends no notification; clearing the rest of a radio group is left
// to click_action.
void set_check(HWND h, WPARAM check) {
  ButtonState* s = state<ButtonState>(h);
  if (!s) return;
  DWORD t = type_of(h);
  if (!is_check_type(t) && !is_radio_type(t)) return;
  // Values are brought into range: BST_INDETERMINATE on a two-state type becomes BST_CHECKED, and
  // so does a number above BST_INDETERMINATE.
  if (check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) check = BST_CHECKED;
  if (check > BST_INDETERMINATE) check = BST_CHECKED;
  if (s->check == check) return;
  s->check = check;
  repaint(h, ODA_SELECT);
}

// The radio buttons of h's group: the siblings from the nearest WS_GROUP at or before it up to
// the next WS_GROUP.
std::vector<HWND> radio_group(HWND h) {
  std::vector<HWND> out;
  HWND parent = GetParent(h);
  Window* p = win(parent);
  // Without a parent, or when not found among its children, the button is a group of its own.
  if (!p) return {h};
  auto& kids = p->children;
  auto it = std::find(kids.begin(), kids.end(), h);
  if (it == kids.end()) return {h};
  size_t start = static_cast<size_t>(it - kids.begin());
  while (start > 0 && !(style_of(kids[start]) & WS_GROUP)) --start;
  // With five children and WS_GROUP on numbers 1 and 4, a button at 2 gives 1, 2 and 3. The first
  // one's own WS_GROUP must not end the walk. Siblings of other classes are included, so the
  // caller filters.
  for (size_t i = start; i < kids.size(); ++i) {
    if (i > start && (style_of(kids[i]) & WS_GROUP)) break;
    out.push_back(kids[i]);
  }
  return out;
}

void click_action(HWND h) {
  ButtonState* s = state<ButtonState>(h);
  if (!s) return;
  switch (type_of(h)) {
    // An indeterminate value also goes to checked here, since only BST_CHECKED is turned off.
    case BS_AUTOCHECKBOX: set_check(h, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE:
      // The cycle is unchecked, checked, indeterminate and back to unchecked.
      set_check(h, s->check == BST_UNCHECKED ? BST_CHECKED : s->check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
      break;
    case BS_AUTORADIOBUTTON:
      // The group is a copy, so it survives handlers that change the parent's children, and each
      // window is tested before it is used. Unchecking goes by message so that subclassed siblings
      // see it.
      for (HWND other : radio_group(h))
        if (other != h && (style_of(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && IsWindow(other))
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      set_check(h, BST_CHECKED);
      break;
    // The types without automatic state keep their check mark; their parent changes it on
    // BN_CLICKED if it wants to.
    default: break;
  }
  // The messages and repaint above can end the window, so it is tested before the parent is told.
  if (IsWindow(h)) notify_parent(h, BN_CLICKED);
}

bool takes_clicks(HWND h) { return type_of(h) != BS_GROUPBOX; }

}  // namespace

LRESULT button_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Null before WM_NCCREATE has made the state and after it is dropped, which is why the cases
  // test it.
  ButtonState* s = state<ButtonState>(h);
  switch (msg) {
    case WM_NCCREATE:
      make_state<ButtonState>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCDESTROY:
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCHITTEST:
      // A group box is a frame other controls sit in; clicks go through it.
      if (type_of(h) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(h, msg, wp, lp);
    // Dialog code reads this to move the default look between push buttons and to treat radio
    // buttons as a group.
    case WM_GETDLGCODE: {
      DWORD t = type_of(h);
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_PUSHBOX || t == BS_USERBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (is_radio_type(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    // Claims the background as erased, which avoids a flash before the paint.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      if (!s) return 0;
      ControlDc cdc(h, true, reinterpret_cast<HDC>(wp));
      if (cdc.dc()) paint_into(h, cdc.dc(), *s, ODA_DRAWENTIRE);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      if (!s || !takes_clicks(h)) return 0;
      DWORD t = type_of(h);
      // These kinds report the second click of a double click instead of clicking again.
      if (is_radio_type(t) || t == BS_OWNERDRAW || t == BS_USERBUTTON) {
        notify_parent(h, BN_DOUBLECLICKED);
        return 0;
      }
      if (style_of(h) & BS_NOTIFY) notify_parent(h, BN_DOUBLECLICKED);
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
      if (!s || !takes_clicks(h)) return 0;
      SetCapture(h);
      if (!IsWindow(h)) return 0;
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs the handlers of both windows, which may destroy this one, so the old pointer
      // cannot be used any more.
      if (!(s = state<ButtonState>(h))) return 0;
      s->tracking = true;
      set_pushed(h, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->tracking) {
        RECT rc = client_rect(h);
        // Leaving the button drops the highlight but not the tracking, so coming back before the
        // release restores it and still clicks.
        set_pushed(h, PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!s || !s->tracking) return 0;
      // Cleared before the capture is released, or the resulting WM_CAPTURECHANGED would be taken
      // for a lost press.
      s->tracking = false;
      RECT rc = client_rect(h);
      bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0;
      set_pushed(h, false);
      // The capture goes before the click is reported, so the parent's handler runs free.
      if (GetCapture() == h) ReleaseCapture();
      if (inside && IsWindow(h)) click_action(h);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window taking the capture cancels the press without a click.
      if (s && s->tracking && reinterpret_cast<HWND>(lp) != h) {
        s->tracking = false;
        set_pushed(h, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, so auto-repeat does not start a new press.
      if (s && wp == VK_SPACE && takes_clicks(h) && !(lp & (1 << 30))) {
        s->space = true;
        set_pushed(h, true);
      }
      return 0;
    case WM_KEYUP:
      if (s && wp == VK_SPACE && s->space) {
        s->space = false;
        // Read before the highlight is cleared: if something such as BM_SETSTATE lifted it while
        // the key was down, no click follows.
        bool was = s->pushed;
        set_pushed(h, false);
        if (was) click_action(h);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      if (!s) return 0;
      s->focused = true;
      repaint(h, ODA_FOCUS);
      if (style_of(h) & BS_NOTIFY) notify_parent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (!s) return 0;
      s->focused = false;
      // Losing the focus abandons a Space press, so a later key release does not click.
      if (s->space) {
        s->space = false;
        set_pushed(h, false);
      }
      // The release brings WM_CAPTURECHANGED, which ends the tracking and clears the highlight.
      if (s->tracking && GetCapture() == h) ReleaseCapture();
      repaint(h, ODA_FOCUS);
      if (style_of(h) & BS_NOTIFY) notify_parent(h, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      repaint(h, ODA_DRAWENTIRE);
      return 0;
    case WM_SETTEXT:
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_SETFONT:
      if (Window* w = win(h)) w->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_UPDATEUISTATE:
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case BM_GETCHECK: {
      DWORD t = type_of(h);
      // Types without a check mark report 0 whatever value is stored.
      return s && (is_check_type(t) || is_radio_type(t)) ? static_cast<LRESULT>(s->check) : 0;
    }
    case BM_SETCHECK:
      set_check(h, wp);
      return 0;
    case BM_GETSTATE:
      if (!s) return 0;
      // Check value and flags share one number: checked, pushed and focused give 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
    case BM_SETSTATE:
      // Changes the highlight only; it neither clicks nor starts tracking.
      set_pushed(h, wp != 0);
      return 0;
    case BM_SETSTYLE: {
      Window* w = win(h);
      if (!w) return 0;
      // The low 16 bits hold the button styles and are replaced whole; the window styles above
      // them, such as WS_VISIBLE, stay.
      w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(wp & 0xFFFF);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // A click as the mouse makes it: the button's own handlers (and subclasses) see both.
      if (!IsWindowEnabled(h) || !takes_clicks(h)) return 0;
      // Both messages carry the point 0,0, which lies inside the client area, so the release
      // counts as a click.
      SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (IsWindow(h)) SendMessageW(h, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE:
      if (!s || wp != s->image_type) return 0;
      return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
      if (!s || wp > IMAGE_CURSOR) return 0;
      // The old handle is returned only when it has the same type, and this code does not delete
      // it.
      HANDLE old = s->image_type == wp ? s->image : nullptr;
      s->image = reinterpret_cast<HANDLE>(lp);
      s->image_type = wp;
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BCM_SETIMAGELIST:
      if (!s || !lp) return FALSE;
      s->image_list = *reinterpret_cast<const BUTTON_IMAGELIST*>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case BCM_GETIMAGELIST:
      if (!s || !lp) return FALSE;
      *reinterpret_cast<BUTTON_IMAGELIST*>(lp) = s->image_list;
      return TRUE;
    case BCM_GETIDEALSIZE: {
      if (!lp) return FALSE;
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, font_of(h));
      std::wstring text = text_of(h);
      RECT calc{0, 0, 0, 0};
      // Measured as a single line, whatever BS_MULTILINE says.
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      auto* size = reinterpret_cast<SIZE*>(lp);
      // Text of 50 by 13 makes a push button 66 by 23, where the minimum height applies. A check
      // box gets 69 by 21, its extra width being the 13-pixel mark, the 4-pixel gap and 2 more.
      size->cx = calc.right + (draws_as_push(h) ? 16 : 13 + 4 + 2);
      size->cy = std::max<LONG>(calc.bottom + 8, draws_as_push(h) ? 23 : 13);
      return TRUE;
    }
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls

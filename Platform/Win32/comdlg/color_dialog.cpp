// The colour chooser: 48 basic colours and the caller's 16 custom colours as swatches, and (fully
// open) the chosen colour with its red, green, blue, hue, saturation and luminosity to edit and a
// button that puts it into the custom colours. A hook sees the dialog's messages first, gets the
// caller's record with WM_INITDIALOG and may refuse OK through the registered "commdlg_ColorOK"
// message; "commdlg_SetRGBColor" sent to the dialog chooses a colour.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "comdlg_internal.h"
#include "module_resources.h"
#include "user_answers.h"
#include "win32_strings.h"

namespace plat::comdlg {

namespace {

// The ids of the editing part, as hooks and templates know them.
constexpr int kHue = 703, kSat = 704, kLum = 705, kRed = 706, kGreen = 707, kBlue = 708;
constexpr int kCurrent = 709;
constexpr int kAdd = 712;
constexpr int kDefine = 719;
// Basic swatches take 0x2000 to 0x202F and custom ones 0x2100 to 0x210F. draw_swatch tells them
// apart by comparing with kCustomFirst, so the custom range must stay the higher one.
constexpr int kBasicFirst = 0x2000;
constexpr int kCustomFirst = 0x2100;

// The order is the order on screen, eight to a row: index 10 is row 1, column 2. RGB(64, 0, 64)
// stands at both 38 and 46, so both are framed when it is the current colour, while init puts the
// focus on the first.
constexpr std::array<COLORREF, 48> kBasic = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// The state of one call. It lives on the stack of ChooseColorW or ChooseColorA, and the dialog
// holds a bare pointer to it, which works because the modal dialog ends before run returns. The
// member a is set just for ANSI callers, in which case w points to the converted local record.
struct ColorDialog {
  CHOOSECOLORW* w = nullptr;
  CHOOSECOLORA* a = nullptr;
  HWND dlg = nullptr;
  COLORREF color = 0;
  // A working copy. run writes it back to the caller's array after OK, so colours added before a
  // Cancel don't reach the caller.
  std::array<COLORREF, 16> custom{};
  // The slot that the next "Add to Custom Colors" fills: the last custom swatch chosen, then
  // onwards from there.
  int next_custom = 0;
  bool full = false;
  bool updating = false;  // the edits are being filled, not typed into
  // Set in press_ok alone. run decides by it and not by the dialog's return value, so a dialog
  // ended in another way counts as not accepted.
  bool ok = false;
  bool answered = false;
  UINT msg_ok = 0;
  UINT msg_set = 0;
  std::optional<DialogTemplate> caller_template;
  std::wstring shown_title;  // as the hook may have set it

  // Reads the caller's own record each time, so a change that a hook makes to Flags while the
  // dialog is open takes effect.
  DWORD flags() const { return a ? a->Flags : w->Flags; }
  LPCCHOOKPROC hook() const { return (flags() & CC_ENABLEHOOK) ? w->lpfnHook : nullptr; }
  // What the hook is given: an ANSI caller sees its own CHOOSECOLORA and not the wide copy made
  // from it.
  LPARAM caller_record() const { return a ? reinterpret_cast<LPARAM>(a) : reinterpret_cast<LPARAM>(w); }
};

// Hue, luminosity and saturation on the 0–240 scale.
struct Hls {
  // Hue is a circle, so to_hls gives 0 to 239 and 240 would be 0 again. The other two include 240.
  // The members are in the order h, l, s, which matters for brace initialisation.
  int h = 0, l = 0, s = 0;
};

// Works on channels scaled to 0–1. RGB(0, 128, 255) has its largest channel 1 and its smallest 0,
// so l is 0.5 (120) and s is 1 (240); blue is largest, so h is (4 - 0.502) / 6 = 0.583, which
// rounds to 140.
Hls to_hls(COLORREF c) {
  double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double l = (mx + mn) / 2;
  Hls out;
  out.l = static_cast<int>(std::lround(l * 240));
  // Greys have to leave here because the lines below divide by the difference, which is zero for
  // them. Saturation stays 0.
  if (mx == mn) {
    out.h = 160;  // no hue: the grey's conventional value
    return out;
  }
  double d = mx - mn;
  // Neither divisor can be zero: the channels differ here, so their sum is above 0 and below 2.
  double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double h = mx == r ? (g - b) / d : mx == g ? 2 + (b - r) / d : 4 + (r - g) / d;
  h /= 6;
  // Negative when red is largest and blue exceeds green. RGB(255, 0, 255) gives -1/6, which
  // becomes 5/6, or 200.
  if (h < 0) h += 1;
  // A hue just under a full turn can round up to 240; the remainder brings it back to 0.
  out.h = static_cast<int>(std::lround(h * 240)) % 240;
  out.s = static_cast<int>(std::lround(s * 240));
  return out;
}

COLORREF from_hls(Hls v) {
  // The edits accept three digits, so values up to 999 can arrive; they are pulled into range
  // here.
  double h = std::clamp(v.h, 0, 239) / 240.0, l = std::clamp(v.l, 0, 240) / 240.0, s = std::clamp(v.s, 0, 240) / 240.0;
  // Without saturation the hue plays no part and the three channels are equal: a luminosity of 120
  // gives 127.5, rounded to 128.
  if (s == 0) {
    auto g = static_cast<BYTE>(std::lround(l * 255));
    return RGB(g, g, g);
  }
  // q is the highest and p the lowest channel level, and channel() moves between them according to
  // the hue. For h 0, l 120, s 240 they are 1 and 0, and the result is pure red.
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  auto channel = [&](double t) {
    // The hue is shifted by a third either way for red and blue, so t can leave 0–1 by less than
    // one turn and a single correction is enough.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v2 = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
    return static_cast<BYTE>(std::lround(v2 * 255));
  };
  return RGB(channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3));
}

constexpr int kSwatch = 14;  // dialog units, with a gap of 3
constexpr int kLeft = 4;
constexpr int kBasicTop = 14;
// In dialog units: six basic rows of 17 put the custom rows at 130. The collapsed width comes to
// 144, the full width to 298 and the height to 208.
constexpr int kCustomTop = kBasicTop + 6 * (kSwatch + 3) + 14;
constexpr int kLeftWidth = kLeft + 8 * (kSwatch + 3) + 4;
constexpr int kRightLeft = kLeftWidth + 4;
constexpr int kFullWidth = kRightLeft + 150;
constexpr int kHeight = kCustomTop + 2 * (kSwatch + 3) + 44;

// Lays out the fully open dialog; set_full later hides the editing part and narrows the window.
// The order of the items is the tab order, and each edit's label must come directly before the
// edit, since set_full finds the labels that way.
DialogTemplate build_template(const ColorDialog&) {
  DialogTemplate t = dialog_frame(L"Color", kFullWidth, kHeight);
  t.items.push_back(item(L"Static", L"&Basic colors:", 0xFFFF, SS_LEFT, kLeft, 3, 100, 9));
  for (int i = 0; i < 48; ++i) {
    // Only the first swatch starts a group and is a tab stop, so Tab enters and leaves the 48
    // swatches as one and the arrow keys move among them. The next WS_GROUP item ends the group.
    DWORD style = BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    t.items.push_back(item(L"Button", L"", static_cast<uint32_t>(kBasicFirst + i), style,
                           static_cast<int16_t>(kLeft + (i % 8) * (kSwatch + 3)),
                           static_cast<int16_t>(kBasicTop + (i / 8) * (kSwatch + 3)), kSwatch, kSwatch));
  }
  t.items.push_back(item(L"Static", L"&Custom colors:", 0xFFFF, SS_LEFT | WS_GROUP, kLeft, kCustomTop - 11, 100, 9));
  for (int i = 0; i < 16; ++i) {
    DWORD style = BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    t.items.push_back(item(L"Button", L"", static_cast<uint32_t>(kCustomFirst + i), style,
                           static_cast<int16_t>(kLeft + (i % 8) * (kSwatch + 3)),
                           static_cast<int16_t>(kCustomTop + (i / 8) * (kSwatch + 3)), kSwatch, kSwatch));
  }
  int16_t below = kCustomTop + 2 * (kSwatch + 3) + 4;
  t.items.push_back(item(L"Button", L"&Define Custom Colors >>", kDefine, WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, kLeft,
                         below, kLeftWidth - 2 * kLeft, 14));
  t.items.push_back(item(L"Button", L"OK", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, kLeft, below + 20, 44, 14));
  t.items.push_back(item(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, kLeft + 48, below + 20, 44, 14));
  t.items.push_back(item(L"Button", L"&Help", pshHelp, WS_TABSTOP | BS_PUSHBUTTON, kLeft + 96, below + 20, 44, 14));
  // The editing part.
  t.items.push_back(item(L"Static", L"", kCurrent, SS_OWNERDRAW | WS_BORDER, kRightLeft, kBasicTop, 60, 40));
  struct Field {
    const wchar_t* label;
    int id;
    int col, row;
  };
  const Field fields[] = {{L"Hu&e:", kHue, 0, 0}, {L"&Sat:", kSat, 0, 1}, {L"&Lum:", kLum, 0, 2},
                          {L"&Red:", kRed, 1, 0}, {L"&Green:", kGreen, 1, 1}, {L"Bl&ue:", kBlue, 1, 2}};
  // Columns are 72 units apart and rows 16. Green is column 1, row 1, so its label starts at x 220
  // and its edit sits at y 78.
  for (const Field& f : fields) {
    auto x = static_cast<int16_t>(kRightLeft + f.col * 72);
    auto y = static_cast<int16_t>(kBasicTop + 48 + f.row * 16);
    t.items.push_back(item(L"Static", f.label, 0xFFFF, SS_RIGHT | (f.row == 0 && f.col == 0 ? WS_GROUP : 0), x, y + 2, 28, 9));
    t.items.push_back(item(L"Edit", L"", static_cast<uint32_t>(f.id), WS_TABSTOP | WS_BORDER | ES_NUMBER, x + 30, y, 26, 12));
  }
  t.items.push_back(item(L"Button", L"&Add to Custom Colors", kAdd, WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, kRightLeft,
                         below + 20, 140, 14));
  return t;
}

// Takes one index over both sets: 0 to 47 are basic and 48 to 63 custom, so 50 is the third custom
// swatch.
HWND swatch_window(const ColorDialog& d, int i) { return GetDlgItem(d.dlg, i < 48 ? kBasicFirst + i : kCustomFirst + i - 48); }

void redraw_current(const ColorDialog& d) { InvalidateRect(GetDlgItem(d.dlg, kCurrent), nullptr, TRUE); }

// The edits show the colour; the one being typed into keeps its text.
void show_values(ColorDialog& d, int except = 0) {
  // Filling an edit sends EN_CHANGE straight back through dialog_proc to typed, which returns
  // while this is set. Otherwise each edit filled would recompute the colour from a mixture of old
  // and new values.
  d.updating = true;
  Hls v = to_hls(d.color);
  const std::pair<int, int> values[] = {{kRed, GetRValue(d.color)}, {kGreen, GetGValue(d.color)},
                                        {kBlue, GetBValue(d.color)}, {kHue, v.h},
                                        {kSat, v.s}, {kLum, v.l}};
  for (auto [id, value] : values)
    if (id != except) SetDlgItemInt(d.dlg, id, static_cast<UINT>(value), FALSE);
  d.updating = false;
  redraw_current(d);
}

void choose(ColorDialog& d, COLORREF c) {
  // Drops the high byte, which a COLORREF sent by a caller may carry and which would make the
  // comparisons with the swatches fail.
  d.color = c & 0x00FFFFFF;
  show_values(d);
}

void set_full(ColorDialog& d, bool full) {
  d.full = full;
  int ids[] = {kCurrent, kHue, kSat, kLum, kRed, kGreen, kBlue, kAdd};
  for (int id : ids) ShowWindow(GetDlgItem(d.dlg, id), full ? SW_SHOW : SW_HIDE);
  // The edits' labels sit just before them.
  for (int id : {kHue, kSat, kLum, kRed, kGreen, kBlue})
    if (HWND label = GetWindow(GetDlgItem(d.dlg, id), GW_HWNDPREV)) ShowWindow(label, full ? SW_SHOW : SW_HIDE);
  RECT r{0, 0, full ? kFullWidth : kLeftWidth, kHeight};
  MapDialogRect(d.dlg, &r);
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(d.dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(d.dlg, GWL_EXSTYLE)));
  // The frame adjustment moves left and top below zero, so the outer size is the difference of the
  // edges and not right and bottom alone.
  SetWindowPos(d.dlg, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EnableWindow(GetDlgItem(d.dlg, kDefine), !full && !(d.flags() & CC_PREVENTFULLOPEN));
}

void typed(ColorDialog& d, int id) {
  if (d.updating) return;
  BOOL good = FALSE;
  UINT value = GetDlgItemInt(d.dlg, id, &good, FALSE);
  // An edit that is empty for the moment leaves the colour as it was.
  if (!good) return;
  int v = static_cast<int>(value);
  if (id == kRed || id == kGreen || id == kBlue) {
    // Typing 300 counts as 255, but the edit goes on showing 300 because show_values skips the one
    // being typed into.
    v = std::min(v, 255);
    BYTE r = GetRValue(d.color), g = GetGValue(d.color), b = GetBValue(d.color);
    (id == kRed ? r : id == kGreen ? g : b) = static_cast<BYTE>(v);
    d.color = RGB(r, g, b);
  } else {
    // Taken from the edits and not from the colour: converting back would give rounded numbers,
    // and a hue of 160 for any grey, in place of what the edits show.
    Hls h;
    BOOL ok1 = FALSE, ok2 = FALSE, ok3 = FALSE;
    h.h = static_cast<int>(GetDlgItemInt(d.dlg, kHue, &ok1, FALSE));
    h.s = static_cast<int>(GetDlgItemInt(d.dlg, kSat, &ok2, FALSE));
    h.l = static_cast<int>(GetDlgItemInt(d.dlg, kLum, &ok3, FALSE));
    if (!ok1 || !ok2 || !ok3) return;
    d.color = from_hls(h);
  }
  show_values(d, id);
}

void press_ok(ColorDialog& d) {
  // The hook may keep the dialog open.
  if (d.hook()) {
    // The hook looks for the candidate colour in the caller's record, so it is put there before
    // the call. A nonzero answer refuses OK, and the old value goes back so that a later Cancel
    // leaves the record unchanged.
    COLORREF before = d.a ? d.a->rgbResult : d.w->rgbResult;
    if (d.a) d.a->rgbResult = d.color;
    else d.w->rgbResult = d.color;
    if (d.hook()(d.dlg, d.msg_ok, 0, d.caller_record())) {
      if (d.a) d.a->rgbResult = before;
      else d.w->rgbResult = before;
      return;
    }
  }
  d.ok = true;
  EndDialog(d.dlg, IDOK);
}

void draw_swatch(const ColorDialog& d, const DRAWITEMSTRUCT* di) {
  COLORREF c = 0;
  int id = static_cast<int>(di->CtlID);
  if (id == kCurrent) c = d.color;
  else if (id >= kCustomFirst) c = d.custom[static_cast<size_t>(id - kCustomFirst)];
  else c = kBasic[static_cast<size_t>(id - kBasicFirst)];
  RECT r = di->rcItem;
  bool chosen = id != kCurrent && c == d.color;
  if (id != kCurrent) {
    // Clears the margin first, which also removes the frame of a swatch no longer chosen. From the
    // outside in come the frame, the focus rectangle one pixel further and the sunken edge at two;
    // BF_ADJUST then shrinks r so that the colour doesn't cover the edge.
    FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (chosen) FrameRect(di->hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (di->itemState & ODS_FOCUS) {
      RECT f = r;
      InflateRect(&f, -1, -1);
      DrawFocusRect(di->hDC, &f);
    }
    InflateRect(&r, -2, -2);
    DrawEdge(di->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  HBRUSH b = CreateSolidBrush(c);
  FillRect(di->hDC, &r, b);
  DeleteObject(b);
}

void init(ColorDialog& d) {
  // Without CC_RGBINIT the dialog starts on black, whatever rgbResult holds.
  d.color = (d.flags() & CC_RGBINIT) ? (d.a ? d.a->rgbResult : d.w->rgbResult) & 0x00FFFFFF : 0;
  for (int id : {kRed, kGreen, kBlue}) SendDlgItemMessageW(d.dlg, id, EM_LIMITTEXT, 3, 0);
  for (int id : {kHue, kSat, kLum}) SendDlgItemMessageW(d.dlg, id, EM_LIMITTEXT, 3, 0);
  if (!(d.flags() & CC_SHOWHELP)) ShowWindow(GetDlgItem(d.dlg, pshHelp), SW_HIDE);
  // CC_PREVENTFULLOPEN wins when both flags are given.
  set_full(d, (d.flags() & CC_FULLOPEN) && !(d.flags() & CC_PREVENTFULLOPEN));
  show_values(d);
  // The focus starts on the swatch of the colour when there is one.
  HWND focus = GetDlgItem(d.dlg, kBasicFirst);
  for (int i = 0; i < 64; ++i) {
    COLORREF c = i < 48 ? kBasic[static_cast<size_t>(i)] : d.custom[static_cast<size_t>(i - 48)];
    if (c == d.color) {
      focus = swatch_window(d, i);
      break;
    }
  }
  SetFocus(focus);
  // Posted and not called, so the answer is applied from the message loop, after the hook has had
  // its WM_INITDIALOG.
  PostMessageW(d.dlg, kMsgApplyAnswer, 0, 0);
}

void apply_answer(ColorDialog& d) {
  std::optional<CommonDialogAnswer> taken = take_answer(d.dlg, CommonDialogAnswer::Kind::Color, "colour dialog", &d.answered);
  if (!taken) return;
  const CommonDialogAnswer& answer = *taken;
  // As a person does it: the values typed in, then OK.
  SetDlgItemInt(d.dlg, kRed, GetRValue(answer.color), FALSE);
  SetDlgItemInt(d.dlg, kGreen, GetGValue(answer.color), FALSE);
  SetDlgItemInt(d.dlg, kBlue, GetBValue(answer.color), FALSE);
  // Sets the exact colour whatever the edits made of it, including when a caller's template has no
  // such edits.
  d.color = answer.color & 0x00FFFFFF;
  show_values(d);
  press(d.dlg, IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<ColorDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    d = reinterpret_cast<ColorDialog*>(lp);
    // Must come before init, whose calls send messages back to this procedure that need the
    // pointer.
    SetWindowLongPtrW(h, DWLP_USER, lp);
    d->dlg = h;
    init(*d);
    // The hook runs after init and so finds the controls filled. Without a hook the result is
    // FALSE, which tells the dialog manager to keep the focus that init set.
    const INT_PTR r = d->hook() ? static_cast<INT_PTR>(d->hook()(h, msg, wp, d->caller_record())) : FALSE;
    wchar_t title[256] = {};
    GetWindowTextW(h, title, 256);
    d->shown_title = title;
    return r;
  }
  // Messages that arrive before WM_INITDIALOG find no state yet.
  if (!d) return FALSE;
  // The internal message is kept from the hook. For the others a nonzero answer from the hook ends
  // the handling here.
  if (d->hook() && msg != kMsgApplyAnswer)
    if (UINT_PTR r = d->hook()(h, msg, wp, lp)) return static_cast<INT_PTR>(r);
  // The number is given out at run time by RegisterWindowMessageW, so it can't be a case label.
  if (msg == d->msg_set) {
    choose(*d, static_cast<COLORREF>(lp));
    return TRUE;
  }
  switch (msg) {
    case kMsgApplyAnswer:
      apply_answer(*d);
      return TRUE;
    case WM_DRAWITEM:
      draw_swatch(*d, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (id >= kBasicFirst && id < kBasicFirst + 48 && (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == BN_SETFOCUS)) {
        choose(*d, kBasic[static_cast<size_t>(id - kBasicFirst)]);
        // The frame depends on the current colour and the previously chosen swatch isn't
        // remembered, so all 64 are repainted.
        for (int i = 0; i < 64; ++i) InvalidateRect(swatch_window(*d, i), nullptr, FALSE);
        return TRUE;
      }
      if (id >= kCustomFirst && id < kCustomFirst + 16 && (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == BN_SETFOCUS)) {
        d->next_custom = id - kCustomFirst;
        choose(*d, d->custom[static_cast<size_t>(d->next_custom)]);
        for (int i = 0; i < 64; ++i) InvalidateRect(swatch_window(*d, i), nullptr, FALSE);
        return TRUE;
      }
      switch (id) {
        case IDOK: press_ok(*d); return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case kDefine:
          set_full(*d, true);
          // set_full has just disabled the button that was pressed, so the focus needs a new
          // place.
          SetFocus(GetDlgItem(h, kRed));
          return TRUE;
        case kAdd:
          d->custom[static_cast<size_t>(d->next_custom)] = d->color;
          InvalidateRect(swatch_window(*d, 48 + d->next_custom), nullptr, FALSE);
          // After slot 15 the next one is 0, which overwrites the oldest when the slots are filled
          // in turn.
          d->next_custom = (d->next_custom + 1) % 16;
          return TRUE;
        case kRed: case kGreen: case kBlue: case kHue: case kSat: case kLum:
          if (HIWORD(wp) == EN_CHANGE) typed(*d, id);
          return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

BOOL run(ColorDialog& d) {
  set_error(0);
  // This test comes first because flags() reads through the record.
  if (!d.w || !d.w->lpCustColors) return set_error(CDERR_INITIALIZATION), FALSE;
  if ((d.flags() & CC_ENABLEHOOK) && !d.w->lpfnHook) return set_error(CDERR_NOHOOK), FALSE;
  // With this flag hInstance is not a module but a pointer to the DialogTemplate itself, as the
  // cast below shows.
  if ((d.flags() & CC_ENABLETEMPLATEHANDLE) && !d.w->hInstance) return set_error(CDERR_NOHINSTANCE), FALSE;
  if (d.flags() & CC_ENABLETEMPLATE) {
    if (!d.w->lpTemplateName) return set_error(CDERR_NOTEMPLATE), FALSE;
    d.caller_template = find_dialog_template(reinterpret_cast<HINSTANCE>(d.w->hInstance), d.w->lpTemplateName);
    if (!d.caller_template) return set_error(CDERR_FINDRESFAILURE), FALSE;
  }
  std::copy(d.w->lpCustColors, d.w->lpCustColors + 16, d.custom.begin());
  d.msg_ok = RegisterWindowMessageW(L"commdlg_ColorOK");
  d.msg_set = RegisterWindowMessageW(L"commdlg_SetRGBColor");
  // A caller's template replaces the dialog; its controls keep the ids above.
  DialogTemplate t = d.caller_template ? *d.caller_template
                     : (d.flags() & CC_ENABLETEMPLATEHANDLE) ? *reinterpret_cast<const DialogTemplate*>(d.w->hInstance)
                                                             : build_template(d);
  CommonDialogRecord rec{L"color", t.title, L"", false};
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner_of(d.w->hwndOwner), dialog_proc, reinterpret_cast<LPARAM>(&d));
  // The record is completed and stored before the result is examined, so cancelled and failed
  // dialogs are recorded too.
  rec.answered = d.answered;
  if (!d.shown_title.empty()) rec.title = d.shown_title;
  common_dialog_answers().record(rec);
  if (r == -1) return set_error(CDERR_DIALOGFAILURE), FALSE;
  if (!d.ok) return FALSE;
  // For an ANSI caller this is the local wide record; ChooseColorA copies the colour on from
  // there.
  d.w->rgbResult = d.color;
  std::copy(d.custom.begin(), d.custom.end(), d.w->lpCustColors);
  return TRUE;
}

}  // namespace

}  // namespace plat::comdlg

using namespace plat::comdlg;

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  ColorDialog d;
  d.w = cc;
  return run(d);
}

BOOL ChooseColorA(CHOOSECOLORA* cc) {
  if (!cc) return set_error(CDERR_INITIALIZATION), FALSE;
  // Holds the widened template name for as long as run needs it, since lpTemplateName points into
  // this string. A name that is really a number is passed through by a cast instead and must not
  // be read as text.
  std::wstring tmpl = cc->lpTemplateName && !IS_INTRESOURCE(cc->lpTemplateName) ? plat::widen(cc->lpTemplateName) : L"";
  CHOOSECOLORW w{};
  w.lStructSize = sizeof(w);
  w.hwndOwner = cc->hwndOwner;
  w.hInstance = cc->hInstance;
  w.rgbResult = cc->rgbResult;
  // The same array and not a copy, so run updates the ANSI caller's custom colours directly.
  w.lpCustColors = cc->lpCustColors;
  w.Flags = cc->Flags;
  w.lCustData = cc->lCustData;
  w.lpfnHook = cc->lpfnHook;
  w.lpTemplateName = !cc->lpTemplateName ? nullptr
                     : IS_INTRESOURCE(cc->lpTemplateName) ? reinterpret_cast<LPCWSTR>(cc->lpTemplateName)
                                                           : tmpl.c_str();
  ColorDialog d;
  d.w = &w;
  d.a = cc;
  BOOL ok = run(d);
  if (ok) cc->rgbResult = w.rgbResult;
  return ok;
}

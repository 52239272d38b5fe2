// The dialog manager: dialogs built from templates in dialog units, the standard dialog class
// ("#32770") with DefDlgProc and its dialog procedures, modal dialogs with their own loop, and
// the keyboard navigation of IsDialogMessage, which works for any window with controls: Tab
// through WS_TABSTOP controls (descending into WS_EX_CONTROLPARENT children), arrows inside a
// WS_GROUP group, Enter for the focused or default push button, Escape for IDCANCEL, and
// mnemonics.
#include <algorithm>
#include <cwctype>

#include "controls/controls.h"
#include "headless/headless_backend.h"
#include "module_resources.h"
#include "user_answers.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_modal_focus.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Lives from the moment build_dialog attaches it to the finished window until WM_NCDESTROY drops
// it. While the dialog window is still being created there is no state, so dstate answers null.
// Code that runs a message handler fetches the state again afterwards, because the handler may
// have destroyed the dialog.
struct DialogState : ControlState {
  // Fallback for windows whose class has no dialog slots; dialog_proc looks in the slot first.
  DLGPROC proc = nullptr;
  // Character set the dialog procedure expects; def_dialog converts messages to it.
  bool ansi = false;
  bool modal = false;
  // EndDialog sets it and the loop in run_modal checks it at the top of each round. For a modeless
  // dialog nothing more follows from it.
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;  // made for the template's font; the dialog deletes it
  SIZE base{0, 0};       // dialog base units of the dialog's font
  // Control to focus when the dialog is activated again. It may have been destroyed or moved
  // since, so its readers check IsWindow and IsChild first.
  HWND saved_focus = nullptr;
  // 0 stands for "no default button"; Enter then falls back to IDOK.
  WORD def_id = 0;
  HWND owner = nullptr;
  // True while EndDialog still has to enable the owner. An owner that was disabled before the
  // dialog came up stays disabled after it.
  bool owner_was_enabled = false;
};

DialogState* dstate(HWND h) { return controls::state<DialogState>(h); }

// A class that reserves fewer than DLGWINDOWEXTRA bytes has no room for DWLP_DLGPROC and
// DWLP_MSGRESULT, so those offsets must not be read or written for it.
bool has_dialog_slots(Window* w) { return w && w->cls && w->cls->window_extra_bytes >= DLGWINDOWEXTRA; }

// The slot wins over the state's copy, so a value stored there later takes effect with the next
// message. A null in the slot also counts and means that no procedure is called.
DLGPROC dialog_proc(HWND h) {
  Window* w = win(h);
  if (has_dialog_slots(w)) {
    auto it = w->extra.find(DWLP_DLGPROC);
    if (it != w->extra.end()) return reinterpret_cast<DLGPROC>(it->second);
  }
  DialogState* s = dstate(h);
  return s ? s->proc : nullptr;
}

void set_msg_result(HWND h, LONG_PTR v) {
  Window* w = win(h);
  if (has_dialog_slots(w)) w->extra[DWLP_MSGRESULT] = v;
}
LONG_PTR msg_result(HWND h) {
  Window* w = win(h);
  if (!has_dialog_slots(w)) return 0;
  auto it = w->extra.find(DWLP_MSGRESULT);
  return it == w->extra.end() ? 0 : it->second;
}

// Messages whose answer is what the dialog procedure returns, not DWLP_MSGRESULT.
bool answers_directly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
         msg == WM_CHARTOITEM || msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON;
}

// With a message the control can decide for that one key; with null it is asked what it is in
// general.
LRESULT dlgcode(HWND h, const MSG* m) {
  return send_message(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m), false);
}

bool usable(Window* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// The controls Tab visits, in order: WS_TABSTOP windows, looking into WS_EX_CONTROLPARENT
// children instead of stopping at them.
void tab_order(HWND parent, std::vector<HWND>& out, bool all) {
  Window* p = win(parent);
  if (!p) return;
  std::vector<HWND> kids = p->children;
  for (HWND c : kids) {
    Window* w = win(c);
    // A hidden or disabled container is skipped along with everything in it. usable looks only at
    // a window's own style bits, so this skip is what keeps the inner controls out.
    if (!usable(w)) continue;
    // The container itself is not listed, even if it has WS_TABSTOP.
    if (w->ex_style & WS_EX_CONTROLPARENT) {
      tab_order(c, out, all);
      continue;
    }
    // With all set, usable controls that are no tab stops are listed too; mnemonics, arrow keys
    // and the starting point of a Tab search need them.
    if (all || (w->style & WS_TABSTOP)) out.push_back(c);
  }
}

// The control of the list that stands for h: h itself or its nearest listed ancestor (the
// edit inside a combo box stands for the combo box).
HWND listed(const std::vector<HWND>& list, HWND h) {
  for (HWND c = h; c; c = GetParent(c)) {
    if (std::find(list.begin(), list.end(), c) != list.end()) return c;
    // For a window that is not a child, GetParent gives the owner, and the climb would leave the
    // dialog.
    if (!(GetWindowLongW(c, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

// Direct children win over nested ones with the same id, because the whole level is searched
// before the first WS_EX_CONTROLPARENT child is entered. Hidden and disabled controls are found as
// well.
HWND find_item(HWND parent, int id) {
  Window* p = win(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* w = win(c); w && w->id == id) return c;
  for (HWND c : p->children)
    if (Window* w = win(c); w && (w->ex_style & WS_EX_CONTROLPARENT))
      if (HWND f = find_item(c, id)) return f;
  return nullptr;
}

void focus_control(HWND ctl) {
  if (!ctl) return;
  SetFocus(ctl);
  // The focus change runs handlers that may destroy the control, hence the second check. Controls
  // that report DLGC_HASSETSEL get all their text selected, so typing replaces it.
  if (IsWindow(ctl) && (dlgcode(ctl, nullptr) & DLGC_HASSETSEL)) SendMessageW(ctl, EM_SETSEL, 0, -1);
}

// Tells the dialog that a button was clicked without sending the button anything. A null ctl still
// sends the command, so Escape reaches a dialog that has no Cancel button; a disabled ctl only
// beeps.
void press(HWND dialog, int id, HWND ctl) {
  if (ctl && !IsWindowEnabled(ctl)) {
    MessageBeep(0);
    return;
  }
  send_message(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(ctl), false);
}

void enter_key(HWND dialog) {
  HWND focus = GetFocus();
  // A focused push button takes Enter for itself, ahead of the default button.
  if (focus && IsChild(dialog, focus) && IsWindowEnabled(focus) &&
      (dlgcode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    press(dialog, GetDlgCtrlID(focus), focus);
    return;
  }
  // Asked by message instead of read from the state, so a dialog procedure can answer and windows
  // without a DialogState work too. The high word tells whether the low word holds an id; an
  // answer of 0 leads to IDOK.
  LRESULT def = send_message(dialog, DM_GETDEFID, 0, 0, false);
  int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  press(dialog, id, find_item(dialog, id));
}

// Moves to the control whose mnemonic is c; true when there was one.
bool mnemonic(HWND dialog, wchar_t c) {
  c = static_cast<wchar_t>(std::towlower(c));
  std::vector<HWND> all;
  tab_order(dialog, all, true);
  if (all.empty()) return false;
  HWND focus = listed(all, GetFocus());
  // The search starts behind the focused control and wraps, so repeating a key cycles through
  // controls that share a letter. With four controls and the focus on index 2, the order is 3, 0,
  // 1, 2.
  size_t start = 0;
  if (focus) start = static_cast<size_t>(std::find(all.begin(), all.end(), focus) - all.begin()) + 1;
  for (size_t k = 0; k < all.size(); ++k) {
    HWND h = all[(start + k) % all.size()];
    LRESULT code = dlgcode(h, nullptr);
    DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    // The SS_NOPREFIX bit has this meaning only for static controls; in a button's style the same
    // bit means something else, so the control's code is checked along with it.
    if ((code & DLGC_STATIC) && (style & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
    Window* w = win(h);
    if (!w || controls::mnemonic_of(w->text) != c) continue;
    if (code & DLGC_STATIC) {
      // A label's mnemonic moves to the control that follows it.
      std::vector<HWND> tabs;
      tab_order(dialog, tabs, false);
      size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), h) - all.begin());
      for (size_t j = i + 1; j < all.size(); ++j)
        if (std::find(tabs.begin(), tabs.end(), all[j]) != tabs.end()) {
          focus_control(all[j]);
          return true;
        }
      // The key counts as used even when no tab stop follows the label.
      return true;
    }
    if (code & DLGC_BUTTON) {
      // A push button is pressed and the focus stays where it is; check boxes, radio buttons and
      // the like take the focus and are then clicked.
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        press(dialog, GetDlgCtrlID(h), h);
      } else {
        focus_control(h);
        SendMessageW(h, BM_CLICK, 0, 0);
      }
      return true;
    }
    focus_control(h);
    return true;
  }
  return false;
}

// What the dialog's template font measures: the average character width and the height.
SIZE base_units(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE sz{};
  // The average is taken over these 52 letters and rounded to the nearest pixel: an extent of 338
  // gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
  static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, kAlphabet, 52, &sz);
  // The font belongs to the caller, so it is taken out of the DC before the DC goes.
  SelectObject(dc, old);
  DeleteDC(dc);
  // At least 1 in each direction, so a failed measurement, which leaves the zeros set above,
  // doesn't shrink every dialog unit to nothing.
  return SIZE{std::max<LONG>(1, (sz.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

SIZE system_base_units() { return base_units(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))); }

// What build_dialog hands to show_built. A null hwnd means that creation failed or a handler
// destroyed the dialog on the way.
struct DialogBuild {
  HWND hwnd = nullptr;
  HWND first_focus = nullptr;
  bool focus_given = false;  // WM_INITDIALOG answered TRUE
};

// Creates the dialog hidden, then its state, then the controls, and sends WM_INITDIALOG last.
// out.hwnd is filled in only at the end, so every earlier return reads as a failure. A font made
// here belongs to this function until the state takes it over; from then on WM_NCDESTROY deletes
// it.
DialogBuild build_dialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM init,
                         bool ansi) {
  DialogBuild out;
  HFONT font = nullptr;
  bool own_font = false;
  if ((t.style & DS_SETFONT) && t.font) {
    LOGFONTW lf{};
    // Points to pixels at 96 per inch; the minus sign asks for the character height without
    // internal leading. 8 points give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
    lf.lfHeight = -MulDiv(t.font->point_size, 96, 72);
    lf.lfWeight = t.font->weight ? t.font->weight : 400;
    lf.lfItalic = t.font->italic ? 1 : 0;
    lf.lfCharSet = t.font->charset;
    // lfFaceName holds 32 characters; copying at most 31 leaves the zero from lf{} as the
    // terminator.
    t.font->face.copy(lf.lfFaceName, std::min<size_t>(t.font->face.size(), 31));
    font = CreateFontIndirectW(&lf);
    own_font = font != nullptr;
  }
  // Also reached when CreateFontIndirectW fails. Stock fonts are not deleted, which is why
  // own_font stays false for them.
  if (!font) font = static_cast<HFONT>(GetStockObject((t.style & DS_FIXEDSYS) ? DEFAULT_GUI_FONT : SYSTEM_FONT));
  SIZE base = base_units(font);
  // A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
  // height. With a base of 7 by 13, 50 units across are 88 pixels and 14 units down are 23.
  auto px_x = [&](int v) { return MulDiv(v, base.cx, 4); };
  auto px_y = [&](int v) { return MulDiv(v, base.cy, 8); };

  // Visibility is held back until WM_INITDIALOG has run; the callers pass it to show_built.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD ex = t.ex_style;
  // A DS_CONTROL dialog is a page inside another one: it becomes a child without a caption, and
  // WS_EX_CONTROLPARENT lets the outer dialog's tab_order look into it.
  if (style & DS_CONTROL) {
    style = (style & ~(WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
    ex |= WS_EX_CONTROLPARENT;
  }
  if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  if (!(style & WS_CHILD)) style |= WS_CLIPSIBLINGS;
  // The template gives the client size. AdjustWindowRectEx adds the frame around it, which makes
  // r.left and r.top zero or negative.
  RECT r{0, 0, px_x(t.cx), px_y(t.cy)};
  AdjustWindowRectEx(&r, style, !t.menu.empty(), ex);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = px_x(t.x), y = px_y(t.y);
  HWND owner = parent;
  if (!(style & WS_CHILD)) {
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (style & DS_CENTER) {
      RECT around = work;
      if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
      x = around.left + ((around.right - around.left) - w) / 2;
      y = around.top + ((around.bottom - around.top) - h) / 2;
    } else if (!(style & DS_ABSALIGN) && parent) {
      POINT o{0, 0};
      ClientToScreen(parent, &o);
      // Adding r.left and r.top moves the window back by its frame, so its client area, not its
      // border, starts at the template's point.
      x += o.x + r.left;
      y += o.y + r.top;
    }
    // A dialog stays on the work area.
    x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - w));
    y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - h));
  }
  // A class given by number is spelled "#n", the same form as the standard class name.
  std::wstring cls = t.window_class.empty() ? L"#32770"
                                            : (t.window_class.is_number ? L"#" + std::to_wstring(t.window_class.number)
                                                                        : t.window_class.text);
  HMENU menu = nullptr;
  // For a child window the menu parameter of CreateWindowExW is the control id, so no menu is
  // loaded for one.
  if (!t.menu.empty() && !(style & WS_CHILD))
    menu = t.menu.is_number ? LoadMenuW(instance, MAKEINTRESOURCEW(t.menu.number)) : LoadMenuW(instance, t.menu.text.c_str());
  HWND dlg = CreateWindowExW(ex, cls.c_str(), t.title.c_str(), style, x, y, w, h, (style & WS_CHILD) ? parent : owner,
                             menu, instance, nullptr);
  if (!dlg) {
    if (own_font) DeleteObject(font);
    return out;
  }
  Window* dw = win(dlg);
  // From here on def_dialog can find the procedure, so WM_SETFONT below is the first message
  // build_dialog sends that can reach it.
  DialogState* s = controls::make_state<DialogState>(dlg);
  s->proc = proc;
  s->ansi = ansi;
  s->font = own_font ? font : nullptr;
  s->base = base;
  s->owner = owner;
  if (has_dialog_slots(dw)) dw->extra[DWLP_DLGPROC] = reinterpret_cast<LONG_PTR>(proc);
  send_message(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE, false);
  // The procedure may destroy the dialog in any message it gets. The check is repeated after each
  // such step, because the state and the font are gone by then.
  if (!IsWindow(dlg)) return out;
  for (const auto& item : t.items) {
    std::wstring text = item.text.is_number ? L"#" + std::to_wstring(item.text.number) : item.text.text;
    // WS_EX_NOPARENTNOTIFY keeps the dialog from getting WM_PARENTNOTIFY for each of its controls.
    DWORD style = item.style | WS_CHILD, ex = item.ex_style | WS_EX_NOPARENTNOTIFY;
    // Dialogs have the three-dimensional look: a control's border is drawn sunken.
    if ((style & WS_BORDER) && !(style & WS_DLGFRAME)) {
      style &= ~WS_BORDER;
      ex |= WS_EX_CLIENTEDGE;
    }
    HWND c = CreateWindowExW(ex, item.window_class.c_str(), text.c_str(),
                             style, px_x(item.x), px_y(item.y), px_x(item.cx), px_y(item.cy), dlg,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
    if (!c) {
      // Without DS_NOFAILCREATE one control that can't be created fails the whole dialog; with it
      // that control is just left out.
      if (!(t.style & DS_NOFAILCREATE)) {
        DestroyWindow(dlg);
        return out;
      }
      continue;
    }
    send_message(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE, false);
    if (!IsWindow(dlg)) return out;
    if (!(s = dstate(dlg))) return out;
    // The first default push button of the template wins. The class is compared too, since the low
    // style bits mean something else in other classes.
    if (!s->def_id && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && iequals(item.window_class, L"Button"))
      s->def_id = static_cast<WORD>(item.id);
  }
  // Found before WM_INITDIALOG, which carries it in wParam; null when the dialog has no tab stop.
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  LRESULT focus = send_message(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init, false);
  if (!IsWindow(dlg)) return out;
  out.hwnd = dlg;
  out.first_focus = first;
  out.focus_given = focus != 0;
  // An answer of 0 means the procedure has set the focus itself, so no control is noted here.
  if ((s = dstate(dlg)) && out.focus_given) s->saved_focus = first;
  return out;
}

void show_built(const DialogBuild& b, bool visible) {
  if (!b.hwnd || !visible) return;
  ShowWindow(b.hwnd, SW_SHOWNORMAL);
  // Showing the window runs activation and paint handlers, which may destroy it.
  if (!IsWindow(b.hwnd)) return;
  // The focus WM_INITDIALOG asked for, unless the dialog procedure placed it itself.
  if (b.focus_given && b.first_focus && IsWindow(b.first_focus)) {
    HWND f = GetFocus();
    // Focus that is already on a control inside the dialog is left there.
    if (!f || f == b.hwnd || !IsChild(b.hwnd, f)) focus_control(b.first_focus);
  }
  UpdateWindow(b.hwnd);
}

template <typename Name>
std::optional<DialogTemplate> load_template(HINSTANCE instance, Name name) {
  auto t = find_dialog_template(instance, name);
  if (!t) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return t;
}

// The template is only read during the call and no pointer to it is kept, so callers may pass a
// local one.
HWND create_modeless(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM init, bool ansi) {
  if (!t) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  DialogBuild b = build_dialog(instance, *t, parent, proc, init, ansi);
  show_built(b, (t->style & WS_VISIBLE) != 0);
  // A handler may have destroyed the dialog while it was being shown; the caller then gets null
  // instead of a dead handle.
  return IsWindow(b.hwnd) ? b.hwnd : nullptr;
}

// The texts of a dialog's controls in their tab order, for what a modal loop watch is told.
std::wstring dialog_texts(HWND dialog) {
  // Hidden and disabled controls don't appear, because tab_order skips them. The texts are joined
  // by line breaks: a label "Name" and a button "OK" give "Name\nOK".
  std::vector<HWND> controls;
  tab_order(dialog, controls, true);
  std::wstring texts;
  for (HWND control : controls) {
    const Window* child = win(control);
    if (!child || child->text.empty()) continue;
    if (!texts.empty()) texts += L'\n';
    texts += child->text;
  }
  return texts;
}

// Returns what EndDialog was given, or IDCANCEL when the system is shutting down. -1 stands for a
// dialog that could not be built, one that was destroyed without ending first, and a loop left by
// WM_QUIT.
INT_PTR run_modal(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM init, bool ansi) {
  if (!t) return SetLastError(ERROR_INVALID_PARAMETER), -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  // Noted before WM_INITDIALOG, which may already move the focus into the dialog.
  const ModalFocus keyboard = note_modal_focus();
  DialogBuild b = build_dialog(instance, *t, owner, proc, init, ansi);
  if (!b.hwnd) {
    give_back_modal_focus(keyboard, owner);
    return -1;
  }
  HWND dlg = b.hwnd;
  DialogState* s = dstate(dlg);
  // Set only after WM_INITDIALOG. An EndDialog called from there just records its result, and the
  // loop below picks it up in its first round.
  s->modal = true;
  s->owner = owner;
  s->owner_was_enabled = owner && IsWindowEnabled(owner);
  // The owner comes back enabled, the dialog goes and the keyboard goes back to whoever had it,
  // also when the loop ends by a throw.
  struct Cleanup {
    HWND dlg;
    HWND owner;
    bool enable;
    ModalFocus keyboard;
    ~Cleanup() {
      // The owner comes first: if it were still disabled when the dialog is destroyed, the
      // activation could not go to it.
      if (owner && enable && IsWindow(owner)) EnableWindow(owner, TRUE);
      if (IsWindow(dlg)) DestroyWindow(dlg);
      give_back_modal_focus(keyboard, owner);
    }
  } cleanup{dlg, owner, s->owner_was_enabled, keyboard};
  if (owner && s->owner_was_enabled) EnableWindow(owner, FALSE);
  // A dialog ended from WM_INITDIALOG is never shown.
  if ((s = dstate(dlg)) && !s->ended) show_built(b, true);
  INT_PTR result = -1;
  for (;;) {
    // Fetched anew in each round, since the message dispatched before may have destroyed the
    // dialog and its state.
    s = dstate(dlg);
    if (!s || !IsWindow(dlg)) break;
    if (s->ended) {
      result = s->result;
      break;
    }
    // With the display gone nobody can answer: the dialog ends as its Cancel would end it.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      result = IDCANCEL;
      break;
    }
    // Nothing is left that could end the dialog, so waiting would last forever. The throw names
    // the dialog by its title, and Cleanup still runs.
    if (modal_loop_stalled())
      throw UnexpectedDialog("unexpected dialog \"" + to_utf8(win(dlg) ? win(dlg)->text : std::wstring()) + "\"");
    // False means the watch was called and no message came. The loop then starts over, so an
    // EndDialog made by the watch is noticed before anything blocks.
    if (!modal_message_waiting("dialog", dlg, dialog_texts(dlg))) continue;
    MSG m{};
    // No window filter, so the thread's other windows keep getting their messages while the dialog
    // is up. 0 means WM_QUIT.
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // The quit goes on to the loop outside.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // TRUE means the message has been dealt with, ordinary dispatch included, so only messages for
    // other windows are dispatched here.
    if (!IsDialogMessageW(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  return result;
}

HWND next_tab(HWND dialog, HWND ctl, bool previous) {
  // The search starts where the control stands among all controls, tab stop or not.
  std::vector<HWND> all;
  tab_order(dialog, all, true);
  auto is_stop = [](HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) != 0; };
  size_t n = all.size();
  // Also true for an empty list, so n is at least 1 below and the modulo is defined.
  if (std::none_of(all.begin(), all.end(), is_stop)) return ctl;
  HWND at = ctl ? listed(all, ctl) : nullptr;
  // Without a starting control the search begins one step outside the list. With n = 5, forward
  // starts at 4 and first tries 0; backward starts at 0 and first tries (0 + 10 - 1) % 5 = 4.
  size_t i = at ? static_cast<size_t>(std::find(all.begin(), all.end(), at) - all.begin()) : (previous ? 0 : n - 1);
  // k runs up to n, so the last one tried is the starting control itself; a lone tab stop finds
  // itself again.
  for (size_t k = 1; k <= n; ++k) {
    HWND h = all[previous ? (i + n * 2 - k) % n : (i + k) % n];
    if (is_stop(h)) return h;
  }
  return ctl;
}

HWND next_group(HWND dialog, HWND ctl, bool previous) {
  if (!ctl || !IsChild(dialog, ctl)) return nullptr;
  Window* p = win(GetParent(ctl));
  if (!p) return nullptr;
  const std::vector<HWND>& kids = p->children;
  auto it = std::find(kids.begin(), kids.end(), ctl);
  if (it == kids.end()) return nullptr;
  // The group runs from the nearest WS_GROUP sibling at or before ctl, or the first child, up to
  // the next WS_GROUP sibling. If a and d carry WS_GROUP among a, b, c, d, then b belongs to {a,
  // b, c}, and the step after c wraps to a.
  size_t start = static_cast<size_t>(it - kids.begin());
  while (start > 0 && !(win(kids[start]) && (win(kids[start])->style & WS_GROUP))) --start;
  size_t end = start + 1;
  while (end < kids.size() && !(win(kids[end]) && (win(kids[end])->style & WS_GROUP))) ++end;
  std::vector<HWND> group;
  for (size_t i = start; i < end; ++i)
    if (usable(win(kids[i])) || kids[i] == ctl) group.push_back(kids[i]);
  if (group.size() <= 1) return ctl;
  auto g = std::find(group.begin(), group.end(), ctl);
  size_t i = static_cast<size_t>(g - group.begin());
  size_t n = group.size();
  return group[previous ? (i + n - 1) % n : (i + 1) % n];
}

// The dialog procedure sees each message first. A nonzero return means it handled the message, and
// the answer comes from DWLP_MSGRESULT unless answers_directly names the message; zero goes on to
// the defaults below.
LRESULT def_dialog(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool ansi) {
  if (DLGPROC proc = dialog_proc(h)) {
    // Keeps an earlier message's result from being returned for this one. Messages sent to the
    // same dialog from inside the procedure clear the slot too, so a procedure has to set
    // DWLP_MSGRESULT right before it returns.
    set_msg_result(h, 0);
    DialogState* s = dstate(h);
    bool proc_ansi = s ? s->ansi : ansi;
    auto r = static_cast<INT_PTR>(
        call_proc_converting(reinterpret_cast<WNDPROC>(proc), h, msg, wp, lp, ansi, proc_ansi));
    // With the window gone the result slot is gone too, so the bare return value has to do.
    if (!IsWindow(h)) return r;
    if (r) return answers_directly(msg) ? r : msg_result(h);
    // For this message FALSE is an answer, not "unhandled": build_dialog reads it as "focus
    // already set".
    if (msg == WM_INITDIALOG) return r;
  }
  DialogState* s = dstate(h);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // Sent to the dialog itself, so its procedure can choose the background brush.
      auto brush = reinterpret_cast<HBRUSH>(send_message(h, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(h), false));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc{};
      GetClientRect(h, &rc);
      FillRect(dc, &rc, brush);
      return 1;
    }
    case WM_ACTIVATE:
      if (!s) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Focus outside the dialog, or none at all, leaves the control noted before.
        if (f && IsChild(h, f)) s->saved_focus = f;
      } else {
        // The control left as it was, its selection kept, so typing goes on there; only the
        // first control, taken when none was left, gets its text selected.
        HWND f = s->saved_focus;
        if (f && IsWindow(f) && IsChild(h, f)) SetFocus(f);
        else if ((f = GetNextDlgTabItem(h, nullptr, FALSE))) focus_control(f);
        else SetFocus(h);
      }
      return 0;
    case WM_SETFOCUS: {
      if (!s) break;
      HWND f = s->saved_focus;
      if (!f || !IsWindow(f) || !IsChild(h, f)) f = GetNextDlgTabItem(h, nullptr, FALSE);
      // When the dialog itself gets the focus it passes it on to a control; with no control to
      // take it, the dialog keeps it.
      if (f && f != h) focus_control(f);
      return 0;
    }
    case WM_CLOSE:
      // Closing acts as a click on Cancel and destroys nothing here; what happens is up to whoever
      // handles the command.
      press(h, IDCANCEL, find_item(h, IDCANCEL));
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lp makes wp the window to focus; otherwise wp is a direction,
      // nonzero for the previous control.
      HWND to = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(h, GetFocus(), wp != 0);
      if (to) focus_control(to);
      if (s && to) s->saved_focus = to;
      return 0;
    }
    case DM_GETDEFID:
      if (s && s->def_id) return MAKELRESULT(s->def_id, DC_HASDEFID);
      return 0;
    case DM_SETDEFID: {
      if (!s) return FALSE;
      // The push buttons show which one is the default.
      if (HWND old = s->def_id ? find_item(h, s->def_id) : nullptr)
        if (dlgcode(old, nullptr) & DLGC_DEFPUSHBUTTON) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      // The old button is reset before the new one is marked, so setting the same id again leaves
      // that button as the default.
      s->def_id = static_cast<WORD>(wp);
      if (HWND now = find_item(h, static_cast<int>(wp)))
        if (dlgcode(now, nullptr) & DLGC_UNDEFPUSHBUTTON) SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case DM_REPOSITION: {
      RECT wr{}, work{};
      GetWindowRect(h, &wr);
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      // Moves the dialog back onto the work area; one that is too large keeps its left and top
      // edges visible.
      int x = std::clamp<int>(wr.left, work.left, std::max<int>(work.left, work.right - (wr.right - wr.left)));
      int y = std::clamp<int>(wr.top, work.top, std::max<int>(work.top, work.bottom - (wr.bottom - wr.top)));
      SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY:
      // The state holds the dialog's only record of its font, so the font goes before the state.
      if (s && s->font) DeleteObject(s->font);
      controls::drop_state(h);
      break;
    default:
      break;
  }
  // Chosen by how this message came in, not by the dialog procedure's character set.
  return ansi ? DefWindowProcA(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

namespace {

// One watch shared by all modal loops. As a local static it is made on first use, so it can be set
// at any time during startup.
ModalLoopWatch& modal_loop_watch() {
  static ModalLoopWatch watch;
  return watch;
}

}  // namespace

// Without a watch it returns at once and the caller blocks in GetMessageW. With one it waits up to
// 100 ms, and after a wait without input it calls the watch and returns false, so the caller
// checks its own end condition before waiting again.
bool modal_message_waiting(const char* kind, HWND window, const std::wstring& text) {
  // Often enough that a guard's limit is kept to a tenth of a second, seldom enough to cost nothing.
  constexpr DWORD kWatchPeriodMs = 100;
  if (!modal_loop_watch()) return true;
  if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kWatchPeriodMs, QS_ALLINPUT) != WAIT_TIMEOUT) return true;
  // A copy: the watch may set another (or none) while it runs.
  const ModalLoopWatch watch = modal_loop_watch();
  const Window* w = win(window);
  watch(ModalLoopWait{kind, to_utf8(w ? w->text : std::wstring()), to_utf8(text)});
  return false;
}

// True only on the headless backend, when no event, no queued message and no timer is left that
// could wake the loop.
bool modal_loop_stalled() {
  auto* hb = dynamic_cast<headless::HeadlessBackend*>(backend());
  if (!hb) return false;
  auto idle = [&] {
    return hb->pending_events() == 0 && queue_idle(*current_queue()) && Clock::instance().next_deadline() == kNoDeadline;
  };
  if (!idle()) return false;
  hb->wait(Backend::kNoTimeout);  // runs the desktop's idle hook, which may still answer
  // Takes in whatever the wait brought, so an answer given by the idle hook isn't mistaken for a
  // stall.
  process_raw_events(*current_queue());
  return idle();
}

LRESULT dialog_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return def_dialog(h, msg, wp, lp, false); }

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

bool plat::headless_loop_stalled() { return modal_loop_stalled(); }

// An empty watch turns the watching off again.
void plat::set_modal_loop_watch(ModalLoopWatch watch) { modal_loop_watch() = std::move(watch); }

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_dialog(dialog, msg, wparam, lparam, true);
}
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  return def_dialog(dialog, msg, wparam, lparam, false);
}

// The A and W forms differ only in the character set recorded for the dialog procedure; the
// template is passed on unchanged.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  return create_modeless(instance, tmpl, parent, proc, init, true);
}
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  return create_modeless(instance, tmpl, parent, proc, init, false);
}
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  auto t = load_template(instance, name);
  return t ? create_modeless(instance, &*t, parent, proc, init, true) : nullptr;
}
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  auto t = load_template(instance, name);
  return t ? create_modeless(instance, &*t, parent, proc, init, false) : nullptr;
}
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  return run_modal(instance, tmpl, parent, proc, init, true);
}
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM init) {
  return run_modal(instance, tmpl, parent, proc, init, false);
}
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  auto t = load_template(instance, name);
  // load_template has set the last error when the template is not found.
  return t ? run_modal(instance, &*t, parent, proc, init, true) : -1;
}
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  auto t = load_template(instance, name);
  return t ? run_modal(instance, &*t, parent, proc, init, false) : -1;
}

// Only records the result and hides a modal dialog; run_modal destroys it once its loop sees the
// flag. A second call before that replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = dstate(dialog);
  if (!s) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  s->ended = true;
  s->result = result;
  if (s->modal) {
    // The owner takes over before the dialog goes, so the activation returns to it.
    if (s->owner && s->owner_was_enabled) EnableWindow(s->owner, TRUE);
    // EnableWindow sends messages that may destroy the dialog, so the state is fetched again.
    // Clearing the flag keeps a second EndDialog from enabling the owner once more.
    if ((s = dstate(dialog))) s->owner_was_enabled = false;
    ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}

namespace {

// Returns TRUE for every message to the dialog or a window inside it, whether it was used as a
// navigation key or dispatched at the end. The caller must not dispatch such a message again.
BOOL is_dialog_message(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  HWND target = msg->hwnd;
  if (!target || (target != dialog && !IsChild(dialog, target))) return FALSE;
  bool handled = false;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = dlgcode(target, msg);
      // The control wants this key for itself, so it goes through ordinary dispatch.
      if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), shift)) {
            focus_control(next);
            if (DialogState* s = dstate(dialog)) s->saved_focus = next;
          }
          // Tab is used up even when there is no control to move to.
          handled = true;
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          std::vector<HWND> all;
          tab_order(dialog, all, true);
          // The focus may sit inside a compound control, such as the edit of a combo box; the
          // group step has to start from the listed control.
          HWND from = listed(all, GetFocus());
          HWND next = from ? GetNextDlgGroupItem(dialog, from, msg->wParam == VK_LEFT || msg->wParam == VK_UP) : nullptr;
          if (next && next != from) {
            focus_control(next);
            // A radio button reached by an arrow is also clicked, so the selection moves with the
            // focus.
            if (IsWindow(next) && (dlgcode(next, nullptr) & DLGC_RADIOBUTTON)) SendMessageW(next, BM_CLICK, 0, 0);
          }
          handled = true;
          break;
        }
        case VK_RETURN:
          enter_key(dialog);
          handled = true;
          break;
        case VK_ESCAPE:
          press(dialog, IDCANCEL, find_item(dialog, IDCANCEL));
          handled = true;
          break;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = dlgcode(target, msg);
      if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS)) break;
      // The key-down already does the work for Tab, Return and Escape (27), so their characters go
      // no further.
      if (msg->wParam == L'\t' || msg->wParam == L'\r' || msg->wParam == 27) {
        handled = true;
        break;
      }
      // A plain letter works as a mnemonic only when the target did not ask for characters; this
      // keeps letters typed into an edit control out of the search. WM_SYSCHAR below skips that
      // question.
      handled = msg->wParam >= 32 && mnemonic(dialog, static_cast<wchar_t>(msg->wParam));
      break;
    }
    case WM_SYSCHAR:
      handled = msg->wParam >= 32 && mnemonic(dialog, static_cast<wchar_t>(msg->wParam));
      break;
    default:
      break;
  }
  if (!handled) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
  return TRUE;
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) { return is_dialog_message(dialog, msg); }
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) { return is_dialog_message(dialog, msg); }

HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous) {
  if (!IsWindow(dialog)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  return next_tab(dialog, ctl, previous != 0);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous) {
  if (!IsWindow(dialog)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  return next_group(dialog, ctl, previous != 0);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND c = GetDlgItem(dialog, id);
  // A missing control gives 0, which a caller can't tell from a control that answered 0.
  return c ? SendMessageA(c, msg, wparam, lparam) : 0;
}
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wparam, lparam) : 0;
}
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // The caller gets an empty string, not old buffer contents, when the control doesn't exist.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, buffer, size));
}
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, buffer, size));
}
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::wstring t = is_signed ? std::to_wstring(static_cast<int32_t>(value)) : std::to_wstring(value);
  return SetDlgItemTextW(dialog, id, t.c_str());
}
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // Set first, so every early return below reports a failure; this is what separates an invalid
  // text from a real 0.
  if (translated) *translated = FALSE;
  wchar_t buf[64]{};
  if (!GetDlgItemTextW(dialog, id, buf, 64)) return 0;
  std::wstring t(buf);
  size_t i = 0;
  while (i < t.size() && std::iswspace(t[i])) ++i;
  bool negative = false;
  if (is_signed && i < t.size() && t[i] == L'-') {
    negative = true;
    ++i;
  }
  if (i >= t.size() || !std::iswdigit(t[i])) return 0;
  uint64_t v = 0;
  for (; i < t.size() && std::iswdigit(t[i]); ++i) {
    v = v * 10 + static_cast<uint64_t>(t[i] - L'0');
    // Checked after each digit, so v stays small enough that the next multiplication can't
    // overflow 64 bits. The signed limit is one above the largest positive value, to let
    // "-2147483648" through.
    if (v > (is_signed ? 0x80000000ull : 0xFFFFFFFFull)) return 0;  // out of range: not translated
  }
  while (i < t.size() && std::iswspace(t[i])) ++i;
  // Anything but white space after the digits fails the whole text, as in "12a".
  if (i != t.size()) return 0;
  // 2147483648 is allowed only with a minus sign.
  if (is_signed && !negative && v > 0x7FFFFFFFull) return 0;
  if (translated) *translated = TRUE;
  // A negative value comes back as its 32-bit pattern: "-5" gives 0xFFFFFFFB.
  return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}
UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog) || first > last) return FALSE;
  // Ids in the range without a control are passed over. A check outside the range leaves all of
  // them unchecked.
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dialog, id)) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return FALSE;
  DialogState* s = dstate(dialog);
  if (!s) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  // The same scaling that build_dialog uses for the controls, so mapped rectangles line up with
  // them. With a base of 8 by 16, a right edge of 50 becomes 100 and a bottom edge of 14 becomes
  // 28.
  rect->left = MulDiv(rect->left, s->base.cx, 4);
  rect->right = MulDiv(rect->right, s->base.cx, 4);
  rect->top = MulDiv(rect->top, s->base.cy, 8);
  rect->bottom = MulDiv(rect->bottom, s->base.cy, 8);
  return TRUE;
}
LONG GetDialogBaseUnits() {
  // Measured from the system font, so it matches only dialogs that use that font; MapDialogRect
  // uses the dialog's own. The width is in the low word, the height in the high word.
  SIZE b = system_base_units();
  return static_cast<LONG>(MAKELONG(b.cx, b.cy));
}

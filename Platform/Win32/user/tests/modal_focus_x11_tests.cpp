// The keyboard after a modal run, on an X server of the test's own: a person clicks into a field
// of a palette, of a dialog or into a document window, opens a dialog or a message box from
// there, ends it with real keys or the close box, and types on with no click first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "win32_user.h"
#include "x_server_fixture.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Bool

namespace {

using namespace std::chrono_literals;
using ModalFocusOnScreen = user_test::OnOwnXServer;

constexpr int kField = 10;

enum class Opener { PaletteField, DocumentWindow, FieldOfADialogBox };
enum class Run { DialogBox, MessageBox };
enum class Ending { Escape, Return, CloseBox };

// Shared by the person's thread and the interface thread.
std::atomic<bool> g_open_requested{false};  // the person asks for the modal run
std::atomic<bool> g_modal_up{false};
std::atomic<bool> g_outer_up{false};
std::atomic<bool> g_done{false};             // the person has typed on
std::atomic<int> g_close_x{0}, g_close_y{0};  // the modal window's close box
std::atomic<int> g_aim_x{0}, g_aim_y{0};      // where the person clicks first
Run g_run = Run::DialogBox;
std::wstring g_document_keys;
std::wstring g_outer_typed;
HWND g_outer_focus = nullptr;
HWND g_outer_field = nullptr;
HWND g_owner = nullptr;  // the run's owner; the active window when null

// A dialog box with a field of its own, first in its tab order, and OK and Cancel.
DLGTEMPLATE dialog_template(const wchar_t* title, int16_t x) {
  DLGTEMPLATE t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.x = x, t.y = 60, t.cx = 160, t.cy = 70;
  t.title = title;
  t.font = DLGTEMPLATE::Font{8, 0, false, 0, L"MS Shell Dlg"};
  user_test::add_dialog_item(t, L"EDIT", kField, WS_BORDER | ES_AUTOHSCROLL, 5, 5, 150, 12);
  user_test::add_dialog_item(t, L"BUTTON", IDOK, BS_DEFPUSHBUTTON, 50, 50, 50, 14);
  user_test::add_dialog_item(t, L"BUTTON", IDCANCEL, BS_PUSHBUTTON, 105, 50, 50, 14);
  return t;
}

// Where a person clicks to close the window: the middle of its close box.
void note_close_box(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  for (int y = r.top; y < r.top + 40; ++y)
    for (int x = r.right - 1; x > r.right - 60; --x)
      if (SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        g_close_x = x - 6, g_close_y = y + 6;
        return;
      }
}

INT_PTR CALLBACK inner_dialog(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    note_close_box(h);
    g_modal_up = true;
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

void open_the_run(HWND opener) {
  if (g_run == Run::MessageBox) {
    g_modal_up = true;
    MessageBoxW(opener, L"Are you sure?", L"Question", MB_OKCANCEL);
  } else {
    DLGTEMPLATE t = dialog_template(L"Inner", 200);
    DialogBoxIndirectParamW(nullptr, &t, opener, inner_dialog, 0);
  }
  g_modal_up = false;
}

void CALLBACK open_when_asked(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_open_requested.exchange(false)) return;
  open_the_run(g_owner ? g_owner : GetActiveWindow());
}

void aim_at(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  g_aim_x = (r.left + r.right) / 2, g_aim_y = (r.top + r.bottom) / 2;
}

// The outer dialog box of the nested case: the person works in its field, and once they have
// typed on the dialog notes what its field holds and ends.
INT_PTR CALLBACK outer_dialog(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    aim_at(GetDlgItem(h, kField));
    SetTimer(h, 1, 20, nullptr);
    g_outer_up = true;
    return TRUE;
  }
  if (msg == WM_TIMER && wp == 1 && g_done) {
    KillTimer(h, 1);
    wchar_t text[32]{};
    GetDlgItemTextW(h, kField, text, 32);
    g_outer_typed = text;
    g_outer_focus = GetFocus();
    g_outer_field = GetDlgItem(h, kField);
    EndDialog(h, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

LRESULT CALLBACK document_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) SetFocus(h);
  if (msg == WM_CHAR) g_document_keys += static_cast<wchar_t>(wp);
  return DefWindowProcW(h, msg, wp, lp);
}

void register_classes() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = L"TestFrame";
  RegisterClassW(&wc);
  wc.lpszClassName = L"TestPalette";
  RegisterClassW(&wc);
  wc.lpfnWndProc = document_proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = L"TestDocument";
  RegisterClassW(&wc);
}

struct Case {
  const char* name;
  Opener opener;
  Run run;
  Ending ending;
};

// The person's side: real pointer and keys on the server.
class Person {
 public:
  explicit Person(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~Person() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool connected() const { return dpy_ != nullptr; }
  void click(int x, int y) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, 0);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XTestFakeButtonEvent(dpy_, 1, False, 20);
    XFlush(dpy_);
    std::this_thread::sleep_for(200ms);
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 10);
    XFlush(dpy_);
    std::this_thread::sleep_for(40ms);
  }

 private:
  Display* dpy_;
};

bool wait_until(const std::atomic<bool>& flag, bool value) {
  for (int i = 0; i < 150 && flag != value; ++i) std::this_thread::sleep_for(20ms);
  return flag == value;
}

TEST_F(ModalFocusOnScreen, TypingGoesOnWhereItWentBeforeTheModalRun) {
  const Case cases[] = {
      {"dialog box from a palette's field, Escape", Opener::PaletteField, Run::DialogBox, Ending::Escape},
      {"dialog box from a palette's field, Return", Opener::PaletteField, Run::DialogBox, Ending::Return},
      {"dialog box from a palette's field, close box", Opener::PaletteField, Run::DialogBox, Ending::CloseBox},
      {"message box from a palette's field, Return", Opener::PaletteField, Run::MessageBox, Ending::Return},
      {"dialog box from a document window, Escape", Opener::DocumentWindow, Run::DialogBox, Ending::Escape},
      {"message box from a document window, Escape", Opener::DocumentWindow, Run::MessageBox, Ending::Escape},
      {"dialog box from a field of a dialog box, Return", Opener::FieldOfADialogBox, Run::DialogBox, Ending::Return},
      {"dialog box from a field of a dialog box, close box", Opener::FieldOfADialogBox, Run::DialogBox,
       Ending::CloseBox},
  };
  register_classes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_run = c.run;
    g_document_keys.clear();
    g_outer_typed.clear();
    g_outer_focus = nullptr, g_outer_field = nullptr;
    g_open_requested = false, g_modal_up = false, g_outer_up = false, g_done = false;
    g_close_x = 0, g_close_y = 0;
    HWND frame = CreateWindowExW(0, L"TestFrame", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND document = CreateWindowExW(0, L"TestDocument", L"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 300, frame, nullptr,
                                    nullptr, nullptr);
    HWND palette = CreateWindowExW(WS_EX_TOOLWINDOW, L"TestPalette", L"Palette", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                   720, 40, 220, 90, frame, nullptr, nullptr, nullptr);
    HWND palette_field = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 5,
                                         180, 22, palette, reinterpret_cast<HMENU>(kField), nullptr, nullptr);
    ASSERT_TRUE(frame && document && palette && palette_field);
    SetActiveWindow(frame);
    // The program's dialogs are owned by its frame, whichever window they were opened from.
    g_owner = c.opener == Opener::FieldOfADialogBox ? nullptr : frame;
    aim_at(c.opener == Opener::PaletteField ? palette_field : document);

    Person person(server_.display());
    ASSERT_TRUE(person.connected());
    std::atomic<bool> run_seen{false}, run_gone{false};
    std::thread hands([&] {
      std::this_thread::sleep_for(300ms);
      if (c.opener != Opener::FieldOfADialogBox || wait_until(g_outer_up, true)) {
        person.click(g_aim_x, g_aim_y);
        person.key(XK_a);
        g_open_requested = true;
        run_seen = wait_until(g_modal_up, true);
        std::this_thread::sleep_for(200ms);
        switch (c.ending) {
          case Ending::Escape: person.key(XK_Escape); break;
          case Ending::Return: person.key(XK_Return); break;
          case Ending::CloseBox: person.click(g_close_x, g_close_y); break;
        }
        run_gone = wait_until(g_modal_up, false);
        std::this_thread::sleep_for(200ms);
        person.key(XK_b);
        person.key(XK_c);
        std::this_thread::sleep_for(200ms);
      }
      g_done = true;
    });
    const UINT_PTR opener = SetTimer(nullptr, 0, 10, open_when_asked);
    std::wstring typed;
    HWND focus_after = nullptr;
    HWND typed_into = c.opener == Opener::PaletteField ? palette_field : document;
    if (c.opener == Opener::FieldOfADialogBox) {
      DLGTEMPLATE t = dialog_template(L"Outer", 10);
      DialogBoxIndirectParamW(nullptr, &t, frame, outer_dialog, 0);
      typed = g_outer_typed;
      focus_after = g_outer_focus;
      typed_into = g_outer_field;
    } else {
      MSG m{};
      while (!g_done && GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      wchar_t text[32]{};
      GetWindowTextW(palette_field, text, 32);
      typed = text;
      focus_after = GetFocus();
    }
    hands.join();
    KillTimer(nullptr, opener);
    EXPECT_TRUE(run_seen);
    EXPECT_TRUE(run_gone);
    EXPECT_NE(focus_after, nullptr);
    EXPECT_EQ(focus_after, typed_into);
    EXPECT_EQ(c.opener == Opener::DocumentWindow ? g_document_keys : typed, L"abc");
    DestroyWindow(palette);
    DestroyWindow(frame);
  }
}

}  // namespace

// A real message box on an X server of the test's own, looked at while it waits for its answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "user_answers.h"
#include "user_metrics.h"
#include "win32_user.h"
#include "x_server_fixture.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Bool

namespace {

using MessageBoxOnScreen = user_test::OnOwnXServer;

RECT g_box_rect{};
bool g_box_seen = false;

// Runs inside the box's own loop: measures the box, then answers it as a user would.
void look_at_the_box(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"MessageBoxWindow", nullptr);
  if (!box) return;
  KillTimer(nullptr, timer);
  g_box_seen = GetWindowRect(box, &g_box_rect) != FALSE;
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
}

// A file name far wider than a box (one unbroken word) is broken across lines, so the box stays
// its usual width on the screen and the words around the name can be read.
TEST_F(MessageBoxOnScreen, ALongUnbrokenNameIsBrokenInsideTheBox) {
  const std::wstring name(270, L'L');
  const std::wstring text = L"The file \"" + name + L".rif\" could not be created.";
  for (const std::wstring& shown : {std::wstring(L"A short message."), text}) {
    g_box_seen = false;
    SetTimer(nullptr, 0, 50, look_at_the_box);
    EXPECT_EQ(MessageBoxW(nullptr, shown.c_str(), L"Brisal", MB_OK), IDOK);
    ASSERT_TRUE(g_box_seen);
    const int width = g_box_rect.right - g_box_rect.left;
    EXPECT_LE(width, 480) << "the box is as wide as its longest line";
    EXPECT_LE(g_box_rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(g_box_rect.left, 0);
  }
}


// A chooser-like dialog whose OK asks a question, worked by real keys and clicks on the server.
namespace focus_back {

constexpr int kNameField = 10, kList = 11;
std::atomic<int> g_asked{0};
std::atomic<bool> g_box_up{false};

INT_PTR CALLBACK asking_dialog(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    ++g_asked;
    MessageBoxW(h, L"name.rif already exists.\nDo you want to replace it?", L"Save", MB_YESNO | MB_ICONWARNING);
    return TRUE;
  }
  return FALSE;
}

void watch_for_the_box(HWND, UINT, UINT_PTR, DWORD) {
  g_box_up = FindWindowW(L"MessageBoxWindow", nullptr) != nullptr;
}

DLGTEMPLATE chooser_template() {
  DLGTEMPLATE t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.x = 10, t.y = 10, t.cx = 200, t.cy = 120;
  t.title = L"Save";
  t.font = DLGTEMPLATE::Font{8, 0, false, 0, L"MS Shell Dlg"};
  // The file list comes first in the tab order, as in a chooser: the name field has the focus
  // only because the person clicked into it.
  user_test::add_dialog_item(t, L"LISTBOX", kList, WS_BORDER, 5, 5, 190, 60);
  user_test::add_dialog_item(t, L"EDIT", kNameField, WS_BORDER | ES_AUTOHSCROLL, 5, 75, 190, 12);
  user_test::add_dialog_item(t, L"BUTTON", IDOK, BS_DEFPUSHBUTTON, 90, 100, 50, 14);
  return t;
}

}  // namespace focus_back

// The name field that had the keyboard when the question came up has it again once the question
// is answered: what the person types next goes into the name, with no click first.
TEST_F(MessageBoxOnScreen, TheFocusGoesBackToTheFieldThatHadItWhenTheBoxCloses) {
  using namespace focus_back;
  using namespace std::chrono_literals;
  g_asked = 0;
  DLGTEMPLATE t = chooser_template();
  HWND dlg = CreateDialogIndirectParamW(nullptr, &t, nullptr, asking_dialog, 0);
  ASSERT_NE(dlg, nullptr);
  HWND field = GetDlgItem(dlg, kNameField);
  RECT fr{};
  GetWindowRect(field, &fr);
  Display* dpy = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(dpy, nullptr);
  auto key = [&](KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 10);
    XFlush(dpy);
    std::this_thread::sleep_for(40ms);
  };
  std::atomic<bool> box_seen{false}, box_gone{false};
  std::thread person([&] {
    std::this_thread::sleep_for(300ms);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), (fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 20);
    XFlush(dpy);
    std::this_thread::sleep_for(200ms);
    key(XK_a);
    key(XK_Return);
    for (int i = 0; i < 100 && !g_box_up; ++i) std::this_thread::sleep_for(20ms);
    box_seen = g_box_up.load();
    key(XK_Tab);
    key(XK_Return);
    for (int i = 0; i < 100 && g_box_up; ++i) std::this_thread::sleep_for(20ms);
    box_gone = !g_box_up;
    std::this_thread::sleep_for(200ms);
    key(XK_b);
    key(XK_c);
  });
  SetTimer(nullptr, 0, 10, watch_for_the_box);
  const UINT_PTR end = SetTimer(nullptr, 0, 3500, nullptr);
  MSG m{};
  while (GetMessageW(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER && m.wParam == end) break;
    if (!IsDialogMessageW(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  person.join();
  XCloseDisplay(dpy);
  EXPECT_EQ(g_asked, 1);
  EXPECT_TRUE(box_seen);
  EXPECT_TRUE(box_gone);
  EXPECT_EQ(GetFocus(), field);
  wchar_t typed[32]{};
  GetWindowTextW(field, typed, 32);
  EXPECT_STREQ(typed, L"abc");
  DestroyWindow(dlg);
}

// A modal loop watch is told of a box or dialog that waits with nothing to do, and the session's
// end it announces ends the wait as the display's loss would: nothing holds the caller for ever.
namespace watched {

INT_PTR CALLBACK plain_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace watched

TEST_F(MessageBoxOnScreen, AWatchedModalLoopThatNobodyAnswersEndsAtTheSessionsEnd) {
  struct Case {
    const char* kind;
    std::function<INT_PTR()> show;
    INT_PTR ended_with;
    const char* title;
    const char* text;
  };
  DLGTEMPLATE t = focus_back::chooser_template();
  t.title = L"Nobody answers";
  t.items.resize(1);
  t.items[0].window_class = L"STATIC";
  t.items[0].text.text = L"Is anyone there?";
  const Case cases[] = {
      {"message box", [] { return INT_PTR{MessageBoxW(nullptr, L"Is anyone there?", L"Nobody answers", MB_OKCANCEL)}; },
       IDCANCEL, "Nobody answers", "Is anyone there?"},
      {"dialog", [&] { return DialogBoxIndirectParamW(nullptr, &t, nullptr, watched::plain_dialog, 0); }, IDCANCEL,
       "Nobody answers", "Is anyone there?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<plat::ModalLoopWait> told;
    plat::set_modal_loop_watch([&](const plat::ModalLoopWait& waiting) {
      told.push_back(waiting);
      if (told.size() == 3) plat::announce_session_end();  // a few idle passes, as a guard's limit
    });
    const INT_PTR answer = c.show();
    plat::set_modal_loop_watch(nullptr);
    plat::reset_system_metrics();
    EXPECT_EQ(answer, c.ended_with);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].kind, c.kind);
    EXPECT_EQ(told[0].title, c.title);
    EXPECT_EQ(told[0].text, c.text);
  }
  // Without a watch the loops are left to wait for their messages, as in a person's runs.
  SetTimer(nullptr, 0, 50, look_at_the_box);
  g_box_seen = false;
  EXPECT_EQ(MessageBoxW(nullptr, L"Answered", L"Brisal", MB_OK), IDOK);
  EXPECT_TRUE(g_box_seen);
}

}  // namespace

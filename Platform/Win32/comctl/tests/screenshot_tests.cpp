// A dialog with one control of each class, drawn on the headless desktop and on a real X server:
// the window core draws both, so the screen of the X server shows exactly the pixels of the
// headless screen. The two pictures are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR, else the test's scratch folder). The X side runs only when
// BRISAL_X11_TEST_DISPLAY names a display (CI starts Xvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "desktop.h"
#include "headless/headless_backend.h"
#include "png_image.h"
#include "user_session.h"
#include "win32_comctl.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef CursorShape
#undef Status

namespace {

constexpr POINT kAt{40, 40};  // where the dialog goes on the screen

// Builds the template in memory. Positions and sizes are dialog units, turned into pixels by way
// of the dialog font. The ids 100 to 114 tie the items to fill, which addresses them by number, so
// the two must change together.
DLGTEMPLATE every_class() {
  DLGTEMPLATE t;
  // Without DS_SETFONT the font given below would not apply. WS_VISIBLE is left out, so the dialog
  // stays hidden until show_dialog has moved it.
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 260;
  t.cy = 170;
  t.title = L"Every class";
  t.font = DLGTEMPLATE::Font{8, 0, false, 0, L"MS Shell Dlg"};
  auto add = [&](const wchar_t* cls, const wchar_t* text, uint32_t id, uint32_t style, int16_t x, int16_t y, int16_t cx,
                 int16_t cy) {
    DLGTEMPLATE::Item i;
    i.window_class = cls;
    i.text.text = text;
    i.id = id;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    t.items.push_back(i);
  };
  add(L"Button", L"Options", 100, BS_GROUPBOX, 5, 5, 120, 62);
  add(L"Button", L"&Check box", 101, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 16, 100, 10);
  // WS_GROUP starts the group at this radio button; the next one lacks it and so belongs to the
  // same group.
  add(L"Button", L"&Radio one", 102, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 30, 100, 10);
  add(L"Button", L"Radio &two", 103, BS_AUTORADIOBUTTON, 12, 44, 100, 10);
  add(L"Static", L"A static &label:", 104, SS_LEFT, 132, 8, 60, 8);
  add(L"Edit", L"Edit text", 105, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 132, 18, 120, 12);
  add(L"Edit", L"Read only", 106, WS_BORDER | ES_READONLY | ES_CENTER, 132, 34, 120, 12);
  add(L"Static", L"", 107, SS_ETCHEDFRAME, 132, 52, 120, 2);
  // The height of 80 includes the drop-down list, not just the closed box, which is why the list
  // box can start at 92.
  add(L"ComboBox", L"", 108, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 74, 120, 80);
  add(L"ComboBox", L"", 109, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 132, 74, 120, 80);
  add(L"ListBox", L"", 110, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 5, 92, 120, 40);
  add(L"ScrollBar", L"", 111, SBS_HORZ, 132, 92, 120, 10);
  add(TRACKBAR_CLASSW, L"", 112, TBS_AUTOTICKS | WS_TABSTOP, 132, 106, 120, 18);
  add(WC_TABCONTROLW, L"", 113, WS_TABSTOP, 5, 136, 120, 28);
  add(L"Static", L"", 114, SS_ICON, 132, 130, 20, 20);
  add(L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 160, 150, 44, 14);
  add(L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 208, 150, 44, 14);
  return t;
}

INT_PTR CALLBACK fill(HWND h, UINT msg, WPARAM, LPARAM) {
  // FALSE leaves the other messages to the dialog manager's default handling.
  if (msg != WM_INITDIALOG) return FALSE;
  CheckDlgButton(h, 101, BST_CHECKED);
  CheckRadioButton(h, 102, 103, 102);
  for (const wchar_t* s : {L"First", L"Second", L"Third"}) {
    SendDlgItemMessageW(h, 108, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageW(h, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageW(h, 110, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // Selections count from 0, so the combo box shows "Second" and the list box below marks "Third".
  SendDlgItemMessageW(h, 108, CB_SETCURSEL, 1, 0);
  SetDlgItemTextW(h, 109, L"Typed");
  SendDlgItemMessageW(h, 110, LB_SETCURSEL, 2, 0);
  // Range 0 to 100 with a page of 20 and the position 30, so the thumb has a visible size and
  // stands away from both ends.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
  SetScrollInfo(GetDlgItem(h, 111), SB_CTL, &si, TRUE);
  SendDlgItemMessageW(h, 112, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendDlgItemMessageW(h, 112, TBM_SETPOS, TRUE, 4);
  wchar_t one[] = L"Tab one", two[] = L"Tab two";
  TCITEMW item{TCIF_TEXT, 0, 0, one, 0, 0, 0};
  SendDlgItemMessageW(h, 113, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = two;
  SendDlgItemMessageW(h, 113, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
  SendDlgItemMessageW(h, 114, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_WARNING)), 0);
  // The focus on a button: no caret blinks into the pictures.
  SetFocus(GetDlgItem(h, IDOK));
  // FALSE tells the dialog manager that the focus is already set. With TRUE it would move the
  // focus to the first tab stop and undo the call above.
  return FALSE;
}

// The handles belong to the caller, which destroys the tip before the dialog that owns it. The
// rectangle is in screen coordinates.
struct Shown {
  HWND dialog = nullptr;
  HWND tip = nullptr;
  RECT rect{};
};

// The dialog and a tracking tooltip over it.
Shown show_dialog() {
  Shown s;
  // Registers the trackbar, tab and tooltip classes. This comes before the dialog is created,
  // since its template names two of them.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  DLGTEMPLATE t = every_class();
  s.dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, fill, 0);
  SetWindowPos(s.dialog, nullptr, kAt.x, kAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(s.dialog, SW_SHOWNORMAL);
  // Read after the move, because the tooltip position and the area cut from the screen are both
  // derived from it.
  GetWindowRect(s.dialog, &s.rect);
  s.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, s.dialog, nullptr,
                          nullptr, nullptr);
  wchar_t text[] = L"A tooltip";
  // A tracking tooltip with TTF_ABSOLUTE stands exactly where TTM_TRACKPOSITION puts it. Neither
  // the mouse nor a delay is involved, so it is in the same place in both pictures.
  TOOLINFOW ti{sizeof(ti), TTF_TRACK | TTF_ABSOLUTE, s.dialog, 1, {}, nullptr, text, 0, nullptr};
  SendMessageW(s.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(s.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(s.rect.left + 200, s.rect.top + 60));
  SendMessageW(s.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  return s;
}

// Right and bottom are exclusive. The top byte of a pixel is dropped and the rest is stored as
// red, green, blue: 0xFF336699 becomes 33, 66, 99 in hex.
plat::test::RgbImage crop(const plat::headless::Image& screen, const RECT& r) {
  plat::test::RgbImage out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      uint32_t p = screen.at(x, y);
      out.rgb.push_back(static_cast<uint8_t>(p >> 16));
      out.rgb.push_back(static_cast<uint8_t>(p >> 8));
      out.rgb.push_back(static_cast<uint8_t>(p));
    }
  return out;
}

// An empty variable counts as unset. The slash is added only to the folder from the variable,
// since TempDir already ends in a separator.
std::string picture_dir() {
  const char* d = std::getenv("BRISAL_SCREENSHOT_DIR");
  return d && *d ? std::string(d) + "/" : ::testing::TempDir();
}

// Reads from the root window, so the tooltip lying over the dialog is in the picture too. Pixels
// are taken as 0xRRGGBB, which presumes a display of that layout.
plat::test::RgbImage x_screen(Display* dpy, const RECT& r) {
  plat::test::RgbImage out;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                          static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  // An empty picture stands for a failed grab; its size then differs from the headless one, and
  // the caller tries again.
  if (!img) return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      out.rgb.push_back(static_cast<uint8_t>(p >> 16));
      out.rgb.push_back(static_cast<uint8_t>(p >> 8));
      out.rgb.push_back(static_cast<uint8_t>(p));
    }
  XDestroyImage(img);
  return out;
}

// Handles messages for a span of real time, since the X side runs without the virtual clock. The
// short sleep keeps the loop from using a whole processor while the queue is empty.
void pump_real(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(Screenshot, DialogWithEveryClassLooksTheSameOnBothBackends) {
  plat::test::RgbImage headless_picture;
  RECT rect{};
  {
    plat::test::DesktopConfig config;
    config.screen = {640, 480};
    // The same colour the X root window gets later, so that any background inside the rectangle
    // matches as well.
    config.desktop_color = 0xFF336699;
    plat::test::Desktop desktop(config);
    Shown s = show_dialog();
    desktop.run_until_idle();
    rect = s.rect;
    headless_picture = crop(desktop.screen_image(), rect);
    ASSERT_TRUE(plat::test::write_png(picture_dir() + "every_class_headless.png", headless_picture));
    // A dialog of many parts, not an empty frame: the face, frames, texts, selections.
    std::set<uint32_t> colours;
    // Packs each three bytes into one number; the set then holds the distinct colours of the
    // picture.
    for (size_t i = 0; i + 2 < headless_picture.rgb.size(); i += 3)
      colours.insert((headless_picture.rgb[i] << 16) | (headless_picture.rgb[i + 1] << 8) | headless_picture.rgb[i + 2]);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_TRUE(colours.count(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) || colours.count(0xC0C0C0) || colours.count(0xF0F0F0));
    // The windows go while their desktop still exists, as the block ends right after.
    DestroyWindow(s.tip);
    DestroyWindow(s.dialog);
  }
  const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
  // The headless half has run and been checked by now, so skipping leaves out only the comparison.
  if (!display || !*display) GTEST_SKIP() << "BRISAL_X11_TEST_DISPLAY is not set: the X side is left out";
  // A connection of the test's own, apart from the backend's, which reads the screen as any other
  // client would.
  Display* probe = XOpenDisplay(display);
  ASSERT_NE(probe, nullptr);
  // The window layer is cleared before the backend is exchanged, so nothing from the headless half
  // is carried into the X half.
  plat::reset_window_layer();
  plat::Clock::instance().set_virtual(false);
  auto backend = plat::x11::make_x11_backend(display);
  ASSERT_TRUE(backend);
  plat::set_backend(std::move(backend));
  plat::attached_backend();
  // The X server's root shows the same colour where no window is.
  XSetWindowBackground(probe, DefaultRootWindow(probe), 0x336699);
  XClearWindow(probe, DefaultRootWindow(probe));
  // Xlib buffers requests; the flush sends the new background on its way before the dialog is
  // shown.
  XFlush(probe);
  Shown s = show_dialog();
  plat::test::RgbImage x_picture;
  plat::test::RgbDifference diff{};
  // Drawing reaches the X server at its own pace, so the picture is taken anew up to 50 times, 40
  // ms apart, about two seconds in all. The first exact match ends the wait.
  for (int i = 0; i < 50; ++i) {
    pump_real(40);
    x_picture = x_screen(probe, s.rect);
    diff = plat::test::compare_rgb(x_picture.rgb, headless_picture.rgb, 0);
    if (x_picture.rgb.size() == headless_picture.rgb.size() && diff.pixels_beyond == 0) break;
  }
  // Written before the checks, so that the picture is there to look at when they fail.
  plat::test::write_png(picture_dir() + "every_class_x11.png", x_picture);
  EXPECT_EQ(s.rect.left, rect.left);
  EXPECT_EQ(s.rect.bottom, rect.bottom);
  ASSERT_EQ(x_picture.rgb.size(), headless_picture.rgb.size());
  // The tolerance given to compare_rgb is 0, so a single differing pixel fails the test.
  EXPECT_EQ(diff.pixels_beyond, 0u) << "pixels that differ between the X server's screen and the headless one";
  DestroyWindow(s.tip);
  DestroyWindow(s.dialog);
  plat::reset_window_layer();
  // Puts a headless backend back in place of the X one before the connection is closed.
  plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>());
  XCloseDisplay(probe);
}

}  // namespace

// The common controls on the headless desktop: the trackbar's scroll codes for mouse and keys,
// its custom draw, the tooltip's delays on the one clock, the tab control's selection
// notifications and tooltips, the subclass chain and the themes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "desktop.h"
#include "win32_comctl.h"
#include "win32_strings.h"

using namespace plat::test;
using ::testing::ElementsAre;

namespace {

// A parent that records what its children tell it and answers through handlers.
struct ParentLog {
  // Only the low word of the scroll messages is kept, in arrival order. The position that thumb
  // codes carry in the high word is dropped, so tests read positions with TBM_GETPOS.
  std::vector<WORD> scroll_codes;
  std::vector<UINT> notify_codes;
  // Answers keyed by notification code. What a handler returns becomes the result of WM_NOTIFY,
  // which is how a test grants custom draw or refuses a tab change.
  std::map<UINT, std::function<LRESULT(NMHDR*)>> on_notify;
  std::vector<UINT> theme_changes;
};
// A window procedure is a plain function with no link to the running test, so the log is one
// static shared by the tests of this program. It carries over from test to test unless SetUp
// replaces it.
ParentLog& plog() {
  static ParentLog l;
  return l;
}

// Records first and answers afterwards, so a notification shows up in the log even when its
// handler refuses the action or no handler exists.
LRESULT parent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      plog().scroll_codes.push_back(LOWORD(wp));
      return 0;
    case WM_NOTIFY: {
      // NMHDR is the first member of the larger notification records, so a handler can cast the
      // same pointer to the record that belongs to its code.
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      plog().notify_codes.push_back(hdr->code);
      auto it = plog().on_notify.find(hdr->code);
      // A code without a handler is answered with 0, which for TCN_SELCHANGING allows the change
      // and for NM_CUSTOMDRAW means default drawing.
      return it == plog().on_notify.end() ? 0 : it->second(hdr);
    }
    case WM_THEMECHANGED:
      plog().theme_changes.push_back(msg);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

// The desktop is a member, so it exists before SetUp makes the parent window, and a new one is
// built for each test.
class ComctlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replacing the whole log also drops the handlers of the previous test. That matters because a
    // handler may capture locals of that test by reference, as the custom draw one does.
    plog() = ParentLog{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = parent_proc;
    // A class brush may be a system colour index plus one; the plus one keeps index 0 apart from a
    // null brush. ParentBackgroundIsWhatTheParentPaintsBehindTheChild relies on this colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = L"ComctlTestParent";
    RegisterClassW(&wc);
    parent = CreateWindowExW(0, L"ComctlTestParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    // Works off the messages from creating and showing the parent before the test body acts.
    desktop.run_until_idle();
  }
  Desktop desktop;
  HWND parent = nullptr;
};

// --- Trackbar ---

HWND make_trackbar(HWND parent, DWORD style = 0) {
  // Gives a 200 by 30 trackbar with the range 0 to 2000 and a page of 1000. From the middle, one
  // page therefore reaches either end exactly, which the key cases use. Tests that need several
  // pages set a smaller size themselves.
  HWND t = CreateWindowExA(WS_EX_TRANSPARENT, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 30, parent,
                           nullptr, nullptr, nullptr);
  SendMessageW(t, TBM_SETRANGEMAX, TRUE, 2000);
  SendMessageW(t, TBM_SETRANGEMIN, TRUE, 0);
  SendMessageW(t, TBM_SETPAGESIZE, 0, 1000);
  return t;
}

TEST_F(ComctlTest, TrackbarKeepsItsPositionInsideItsRangeAndCountsItsTicks) {
  HWND t = make_trackbar(parent);
  EXPECT_EQ(SendMessageW(t, TBM_GETRANGEMAX, 0, 0), 2000);
  // A tick is accepted only inside the range: 1000 lies in 0 to 2000, 2500 does not and is not
  // added.
  EXPECT_TRUE(SendMessageW(t, TBM_SETTIC, 0, 1000));
  EXPECT_FALSE(SendMessageW(t, TBM_SETTIC, 0, 2500));
  // The trackbar's own end ticks count as well.
  EXPECT_EQ(SendMessageW(t, TBM_GETNUMTICS, 0, 0), 3);
  // TBM_GETTIC indexes only the ticks that were set, not the two at the ends. Index 0 is therefore
  // the tick at 1000 although the count is 3, and index 5 has no tick and gives -1.
  EXPECT_EQ(SendMessageW(t, TBM_GETTIC, 0, 0), 1000);
  EXPECT_EQ(SendMessageW(t, TBM_GETTIC, 5, 0), -1);
  SendMessageW(t, TBM_SETPOS, TRUE, 1500);
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 1500);
  // A position beyond the range is clamped, not refused: 9000 becomes 2000.
  SendMessageW(t, TBM_SETPOS, TRUE, 9000);
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 2000);
  // Shrinking the range pulls the position along, from 2000 to the new maximum of 1000. The page
  // size was set explicitly and stays as it was.
  SendMessageW(t, TBM_SETRANGEMAX, TRUE, 1000);
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 1000);
  EXPECT_EQ(SendMessageW(t, TBM_GETPAGESIZE, 0, 0), 1000);
  // This one gets no range or page messages, so it shows the defaults. With TBS_NOTICKS even the
  // end ticks are not counted.
  HWND plain = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | TBS_NOTICKS, 0, 0, 100, 30, parent, nullptr, nullptr,
                               nullptr);
  EXPECT_EQ(SendMessageW(plain, TBM_GETNUMTICS, 0, 0), 0);
  EXPECT_EQ(SendMessageW(plain, TBM_GETPAGESIZE, 0, 0), 20);  // a fifth of 0..100
}

// One key with the scroll code it must send and the position it must leave behind.
struct KeyCase {
  UINT vk;
  WORD code;
  int pos;  // after the key, from 1000
};
class TrackbarKeyTest : public ComctlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TrackbarKeyTest, EachKeyMovesAndEndsTheTrack) {
  HWND t = make_trackbar(parent);
  SendMessageW(t, TBM_SETPOS, TRUE, 1000);
  // Key input goes to the window with the focus, so without this the trackbar would never see the
  // key.
  SetFocus(t);
  desktop.input().key(GetParam().vk);
  desktop.run_until_idle();
  // The list must match exactly: one code for the move when the key goes down, then TB_ENDTRACK
  // when it comes up.
  EXPECT_THAT(plog().scroll_codes, ElementsAre(GetParam().code, TB_ENDTRACK));
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), GetParam().pos);
}

// The line size is left at 1 and the page is 1000, so from 1000 the arrows give 999 and 1001, the
// page keys 0 and 2000. Home and End land on the same two ends but with codes of their own.
INSTANTIATE_TEST_SUITE_P(Keys, TrackbarKeyTest,
                         ::testing::Values(KeyCase{VK_LEFT, TB_LINEUP, 999}, KeyCase{VK_DOWN, TB_LINEDOWN, 1001},
                                           KeyCase{VK_PRIOR, TB_PAGEUP, 0}, KeyCase{VK_NEXT, TB_PAGEDOWN, 2000},
                                           KeyCase{VK_HOME, TB_TOP, 0}, KeyCase{VK_END, TB_BOTTOM, 2000}));

TEST_F(ComctlTest, DraggedThumbTracksThenReportsWhereItWasLetGo) {
  HWND t = make_trackbar(parent);
  RECT thumb{};
  SendMessageW(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The middle of the thumb, since a press beside it would page instead of starting a drag.
  POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  desktop.input().move_to(t, grab).press(Button::Left).drag_by({90, 0}, 3, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  // An assertion that stops the test, because the index size() - 2 below would wrap around on a
  // shorter list.
  ASSERT_GE(plog().scroll_codes.size(), 3u);
  EXPECT_EQ(plog().scroll_codes.front(), TB_THUMBTRACK);
  EXPECT_EQ(plog().scroll_codes[plog().scroll_codes.size() - 2], TB_THUMBPOSITION);
  EXPECT_EQ(plog().scroll_codes.back(), TB_ENDTRACK);
  // 2000 units over a 200 pixel control are at least 10 units a pixel, so 90 pixels move the thumb
  // by about 900 or more. The limit of 800 leaves room for the margins and rounding.
  EXPECT_GT(SendMessageW(t, TBM_GETPOS, 0, 0), 800);
}

TEST_F(ComctlTest, PressBesideTheThumbPagesAndRepeatsWhileHeld) {
  HWND t = make_trackbar(parent);
  // With the page of 1000 from make_trackbar the second page would already hit the end of the
  // range. At 100 a page, three repeats can be counted.
  SendMessageW(t, TBM_SETPAGESIZE, 0, 100);
  // The point is near the right edge. The thumb is still far to its left after three pages (300 of
  // 2000), so it never reaches the pointer and the paging goes on until the release.
  desktop.input().move_to(t, {190, 12}).press(Button::Left).after(ms(650)).release(Button::Left);
  desktop.run_until_idle();
  // At once, after 500 ms, then every 100 ms: three pages before the release at 650 ms.
  EXPECT_THAT(plog().scroll_codes, ElementsAre(TB_PAGEDOWN, TB_PAGEDOWN, TB_PAGEDOWN, TB_ENDTRACK));
  EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 300);
}

TEST_F(ComctlTest, CustomDrawAsksForEachPartWhenTheParentWantsIt) {
  std::vector<DWORD_PTR> items;
  // The handler is in place before the trackbar exists, so it sees the first paint. The answer to
  // CDDS_PREPAINT decides whether the control asks about its parts at all.
  plog().on_notify[NM_CUSTOMDRAW] = [&](NMHDR* hdr) -> LRESULT {
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
    if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
      items.push_back(cd->dwItemSpec);
      // The channel is the first part, so filling the whole client area here lies underneath what
      // is drawn for the ticks and the thumb.
      if (cd->dwItemSpec == TBCD_CHANNEL) {
        RECT rc{};
        GetClientRect(hdr->hwndFrom, &rc);
        HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(cd->hdc, &rc, b);
        DeleteObject(b);
      }
    }
    // The default answer lets the trackbar still draw the part itself, over the parent's fill.
    return CDRF_DODEFAULT;
  };
  HWND t = make_trackbar(parent);
  desktop.run_until_idle();
  // Exactly three entries also means exactly one paint: the redraws asked for by make_trackbar
  // have merged by the time the desktop is idle.
  EXPECT_THAT(items, ElementsAre(TBCD_CHANNEL, TBCD_TICS, TBCD_THUMB));
  // The parent's fill shows where the trackbar draws nothing over it.
  EXPECT_EQ(desktop.window_pixel(t, {199, 29}) & 0xFFFFFF, 0xFF0000u);
}

// --- Tooltips ---

TEST_F(ComctlTest, TooltipShowsAfterTheInitialDelayAndGoesWithTheMouse) {
  // The record is two 32-bit fields, hence 8 bytes.
  INITCOMMONCONTROLSEX icc{8, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  HWND tool = CreateWindowExW(0, L"Button", L"tool", WS_CHILD | WS_VISIBLE, 50, 50, 80, 30, parent, nullptr, nullptr, nullptr);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool, nullptr, nullptr, nullptr);
  wchar_t text[] = L"Brush & size";
  TOOLINFOW ti{};
  ti.cbSize = 48;  // the size callers written for 32-bit pointers give
  // With TTF_SUBCLASS the tooltip watches the tool's mouse messages itself, so the test needs no
  // TTM_RELAYEVENT. Without TTF_IDISHWND the tool is the rectangle inside hwnd, here the whole
  // client area.
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = tool;
  GetClientRect(tool, &ti.rect);
  ti.lpszText = text;
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
  desktop.input().move_to(tool, {10, 10});
  // The clock moves only as far as told: 299 ms is one short of the 300 ms delay, and the next 2
  // ms bring it to 301, just past it.
  desktop.clock().advance(ms(299));
  EXPECT_FALSE(IsWindowVisible(tip));
  desktop.clock().advance(ms(2));
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT tr{};
  GetWindowRect(tip, &tr);
  // The tip was created without a size of its own, so a real width shows that it was fitted to its
  // text.
  EXPECT_GT(tr.right - tr.left, 20);
  // The text of a shown tip follows an update.
  wchar_t other[] = L"Opacity";
  // The tool is found again by its hwnd and uId, which are unchanged, so only the text is
  // replaced.
  ti.lpszText = other;
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  wchar_t got[80]{};
  TOOLINFOW query{};
  query.hwnd = tool;
  query.lpszText = got;
  // The 80 in wParam is the length of the buffer in characters, which bounds what is copied into
  // got.
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&query));
  EXPECT_STREQ(got, L"Opacity");
  // A press hides it; leaving the tool keeps it hidden.
  desktop.input().click();
  desktop.run_until_idle();
  EXPECT_FALSE(IsWindowVisible(tip));
  desktop.input().move_to({300, 250});
  // Far longer than the 300 ms initial delay, so a timer left running would have shown the tip
  // again by now.
  desktop.clock().advance(ms(1000));
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(tip);
  // The tool window works on without the tooltip.
  EXPECT_TRUE(IsWindow(tool));
  // The tooltip had subclassed this window. A mouse message after its destruction would run into a
  // leftover hook if one had stayed behind.
  SendMessageW(tool, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
}

TEST_F(ComctlTest, TooltipHidesByItselfAfterTheAutoPopDelay) {
  // SS_NOTIFY is needed here: a static control without it is transparent to hit testing, and the
  // mouse messages would go to the parent instead.
  HWND tool = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 50, 50, 80, 30, parent, nullptr, nullptr,
                              nullptr);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, tool, nullptr,
                             nullptr, nullptr);
  TOOLINFOW ti{};
  // With TTF_IDISHWND the tool is the window given in uId, while hwnd names the window that
  // receives the tooltip's notifications.
  ti.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  ti.hwnd = parent;
  ti.uId = reinterpret_cast<UINT_PTR>(tool);
  // No text is stored. The tooltip asks the parent with TTN_GETDISPINFOW when it needs one, and
  // the handler below supplies it.
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  // TTDT_AUTOMATIC derives the other delays from one value: 100 ms before showing, ten times that
  // (1000 ms) until it hides. The tip appears at 100 ms, is seen at 120, is due to go at 1100 and
  // is checked at 1120.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 100);
  plog().on_notify[TTN_GETDISPINFOW] = [](NMHDR* hdr) -> LRESULT {
    lstrcpynW(reinterpret_cast<NMTTDISPINFOW*>(hdr)->szText, L"from the parent", 80);
    return 0;
  };
  desktop.input().move_to(tool, {5, 5});
  desktop.clock().advance(ms(120));
  EXPECT_TRUE(IsWindowVisible(tip));
  // The text is asked for before the tip is shown, and only once.
  EXPECT_THAT(plog().notify_codes, ElementsAre(TTN_GETDISPINFOW, TTN_SHOW));
  desktop.clock().advance(ms(1000));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(plog().notify_codes.back(), TTN_POP);
}

// --- Tab control ---

TEST_F(ComctlTest, TabClicksAskThenSelectAndQuietSelectionSaysNothing) {
  HWND tabs = CreateWindowExA(WS_EX_TRANSPARENT, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | TCS_TOOLTIPS, 0, 0, 300, 100,
                              parent, nullptr, nullptr, nullptr);
  // The list starts with no images, only a size. The tab widths below depend on that 24 pixel size
  // and not on any picture.
  HIMAGELIST images = ImageList_Create(24, 24, ILC_COLOR32 | ILC_MASK, 0, 4);
  // The return value is the minimum width being replaced, 42 by default. Lowering it to 10 lets
  // the image and padding decide the tab width.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETMINTABWIDTH, 0, 10), 42);
  SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(2, 4));
  SendMessageW(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_IMAGE;
    item.iImage = i;
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)), i);
  }
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  // Returns the previous selection, which is 0 because the first tab inserted became the selected
  // one. A selection made by message sends the parent no TCN_SELCHANGING or TCN_SELCHANGE.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_TRUE(plog().notify_codes.empty());
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 7, 0), -1);
  RECT second{};
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&second)));
  // The image plus the horizontal padding of 2 on either side: 28 pixels, above the minimum of 10.
  EXPECT_EQ(second.right - second.left, 24 + 2 * 2);
  desktop.input().move_to(tabs, {(second.left + second.right) / 2, (second.top + second.bottom) / 2}).click();
  desktop.run_until_idle();
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  // Checks only that these three arrived; their order and any further notifications are left open.
  EXPECT_THAT(plog().notify_codes, ::testing::IsSupersetOf({TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
  // A refused change leaves the selection alone.
  plog().notify_codes.clear();
  // TRUE is the answer that refuses the change, so the click on the first tab must produce no
  // TCN_SELCHANGE and leave tab 2 selected.
  plog().on_notify[TCN_SELCHANGING] = [](NMHDR*) -> LRESULT { return TRUE; };
  RECT first{};
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  desktop.input().move_to(tabs, {(first.left + first.right) / 2, (first.top + first.bottom) / 2}).click();
  desktop.run_until_idle();
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(std::count(plog().notify_codes.begin(), plog().notify_codes.end(), TCN_SELCHANGE), 0);
  // A tab control does not destroy the image list it was given, so that remains the caller's job.
  ImageList_Destroy(images);
}

// The tab control's parent as the program's control hosts are: an ANSI procedure.
LRESULT ansi_parent(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Only the ANSI form of the question is answered and logged. Had the tab's tooltip asked with
  // TTN_GETDISPINFOW, the log would stay empty and the test would fail.
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TTN_GETDISPINFOA) {
    auto* di = reinterpret_cast<NMTTDISPINFOA*>(lp);
    plog().notify_codes.push_back(TTN_GETDISPINFOA);
    // idFrom carries the index of the tab the tooltip asks about, so hovering over the second tab
    // gets "Pens".
    lstrcpynA(di->szText, di->hdr.idFrom == 1 ? "Pens" : "Other", 80);
    di->lpszText = di->szText;
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(ComctlTest, TabTooltipAsksAnAnsiParentForTheTabsName) {
  WNDCLASSA wc{};
  // Registering through the ANSI function makes the windows of this class ANSI windows, which is
  // what decides the form of the notification.
  wc.lpfnWndProc = ansi_parent;
  wc.lpszClassName = "AnsiTabParent";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, "AnsiTabParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 100, parent, nullptr, nullptr, nullptr);
  HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | TCS_TOOLTIPS, 0, 0, 300, 100, host, nullptr,
                              nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("tab");
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  // TCS_TOOLTIPS makes the tab control create a tooltip of its own; this fetches it so that its
  // delay can be set.
  HWND tip = reinterpret_cast<HWND>(SendMessageW(tabs, TCM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tip, nullptr);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
  RECT r{};
  SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  desktop.input().move_to(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  desktop.clock().advance(ms(310));
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_THAT(plog().notify_codes, ElementsAre(TTN_GETDISPINFOA));
}

// --- The subclass chain ---

std::vector<std::string> g_chain_log;

// Writes its reference data into the log, which shows whether a second SetWindowSubclass call
// replaced the old value.
LRESULT outer(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  if (msg == WM_USER + 7) g_chain_log.push_back("outer" + std::to_string(ref));
  return DefSubclassProc(h, msg, wp, lp);
}
// Adds 1 to what the rest of the chain returns, so the result tells whether it took part: 40 from
// base_proc becomes 41.
LRESULT inner(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  if (msg == WM_USER + 7) {
    g_chain_log.push_back("inner");
    // Taking itself out while it runs leaves the rest of the chain working.
    if (wp == 1) RemoveWindowSubclass(h, inner, id);
  }
  return DefSubclassProc(h, msg, wp, lp) + 1;
}
LRESULT base_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The comma expression logs the call and then returns 40, the number the subclass results build
  // on.
  if (msg == WM_USER + 7) return g_chain_log.push_back("base"), 40;
  return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(ComctlTest, SubclassChainRunsNewestFirstDownToTheWindowsOwnProcedure) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = base_proc;
  wc.lpszClassName = L"ChainBase";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, L"ChainBase", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_chain_log.clear();
  // Installed first, so it runs last before the window's own procedure.
  ASSERT_TRUE(SetWindowSubclass(w, inner, 1, 0));
  ASSERT_TRUE(SetWindowSubclass(w, outer, 2, 5));
  EXPECT_TRUE(SetWindowSubclass(w, outer, 2, 6));  // the same procedure and id: updated, not added
  DWORD_PTR ref = 0;
  EXPECT_TRUE(GetWindowSubclass(w, outer, 2, &ref));
  EXPECT_EQ(ref, 6u);
  EXPECT_EQ(SendMessageW(w, WM_USER + 7, 0, 0), 41);
  EXPECT_THAT(g_chain_log, ElementsAre("outer6", "inner", "base"));
  g_chain_log.clear();
  // With wParam 1, inner removes itself in the middle of the call. That call still reaches
  // base_proc and gets its 1 added, giving 41; the next one skips inner and gives 40.
  EXPECT_EQ(SendMessageW(w, WM_USER + 7, 1, 0), 41);
  EXPECT_EQ(SendMessageW(w, WM_USER + 7, 0, 0), 40);
  EXPECT_THAT(g_chain_log, ElementsAre("outer6", "inner", "base", "outer6", "base"));
  EXPECT_TRUE(RemoveWindowSubclass(w, outer, 2));
  // The pair of procedure and id is already gone, so a second removal reports failure.
  EXPECT_FALSE(RemoveWindowSubclass(w, outer, 2));
  // The window has its own procedure back.
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(base_proc));
  DestroyWindow(w);
}

// --- Themes ---

TEST_F(ComctlTest, ThemeSwitchTellsWindowsAndOpensThemedData) {
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(parent, L"Button"), nullptr);
  // The classic look opens even while themes are off and OpenThemeData gives null. The name is a
  // list separated by semicolons.
  HTHEME classic = plat::open_classic_theme(L"Window;Button");
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(plat::open_classic_theme(L"Scrollbar"), nullptr);
  plat::set_theme_active(true);
  // Checked without running the message loop in between, so the parent must have been told before
  // set_theme_active returned.
  EXPECT_FALSE(plog().theme_changes.empty());
  HTHEME themed = OpenThemeData(parent, L"Button");
  ASSERT_NE(themed, nullptr);
  SIZE push{}, check{};
  EXPECT_EQ(GetThemePartSize(themed, nullptr, BP_PUSHBUTTON, PBS_NORMAL, nullptr, TS_TRUE, &push), S_OK);
  EXPECT_EQ(push.cy, 23);
  EXPECT_EQ(GetThemePartSize(themed, nullptr, BP_CHECKBOX, CBS_CHECKEDNORMAL, nullptr, TS_TRUE, &check), S_OK);
  EXPECT_EQ(check.cx, 13);
  // 99 is not a part of the button class, which is reported as an error, not as a size.
  EXPECT_EQ(GetThemePartSize(themed, nullptr, 99, 1, nullptr, TS_TRUE, &check), E_INVALIDARG);
  // The two looks draw a push button differently.
  HDC dc = GetDC(parent);
  // Two rectangles of the same size, 75 by 23, set 90 pixels apart. The pixels compared below, at
  // x 10 and 100, are therefore the same spot on each button's left edge.
  RECT a{10, 10, 85, 33}, b{100, 10, 175, 33};
  EXPECT_EQ(DrawThemeBackground(themed, dc, BP_PUSHBUTTON, PBS_NORMAL, &a, nullptr), S_OK);
  EXPECT_EQ(DrawThemeBackground(classic, dc, BP_PUSHBUTTON, PBS_NORMAL, &b, nullptr), S_OK);
  ReleaseDC(parent, dc);
  desktop.run_until_idle();
  EXPECT_NE(desktop.window_pixel(parent, {10, 20}), desktop.window_pixel(parent, {100, 20}));
  CloseThemeData(themed);
  // Leaves themes off again, the state this test itself expects at its start.
  plat::set_theme_active(false);
}

TEST_F(ComctlTest, ParentBackgroundIsWhatTheParentPaintsBehindTheChild) {
  HWND host = CreateWindowExW(WS_EX_TRANSPARENT, L"Static", L"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 50, parent, nullptr,
                              nullptr, nullptr);
  // The button's direct parent is the transparent static, not the window with the class brush, so
  // the colour has to come through from one level further up.
  HWND button = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 80, 30, host, nullptr,
                                nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and one
  // compatible with it could not show the colour.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 80, 30);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT r{0, 0, 80, 30};
  EXPECT_EQ(DrawThemeParentBackground(button, mem, &r), S_OK);
  COLORREF c = GetPixel(mem, 5, 5);
  EXPECT_EQ(c, GetSysColor(COLOR_BTNFACE));
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// --- Bad input ---

TEST_F(ComctlTest, OutOfRangeIndicesAndNullRecordsFailWithoutTouchingMemory) {
  HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 60, parent, nullptr, nullptr,
                             nullptr);
  wchar_t one[] = L"One";
  TCITEMW item{TCIF_TEXT, 0, 0, one, 0, 0, 0};
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  // Asks for text but gives no buffer, so a call that went past the index check would have nowhere
  // to write.
  TCITEMW out{TCIF_TEXT, 0, 0, nullptr, 0, 0, 0};
  EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 5, reinterpret_cast<LPARAM>(&out)));
  // As an unsigned WPARAM, -1 is the largest value; it must fail like any other index past the
  // end.
  EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&out)));
  EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 0, 0));
  EXPECT_FALSE(SendMessageW(tab, TCM_DELETEITEM, 3, 0));
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 9, 0), -1);
  EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMRECT, 0, 0));
  // The refused deletion and the other failed calls left the one tab in place.
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 1);

  HWND track = make_trackbar(parent);
  EXPECT_FALSE(SendMessageW(track, TBM_SETTIC, 0, 5000));  // beyond the range
  // No tick was added, and the end ticks are not reachable by index, so even index 0 fails.
  EXPECT_EQ(SendMessageW(track, TBM_GETTIC, 0, 0), -1);
  EXPECT_EQ(SendMessageW(track, TBM_GETTICPOS, 7, 0), -1);
  EXPECT_EQ(SendMessageW(track, TBM_GETPTICS, 0, 0), 0);

  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, parent, nullptr, nullptr,
                             nullptr);
  // No tool with the id 77 was added to this tooltip, so the lookup has nothing to find.
  TOOLINFOW unknown{sizeof(TOOLINFOW), 0, parent, 77, {}, nullptr, nullptr, 0, nullptr};
  EXPECT_FALSE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&unknown)));
  EXPECT_FALSE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, 0));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTEXTW, 80, 0), 0);
  wchar_t text[] = L"Tip";
  TOOLINFOW known{sizeof(TOOLINFOW), 0, parent, 1, {0, 0, 10, 10}, nullptr, text, 0, nullptr};
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&known)));
  known.lpszText = nullptr;  // no buffer to take the text
  EXPECT_EQ(SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&known)), 0);
  // The failed queries neither removed the known tool nor added the unknown one.
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

}  // namespace

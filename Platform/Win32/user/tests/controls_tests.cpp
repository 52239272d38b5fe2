// The system control classes driven by scripted input on the headless desktop: the
// notifications each sends for each input, in order, what their messages answer, and what they
// refuse.
#include <cstring>
#include <functional>
#include <string>

#include "user_fixture.h"
#include "win32_kernel.h"
#include "win32_strings.h"

using namespace user_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using plat::PointerButton;

namespace {

// The notification codes of WM_COMMAND (and WM_HSCROLL/WM_VSCROLL) the parent heard from one
// control, in order.
std::vector<WORD> commands_from(HWND ctl, UINT msg = WM_COMMAND) {
  std::vector<WORD> out;
  // One parent hears several controls, so the handle in lparam tells them apart. WM_COMMAND
  // carries its code in the high word of wparam, the scroll messages in the low word.
  for (auto& c : recorder().calls)
    if (c.msg == msg && reinterpret_cast<HWND>(c.lparam) == ctl) out.push_back(msg == WM_COMMAND ? HIWORD(c.wparam) : LOWORD(c.wparam));
  return out;
}

// Gives each test a visible parent window at the screen's origin, whose recorded messages are what
// the tests check. Because the parent sits at (0, 0), a control made at (10, 10) is hit with
// pointer positions in the same numbers. SetUp pumps once so that the messages of the parent's own
// creation are handled before a test starts.
class ControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent = top(0, 0, 400, 400);
    pump();
  }
  // The id travels in the menu argument, as Windows has it for child windows, and comes back in
  // the wparam of the control's notifications. Creation is by the wide call, so the ANSI tests
  // below start from a Unicode control.
  HWND make(const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id = 100, const wchar_t* text = L"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // The delay in milliseconds counts from the clock's present time, not from the event before, so
  // a whole script can be queued first and run by pump and advance.
  void press(POINT p, uint64_t delay = 0) { pointer(PointerEventType::Down, p, PointerButton::Left, delay); }
  void release(POINT p, uint64_t delay = 0) { pointer(PointerEventType::Up, p, PointerButton::Left, delay); }
  void move(POINT p, uint64_t delay = 0) { pointer(PointerEventType::Move, p, PointerButton::None, delay); }
  void tap(UINT vk, wchar_t ch = 0) {
    key(vk, true, ch);
    key(vk, false);
  }
  void type(const std::wstring& text) {
    for (wchar_t c : text) {
      // Letter keys have the code of the capital letter, so 'a' (97) becomes 65. Other characters
      // pass unchanged, which fits digits and the space but not punctuation.
      UINT vk = (c >= L'a' && c <= L'z') ? static_cast<UINT>(c - 32) : static_cast<UINT>(c);
      tap(vk, c);
    }
  }
  std::wstring text(HWND h) {
    // Texts longer than 511 characters would come back cut, since the buffer also holds the
    // terminating zero.
    wchar_t buf[512]{};
    GetWindowTextW(h, buf, 512);
    return buf;
  }
  HWND parent = nullptr;
};

// --- Button ---

struct ButtonCase {
  const char* name;
  DWORD style;
  int clicks;                   // full clicks at the button's centre, 600 ms apart
  bool release_outside;         // the press ends outside the button
  std::vector<WORD> expected;   // notifications, in order
  LRESULT check;                // BM_GETCHECK afterwards
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
class ButtonInputTest : public ControlTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonInputTest, NotifiesOnReleaseInsideAndChecksByItsStyle) {
  const ButtonCase& c = GetParam();
  HWND b = make(L"Button", c.style, 10, 10, 80, 24, 7, L"&Go");
  pump();
  recorder().calls.clear();
  // Two clicks queue presses at 0 and 600 ms and releases at 10 and 610 ms. The gap keeps them two
  // single clicks, where the double click test below uses 100 ms.
  for (int i = 0; i < c.clicks; ++i) {
    press({50, 20}, 600 * i);
    release(c.release_outside ? POINT{200, 200} : POINT{50, 20}, 600 * i + 10);
  }
  pump();
  // Reaches past the last release: with two clicks the clock moves 1220 ms and the last release is
  // due at 610.
  advance(600 * c.clicks + 20);
  EXPECT_EQ(commands_from(b), c.expected);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), c.check);
  // A press captures the mouse, and the capture must end with the release even when that falls
  // outside the button.
  EXPECT_EQ(GetCapture(), nullptr);
}

// The check column follows from the style: two clicks take an automatic check box from 0 to 1 and
// back to 0, but a three-state one from 0 to 1 to 2, which is BST_INDETERMINATE. A plain check box
// reports the click and leaves the check to its owner. Focus and highlight codes appear only in
// the row with BS_NOTIFY.
INSTANTIATE_TEST_SUITE_P(
    Styles, ButtonInputTest,
    ::testing::Values(ButtonCase{"push", BS_PUSHBUTTON, 1, false, {BN_CLICKED}, 0},
                      ButtonCase{"push_released_outside", BS_PUSHBUTTON, 1, true, {}, 0},
                      ButtonCase{"checkbox_is_not_automatic", BS_CHECKBOX, 1, false, {BN_CLICKED}, BST_UNCHECKED},
                      ButtonCase{"autocheckbox", BS_AUTOCHECKBOX, 1, false, {BN_CLICKED}, BST_CHECKED},
                      ButtonCase{"autocheckbox_twice", BS_AUTOCHECKBOX, 2, false, {BN_CLICKED, BN_CLICKED}, BST_UNCHECKED},
                      ButtonCase{"auto3state_cycles", BS_AUTO3STATE, 2, false, {BN_CLICKED, BN_CLICKED}, BST_INDETERMINATE},
                      ButtonCase{"notify_reports_focus", BS_PUSHBUTTON | BS_NOTIFY, 1, false,
                                 {BN_SETFOCUS, BN_HILITE, BN_UNHILITE, BN_CLICKED}, 0},
                      ButtonCase{"group_box_takes_no_clicks", BS_GROUPBOX, 1, false, {}, 0}));

// One kind of button and what it reports for two clicks close enough to make a double click.
struct DoubleCase {
  const char* name;
  DWORD style;
  std::vector<WORD> expected;
};
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }
class ButtonDoubleClickTest : public ControlTest, public ::testing::WithParamInterface<DoubleCase> {};

// The clicks are queued at 0 and 100 ms. A push button turns the second press into another plain
// click, while radio and owner-drawn buttons report BN_DOUBLECLICKED for it, here without
// BS_NOTIFY.
TEST_P(ButtonDoubleClickTest, SecondClickOfADoubleClickByKind) {
  HWND b = make(L"Button", GetParam().style, 10, 10, 80, 24, 7, L"x");
  pump();
  recorder().calls.clear();
  click({50, 20});
  click({50, 20}, 100);
  pump();
  advance(200);
  EXPECT_EQ(commands_from(b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonDoubleClickTest,
                         ::testing::Values(DoubleCase{"push_clicks_twice", BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}},
                                           DoubleCase{"owner_drawn_reports_the_double_click", BS_OWNERDRAW,
                                                      {BN_CLICKED, BN_DOUBLECLICKED}},
                                           DoubleCase{"radio_reports_the_double_click", BS_RADIOBUTTON,
                                                      {BN_CLICKED, BN_DOUBLECLICKED}}));

// The key works like the mouse button: going down gives the pressed look, coming up sends the
// click. Pumping between the two lets the test look at the state in the middle.
TEST_F(ControlTest, SpaceClicksTheFocusedButtonOnRelease) {
  HWND b = make(L"Button", BS_PUSHBUTTON, 10, 10, 80, 24);
  SetFocus(b);
  pump();
  recorder().calls.clear();
  key(VK_SPACE, true, L' ');
  pump();
  // The state word also carries other bits, such as focus, so the test masks out the one it wants
  // instead of comparing the whole value.
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(commands_from(b).empty());
  key(VK_SPACE, false);
  pump();
  EXPECT_THAT(commands_from(b), ElementsAre(BN_CLICKED));
  EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

// WS_GROUP starts a group that runs to the next control carrying it, so a, b and c form one group
// and the fourth button begins another. The click at (20, 50) hits b, which spans 40 to 60 down.
// Both groups start with a check, so the test sees a lose its own and the other group keep its.
TEST_F(ControlTest, AutoRadioButtonsUncheckTheRestOfTheirGroupOnly) {
  HWND a = make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 20, 1, L"a");
  HWND b = make(L"Button", BS_AUTORADIOBUTTON, 10, 40, 80, 20, 2, L"b");
  HWND c = make(L"Button", BS_AUTORADIOBUTTON, 10, 70, 80, 20, 3, L"c");
  HWND other = make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 100, 80, 20, 4, L"d");
  SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  pump();
  click({20, 50});
  pump();
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlTest, OwnerDrawnButtonNamesWhatChangedInEachDrawItem) {
  // The handler captures this variable by reference and compares it with the item's window, so it
  // must be declared before the handler and is filled in by the creation below.
  HWND b = nullptr;
  std::vector<std::pair<UINT, UINT>> draws;  // action, state
  recorder().handlers[WM_DRAWITEM] = [&](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    EXPECT_EQ(wp, 99u);
    EXPECT_EQ(d->CtlType, ODT_BUTTON);
    EXPECT_EQ(d->hwndItem, b);
    // Other state bits may be set as well; the mask keeps the comparison to the two this test is
    // about.
    draws.push_back({d->itemAction, d->itemState & (ODS_SELECTED | ODS_FOCUS)});
    return TRUE;
  };
  b = make(L"Button", BS_OWNERDRAW, 10, 10, 80, 24, 99);
  pump();
  ASSERT_FALSE(draws.empty());
  // The first paint has no earlier look to change, so it asks for the entire item.
  EXPECT_EQ(draws.front().first, ODA_DRAWENTIRE);
  draws.clear();
  press({50, 20});
  pump();
  // Taking the focus, then the pressed look.
  EXPECT_THAT(draws, ElementsAre(std::pair<UINT, UINT>{ODA_FOCUS, ODS_FOCUS},
                                 std::pair<UINT, UINT>{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}));
  draws.clear();
  release({50, 20});
  pump();
  EXPECT_THAT(draws, ElementsAre(std::pair<UINT, UINT>{ODA_SELECT, ODS_FOCUS}));
}

TEST_F(ControlTest, ButtonImagesAndStateMessages) {
  HWND b = make(L"Button", BS_PUSHBUTTON | BS_ICON, 10, 10, 40, 40);
  HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  // BM_SETIMAGE answers with the image it replaces, and a new button has none.
  EXPECT_EQ(SendMessageW(b, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(SendMessageW(b, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
  // Asking for the other kind of image does not hand back the icon's handle as a bitmap.
  EXPECT_EQ(SendMessageW(b, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  // A push button has no check; BM_SETSTYLE makes it the default one.
  SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessageW(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // An image list with the themed look: one image, drawn at the centre.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  ImageList_AddIcon(list, icon);
  BUTTON_IMAGELIST bil{list, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
  EXPECT_TRUE(SendMessageW(b, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil)));
  BUTTON_IMAGELIST got{};
  EXPECT_TRUE(SendMessageW(b, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.himl, list);
  // A null pointer in lparam is refused instead of being read as a structure.
  EXPECT_FALSE(SendMessageW(b, BCM_SETIMAGELIST, 0, 0));
  ImageList_Destroy(list);
}

// --- Static ---

TEST_F(ControlTest, StaticTakesClicksOnlyWithNotify) {
  HWND quiet = make(L"Static", SS_LEFT, 10, 10, 80, 20, 5, L"label");
  HWND loud = make(L"Static", SS_LEFT | SS_NOTIFY, 10, 40, 80, 20, 6, L"label");
  pump();
  recorder().calls.clear();
  // This point lies in the quiet label, which spans 10 to 30 down; the next one, at 45, lies in
  // the loud label, which spans 40 to 60.
  click({20, 15});
  click({20, 45}, 700);
  pump();
  advance(800);
  // The quiet one is transparent: its parent takes the click.
  EXPECT_TRUE(commands_from(quiet).empty());
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, parent), 1);
  EXPECT_THAT(commands_from(loud), ElementsAre(STN_CLICKED));
  // The recorder is not cleared in between, so STN_DISABLE is expected after the click already
  // heard.
  EnableWindow(loud, FALSE);
  EXPECT_THAT(commands_from(loud), ElementsAre(STN_CLICKED, STN_DISABLE));
}

// Checks two painted styles by their screen pixels and the owner-drawn one by its WM_DRAWITEM. The
// handler is installed before the pump, which is when the labels paint.
TEST_F(ControlTest, StaticKindsPaintAsTheirStyleSays) {
  HWND frame = make(L"Static", SS_ETCHEDFRAME, 10, 10, 40, 40);
  HWND black = make(L"Static", SS_BLACKRECT, 60, 10, 40, 40);
  HWND owner = make(L"Static", SS_OWNERDRAW, 110, 10, 40, 40, 42);
  int drawn = 0;
  recorder().handlers[WM_DRAWITEM] = [&](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    EXPECT_EQ(wp, 42u);
    EXPECT_EQ(d->CtlType, ODT_STATIC);
    EXPECT_EQ(d->itemAction, ODA_DRAWENTIRE);
    // The item rectangle is in the control's own coordinates, so its right edge is the width 40
    // and not 150.
    EXPECT_EQ(d->rcItem.right, 40);
    ++drawn;
    return TRUE;
  };
  pump();
  (void)frame;
  (void)black;
  (void)owner;
  COLORREF frame_colour = plat::sys_color(COLOR_WINDOWFRAME);
  // A COLORREF keeps red in its lowest byte, while the screen pixel keeps blue there. RGB(1, 2, 3)
  // is 0x030201 as a COLORREF and is compared here as 0x010203.
  uint32_t expected = (GetRValue(frame_colour) << 16) | (GetGValue(frame_colour) << 8) | GetBValue(frame_colour);
  // The mask drops the top byte, which is not part of the colour. The point (70, 20) is inside the
  // black rectangle.
  EXPECT_EQ(hb->screen_pixel({70, 20}) & 0xFFFFFF, expected);
  EXPECT_NE(hb->screen_pixel({10, 10}), hb->screen_pixel({30, 30}));  // the etched outline
  EXPECT_EQ(drawn, 1);
}

// --- Edit ---

TEST_F(ControlTest, TypingUpdatesThenChangesForEachCharacter) {
  // An edit control sends EN_UPDATE before it shows the altered text and EN_CHANGE after, so two
  // characters give two such pairs.
  HWND e = make(L"Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, 3);
  SetFocus(e);
  pump();
  recorder().calls.clear();
  type(L"ab");
  pump();
  EXPECT_EQ(text(e), L"ab");
  EXPECT_THAT(commands_from(e), ElementsAre(EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE));
  EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  // Backspace over a selection, then undo and redo.
  SendMessageW(e, EM_SETSEL, 0, -1);
  tap(VK_BACK, 8);
  pump();
  EXPECT_EQ(text(e), L"");
  EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(text(e), L"ab");
  // Undo has a single level and can itself be undone: the first brings "ab" back, the second
  // returns to the empty text.
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(text(e), L"");
}

TEST_F(ControlTest, SettingTheTextIsAnnouncedOnASingleLineOnly) {
  HWND single = make(L"Edit", 0, 10, 10, 100, 22, 3);
  HWND multi = make(L"Edit", ES_MULTILINE, 10, 40, 100, 60, 4);
  recorder().calls.clear();
  SetWindowTextW(single, L"one");
  SetWindowTextW(multi, L"one\r\ntwo");
  EXPECT_THAT(commands_from(single), ElementsAre(EN_UPDATE, EN_CHANGE));
  EXPECT_TRUE(commands_from(multi).empty());
  // Text set by the program is not an edit by the user, so it leaves the modify flag clear and
  // nothing to undo.
  EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageW(single, EM_CANUNDO, 0, 0));
}

// One rule for refusing or altering typed characters. A limit of 0 leaves the control's own limit
// in place, and beeps counts the warning sounds the desktop recorded.
struct RefusalCase {
  const char* name;
  DWORD style;
  size_t limit;
  std::wstring typed;
  std::wstring result;
  std::vector<WORD> expected;
  int beeps;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
class EditRefusalTest : public ControlTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EditRefusalTest, RefusedCharactersChangeNothing) {
  const RefusalCase& c = GetParam();
  // With ES_AUTOHSCROLL the width of the field does not restrict the text, so a refusal can come
  // only from the rule under test.
  HWND e = make(L"Edit", c.style | ES_AUTOHSCROLL, 10, 10, 200, 22, 3);
  if (c.limit) SendMessageW(e, EM_LIMITTEXT, c.limit, 0);
  SetFocus(e);
  pump();
  recorder().calls.clear();
  // The beeps are kept apart from the recorded messages and need their own clearing before the
  // typing.
  hb->clear_recorded();
  type(c.typed);
  pump();
  EXPECT_EQ(text(e), c.result);
  EXPECT_EQ(commands_from(e), c.expected);
  EXPECT_EQ(static_cast<int>(hb->recorded().beeps.size()), c.beeps);
}

// Each accepted character gives one update and change pair, each refused one a beep. With a limit
// of 2, "abc" gives two pairs, then EN_MAXTEXT and a beep for the c. In "1a2" the digits pass and
// the letter beeps with no notification. Capitals are a conversion, not a refusal, so that row has
// no beep.
INSTANTIATE_TEST_SUITE_P(
    Rules, EditRefusalTest,
    ::testing::Values(RefusalCase{"number_takes_digits_only", ES_NUMBER, 0, L"1a2", L"12",
                                  {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}, 1},
                      RefusalCase{"read_only_takes_nothing", ES_READONLY, 0, L"ab", L"", {}, 2},
                      RefusalCase{"limit_reports_max_text", 0, 2, L"abc", L"ab",
                                  {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_MAXTEXT}, 1},
                      RefusalCase{"upper_case", ES_UPPERCASE, 0, L"ab", L"AB",
                                  {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}, 0}));

TEST_F(ControlTest, ClipboardRoundTripAndSelectionMessages) {
  HWND e = make(L"Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, 3);
  SetWindowTextW(e, L"hello world");
  // Characters 6 up to but not including 11 are "world".
  SendMessageW(e, EM_SETSEL, 6, 11);
  DWORD a = 0, b = 0;
  LRESULT packed = SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);
  EXPECT_EQ(b, 11u);
  // The same two positions also come back packed in the result, the start in the low word and the
  // end in the high word.
  EXPECT_EQ(packed, MAKELRESULT(6, 11));
  SendMessageW(e, WM_COPY, 0, 0);
  // An empty selection at 0 puts the caret at the front, so the paste inserts there and replaces
  // nothing.
  SendMessageW(e, EM_SETSEL, 0, 0);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), L"worldhello world");
  // The selection runs from anchor to caret; -1 as the start drops it.
  SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, b);
  // A single line keeps the pasted text up to its first line break.
  SetWindowTextW(e, L"");
  HWND multi = make(L"Edit", ES_MULTILINE, 10, 40, 200, 80, 4);
  SetWindowTextW(multi, L"one\r\ntwo");
  SendMessageW(multi, EM_SETSEL, 0, -1);
  SendMessageW(multi, WM_COPY, 0, 0);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), L"one");
}

TEST_F(ControlTest, MultiLineLinesAndTheirMessages) {
  HWND e = make(L"Edit", ES_MULTILINE | ES_AUTOHSCROLL, 10, 10, 200, 80, 4);
  // A line break counts as two characters. "first" takes 0 to 4 and its break 5 and 6, "second"
  // starts at 7 and ends at 12, the empty line starts at 15 and "last" at 17. The expected answers
  // below follow from these positions.
  SetWindowTextW(e, L"first\r\nsecond\r\n\r\nlast");
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 7);
  // An index past the last line is answered with -1, which cannot be mistaken for a position.
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 9, 0), -1);
  // The argument is a character position, not a line number: position 7 is in "second", whose
  // length is 6.
  EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 7, 0), 6);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 15, 0), 2);
  wchar_t line[16]{};
  // EM_GETLINE takes no size argument; the first word of the buffer states its room in characters
  // and is overwritten by the text.
  line[0] = 16;
  EXPECT_EQ(SendMessageW(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_EQ(std::wstring(line, 6), L"second");
  // A buffer shorter than the line takes what fits and nothing more.
  char small[4] = {3, 0, 'X', 'X'};
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_EQ(std::string(small, 4), "secX");
  // Enter makes a line break; a caret never stands between its two characters.
  SetFocus(e);
  // The caret stands after "first", so the new break takes positions 5 and 6 and the line count
  // goes from 4 to 5. Position 6 then lies between the two characters of the break and is moved
  // back to 5.
  SendMessageW(e, EM_SETSEL, 5, 5);
  tap(VK_RETURN, L'\r');
  pump();
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 5);
  SendMessageW(e, EM_SETSEL, 6, 6);
  DWORD a = 0;
  SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
  EXPECT_EQ(a, 5u);
}

TEST_F(ControlTest, AnsiCallersReachTheUnicodeControlWithConvertedTexts) {
  HWND e = make(L"Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, 3);
  // The byte 0xE9 is converted to the character U+00E9 on the way in, and the reads below convert
  // it back.
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("caf\xE9"));
  EXPECT_EQ(text(e), L"caf\u00E9");
  char buf[16]{};
  EXPECT_EQ(GetWindowTextA(e, buf, 16), 4);
  EXPECT_STREQ(buf, "caf\xE9");
  EXPECT_EQ(GetWindowTextLengthA(e), 4);
}

// --- CallWindowProc across the character sets ---

WNDPROC g_edit_previous = nullptr;
// A window procedure has no argument for private data, so the procedure to call next is kept in a
// global that the test fills when it subclasses the control.
LRESULT ansi_subclass(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcA(g_edit_previous, h, m, w, l); }

// Follows texts through an ANSI procedure placed in front of a wide one. A text set or read by
// either kind of call has to survive the conversions on both sides of the subclass, so accented
// letters are used, which would show a conversion left out or done twice.
TEST_F(ControlTest, AnsiSubclassOfAUnicodeControlPassesTextsConverted) {
  HWND e = make(L"Edit", ES_AUTOHSCROLL, 10, 10, 200, 22, 3);
  g_edit_previous = reinterpret_cast<WNDPROC>(SetWindowLongA(e, GWL_WNDPROC, ansi_subclass));
  // The procedure handed to an ANSI caller is not the wide one itself.
  EXPECT_NE(reinterpret_cast<LONG_PTR>(g_edit_previous), GetWindowLongW(e, GWL_WNDPROC));
  SetWindowTextA(e, "na\xEFve");
  EXPECT_EQ(text(e), L"na\u00EFve");
  char buf[16]{};
  GetWindowTextA(e, buf, 16);
  EXPECT_STREQ(buf, "na\xEFve");
  // Here the text starts wide, is converted for the ANSI subclass and converted back for the
  // control behind it.
  SetWindowTextW(e, L"\u00E9t\u00E9");
  GetWindowTextA(e, buf, 16);
  EXPECT_STREQ(buf, "\xE9t\xE9");
  // Putting the ANSI form back restores the wide procedure.
  SetWindowLongA(e, GWL_WNDPROC, g_edit_previous);
  // The window counts as Unicode again because the value put back stands for its original wide
  // procedure.
  EXPECT_TRUE(IsWindowUnicode(e));
  SetWindowTextA(e, "\xE0");
  EXPECT_EQ(text(e), L"\u00E0");
}

// A native button created and subclassed the way a view of its own wraps it: ANSI creation, an
// ANSI procedure that hands every message on with CallWindowProcA.
WNDPROC g_button_previous = nullptr;
LRESULT ansi_button_subclass(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcA(g_button_previous, h, m, w, l); }

TEST_F(ControlTest, AnsiSubclassedButtonGivesItsWholeTitleToAnsiAndWideReaders) {
  // The title has 13 characters: ten for the word and its space, three for the accented part.
  // Every reader below must report that same length, whichever character set it asks in.
  HWND b = CreateWindowExA(0, "button", "Randomize \xE9t\xE9", WS_CHILD | WS_VISIBLE, 10, 10, 120, 24, parent, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  g_button_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ansi_button_subclass)));
  char buf[64]{};
  EXPECT_EQ(GetWindowTextA(b, buf, sizeof buf), 13);
  EXPECT_STREQ(buf, "Randomize \xE9t\xE9");
  EXPECT_EQ(GetWindowTextLengthA(b), 13);
  EXPECT_EQ(text(b), L"Randomize \u00E9t\u00E9");
  // The procedure kept by the subclass, called in either set, converts once.
  wchar_t wide[64]{};
  // The 64 is counted in characters, not bytes, and matches the size of the wide array.
  EXPECT_EQ(CallWindowProcW(g_button_previous, b, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(wide)), 13);
  EXPECT_STREQ(wide, L"Randomize \u00E9t\u00E9");
  SetWindowTextA(b, "Go");
  EXPECT_EQ(GetWindowTextA(b, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "Go");
}

// --- ListBox ---

TEST_F(ControlTest, ListBoxSelectionByUserIsReportedAndByMessagesIsNot) {
  // Without whole-item sizing the list keeps the height it is given, which leaves room for the
  // three items.
  HWND l = make(L"ListBox", LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 150, 88);
  for (const wchar_t* s : {L"alpha", L"beta", L"gamma"}) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT item{};
  ASSERT_EQ(SendMessageW(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
  pump();
  recorder().calls.clear();
  // The answer is the index now selected. A change made by message sends no LBN_SELCHANGE, since
  // the program making it already knows.
  EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 2, 0), 2);
  EXPECT_TRUE(commands_from(l).empty());
  // The item rectangle is relative to the list, so the list's offset of 10 is added both ways; the
  // middle of the item's height avoids its edges.
  POINT p{10 + 20, 10 + (item.top + item.bottom) / 2};
  click(p);
  click(p, 100);
  pump();
  advance(200);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);
  // The press selects; the double click reports itself without selecting again.
  EXPECT_THAT(commands_from(l), ElementsAre(LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK));
  // The arrow moves from item 1 to item 2, the last one, and counts as the user's choice, so it is
  // reported.
  tap(VK_DOWN);
  pump();
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(commands_from(l).back(), LBN_SELCHANGE);
}

TEST_F(ControlTest, AListThatShowsNoSelectionStillReportsTheItemClicked) {
  // LBS_NOSEL separates two things that usually go together: the current item still follows the
  // click, but the item's selected state stays off.
  HWND l = make(L"ListBox", LBS_NOTIFY | LBS_NOSEL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 150, 88);
  for (const wchar_t* s : {L"alpha", L"beta", L"gamma"}) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT item{};
  ASSERT_EQ(SendMessageW(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), 1);
  pump();
  recorder().calls.clear();
  click(POINT{10 + 20, 10 + (item.top + item.bottom) / 2});
  pump();
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(l, LB_GETSEL, 2, 0), 0);  // it never shows selected
  EXPECT_EQ(commands_from(l).back(), LBN_SELCHANGE);
}

TEST_F(ControlTest, ListBoxRefusesBadIndicesAndBuffers) {
  HWND l = make(L"ListBox", LBS_HASSTRINGS, 10, 10, 150, 150, 88);
  SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
  wchar_t buf[8];
  // The filler shows whether a refused LB_GETTEXT wrote anything to the buffer.
  std::wmemset(buf, L'#', 8);
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(buf)), LB_ERR);
  EXPECT_EQ(buf[0], L'#');
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 2, 0), LB_ERR);
  // With two items, 2 would be the place after the last one; 3 is past it and is refused.
  EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 3, reinterpret_cast<LPARAM>(L"x")), LB_ERR);
  // LB_ERR here means that nothing is selected, not that the message is unknown.
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_SETSEL, TRUE, 0), LB_ERR);  // single selection has no LB_SETSEL
  EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, 0), LB_ERR);
  // A successful delete answers with the number of items left, one of the two.
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(ControlTest, SortedListBoxKeepsItemsInOrderWithTheirData) {
  HWND l = make(L"ListBox", LBS_SORT | LBS_HASSTRINGS, 10, 10, 150, 150, 88);
  // The strings are added out of order and through the ANSI call, so both sorting and conversion
  // stand between adding and reading.
  for (const char* s : {"pear", "Apple", "fig"}) SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char buf[16]{};
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    SendMessageA(l, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    order.push_back(buf);
  }
  EXPECT_THAT(order, ElementsAre("Apple", "fig", "pear"));
  // Index 1 is "fig" after sorting, although it was added last.
  SendMessageW(l, LB_SETITEMDATA, 1, 0xBEEF);
  EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 1, 0), 0xBEEF);
  // The start of -1 searches from the first item. LB_FINDSTRING ignores case and accepts the start
  // of an item, so "PE" finds "pear"; the exact form below wants the whole text, so "fi" does not
  // find "fig".
  EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"PE")), 2);
  EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"fi")), LB_ERR);
  EXPECT_EQ(SendMessageA(l, LB_GETTEXTLEN, 0, 0), 5);
}

TEST_F(ControlTest, ExtendedSelectionFollowsClicksWithShiftAndControl) {
  HWND l = make(L"ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 200, 88);
  for (int i = 0; i < 5; ++i) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"item"));
  RECT r{};
  SendMessageW(l, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  int ih = r.bottom - r.top;
  // Gives the middle of item i in the parent's coordinates: 10 for the list's top, i whole items
  // and half of one.
  auto at = [&](int i) { return POINT{30, 10 + i * ih + ih / 2}; };
  pump();
  click(at(1));
  pump();
  // The key is pumped first so that Shift already counts as held when the press arrives. The plain
  // click on item 1 set the anchor, and the press on item 3 then selects 1, 2 and 3.
  key(VK_SHIFT, true);
  pump();
  pointer(PointerEventType::Down, at(3), PointerButton::Left);
  pointer(PointerEventType::Up, at(3), PointerButton::Left);
  key(VK_SHIFT, false);
  pump();
  EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 3);
  int items[8]{};
  EXPECT_EQ(SendMessageW(l, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
  EXPECT_THAT(std::vector<int>(items, items + 3), ElementsAre(1, 2, 3));
  // LB_GETSELITEMS fills no more than it is given room for.
  EXPECT_EQ(SendMessageW(l, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(items)), 2);
}

// Both handlers are installed before the list is made, because a fixed-height list asks for its
// item height while being created. Counting the requests shows that three more items do not ask
// again.
TEST_F(ControlTest, OwnerDrawnFixedListMeasuresOnceAndDrawsEachItem) {
  int measures = 0;
  std::vector<UINT> drawn;
  recorder().handlers[WM_MEASUREITEM] = [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
    ++measures;
    return TRUE;
  };
  recorder().handlers[WM_DRAWITEM] = [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    // Focus and selection changes also draw, so the list of drawn items counts whole draws only.
    if (d->itemAction == ODA_DRAWENTIRE) drawn.push_back(static_cast<UINT>(d->itemData));
    return TRUE;
  };
  HWND l = make(L"ListBox", LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 100, 5);
  // With no LBS_HASSTRINGS, the lparam is kept as the item's own value and is not read as a
  // pointer to text.
  for (int i = 1; i <= 3; ++i) SendMessageW(l, LB_ADDSTRING, 0, i * 10);
  pump();
  EXPECT_EQ(measures, 1);
  EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_THAT(drawn, ElementsAre(10u, 20u, 30u));
  // Without strings, LB_GETTEXT reads the item value.
  ULONG_PTR value = 0;
  // The answer is the number of bytes copied, the size of one pointer-sized value.
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&value)), static_cast<LRESULT>(sizeof(ULONG_PTR)));
  EXPECT_EQ(value, 20u);
}

TEST_F(ControlTest, ListBoxKeepsWholeItemsUnlessToldNot) {
  HWND l = make(L"ListBox", LBS_HASSTRINGS, 10, 10, 150, 100, 88);
  LRESULT ih = SendMessageW(l, LB_GETITEMHEIGHT, 0, 0);
  RECT c{};
  GetClientRect(l, &c);
  // The list shrinks itself until its client height is a whole number of items; the loose one
  // below keeps 101 as given.
  EXPECT_EQ(c.bottom % ih, 0);
  HWND loose = make(L"ListBox", LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 101, 89);
  GetClientRect(loose, &c);
  EXPECT_EQ(c.bottom, 101);
}

// --- ComboBox ---

TEST_F(ControlTest, DropDownListOpensChoosesAndClosesInOrder) {
  HWND c = make(L"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 10, 10, 150, 200, 88);
  for (const wchar_t* s : {L"red", L"green", L"blue"}) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT wr{};
  GetWindowRect(c, &wr);
  // The window keeps the field's height; the height it was given is the dropped list's.
  EXPECT_LT(wr.bottom - wr.top, 40);
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
  pump();
  recorder().calls.clear();
  click({50, (wr.top + wr.bottom) / 2});
  pump();
  EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped{};
  SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.top, wr.bottom);
  LRESULT ih = SendMessageW(c, CB_GETITEMHEIGHT, 0, 0);
  // Skips the list's one-pixel border and one and a half items, which lands in the middle of the
  // second item, index 1.
  POINT second{dropped.left + 20, dropped.top + 1 + static_cast<LONG>(ih + ih / 2)};
  // The pointer is moved over the item first, as a real mouse would be, before the press.
  move(second);
  click(second);
  pump();
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(text(c), L"green");
  // The whole visit is in one list: focus and opening come from the first click, and the accepted
  // choice is announced before the list closes and the new selection after.
  EXPECT_THAT(commands_from(c), ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE));
  // Opened again and left with Escape: the choice stands and the parent hears the cancel.
  recorder().calls.clear();
  tap(VK_F4);
  pump();
  EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  tap(VK_DOWN);
  tap(VK_ESCAPE);
  pump();
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
  // The arrow changed the selection at once; the cancel puts it back, and says so.
  EXPECT_THAT(commands_from(c), ElementsAre(CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE));
  // Arrows on the closed field move the choice at once.
  recorder().calls.clear();
  // The cancel left item 1 chosen, so this arrow goes to item 2 and sends the selection change
  // without opening or closing codes.
  tap(VK_DOWN);
  pump();
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_THAT(commands_from(c), ElementsAre(CBN_SELCHANGE));
}

TEST_F(ControlTest, ComboBoxRefusesBadIndicesAndConvertsAnsiTexts) {
  HWND c = make(L"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10, 150, 200, 88);
  // The answer 0 is the index of the new item, so it is a success and differs from CB_ERR.
  EXPECT_EQ(SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("na\xEFve")), 0);
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 0, 0), 5);
  wchar_t wide[8]{};
  SendMessageW(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(wide));
  EXPECT_STREQ(wide, L"na\u00EFve");
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(wide)), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 4, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
  // The 0 is the number of items left after the delete, not a failure.
  EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 0, 0), 0);
  EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
  // The dropped width never goes below the field's.
  SendMessageW(c, CB_SETDROPPEDWIDTH, 300, 0);
  EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDWIDTH, 0, 0), 300);
  SendMessageW(c, CB_SETDROPPEDWIDTH, 20, 0);
  // The field is 150 wide, so a request for 20 is raised to that.
  EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDWIDTH, 0, 0), 150);
}

// A combo box whose last item is chosen drops a list that shows every item when they fit, and
// its last page only when they do not: no empty rows under the last item.
TEST_F(ControlTest, AComboBoxDropsAFullListWhateverItemIsChosen) {
  for (const int items : {10, 30}) {
    SCOPED_TRACE(items);
    HWND c = make(L"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 10, 10, 150, 300, 88);
    for (int i = 0; i < items; ++i) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(items - 1), 0);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    pump();
    ASSERT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    RECT dropped{};
    SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The height of the dropped window includes a border above and below, which must come off
    // before dividing by the item height.
    const auto rows = static_cast<int>((dropped.bottom - dropped.top - 2 * GetSystemMetrics(SM_CYBORDER)) /
                                       SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
    // Ten items fit the list; thirty do not.
    ASSERT_EQ(rows < items, items == 30);
    // If 20 rows fitted, thirty items would open at index 10, showing 10 to 29; ten items would
    // give a negative number, which the maximum turns into 0.
    EXPECT_EQ(SendMessageW(c, CB_GETTOPINDEX, 0, 0), std::max(0, items - rows));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), items - 1);
    // Items it cannot show are reached by its scroll bar, which takes room from the items.
    HWND list = WindowFromPoint(POINT{(dropped.left + dropped.right) / 2, (dropped.top + dropped.bottom) / 2});
    RECT client{}, outside{};
    GetClientRect(list, &client);
    GetWindowRect(list, &outside);
    // What remains of the outer width after the client area and both borders is the width of the
    // scroll bar, or 0 if there is none.
    const int bar = outside.right - outside.left - client.right - 2 * GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(bar, items == 30 ? GetSystemMetrics(SM_CXVSCROLL) : 0) << "client " << client.right << " of " << outside.right - outside.left;
    if (items == 30) {
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
      // The range runs over item indices, so its end is 29 for thirty items. The last position is
      // 29 - rows + 1, which is the 30 - rows expected for nPos.
      EXPECT_EQ(si.nPage, static_cast<UINT>(rows));
      EXPECT_EQ(si.nPos, items - rows);
      EXPECT_EQ(si.nMax, items - 1);
    }
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    // The next round makes its combo box at the same place with the same id, so this one has to be
    // gone.
    DestroyWindow(c);
  }
}

// The dropped list scrolls no further than it must to show the chosen item: an item chosen on
// the first page opens the list at its top, so each item is where it was the last time.
TEST_F(ControlTest, AComboBoxDropsItsListFromTheTopWhenTheChosenItemIsOnTheFirstPage) {
  for (const int items : {10, 30}) {
    SCOPED_TRACE(items);
    HWND c = make(L"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 10, 10, 150, 300, 88);
    for (int i = 0; i < items; ++i) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    // Going to 2 and back to 1 shows that an earlier opening does not leave the list scrolled for
    // the next one.
    for (const int chosen : {1, 2, 1}) {
      SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
      SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
      pump();
      ASSERT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
      EXPECT_EQ(SendMessageW(c, CB_GETTOPINDEX, 0, 0), 0) << chosen;
      EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), chosen);
      SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
      pump();
    }
    DestroyWindow(c);
  }
}

TEST_F(ControlTest, DropDownComboEditsThroughItsEditField) {
  HWND c = make(L"ComboBox", CBS_DROPDOWN | CBS_HASSTRINGS, 10, 10, 150, 200, 88);
  SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  // Focus given to the combo box has to reach its edit field, or the typed character would go
  // nowhere.
  SetFocus(c);
  pump();
  recorder().calls.clear();
  type(L"x");
  pump();
  EXPECT_EQ(text(c), L"x");
  // The parent hears the combo box's own codes with the combo box as sender, not the EN_ codes of
  // the field inside it.
  EXPECT_THAT(commands_from(c), ElementsAre(CBN_EDITUPDATE, CBN_EDITCHANGE));
  SendMessageW(c, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(text(c), L"one");
}

// --- ScrollBar ---

TEST_F(ControlTest, ScrollInfoKeepsThePositionInsideTheRange) {
  HWND s = make(L"ScrollBar", SBS_VERT, 10, 10, 16, 200);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 500, 0};
  // The page covers 10 of the values 0 to 100, so the last position is 100 - 10 + 1 = 91 and the
  // 500 asked for is brought down to it. The answer is the position actually reached.
  EXPECT_EQ(SetScrollInfo(s, SB_CTL, &si, TRUE), 91);
  SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(s, SB_CTL, &out));
  EXPECT_EQ(out.nMax, 100);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(out.nPos, 91);
  EXPECT_EQ(out.nTrackPos, 91);
  // SetScrollPos answers with the position before the call, 91; the -5 itself is raised to the
  // range's start, as the next line reads.
  EXPECT_EQ(SetScrollPos(s, SB_CTL, -5, TRUE), 91);
  EXPECT_EQ(GetScrollPos(s, SB_CTL), 0);
  // Wrong sizes and masks are refused and leave the bar alone.
  SCROLLINFO bad = si;
  bad.cbSize = 12;
  EXPECT_EQ(SetScrollInfo(s, SB_CTL, &bad, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(s, SB_CTL, &bad));
  EXPECT_EQ(SetScrollInfo(s, SB_CTL, nullptr, TRUE), 0);
  // The 7 names no bar: it is none of SB_HORZ, SB_VERT and SB_CTL.
  EXPECT_EQ(SetScrollInfo(s, 7, &si, TRUE), 0);
  EXPECT_EQ(GetScrollPos(s, SB_CTL), 0);
}

TEST_F(ControlTest, HeldArrowRepeatsOnTheClockAndEndsTheScroll) {
  HWND s = make(L"ScrollBar", SBS_VERT, 10, 10, 16, 200);
  SetScrollRange(s, SB_CTL, 0, 100, TRUE);
  pump();
  recorder().calls.clear();
  // The bar spans 10 to 210 down, so 200 falls in the arrow at its lower end.
  press({18, 200});  // the down arrow
  release({18, 200}, 310);
  pump();
  advance(320);
  // The steps fall at 0, 200, 250 and 300 ms, which makes four SB_LINEDOWN before the release at
  // 310. The clock is run to 320 so that a repeat not stopped by the release would have a chance
  // to show only if it came early.
  auto codes = commands_from(s, WM_VSCROLL);
  // At once, then after 200 ms, then every 50 ms until the release at 310 ms.
  EXPECT_THAT(codes, ElementsAre(SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlTest, DraggedThumbTracksThenSettles) {
  HWND s = make(L"ScrollBar", SBS_HORZ, 10, 10, 216, 16);
  SetScrollRange(s, SB_CTL, 0, 100, TRUE);
  pump();
  recorder().calls.clear();
  // Thumb at the left end of the track, right of the left arrow.
  press({10 + 17 + 4, 18});
  move({10 + 17 + 4 + 92, 18}, 16);
  release({10 + 17 + 4 + 92, 18}, 32);
  pump();
  advance(40);
  std::vector<WORD> codes = commands_from(s, WM_HSCROLL);
  // The last three codes are read from the end, so there must be at least three; more than one
  // SB_THUMBTRACK may come before them.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[codes.size() - 3], SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  const Call* position = nullptr;
  for (auto& c : recorder().calls)
    if (c.msg == WM_HSCROLL && LOWORD(c.wparam) == SB_THUMBPOSITION) position = &c;
  ASSERT_NE(position, nullptr);
  // Arrows and thumb of the system's size (17): 92 of the 165 pixels the thumb can travel, of a
  // range of 100.
  EXPECT_NEAR(HIWORD(position->wparam), 92 * 100 / 165, 1);
  // The bar reports, the owner moves it.
  EXPECT_EQ(GetScrollPos(s, SB_CTL), 0);
}

TEST_F(ControlTest, WindowBarGoesWhenNothingIsLeftToScroll) {
  HWND w = child(parent, 10, 10, 200, 200, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
  RECT before{};
  GetClientRect(w, &before);
  // A page of 100 covers the whole range 0 to 50, so there is nothing to scroll and the bar is
  // taken away.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 50, 100, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  RECT after{};
  GetClientRect(w, &after);
  EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  // The client area gains exactly the width the bar gave up.
  EXPECT_EQ(after.right, before.right + GetSystemMetrics(SM_CXVSCROLL));
  // With this flag a bar that has nothing to scroll is disabled and stays. The bar removed above
  // must be shown again first, since the same numbers are then set once more.
  si.fMask |= SIF_DISABLENOSCROLL;
  ShowScrollBar(w, SB_VERT, TRUE);
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ControlTest, SizeGripSizesTheWindowItSitsIn) {
  HWND frame = top(100, 100, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  RECT cr{};
  GetClientRect(frame, &cr);
  // The size passed is the whole client area; the alignment style makes the grip take its system
  // size in the lower right corner of it.
  HWND grip = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN, 0,
                              0, cr.right, cr.bottom, frame, nullptr, nullptr, nullptr);
  RECT gr{};
  GetWindowRect(grip, &gr);
  EXPECT_EQ(gr.right - gr.left, GetSystemMetrics(SM_CXVSCROLL));
  RECT before{};
  GetWindowRect(frame, &before);
  pump();
  POINT p{gr.left + 5, gr.top + 5};
  move(p);
  // Delays of 1, 20 and 40 ms keep move, press, drag and release in that order. The drag goes 40
  // right and 30 down, and the frame must grow by the same amounts.
  press(p, 1);
  move({p.x + 40, p.y + 30}, 20);
  release({p.x + 40, p.y + 30}, 40);
  pump();
  advance(50);
  RECT after{};
  GetWindowRect(frame, &after);
  EXPECT_EQ(after.right - before.right, 40);
  EXPECT_EQ(after.bottom - before.bottom, 30);
}

// --- The table: each class, scripted input, the notifications its parent hears in order ---

// A notification as the documentation names it, by the class that sent it.
std::string notification_name(const std::wstring& cls, UINT msg, WORD code) {
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
    // The array is indexed by the code itself, so its order must follow the SB_ values 0 to 8; the
    // bound check below it keeps larger codes out.
    static const char* sb[] = {"SB_LINEUP", "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN", "SB_THUMBPOSITION",
                               "SB_THUMBTRACK", "SB_TOP", "SB_BOTTOM", "SB_ENDSCROLL"};
    return code < 9 ? sb[code] : "SB_?";
  }
  struct Name {
    const wchar_t* cls;
    WORD code;
    const char* name;
  };
  // The class is part of the key because codes repeat between classes: BN_CLICKED and STN_CLICKED
  // are both 0. The class name is compared exactly, so rows must spell it as it is written here.
  static const Name names[] = {
      {L"Button", BN_CLICKED, "BN_CLICKED"}, {L"Button", BN_HILITE, "BN_HILITE"},
      {L"Button", BN_UNHILITE, "BN_UNHILITE"}, {L"Button", BN_DOUBLECLICKED, "BN_DOUBLECLICKED"},
      {L"Button", BN_SETFOCUS, "BN_SETFOCUS"}, {L"Button", BN_KILLFOCUS, "BN_KILLFOCUS"},
      {L"Static", STN_CLICKED, "STN_CLICKED"}, {L"Static", STN_DBLCLK, "STN_DBLCLK"},
      {L"Edit", EN_SETFOCUS, "EN_SETFOCUS"}, {L"Edit", EN_KILLFOCUS, "EN_KILLFOCUS"},
      {L"Edit", EN_CHANGE, "EN_CHANGE"}, {L"Edit", EN_UPDATE, "EN_UPDATE"}, {L"Edit", EN_MAXTEXT, "EN_MAXTEXT"},
      {L"ListBox", LBN_SELCHANGE, "LBN_SELCHANGE"}, {L"ListBox", LBN_DBLCLK, "LBN_DBLCLK"},
      {L"ListBox", LBN_SETFOCUS, "LBN_SETFOCUS"}, {L"ListBox", LBN_KILLFOCUS, "LBN_KILLFOCUS"},
      {L"ComboBox", CBN_SELCHANGE, "CBN_SELCHANGE"}, {L"ComboBox", CBN_SETFOCUS, "CBN_SETFOCUS"},
      {L"ComboBox", CBN_KILLFOCUS, "CBN_KILLFOCUS"}, {L"ComboBox", CBN_EDITCHANGE, "CBN_EDITCHANGE"},
      {L"ComboBox", CBN_EDITUPDATE, "CBN_EDITUPDATE"}, {L"ComboBox", CBN_DROPDOWN, "CBN_DROPDOWN"},
      {L"ComboBox", CBN_CLOSEUP, "CBN_CLOSEUP"}, {L"ComboBox", CBN_SELENDOK, "CBN_SELENDOK"},
      {L"ComboBox", CBN_SELENDCANCEL, "CBN_SELENDCANCEL"}, {L"ComboBox", CBN_DBLCLK, "CBN_DBLCLK"},
  };
  for (const Name& n : names)
    if (cls == n.cls && code == n.code) return n.name;
  // A code not in the table keeps its number, so a failed comparison still shows what was heard.
  return "?" + std::to_string(code);
}

// One row of the table: which control to make, the input to play on it and the names its parent
// should hear. The script takes the base fixture because the derived one is declared further down,
// so the rows cast to it.
struct TableRow {
  const char* name;
  const wchar_t* cls;
  DWORD style;
  const wchar_t* text;
  // Script, in client coordinates of the 120 × 80 control at (10, 10) of the parent.
  std::function<void(ControlTest&, HWND)> input;
  std::vector<std::string> expected;
};
void PrintTo(const TableRow& r, std::ostream* os) { *os << r.name; }

// Adds scripting helpers in the control's own coordinates. They are public because the rows'
// functions are not members of the fixture; key_tap exists to let them reach the protected tap.
class NotificationTable : public ControlTest, public ::testing::WithParamInterface<TableRow> {
 public:
  void at(POINT client, bool down, uint64_t delay = 0) {
    // The control is made at (10, 10) of a parent at the screen's origin, so 10 each way turns its
    // coordinates into screen ones.
    POINT p{client.x + 10, client.y + 10};
    pointer(down ? PointerEventType::Down : PointerEventType::Up, p, PointerButton::Left, delay);
  }
  void click_at(POINT client, uint64_t delay = 0) {
    at(client, true, delay);
    at(client, false, delay + 5);
  }
  // Typed 50 ms after what came before, a character every 10 ms.
  void keys(const std::wstring& text, uint64_t delay = 50) {
    for (wchar_t c : text) {
      UINT vk = (c >= L'a' && c <= L'z') ? static_cast<UINT>(c - 32) : static_cast<UINT>(c);
      key(vk, true, c, delay);
      key(vk, false, 0, delay);
      // Each character is queued 10 ms after the one before: four of them with the default start
      // fall at 50, 60, 70 and 80 ms.
      delay += 10;
    }
  }
  void key_tap(UINT vk, wchar_t ch = 0) { tap(vk, ch); }
};

TEST_P(NotificationTable, ScriptedInputGivesTheDocumentedOrder) {
  const TableRow& row = GetParam();
  HWND c = make(row.cls, row.style, 10, 10, 120, 80, 42, row.text);
  // The set-up depends on the class: lists need items to choose, the scroll bar a range to move
  // in, and the edit field a limit of 3 that a fourth character runs into.
  if (std::wstring(row.cls) == L"ListBox" || std::wstring(row.cls) == L"ComboBox")
    for (const wchar_t* s : {L"one", L"two", L"three"}) SendMessageW(c, std::wstring(row.cls) == L"ListBox" ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  if (std::wstring(row.cls) == L"ScrollBar") SetScrollRange(c, SB_CTL, 0, 100, TRUE);
  if (std::wstring(row.cls) == L"Edit") SendMessageW(c, EM_LIMITTEXT, 3, 0);
  // Exists to take the focus at the end. It is made before the recorder is cleared and lies clear
  // of the control, so it does not disturb the script.
  HWND other = make(L"Button", BS_PUSHBUTTON, 200, 200, 50, 20, 43, L"other");
  pump();
  recorder().calls.clear();
  row.input(*this, c);
  pump();
  // One second covers the longest script, whose last event is queued at 305 ms.
  advance(1000);
  SetFocus(other);  // the control loses the focus at the end
  pump();
  std::vector<std::string> heard;
  // The order of the recorded calls is kept, and those from the other button drop out by their
  // handle.
  for (auto& call : recorder().calls)
    if ((call.msg == WM_COMMAND || call.msg == WM_HSCROLL || call.msg == WM_VSCROLL) &&
        reinterpret_cast<HWND>(call.lparam) == c)
      heard.push_back(notification_name(row.cls, call.msg, call.msg == WM_COMMAND ? HIWORD(call.wparam) : LOWORD(call.wparam)));
  EXPECT_EQ(heard, row.expected);
}

using NT = NotificationTable;
// The last expected name of many rows is the lost focus, which comes from the step after the
// script. Rows without the notify style leave out focus codes or hear nothing. For the edit row,
// "abcd" against the limit of 3 gives three update and change pairs, then EN_MAXTEXT for the d.
INSTANTIATE_TEST_SUITE_P(
    Classes, NotificationTable,
    ::testing::Values(
        TableRow{"push_button", L"Button", BS_PUSHBUTTON, L"Go", [](ControlTest& t, HWND) { static_cast<NT&>(t).click_at({20, 20}); },
                 {"BN_CLICKED"}},
        TableRow{"push_button_notify", L"Button", BS_PUSHBUTTON | BS_NOTIFY, L"Go",
                 [](ControlTest& t, HWND) { static_cast<NT&>(t).click_at({20, 20}); },
                 {"BN_SETFOCUS", "BN_HILITE", "BN_UNHILITE", "BN_CLICKED", "BN_KILLFOCUS"}},
        TableRow{"radio_double_click", L"Button", BS_RADIOBUTTON, L"Go",
                 [](ControlTest& t, HWND) {
                   static_cast<NT&>(t).click_at({20, 20});
                   static_cast<NT&>(t).click_at({20, 20}, 100);
                 },
                 {"BN_CLICKED", "BN_DOUBLECLICKED"}},
        TableRow{"static_notify_double_click", L"Static", SS_NOTIFY, L"Label",
                 [](ControlTest& t, HWND) {
                   static_cast<NT&>(t).click_at({20, 20});
                   static_cast<NT&>(t).click_at({20, 20}, 100);
                 },
                 {"STN_CLICKED", "STN_DBLCLK"}},
        TableRow{"static_without_notify", L"Static", SS_LEFT, L"Label",
                 [](ControlTest& t, HWND) { static_cast<NT&>(t).click_at({20, 20}); }, {}},
        TableRow{"edit_typing_to_its_limit", L"Edit", WS_BORDER, L"",
                 [](ControlTest& t, HWND) {
                   static_cast<NT&>(t).click_at({20, 20});
                   static_cast<NT&>(t).keys(L"abcd");
                 },
                 {"EN_SETFOCUS", "EN_UPDATE", "EN_CHANGE", "EN_UPDATE", "EN_CHANGE", "EN_UPDATE", "EN_CHANGE",
                  "EN_MAXTEXT", "EN_KILLFOCUS"}},
        TableRow{"list_click_and_double_click", L"ListBox", LBS_NOTIFY | WS_BORDER, L"",
                 [](ControlTest& t, HWND) {
                   // The second press comes 100 ms after the first, so it makes a double click and
                   // is reported as LBN_DBLCLK without a second LBN_SELCHANGE.
                   static_cast<NT&>(t).click_at({20, 20});
                   static_cast<NT&>(t).click_at({20, 20}, 100);
                 },
                 {"LBN_SETFOCUS", "LBN_SELCHANGE", "LBN_DBLCLK", "LBN_KILLFOCUS"}},
        TableRow{"list_arrow_keys", L"ListBox", LBS_NOTIFY | WS_BORDER, L"",
                 [](ControlTest& t, HWND c) {
                   // Focus is set by call, so the keys arrive with no click having chosen an item;
                   // two arrows then give two selection changes.
                   SetFocus(c);
                   static_cast<NT&>(t).key_tap(VK_DOWN);
                   static_cast<NT&>(t).key_tap(VK_DOWN);
                 },
                 {"LBN_SETFOCUS", "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_KILLFOCUS"}},
        TableRow{"list_without_notify", L"ListBox", WS_BORDER, L"",
                 [](ControlTest& t, HWND) { static_cast<NT&>(t).click_at({20, 20}); }, {}},
        TableRow{"drop_down_list_by_keyboard", L"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS, L"",
                 [](ControlTest& t, HWND c) {
                   SetFocus(c);
                   // F4 opens the list, the arrow changes the selection while it is open, and
                   // Enter accepts it, which also closes the list.
                   static_cast<NT&>(t).key_tap(VK_F4);
                   static_cast<NT&>(t).key_tap(VK_DOWN);
                   static_cast<NT&>(t).key_tap(VK_RETURN, L'\r');
                 },
                 {"CBN_SETFOCUS", "CBN_DROPDOWN", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP", "CBN_KILLFOCUS"}},
        TableRow{"drop_down_typing", L"ComboBox", CBS_DROPDOWN | CBS_HASSTRINGS, L"",
                 [](ControlTest& t, HWND c) {
                   SetFocus(c);
                   static_cast<NT&>(t).keys(L"ab");
                 },
                 {"CBN_SETFOCUS", "CBN_EDITUPDATE", "CBN_EDITCHANGE", "CBN_EDITUPDATE", "CBN_EDITCHANGE", "CBN_KILLFOCUS"}},
        TableRow{"scroll_bar_arrow_and_page", L"ScrollBar", SBS_HORZ, L"",
                 [](ControlTest& t, HWND) {
                   // The bar is 120 long, so 117 is inside the 17-pixel arrow that starts at 103.
                   // With the thumb still near the left end, 90 falls on the track beyond it and
                   // pages. Both presses last 5 ms, too short for a repeat.
                   static_cast<NT&>(t).click_at({117, 8});       // the right arrow
                   static_cast<NT&>(t).click_at({90, 8}, 300);  // the track right of the thumb
                 },
                 {"SB_LINEDOWN", "SB_ENDSCROLL", "SB_PAGEDOWN", "SB_ENDSCROLL"}}));

}  // namespace

// The dialog manager: dialogs made from templates, the keyboard navigation of IsDialogMessage,
// modal dialogs and their owner, and the dialog item helpers.
#include "user_answers.h"
#include "user_fixture.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

// Shared between the tests and dialog_proc: a test sets the flags before the dialog runs, and the
// procedure fills in the calls and the owner's state for the test to read afterwards.
struct DialogLog {
  std::vector<Call> calls;
  bool end_on_command = false;
  bool owner_enabled_at_command = true;
  HWND owner = nullptr;
  // Returns the ids of clicks in arrival order. BN_CLICKED is 0, so the commands that Enter and
  // Escape produce in IsDialogMessageW count as well, while edit notifications such as EN_CHANGE
  // have a nonzero high word and drop out.
  std::vector<int> commands() const {
    std::vector<int> out;
    for (auto& c : calls)
      if (c.msg == WM_COMMAND && HIWORD(c.wparam) == BN_CLICKED) out.push_back(LOWORD(c.wparam));
    return out;
  }
};
// One instance for the whole process, since dialog_proc is a plain callback with no fixture to
// reach; state lasts from test to test until SetUp replaces it.
DialogLog& log() {
  static DialogLog l;
  return l;
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG || msg == WM_COMMAND) log().calls.push_back({h, msg, wp, lp});
  // TRUE lets the dialog manager set the focus itself, to the control named in wparam; with FALSE
  // the tests that expect the focus on 10 would not hold.
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && log().end_on_command && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    // Sampled before EndDialog, so the value describes the owner while the dialog is still
    // running.
    if (log().owner) log().owner_enabled_at_command = IsWindowEnabled(log().owner) != 0;
    // The command id becomes the result of DialogBoxIndirectParamW, which is how a test tells OK
    // from Cancel.
    EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// Item order is the navigation order, and WS_GROUP starts a new arrow-key group: edit 10, radios
// 20 and 21, check box 30, then OK with Cancel. Adding or moving an item changes the sequences the
// tests expect.
DLGTEMPLATE settings_template(bool visible) {
  DLGTEMPLATE t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | (visible ? WS_VISIBLE : 0);
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 120;
  t.title = L"Settings";
  t.font = DLGTEMPLATE::Font{8, 0, false, 0, L"MS Shell Dlg"};
  auto item = [&](const wchar_t* cls, const wchar_t* text, uint32_t id, uint32_t style, int16_t x, int16_t y, int16_t cx,
                  int16_t cy) {
    DLGTEMPLATE::Item i;
    i.window_class = cls;
    i.text.text = text;
    i.id = id;
    i.style = WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    t.items.push_back(i);
  };
  // Must stay directly before the edit field: a label cannot take the focus, so its mnemonic
  // passes to the control after it.
  item(L"STATIC", L"&Name:", 0xFFFF, SS_LEFT, 5, 5, 40, 10);
  item(L"EDIT", L"", 10, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 5, 100, 12);
  item(L"BUTTON", L"&Small", 20, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 25, 60, 10);
  // Has neither WS_TABSTOP nor WS_GROUP, so Tab skips it and only the arrow keys move to it from
  // 20.
  item(L"BUTTON", L"&Large", 21, BS_AUTORADIOBUTTON, 5, 40, 60, 10);
  item(L"BUTTON", L"&Crop", 30, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 5, 60, 60, 10);
  item(L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 90, 100, 50, 14);
  item(L"BUTTON", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 100, 50, 14);
  return t;
}

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    log() = DialogLog{};
  }
  void tap(UINT vk, wchar_t ch = 0) {
    key(vk, true, ch);
    key(vk, false);
  }
  // Drains the queue for all windows of the thread, not just the dialog. A message that
  // IsDialogMessageW handled is already dispatched and must not be dispatched again. The guard
  // bounds the loop should messages keep arriving.
  void pump_dialog(HWND d) {
    MSG m;
    for (int guard = 0; guard < 10000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard)
      if (!IsDialogMessageW(d, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
  }
  // Gives -1 when nothing has the focus, which matches no control id in the template.
  int focus_id() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : -1; }
};

TEST_F(DialogTest, TemplateBuildsControlsInDialogUnitsAndTellsTheProcedure) {
  DLGTEMPLATE t = settings_template(true);
  HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialog_proc, 1234);
  ASSERT_NE(d, nullptr);
  ASSERT_FALSE(log().calls.empty());
  EXPECT_EQ(log().calls[0].msg, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(log().calls[0].lparam, 1234);
  EXPECT_EQ(reinterpret_cast<HWND>(log().calls[0].wparam), GetDlgItem(d, 10));
  wchar_t cls[16];
  GetClassNameW(d, cls, 16);
  EXPECT_STREQ(cls, L"#32770");
  // Controls stand where their dialog units say, by the dialog's own font.
  RECT r{50, 5, 150, 17};
  // The rectangle holds edges, not sizes: the edit item at 50, 5 with size 100 by 12 ends at 150,
  // 17. The call converts it in place to pixels.
  ASSERT_TRUE(MapDialogRect(d, &r));
  RECT edit{};
  GetWindowRect(GetDlgItem(d, 10), &edit);
  POINT origin{edit.left, edit.top};
  ScreenToClient(d, &origin);
  EXPECT_EQ(origin.x, r.left);
  EXPECT_EQ(origin.y, r.top);
  EXPECT_EQ(edit.right - edit.left, r.right - r.left);
  // The focus went where WM_INITDIALOG's answer asked: the first tab stop.
  EXPECT_EQ(focus_id(), 10);
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  DestroyWindow(d);
}

TEST_F(DialogTest, TabOrderFollowsTabStopsAndGroupsWrap) {
  DLGTEMPLATE t = settings_template(false);
  HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialog_proc, 0);
  std::vector<int> order;
  HWND at = nullptr;
  for (int i = 0; i < 6; ++i) {
    // A null start yields the first tab stop. Six steps over five stops show the wrap: 10 comes up
    // again at the end, and 21 never appears.
    at = GetNextDlgTabItem(d, at, FALSE);
    order.push_back(GetDlgCtrlID(at));
  }
  EXPECT_THAT(order, ElementsAre(10, 20, 30, IDOK, IDCANCEL, 10));
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(d, GetDlgItem(d, 10), TRUE)), IDCANCEL);
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 20), FALSE), GetDlgItem(d, 21));
  // 30 begins the next group, so the step after 21 goes back to 20 instead of on to the check box.
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 21), FALSE), GetDlgItem(d, 20));
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, 20), TRUE), GetDlgItem(d, 21));
  // A disabled control is passed over.
  EnableWindow(GetDlgItem(d, 30), FALSE);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(d, GetDlgItem(d, 20), FALSE)), IDOK);
  DestroyWindow(d);
}

TEST_F(DialogTest, KeyboardMovesTheFocusChecksRadiosAndPressesButtons) {
  DLGTEMPLATE t = settings_template(true);
  HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialog_proc, 0);
  pump_dialog(d);
  ASSERT_EQ(focus_id(), 10);
  tap(VK_TAB, L'\t');
  pump_dialog(d);
  EXPECT_EQ(focus_id(), 20);
  tap(VK_DOWN);
  pump_dialog(d);
  EXPECT_EQ(focus_id(), 21);
  EXPECT_EQ(IsDlgButtonChecked(d, 21), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 20), BST_UNCHECKED);
  // Back: the tab stop before the focused radio button, then the one before that.
  key(VK_SHIFT, true);
  tap(VK_TAB, L'\t');
  pump_dialog(d);
  EXPECT_EQ(focus_id(), 20);
  tap(VK_TAB, L'\t');
  // Queued behind the Tab but before the pump: the key state has to follow the messages as they
  // are taken out, or the second Tab would go forward to 30 instead of back to 10.
  key(VK_SHIFT, false);
  pump_dialog(d);
  EXPECT_EQ(focus_id(), 10);
  // Alt with a mnemonic: the check box is pressed; a label's moves to the control after it.
  key(VK_MENU, true);
  tap('C', L'c');
  key(VK_MENU, false);
  pump_dialog(d);
  EXPECT_EQ(IsDlgButtonChecked(d, 30), BST_CHECKED);
  key(VK_MENU, true);
  tap('N', L'n');
  key(VK_MENU, false);
  pump_dialog(d);
  EXPECT_EQ(focus_id(), 10);
  // Drops the clicks logged while moving through the radios and the check box, so only the next
  // two keys are counted.
  log().calls.clear();
  tap(VK_RETURN, L'\r');
  // end_on_command is still false, so the dialog outlives both commands and the later steps can go
  // on using it.
  tap(VK_ESCAPE, 27);
  pump_dialog(d);
  EXPECT_THAT(log().commands(), ElementsAre(IDOK, IDCANCEL));
  // Enter on a focused push button presses that one, not the default.
  log().calls.clear();
  SetFocus(GetDlgItem(d, IDCANCEL));
  tap(VK_RETURN, L'\r');
  pump_dialog(d);
  EXPECT_THAT(log().commands(), ElementsAre(IDCANCEL));
  // The edit field keeps the characters typed into it.
  SetFocus(GetDlgItem(d, 10));
  tap('S', L's');
  pump_dialog(d);
  wchar_t buf[8]{};
  GetDlgItemTextW(d, 10, buf, 8);
  EXPECT_STREQ(buf, L"s");
  // S is also the mnemonic of the first radio button; without Alt, in an edit field, it has to
  // stay plain text and check nothing.
  EXPECT_EQ(IsDlgButtonChecked(d, 20), BST_UNCHECKED);
  DestroyWindow(d);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerUntilItEnds) {
  HWND owner = top(0, 0, 300, 300);
  pump();
  log().end_on_command = true;
  log().owner = owner;
  // Keys are queued beforehand because the modal call does not return until the dialog ends. Tab
  // moves from 10 to radio 20, which is no push button, so Enter falls to the default, OK.
  tap(VK_TAB, L'\t');
  tap(VK_RETURN, L'\r');
  DLGTEMPLATE t = settings_template(false);
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner, dialog_proc, 0);
  EXPECT_EQ(r, IDOK);
  EXPECT_FALSE(log().owner_enabled_at_command);
  EXPECT_TRUE(IsWindowEnabled(owner));
  HWND left = nullptr;
  for (auto& c : log().calls) left = c.hwnd;
  EXPECT_FALSE(IsWindow(left));
}

TEST_F(DialogTest, ModalDialogThatNothingCanEndFailsInsteadOfHanging) {
  HWND owner = top(0, 0, 300, 300);
  pump();
  DLGTEMPLATE t = settings_template(false);
  // With end_on_command false and no input queued, no EndDialog can come. The checks after it
  // require the owner to be enabled again and the dialog destroyed even when the call leaves by
  // exception.
  EXPECT_THROW(DialogBoxIndirectParamW(nullptr, &t, owner, dialog_proc, 0), plat::UnexpectedDialog);
  EXPECT_TRUE(IsWindowEnabled(owner));
  ASSERT_FALSE(log().calls.empty());
  EXPECT_FALSE(IsWindow(log().calls[0].hwnd));
}

// Once the display is gone nobody can answer: the dialog ends as its Cancel would end it.
TEST_F(DialogTest, ModalDialogEndsAsCancelledOnceTheDisplayIsGone) {
  HWND owner = top(0, 0, 300, 300);
  pump();
  hb->lose_display();
  EXPECT_EQ(GetSystemMetrics(SM_SHUTTINGDOWN), 1);
  DLGTEMPLATE t = settings_template(false);
  // dialog_proc does not call EndDialog here, as end_on_command is false, so IDCANCEL comes from
  // the dialog manager itself.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, dialog_proc, 0), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner));
  ASSERT_FALSE(log().calls.empty());
  EXPECT_FALSE(IsWindow(log().calls[0].hwnd));
}

TEST_F(DialogTest, NavigationWorksInAnyWindowAndIntoControlParents) {
  HWND w = top(0, 0, 300, 300);
  HWND a = CreateWindowExW(0, L"Button", L"a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, w,
                           reinterpret_cast<HMENU>(1001), nullptr, nullptr);
  // The host is no tab stop itself; WS_EX_CONTROLPARENT makes the search go into its children, so
  // Tab from the button lands on the inner edit.
  HWND host = CreateWindowExW(WS_EX_CONTROLPARENT, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 50, 200, 50, w, nullptr,
                              nullptr, nullptr);
  HWND inner = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 20, host,
                               reinterpret_cast<HMENU>(1002), nullptr, nullptr);
  HWND other = top(400, 0, 50, 50);
  SetFocus(a);
  pump();
  tap(VK_TAB, L'\t');
  pump_dialog(w);
  EXPECT_EQ(GetFocus(), inner);
  recorder().calls.clear();
  tap(VK_RETURN, L'\r');
  pump_dialog(w);
  // No default button: Enter stands for IDOK.
  const Call* command = recorder().last(WM_COMMAND, w);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(LOWORD(command->wparam), IDOK);
  // Addressed to a different top-level window, so the call must decline it and leave it to normal
  // dispatch.
  MSG m{other, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessageW(w, &m));
}

TEST_F(DialogTest, CloseBoxAndDefaultButtonMessages) {
  DLGTEMPLATE t = settings_template(false);
  HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialog_proc, 0);
  log().calls.clear();
  // Closing only turns into a Cancel command; as the procedure does not end the dialog for it, the
  // window must still exist.
  SendMessageW(d, WM_CLOSE, 0, 0);
  EXPECT_THAT(log().commands(), ElementsAre(IDCANCEL));
  EXPECT_TRUE(IsWindow(d));
  // Moving the default also restyles both buttons: the old one becomes a plain push button and the
  // new one takes the default style.
  SendMessageW(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
  EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
  CheckRadioButton(d, 20, 21, 21);
  EXPECT_EQ(IsDlgButtonChecked(d, 21), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 20), BST_UNCHECKED);
  DestroyWindow(d);
}

struct IntCase {
  const wchar_t* text;
  BOOL is_signed;
  UINT value;
  BOOL translated;
};
class DialogIntTest : public DialogTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(DialogIntTest, ReadsWholeNumbersOnly) {
  DLGTEMPLATE t = settings_template(false);
  HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, dialog_proc, 0);
  SetDlgItemTextW(d, 10, GetParam().text);
  // Neither TRUE nor FALSE, so the check below passes only if the call really wrote its answer.
  BOOL ok = -1;
  EXPECT_EQ(GetDlgItemInt(d, 10, &ok, GetParam().is_signed), GetParam().value);
  EXPECT_EQ(ok, GetParam().translated);
  DestroyWindow(d);
}

// Surrounding blanks are accepted; a sign in unsigned mode, trailing letters and empty text fail
// with 0. The last two are one past the largest value: 4294967295 unsigned and 2147483647 signed.
INSTANTIATE_TEST_SUITE_P(Texts, DialogIntTest,
                         ::testing::Values(IntCase{L" 42 ", FALSE, 42, TRUE}, IntCase{L"-7", TRUE, static_cast<UINT>(-7), TRUE},
                                           IntCase{L"-7", FALSE, 0, FALSE}, IntCase{L"12x", FALSE, 0, FALSE},
                                           IntCase{L"", FALSE, 0, FALSE}, IntCase{L"4294967296", FALSE, 0, FALSE},
                                           IntCase{L"2147483648", TRUE, 0, FALSE}));

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "app/frame/main_window.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "Framework/Win/Dialog.h"
#include "QZPlatform.h"
#include "user_metrics.h"
#include "win32_user.h"
#include "work_area.h"

namespace {

using namespace Vantyr::Brisal::Framework;

class ModalDialogs : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    set_work_area(1600, 1000);
    frame_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                             nullptr);
    TWIN_QZGlobals::ghMainFrame = frame_;
  }
  void TearDown() override {
    DestroyWindow(frame_);
    TWIN_QZGlobals::ghMainFrame = saved_;
  }
  std::unique_ptr<Win::Dialog> Make() {
    auto dialog = std::make_unique<Win::Dialog>(nullptr);
    AttributeMap attributes{{"width", "300"}, {"height", "200"}, {"ok-button", "true default"},
                            {"cancel-button", "true"}};
    dialog->ReadAttributes(attributes);
    dialog->ApplyDefaultSize();
    dialog->Bind();
    dialog->FinishLoad();
    return dialog;
  }
  HWND frame_ = nullptr;
  HWND saved_ = TWIN_QZGlobals::ghMainFrame;
};

TEST_F(ModalDialogs, OnlyTheOutermostRunTakesTheMenusAwayAndGivesThemBack) {
  {
    ModalMenusScope outer;
    EXPECT_TRUE(main_menus_disabled());
    { ModalMenusScope inner; }
    // The inner run's end leaves the program with the outer dialog.
    EXPECT_TRUE(main_menus_disabled());
    // So does the end of a message box that takes the menus and gives them back itself.
    disable_main_menus(true);
    disable_main_menus(false);
    EXPECT_TRUE(main_menus_disabled());
  }
  EXPECT_FALSE(main_menus_disabled());
}

TEST_F(ModalDialogs, ARunGivesBackTheMouseInputStateItFoundAndTheOwnersEnabledState) {
  auto dialog = Make();
  uint8_t& mouse_input = main_window_state().mouseInput;
  for (uint8_t before : {uint8_t{1}, uint8_t{0}}) {
    mouse_input = before;
    EnableWindow(frame_, before);
    PostMessageA(dialog->GetHandle(), Win::Dialog::kCancelMessage, 0, 0);
    EXPECT_EQ(dialog->DoModal(), dialog->cancelButton);
    EXPECT_EQ(mouse_input, before);
    EXPECT_EQ(IsWindowEnabled(frame_) != 0, before != 0);
  }
  mouse_input = 1;
}

HWND g_focus_in_run = nullptr;

// The keyboard starts in the dialog's content, not on the button row made before it, and once the
// run ends it is back in the field of the frame where the person was typing.
TEST_F(ModalDialogs, ARunStartsInTheContentsFirstFieldAndGivesTheKeyboardBack) {
  HWND typing = CreateWindowExW(0, L"EDIT", L"12", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, frame_,
                                nullptr, nullptr, nullptr);
  SetActiveWindow(frame_);
  SetFocus(typing);
  SendMessageW(typing, EM_SETSEL, 2, 2);
  auto dialog = Make();
  HWND field = CreateWindowExW(0, L"EDIT", L"name", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 150, 20,
                               dialog->GetHandle(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(typing && field);
  g_focus_in_run = nullptr;
  static HWND s_dialog;
  s_dialog = dialog->GetHandle();
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    g_focus_in_run = GetFocus();
    PostMessageA(s_dialog, Win::Dialog::kCancelMessage, 0, 0);
  });
  EXPECT_EQ(dialog->DoModal(), dialog->cancelButton);
  EXPECT_EQ(g_focus_in_run, field);
  EXPECT_EQ(SendMessageW(field, EM_GETSEL, 0, 0), MAKELRESULT(0, 4)) << "the field's text is selected";
  EXPECT_EQ(GetActiveWindow(), frame_);
  EXPECT_EQ(GetFocus(), typing);
  EXPECT_EQ(SendMessageW(typing, EM_GETSEL, 0, 0), MAKELRESULT(2, 2)) << "the caret stays where it was";
  DestroyWindow(typing);
}

// A quit signal announces the end of the session: the run ends as cancelled before it takes what
// waits in the queue, so that the quit can come.
TEST_F(ModalDialogs, AnEndingSessionEndsTheRunAsCancelled) {
  auto dialog = Make();
  PostMessageA(dialog->GetHandle(), Win::Dialog::kAcceptMessage, 0, 0);
  plat::announce_session_end();
  Button* answer = dialog->DoModal();
  plat::reset_system_metrics();
  EXPECT_EQ(answer, dialog->cancelButton);
}

// Escape and Return pressed in a dropped list close the list, as they would anywhere: the run
// goes on with the choice put back (Escape) or made (Return), and only a later key ends it.
TEST_F(ModalDialogs, EscapeAndReturnInADroppedListCloseTheListNotTheDialog) {
  struct Case {
    WPARAM key;
    int selection_after;
  };
  for (const Case& k : {Case{VK_ESCAPE, 0}, Case{VK_RETURN, 1}}) {
    auto dialog = Make();
    HWND list = CreateWindowExW(0, L"ComboBox", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                10, 10, 150, 120, dialog->GetHandle(), nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"second"));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    SetFocus(list);
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
    // The highlight moves to the second item before the key comes.
    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(list, WM_KEYDOWN, k.key, 0);
    // The next Escape, with the list closed, is the dialog's again.
    PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(dialog->DoModal(), dialog->cancelButton) << k.key;
    EXPECT_FALSE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << k.key;
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), k.selection_after) << k.key;
    DestroyWindow(list);
  }
}

TEST_F(ModalDialogs, AWorkAreaAwayFromTheOriginStillCentresTheDialogOnIt) {
  ScreenGeometry& geometry = get_screen_geometry();
  geometry.monitors = {ShortRect{50, 100, 1050, 1700}};  // top, left, bottom, right
  auto dialog = Make();
  ObjectRect bounds;
  dialog->GetBounds(bounds);
  EXPECT_EQ(bounds.x, 100 + (1600 - 300) / 2);
  EXPECT_EQ(bounds.y, 50 + (1000 - 200) / 2);
}

}  // namespace

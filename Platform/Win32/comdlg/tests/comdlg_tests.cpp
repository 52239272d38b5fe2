// The common dialogs on the headless desktop, answered by input scripts (typing into them as a
// person does) and by queued answers: the open and save dialogs with their checks, hooks and
// child templates, the colour chooser and the folder chooser with its item lists.
#include <limits.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "kernel_paths.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "win32_item_dialog.h"
#include "win32_strings.h"

using namespace plat::test;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// Runs the file, colour and folder dialogs through their public calls and checks the results, the
// error code and the list of dialogs shown. The fixture gives each test its own folder of known
// files and an owner window, and classic fills a file-dialog record from them. The dialogs are
// modal, so a test queues its keystrokes or answers before the call that opens one. Hooks are
// plain function pointers and cannot capture, so they report through static variables, most of
// which a test resets before use.
class ComdlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queues live outside the fixture, so anything left by an earlier test would answer this
    // test's dialogs.
    plat::common_dialog_answers().clear();
    plat::message_box_answers().clear();
    // The process id and the test's name keep runs that overlap from sharing a folder.
    root = fs::temp_directory_path() / ("brisal_comdlg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "Sub");
    // The upper-case extension is there to show that the type filter ignores case, and beta.txt to
    // show that it leaves other types out.
    for (const char* n : {"alpha.png", "beta.txt", "gamma.PNG"}) std::ofstream(root / n) << "x";
    std::ofstream(root / "Sub" / "inner.png") << "x";
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ComdlgTestOwner";
    RegisterClassW(&wc);
    owner = CreateWindowExW(0, L"ComdlgTestOwner", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    desktop.run_until_idle();
  }
  void TearDown() override {
    DestroyWindow(owner);
    // With an error_code a failed clean-up does not throw, so it cannot spoil the result of the
    // test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::wstring folder() const { return plat::wide_from_path(root.string()); }

  // A record as the program's classic dialogs fill it: 520-unit buffers, two types.
  void classic(DWORD flags) {
    // Wipes the whole record, hook and extension included, so tests set their extra fields after
    // this call.
    ofn = OPENFILENAMEW{};
    ofn.lStructSize = 88;
    ofn.hwndOwner = owner;
    // The list must end in two zeros: the one written here and the literal's own terminator.
    ofn.lpstrFilter = L"PNG images (*.png)\0*.png\0All files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 520;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 520;
    // Kept in a member because the record holds a bare pointer that must last until the dialog has
    // closed; the string folder returns would be gone after this statement.
    dir = folder();
    ofn.lpstrInitialDir = dir.c_str();
    ofn.Flags = flags;
    file[0] = title[0] = 0;
  }

  Desktop desktop;
  HWND owner = nullptr;
  fs::path root;
  OPENFILENAMEW ofn{};
  wchar_t file[520]{};
  wchar_t title[520]{};
  std::wstring dir;
};

constexpr DWORD kOpenFlags = 0x00881804;
constexpr DWORD kSaveFlags = 0x00898806;

TEST_F(ComdlgTest, OpenDialogIsAnsweredByTypingANameAndEnter) {
  classic(kOpenFlags);
  // The script is queued first because the next call does not return until the dialog has closed.
  desktop.input().at(ms(10)).type(L"alpha.png").key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  std::wstring path = folder() + L"/alpha.png";
  EXPECT_EQ(std::wstring(file), path);
  EXPECT_STREQ(title, L"alpha.png");
  // If the folder is N units long, the slash is at N and the name starts at N + 1. The extension's
  // offset points behind the dot, three units before the end for "png".
  EXPECT_EQ(ofn.nFileOffset, folder().size() + 1);
  EXPECT_EQ(ofn.nFileExtension, path.size() - 3);
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Enabled again once the dialog is gone.
  EXPECT_TRUE(IsWindowEnabled(owner));
  auto shown = plat::common_dialog_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, L"open");
  EXPECT_EQ(shown[0].folder, folder());
}

TEST_F(ComdlgTest, OpenDialogListsFoldersThenTheFilesOfTheChosenType) {
  classic(kOpenFlags);
  std::vector<std::wstring> rows;
  // The hook reaches the local vector through this static pointer, which is set anew on each run.
  static std::vector<std::wstring>* out = nullptr;
  out = &rows;
  ofn.Flags |= OFN_ENABLEHOOK;
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    // By this notification the list is filled. The hook's window is a child of the dialog, so the
    // standard controls are found through its parent.
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE) {
      HWND list = GetDlgItem(GetParent(h), lst1);
      LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < n; ++i) {
        wchar_t buf[64]{};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out->push_back(buf);
      }
      // Posted, so that the dialog can finish setting itself up before it is told to close.
      PostMessageW(GetParent(h), WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
  };
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // cancelled, not failed
  // Folders come first and carry a slash. beta.txt is missing because the first type takes only
  // PNG files.
  EXPECT_THAT(rows, ElementsAre(L"Sub/", L"alpha.png", L"gamma.PNG"));
}

TEST_F(ComdlgTest, ExplorerHookHearsTheNotificationsInOrderAndAsksWithCdmMessages) {
  classic(kOpenFlags | OFN_ENABLEHOOK);
  struct Seen {
    std::vector<UINT> order;
    std::wstring location, folder_path, file_path;
    LRESULT needed = 0, null_needed = 0;
    bool small_untouched = false;
    LPARAM init_lparam = 0;
    LPARAM cust = 0;
  };
  static Seen seen;
  // Statics outlive the test body, so a repeated run would otherwise add to the order recorded
  // before.
  seen = {};
  ofn.lCustData = 77;
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    if (msg == WM_INITDIALOG) {
      seen.order.push_back(WM_INITDIALOG);
      seen.init_lparam = lp;
      seen.cust = reinterpret_cast<OPENFILENAMEW*>(lp)->lCustData;
    } else if (msg == WM_NOTIFY) {
      auto* n = reinterpret_cast<OFNOTIFYW*>(lp);
      seen.order.push_back(n->hdr.code);
      if (n->hdr.code == CDN_FILEOK) {
        wchar_t buf[520]{};
        // The questions are asked during CDN_FILEOK, when the name is settled but the dialog and
        // its controls are still there.
        SendMessageW(GetParent(h), CDM_GETSPEC, 520, reinterpret_cast<LPARAM>(buf));
        seen.location = buf;
        SendMessageW(GetParent(h), CDM_GETFOLDERPATH, 520, reinterpret_cast<LPARAM>(buf));
        seen.folder_path = buf;
        SendMessageW(GetParent(h), CDM_GETFILEPATH, 520, reinterpret_cast<LPARAM>(buf));
        seen.file_path = buf;
        // Too small a buffer is left alone; the answer is the size the text needs.
        wchar_t small[4] = {L'x', 0, 0, 0};
        seen.needed = SendMessageW(GetParent(h), CDM_GETSPEC, 4, reinterpret_cast<LPARAM>(small));
        seen.small_untouched = small[0] == L'x';
        // A null buffer of size zero is the usual way to ask for the length before allocating.
        seen.null_needed = SendMessageW(GetParent(h), CDM_GETSPEC, 0, 0);
      }
    }
    return 0;
  };
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::File, L"gamma.PNG", 0, 0, {}, false});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  // The whole sequence is compared, so a notification that is doubled, dropped or moved fails the
  // test. CDN_SELCHANGE comes from the queued answer picking its file.
  EXPECT_THAT(seen.order, ElementsAre(WM_INITDIALOG, CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_FILEOK));
  EXPECT_EQ(seen.init_lparam, reinterpret_cast<LPARAM>(&ofn));
  // The caller's own value has to be readable from the first message on, since hooks find their
  // state through it.
  EXPECT_EQ(seen.cust, 77);
  EXPECT_EQ(seen.location, L"gamma.PNG");
  EXPECT_EQ(seen.folder_path, folder());
  EXPECT_EQ(seen.file_path, folder() + L"/gamma.PNG");
  EXPECT_EQ(seen.needed, 10);  // "gamma.PNG" and its terminator
  EXPECT_TRUE(seen.small_untouched);
  EXPECT_EQ(seen.null_needed, 10);
  EXPECT_TRUE(plat::common_dialog_answers().shown()[0].answered);
}

TEST_F(ComdlgTest, HookThatRefusesFileOkKeepsTheDialogUp) {
  classic(kOpenFlags | OFN_ENABLEHOOK);
  static int fileoks = 0;
  fileoks = 0;
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_FILEOK) {
      ++fileoks;
      // For a notification the verdict goes into DWLP_MSGRESULT, and the non-zero return says that
      // it is there. The first round refuses and the second lets the file through.
      SetWindowLongPtrW(h, DWLP_MSGRESULT, fileoks == 1 ? 1 : 0);
      return 1;
    }
    return 0;
  };
  // The second Return needs no retyping, because a refusal leaves the name in its field.
  desktop.input().at(ms(10)).type(L"alpha.png").key(VK_RETURN, L'\r').after(ms(50)).key(VK_RETURN, L'\r');
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(fileoks, 2);
}

TEST_F(ComdlgTest, OpenDialogRefusesAMissingFileWhenItMustExist) {
  classic(kOpenFlags);
  // Answers the message about the missing file. The dialog stays up after it, which is why the
  // script ends with Escape.
  plat::message_box_answers().push(IDOK);
  desktop.input().at(ms(10)).type(L"missing.png").key(VK_RETURN, L'\r').after(ms(50)).key(VK_ESCAPE, 0x1B);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(L"missing.png"), std::wstring::npos);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ComdlgTest, OpenDialogHidesTheReadOnlyBoxAndOpensFoldersTypedIntoTheName) {
  classic(kOpenFlags);
  // Starts as true so that the test fails if the hook never gets to look at the box.
  static bool read_only_visible = true;
  static std::wstring listed_first;
  ofn.Flags |= OFN_ENABLEHOOK;
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE)
      read_only_visible = IsWindowVisible(GetDlgItem(GetParent(h), chx1)) != 0;
    // This comes once for the first folder and again after the move into Sub. The later call
    // overwrites the earlier, so the value checked is Sub's first row.
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_FOLDERCHANGE) {
      wchar_t buf[64]{};
      SendDlgItemMessageW(GetParent(h), lst1, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
      listed_first = buf;
    }
    return 0;
  };
  // The first Return opens the folder instead of closing the dialog, and the second name is then
  // taken relative to it.
  desktop.input().at(ms(10)).type(L"Sub").key(VK_RETURN, L'\r').after(ms(20)).type(L"inner.png").key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_FALSE(read_only_visible);
  EXPECT_EQ(listed_first, L"inner.png");
  EXPECT_EQ(std::wstring(file), folder() + L"/Sub/inner.png");
}

TEST_F(ComdlgTest, SaveDialogAsksBeforeReplacingAndAddsTheDefaultExtension) {
  classic(kSaveFlags);
  ofn.lpstrDefExt = L"png";
  // Replacing refused, then a new name.
  plat::message_box_answers().push(IDNO);
  // "alpha" becomes "alpha.png" through the default extension, and that file is there, so the
  // question is asked. Its No returns to the dialog.
  desktop.input().at(ms(10)).type(L"alpha").key(VK_RETURN, L'\r').after(ms(50));
  // One backspace for each letter of "alpha", which is still in the name field.
  for (int i = 0; i < 5; ++i) desktop.input().key(VK_BACK, 8);
  desktop.input().type(L"fresh").key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(L"alpha.png"), std::wstring::npos);
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "Return answers No";
  EXPECT_EQ(std::wstring(file), folder() + L"/fresh.png");
  // The flag would mean an extension other than the default; here the default itself was added.
  EXPECT_EQ(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
}

// The replace question belongs to a save: an open dialog given the flag opens a file that is
// there without a word.
TEST_F(ComdlgTest, AnOpenDialogNeverAsksToReplace) {
  classic(kOpenFlags | OFN_OVERWRITEPROMPT);
  desktop.input().at(ms(10)).type(L"alpha.png").key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::wstring(file), folder() + L"/alpha.png");
  // No message-box answer was queued, and none is shown.
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
}

// A name typed into a save dialog is a file of the folder shown: one with either separator is
// refused, and no folder is made for it.
TEST_F(ComdlgTest, SaveDialogRefusesANameWithASeparatorAndMakesNoFolder) {
  classic(kSaveFlags);
  // One OK for each of the two refusals, the forward slash first and the backslash second.
  plat::message_box_answers().push(IDOK);
  plat::message_box_answers().push(IDOK);
  desktop.input().at(ms(10)).type(L"made/new").key(VK_RETURN, L'\r').after(ms(50));
  // Eight backspaces take out "made/new".
  for (int i = 0; i < 8; ++i) desktop.input().key(VK_BACK, 8);
  desktop.input().type(L"sub\\fresh").key(VK_RETURN, L'\r').after(ms(50)).key(VK_ESCAPE, 0x1B);
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find(L"made/new"), std::wstring::npos);
  EXPECT_NE(boxes[0].text.find(L"cannot contain"), std::wstring::npos);
  EXPECT_NE(boxes[1].text.find(L"sub\\fresh"), std::wstring::npos);
  EXPECT_FALSE(fs::exists(root / "made"));
  // The fixture's own folder is "Sub", so this check depends on a file system that tells upper
  // from lower case.
  EXPECT_FALSE(fs::exists(root / "sub"));
}

// A name longer than the file system takes is refused in the dialog, saying so; the longest
// name it takes, its default extension counted, is chosen.
TEST_F(ComdlgTest, SaveDialogRefusesANameTooLongForTheFileSystem) {
  classic(kSaveFlags);
  ofn.lpstrDefExt = L"png";
  plat::message_box_answers().push(IDOK);
  const std::wstring too_long(NAME_MAX - 3, L'L');  // 256 with the extension
  // With the four units of ".png" this name comes to NAME_MAX exactly, one less than the refused
  // name above, so the pair pins the limit from both sides.
  const std::wstring longest(NAME_MAX - 4, L'M');
  desktop.input().at(ms(10)).type(too_long).key(VK_RETURN, L'\r').after(ms(50));
  // The refused name stays in its field and has to be removed in full before the next is typed.
  for (size_t i = 0; i < too_long.size(); ++i) desktop.input().key(VK_BACK, 8);
  desktop.input().type(longest).key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(too_long + L".png"), std::wstring::npos);
  EXPECT_NE(boxes[0].text.find(L"too long"), std::wstring::npos);
  EXPECT_EQ(std::wstring(file), folder() + L"/" + longest + L".png");
}

TEST_F(ComdlgTest, SaveDialogThatCannotFitThePathFailsWithBufferTooSmall) {
  classic(kSaveFlags);
  // "/long-name.png" takes 14 units even before the folder is counted, so the path cannot fit.
  ofn.nMaxFile = 8;
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::File, L"long-name.png", 0, 0, {}, false});
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // The first unit says how many the path needs.
  EXPECT_EQ(static_cast<size_t>(file[0]), folder().size() + std::wstring(L"/long-name.png").size() + 1);
}

TEST_F(ComdlgTest, TypeChoiceFiltersTheListAndIsReturned) {
  classic(kOpenFlags);
  // The 2 switches to the second type, which is the one that shows beta.txt; the record started on
  // type 1.
  desktop.answers().file(L"beta.txt", 2);
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_EQ(std::wstring(file), folder() + L"/beta.txt");
}

TEST_F(ComdlgTest, CancelledDialogReturnsFalseWithoutError) {
  classic(kOpenFlags);
  desktop.input().at(ms(10)).key(VK_ESCAPE, 0x1B);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(file[0], 0);
  // The same from the answer queue, and an answer of the wrong kind ends the test.
  desktop.answers().cancel_dialog();
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  // A colour cannot answer a file dialog, and the mismatch surfaces as an exception and not as a
  // cancel.
  desktop.answers().color(RGB(1, 2, 3));
  EXPECT_THROW(GetOpenFileNameW(&ofn), plat::UnexpectedDialog);
}

TEST_F(ComdlgTest, WithoutAFolderFromTheCallerTheDialogStartsWhereFilesOfTheTypeAreElseInTheDocuments) {
  // An earlier test may have left the current folder inside its own root, since removed.
  char before[4096]{};
  const bool had_current = GetCurrentDirectoryA(sizeof before, before) > 0;
  const char* old_documents = std::getenv("XDG_DOCUMENTS_DIR");
  // Copied into a string because the pointer from getenv may no longer hold the old value after
  // setenv.
  const std::string kept_documents = old_documents ? old_documents : "";
  fs::create_directories(root / "Documents");
  ::setenv("XDG_DOCUMENTS_DIR", (root / "Documents").c_str(), 1);
  ASSERT_TRUE(SetCurrentDirectoryA((root / "Sub").c_str()));
  struct Case {
    const wchar_t* filter;
    fs::path expected;
  } cases[] = {
      {L"PNG images (*.png)\0*.png\0", root / "Sub"},       // the current folder holds inner.png
      {L"Text (*.txt)\0*.txt\0", root / "Documents"},      // nothing of the type there
  };
  for (const Case& c : cases) {
    classic(kOpenFlags);
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrFilter = c.filter;
    // Forgets the dialog of the previous round, so that exactly one is listed in each.
    plat::common_dialog_answers().clear();
    desktop.input().at(ms(10)).key(VK_ESCAPE, 0x1B);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    auto shown = plat::common_dialog_answers().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folder, plat::wide_from_path(c.expected.string())) << c.filter;
  }
  // The current folder is now inside this test's root, which TearDown removes, so it has to be
  // moved away either way.
  SetCurrentDirectoryA(had_current ? before : fs::temp_directory_path().c_str());
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (old_documents) ::setenv("XDG_DOCUMENTS_DIR", kept_documents.c_str(), 1);
  else ::unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(ComdlgTest, DialogWithNothingToAnswerItEndsTheTest) {
  classic(kOpenFlags);
  // With no input and no answer waiting, a modal dialog would hang the run, so it throws instead.
  // The owner, disabled while the dialog is up, has to be enabled again on that path too.
  EXPECT_THROW(GetOpenFileNameW(&ofn), plat::UnexpectedDialog);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ComdlgTest, BadRecordsFailWithTheirErrors) {
  EXPECT_FALSE(GetOpenFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  // classic leaves lpfnHook null, so the flag asks for a hook that is not there. The template case
  // below is made in the same way, with no template name.
  classic(kOpenFlags | OFN_ENABLEHOOK);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
  classic(kOpenFlags | OFN_ENABLETEMPLATE);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOTEMPLATE));
}

TEST_F(ComdlgTest, ChildTemplateIsPlacedAroundTheStandardControlsAndItsControlsWork) {
  classic(kOpenFlags | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE);
  DLGTEMPLATE t;
  t.style = DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD | WS_CLIPSIBLINGS;
  t.cx = 300;
  t.cy = 230;
  t.font = DLGTEMPLATE::Font{8, 0, false, 0, L"MS Shell Dlg"};
  // This control marks the place where the standard controls go. Its y of 40 leaves a strip above
  // them for the template's own check box at y 5.
  DLGTEMPLATE::Item place;
  place.window_class = L"Static";
  place.id = stc32;
  place.style = WS_CHILD;
  place.x = 0;
  place.y = 40;
  place.cx = 300;
  place.cy = 180;
  DLGTEMPLATE::Item check;
  check.window_class = L"Button";
  check.text.text = L"Numbered files";
  check.id = 1041;
  check.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  check.x = 5;
  check.y = 5;
  check.cx = 100;
  check.cy = 10;
  t.items = {place, check};
  // With the handle flag, hInstance carries the address of the template itself, so t has to live
  // until the dialog returns.
  ofn.hInstance = reinterpret_cast<HINSTANCE>(&t);
  struct Seen {
    int edit_top = 0, check_top = 0;
    bool checked_by_click = false;
  };
  static Seen seen;
  seen = {};
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> UINT_PTR {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE) {
      RECT e{}, c{};
      // The name field is a standard control and belongs to the dialog, while the check box
      // belongs to the template's child window, which is the hook's own h.
      GetWindowRect(GetDlgItem(GetParent(h), edt1), &e);
      GetWindowRect(GetDlgItem(h, 1041), &c);
      seen.edit_top = e.top;
      seen.check_top = c.top;
      // The click toggles the automatic check box and sends its WM_COMMAND to the child window,
      // where the hook reads the new state.
      SendDlgItemMessageW(h, 1041, BM_CLICK, 0, 0);
    }
    if (msg == WM_COMMAND && LOWORD(wp) == 1041) seen.checked_by_click = IsDlgButtonChecked(h, 1041) == BST_CHECKED;
    return 0;
  };
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::File, L"alpha.png", 0, 0, {}, false});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_GT(seen.edit_top, seen.check_top + 40);  // the standard controls moved down by the place's offset
  EXPECT_TRUE(seen.checked_by_click);
}

TEST_F(ComdlgTest, OldStyleHookSeesTheDialogsOwnMessagesFirst) {
  // Without OFN_EXPLORER the hook is attached to the dialog itself, so h is the dialog and not a
  // child of it.
  classic(OFN_HIDEREADONLY | OFN_ENABLEHOOK);
  static std::vector<UINT> order;
  order.clear();
  ofn.lpfnHook = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> UINT_PTR {
    if (msg == WM_INITDIALOG) order.push_back(msg);
    // The hook takes OK over: it ends the dialog itself with Cancel.
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
      // Returning non-zero keeps the dialog from handling OK as well. The call then reports the
      // hook's Cancel although a valid name was typed.
      order.push_back(msg);
      EndDialog(h, IDCANCEL);
      return 1;
    }
    (void)h;
    return 0;
  };
  desktop.input().at(ms(10)).type(L"alpha.png").key(VK_RETURN, L'\r');
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_THAT(order, ElementsAre(WM_INITDIALOG, WM_COMMAND));
}

TEST_F(ComdlgTest, AnsiDialogAnswersInBytes) {
  OPENFILENAMEA a{};
  char buf[260]{};
  char name[260]{};
  // The expected path is built in the same byte encoding as the answer, so the offset checked at
  // the end counts bytes, not UTF-16 units.
  std::string initial = plat::ansi_from_path(root.string());
  a.lStructSize = 88;
  a.hwndOwner = owner;
  a.lpstrFilter = "Text\0*.txt\0";
  a.lpstrFile = buf;
  a.nMaxFile = 260;
  a.lpstrFileTitle = name;
  a.nMaxFileTitle = 260;
  a.lpstrInitialDir = initial.c_str();
  a.Flags = kOpenFlags;
  desktop.input().at(ms(10)).type(L"beta.txt").key(VK_RETURN, L'\r');
  ASSERT_TRUE(GetOpenFileNameA(&a));
  EXPECT_EQ(std::string(buf), initial + "/beta.txt");
  EXPECT_STREQ(name, "beta.txt");
  EXPECT_EQ(a.nFileOffset, initial.size() + 1);
}

TEST_F(ComdlgTest, MultipleSelectionReturnsTheFolderThenTheNames) {
  classic(kOpenFlags | OFN_ALLOWMULTISELECT);
  // Several names are given in quotes with spaces between them, as they stand in the name field.
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::File, L"\"alpha.png\" \"gamma.PNG\"", 0, 0, {}, false});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  std::wstring first(file);
  EXPECT_EQ(first, folder());
  // The buffer holds folder, zero, "alpha.png", zero, "gamma.PNG", zero, zero. Each name is found
  // by stepping over the texts before it and one zero for each of them.
  std::wstring second(file + first.size() + 1);
  EXPECT_EQ(second, L"alpha.png");
  std::wstring third(file + first.size() + second.size() + 2);
  EXPECT_EQ(third, L"gamma.PNG");
  // Three texts and their three terminators lead to the extra zero that ends the list.
  EXPECT_EQ(file[first.size() + second.size() + third.size() + 3], 0);
  EXPECT_EQ(ofn.nFileOffset, first.size() + 1);
}

// --- Colour ---

TEST_F(ComdlgTest, ColorChooserStartsOnTheGivenColourAndReturnsTheTypedOne) {
  COLORREF custom[16]{};
  // A caller's custom colour that has to come back unchanged, as nothing is added to the list
  // here.
  custom[3] = RGB(1, 2, 3);
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.rgbResult = RGB(255, 0, 0);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
  struct Seen {
    LPARAM init = 0;
    UINT red = 0;
  };
  static Seen seen;
  seen = {};
  cc.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    if (msg == WM_INITDIALOG) {
      seen.init = lp;
      // Read while the dialog starts, this shows that CC_RGBINIT put rgbResult into the red field
      // before the hook was called.
      seen.red = GetDlgItemInt(h, 706, nullptr, FALSE);
    }
    return 0;
  };
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::Color, L"", 0, RGB(10, 200, 30), {}, false});
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(seen.init, reinterpret_cast<LPARAM>(&cc));
  EXPECT_EQ(seen.red, 255u);
  EXPECT_EQ(cc.rgbResult, RGB(10, 200, 30));
  EXPECT_EQ(custom[3], RGB(1, 2, 3));
}

TEST_F(ComdlgTest, ColorChooserTakesTypedValuesAndAddsCustomColours) {
  COLORREF custom[16]{};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_ENABLEHOOK;
  static HWND dlg = nullptr;
  cc.lpfnHook = [](HWND h, UINT msg, WPARAM, LPARAM) -> UINT_PTR {
    if (msg == WM_INITDIALOG) dlg = h;
    return 0;
  };
  // Red and blue typed into their fields, Add to Custom Colors, then OK, once the dialog is up.
  static int step = 0;
  step = 0;
  // The timer belongs to the owner, yet it fires inside ChooseColorW, because the dialog's message
  // loop dispatches it. The first tick types and adds the colour, and the second presses OK.
  SetTimer(owner, 1, 20, [](HWND o, UINT, UINT_PTR, DWORD) {
    if (!dlg) return;
    if (step == 0) {
      SetDlgItemInt(dlg, 706, 128, FALSE);
      SetDlgItemInt(dlg, 708, 64, FALSE);
      SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(712, BN_CLICKED), 0);
    } else if (step == 1) {
      // Stopped before OK, so that no later tick reaches a dialog that has closed.
      KillTimer(o, 1);
      SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    ++step;
  });
  ASSERT_TRUE(ChooseColorW(&cc));
  // Nobody typed a green value, so it stays at the 0 it started with. The added colour lands in
  // the first custom slot.
  EXPECT_EQ(cc.rgbResult, RGB(128, 0, 64));
  EXPECT_EQ(custom[0], RGB(128, 0, 64));
}

TEST_F(ComdlgTest, ColorHookCanRefuseOkThroughTheRegisteredMessage) {
  COLORREF custom[16]{};
  CHOOSECOLORW cc{};
  cc.lpCustColors = custom;
  cc.hwndOwner = owner;
  cc.Flags = CC_ENABLEHOOK;
  static int asks = 0;
  asks = 0;
  cc.lpfnHook = [](HWND, UINT msg, WPARAM, LPARAM lp) -> UINT_PTR {
    if (msg == RegisterWindowMessageW(L"commdlg_ColorOK")) {
      ++asks;
      EXPECT_EQ(reinterpret_cast<CHOOSECOLORW*>(lp)->rgbResult, RGB(0, 0, 255)) << "the colour on offer";
      // Non-zero refuses the colour and keeps the dialog up. The queued answer causes the first
      // question, and the Return typed at 100 ms the second.
      return asks == 1 ? 1 : 0;
    }
    return 0;
  };
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::Color, L"", 0, RGB(0, 0, 255), {}, false});
  desktop.input().at(ms(100)).key(VK_RETURN, L'\r');
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(asks, 2);
  EXPECT_EQ(cc.rgbResult, RGB(0, 0, 255));
}

TEST_F(ComdlgTest, ColorChooserWithoutCustomColoursFails) {
  CHOOSECOLORW cc{};
  // lpCustColors stays null here, and that is what the dialog rejects.
  cc.hwndOwner = owner;
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

// --- Folders ---

TEST_F(ComdlgTest, FolderChooserFromTheComputerAnswersWithAPathItemList) {
  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &drives), S_OK);
  char path[MAX_PATH]{};
  EXPECT_FALSE(SHGetPathFromIDListA(drives, path));  // the computer is no folder
  char display[MAX_PATH]{};
  BROWSEINFOA bi{};
  bi.hwndOwner = owner;
  bi.pidlRoot = drives;
  bi.pszDisplayName = display;
  bi.lpszTitle = "Choose the folder";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  static std::vector<UINT> calls;
  calls.clear();
  bi.lpfn = [](HWND, UINT msg, LPARAM, LPARAM data) -> int {
    calls.push_back(msg);
    // lParam has to come back with every call, since it is the callback's only way to its own
    // state.
    EXPECT_EQ(data, 5);
    return 0;
  };
  bi.lParam = 5;
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::Folder, folder() + L"/Sub", 0, 0, {}, false});
  LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
  ASSERT_NE(chosen, nullptr);
  ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
  EXPECT_EQ(std::string(path), plat::ansi_from_path(root.string()) + "/Sub");
  EXPECT_STREQ(display, "Sub");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), BFFM_SELCHANGED);  // the first selection is made while setting up
  EXPECT_NE(std::find(calls.begin(), calls.end(), BFFM_INITIALIZED), calls.end());
  // Item lists belong to the caller. Both the one asked for and the one chosen are given back to
  // the shell's allocator.
  IMalloc* m = nullptr;
  ASSERT_EQ(SHGetMalloc(&m), S_OK);
  m->Free(chosen);
  m->Free(drives);
}

TEST_F(ComdlgTest, FolderChooserSelectionFromTheCallbackAndTheDesktopFolder) {
  IShellFolder* desk = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desk), S_OK);
  std::wstring sub = folder() + L"/Sub";
  LPITEMIDLIST root_list = nullptr;
  // Held in a variable because ParseDisplayName takes a pointer to writable text.
  std::wstring root_name = folder();
  ASSERT_EQ(desk->ParseDisplayName(owner, nullptr, root_name.data(), nullptr, &root_list, nullptr), S_OK);
  LPITEMIDLIST none = nullptr;
  std::wstring missing = folder() + L"/nowhere";
  EXPECT_NE(desk->ParseDisplayName(owner, nullptr, missing.data(), nullptr, &none, nullptr), S_OK);
  // A failed parse leaves the pointer null, so there is nothing to free.
  EXPECT_EQ(none, nullptr);
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.pidlRoot = root_list;
  static std::wstring start;
  start = sub;
  bi.lpfn = [](HWND h, UINT msg, LPARAM, LPARAM) -> int {
    // TRUE says that the parameter is a path; FALSE would make it an item list. The selection is
    // made once the dialog reports that it is ready.
    if (msg == BFFM_INITIALIZED) SendMessageW(h, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
    return 0;
  };
  // Return accepts whatever is selected, so the result shows that the callback's choice took
  // effect.
  desktop.input().at(ms(10)).key(VK_RETURN, L'\r');
  LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
  ASSERT_NE(chosen, nullptr);
  wchar_t path[MAX_PATH]{};
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(std::wstring(path), sub);
  CoTaskMemFree(chosen);
  CoTaskMemFree(root_list);
}

TEST_F(ComdlgTest, CancelledFolderChooserReturnsNull) {
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  desktop.input().at(ms(10)).key(VK_ESCAPE, 0x1B);
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  // Null arguments are refused quietly: no dialog opens, so no answer has to be queued for these
  // calls.
  EXPECT_EQ(SHBrowseForFolderW(nullptr), nullptr);
  wchar_t path[MAX_PATH]{};
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, nullptr));
}

}  // namespace

namespace {

// The path a confirmed item dialog chose; empty when it has none.
std::wstring result_path(IFileSaveDialog* dialog) {
  IShellItem* result = nullptr;
  if (dialog->GetResult(&result) != S_OK) return {};
  LPWSTR path = nullptr;
  std::wstring chosen;
  // If the name cannot be had, path stays null, which CoTaskMemFree accepts, so one clean-up
  // serves both cases.
  if (result->GetDisplayName(SIGDN_FILESYSPATH, &path) == S_OK) chosen = path;
  CoTaskMemFree(path);
  result->Release();
  return chosen;
}

TEST_F(ComdlgTest, ItemDialogsAreMadeByTheirClassAndAnswerOnlyAfterAConfirmedShow) {
  void* none = nullptr;
  // An interface id stands in for a class that nobody has registered.
  EXPECT_EQ(CoCreateInstance(IID_IShellItem, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &none), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none, nullptr);
  IFileSaveDialog* save = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                             reinterpret_cast<void**>(&save)),
            S_OK);
  // The save dialog must not pass for an open one, though both come from the same template.
  EXPECT_EQ(save->QueryInterface(IID_IFileOpenDialog, &none), E_NOINTERFACE);
  IShellItem* result = nullptr;
  // Nothing has been shown yet, so there is no result to give. The cancelled Show further down is
  // followed by a confirmed one on the same object, which proves that it can be reused.
  EXPECT_EQ(save->GetResult(&result), E_UNEXPECTED);
  const COMDLG_FILTERSPEC specs[] = {{L"Text", L"*.txt"}, {L"Pictures", L"*.png"}};
  save->SetFileTypes(2, specs);
  save->SetFileTypeIndex(2);
  save->SetFileName(L"new");
  save->SetDefaultExtension(L"png");
  desktop.answers().cancel_dialog();
  EXPECT_EQ(save->Show(owner), HRESULT_CANCELLED);
  // The answer has no extension, so the expected "new.png" also shows that the default extension
  // reaches the dialog.
  desktop.answers().file(folder() + L"/new");
  ASSERT_EQ(save->Show(owner), S_OK);
  EXPECT_EQ(result_path(save), folder() + L"/new.png");
  UINT index = 0;
  save->GetFileTypeIndex(&index);
  // The index set before Show comes back, as the answer chose no other type.
  EXPECT_EQ(index, 2u);
  save->Release();
}

// The item save dialog asks before a file that is there is replaced, as the classic one does:
// No keeps it up (here for Escape), Yes takes the file. Its open dialog never asks.
TEST_F(ComdlgTest, ItemSaveDialogAsksBeforeReplacingAFileThatIsThere) {
  IFileSaveDialog* save = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                             reinterpret_cast<void**>(&save)),
            S_OK);
  const COMDLG_FILTERSPEC specs[] = {{L"Pictures", L"*.png"}};
  save->SetFileTypes(1, specs);
  save->SetTitle(L"Export");
  // Two answers are queued: the path for the dialog and No for the question it raises. The dialog
  // then stays up until the Escape at 50 ms.
  desktop.answers().message_box(IDNO).file(folder() + L"/alpha.png");
  desktop.input().at(ms(50)).key(VK_ESCAPE, 0x1B);
  EXPECT_EQ(save->Show(owner), HRESULT_CANCELLED);
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"alpha.png already exists.\nDo you want to replace it?");
  // The question carries the dialog's title, which shows that SetTitle is passed on.
  EXPECT_EQ(boxes[0].caption, L"Export");
  desktop.answers().message_box(IDYES).file(folder() + L"/alpha.png");
  ASSERT_EQ(save->Show(owner), S_OK);
  EXPECT_EQ(result_path(save), folder() + L"/alpha.png");
  save->Release();
  // The list of boxes grows over the whole test: one from the refused save and one from the
  // accepted.
  EXPECT_EQ(plat::message_box_answers().shown().size(), 2u);

  IFileOpenDialog* open = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                             reinterpret_cast<void**>(&open)),
            S_OK);
  desktop.answers().file(folder() + L"/alpha.png");
  EXPECT_EQ(open->Show(owner), S_OK);
  open->Release();
  // Still two, so the open dialog took the existing file without a question.
  EXPECT_EQ(plat::message_box_answers().shown().size(), 2u);
}

}  // namespace

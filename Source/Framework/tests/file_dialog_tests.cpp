// The toolkit's file dialogs: the filters built from the string tables, the classic record and
// its results, the item dialogs, and the owner of a dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/menu_state.h"
#include "desktop.h"
#include "Framework/FileDialogs/FileOpenDialog.h"
#include "Framework/FileDialogs/FileSaveDialog.h"
#include "Framework/FileDialogs/ItemDialogSupport.h"
#include "Framework/StringTable.h"
#include "Framework/Win/Dialog.h"
#include "kernel_paths.h"
#include "program_strings.h"
#include "QZPlatform.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"
#include "user_answers.h"

namespace {

using namespace Vantyr::Brisal::Framework;
namespace fs = std::filesystem;

// Packs four characters into an integer with the first in the top byte: "AVI " becomes 0x41564920,
// which is 1096173856. Going through uint8_t keeps characters above 0x7F from spreading their sign
// bit over the other bytes, so four 0xFF give -1.
constexpr int32_t code(const char (&s)[5]) {
  return static_cast<int32_t>((uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
                              (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3])));
}
const int32_t kPictures = code("AAAA");
const int32_t kNotes = code("BBBB");
const int32_t kSheets = code("CCCC");

// The string tables are keyed by the type as a decimal number; kPictures, 0x41414141, becomes
// 1094795585.
std::string key(int32_t type) { return std::to_string(type); }

TEST(FileDialogFilters, IndexExtensionAndOffsetFollowTheirRules) {
  const std::vector<int32_t> types{kPictures, kNotes, kSheets};
  // Filter indexes count from 1: kNotes is second, so 2. A type that is not in the list, or an
  // empty list, gives the first entry.
  EXPECT_EQ(initial_filter_index(types, kNotes), 2);
  EXPECT_EQ(initial_filter_index(types, code("DDDD")), 1);
  EXPECT_EQ(initial_filter_index({}, kNotes), 1);
  EXPECT_EQ(file_type_key(code("AVI ")), L"1096173856");
  EXPECT_EQ(file_type_key(code("\xFF\xFF\xFF\xFF")), L"-1");
  // The text before the first bar is the default extension. A leading bar would leave nothing, and
  // then the whole text comes back.
  EXPECT_EQ(default_extension_of(L"tif|tiff|tf"), L"tif");
  EXPECT_EQ(default_extension_of(L"png"), L"png");
  EXPECT_EQ(default_extension_of(L"|rif"), L"|rif");
  struct Offset {
    const wchar_t* name;
    uint16_t offset;
  };
  // The offset is where the extension begins, just past its dot: 4 in pic.tif, and 6 in a.tif.tif
  // because only the ending counts. Without a dot and the extension at the end it is 0.
  for (const Offset& c : {Offset{L"pic.tif", 4}, Offset{L"tif", 0}, Offset{L"pic.png", 0}, Offset{L"a.tif.tif", 6},
                          Offset{L"tifpic", 0}, Offset{L"", 0}})
    EXPECT_EQ(default_extension_offset(c.name, L"tif"), c.offset) << c.name;
}

TEST(FileDialogFilters, EachTypeGivesItsLabelAndPatternsAndAMissingEntryStillShows) {
  testkit::ProgramStrings strings({{"NTS File Type Extension", key(kPictures), "tif|tiff|tf"},
                                   {"NTS File Type Extension", key(kNotes), "txt"},
                                   {"File Type Names", key(kPictures), "Pictures"}});
  ASSERT_TRUE(strings.loaded());
  // kNotes has an extension entry but no name entry, so its label is built from the number between
  // tildes.
  const std::wstring missing = L"~" + std::to_wstring(kNotes) + L"~";
  EXPECT_EQ(file_type_filters({kPictures, kNotes}),
            (std::vector<std::wstring>{L"Pictures (*.tif;*.tiff;*.tf)", L"*.tif;*.tiff;*.tf", missing + L" (*.txt)",
                                       L"*.txt"}));
  // Pairs point into the list's texts; an odd last text is not offered.
  std::vector<std::wstring> odd{L"A", L"*.a", L"B"};
  // The specs hold raw pointers, so the list must outlive them and keep its strings in place.
  // Three texts give one pair.
  std::vector<COMDLG_FILTERSPEC> specs = filter_specs(odd);
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_EQ(specs[0].pszName, odd[0].c_str());
  EXPECT_EQ(specs[0].pszSpec, odd[1].c_str());
}

// The type box names the mixer pad's files and the script libraries' as what they hold: the
// shipped names are neither a script's nor a selection library's.
TEST(FileDialogFilters, TheShippedNamesCallTheMixersFilesByWhatTheyHold) {
  // The table is one shared instance: it is released before the load so the shipped texts are read
  // into a new one, and again at the end so they do not reach later tests.
  StringTable::Release();
  ASSERT_TRUE(StringTable::Instance()->LoadFile(
      TQZStringUTF8(std::string(FRAMEWORK_TEST_FILES) + "/../../../../Resources/EN/BrisalStrings.xml"), true));
  EXPECT_EQ(StringTable::Instance()->Lookup(L"File Type Names", file_type_key(code("SCRT"))), L"Mixer pad");
  EXPECT_EQ(StringTable::Instance()->Lookup(L"File Type Names", file_type_key(code("MSWT"))), L"Mixer swatches");
  EXPECT_EQ(StringTable::Instance()->Lookup(L"File Type Names", file_type_key(code("KWSE"))), L"Script library");
  StringTable::Release();
}

// A folder of files, three types with their extensions, and a main window.
class FileDialogs : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    plat::common_dialog_answers().clear();
    plat::message_box_answers().clear();
    // A folder per test name keeps one test's files from answering for another's, which matters
    // where a file must be missing or must be new.
    root_ = tbxtest::sandbox() + "/dialogs_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root_ + "/Sub");
    for (const char* n : {"alpha.tif", "beta.txt", "gamma.csv"}) std::ofstream(root_ + "/" + n) << "x";
    frame_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                             nullptr);
    // This global is the window that dialogs fall back to as owner; TearDown puts its earlier
    // value back.
    TWIN_QZGlobals::ghMainFrame = frame_;
  }
  void TearDown() override {
    DestroyWindow(frame_);
    TWIN_QZGlobals::ghMainFrame = saved_;
    plat::message_box_answers().clear();
  }
  std::wstring folder() const { return plat::wide_from_path(root_); }
  template <class D>
  void Fill(D& dialog) {
    // The order of adding fixes the filter indexes the tests use: pictures 1, notes 2, sheets 3.
    for (int32_t t : {kPictures, kNotes, kSheets}) dialog.AddFileType(t);
    dialog.SetSelectedType(kNotes);
    dialog.SetTitle(L"Pick one");
    dialog.SetFolder(folder() + L"/");
  }
  testkit::ProgramStrings strings_{{"NTS File Type Extension", key(kPictures), "tif|tiff"},
                                   {"NTS File Type Extension", key(kNotes), "txt"},
                                   {"NTS File Type Extension", key(kSheets), "csv"}};
  std::string root_;
  HWND frame_ = nullptr;
  // Read while the fixture is constructed, before SetUp replaces the global.
  HWND saved_ = TWIN_QZGlobals::ghMainFrame;
};

// The classic record as the dialog hands it to the system, and whether the menus were away.
template <class Base>
struct WatchedClassic : Base {
  OPENFILENAMEW seen{};  // as handed over, before the system dialog wrote its results
  std::vector<std::wstring> filter_texts;
  bool menus_away = false;
  // Stands between the dialog class and the system dialog. The record is copied before the base
  // call because the results are written into that same record; only the flags are taken again
  // afterwards.
  bool ShowClassicDialog(OPENFILENAMEW& record) override {
    menus_away = main_menus_disabled();
    seen = record;
    // The filter is one buffer of strings, each ended by a null, with an empty string as the end
    // mark. The texts are copied because the buffer need not outlive the call.
    for (const wchar_t* p = record.lpstrFilter; *p; p += std::wcslen(p) + 1) filter_texts.push_back(p);
    const bool confirmed = Base::ShowClassicDialog(record);
    seen.Flags = record.Flags;
    return confirmed;
  }
};

TEST_F(FileDialogs, TheClassicOpenDialogGivesNameFolderAndTheTypeOfTheEntryChosen) {
  WatchedClassic<FileOpenDialog> dialog;
  Fill(dialog);
  dialog.SetFileName(L"notes.txt");
  // The scripted user picks gamma.csv and switches to the third entry, away from the second that
  // Fill selected.
  desktop.answers().file(L"gamma.csv", 3);
  ASSERT_TRUE(dialog.RunDialog(nullptr));
  EXPECT_TRUE(dialog.menus_away);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(dialog.seen.lStructSize, 88u);
  // The mask asks for these bits only and lets others be set; the save test below compares the
  // whole value.
  EXPECT_EQ(dialog.seen.Flags & 0x00881804u, 0x00881804u);
  EXPECT_EQ(dialog.seen.hwndOwner, frame_);
  EXPECT_EQ(dialog.seen.lpfnHook, nullptr);
  EXPECT_EQ(dialog.seen.lCustData, 0);
  EXPECT_EQ(dialog.seen.nMaxFile, 520u);
  EXPECT_EQ(std::wstring(dialog.seen.lpstrDefExt), L"txt");
  EXPECT_EQ(dialog.filter_texts.size(), 6u);
  EXPECT_EQ(dialog.filter_texts[1], L"*.tif;*.tiff");
  std::wstring name, chosen_folder;
  dialog.GetFileName(name);
  dialog.GetFolder(chosen_folder);
  EXPECT_EQ(name, L"gamma.csv");
  EXPECT_EQ(chosen_folder, folder() + L"/");
  EXPECT_EQ(dialog.GetSelectedType(), kSheets);
  // The dialog opened where it was told, on the entry of the selected type.
  ASSERT_FALSE(plat::common_dialog_answers().shown().empty());
  EXPECT_EQ(plat::common_dialog_answers().shown().back().folder, folder() + L"/");
  // Still the entry set before the dialog ran, since the copy was taken ahead of the user's switch
  // to 3.
  EXPECT_EQ(dialog.seen.nFilterIndex, 2u);
}

TEST_F(FileDialogs, TheNameEndingWithTheDefaultExtensionMarksWhereItBegins) {
  WatchedClassic<FileSaveDialog> dialog;
  Fill(dialog);
  dialog.SetFileName(L"notes.txt");
  desktop.answers().file(L"fresh.txt");
  ASSERT_TRUE(dialog.RunDialog(nullptr));
  // In notes.txt the default extension txt begins at index 6, after five letters and the dot.
  EXPECT_EQ(dialog.seen.nFileExtension, 6u);
  EXPECT_EQ(dialog.seen.Flags, 0x00898806u);
  EXPECT_EQ(dialog.seen.hInstance, nullptr);
  std::wstring name;
  dialog.GetFileName(name);
  EXPECT_EQ(name, L"fresh.txt");
  EXPECT_EQ(dialog.GetSelectedType(), kNotes);
}

TEST_F(FileDialogs, ACancelledDialogChangesNothingAndReplacingAFileIsAsked) {
  FileOpenDialog open;
  Fill(open);
  open.SetFileName(L"kept");
  desktop.answers().cancel_dialog();
  EXPECT_FALSE(open.RunDialog(nullptr));
  std::wstring name, kept_folder;
  open.GetFileName(name);
  open.GetFolder(kept_folder);
  EXPECT_EQ(name, L"kept");
  EXPECT_EQ(kept_folder, folder() + L"/");
  EXPECT_EQ(open.GetSelectedType(), kNotes);
  EXPECT_FALSE(main_menus_disabled());

  FileSaveDialog save;
  Fill(save);
  // beta.txt was made in SetUp, so accepting it raises the question that the scripted yes answers.
  desktop.answers().file(L"beta.txt").message_box(IDYES);
  ASSERT_TRUE(save.RunDialog(nullptr));
  auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(L"beta.txt"), std::wstring::npos);
}

TEST_F(FileDialogs, TheItemDialogsStoreTheChoiceAndFallBackToTheDocumentsFolder) {
  const std::string documents = root_ + "/Documents";
  // Points the documents folder into the sandbox; the starting folder set below does not exist,
  // which forces the fallback.
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  FileOpenDialog open;
  Fill(open);
  open.SetFolder(folder() + L"/missing/");
  const std::vector<std::wstring> filters = file_type_filters({kPictures, kNotes, kSheets});
  // The dialog opens in the documents folder (made for it); the user switches to the third entry.
  desktop.answers().file(folder() + L"/gamma.csv", 3);
  ASSERT_TRUE(open.ShowItemDialog(frame_, filters, 2, L"txt"));
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(plat::common_dialog_answers().shown().back().folder, plat::wide_from_path(documents));
  std::wstring name, chosen_folder;
  open.GetFileName(name);
  open.GetFolder(chosen_folder);
  EXPECT_EQ(name, L"gamma.csv");
  EXPECT_EQ(chosen_folder, folder() + L"/");
  EXPECT_EQ(open.GetSelectedType(), kSheets);

  // The save dialog asks before it replaces a file; a cancel leaves every field as it was.
  FileSaveDialog save;
  Fill(save);
  desktop.answers().file(L"alpha.tif", 1).message_box(IDYES);
  ASSERT_TRUE(save.ShowItemDialog(frame_, filters, 2, L"txt"));
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  save.GetFileName(name);
  EXPECT_EQ(name, L"alpha.tif");
  EXPECT_EQ(save.GetSelectedType(), kPictures);
  desktop.answers().cancel_dialog();
  EXPECT_FALSE(save.ShowItemDialog(frame_, filters, 2, L"txt"));
  save.GetFileName(name);
  EXPECT_EQ(name, L"alpha.tif");
  EXPECT_EQ(save.GetSelectedType(), kPictures);
}

TEST_F(FileDialogs, ShellItemsNameExistingPathsOnly) {
  IShellItem* item = nullptr;
  EXPECT_TRUE(FAILED(create_shell_item_from_path(folder() + L"/missing.txt", &item)));
  EXPECT_EQ(item, nullptr);
  ASSERT_TRUE(SUCCEEDED(create_shell_item_from_path(folder() + L"/beta.txt", &item)));
  LPWSTR text = nullptr;
  // The first form gives the bare name, the second the full path. Each text belongs to the caller
  // and is freed with CoTaskMemFree before the pointer is used again; the item is released last.
  ASSERT_TRUE(SUCCEEDED(item->GetDisplayName(SIGDN_PARENTRELATIVEPARSING, &text)));
  EXPECT_EQ(std::wstring(text), L"beta.txt");
  CoTaskMemFree(text);
  ASSERT_TRUE(SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)));
  EXPECT_EQ(std::wstring(text), folder() + L"/beta.txt");
  CoTaskMemFree(text);
  item->Release();
}

TEST_F(FileDialogs, TheOwnerIsTheWindowOfTheDialogAskingElseTheMainWindow) {
  EXPECT_EQ(file_dialog_owner(nullptr), frame_);
  Win::Dialog dialog(nullptr);
  AttributeMap attributes{{"width", "200"}, {"height", "100"}};
  dialog.ReadAttributes(attributes);
  dialog.ApplyDefaultSize();
  // Before its window exists the dialog has none to give.
  EXPECT_EQ(file_dialog_owner(&dialog), frame_);
  // Bind and FinishLoad give the dialog its window, and from then on it comes before the main
  // frame as owner.
  dialog.Bind();
  dialog.FinishLoad();
  ASSERT_NE(dialog.GetHandle(), nullptr);
  EXPECT_EQ(file_dialog_owner(&dialog), dialog.GetHandle());
}

}  // namespace

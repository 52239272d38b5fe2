#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tbx_dialog_fixture.h"
#include "tbx_file_internal.h"
#include "tbx_globals.h"
#include "tbx_stdfile.h"
#include "kernel_paths.h"
#include "user_constants.h"
#include "win32_comdlg.h"
#include "win32_strings.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

class StdFileTest : public TbxDialogTest {
 protected:
  void SetUp() override {
    TbxDialogTest::SetUp();
    if (IsSkipped()) return;
    tbxtest::write_file(folder_ + "/picture.png", "not really a picture");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
  }
  // The folder a reply's working-folder reference stands for.
  uint32_t folder_of(const TbxFileReply& reply) {
    int16_t volume = 0;
    uint32_t id = 0;
    EXPECT_EQ(tbx_get_open_file_location(reply.workingFolder, &volume, &id), kTbxNoErr);
    EXPECT_EQ(volume, volume_);
    return id;
  }
  // The folder id of the reply's folder, and that of the folder at path, to compare.
  std::pair<uint32_t, uint32_t> folders_of(const TbxFileReply& reply, const std::string& path) {
    int16_t volume = 0, path_volume = 0;
    uint32_t id = 0, path_id = 0;
    EXPECT_EQ(tbx_get_open_file_location(reply.workingFolder, &volume, &id), kTbxNoErr);
    EXPECT_TRUE(tbxtest::folder_location(path, &path_volume, &path_id));
    return {id, path_id};
  }
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(StdFileTest, OpenDialogAnsweredWithAFileFillsTheReply) {
  const std::string path = folder_ + "/picture.png";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_file(100, 80, tbxtest::PStr("Open a picture"), nullptr, 0, nullptr, nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "picture.png");
  EXPECT_EQ(folder_of(reply), folder_id_);
  auto seen = tbxtest_shown_dialogs();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, "open");
  EXPECT_EQ(seen[0].text, "Open a picture");
  // The next dialog starts in that folder.
  char current[1024];
  ASSERT_EQ(tbx_get_current_folder(current, sizeof current), kTbxNoErr);
  EXPECT_EQ(std::string(current), folder_);
  EXPECT_EQ(tbx::first_window(), nullptr);
}

// The chooser's own answers serve as well, as a person's typing and OK would.
TEST_F(StdFileTest, TheChoosersOwnAnswerQueueAnswersItToo) {
  plat::common_dialog_answers().clear();
  plat::common_dialog_answers().push(
      plat::CommonDialogAnswer{plat::CommonDialogAnswer::Kind::File, plat::wide_from_path(folder_ + "/picture.png"), 0, 0, {}, false});
  TbxFileReply reply;
  tbx_choose_file(100, 80, tbxtest::PStr("Open a picture"), nullptr, 0, nullptr, nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "picture.png");
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  // With neither queue holding an answer nobody will ever answer: the run ends loudly.
  EXPECT_THROW(tbx_choose_file(100, 80, nullptr, nullptr, 0, nullptr, nullptr, &reply), TbxUnexpectedModal);
}

// The chooser's loop is the window layer's: the windows behind it that need drawing are drawn by
// the caller's update procedure, or else by the layer's modal one (the save flow's put-file dialog
// gives none), rather than left showing a blank buffer while it is up.
TEST_F(StdFileTest, WindowsBehindTheChooserAreDrawnWhileItRuns) {
  for (bool callers_own : {true, false}) {
    SCOPED_TRACE(callers_own ? "the caller's procedure" : "the modal procedure");
    TbxWindowRecord* behind = window(20, 300, 80, 60);
    ASSERT_FALSE(tbx_region_is_empty(behind->updateRgn));
    tbx_set_modal_update_proc(callers_own ? nullptr : &paint_red_on_update);
    tbxtest_push_answer(2);
    TbxFileReply reply;
    if (callers_own)
      tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), &paint_red_on_update, &reply);
    else
      tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), &reply, 0, nullptr);
    tbx_set_modal_update_proc(nullptr);
    EXPECT_EQ(reply.good, 0);
    EXPECT_TRUE(tbx_region_is_empty(behind->updateRgn));
    EXPECT_EQ(content_pixel(behind, 5, 5), 0xFF0000u);
    tbx_dispose_window(behind);
  }
}

TEST_F(StdFileTest, CancelLeavesTheReplyUnconfirmed) {
  tbxtest_push_answer(2);
  TbxFileReply reply;
  reply.good = 1;
  tbx_choose_file(100, 80, nullptr, nullptr, 0, nullptr, nullptr, &reply);
  EXPECT_EQ(reply.good, 0);
}

TEST_F(StdFileTest, AnAnswerTheDialogCannotAcceptFailsLoudly) {
  const std::string missing = folder_ + "/missing.png";
  tbxtest_push_file_answer(1, missing.c_str());
  TbxFileReply reply;
  EXPECT_THROW(tbx_choose_file(100, 80, nullptr, nullptr, 0, nullptr, nullptr, &reply), TbxUnexpectedModal);
  // A type the dialog does not offer is refused too.
  const uint32_t only_tiff[] = {fourcc("TIFF")};
  const std::string path = folder_ + "/picture.png";
  tbxtest_push_file_answer(1, path.c_str());
  EXPECT_THROW(tbx_choose_file(100, 80, nullptr, nullptr, 1, only_tiff, nullptr, &reply), TbxUnexpectedModal);
  EXPECT_EQ(tbx::first_window(), nullptr);
}

TEST_F(StdFileTest, UnansweredFileDialogFailsWithItsPrompt) {
  TbxFileReply reply;
  try {
    tbx_choose_save_file(40, 40, tbxtest::PStr("Save the canvas as"), tbxtest::PStr("Untitled"), nullptr, &reply);
    FAIL();
  } catch (const TbxUnexpectedModal& e) {
    EXPECT_NE(std::string(e.what()).find("Save the canvas as"), std::string::npos) << e.what();
  }
}

TEST_F(StdFileTest, SaveDialogNamesANewFileWithTheOfferedType) {
  const uint32_t types[] = {fourcc("RIFF")};
  tbx_set_save_file_types(1, types);
  const std::string path = folder_ + "/new canvas.rif";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(+reply.type, fourcc("RIFF"));
  EXPECT_EQ(tbxtest::text_of(reply.name), "new canvas.rif");
  EXPECT_EQ(folder_of(reply), folder_id_);
  EXPECT_EQ(tbxtest_shown_dialogs().back().text, "Save as\nUntitled");
}

// Choosing a file that is there in a save asks before it is replaced, in both save dialogs: No
// keeps the chooser up for another choice (here Cancel, so nothing is chosen), Yes chooses it.
// A new name and an open dialog never ask.
TEST_F(StdFileTest, ASaveOverAFileThatIsThereAsksBeforeReplacingIt) {
  const std::string there = folder_ + "/picture.png";
  const uint32_t types[] = {fourcc("PNGf")};
  tbx_set_save_file_types(1, types);
  auto save = [](bool standard, TbxFileReply* reply) {
    if (standard) tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save as"), tbxtest::PStr("x"), reply, 0, nullptr);
    else tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("x"), nullptr, reply);
  };
  for (const bool standard : {false, true}) {
    SCOPED_TRACE(standard ? "standard put file" : "choose save file");
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDNO);
    tbxtest_push_file_answer(1, there.c_str());
    tbxtest_push_answer(2);
    TbxFileReply reply;
    reply.good = 1;
    save(standard, &reply);
    EXPECT_EQ(reply.good, 0);
    EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the chooser stayed up for the Cancel";
    auto boxes = plat::message_box_answers().shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"picture.png already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].caption, L"Save as");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(tbxtest::read_file(there), "not really a picture");

    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDNO);
    plat::message_box_answers().push(IDYES);
    tbxtest_push_file_answer(1, there.c_str());
    tbxtest_push_file_answer(1, there.c_str());
    save(standard, &reply);
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(tbxtest::text_of(reply.name), "picture.png");
    EXPECT_EQ(plat::message_box_answers().shown().size(), 2u);

    plat::message_box_answers().clear();
    tbxtest_push_file_answer(1, (folder_ + "/fresh.png").c_str());
    save(standard, &reply);
    EXPECT_EQ(reply.good, 1);
    EXPECT_TRUE(plat::message_box_answers().shown().empty());
  }
  tbxtest_push_file_answer(1, there.c_str());
  TbxFileReply opened;
  tbx_choose_file(100, 80, nullptr, nullptr, 0, nullptr, nullptr, &opened);
  EXPECT_EQ(opened.good, 1);
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
}

// A name typed without an extension takes the chosen type's, as the system's save dialogs do.
TEST_F(StdFileTest, ASavedNameWithoutExtensionTakesTheChosenTypes) {
  static const TbxFileTypeEntry table[] = {{fourcc("RIFF"), "RIF", "", "native"}, {0, "", "", ""}};
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(table, 0);
  const uint32_t types[] = {fourcc("RIFF")};
  tbx_set_file_dialog_types(1, 0, types);
  const std::string path = folder_ + "/harbour";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "harbour.rif");
  tbx_set_file_dialog_types(0, 0, nullptr);
  tbx_set_file_types(kept, 0);
}

// A save that asks for its own type, with no type table of the program's in the dialog, names
// a file typed without an extension with that type's, so that an open of the type finds it.
TEST_F(StdFileTest, ASaveOfItsOwnTypeGivesAnUnextendedNameThatTypesExtension) {
  static const TbxFileTypeEntry table[] = {{fourcc("BWS "), "BWS", "", "workspace"}, {0, "", "", ""}};
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(table, 0);
  tbx_set_file_dialog_types(0, -1, nullptr);
  const uint32_t types[] = {fourcc("BWS ")};
  tbx_set_save_file_types(1, types);
  const std::string path = folder_ + "/Studio";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Export"), tbxtest::PStr("Studio"), nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(+reply.type, fourcc("BWS "));
  EXPECT_EQ(tbxtest::text_of(reply.name), "Studio.bws");
  tbx_set_file_types(kept, 0);
}

// A library named by the word of its kind ("Mine.papers") and carrying no stored type, as after
// a copy from elsewhere, is of its type and taken by an open of that type; a save still gives a
// name typed without an extension the type's own extension.
TEST_F(StdFileTest, ALibraryNamedByTheWordOfItsKindIsOfItsType) {
  static const TbxFileTypeEntry table[] = {{fourcc("KWPP"), "PAP", "papers", "papers"}, {0, "", "", ""}};
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(table, 0);
  EXPECT_EQ(tbx_file_type_for_extension("Papers"), fourcc("KWPP"));
  EXPECT_EQ(tbx_file_type_for_extension("pap"), fourcc("KWPP"));
  const std::string path = folder_ + "/Mine.papers";
  tbxtest::write_file(path, "a library from elsewhere");
  const uint32_t papers[] = {fourcc("KWPP")};
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_file(100, 80, nullptr, nullptr, 1, papers, nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(+reply.type, fourcc("KWPP"));

  tbx_set_file_dialog_types(1, 0, papers);
  tbxtest_push_file_answer(1, (folder_ + "/Vellum").c_str());
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "Vellum.pap");
  tbx_set_file_dialog_types(0, 0, nullptr);
  tbx_set_file_types(kept, 0);
}

// A save names a file of a folder that is there: a path into one that is not is refused by the
// dialog, and the folders it names are not made.
TEST_F(StdFileTest, ASaveIntoAFolderThatIsNotThereIsRefusedAndMakesNoFolder) {
  const std::string path = folder_ + "/new/deeper/first.rif";
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  EXPECT_THROW(tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply),
               TbxUnexpectedModal);
  EXPECT_EQ(reply.good, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/new"));
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_NE(plat::message_box_answers().shown()[0].text.find(L"Path does not exist"), std::wstring::npos);
}

// Every caller replaces the file a save dialog names: one that exists is chosen only once the
// user agrees to replace it, and a read-only one is refused with the reason.
TEST_F(StdFileTest, ASaveOverAFileThatExistsAsksFirstAndRefusesAReadOnlyOne) {
  const uint32_t types[] = {fourcc("PNGf")};
  const std::string path = folder_ + "/picture.png";
  struct Case {
    const char* what;
    int answer;
    bool read_only;
    bool chosen;
    const wchar_t* asked;
  } const cases[] = {
      {"replace refused", IDNO, false, false, L"already exists"},
      {"replace agreed", IDYES, false, true, L"already exists"},
      {"read-only", IDOK, true, false, L"read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.read_only) { ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)); }
    tbx_set_save_file_types(1, types);
    plat::message_box_answers().clear();
    plat::message_box_answers().push(c.answer);
    tbxtest_push_file_answer(1, path.c_str());
    TbxFileReply reply;
    if (c.chosen) {
      tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply);
    } else {
      EXPECT_THROW(tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply),
                   TbxUnexpectedModal);
    }
    EXPECT_EQ(reply.good, c.chosen ? 1 : 0);
    const auto boxes = plat::message_box_answers().shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"picture.png"), std::wstring::npos);
    EXPECT_NE(boxes[0].text.find(c.asked), std::wstring::npos) << plat::to_utf8(boxes[0].text);
    if (c.read_only) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(tbxtest::read_file(path), "not really a picture");
  }
  plat::message_box_answers().clear();
}

// The documents folder of a new account is named at start but made only by the first save.
TEST_F(StdFileTest, TheDocumentsFolderIsMadeOnlyWhenSomethingIsSavedThere) {
  const std::string documents = folder_ + "/Documents";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_EQ(tbx_locate_special_folder(kTbxUserDomain, kTbxDocumentsFolder, &volume, &folder), kTbxNoErr);
  EXPECT_FALSE(std::filesystem::exists(documents));
  // The dialogs start there all the same, as the remembered folder of the file dialogs.
  *tbxtest::test_globals().dialogFolderVolume = static_cast<int16_t>(-volume);
  *tbxtest::test_globals().dialogFolderId = folder;
  char current[1024] = {};
  ASSERT_EQ(tbx_get_current_folder(current, sizeof current), kTbxNoErr);
  EXPECT_EQ(std::string(current), documents);
  const std::string path = documents + "/first.rif";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &reply);
  unsetenv("XDG_DOCUMENTS_DIR");
  *tbxtest::test_globals().dialogFolderVolume = 0;
  *tbxtest::test_globals().dialogFolderId = 0;
  EXPECT_EQ(reply.good, 1);
  EXPECT_TRUE(std::filesystem::is_directory(documents));
}

// A person typing only a name into the chooser: the save lands in the documents folder the
// dialogs name even while that folder is not made yet, and an open dialog whose folder is not
// there starts in the folder above it, not in the folder the program was started from.
TEST_F(StdFileTest, AChooserOpenedOnAFolderNotMadeYetStartsThereForASaveAndAboveItForAnOpen) {
  const std::string home = folder_ + "/home";
  std::filesystem::create_directory(home);
  const std::string documents = home + "/Documents";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_EQ(tbx_locate_special_folder(kTbxUserDomain, kTbxDocumentsFolder, &volume, &folder), kTbxNoErr);
  *tbxtest::test_globals().dialogFolderVolume = static_cast<int16_t>(-volume);
  *tbxtest::test_globals().dialogFolderId = folder;
  auto typed = [](const std::string& name) {
    plat::common_dialog_answers().clear();
    plat::common_dialog_answers().push(
        plat::CommonDialogAnswer{plat::CommonDialogAnswer::Kind::File, plat::wide_from_path(name), 0, 0, {}, false});
  };
  tbxtest::write_file(home + "/sketch.png", "not really a picture");
  typed("sketch.png");
  TbxFileReply opened;
  tbx_choose_file(100, 80, tbxtest::PStr("Open a picture"), nullptr, 0, nullptr, nullptr, &opened);
  EXPECT_EQ(opened.good, 1);
  EXPECT_FALSE(std::filesystem::exists(documents)) << "an open makes no folder";
  const auto [opened_folder, home_folder] = folders_of(opened, home);
  EXPECT_EQ(opened_folder, home_folder);
  *tbxtest::test_globals().dialogFolderVolume = static_cast<int16_t>(-volume);
  *tbxtest::test_globals().dialogFolderId = folder;
  typed("first.rif");
  TbxFileReply saved;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &saved);
  unsetenv("XDG_DOCUMENTS_DIR");
  *tbxtest::test_globals().dialogFolderVolume = 0;
  *tbxtest::test_globals().dialogFolderId = 0;
  EXPECT_EQ(saved.good, 1);
  EXPECT_TRUE(std::filesystem::is_directory(documents));
  const auto [saved_folder, docs_folder] = folders_of(saved, documents);
  EXPECT_EQ(saved_folder, docs_folder);
}

// The folder the dialogs were last in has been removed (the document's folder deleted while it
// was open): the next dialog starts in the nearest folder above it that is still there.
TEST_F(StdFileTest, AChooserWhoseFolderWasRemovedStartsInTheFolderAboveIt) {
  const std::string sketches = folder_ + "/sketches";
  const std::string gone = sketches + "/gone";
  std::filesystem::create_directories(gone);
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(gone, &volume, &folder));
  *tbxtest::test_globals().dialogFolderVolume = static_cast<int16_t>(-volume);
  *tbxtest::test_globals().dialogFolderId = folder;
  std::filesystem::remove(gone);
  char current[1024] = {};
  EXPECT_EQ(tbx_get_current_folder(current, sizeof current), kTbxNoErr);
  EXPECT_EQ(plat::tbx_posix_path(current), sketches);
  plat::common_dialog_answers().clear();
  plat::common_dialog_answers().push(
      plat::CommonDialogAnswer{plat::CommonDialogAnswer::Kind::File, L"kept.rif", 0, 0, {}, false});
  TbxFileReply saved;
  tbx_choose_save_file(40, 40, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), nullptr, &saved);
  *tbxtest::test_globals().dialogFolderVolume = 0;
  *tbxtest::test_globals().dialogFolderId = 0;
  ASSERT_EQ(saved.good, 1);
  const auto [saved_folder, sketches_folder] = folders_of(saved, sketches);
  EXPECT_EQ(saved_folder, sketches_folder);
}

std::vector<std::pair<UINT, WPARAM>> g_messages;
std::vector<std::string> g_layout;  // what the procedure first finds in the chooser
std::string text_of_window(HWND h) {
  wchar_t text[256] = {};
  GetWindowTextW(h, text, 256);
  return h ? plat::narrow(text) : std::string("(none)");
}
INT_PTR new_file_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
  g_messages.push_back({message, wparam});
  if (message == WM_INITDIALOG) {
    // The chooser's own controls, then the template's in its child dialog.
    g_layout.push_back(text_of_window(GetDlgItem(hwnd, IDOK)));
    g_layout.push_back(text_of_window(GetDlgItem(hwnd, IDCANCEL)));
    g_layout.push_back(GetDlgItem(hwnd, kTbxFileDialogNameControl) ? "name" : "no name");
    g_layout.push_back(GetDlgItem(hwnd, kTbxFileDialogTypeControl) ? "types" : "no types");
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (HWND button = GetDlgItem(c, 1027)) {
        g_layout.push_back(text_of_window(button));
        g_layout.push_back(text_of_window(GetDlgItem(c, 1100)));
        // The items the procedure changes by their numbers.
        tbx_file_dialog_set_item_text(hwnd, 1100, "No picture");
        tbx_file_dialog_enable_item(hwnd, 1027, false);
        g_layout.push_back(text_of_window(GetDlgItem(c, 1100)) + (IsWindowEnabled(button) ? " enabled" : " disabled"));
        // A control the dialog does not offer is hidden, and shown again when it does.
        tbx_file_dialog_show_item(hwnd, 1100, false);
        g_layout.push_back((GetWindowLongW(GetDlgItem(c, 1100), GWL_STYLE) & WS_VISIBLE) ? "shown" : "hidden");
        tbx_file_dialog_show_item(hwnd, 1100, true);
        g_layout.push_back((GetWindowLongW(GetDlgItem(c, 1100), GWL_STYLE) & WS_VISIBLE) ? "shown" : "hidden");
      }
  }
  return message == WM_COMMAND && wparam == 1027;
}

// The program's new-file button of template 1623 reaches its procedure, which ends the dialog.
TEST_F(StdFileTest, TemplateItemsReachTheProgramsProcedure) {
  g_messages.clear();
  g_layout.clear();
  tbxtest_push_answer(1100);  // a command the procedure does not take: the dialog stays
  tbxtest_push_answer(1027);
  TbxFileReply reply;
  tbx_choose_file_with_hook(40, 40, tbxtest::PStr("Open"), 0, nullptr, 1623, new_file_proc, &reply);
  EXPECT_EQ(reply.good, 0);
  EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, WPARAM>>{
                            {WM_INITDIALOG, 0}, {WM_NOTIFY, kTbxFileDialogReady}, {WM_COMMAND, 1100}, {WM_COMMAND, 1027}}));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(g_layout, (std::vector<std::string>{"&Open", "Cancel", "name", "types", "New file", "Preview",
                                                "No picture disabled", "hidden", "shown"}));
}

// A procedure that sizes its picture area when the dialog is ready, asks for it to be drawn and
// notes what it is given to draw.
std::vector<std::string> g_drawn;
INT_PTR drawing_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && wparam == kTbxFileDialogReady) {
    tbx_file_dialog_size_item(hwnd, 1076, 122, 122);
    tbx_file_dialog_invalidate_item(hwnd, 1076);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (HWND area = GetDlgItem(c, 1076)) UpdateWindow(area);
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    g_drawn.push_back(std::to_string(wparam) + " " + std::to_string(item->rcItem.right - item->rcItem.left) + "x" +
                      std::to_string(item->rcItem.bottom - item->rcItem.top) + (item->hDC ? " dc" : " no dc"));
    return TRUE;
  }
  return FALSE;
}

TEST_F(StdFileTest, AnOwnerDrawnItemIsTheProceduresToDrawAtTheSizeItGaveIt) {
  g_drawn.clear();
  tbxtest_push_answer(2);  // cancel
  TbxFileReply reply;
  tbx_choose_file_with_hook(40, 40, tbxtest::PStr("Open"), 0, nullptr, 1625, drawing_proc, &reply);
  EXPECT_EQ(reply.good, 0);
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn.back(), "1076 122x122 dc");
}

// A procedure that refuses the first OK, names the file it was told of, and reads the type.
std::vector<std::string> g_told;
int g_refusals = 0;
INT_PTR notified_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_NOTIFY) return FALSE;
  const char* path = reinterpret_cast<const char*>(lparam);
  g_told.push_back(std::to_string(wparam) + (path ? std::string(":") + path : std::string()));
  if (wparam == kTbxFileDialogTypeChange) g_told.push_back("type " + std::to_string(tbx_file_dialog_type_index(hwnd)));
  if (wparam == kTbxFileDialogFileOk) {
    char name[256];
    tbx_file_dialog_name(hwnd, name, sizeof name);
    g_told.push_back(std::string("name ") + name);
    return g_refusals-- > 0;
  }
  return FALSE;
}

TEST_F(StdFileTest, ProceduresHearOfTheSelectionTheTypeAndMayRefuseAnOk) {
  g_told.clear();
  g_refusals = 1;
  const uint32_t table[] = {fourcc("RIFF"), fourcc("PNGf")};
  tbx_set_file_dialog_types(2, 0, table);
  const std::string path = folder_ + "/picture.png";
  const std::string out = folder_ + "/new.png";
  tbxtest_push_file_answer(kTbxFileDialogTypeControl, "1");
  tbxtest_push_file_answer(1, path.c_str());  // refused: the dialog stays
  tbxtest_push_file_answer(1, out.c_str());
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDYES);  // picture.png exists: replacing it is agreed first
  TbxFileReply reply;
  tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("x"), &reply, 0, notified_proc);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(+reply.type, fourcc("PNGf"));  // the chosen entry of the type table
  EXPECT_EQ(tbxtest::text_of(reply.name), "new.png");
  EXPECT_EQ(g_told, (std::vector<std::string>{"1", "3", "type 1", "2:" + path, "4:" + path, "name picture.png",
                                             "2:" + out, "4:" + out, "name new.png"}));
  tbx_set_file_dialog_types(0, -1, nullptr);
}

// A procedure that gives the name field the chosen type's extension, as the save dialog does,
// keeps what it read back.
std::string g_renamed;
INT_PTR renaming_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_NOTIFY || wparam != kTbxFileDialogTypeChange) return FALSE;
  char name[256];
  tbx_file_dialog_name(hwnd, name, sizeof name);
  std::string renamed(name);
  renamed = renamed.substr(0, renamed.rfind('.')) + ".png";
  tbx_file_dialog_set_name(hwnd, renamed.c_str());
  tbx_file_dialog_name(hwnd, name, sizeof name);
  g_renamed = name;
  return FALSE;
}

// An accented name written back into the name field by the procedure shows the letters it read,
// not its UTF-8 bytes taken for code page letters.
TEST_F(StdFileTest, AnAccentedNameWrittenBackByTheProcedureKeepsItsLetters) {
  g_renamed.clear();
  const uint32_t table[] = {fourcc("RIFF"), fourcc("PNGf")};
  tbx_set_file_dialog_types(2, 0, table);
  tbxtest_push_file_answer(kTbxFileDialogTypeControl, "1");
  tbxtest_push_file_answer(2, "");  // cancel
  TbxFileReply reply;
  tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("t\xEBxt.rif"), &reply, 0,
                        renaming_proc);
  tbx_set_file_dialog_types(0, -1, nullptr);
  EXPECT_EQ(reply.good, 0);
  EXPECT_EQ(g_renamed, "t\xC3\xABxt.png");
}

// A name with letters outside ASCII reaches the program in its code page, as every name it is
// given does, so that the file is saved and opened under the name the person typed.
TEST_F(StdFileTest, AccentedNamesReachTheProgramInItsCodePageForSaveAndOpen) {
  const std::string name = "caf\xC3\xA9 \xC3\xA9tude.png";  // as the disk names it
  const std::string path = folder_ + "/" + name;
  const std::string told = plat::tbx_native_path(path);
  const uint32_t table[] = {fourcc("PNGf")};
  const uint32_t any[] = {fourcc("????")};
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "open");
    if (!save) tbxtest::write_file(path, "not really a picture");
    g_told.clear();
    g_refusals = 0;
    if (save) tbx_set_file_dialog_types(1, 0, table);
    tbxtest_push_file_answer(1, path.c_str());
    TbxFileReply reply;
    if (save) tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("x"), &reply, 0, notified_proc);
    else tbx_standard_get_file(ShortPoint{40, 40}, nullptr, nullptr, 1, any, &reply, 0, notified_proc);
    tbx_set_file_dialog_types(0, -1, nullptr);
    ASSERT_EQ(reply.good, 1);
    EXPECT_EQ(plat::widen(tbxtest::text_of(reply.name)), L"caf\u00E9 \u00E9tude.png");
    EXPECT_NE(std::find(g_told.begin(), g_told.end(), "4:" + told), g_told.end());
    std::string located;
    ASSERT_EQ(plat::tbx_location_path(volume_, folder_of(reply), reply.name, &located), kTbxNoErr);
    EXPECT_EQ(located, path);
    char current[1024];
    ASSERT_EQ(tbx_get_current_folder(current, sizeof current), kTbxNoErr);
    EXPECT_EQ(plat::tbx_posix_path(current), folder_);
  }
}

// A name the program cannot be handed as it stands is refused with its reason: letters its code
// page lacks in the name (which would come back as '?' and name another file, two such names the
// same one), and a name longer than a file location holds. Nothing is chosen. A folder with such
// letters is handed over whole, so a file in it is taken.
TEST_F(StdFileTest, ANameTheProgramCannotHoldIsRefusedWithItsReason) {
  const uint32_t table[] = {fourcc("RIFF")};
  const std::string cjk_folder = folder_ + "/\xE7\x94\xBB";
  std::error_code ec;
  std::filesystem::create_directory(cjk_folder, ec);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {folder_ + "/\xE6\xB8\xAF \xE5\xA4\x9C.rif", "letters"},
      {folder_ + "/" + std::string(61, 'h') + ".rif", "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    tbx_set_file_dialog_types(1, 0, table);
    tbxtest_push_file_answer(1, c.path.c_str());
    TbxFileReply reply;
    try {
      tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("x"), &reply, 0, nullptr);
      ADD_FAILURE() << "the name was taken as " << tbxtest::text_of(reply.name);
    } catch (const TbxUnexpectedModal& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    tbx_set_file_dialog_types(0, -1, nullptr);
    EXPECT_EQ(reply.good, 0);
  }
  // A name of 63 letters in the code page, accented ones included, is taken.
  const std::string longest = folder_ + "/" + std::string(56, 'h') + "\xC3\xA9t\xC3\xA9.rif";
  tbx_set_file_dialog_types(1, 0, table);
  tbxtest_push_file_answer(1, longest.c_str());
  TbxFileReply reply;
  tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("x"), &reply, 0, nullptr);
  tbx_set_file_dialog_types(0, -1, nullptr);
  EXPECT_EQ(reply.good, 1);
  EXPECT_EQ(reply.name[0], 63);
  tbx_set_file_dialog_types(1, 0, table);
  tbxtest_push_file_answer(1, (cjk_folder + "/harbour.rif").c_str());
  tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save"), tbxtest::PStr("x"), &reply, 0, nullptr);
  tbx_set_file_dialog_types(0, -1, nullptr);
  ASSERT_EQ(reply.good, 1);
  EXPECT_EQ(tbxtest::text_of(reply.name), "harbour.rif");
  std::string located;
  ASSERT_EQ(plat::tbx_location_path(volume_, folder_of(reply), reply.name, &located), kTbxNoErr);
  EXPECT_EQ(located, cjk_folder + "/harbour.rif");
}

// The type box promises no more than the dialog lists: an entry of every known type comes first
// only when there are several.
TEST_F(StdFileTest, TheTypeBoxListsEveryKnownTypeOnlyWhenItOffersSeveral) {
  static const TbxFileTypeEntry table[] = {{fourcc("CBKS"), "BKS", "", "Shortcut set"},
                                           {fourcc("PNGf"), "PNG", "", "PNG image"},
                                           {0, "", "", ""}};
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(table, 0);
  tbx_set_file_dialog_types(0, -1, nullptr);
  tbxtest::write_file(folder_ + "/Mine.bks", "keys");
  const uint32_t types[] = {fourcc("CBKS"), fourcc("PNGf")};
  struct Case {
    int16_t count;
    const char* file;
    std::vector<std::wstring> box;
  } const cases[] = {
      {1, "/Mine.bks", {L"Shortcut set (*.bks)"}},
      {2, "/picture.png", {L"All known files", L"Shortcut set (*.bks)", L"PNG image (*.png)"}},
  };
  for (const Case& c : cases) {
    plat::common_dialog_answers().clear();
    plat::common_dialog_answers().push(plat::CommonDialogAnswer{plat::CommonDialogAnswer::Kind::File,
                                                                plat::wide_from_path(folder_ + c.file), 0, 0, {}, false});
    TbxFileReply reply;
    tbx_choose_file(100, 80, tbxtest::PStr("Import"), nullptr, c.count, types, nullptr, &reply);
    EXPECT_EQ(reply.good, 1) << c.count;
    EXPECT_EQ(+reply.type, types[c.count - 1]);
    const auto shown = plat::common_dialog_answers().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].types, c.box) << c.count;
  }
  plat::common_dialog_answers().clear();
  tbx_set_file_types(kept, 0);
}

// A file is saved as one type: the save's type box is the program's type table, entry for entry,
// with no entry of every type, and it opens on the chosen type, whose entry gives the saved type.
TEST_F(StdFileTest, TheSaveTypeBoxIsTheTypeTableOpenedOnTheChosenType) {
  static const TbxFileTypeEntry table[] = {{fourcc("RIFF"), "RIF", "", "Native image"},
                                           {fourcc("TIFF"), "TIF", "", "TIFF image"},
                                           {fourcc("PNGf"), "PNG", "", "PNG image"},
                                           {0, "", "", ""}};
  const TbxFileTypeEntry* kept = tbx_file_types();
  tbx_set_file_types(table, 0);
  const uint32_t types[] = {fourcc("RIFF"), fourcc("TIFF"), fourcc("PNGf")};
  const std::vector<std::wstring> box = {L"Native image (*.rif)", L"TIFF image (*.tif)", L"PNG image (*.png)"};
  struct Case {
    int16_t chosen;
    int filter_index;  // the entry the user picks, 0 to keep the one shown
    const wchar_t* opened;
    uint32_t saved;
    const char* name;
  } const cases[] = {
      {2, 0, L"PNG image (*.png)", fourcc("PNGf"), "harbour.png"},
      {0, 0, L"Native image (*.rif)", fourcc("RIFF"), "harbour.rif"},
      {2, 2, L"PNG image (*.png)", fourcc("TIFF"), "harbour.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbx_set_file_dialog_types(3, c.chosen, types);
    plat::common_dialog_answers().clear();
    plat::common_dialog_answers().push(plat::CommonDialogAnswer{plat::CommonDialogAnswer::Kind::File,
                                                                plat::wide_from_path(folder_ + "/harbour"), c.filter_index,
                                                                0, {}, false});
    TbxFileReply reply;
    tbx_standard_put_file(ShortPoint{40, 40}, tbxtest::PStr("Save as"), tbxtest::PStr("Untitled"), &reply, 0, nullptr);
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(+reply.type, c.saved);
    EXPECT_EQ(tbxtest::text_of(reply.name), c.name);
    const auto shown = plat::common_dialog_answers().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].types, box);
    EXPECT_EQ(shown[0].opened_type, c.opened);
  }
  plat::common_dialog_answers().clear();
  tbx_set_file_dialog_types(0, -1, nullptr);
  tbx_set_file_types(kept, 0);
}

TEST_F(StdFileTest, ChosenTypeEntryNarrowsTheStandardOpenDialog) {
  const uint32_t table[] = {fourcc("TIFF"), fourcc("PNGf")};
  tbx_set_file_dialog_types(2, 0, table);
  const uint32_t any[] = {fourcc("????")};
  const std::string path = folder_ + "/picture.png";
  tbxtest_push_file_answer(1, path.c_str());
  TbxFileReply reply;
  EXPECT_THROW(tbx_standard_get_file(ShortPoint{40, 40}, nullptr, nullptr, 1, any, &reply, 0, nullptr), TbxUnexpectedModal);
  tbx_set_file_dialog_types(2, -1, table);
  tbxtest_push_file_answer(1, path.c_str());
  tbx_standard_get_file(ShortPoint{40, 40}, nullptr, nullptr, 1, any, &reply, 0, nullptr);
  EXPECT_EQ(reply.good, 1);
}

TEST_F(StdFileTest, FolderChoiceAndTheClassicDialogSwitch) {
  EXPECT_FALSE(tbx_use_item_file_dialog());
  tbxtest_push_file_answer(1, folder_.c_str());
  TbxFileRef ref;
  EXPECT_EQ(tbx_choose_folder(nullptr, &ref), kTbxNoErr);
  char path[1024];
  ASSERT_EQ(tbx_file_ref_to_path(&ref, path, sizeof path), kTbxNoErr);
  tbxtest_push_answer(2);
  EXPECT_EQ(tbx_choose_folder(nullptr, &ref), kTbxUserCanceledErr);
}

}  // namespace

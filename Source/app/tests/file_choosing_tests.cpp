/*
 * Runs the open, save and text loading prompts without a user by queueing the answer before each
 * call. The fixture creates a folder with a two-line notes.txt and keeps its location in expected,
 * against which the results are compared. Answer 1 picks the given path and answer 2 cancels. The
 * file type table, the answer queue and the text reader are shared between tests, so TearDown puts
 * each of them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialogs/file_choosing.h"
#include "app/text/text_file_reader.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "scratch_root.h"

namespace {

namespace fs = std::filesystem;

// The layer types files by extension through the program's table.
const TbxFileTypeEntry kFileTypes[] = {{fourcc("TEXT"), "TXT", "", "Text"}, {}};

class FileChoosing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is kept so that TearDown can reinstate it after the test's own one-entry table.
    previous_types = tbx_file_types();
    tbx_set_file_types(kFileTypes, 0);
    root = testkit::make_unique_folder("app_choose_");
    std::ofstream(root + "/notes.txt") << "first\r\nsecond\n";
    ASSERT_EQ(tbx_path_to_file_location((root + "/notes.txt").c_str(), &expected, nullptr), 0);
  }
  void TearDown() override {
    // An answer that a test queued but did not use would otherwise be taken by the next prompt.
    tbxtest_clear_answers();
    text_file_close();
    fs::remove_all(root);
    tbx_set_file_types(previous_types, 0);
  }
  static std::string name_of(const FileLocation& file_location) {
    return std::string(reinterpret_cast<const char*>(file_location.name + 1), file_location.name[0]);
  }
  plat::test::Desktop desktop;
  const TbxFileTypeEntry* previous_types = nullptr;
  std::string root;
  FileLocation expected;
};

// The first byte is the length, 11 for "Choose one:". The literal is split because C is also a hex
// digit and would be read as part of the escape.
const unsigned char kPrompt[] = "\x0b" "Choose one:";
const uint32_t kTextType = fourcc("TEXT");

TEST_F(FileChoosing, OpenReturnsTheChoiceAndRemembersItsFolder) {
  tbxtest_push_file_answer(1, (root + "/notes.txt").c_str());
  FileLocation file_location;
  uint32_t type = 0;
  FolderRef remembered;
  ASSERT_TRUE(choose_open_file_spec(&file_location, &type, kPrompt, 1, &kTextType, &remembered));
  EXPECT_EQ(name_of(file_location), "notes.txt");
  EXPECT_EQ(file_location.volume, expected.volume);
  // The unary plus gives the comparison a temporary value instead of a reference to the field
  // itself.
  EXPECT_EQ(+file_location.parentId, +expected.parentId);
  // A FolderRef holds the volume with its sign reversed: a file on volume 3 is remembered as -3.
  // The child process test below builds its FolderRef by the same rule.
  EXPECT_EQ(remembered.volume, -expected.volume);
  EXPECT_EQ(+remembered.folderId, +expected.parentId);
  EXPECT_EQ(type, kTextType);
}

TEST_F(FileChoosing, CancelKeepsTheRememberedFolder) {
  FolderRef remembered;
  // Recognisable values show that a cancel writes nothing to the remembered folder.
  remembered.volume = -7;
  remembered.folderId = 1234;
  tbxtest_push_file_answer(2, "");
  FileLocation file_location;
  uint32_t type = 0;
  EXPECT_FALSE(choose_open_file_spec(&file_location, &type, kPrompt, 0, nullptr, &remembered));
  EXPECT_EQ(remembered.volume, -7);
  EXPECT_EQ(+remembered.folderId, 1234u);
}

// Handing the layer a globals table cannot be undone, so this runs in a child process.
TEST_F(FileChoosing, RememberedFolderBecomesTheDialogsCurrentFolder) {
  // This style starts the test program again for the child, so SetUp runs there too and root and
  // expected are the child's own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only the exit code leaves the child: 2 if the globals table is refused, 1 if the volume,
  // folder or current path differs, 0 if all three match. The dialog is cancelled, since the
  // folder must already be set when it opens.
  EXPECT_EXIT(
      {
        static int16_t volume = 0;
        static uint32_t folder = 0;
        static TbxGlobalsTable table;
        table.dialogFolderVolume = &volume;
        table.dialogFolderId = &folder;
        if (tbx_set_program_globals(&table) != kTbxGlobalsAccepted) std::_Exit(2);
        FolderRef remembered;
        remembered.volume = static_cast<int16_t>(-expected.volume);
        remembered.folderId = expected.parentId;
        tbxtest_push_file_answer(2, "");
        FileLocation file_location;
        uint32_t type = 0;
        choose_open_file_spec(&file_location, &type, kPrompt, 0, nullptr, &remembered);
        char current[1024];
        tbx_get_current_folder(current, sizeof current);
        std::_Exit(volume == remembered.volume && folder == expected.parentId && root == current ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileChoosing, SaveNamesTheNewFile) {
  tbxtest_push_file_answer(1, (root + "/new.txt").c_str());
  FileLocation file_location;
  // The proposed name carries its length, 7, in front. No split is needed here because n is not a
  // hex digit.
  ASSERT_TRUE(choose_save_file_spec(&file_location, kPrompt, reinterpret_cast<const unsigned char*>("\x07new.txt"), kTextType,
                                    nullptr));
  EXPECT_EQ(name_of(file_location), "new.txt");
  EXPECT_EQ(+file_location.parentId, +expected.parentId);
}

TEST_F(FileChoosing, PromptedTextLoadTakesTheChosenFile) {
  tbxtest_push_file_answer(1, (root + "/notes.txt").c_str());
  unsigned char name[256] = {};
  int16_t volume = 0;
  uint32_t folder = 0;
  // The requested type differs from the TEXT type that the table gives notes.txt, yet the chosen
  // file is loaded.
  ASSERT_EQ(text_file_load(name, &volume, &folder, kPrompt, fourcc("PALT"), nullptr, false), kTextFileLoaded);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "notes.txt");
  EXPECT_EQ(volume, expected.volume);
  EXPECT_EQ(folder, +expected.parentId);
  char line[32];
  // The file ends its first line with CR LF and its second with LF alone; both endings are
  // stripped, and a third read returns 1 for the end of the text.
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "first");
  ASSERT_EQ(text_file_next_line(line, sizeof line), 0);
  EXPECT_STREQ(line, "second");
  EXPECT_EQ(text_file_next_line(line, sizeof line), 1);
}

TEST_F(FileChoosing, PromptedTextLoadReportsTheCancel) {
  tbxtest_push_file_answer(2, "");
  unsigned char name[256] = {};
  // The starting values 5 and 6 must survive the cancel, and no text buffer may remain.
  int16_t volume = 5;
  uint32_t folder = 6;
  EXPECT_EQ(text_file_load(name, &volume, &folder, kPrompt, kTextType, nullptr, true), kTextFileCancelled);
  EXPECT_EQ(volume, 5);
  EXPECT_EQ(folder, 6u);
  EXPECT_EQ(text_file_reader().buffer, nullptr);
}

}  // namespace

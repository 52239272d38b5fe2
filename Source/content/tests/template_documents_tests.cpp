// The template documents of the two template folders: which files are listed, how they are
// named and ordered, that a rescan replaces the list, and the middle abbreviation of long names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "content/template_documents.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in its own folder tree, with the program folder and the user's configuration
// folder pointed into it, so the scan finds only files the test made.
class TemplateDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::sandbox();
    folder_ = tbxtest::test_folder("template-documents-");
    // Taken before the folder is redirected, since TearDown puts this value back.
    saved_program_folder_ = program_folder();
    set_program_folder(TQZStringUTF8(folder_ + "/program/"));
    setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
    // Dropping the manager after both paths are redirected makes the next Instance() call start
    // anew under them.
    delete_contents_manager();
    ASSERT_TRUE(resources_.open());
    folder_a_ = folder_ + "/program/Support/Templates/";
    fs::create_directories(folder_a_);
    ContentsManager::Instance()->PrepareUserFolders(2, true);
  }
  void TearDown() override {
    // The list outlives the fixture, so entries left here would show up in the next test.
    template_list().clear();
    delete_contents_manager();
    set_program_folder(saved_program_folder_);
  }
  // Folder B is the user's copy of the program's templates folder, made when the program has one.
  std::string folder_b() {
    // The program's folder has to exist before the path is asked for. A test that never calls this
    // has no program folder B.
    fs::create_directories(folder_ + "/program/Templates");
    char path[kTemplateFolderPathBytes] = {};
    EXPECT_EQ(template_folder_path(path, kTemplateFolderB), 0);
    // The path comes back without a closing slash, and the callers append bare file names.
    return std::string(path) + "/";
  }
  static void touch(const std::string& path) { std::ofstream(path) << "x"; }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const TemplateEntry& e : template_list()) out.push_back(e.name);
    return out;
  }

  testkit::ProgramAlerts resources_;
  std::string folder_, folder_a_;
  TQZStringUTF8 saved_program_folder_;
};

TEST_F(TemplateDocuments, BothFoldersNativeDocumentsAreListedByNameWithTheirPaths) {
  const std::string b = folder_b();
  touch(folder_a_ + "Sketch.rif");
  touch(folder_a_ + "A4 Portrait.RIFF");
  touch(folder_a_ + "notes.txt");
  // A folder is left out even when its name ends in the native extension.
  fs::create_directories(folder_a_ + "Old.RIF");
  touch(b + "Sketch.RIF");
  rescan_template_documents();
  // Equal names from the two folders both stay; the differing paths below tell them apart.
  ASSERT_EQ(names(), (std::vector<std::string>{"A4 Portrait", "Sketch", "Sketch"}));
  const std::vector<TemplateEntry>& list = template_list();
  EXPECT_NE(std::string(list[1].path), std::string(list[2].path));
  for (const TemplateEntry& e : list) {
    EXPECT_TRUE(fs::is_regular_file(e.path)) << e.path;
    EXPECT_EQ(e.path[0], '/');
  }
}

TEST_F(TemplateDocuments, OnlyTheNativeExtensionIsCutWhateverItsCase) {
  for (const char* file : {".RIF", "X.RIF", "y.rif", "Z.RIFF", "w.Riff"}) touch(folder_a_ + file);
  rescan_template_documents();
  // A name that is nothing but the extension stays whole instead of becoming empty. The order
  // ignores case: by byte value X and Z would come before w.
  EXPECT_EQ(names(), (std::vector<std::string>{".RIF", "w", "X", "y", "Z"}));
}

TEST_F(TemplateDocuments, ARescanReplacesTheListAndMissingFoldersGiveNoEntries) {
  touch(folder_a_ + "First.rif");
  rescan_template_documents();
  ASSERT_EQ(names(), (std::vector<std::string>{"First"}));
  fs::remove(folder_a_ + "First.rif");
  touch(folder_a_ + "Second.rif");
  rescan_template_documents();
  EXPECT_EQ(names(), (std::vector<std::string>{"Second"}));
  // This takes folder A away with its parent.
  fs::remove_all(folder_ + "/program/Support");
  rescan_template_documents();
  EXPECT_TRUE(template_list().empty());
  char path[kTemplateFolderPathBytes] = {};
  EXPECT_EQ(template_folder_path(path, kTemplateFolderA), -43);
  // The path is filled in even though the call reports an error.
  EXPECT_EQ(std::string(path), folder_a_.substr(0, folder_a_.size() - 1));
}

TEST_F(TemplateDocuments, NamesTheCodePageCannotShowAreLeftOut) {
  touch(folder_a_ + "Plain.rif");
  touch(folder_a_ + "\xE6\x97\xA5\xE6\x9C\xAC.rif");
  rescan_template_documents();
  EXPECT_EQ(names(), (std::vector<std::string>{"Plain"}));
}

// The three dots count towards the limit, and the head gets the odd character: limit 20 leaves 17,
// split 9 and 8, while 21 leaves 18, split 9 and 9. At 17 the 30 characters stay uncut.
TEST(AbbreviateMiddle, LongTextsKeepTheirHeadAndTailAroundAnEllipsis) {
  struct Case {
    const char* text;
    uint32_t limit;
    const char* want;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz0123", 20, "abcdefghi...wxyz0123"},
      {"abcdefghijklmnopqrstuvwxyz0123", 21, "abcdefghi...vwxyz0123"},
      {"abcdefghijklmnopqrstuvwxyz0123", 17, "abcdefghijklmnopqrstuvwxyz0123"},
      {"abcdefghijklmnopqrst", 20, "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrstuvwxyz0123", 25, "abcdefghijk...tuvwxyz0123"},
  };
  for (const Case& c : cases) {
    // The text is shortened in place, so each case needs a writable copy.
    char text[1024] = {};
    std::strcpy(text, c.text);
    // Compares pointers: the caller's own buffer is returned.
    EXPECT_EQ(abbreviate_middle(text, c.limit), text);
    EXPECT_STREQ(text, c.want) << c.limit;
  }
  EXPECT_EQ(abbreviate_middle(nullptr, 30), nullptr);
}

}  // namespace

// The menu strings come from the one file beside the program, read once, with its texts exactly
// as written and the filters of the string files applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "app/text/ui_texts.h"
#include "commands/menu_strings.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"

namespace {

// Each test gets a folder of its own, set as the program folder. That folder and the strings table
// outlive a single test, so both are reset on the way in and on the way out. Otherwise a test
// would look its keys up in the texts of the one before.
class MenuStringsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("menu-strings-");
    std::filesystem::create_directories(folder_ + "/Resources/EN");
    set_program_folder(TQZStringUTF8((folder_ + "/").c_str()));
    // The table is made at the first lookup after this, so the first text() call of a test reads
    // the file that the test has written by then.
    destroy_menu_strings_table();
  }
  void TearDown() override {
    destroy_menu_strings_table();
    set_program_folder(TQZStringUTF8());
  }
  // Supplies the XML declaration and the opening strings tag but not the closing one: the body has
  // to end the file itself, which lets a test leave it broken off. The folder part is either empty
  // or ends with a slash, as in "EN/".
  void write(const std::string& where, const std::string& body) {
    tbxtest::write_file(folder_ + "/Resources/" + where + "MenuStrings.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n" + body);
  }
  // The result of the lookup itself is not looked at, because a key without a text shows in the
  // string: "MenuFile|Mac" gives "~Mac~", the part after the bar between tildes.
  static std::wstring text(const char* key) {
    std::wstring out;
    look_up_ui_text(key, out);
    return out;
  }
  std::string folder_;
};

TEST_F(MenuStringsFile, WithoutAFileEveryKeyGivesItsNameBetweenTildes) {
  EXPECT_EQ(text("MenuFile|Clone_Source"), L"~Clone_Source~");
}

TEST_F(MenuStringsFile, TheLastTextOfAKeyCountsAndOnlyThisProgramsAndSystemsStringsAreTaken) {
  write("EN/",
        "<category key=\"MenuFile\"/>\n"
        "<string key=\"Clone_Source\" value=\"First\"/>\n"
        "<string key=\"Clone_Source\" value=\"Clone Source\"/>\n"
        "<string key=\"Ours\" value=\"Taken\" target=\"Brisal\"/>\n"
        "<string key=\"Theirs\" value=\"Skipped\" target=\"Other\"/>\n"
        "<string key=\"Windows\" value=\"Taken too\" os=\"win\"/>\n"
        "<string key=\"Mac\" value=\"Skipped\" os=\"mac\"/>\n"
        "<string key=\"Macro\" value=\"About {ShortProductName} &amp;Help\"/>\n"
        "<category key=\"UndoPaste\"/>\n"
        "<string key=\"Undo_\" value=\"Undo \"/>\n"
        "<category key=\"MenuFile\"/>\n"
        "<string key=\"Second\" value=\"Same category\"/>\n"
        "</strings>\n");
  EXPECT_EQ(text("MenuFile|Clone_Source"), L"Clone Source");
  EXPECT_EQ(text("MenuFile|Ours"), L"Taken");
  EXPECT_EQ(text("MenuFile|Theirs"), L"~Theirs~");
  EXPECT_EQ(text("MenuFile|Windows"), L"Taken too");
  EXPECT_EQ(text("MenuFile|Mac"), L"~Mac~");
  // The XML entity is decoded to a plain ampersand, while the name in braces comes through
  // unexpanded.
  EXPECT_EQ(text("MenuFile|Macro"), L"About {ShortProductName} &Help");
  EXPECT_EQ(text("UndoPaste|Undo_"), L"Undo ");
  // The category was opened a second time after another one, and its strings are still found under
  // the same name as the earlier ones.
  EXPECT_EQ(text("MenuFile|Second"), L"Same category");
}

TEST_F(MenuStringsFile, TheLanguageFolderWinsAndTheTableIsReadOnce) {
  write("", "<category key=\"MenuFile\"/>\n<string key=\"Where\" value=\"Resources\"/>\n</strings>\n");
  EXPECT_EQ(text("MenuFile|Where"), L"Resources");
  // The file in the language folder would win, but the table already exists by now, so it shows
  // only once the table is destroyed.
  write("EN/", "<category key=\"MenuFile\"/>\n<string key=\"Where\" value=\"Language\"/>\n</strings>\n");
  EXPECT_EQ(text("MenuFile|Where"), L"Resources") << "read once per run";
  destroy_menu_strings_table();
  EXPECT_EQ(text("MenuFile|Where"), L"Language");
}

TEST_F(MenuStringsFile, AFileThatBreaksOffKeepsWhatCameBefore) {
  write("EN/",
        "<category key=\"MenuFile\"/>\n<string key=\"Before\" value=\"Kept\"/>\n<string key=\"Broken\" val");
  EXPECT_EQ(text("MenuFile|Before"), L"Kept");
  EXPECT_EQ(text("MenuFile|Broken"), L"~Broken~");
}

TEST_F(MenuStringsFile, ATableMadeInGivenStorageNumbersEachCategoryElementsStringsFromZero) {
  write("", "<category key=\"MenuFile\"/>\n<string key=\"A\" value=\"a\"/>\n"
            "<string key=\"Skipped\" value=\"s\" os=\"mac\"/>\n<string key=\"B\" value=\"b\"/>\n"
            "<category key=\"MenuFile\"/>\n<string key=\"C\" value=\"c\"/>\n</strings>\n");
  // Raw bytes with the table's size and alignment: the table is constructed in place, so the test
  // ends it by calling the destructor and frees no memory.
  alignas(StringTable) unsigned char storage[sizeof(StringTable)];
  StringTable* table = create_menu_strings_table(storage);
  ASSERT_EQ(static_cast<void*>(table), static_cast<void*>(storage));
  // The count runs over both elements of the category: A and B from the first and C from the
  // second, without the skipped string. The numbers do not run on: A is 0, B is 1 and C is 0
  // again, so number 2 has no text although the count is 3.
  EXPECT_EQ(table->Count(L"MenuFile"), 3);
  EXPECT_EQ(table->TextAt(L"MenuFile", 1), L"b") << "a skipped string takes no number";
  EXPECT_EQ(table->TextAt(L"MenuFile", 2), L"") << "the second element starts again at 0";
  EXPECT_EQ(table->LookupPath("MenuFile|C"), L"c");
  table->~StringTable();
}

}  // namespace

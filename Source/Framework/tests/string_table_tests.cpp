/*
 * Checks how StringTable reads string files and answers for them: by category and key, by a joined
 * path, by ordinal and as Pascal strings. A load adds to what the table already holds, and a key
 * that is not found comes back between tildes instead of failing. The cases run against fixture
 * files or small files written by the tests. The program-wide instance keeps its contents until
 * Release, so the test that uses it releases it before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"

namespace {

TQZStringUTF8 fixture(const char* name) { return TQZStringUTF8(std::string(FRAMEWORK_TEST_FILES) + "/" + name); }

struct LookupCase {
  const wchar_t* category;
  const wchar_t* key;
  const wchar_t* expected;
};

// One table is loaded for the suite and shared by its cases, which only query it. To gtest the
// plain test and the instantiated cases are separate suites, so the load and the delete run once
// for each.
class StringFileTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  static void SetUpTestSuite() {
    table_ = new StringTable();
    // The result is kept in a static and asserted by the parameterised cases. The last argument
    // turns on macro expansion, which the path test leaves off.
    loaded_ = table_->LoadFile(fixture("strings_fixture.xml"), true);
  }
  static void TearDownTestSuite() { delete table_; }
  static StringTable* table_;
  static bool loaded_;
};
StringTable* StringFileTest::table_ = nullptr;
bool StringFileTest::loaded_ = false;

TEST_P(StringFileTest, FiltersMacrosAndMisses) {
  ASSERT_TRUE(loaded_);
  const LookupCase& c = GetParam();
  EXPECT_EQ(table_->Lookup(c.category, c.key), c.expected);
}

// A string that a filter rejects looks just like an unknown key: "Mac only" gives ~Mac only~, and
// so does a key in a category that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Fixture, StringFileTest,
    ::testing::Values(LookupCase{L"Dialogs", L"Zeta", L"Z text"}, LookupCase{L"Dialogs", L"Ours", L"yes"},
                      LookupCase{L"Dialogs", L"Mac only", L"~Mac only~"},
                      LookupCase{L"Dialogs", L"Other product", L"~Other product~"},
                      LookupCase{L"Dialogs", L"Lower target", L"~Lower target~"},
                      LookupCase{L"Dialogs", L"NoValue", L"~NoValue~"}, LookupCase{L"Dialogs", L"Empty", L""},
                      // Only the first of each macro is expanded.
                      LookupCase{L"Dialogs", L"Title",
                                 L"Open Brisal 11 with Vantyr(R) Brisal(TM) 11 and {FullProductName}"},
                      // The declaration is ignored: the file is read as UTF-8.
                      LookupCase{L"Dialogs", L"Accented", L"Caf\u00e9 \u2605"},
                      // An empty category key does not end the current category.
                      LookupCase{L"Dialogs", L"Still dialogs", L"kept in Dialogs"},
                      LookupCase{L"Nowhere", L"OK", L"~OK~"}, LookupCase{L"Str#", L"4000_3", L"Subst.rsr"}));

// This test takes no parameter, so it must not call GetParam, although the fixture would offer it.
TEST_F(StringFileTest, CountsOnlyAcceptedStrings) {
  // Zeta, Alpha, Ours, Empty, Title, Accented, Still dialogs.
  EXPECT_EQ(table_->Count(L"Dialogs"), 7);
  EXPECT_EQ(table_->Count(L"Nowhere"), 0);
  EXPECT_TRUE(table_->Contains(L"Str#", L"12_7"));
  EXPECT_FALSE(table_->Contains(L"Str#", L"12_8"));
  EXPECT_FALSE(table_->Contains(L"Nowhere", L"OK"));
}

struct PathCase {
  const char* path;
  const wchar_t* expected;
};

class LookupPathTest : public ::testing::TestWithParam<PathCase> {};

// The part before the first bar is the category and all the rest is the key: "A|B|C" looks for
// "B|C" in A and, finding nothing, returns ~B|C~. A text without a bar is not looked up and comes
// back as it is.
TEST_P(LookupPathTest, SplitsAtTheFirstBar) {
  StringTable table;
  ASSERT_TRUE(table.LoadFile(fixture("strings_fixture.xml"), false));
  EXPECT_EQ(table.LookupPath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, LookupPathTest,
                         ::testing::Values(PathCase{"Dialogs|Alpha", L"A text"},
                                           PathCase{"Plain caption", L"Plain caption"}, PathCase{"", L""},
                                           PathCase{"A|B|C", L"~B|C~"}, PathCase{"|Key", L"~Key~"},
                                           // Without the macro flag the text stays as written.
                                           PathCase{"Dialogs|Title",
                                                    L"Open {ShortProductName} with {FullProductName} and "
                                                    L"{FullProductName}"}));

// A false result does not mean an empty table: strings read ahead of the syntax error stay usable.
// A file that does not exist also gives false.
TEST(StringTableLoad, BrokenFileKeepsWhatCameBeforeTheError) {
  StringTable table;
  EXPECT_FALSE(table.LoadFile(fixture("strings_broken.xml"), false));
  EXPECT_EQ(table.Lookup(L"Menu", L"Before"), L"stays");
  EXPECT_FALSE(table.LoadFile(fixture("no_such_file.xml"), false));
}

// The program-wide table reads the string files that the shell finds below the program folder.
TEST(StringTableLoad, LaterFilesWinAndInstanceLoadsOnce) {
  const std::string folder = tbxtest::test_folder("strings-");
  const std::string language = folder + "/Resources/EN";
  std::filesystem::create_directories(language);
  // Only the lowest and the highest file exist; both define Str# 4000_3.
  std::filesystem::copy_file(fixture("strings_broken.xml").Bytes(), language + "/NTS_StringData.xml");
  std::filesystem::copy_file(fixture("strings_fixture.xml").Bytes(), language + "/StringData.xml");
  // Sets the program folder for this scope only; the destructor resets it even if an assertion
  // leaves the test early.
  struct ProgramFolder {
    explicit ProgramFolder(const std::string& path) { set_program_folder(TQZStringUTF8(path)); }
    ~ProgramFolder() { set_program_folder(TQZStringUTF8()); }
  } program_folder(folder + "/");
  // Drops any table an earlier test may have left, so that Instance reads from the folder just
  // set.
  StringTable::Release();
  StringTable* table = StringTable::Instance();
  // This string comes from the first file, though its load ends in an error; the next one is
  // defined in both, and the later file's text wins.
  EXPECT_EQ(table->Lookup(L"Menu", L"Before"), L"stays");
  EXPECT_EQ(table->Lookup(L"Str#", L"4000_3"), L"Subst.rsr");
  // Loaded once: files gone afterwards change nothing until the table is released.
  std::filesystem::remove_all(language);
  EXPECT_EQ(StringTable::Instance(), table);
  EXPECT_EQ(table->Lookup(L"Str#", L"4000_3"), L"Subst.rsr");
  StringTable::Release();
  // A new instance is built here with the string files gone, so the lookup misses and answers with
  // the marked key. The Release after it keeps this empty table from reaching other tests.
  EXPECT_EQ(StringTable::Instance()->Lookup(L"Str#", L"4000_3"), L"~4000_3~");
  StringTable::Release();
}

}  // namespace

namespace {

// A string file of the test's own.
TQZStringUTF8 string_file(const std::string& body) {
  // Numbers the files across all tests, so that no call overwrites the file of an earlier one.
  static int files = 0;
  const std::string path = tbxtest::sandbox() + "/strings_" + std::to_string(++files) + ".xml";
  tbxtest::write_file(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>" + body + "</strings>");
  return TQZStringUTF8(path);
}

TEST(StringTableOrdinals, CountAcceptedStringsInFileOrderAndTextAtWalksKeysInOrder) {
  StringTable table;
  ASSERT_TRUE(table.LoadFile(fixture("strings_fixture.xml"), false));
  // Zeta, Alpha, then the rejected three use no ordinal: Ours is 2.
  EXPECT_EQ(table.TextAt(L"Dialogs", 0), L"Z text");
  EXPECT_EQ(table.TextAt(L"Dialogs", 1), L"A text");
  EXPECT_EQ(table.TextAt(L"Dialogs", 2), L"yes");
  // An ordinal beyond the last gives an empty text, not a text between tildes as a missed key
  // does.
  EXPECT_EQ(table.TextAt(L"Dialogs", 99), L"");
  // The empty-key category did not restart the counting.
  EXPECT_EQ(table.TextAt(L"Dialogs", 6), L"kept in Dialogs");
  // K takes 0 and L takes 1; the second K takes 2 and replaces the first, so 0 falls free. The
  // next element starts again at 0 with M. Three keys remain, and TextAt finds them at 0, 1 and 2.
  ASSERT_TRUE(table.LoadFile(string_file("<category key='Dup'><string key='K' value='one'/><string key='L' value='l'/>"
                                         "<string key='K' value='two'/></category>"
                                         "<category key='Dup'><string key='M' value='restarted'/></category>"),
                             false));
  EXPECT_EQ(table.Count(L"Dup"), 3);
  EXPECT_EQ(table.TextAt(L"Dup", 2), L"two");
  // L (1) and M (0, the second category element restarted) share no ordinal; K replaced its own.
  EXPECT_EQ(table.TextAt(L"Dup", 0), L"restarted");
  EXPECT_EQ(table.TextAt(L"Dup", 1), L"l");
  // TextAt adds no category; Lookup and Contains do.
  EXPECT_EQ(table.TextAt(L"Unknown", 0), L"");
  EXPECT_EQ(table.Lookup(L"Created", L"OK"), L"~OK~");
  // The category that the lookup just added is empty, so the count is still zero and the key still
  // absent.
  EXPECT_EQ(table.Count(L"Created"), 0);
  EXPECT_FALSE(table.Contains(L"Created", L"OK"));
}

TEST(StringTableOrdinals, KeysOrderByTheirUtf16CodeUnits) {
  StringTable table;
  // U+1F600 sorts by its leading surrogate, before U+FF21, and so comes first for ordinal 0.
  ASSERT_TRUE(table.LoadFile(string_file("<category key='C'><string key='\xEF\xBC\xA1' value='fullwidth'/></category>"
                                         "<category key='C'><string key='\xF0\x9F\x98\x80' value='emoji'/></category>"),
                             false));
  EXPECT_EQ(table.TextAt(L"C", 0), L"emoji");
}

TEST(StringTableOrdinals, MenuStringsCanDropTheirFirstAmpersand) {
  StringTable table;
  ASSERT_TRUE(table.LoadFile(string_file("<category key='M'><string key='Open' value='&amp;Open &amp;File'/></category>"),
                             false, true));
  // Only the first ampersand is dropped, so the one before File stays.
  EXPECT_EQ(table.Lookup(L"M", L"Open"), L"Open &File");
}

TEST(StringTablePStr, TextsComeInTheMacintoshCodePageAndLongOnesDoNotFit) {
  StringTable table;
  // The length of a Pascal string is a single byte, so 255 characters is the most that fits.
  const std::string long_text(300, 'x');
  ASSERT_TRUE(table.LoadFile(string_file("<category key='P'><string key='Accent' value='Caf\xC3\xA9'/>"
                                         "<string key='Long' value='" + long_text + "'/>"
                                         "<string key='Empty' value=''/></category>"),
                             false));
  unsigned char out[256] = {};
  ASSERT_TRUE(table.LookupPStr(out, L"P", L"Accent"));
  // The accented letter is two bytes in the UTF-8 file but one in Mac Roman, so the length is 4.
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[4], 0x8E);  // é in Mac Roman
  // A marker value: a lookup that returns false must leave the length byte, and so the caller's
  // buffer, as it was.
  out[0] = 77;
  EXPECT_FALSE(table.LookupPStr(out, L"P", L"Long"));
  EXPECT_FALSE(table.LookupPStr(out, L"P", L"Empty"));
  EXPECT_EQ(out[0], 77);
  // A missing key still succeeds and writes the key between tildes, so true does not prove that
  // the string exists.
  ASSERT_TRUE(table.LookupPStr(out, L"P", L"Missing"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "~Missing~");
}

TEST(StringTableSplit, AnySeparatorSplitsAtItsFirstOccurrence) {
  StringTable table;
  ASSERT_TRUE(table.LoadFile(string_file("<category key='Layers'><string key='Title' value='Layers palette'/></category>"),
                             false));
  EXPECT_EQ(table.LookupSplit(L"Layers_Title", '_'), L"Layers palette");
  EXPECT_EQ(table.LookupSplit(L"NoSeparator", '_'), L"NoSeparator");
}

}  // namespace

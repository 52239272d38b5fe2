#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <locale>
#include <string>

#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "app/text/ui_texts.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"
#include "QZString.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

const char kStringData[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<strings>
  <category key="Str#">
    <string key="12_1" value="table one"/>
    <string key="12_7" value="~12_7~"/>
    <string key="-5_1" value="negative list"/>
    <string key="4000_3" value="Substitutions.rsr"/>
    <string key="20_1" value="x{LONG}"/>
    <string key="20_2" value="a{WIDE}"/>
  </category>
</strings>
)";

// Texts longer than a length-prefixed string holds.
std::string long_texts(std::string xml) {
  xml.replace(xml.find("{LONG}"), 6, std::string(299, 'x'));
  std::string wide;
  for (int i = 0; i < 130; ++i) wide += "\xe6\x97\xa5";  // U+65E5, two bytes in Shift-JIS
  xml.replace(xml.find("{WIDE}"), 6, wide);
  return xml;
}

std::string pstring_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A program folder with the string table and the substitution file, and list 12 open in the
// chain. The singletons are made anew for this suite and ended after it.
class StringListsTest : public ::testing::Test {
 protected:
  // Made at the suite's first test: the sandbox names folders after the running test.
  static void prepare() {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("string-lists-");
    mkdir((folder_ + "/Resources").c_str(), 0700);
    mkdir((folder_ + "/Resources/EN").c_str(), 0700);
    tbxtest::write_file(folder_ + "/Resources/EN/StringData.xml", long_texts(kStringData));
    tbxtest::write_file(folder_ + "/Resources/Substitutions.rsr", tbxtest::read_file(BRISAL_APP_SUBSTITUTION_FIXTURE));
    set_program_folder(TQZStringUTF8(folder_ + "/"));
    StringTable::Release();
    CStringSubstitution::Release();
    lists_ref_ = tbxtest::open_resource_file_copy_in(folder_, "lists.rsr", BRISAL_APP_STRING_LIST_FIXTURE, 1);
  }
  static void TearDownTestSuite() {
    CStringSubstitution::Release();
    StringTable::Release();
    release_menu_string_table();
    tbx_close_resource_file(lists_ref_);
    set_program_folder(TQZStringUTF8(""));
    folder_.clear();
    lists_ref_ = -1;
  }
  void SetUp() override {
    if (folder_.empty()) prepare();
    ASSERT_GE(lists_ref_, 0);
  }
  void TearDown() override { QZSetJapanSystem(false); }

  static std::string folder_;
  static int16_t lists_ref_;
};
std::string StringListsTest::folder_;
int16_t StringListsTest::lists_ref_ = -1;

struct SourceCase {
  int16_t list;
  int16_t index;
  const wchar_t* text;
  bool found;
};

class StringListSources : public StringListsTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(StringListSources, TableThenResourcesThenSubstitutionFile) {
  const SourceCase& c = GetParam();
  std::wstring text;
  EXPECT_EQ(get_indexed_wstring(text, c.list, c.index), c.found);
  EXPECT_EQ(text, c.text);
  TQZStringUTF8 utf8;
  EXPECT_EQ(get_indexed_qzstring(utf8, c.list, c.index), c.found);
  EXPECT_EQ(utf8.GetWide(), c.text);
  TQZString255 fixed;
  EXPECT_EQ(get_indexed_qzstring(fixed, c.list, c.index), c.found);
  unsigned char fixed_bytes[256];
  fixed.ToPPtr(fixed_bytes);
  unsigned char pstr[256];
  EXPECT_EQ(get_indexed_pstring(pstr, c.list, c.index), c.found);
  EXPECT_EQ(pstring_text(pstr), w_to_mb(c.text));
  EXPECT_EQ(pstring_text(fixed_bytes), w_to_mb(c.text));
  EXPECT_EQ(indexed_pstring_exists(c.list, c.index), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StringListSources,
    ::testing::Values(SourceCase{12, 1, L"table one", true},       // the table wins over the resource
                      SourceCase{12, 2, L"resource two", true},    // only a resource
                      SourceCase{12, 7, L"resource seven", true},  // a stored miss form is a miss
                      SourceCase{12, 3, L"substituted three", true},  // empty resource item falls through
                      SourceCase{12, 5, L"substituted five", true},   // only the substitution file
                      SourceCase{12, 9, L"~12_9~", false},            // nowhere
                      SourceCase{-5, 1, L"negative list", true}));

TEST_F(StringListsTest, PresenceAsksTheTablesOnly) {
  EXPECT_TRUE(has_indexed_string(12, 1));
  EXPECT_TRUE(has_indexed_string(12, 7));
  EXPECT_FALSE(has_indexed_string(12, 2));  // a resource only
  EXPECT_FALSE(has_indexed_string(12, 5));  // the substitution file only
}

TEST_F(StringListsTest, TheSubstitutionFileIsOpenedOnceAndLeavesTheCurrentFile) {
  int16_t current = tbx_selected_resource_file();
  std::wstring text;
  get_indexed_wstring(text, 12, 5);
  CStringSubstitution* service = CStringSubstitution::Instance();
  EXPECT_NE(service->resource_file(), -1);
  EXPECT_EQ(tbx_selected_resource_file(), current);
  // A marked name is answered from its list; an unknown item keeps the marker's default text.
  unsigned char out[256] = {0};
  ASSERT_TRUE(service->GetIndString(12, 1, tbxtest::PStr("<str t=17503 i=012>"), out));
  EXPECT_EQ(pstring_text(out), "Two-Point");
  ASSERT_TRUE(service->GetIndString(12, 1, tbxtest::PStr("<str t=17503 i=999>Fallback</end>"), out));
  EXPECT_EQ(pstring_text(out), "Fallback");
  EXPECT_EQ(tbx_selected_resource_file(), current);
}

struct CutCase {
  int16_t index;
  bool japanese;
  size_t bytes;
};

class StringListCuts : public StringListsTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(StringListCuts, LongTextsAreCutTo255BytesOnACharacterBoundary) {
  QZSetJapanSystem(GetParam().japanese);
  unsigned char converted[256];
  unsigned char plain[256];
  EXPECT_TRUE(get_indexed_pstring(converted, 20, GetParam().index));
  EXPECT_TRUE(get_indexed_pstring_plain(plain, 20, GetParam().index));
  EXPECT_EQ(converted[0], GetParam().bytes);
  EXPECT_EQ(pstring_text(converted), pstring_text(plain));
  if (GetParam().japanese && GetParam().index == 2) {
    // 'a' and then whole double-byte characters only.
    EXPECT_EQ(pstring_text(plain), w_to_mb(L"a" + std::wstring(127, L'\u65e5')));
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, StringListCuts,
                         ::testing::Values(CutCase{1, false, 255}, CutCase{1, true, 255}, CutCase{2, true, 255},
                                           // Without a Japanese system the characters become '?'.
                                           CutCase{2, false, 131}));

// Thousands grouping in the user's locale must not reach the keys.
struct GroupingPunct : std::numpunct<wchar_t> {
  wchar_t do_thousands_sep() const override { return L','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(StringListKeys, ClassicSignedNumbers) {
  // The unnamed locale leaves the C library's locale alone; the restore must not touch it either.
  const std::string c_locale = std::setlocale(LC_ALL, nullptr);
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
  EXPECT_EQ(make_string_list_key(4000, 3), L"4000_3");
  EXPECT_EQ(make_string_list_key(-5, 1), L"-5_1");
  EXPECT_EQ(make_string_list_key(-32768, 32767), L"-32768_32767");
  std::locale::global(saved);
  std::setlocale(LC_ALL, c_locale.c_str());
}

TEST_F(StringListsTest, InterfaceTextsComeFromTheMenuStrings) {
  release_menu_string_table();
  std::wstring text;
  EXPECT_TRUE(look_up_ui_text("MenuEdit|Edit", text));  // no "MenuStrings.xml": a miss, still true
  EXPECT_EQ(text, L"~Edit~");
  EXPECT_FALSE(look_up_ui_text("", text));
  EXPECT_EQ(text, L"");
  EXPECT_TRUE(look_up_ui_text("Plain", text));
  EXPECT_EQ(text, L"Plain");

  tbxtest::write_file(folder_ + "/Resources/MenuStrings.xml",
                      "<m><category key=\"MenuEdit\"/><string key=\"Edit\" value=\"&amp;Edit\"/></m>");
  release_menu_string_table();
  EXPECT_TRUE(look_up_ui_text("MenuEdit|Edit", text));
  EXPECT_EQ(text, L"&Edit");
  // The private table is not the program's.
  EXPECT_FALSE(StringTable::Instance()->Contains(L"MenuEdit", L"Edit"));
  release_menu_string_table();
}

}  // namespace

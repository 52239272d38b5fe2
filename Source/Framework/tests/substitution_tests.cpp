/*
 * Checks CStringSubstitution, which swaps markers such as "<str t=17500 i=002>" for the texts of
 * numbered string lists in a resource file. The fixture builds that file and a string table that
 * names it, then releases both singletons so that they start afresh from the new folder. The tests
 * go from marker to text, back from text to marker, through overrides and remembered names, and on
 * to a missing resource file. The last test stands apart and reads list and item numbers out of
 * XML files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "app/files/resource_files.h"
#include "app/text/reverse_lookup.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "program_alerts.h"
#include "tbx_alert.h"
#include "tbx_basics.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// Reads a Pascal string: the first byte is the length and the characters follow without a
// terminator.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A 'STR#' resource of the items (item 1 first) added to the current resource file.
void add_string_list(int16_t id, std::initializer_list<const char*> items) {
  // Two bytes for the item count, then a length byte and the characters for each item: {"a", "b"}
  // takes 2 + 2 + 2 = 6 bytes.
  int32_t size = 2;
  for (const char* item : items) size += 1 + static_cast<int32_t>(std::strlen(item));
  TbxHandle handle = tbx_alloc_handle_clear(size);
  unsigned char* p = reinterpret_cast<unsigned char*>(*handle);
  // The count is stored high byte first.
  p[0] = static_cast<unsigned char>(items.size() >> 8);
  p[1] = static_cast<unsigned char>(items.size() & 0xFF);
  size_t at = 2;
  for (const char* item : items) {
    // One byte holds the length, so an item may have at most 255 characters.
    p[at] = static_cast<unsigned char>(std::strlen(item));
    std::memcpy(p + at + 1, item, p[at]);
    at += 1 + p[at];
  }
  tbx_add_resource_to_file(handle, fourcc("STR#"), id, nullptr);
}

// A program folder whose string table names the substitution file, built here with the layer's
// resource calls; the singletons are made anew for each test.
class Substitution : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("substitution-");
    mkdir((folder_ + "/Resources").c_str(), 0700);
    mkdir((folder_ + "/Resources/EN").c_str(), 0700);
    // The service finds its resource file through this string, so the value must match the name of
    // the file created below.
    tbxtest::write_file(folder_ + "/Resources/EN/StringData.xml",
                        "<s><category key='Str#'><string key='4000_3' value='Subst.rsr'/></category></s>");
    int16_t volume = 0;
    uint32_t id = 0;
    // The resource calls address a folder by volume and number, so the path is turned into both.
    // If that fails, the test body is not run.
    ASSERT_TRUE(tbxtest::folder_location(folder_ + "/Resources", &volume, &id));
    const int16_t previous = tbx_selected_resource_file();
    tbx_create_resource_file(volume, id, tbxtest::PStr("Subst.rsr"), fourcc("QQZZ"), fourcc("rsrc"), 0);
    const int16_t ref = tbx_open_resource_file(volume, id, tbxtest::PStr("Subst.rsr"), 4);
    ASSERT_NE(ref, -1);
    add_string_list(17503, {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
                            "Eleven", "Two-Point"});
    // Item numbers start at 1: "Same" is 4 and 9, "Sandy" is 7, the empty item is 10 and "Hidden"
    // is 11. The marker tests depend on these places, so add new items at the end.
    add_string_list(17500, {"Canvas", "Rough", "Smooth", "Same", "Grain", "Fine", "Sandy", "Coarse", "Same", "",
                            "Hidden"});
    add_string_list(300, {"a", "b", "c", "d", "e", "f", "Seventh"});
    // The file is closed and the earlier selection restored, so the service has to open the file
    // itself.
    tbx_close_resource_file(ref);
    tbx_select_resource_file(previous);
    set_program_folder(TQZStringUTF8(folder_ + "/"));
    // Both singletons go after the folder is set; an instance from an earlier test would still
    // hold that test's strings and file.
    StringTable::Release();
    CStringSubstitution::Release();
  }
  void TearDown() override {
    CStringSubstitution::Release();
    StringTable::Release();
    set_program_folder(TQZStringUTF8(""));
  }
  // Returns the output whatever the result, since a text without a valid marker is expected to
  // come back unchanged.
  static std::string substitute(const std::string& input, bool* done = nullptr) {
    std::string out;
    const bool result = CStringSubstitution::Instance()->SubstituteString(input, out);
    if (done) *done = result;
    return out;
  }
  std::string folder_;
};

struct MarkerCase {
  const char* input;
  const char* output;
  // True says that a marker was read, not that its item was found.
  bool substituted;
};

class Markers : public Substitution, public ::testing::WithParamInterface<MarkerCase> {};

// Item 012 is read as 12, "Two-Point". For the missing item 999 the text after the marker is used,
// less six characters, the length of "</end>": "F123456" leaves "F". With nothing after the marker
// the marker itself is returned, still with true. A blank before the marker is enough for it to be
// left alone.
TEST_P(Markers, AreReplacedOnlyAtTheStartOfATextAndOnlyWhenBothNumbersRead) {
  bool done = false;
  EXPECT_EQ(substitute(GetParam().input, &done), GetParam().output) << GetParam().input;
  EXPECT_EQ(done, GetParam().substituted) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Markers,
    ::testing::Values(MarkerCase{"<str t=17503 i=012>", "Two-Point", true},
                      MarkerCase{"<str t=17503 i=012>Fallback</end>", "Two-Point", true},
                      // A missing item: the default text, the last six characters dropped whatever they are.
                      MarkerCase{"<str t=17503 i=999>Fallback</end>", "Fallback", true},
                      MarkerCase{"<str t=17503 i=999>F123456", "F", true},
                      MarkerCase{"<str t=17503 i=999>", "<str t=17503 i=999>", true},
                      MarkerCase{" <str t=17503 i=012>", " <str t=17503 i=012>", false},
                      MarkerCase{"Name <str t=17503 i=012>", "Name <str t=17503 i=012>", false},
                      MarkerCase{"<str t=123456 i=1>", "<str t=123456 i=1>", false},
                      MarkerCase{"<str t=abc>", "<str t=abc>", false},
                      // The standard scan's tolerance: blanks before "i=", no closing ">".
                      MarkerCase{"<str t=17503  i=012", "Two-Point", true}));

TEST_F(Substitution, AnOverrideWinsOverTheLocalisedText) {
  CStringSubstitution* service = CStringSubstitution::Instance();
  EXPECT_FALSE(service->HasOverride("<str t=17500 i=003>"));
  // The override is stored under the marker's text, so it hides item 3, "Smooth", and leaves item
  // 2 to the resource file.
  service->SetOverride("<str t=17500 i=003>", "My Paper");
  EXPECT_TRUE(service->HasOverride("<str t=17500 i=003>"));
  EXPECT_EQ(substitute("<str t=17500 i=003>"), "My Paper");
  EXPECT_EQ(substitute("<str t=17500 i=002>"), "Rough");
}

// The search goes through the list from item 1 and compares exactly: "Same" gives 4 and not 9, and
// "sandy" does not match "Sandy". "Hidden" is item 11, behind the empty item 10 that ends the
// search.
TEST_F(Substitution, MakeMarkerFindsTheFirstEqualItemBeforeTheFirstEmptyOne) {
  CStringSubstitution* service = CStringSubstitution::Instance();
  unsigned char out[256] = {};
  ASSERT_TRUE(service->MakeMarker(tbxtest::PStr("Sandy").bytes, 17500, out));
  EXPECT_EQ(text_of(out), "<str t=17500 i=007>");
  ASSERT_TRUE(service->MakeMarker(tbxtest::PStr("Same").bytes, 17500, out));
  EXPECT_EQ(text_of(out), "<str t=17500 i=004>");
  ASSERT_TRUE(service->MakeMarker(tbxtest::PStr("Seventh").bytes, 300, out));
  // The list number is padded to five digits and the item to three, so 300 is written as 00300.
  EXPECT_EQ(text_of(out), "<str t=00300 i=007>");
  EXPECT_FALSE(service->MakeMarker(tbxtest::PStr("sandy").bytes, 17500, out));
  // A failed search empties the output, unlike GetIndString, which leaves it untouched.
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(service->MakeMarker(tbxtest::PStr("Hidden").bytes, 17500, out));
}

TEST_F(Substitution, GetIndStringSubstitutesAGivenTextFirstAndLeavesTheCurrentFile) {
  CStringSubstitution* service = CStringSubstitution::Instance();
  ASSERT_NE(service->resource_file(), -1);
  const int16_t current = tbx_selected_resource_file();
  unsigned char out[256] = {};
  // The given text has no marker, so the list and item numbers decide. In the next call the marker
  // wins over them and leads to item 6 of the other list.
  ASSERT_TRUE(service->GetIndString(17503, 2, tbxtest::PStr("plain").bytes, out));
  EXPECT_EQ(text_of(out), "Two");
  ASSERT_TRUE(service->GetIndString(17503, 2, tbxtest::PStr("<str t=17500 i=006>").bytes, out));
  EXPECT_EQ(text_of(out), "Fine");
  out[0] = 9;
  EXPECT_FALSE(service->GetIndString(17503, 99, nullptr, out));
  EXPECT_EQ(out[0], 9);
  // The service reads from its own file and must put the selection back, since later resource
  // calls of the program depend on it.
  EXPECT_EQ(tbx_selected_resource_file(), current);
  std::string narrow;
  ASSERT_TRUE(service->GetIndStringNarrow(17503, 1, "", narrow));
  EXPECT_EQ(narrow, "One");
}

TEST_F(Substitution, ShownNamesAreRememberedForTheirStoredForms) {
  CStringSubstitution* service = CStringSubstitution::Instance();
  CReverseLookup lookup;
  unsigned char shown[256] = {};
  // Besides writing the shown text, the call notes in the lookup which marker it came from, so
  // that Translate can turn the name back into its stored form.
  EXPECT_TRUE(service->SubstituteAndRemember(tbxtest::PStr("<str t=17500 i=002>").bytes, shown, lookup));
  EXPECT_EQ(text_of(shown), "Rough");
  unsigned char stored[256] = {};
  lookup.Translate(shown, stored);
  EXPECT_EQ(text_of(stored), "<str t=17500 i=002>");
  std::wstring wide;
  // False means that nothing was substituted; the text is still converted and written.
  EXPECT_FALSE(service->SubstituteToWide(tbxtest::PStr("Plain").bytes, wide, lookup));
  EXPECT_EQ(wide, L"Plain");
}

TEST_F(Substitution, AMissingFileShowsAlert251WithItsNameAndIsNotTriedAgain) {
  // Removed before anything asks for the service, which SetUp released, so the first use finds no
  // file.
  unlink((folder_ + "/Resources/Subst.rsr").c_str());
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(CStringSubstitution::CheckAvailable());
  ASSERT_EQ(alerts.shown(), std::vector<int16_t>{kMessageAlertId});
  // Message 251 with the file's name as its fourth parameter.
  EXPECT_NE(tbxtest_shown_dialogs().back().text.find("Subst.rsr could not be found"), std::string::npos)
      << tbxtest_shown_dialogs().back().text;
  EXPECT_EQ(CStringSubstitution::Instance()->resource_file(), -1);
  // Marked names still read: their default texts, or the markers themselves.
  EXPECT_EQ(substitute("<str t=17503 i=012>Default</end>"), "Default");
}

TEST(SubstitutionReferences, TheFirstElementThatCompletesBothNumbersWins) {
  const std::string folder = tbxtest::test_folder("references-");
  // Writes the body over the same file at each call and reads it through the shared service.
  auto reference = [&](const std::string& body, int16_t* list, int16_t* item) {
    const std::string path = folder + "/variant.xml";
    tbxtest::write_file(path, "<?xml version=\"1.0\"?>" + body);
    return CStringSubstitution::Instance()->ReadSubstitutionReference(TQZStringUTF8(path), list, item);
  };
  int16_t list = 0, item = 0;
  // The first element gives both numbers, so the second one's 1 and 2 are ignored.
  EXPECT_TRUE(reference("<v><format-control-parameters substitution-table='17800' substitution-index='12'/>"
                        "<format-control-parameters substitution-table='1' substitution-index='2'/></v>",
                        &list, &item));
  EXPECT_EQ(list, 17800);
  EXPECT_EQ(item, 12);
  // Set to a value no file contains, to show that a failed read leaves the list number alone, both
  // for a missing index and for a negative table number.
  list = item = 7;
  EXPECT_FALSE(reference("<v><format-control-parameters substitution-table='17800'/></v>", &list, &item));
  EXPECT_FALSE(reference("<v><format-control-parameters substitution-table='-1' substitution-index='3'/></v>", &list,
                         &item));
  EXPECT_EQ(list, 7);
  // Two elements may complete one reference; reading ends with the block that completed it, so
  // a syntax error further on no longer matters.
  EXPECT_TRUE(reference("<v><format-control-parameters substitution-index='5'/>"
                        "<format-control-parameters substitution-table='17801'/><!--" +
                            std::string(1100, 'x') + "--><broken",
                        &list, &item));
  EXPECT_EQ(list, 17801);
  EXPECT_EQ(item, 5);
  // This test has no fixture to clean up after it, so it releases the instance it used itself.
  CStringSubstitution::Release();
}

}  // namespace

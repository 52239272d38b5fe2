// Where a brush library's files lie, how its names become folder and file names, the category
// lookup and category data files, and the picture and definition files of variants.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "app/dialogs/alerts.h"
#include "app/files/file_system_calls.h"
#include "app/files/preferences.h"
#include "brushes/brush_library_faults.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_data.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_files.h"
#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "files/jpeg_files.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "scoped_override.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The last dot and what follows it give way to " Brushes", so "A.B.brushes" keeps its first dot. A
// name without a dot passes unchanged, and 70 characters are cut to 63.
TEST(LibraryNames, TheTextAfterTheLastDotBecomesBrushesAndNamesKeepSixtyThreeCharacters) {
  struct Case {
    std::string name, folder;
  } const cases[] = {
      {"Watercolor.brushes", "Watercolor Brushes"},
      {"A.B.brushes", "A.B Brushes"},
      {"Oils", "Oils"},
      {std::string(70, 'x'), std::string(63, 'x')},
  };
  for (const Case& c : cases) {
    PStr name(c.name);
    unsigned char out[256];
    // The call with a separate output goes first because the in-place call below overwrites its
    // own input. Both must give the same text, so the function has to cope with source and
    // destination being one buffer.
    normalize_brush_library_name(name.bytes, out);
    EXPECT_EQ(text_of(out), c.folder) << c.name;
    normalize_brush_library_name(name.bytes, name.bytes);  // in place
    EXPECT_EQ(text_of(name.bytes), c.folder);
  }
}

TEST(LibraryNames, OnlyPlainXmlFilesAreVariantDefinitions) {
  for (const char* yes : {"Pencil.xml", "2B.xml"}) EXPECT_TRUE(is_variant_definition_name(yes)) << yes;
  // Each name fails for its own reason: the c_ prefix of saved settings, the category's data file,
  // a leading dot, another extension, an extension in capitals, and nothing before the extension.
  for (const char* no : {"c_Pencil.xml", "CategoryData.xml", ".Pencil.xml", "Pencil.nib", "Pencil.XML", ".xml"})
    EXPECT_FALSE(is_variant_definition_name(no)) << no;
}

// One code-page character can take several UTF-8 bytes: 0xE9 becomes 0xC3 0xA9, so the five-byte
// name grows to six and its length byte must follow. convert_pstring_text works in place; 0
// converts to UTF-8 and 1 converts back.
TEST(LibraryNames, FileNamesHoldTheNameInUtf8AndComeBackToTheSystemSet) {
  unsigned char name[256] = {5, 'C', 'a', 'f', 0xE9, '!'};  // "Café!" in the system code page
  EXPECT_EQ(portable_name_bytes(name), "Caf\xC3\xA9!");
  unsigned char copy[256];
  std::memcpy(copy, name, sizeof name);
  convert_pstring_text(copy, 0);
  EXPECT_EQ(text_of(copy), "Caf\xC3\xA9!");
  convert_pstring_text(copy, 1);
  EXPECT_EQ(text_of(copy), text_of(name));
}

TEST(CategoryKeys, SplitAtTheFirstSeparator) {
  const std::string sep = brush_category_key_separator();
  EXPECT_EQ(sep.size(), 38u);
  std::string library = "kept", category;
  EXPECT_TRUE(split_brush_category_key(make_brush_category_key("L", "C"), library, category));
  EXPECT_EQ(library, "L");
  EXPECT_EQ(category, "C");
  // Only the first separator counts; a later one stays inside the category text.
  EXPECT_TRUE(split_brush_category_key("L" + sep + "C" + sep + "D", library, category));
  EXPECT_EQ(category, "C" + sep + "D");
  // A separator at the very start still counts as a split: the result is true with an empty
  // library.
  EXPECT_TRUE(split_brush_category_key(sep + "C", library, category));
  EXPECT_EQ(library, "");
  // With no separator the whole key becomes the category, the result is false and library is left
  // alone; the marker "kept" would show a stray write. An empty key goes the same way and gives an
  // empty category.
  library = "kept";
  EXPECT_FALSE(split_brush_category_key("Pens", library, category));
  EXPECT_EQ(library, "kept");
  EXPECT_EQ(category, "Pens");
  EXPECT_FALSE(split_brush_category_key("", library, category));
  EXPECT_EQ(category, "");
}

// Each byte becomes two letters, high half first, running from 'a' for 0 to 'p' for 15: 'O' is
// 0x4F, so 4 gives 'e' and 15 gives 'p'. Decoding reverses this pair by pair.
TEST(CategoryDataNames, AreStoredAsLetterPairs) {
  EXPECT_EQ(encode_category_data_name("abc"), "gbgcgd");
  EXPECT_EQ(encode_category_data_name("O"), "ep");
  EXPECT_EQ(encode_category_data_name(""), "");
  EXPECT_EQ(decode_category_data_name("gbgcgd"), "abc");
  EXPECT_EQ(decode_category_data_name("ag"), "\x06");
  EXPECT_EQ(decode_category_data_name("pp"), "\xFF");
  // The expected string is built with an explicit length, since a plain "\0" literal would compare
  // as empty and could not show that the zero byte survives.
  EXPECT_EQ(decode_category_data_name(std::string("aa")), std::string(1, '\0'));
  EXPECT_EQ(decode_category_data_name("gbg"), "a");  // an odd last letter is lost
}

class LibraryFiles : public LibraryTest {};

TEST_F(LibraryFiles, PathsFollowTheTwoCopiesAndSavedFilesAreAlwaysTheUsersOwn) {
  // The definition, saved settings and category data paths take no library parameter and use this
  // global, so it has to be set before they are asked for. The icon and preview paths get the
  // library passed in.
  pstring_copy(current_brush_library_name, PStr("Test Brushes").bytes);
  const PStr category("Pens"), variant("Ink");
  TQZStringUTF8 path;
  variant_definition_path(category.bytes, variant.bytes, path, kApplicationBase);
  EXPECT_EQ(path.Bytes(), folder_ + "/app/Resources/Brushes/Test Brushes/Pens/Ink.xml");
  variant_definition_path(category.bytes, variant.bytes, path, kUserBase);
  const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  EXPECT_EQ(path.Bytes(), user + "Brushes/Test Brushes/Pens/Ink.xml");
  variant_current_settings_path(category.bytes, variant.bytes, path);
  EXPECT_EQ(path.Bytes(), user + "Brushes/Test Brushes/Pens/c_Ink.xml");
  category_data_path(category.bytes, path);
  EXPECT_EQ(path.Bytes(), user + "Brushes/Test Brushes/Pens/CategoryData.xml");
  variant_icon_path(current_brush_library_name, category.bytes, variant.bytes, path, kApplicationBase);
  EXPECT_EQ(path.Bytes(), folder_ + "/app/Resources/Brushes/Test Brushes/Pens/Ink.nib");
  variant_stroke_preview_path(current_brush_library_name, category.bytes, variant.bytes, path, kUserBase);
  EXPECT_EQ(path.Bytes(), user + "Brushes/Test Brushes/Pens/Ink.stk");
}

TEST_F(LibraryFiles, TheDefinitionBaseIsTheUserCopyOnlyWhenItHoldsTheDefinition) {
  const PStr library("Test Brushes"), category("Pens"), variant("Ink");
  // With no definition in either copy the base still comes back as the application's, so the base
  // alone does not prove that a file exists; variant_definition_exists answers that.
  EXPECT_EQ(variant_definition_base(library.bytes, category.bytes, variant.bytes), kApplicationBase);
  EXPECT_FALSE(variant_definition_exists(library.bytes, category.bytes, variant.bytes));
  add_variant("Test Brushes", "Pens", "Ink", false);
  EXPECT_EQ(variant_definition_base(library.bytes, category.bytes, variant.bytes), kApplicationBase);
  EXPECT_TRUE(variant_definition_exists(library.bytes, category.bytes, variant.bytes));
  add_variant("Test Brushes", "Pens", "Ink", true);
  EXPECT_EQ(variant_definition_base(library.bytes, category.bytes, variant.bytes), kUserBase);
}

// The lookup file stands beside the library folder and gives each category folder a label by list
// and index. Pens appears twice: index 2 is read first, then index 1 replaces it, and that entry's
// text is "Pencils".
TEST_F(LibraryFiles, TheLookupGivesLabelsFromItsFileAndTheWorkspaceOverridesThem) {
  const std::string folder = folder_ + "/app/Resources/Brushes/Test Brushes";
  write(folder + ".xml",
        "<brush-category-lookup>\n"
        "\t<category list=\"1010\" index=\"2\" folder=\"Pens\"/>\n"
        "\t<category list=\"1010\" index=\"3\" folder=\"Chalk\"/>\n"
        "\t<category list=\"1010\" index=\"1\" folder=\"Pens\"/>\n"
        "\t<category list=\"0\" index=\"4\" folder=\"Charcoal\"/>\n"
        "\t<category list=\"1010\" index=\"5\" folder=\"Airbrushes\"/>\n"
        "</brush-category-lookup>\n");
  BrushCategoryLookup lookup;
  lookup.Load(folder + "/");  // a trailing separator finds the same file
  unsigned char label[256];
  EXPECT_TRUE(lookup.DisplayName(PStr("Pens").bytes, label));
  EXPECT_EQ(text_of(label), "Pencils");  // the later line wins
  EXPECT_TRUE(lookup.DisplayName(PStr("Chalk").bytes, label));
  EXPECT_EQ(text_of(label), "Chalk and Pastels");
  // A list number of 0 ends the reading.
  EXPECT_FALSE(lookup.DisplayName(PStr("Airbrushes").bytes, label));
  // A folder without a label gives false, yet the output still receives the folder's own name, so
  // a caller has something to show. The search from label to folder below has no such fallback and
  // leaves an empty name.
  EXPECT_EQ(text_of(label), "Airbrushes");
  unsigned char name[256];
  EXPECT_TRUE(lookup.FolderName(PStr("Pencils").bytes, name));
  EXPECT_EQ(text_of(name), "Pens");
  EXPECT_FALSE(lookup.FolderName(PStr("Airbrushes").bytes, name));
  EXPECT_EQ(name[0], 0);
  // The override is keyed by folder name and covers the file's label without replacing it, which
  // is why "Pencils" returns once the overrides are cleared.
  lookup.SetOverride(PStr("Pens").bytes, PStr("My Pens").bytes);
  EXPECT_TRUE(lookup.HasOverride("Pens"));
  EXPECT_TRUE(lookup.DisplayName(PStr("Pens").bytes, label));
  EXPECT_EQ(text_of(label), "My Pens");
  lookup.ClearOverrides();
  lookup.DisplayName(PStr("Pens").bytes, label);
  EXPECT_EQ(text_of(label), "Pencils");
  // A file whose first line is not the lookup's gives no labels.
  write(folder + ".xml", "<something-else>\n\t<category list=\"1010\" index=\"2\" folder=\"Pens\"/>\n");
  // Labels of the file loaded earlier must go even when the new file is refused; otherwise one
  // library's labels would stay in force for another.
  lookup.Load(folder);
  EXPECT_TRUE(lookup.labels.empty());
}

TEST_F(LibraryFiles, TheRememberedVariantIsReadFromTheUserCopyOnly) {
  pstring_copy(current_brush_library_name, PStr("Test Brushes").bytes);
  // Both category folders are needed: the user's so that the data file can be written, the
  // application's as the target of the rename further down.
  add_category("Test Brushes", "Pens", false);
  add_category("Test Brushes", "Pens", true);
  const PStr category("Pens");
  TQZStringUTF8 path;
  category_data_path(category.bytes, path);
  unsigned char variant[256] = {};
  EXPECT_EQ(read_category_current_variant(category.bytes, variant), 0);
  ASSERT_TRUE(write_category_current_variant(PStr("Ink Pen").bytes, path));
  // The name is stored as letter pairs, so the text looked for is "ejgoglcafagfgo" and not "Ink
  // Pen".
  EXPECT_NE(read(path.Bytes()).find(encode_category_data_name("Ink Pen")), std::string::npos);
  EXPECT_NE(read_category_current_variant(category.bytes, variant), 0);
  EXPECT_EQ(text_of(variant), "Ink Pen");
  // The application copy's data file does not count.
  fs::rename(path.Bytes(), category_folder("Test Brushes", "Pens", false) + "CategoryData.xml");
  EXPECT_EQ(read_category_current_variant(category.bytes, variant), 0);
  // Without the folder the file cannot be written, and the user is told which.
  category_data_path(PStr("Nowhere").bytes, path);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  EXPECT_FALSE(write_category_current_variant(PStr("Ink Pen").bytes, path));
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_NE(plat::message_box_answers().shown()[0].text.find(L"could not be created"), std::wstring::npos);
}

TEST_F(LibraryFiles, QuittingTwiceLeavesOneRememberedCategory) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  pstring_copy(current_category_name, PStr("Pens").bytes);
  save_current_category_resource();
  pstring_copy(current_category_name, PStr("Charcoal").bytes);
  // The second save has to replace the first entry. A second entry would make the count below 2
  // and leave it open which category is read back.
  save_current_category_resource();
  // The count covers just the currently selected resource file, so the preferences file has to be
  // selected first.
  tbx_select_resource_file(preference_resource_file());
  EXPECT_EQ(tbx_count_current_file_resources(kRememberedCategoryType), 1);
  unsigned char name[256] = {};
  ASSERT_TRUE(read_remembered_category(name));
  EXPECT_EQ(text_of(name), "Charcoal");
}

TEST_F(LibraryFiles, PicturesAreJpegFilesWrittenHeightFirst) {
  // A square icon cannot reveal height and width being swapped; the 24 x 151 preview can.
  std::vector<uint32_t> icon(30 * 30, 0x00FF0000), preview(24 * 151, 0x000000FF);
  const std::string dir = folder_ + "/pictures/";
  fs::create_directories(dir);
  write_pixels_as_jpeg_file(30, 30, icon.data(), TQZStringUTF8(dir + "a.nib"));
  write_pixels_as_jpeg_file(24, 151, preview.data(), TQZStringUTF8(dir + "a.stk"));
  int16_t h = 0, w = 0;
  uint32_t* pixels = nullptr;
  ASSERT_EQ(read_pixel_file(&h, &w, &pixels, TQZStringUTF8(dir + "a.stk"), 0), 0);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(w, 151);
  EXPECT_NEAR(static_cast<int>(pixels[0] & 0xFF), 255, 8);
  // The reader hands over a block that the caller must free, here before pixels is reused for the
  // next picture.
  tbx_free_block(pixels);
  ASSERT_EQ(read_pixel_file(&h, &w, &pixels, TQZStringUTF8(dir + "a.nib"), 0), 0);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(w, 30);
  tbx_free_block(pixels);
  const uint8_t grey[4] = {0, 85, 170, 255};
  EXPECT_EQ(write_grey_pixels_as_jpeg_file(2, 2, grey, TQZStringUTF8(dir + "dab.jpg")), 0);
  TbxHandle dab = nullptr;
  ASSERT_EQ(read_grey_pixel_file(&h, &w, &dab, TQZStringUTF8(dir + "dab.jpg")), 0);
  // Grey pixels take one byte each, so 2 x 2 gives 4. This reader hands back a handle, which is
  // released with tbx_free_handle and not with tbx_free_block.
  EXPECT_EQ(tbx_get_handle_size(dab), 4);
  tbx_free_handle(dab);
  EXPECT_TRUE(shown_alerts().empty());
}

TEST_F(LibraryFiles, WithoutRoomNothingIsReadOrWrittenAndMessageElevenIsShown) {
  testkit::ScopedOverride no_room(brush_library_faults().memory_prep, [](uint64_t) { return false; });
  answer({1, 1});
  const std::string path = folder_ + "/old.nib";
  write(path, "old picture");
  std::vector<uint32_t> icon(30 * 30, 0);
  write_pixels_as_jpeg_file(30, 30, icon.data(), TQZStringUTF8(path));
  EXPECT_EQ(read(path), "old picture");
  int16_t h = 0, w = 0;
  uint32_t* pixels = nullptr;
  // On failure the reader returns 1 and leaves pixels null, so there is no block to free.
  EXPECT_EQ(read_pixel_file(&h, &w, &pixels, TQZStringUTF8(path), 0), 1);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(shown_messages(), (std::vector<int16_t>{kOutOfMemoryAlert, kOutOfMemoryAlert}));
}

TEST_F(LibraryFiles, APictureThatCannotBeWrittenLeavesTheOldFileWhole) {
  const std::string dir = folder_ + "/locked/";
  fs::create_directories(dir);
  write(dir + "a.nib", "old picture");
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  std::vector<uint32_t> icon(30 * 30, 0);
  {
    // The finished picture cannot take the old one's place (the folder became read-only).
    testkit::ScopedOverride refused(file_system_calls().rename, [](const char*, const char*) { return -1; });
    write_pixels_as_jpeg_file(30, 30, icon.data(), TQZStringUTF8(dir + "a.nib"));
  }
  EXPECT_EQ(read(dir + "a.nib"), "old picture");
  // Counts the folder's entries: a.nib alone may remain, and a finished but unplaced picture left
  // beside it would make this 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // The user was told, with the string table's "File could not be created".
  const auto boxes = plat::message_box_answers().shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.back().text.find(L"could not be created"), std::wstring::npos);
}

// Each source has its own radius, so the value read tells which file was used: 2 from the
// application, 3 from the user's definition, 4 from c_Ink.xml. They are added from lowest to
// highest precedence, so each read shows the newest one taking over.
TEST_F(LibraryFiles, ReadingPrefersSavedSettingsThenTheUserThenTheApplicationDefinition) {
  pstring_copy(current_brush_library_name, PStr("Test Brushes").bytes);
  pstring_copy(current_category_name, PStr("Pens").bytes);
  add_variant("Test Brushes", "Pens", "Ink", false, [](BrushVariantRecord& r) { r.radius = 2.0f; });
  BrushVariantRecord r = plain_variant("x");
  ASSERT_TRUE(read_variant_for_current_category(PStr("Ink").bytes, r));
  EXPECT_NEAR(r.radius, 2.0f, 0.01f);
  add_variant("Test Brushes", "Pens", "Ink", true, [](BrushVariantRecord& v) { v.radius = 3.0f; });
  ASSERT_TRUE(read_variant_for_current_category(PStr("Ink").bytes, r));
  EXPECT_NEAR(r.radius, 3.0f, 0.01f);
  BrushVariantRecord saved = plain_variant("Ink");
  saved.radius = 4.0f;
  TQZStringUTF8 path;
  variant_current_settings_path(current_category_name, PStr("Ink").bytes, path);
  ASSERT_TRUE(write_variant_definition_file(saved, path));
  ASSERT_TRUE(read_variant_for_current_category(PStr("Ink").bytes, r));
  EXPECT_NEAR(r.radius, 4.0f, 0.01f);
  // This call passes over the saved settings, so radius 3 comes back although c_Ink.xml still
  // holds 4.
  ASSERT_TRUE(read_stored_variant_definition(PStr("Ink").bytes, r));
  EXPECT_NEAR(r.radius, 3.0f, 0.01f);
  // A marker value: a failed read must leave the caller's record as it was. The comparison can be
  // exact because 9 is never converted to text and back.
  r.radius = 9.0f;
  EXPECT_FALSE(read_variant_for_current_category(PStr("Missing").bytes, r));
  EXPECT_EQ(r.radius, 9.0f);
}

TEST_F(LibraryFiles, ADamagedUserFileSaysSoAndGivesWayToTheDefinitionItCameFrom) {
  pstring_copy(current_brush_library_name, PStr("Test Brushes").bytes);
  pstring_copy(current_category_name, PStr("Pens").bytes);
  add_variant("Test Brushes", "Pens", "Ink", false, [](BrushVariantRecord& r) { r.radius = 2.0f; });
  add_category("Test Brushes", "Pens", true, 30, true);
  // A user definition cut off in the middle, and saved settings that are no definition at all.
  const std::string user = category_folder("Test Brushes", "Pens", true) + "Ink.xml";
  write(user, read(category_folder("Test Brushes", "Pens", false) + "Ink.xml").substr(0, 700));
  write(category_folder("Test Brushes", "Pens", true) + "c_Ink.xml", "not a brush");
  forget_alerts();
  // One answer for each damaged file. The read tries c_Ink.xml, then the user's Ink.xml, then the
  // application's, whose radius of 2 is what arrives.
  answer({1, 1});
  BrushVariantRecord r = plain_variant("x");
  r.opacity = 0.25f;
  ASSERT_TRUE(read_variant_for_current_category(PStr("Ink").bytes, r));
  EXPECT_NEAR(r.radius, 2.0f, 0.01f);
  // Both damaged files were named to the user, each once; neither was changed.
  EXPECT_EQ(shown_alerts().size(), 2u);
  EXPECT_EQ(read(user).size(), 700u);
  // The stored definition alone: the user's damaged one is told, the application's read.
  forget_alerts();
  answer({1});
  // c_Ink.xml is not consulted here, which is why one alert appears instead of two.
  ASSERT_TRUE(read_stored_variant_definition(PStr("Ink").bytes, r));
  EXPECT_EQ(shown_alerts().size(), 1u);
  EXPECT_NEAR(r.radius, 2.0f, 0.01f);
}

TEST_F(LibraryFiles, SaveColorsStoresTheColoursCurrentWhenWritten) {
  const std::string path = folder_ + "/colours.xml";
  BrushVariantRecord r = plain_variant("Colours");
  // While bit 0x2 of pen_control_flags is clear the record's own colour is written, in decimal:
  // 0x11, 0x22, 0x33 become (17,34,51).
  r.foreground_color = 0x00112233;
  current_colours().current = 0x00AABBCC;
  ASSERT_TRUE(write_variant_definition_file(r, TQZStringUTF8(path)));
  EXPECT_NE(read(path).find("(17,34,51)"), std::string::npos);
  // With the bit set the writer takes the current colour at the time of writing, so 0xAABBCC gives
  // (170,187,204) in place of the record's foreground_color.
  r.pen_control_flags |= 0x2;
  ASSERT_TRUE(write_variant_definition_file(r, TQZStringUTF8(path)));
  EXPECT_NE(read(path).find("(170,187,204)"), std::string::npos);
}

TEST_F(LibraryFiles, ADefinitionThatCannotBeWrittenSaysSoAndLeavesTheOldFileWhole) {
  const std::string path = folder_ + "/kept.xml";
  BrushVariantRecord r = plain_variant("Kept");
  ASSERT_TRUE(write_variant_definition_file(r, TQZStringUTF8(path)));
  const std::string before = read(path);
  plat::message_box_answers().clear();
  // Two failures follow, the refused rename and the missing folder, and each raises a box that
  // needs an answer.
  plat::message_box_answers().push(IDOK);
  plat::message_box_answers().push(IDOK);
  {
    // The new file cannot take the old one's place: a disk that filled up, a folder made
    // read-only meanwhile.
    testkit::ScopedOverride refused(file_system_calls().rename, [](const char*, const char*) { return -1; });
    // The changed radius makes the new text differ from the old, so a write that went through
    // would show up in the comparison with before.
    r.radius = 30.0f;
    EXPECT_FALSE(write_variant_definition_file(r, TQZStringUTF8(path)));
  }
  EXPECT_EQ(read(path), before);
  // Nothing half-written is left beside it.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().rfind(".kept.xml", 0), std::string::npos) << entry.path();
  // A folder that is not there: no file at all.
  EXPECT_FALSE(write_variant_definition_file(r, TQZStringUTF8(folder_ + "/missing/kept.xml")));
  const auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& box : shown) EXPECT_NE(box.text.find(L"could not be created"), std::wstring::npos);
}

}  // namespace

// Importing a brush library of an earlier version: a resource file of legacy variant records,
// changed settings, captured dabs and category icons becomes a library folder of the user's that
// the program can switch to, under a name of its own when the first is taken.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brushes/commands/library_import.h"
#include "brushes/legacy/legacy_variant.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_data.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_files.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/tests/user_files_folder_cases.h"
#include "files/saved_sf_state.h"
#include "files/type_extensions.h"
#include "library_fixture.h"
#include "program_strings.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "user_answers.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A legacy record (native order) of the current layout version, named, with a radius.
std::vector<uint8_t> legacy_record(const std::string& variant, float radius, bool remembered) {
  std::vector<uint8_t> b(kLegacyVariantBytes, 0);
  const int16_t version = 10, method = 2, profile = 3;
  std::memcpy(b.data() + kLegacyVariantVersionOffset, &version, 2);
  std::memcpy(b.data() + 0x74, &method, 2);
  std::memcpy(b.data() + 0x36, &profile, 2);
  std::memcpy(b.data() + 0x06, &radius, 4);
  const uint16_t flags = remembered ? 1 : 0;
  std::memcpy(b.data() + kLegacyVariantFlagsOffset, &flags, 2);
  b[kLegacyVariantNameOffset] = static_cast<uint8_t>(variant.size());
  std::memcpy(b.data() + kLegacyVariantNameOffset + 1, variant.data(), variant.size());
  return b;
}

void add(uint32_t type, int16_t id, const std::string& name, const std::vector<uint8_t>& bytes) {
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  tbx_add_resource_to_file(h, type, id, PStr(name).bytes);
  ASSERT_EQ(tbx_last_resource_result(), 0);
  tbx_mark_resource_changed(h);
  tbx_save_resource(h);
  tbx_take_over_resource(h);
  tbx_free_handle(h);
}

// A category icon: its bounds, then 32-bit pixels.
std::vector<uint8_t> icon(int side) {
  std::vector<uint8_t> b(8 + 4 * side * side, 0x80);
  const int16_t bounds[4] = {0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side)};
  std::memcpy(b.data(), bounds, 8);
  return b;
}

class LibraryImport : public LibraryTest {
 protected:
  // "Oils.brs": two categories, one variant remembered, one with changed settings.
  std::string make_legacy_file() {
    const std::string dir = folder_ + "/old/";
    fs::create_directories(dir);
    int16_t volume = 0;
    uint32_t folder = 0;
    EXPECT_TRUE(tbxtest::folder_location(dir, &volume, &folder));
    tbx_create_resource_file(volume, folder, PStr("Oils.brs").bytes, 0, kLegacyBrushLibraryType, -1);
    const int16_t saved = tbx_selected_resource_file();
    const int16_t ref = tbx_open_resource_file(volume, folder, PStr("Oils.brs").bytes, 4);
    EXPECT_NE(ref, -1);
    tbx_select_resource_file(ref);
    add(kLegacyVariantResource, 128, "Brights", legacy_record("Flat/Wide", 12.0f, false));
    add(kLegacyVariantResource, 129, "Brights", legacy_record("Round", 6.0f, true));
    add(kLegacyVariantResource, 130, "Glazes", legacy_record("Thin Glaze", 3.0f, true));
    add(kLegacySettingsResource, 129, "Brights", legacy_record("Round", 9.0f, true));
    add(kLegacyIconResource, 1, "Brights", icon(30));
    add(kLegacyIconResource, 2, "Glazes", icon(30));
    tbx_close_resource_file(ref);
    if (saved != -1) tbx_select_resource_file(saved);
    return dir + "Oils.brs";
  }
};

TEST_F(LibraryImport, ALegacyFileBecomesALibraryOfTheUsersThatCanBeUsed) {
  use_test_library();
  const std::string file = make_legacy_file();
  unsigned char name[256] = {};
  ASSERT_TRUE(import_brush_library(name, file.c_str()));
  EXPECT_EQ(text_of(name), "Oils Brushes");
  const std::string brights = category_folder("Oils Brushes", "Brights", true);
  EXPECT_TRUE(exists(brights + "Flat-Wide.xml"));  // "/" cleaned out of the name
  EXPECT_TRUE(exists(brights + "Round.xml"));
  EXPECT_TRUE(exists(brights + "c_Round.xml"));
  EXPECT_TRUE(exists(category_folder("Oils Brushes", "Glazes", true) + "Thin Glaze.xml"));
  EXPECT_TRUE(exists(library_folder("Oils Brushes", true) + "Brights.jpg"));
  EXPECT_TRUE(exists(library_folder("Oils Brushes", true) + "Glazes.jpg"));
  // The remembered variants of the categories, and the definitions read back with their sizes.
  forget_alerts();
  BrushVariantRecord r = plain_variant("x");
  ASSERT_TRUE(read_variant_definition_file(TQZStringUTF8(brights + "Round.xml"), PStr("Round").bytes, r));
  EXPECT_NEAR(r.radius, 6.0f, 0.01f);
  ASSERT_TRUE(read_variant_definition_file(TQZStringUTF8(brights + "c_Round.xml"), PStr("Round").bytes, r));
  EXPECT_NEAR(r.radius, 9.0f, 0.01f);
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});

  EXPECT_NE(read(brights + "CategoryData.xml").find(encode_category_data_name("Round")), std::string::npos);

  // The new library is usable: its categories are its icons.
  ASSERT_TRUE(switch_brush_library(name, true, true));
  CBrushCategorySelector* categories = get_brush_category_selector();
  ASSERT_NE(categories, nullptr);
  ASSERT_EQ(categories->cell_count, 2);
  EXPECT_EQ(text_of(categories->GetCellName(0)), "Brights");

  // The same file again: a library of its own beside the first.
  ASSERT_TRUE(import_brush_library(name, file.c_str()));
  EXPECT_EQ(text_of(name), "Oils Brushes 1");
  EXPECT_TRUE(exists(category_folder("Oils Brushes 1", "Glazes", true) + "Thin Glaze.xml"));
}

TEST_F(LibraryImport, AFileThatIsNoResourceFileMakesNoLibraryAndIsNamedInAMessage) {
  const testkit::ProgramStrings strings(
      {{"Error Messages", "Brush library could not be imported", "The file &quot;%s&quot; could not be imported."}});
  ASSERT_TRUE(strings.loaded());
  const std::string dir = folder_ + "/old/";
  fs::create_directories(dir);
  write(dir + "Broken.brs", "not a resource file");
  // A resource file whose index runs past its end.
  const std::string good = make_legacy_file();
  std::string damaged = read(good);
  damaged.resize(damaged.size() - 30);
  write(dir + "Damaged.brs", damaged);
  for (const std::string file : {"Broken", "Damaged"}) {
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    EXPECT_FALSE(import_brush_library(nullptr, (dir + file + ".brs").c_str()));
    EXPECT_FALSE(exists(library_folder(file + " Brushes", true)));
    ASSERT_EQ(plat::message_box_answers().shown().size(), 1u) << file;
    // shown() hands back a copy: the text is kept by value, not as a reference into it.
    const std::wstring text = plat::message_box_answers().shown()[0].text;
    EXPECT_NE(text.find(L"\"" + plat::from_utf8(file) + L".brs\" could not be imported"), std::wstring::npos) << file;
  }
}

// A library folder that cannot be made (here a file stands where it would go) fails the import
// with a message naming the library, rather than leaving the artist back at the menu unsure
// whether anything happened.
TEST_F(LibraryImport, ALibraryFolderThatCannotBeMadeIsNamedInAMessage) {
  const testkit::ProgramStrings strings({{"Error Messages", "Brush library folder could not be made", "Library %s not made"}});
  const std::string file = make_legacy_file();
  fs::create_directories(fs::path(library_folder("Oils Brushes", true)).parent_path().parent_path());
  std::string blocked = library_folder("Oils Brushes", true);
  while (!blocked.empty() && blocked.back() == '/') blocked.pop_back();
  write(blocked, "in the way");
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  unsigned char name[256] = {};
  EXPECT_FALSE(import_brush_library(name, file.c_str()));
  EXPECT_EQ(name[0], 0);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  const std::wstring text = plat::message_box_answers().shown()[0].text;
  EXPECT_EQ(text, L"Library Oils Brushes not made");
}

// With every name the import can give already a library of the user's, nothing is written into
// any of them: the import fails with the message naming the library it could not make.
TEST_F(LibraryImport, WhenEveryNameIsTakenNoExistingLibraryIsWrittenInto) {
  const testkit::ProgramStrings strings({{"Error Messages", "Brush library folder could not be made", "Library %s not made"}});
  const std::string file = make_legacy_file();
  std::vector<std::string> taken{"Oils Brushes"};
  for (int suffix = '1'; suffix <= 255; ++suffix) taken.push_back("Oils Brushes " + std::string(1, static_cast<char>(suffix)));
  std::vector<std::string> folders;
  for (const std::string& candidate : taken) {
    TQZStringUTF8 folder;
    brush_library_folder_path(PStr(candidate).bytes, folder, kUserBase);
    fs::create_directories(folder.StrGet());
    folders.push_back(folder.StrGet());
  }
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  unsigned char name[256] = {};
  EXPECT_FALSE(import_brush_library(name, file.c_str()));
  EXPECT_EQ(name[0], 0);
  for (const std::string& folder : folders) EXPECT_TRUE(fs::is_empty(folder)) << folder;
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(plat::message_box_answers().shown()[0].text, L"Library Oils Brushes not made");
  // One name coming free is the one the import takes.
  fs::remove(folders.back());
  plat::message_box_answers().clear();
  ASSERT_TRUE(import_brush_library(name, file.c_str()));
  EXPECT_EQ(text_of(name), taken.back());
  EXPECT_FALSE(fs::is_empty(folders.back()));
}

// The import dialog opens where the person keeps files: the documents folder while nothing is
// remembered or the program's own folder is (where it starts each run), else the folder chosen.
TEST_F(LibraryImport, TheImportDialogStartsInTheDocumentsFolderUntilThePersonChoosesAnother) {
  expect_dialogs_start_in_user_files_folder({{"import", [] { EXPECT_FALSE(import_brush_library(nullptr, nullptr)); }}});
}

}  // namespace

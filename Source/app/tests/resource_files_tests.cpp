/*
 * Exercises finding, creating, opening, reading and writing resource files in a temporary program
 * folder, with a registry loaded from text. The search for a file depends on the interface
 * language, which is read from the registry and cached for the process, so every fixture setup
 * clears both. Resource calls work on one selected file, and the tests keep checking that helpers
 * which switch it put the earlier selection back. The dialog tests queue their answers before the
 * call that asks for them, because that call does not return until the dialogs are done.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/files/file_system_calls.h"
#include "app/files/resource_files.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "tbx_file_internal.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "user_answers.h"
#include "TbxInitRecord.h"
#include "win32_registry.h"

namespace {

// The resource type used by the store and read tests.
constexpr uint32_t kType = fourcc("PDTA");

// A program folder of the test's own with a Resources tree, and a registry seeded from a file.
class ResourceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because its address is handed over and must stay valid after this function returns.
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("program-");
    set_program_folder(TQZStringUTF8(folder_ + "/"));
    // Both language folders exist from the start, so a failed search means a missing file and not
    // a missing folder.
    for (const char* sub : {"/Resources", "/Resources/EN", "/Resources/DE"}) mkdir((folder_ + sub).c_str(), 0700);
    plat::registry_reset();
    // Any earlier test that found a language left it cached for the process.
    forget_ui_language();
  }
  void TearDown() override {
    // An empty folder name takes back the one set above, so that later tests do not search this
    // test's folder.
    set_program_folder(TQZStringUTF8());
    plat::registry_reset();
    tbx_close_all_resource_files();
  }
  void seed_registry(const std::string& lines) {
    std::string path = folder_ + "/seed.reg";
    // The lines passed in become values under this one key, so each must be in seed file form and
    // end with a line break.
    tbxtest::write_file(path, "[HKLM\\SOFTWARE\\Vantyr\\Brisal\\11.0]\n" + lines);
    ASSERT_TRUE(plat::registry_load_seed_file(path));
  }
  // A new resource file in the program folder, open and current.
  int16_t new_file(const char* name) {
    int16_t volume = 0;
    uint32_t id = 0;
    // Files are addressed by volume and folder id here, so the path is first turned into that
    // pair.
    EXPECT_TRUE(tbxtest::folder_location(folder_, &volume, &id));
    EXPECT_EQ(create_resource_file(tbxtest::PStr(name), volume, id, fourcc("KWST"), kLibraryCreator, nullptr), 0);
    return open_resource_file(volume, id, tbxtest::PStr(name), 4);
  }
  std::string folder_;
};

// A miss is not remembered; a language found is, even once the registry no longer has it.
TEST_F(ResourceFilesTest, LanguageIsReadUntilFoundThenCached) {
  EXPECT_EQ(ui_language_code(), "EN");
  seed_registry("\"UILanguage\"=sz:\"DE\"\n");
  EXPECT_EQ(ui_language_code(), "DE");
  plat::registry_reset();
  EXPECT_EQ(ui_language_code(), "DE");
}

// Where the one file is placed and which of the two searches should then find it. An empty path
// means that it is nowhere.
struct SearchCase {
  const char* present;  // where the file lies below the program folder
  bool found_by_locate;
  bool found_in_language_folders;
};

class ResourceSearch : public ResourceFilesTest, public ::testing::WithParamInterface<SearchCase> {
 protected:
  void SetUp() override {
    // The base setup resets the registry, so the language has to be seeded after it.
    ResourceFilesTest::SetUp();
    seed_registry("\"UILanguage\"=sz:\"DE\"\n");
  }
};

TEST_P(ResourceSearch, LanguageThenEnglishThenThePlainFolder) {
  const SearchCase& c = GetParam();
  if (*c.present) tbxtest::write_file(folder_ + c.present, "x");
  TQZStringUTF8 path;
  // With the language set to DE, a file in EN is reached on the second try and one directly in
  // Resources on the third.
  EXPECT_EQ(locate_resource_file(TQZStringUTF8("Layout.xml"), path), c.found_by_locate);
  if (c.found_by_locate) EXPECT_EQ(path.Bytes(), folder_ + c.present);
  else EXPECT_EQ(path.Bytes(), folder_ + "/Resources/Layout.xml");  // the last path tried
  // This search stops after the language folders, so a file directly in Resources counts as
  // missing.
  EXPECT_EQ(find_language_resource(TQZStringUTF8("Layout.xml"), path), c.found_in_language_folders);
  FileLocation file_location;
  // The form that returns a location must agree with the one that returns a path.
  EXPECT_EQ(find_resource_file_location(TQZStringUTF8("Layout.xml"), &file_location), c.found_by_locate);
}

INSTANTIATE_TEST_SUITE_P(Places, ResourceSearch,
                         ::testing::Values(SearchCase{"/Resources/DE/Layout.xml", true, true},
                                           SearchCase{"/Resources/EN/Layout.xml", true, true},
                                           SearchCase{"/Resources/Layout.xml", true, false},
                                           SearchCase{"", false, false}));

TEST_F(ResourceFilesTest, SwitchesAreOnOnlyForShortNonZeroValues) {
  // The values cover both sides of the rule: a number of one, a number of zero, a text too long to
  // be a switch and a single binary byte. A missing value counts as off.
  seed_registry("\"On\"=dword:00000001\n\"Off\"=dword:00000000\n\"Long\"=sz:\"enabled\"\n\"Short\"=hex:01\n");
  EXPECT_TRUE(registry_switch_on("On"));
  EXPECT_TRUE(registry_switch_on("Short"));
  EXPECT_FALSE(registry_switch_on("Off"));
  EXPECT_FALSE(registry_switch_on("Long"));
  EXPECT_FALSE(registry_switch_on("Missing"));
}

TEST_F(ResourceFilesTest, OpeningByEveryFormGivesTheOneReference) {
  int16_t ref = new_file("Library.rsr");
  ASSERT_GT(ref, 0);
  // Opening a file that is already open yields the existing reference, whether it is named by path
  // or by folder and name. Callers therefore share it, and one close affects them all.
  EXPECT_EQ(open_resource_file_path((folder_ + "/Library.rsr").c_str(), 4), ref);
  FileRef folder;
  ASSERT_EQ(tbx_path_to_file_ref(folder_.c_str(), &folder, nullptr), 0);
  EXPECT_EQ(open_resource_file_in_folder(&folder, TQZStringUTF8("Library.rsr"), 4), ref);
  EXPECT_EQ(open_resource_file_path((folder_ + "/none/x.rsr").c_str(), 4), kNoResourceFile);
  // A volume and folder pair that leads nowhere gives the same result as a missing path.
  EXPECT_EQ(open_resource_file(12, 2, tbxtest::PStr("x.rsr"), 4), kNoResourceFile);
  EXPECT_EQ(create_resource_file_in_folder(&folder, TQZStringUTF8("Second.rsr"), fourcc("KWST"), kLibraryCreator), 0);
  EXPECT_GT(open_resource_file_path((folder_ + "/Second.rsr").c_str(), 4), 0);
}

TEST_F(ResourceFilesTest, StoresPickIdsRefuseUsedOnesAndAlwaysRestoreTheCurrentFile) {
  int16_t library = new_file("Store.rsr");
  int16_t other = new_file("Other.rsr");
  // The file opened last is the selected one. The stores below target the other file, so a
  // selection that was not restored would show.
  ASSERT_EQ(tbx_selected_resource_file(), other);
  int16_t id = -1;
  // Fifteen characters and the terminator fill the sixteen bytes exactly.
  const char block[16] = "sixteen bytes..";
  // The id goes in as -1 and comes back as the free id that was picked, which the later calls
  // reuse.
  ASSERT_TRUE(store_block_as_resource(library, 16, block, kType, &id, tbxtest::PStr("first"), false));
  EXPECT_GE(id, 0);
  EXPECT_EQ(tbx_selected_resource_file(), other);
  // The id is taken and replacing is not allowed, so the store is refused; the selection must be
  // restored on this path too.
  EXPECT_FALSE(store_block_as_resource(library, 4, "abc", kType, &id, nullptr, false));
  EXPECT_EQ(tbx_selected_resource_file(), other);

  TbxHandle handle = tbx_alloc_handle(4);
  std::memcpy(*handle, "new", 4);
  // With replacing allowed the same id is overwritten, so the count stays at one. The handle
  // passes to the resource file and the caller's variable is set to null, so the caller must not
  // free it.
  ASSERT_TRUE(store_handle_as_resource(library, &handle, kType, &id, nullptr, true));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(count_resources_in_file(library, kType), 1);
  EXPECT_EQ(count_resources_in_file(other, kType), 0);

  char read[16] = {};
  unsigned char name[256] = {};
  // The resource now holds 4 bytes though 16 are requested: a short read succeeds, and the zeroed
  // buffer shows that these are the new contents.
  ASSERT_TRUE(read_resource_from_file(library, 16, read, kType, id, name));  // shorter: what exists
  EXPECT_STREQ(read, "new");
  EXPECT_FALSE(read_resource_from_file(library, 16, read, kType, id + 1, nullptr));
  EXPECT_EQ(tbx_selected_resource_file(), other);
  EXPECT_FALSE(read_resource_from_file(kNoResourceFile, 16, read, kType, id, nullptr));
  EXPECT_EQ(count_resources_in_file(kNoResourceFile, kType), 0);
}

TEST_F(ResourceFilesTest, ScopeSelectsAndTurnsLoadingOnOnlyWhenItWasOff) {
  int16_t a = new_file("A.rsr");
  int16_t b = new_file("B.rsr");
  // Loading is switched off first so that the scope has something to turn on and, when it ends, to
  // turn off again.
  tbx_set_resource_loading(0);
  {
    ResFileScope scope(a, true);
    EXPECT_EQ(tbx_selected_resource_file(), a);
    EXPECT_TRUE(tbx_resource_loading());
  }
  EXPECT_EQ(tbx_selected_resource_file(), b);
  EXPECT_FALSE(tbx_resource_loading());
  tbx_set_resource_loading(1);
  {
    // Loading is already on here, so the scope has nothing to undo and must leave it on when it
    // ends.
    ResFileScope scope(a, true);
    tbx_set_resource_loading(1);
  }
  EXPECT_TRUE(tbx_resource_loading());
}

TEST_F(ResourceFilesTest, NewFileButtonLeadsToTheSaveDialogThatCreatesTheFile) {
  plat::test::Desktop desktop;
  tbxtest_clear_answers();
  // The answers are used in the order of the dialogs: the new-file button, the path in the save
  // dialog, then yes to replacing the existing file.
  tbxtest_push_answer(kNewFileButton);
  tbxtest_push_file_answer(1, (folder_ + "/Made.rsr").c_str());
  tbxtest::write_file(folder_ + "/Made.rsr", "not a resource file");
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDYES);
  unsigned char name[256] = {};
  int16_t volume = 0;
  uint32_t folder_id = 0;
  ASSERT_TRUE(choose_or_create_resource_file(tbxtest::PStr("Open a library"), name, &volume, &folder_id,
                                             fourcc("KWST"), 0, kLibraryCreator, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Made.rsr");
  // The file that was there is replaced only once the user agreed.
  const auto asked = plat::message_box_answers().shown();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(L"Made.rsr already exists"), std::wstring::npos);
  // The old contents were plain text, so a successful open shows that a real resource file took
  // their place.
  EXPECT_GT(open_resource_file(volume, folder_id, name, 4), 0);
  plat::message_box_answers().clear();
  tbxtest_clear_answers();
}

// Stands in for the system's rename and fails as it would on a full disk: -1 with errno set.
int rename_refused(const char*, const char*) {
  errno = ENOSPC;
  return -1;
}

// A new file that cannot take the earlier one's place (the disk full at the last step) keeps that
// library byte for byte with nothing beside it, is told, and is not handed out.
TEST_F(ResourceFilesTest, ANewFileThatCannotBeMadeKeepsTheEarlierOneWhole) {
  plat::test::Desktop desktop;
  const std::string kept = folder_ + "/made";
  // A folder of its own, so that the listing below can be compared with a single name.
  std::filesystem::create_directories(kept);
  // The length is given because the text contains a zero byte: 18 characters, the zero, 0xFF and
  // the literal's terminator make 21.
  const std::string earlier = std::string("an earlier library\0\xFF", 21);
  tbxtest::write_file(kept + "/Made.rsr", earlier);
  tbxtest_clear_answers();
  tbxtest_push_answer(kNewFileButton);
  tbxtest_push_file_answer(1, (kept + "/Made.rsr").c_str());
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDYES);
  // The second answer closes the alert that reports the failure.
  plat::message_box_answers().push(IDOK);
  unsigned char name[256] = {};
  int16_t volume = 0;
  uint32_t folder_id = 0;
  {
    // The override lasts for this block, so the checks after it run with the real rename again.
    testkit::ScopedOverride refused(file_system_calls().rename, rename_refused);
    EXPECT_FALSE(choose_or_create_resource_file(tbxtest::PStr("Open a library"), name, &volume, &folder_id,
                                                fourcc("KWST"), 0, kLibraryCreator, nullptr));
  }
  EXPECT_EQ(tbxtest::read_file(kept + "/Made.rsr"), earlier);
  std::vector<std::string> files;
  // Listing the folder would reveal a temporary file left behind by the failed attempt.
  for (const auto& entry : std::filesystem::directory_iterator(kept)) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"Made.rsr"});
  const auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 2u);
  // The first box asked about replacing the file, so the report of the failure is the second.
  EXPECT_NE(shown[1].text.find(L"could not be created"), std::wstring::npos);
  plat::message_box_answers().clear();
  tbxtest_clear_answers();
}

// The alert kit opens the main resources for its alerts; a test that already holds them open gets
// the same reference back, which the kit must not close under it.
TEST(ProgramAlertsKit, ClosesTheMainResourcesOnlyWhenItOpenedThem) {
  const std::string main_path = plat::tbx_posix_path(BRISAL_MAIN_RESOURCE_FILE);
  const int16_t held = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
  ASSERT_NE(held, kNoResourceFile);
  {
    testkit::ProgramAlerts alerts;
    EXPECT_TRUE(alerts.open());
  }
  EXPECT_TRUE(plat::tbx_resource_file_is_open(main_path)) << "the holder's file stays open";
  // The holder's reference is given up here, so the second half starts with the file closed and
  // the kit has to open it itself.
  tbx_close_resource_file(held);
  {
    testkit::ProgramAlerts alerts;
    EXPECT_TRUE(alerts.open());
    EXPECT_TRUE(plat::tbx_resource_file_is_open(main_path));
  }
  EXPECT_FALSE(plat::tbx_resource_file_is_open(main_path)) << "what the kit opened it closes";
}

}  // namespace

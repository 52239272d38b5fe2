#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "app/files/resource_flipper.h"
#include "engine_settings.h"
#include "app/frame/shutdown.h"
#include "app/frame/startup.h"
#include "app/graphics/screen_geometry.h"
#include "content/contents_manager.h"
#include "document/layers/layer_commands.h"
#include "document/undo/undo_pool.h"
#include "paint/paint_target.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "program_strings.h"
#include "rip.h"
#include "shapes/default_shape.h"
#include "shapes/shape_fields.h"
#include "tbx_alert.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"
#include "Tiles/tile_manager.h"
#include "view/current_grid.h"

namespace {

int16_t g_contents_file = -1;

// The contents manager's resource file, new for every test, with the flipper installed so that
// records go to the file big-endian and come back in memory order.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    dir = tbxtest::test_folder("prefs-");
    int16_t volume = 0;
    uint32_t folder = 0;
    g_contents_file = tbxtest::open_new_resource_file(dir, "Settings.rsr", 4, &volume, &folder);
    ASSERT_GT(g_contents_file, 0);
    // The file is the contents manager's preference file for the test.
    ContentsManager::Instance()->Preferences().Opened(g_contents_file, volume, folder);
    startup_globals().mmx = 1;
  }
  void TearDown() override {
    startup_globals().mmx = 0;
    delete_contents_manager();
    tbx_close_all_resource_files();
  }
  static void store(uint32_t type, int16_t id, const void* data, int32_t size) {
    tbx_select_resource_file(g_contents_file);
    TbxHandle h = nullptr;
    tbx_ptr_to_handle(data, &h, size);
    tbx_add_resource_to_file(h, type, id, nullptr);
    ASSERT_EQ(tbx_last_resource_result(), 0);
    tbx_flush_resource_file(g_contents_file);
  }
  std::string dir;
  static int32_t stored_size(uint32_t type, int16_t id) {
    tbx_select_resource_file(g_contents_file);
    TbxHandle h = tbx_find_resource_in_current_file(type, id);
    return h ? tbx_resource_data_size(h) : -1;
  }
};

TEST_F(PreferencesTest, MissingRecordIsMadeFromDefaultsStoredAndHandedToTheEngine) {
  // The default library names are the contents manager's names of the content kinds: paper
  // library (string list 3, item 4), brush library (item 1), colour set (item 29).
  testkit::ProgramStrings names({{"Str#", "3_4", "Kind 7"}, {"Str#", "3_1", "Kind 16"}, {"Str#", "3_29", "Kind 14"}});
  ASSERT_TRUE(names.loaded());
  load_preference_record();
  const PreferenceRecord& r = preference_record();
  EXPECT_EQ(r.version, 9);
  EXPECT_STREQ(r.paper_library_name, "Kind 7");
  EXPECT_STREQ(r.brush_library_name, "Kind 16");
  EXPECT_STREQ(r.content_name_kind14, "Kind 14");
  EXPECT_NE(r.temp_folder[0], 0);
  EXPECT_EQ(+r.value644, 81920);
  EXPECT_EQ(+r.memory_percent, 80);
  EXPECT_EQ(+r.colour678, 0x2A2A2Au);
  EXPECT_FLOAT_EQ(r.value700, 0.5f);
  EXPECT_EQ(+r.value709, 1);
  EXPECT_FALSE(preserve_transparency_on());
  EXPECT_EQ(stored_size(kPreferenceType, kPreferenceId), 712);
  EXPECT_EQ(mmx_in_use(), 1);

  // What was stored reads back the same through the flipper.
  PreferenceRecord before = r;
  preference_record().version = 0;
  load_preference_record();
  EXPECT_EQ(std::memcmp(&before, &preference_record(), sizeof before), 0);
}

struct StoredCase {
  uint8_t version;
  int16_t session_days;
  bool kept;
};

// A zoomed-out view averages what each screen pixel covers until the user turns it off: a thin
// line then stays whole at 16% instead of breaking into dashes.
TEST_F(PreferencesTest, ANewRecordAsksForTheAveragedZoomedOutDisplay) {
  const PreferenceRecord kept = preference_record();
  set_default_preference_record(preference_record());
  EXPECT_TRUE(averaged_zoomed_out_display());
  preference_record().level &= static_cast<uint8_t>(~kAveragedZoomedOutBit);
  EXPECT_FALSE(averaged_zoomed_out_display());
  preference_record() = kept;
}

class StoredPreferences : public PreferencesTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredPreferences, OldRecordsAreReplacedAndCurrentOnesMended) {
  PreferenceRecord r;
  set_default_preference_record(r);
  r.version = GetParam().version;
  r.session_days = GetParam().session_days;
  r.byte654 = 0;
  r.memory_percent = 55;
  r.preserve_transparency = 1;
  preference_record() = r;
  save_preference_records();
  preference_record() = PreferenceRecord{};
  load_preference_record();
  const PreferenceRecord& loaded = preference_record();
  EXPECT_EQ(+loaded.memory_percent, GetParam().kept ? 55 : 80);
  EXPECT_EQ(loaded.version, GetParam().kept ? GetParam().version : 9);
  EXPECT_EQ(loaded.session_days, GetParam().kept && GetParam().session_days ? GetParam().session_days : 1);
  EXPECT_EQ(loaded.byte654, 1);
  EXPECT_EQ(preserve_transparency_on(), GetParam().kept);
}

// The three layer options switched on stay on in the next run: the switches keep them in the
// preference record, and the record read at start-up hands them back to the layers.
TEST_F(PreferencesTest, TheLayerOptionsSurviveARestart) {
  set_default_preference_record(preference_record());
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    set_pick_up_underlying_color(0, on);
    set_preserve_transparency(0, on);
    set_auto_select_layer(0, on);
    EXPECT_EQ(pick_up_underlying_color_on(), on);
    EXPECT_EQ(preserve_transparency_on(), on);
    EXPECT_EQ(auto_select_layer_on(), on);
    save_preference_records();
    preference_record() = PreferenceRecord{};
    layer_pick_up_underlying = on ? 0 : 1;
    layer_preserve_transparency = on ? 0 : 1;
    layer_commands_state().auto_select_layer = on ? 0 : 1;
    load_preference_record();
    apply_stored_layer_options();
    EXPECT_EQ(layer_pick_up_underlying, on ? 1 : 0);
    EXPECT_EQ(layer_preserve_transparency, on ? 1 : 0);
    EXPECT_EQ(layer_commands_state().auto_select_layer, on ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, StoredPreferences,
                         ::testing::Values(StoredCase{9, 3, true}, StoredCase{10, 0, true}, StoredCase{8, 3, false}));

TEST_F(PreferencesTest, WronglySizedRecordIsReplaced) {
  std::string small(100, '\x09');
  store(kPreferenceType, kPreferenceId, small.data(), 100);
  load_preference_record();
  EXPECT_EQ(stored_size(kPreferenceType, kPreferenceId), 712);
  EXPECT_EQ(+preference_record().memory_percent, 80);
}

struct OutOfRangeCase {
  const char* name;
  std::function<void(PreferenceRecord&)> damage;
  bool whole_record_replaced;  // false: only the bad value takes its default
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeRecord : public PreferencesTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

// Read from the file, a record is never read past its fields, bad values take their defaults
// (in the file too), and the engine is handed only the text the folder field holds.
TEST_P(OutOfRangeRecord, TakesItsDefaultsAndHandsTheEngineABoundedFolder) {
  PreferenceRecord defaults;
  set_default_preference_record(defaults);
  PreferenceRecord r = defaults;
  r.preserve_transparency = 1;
  GetParam().damage(r);
  store(kPreferenceType, kPreferenceId, &r, sizeof r);
  load_preference_record();
  const PreferenceRecord& loaded = preference_record();
  EXPECT_EQ(+loaded.memory_percent, 80);
  EXPECT_STREQ(loaded.temp_folder, defaults.temp_folder);
  EXPECT_EQ(preserve_transparency_on(), !GetParam().whole_record_replaced);
  const unsigned char* handed = RIP::engine_settings().temp_folder;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(handed + 1), handed[0]), defaults.temp_folder);
  // What the file holds now reads back without a change.
  const PreferenceRecord mended = loaded;
  preference_record() = PreferenceRecord{};
  load_preference_record();
  EXPECT_EQ(std::memcmp(&mended, &preference_record(), sizeof mended), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, OutOfRangeRecord,
    ::testing::Values(
        OutOfRangeCase{"AllBytesFF", [](PreferenceRecord& r) { std::ranges::fill(std::as_writable_bytes(std::span(&r, 1)), std::byte{0xFF}); }, true},
        OutOfRangeCase{"NoMemoryShare", [](PreferenceRecord& r) { r.memory_percent = 0; }, false},
        OutOfRangeCase{"HugeMemoryShare", [](PreferenceRecord& r) { r.memory_percent = INT32_MAX; }, false},
        OutOfRangeCase{"NegativeMemoryShare", [](PreferenceRecord& r) { r.memory_percent = -40; }, false},
        OutOfRangeCase{"MissingTempFolder",
                       [](PreferenceRecord& r) {
                         std::memset(r.temp_folder, 0, sizeof r.temp_folder);
                         std::strcpy(r.temp_folder, "/no/such/scratch/disk/");
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that cannot be written (here the name the layer writes beside the file is taken by a
// folder, which no one can write over) leaves the file as it was and is told once.
TEST_F(PreferencesTest, AFailedSaveIsToldOnceAndTheEarlierFileStaysWhole) {
  load_preference_record();
  const std::string file = dir + "/Settings.rsr";
  const std::string before = tbxtest::read_file(file);
  ASSERT_FALSE(before.empty());
  std::filesystem::create_directory(file + ".tmp");
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  preference_record().memory_percent = 42;
  save_preference_records();
  save_preference_records();  // a second failure says nothing more (no answer is left for it)
  save_preference_resources();
  std::filesystem::remove(file + ".tmp");
  int told = 0;
  for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
    if (shown.text.find("could not be saved in " + dir) != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(tbxtest::read_file(file), before);
}

TEST_F(PreferencesTest, StoredShapeRecordIsAppliedWithItsFlagsMended) {
  ShapePreferenceRecord shape;
  set_default_shape_preferences(shape);
  shape.flags = (30u << 20) | (40u << 26) | 0x1;  // impossible fields, neither bit 1 nor 2
  shape.value50 = 3;
  shape.value52 = 5;
  shape.opacity32 = 0x12345678;
  shape_preference_record() = shape;
  default_shape_template().fill_colour = 0x00ABCDEF;  // what the prototype held before
  tbx_select_resource_file(g_contents_file);
  load_shape_preferences();  // nothing stored yet: defaults, not applied
  EXPECT_EQ(default_shape_template().fill_colour, 0x00ABCDEFu);
  EXPECT_EQ(shape_preference_record().flags, 2u);
  EXPECT_EQ(stored_size(kShapePreferenceType, kShapePreferenceId), 62);

  tbx_select_resource_file(g_contents_file);
  TbxHandle h = tbx_find_resource_in_current_file(kShapePreferenceType, kShapePreferenceId);
  ASSERT_NE(h, nullptr);
  tbx_detach_resource(h);
  tbx_free_handle(h);
  // Stored in memory order here, converted to stored order by the flipper on the way out.
  store(kShapePreferenceType, kShapePreferenceId, &shape, sizeof shape);
  load_shape_preferences();
  // New shapes take the stored attributes, with the impossible fields cleared.
  ::shape& prototype = default_shape_template();  // the record above is named shape
  EXPECT_EQ(prototype.flags, 0x3u);
  EXPECT_EQ(shape_cap_join(prototype), 0x53);
  EXPECT_EQ(shape_fill_opacity(prototype), 0x5678);
  EXPECT_EQ(shape_miter_limit(prototype), 0x70000u);
  EXPECT_EQ(prototype.fill_colour, static_cast<uint32_t>(shape.value24));
}

TEST_F(PreferencesTest, LibraryRecordIsResetButNotStoredWhenUnusable) {
  std::memset(&library_preference_record(), 'x', sizeof(LibraryPreferenceRecord));
  std::string small(10, 'a');
  store(kLibraryPreferenceType, kLibraryPreferenceId, small.data(), 10);
  load_library_preference_record();
  EXPECT_EQ(library_preference_record().library_paths[6][0], 0);
  EXPECT_EQ(stored_size(kLibraryPreferenceType, kLibraryPreferenceId), -1);

  std::strcpy(library_preference_record().library_paths[2], "/home/u/looks.rsr");
  save_preference_records();
  std::memset(&library_preference_record(), 0, sizeof(LibraryPreferenceRecord));
  load_library_preference_record();
  EXPECT_STREQ(library_preference_record().library_paths[2], "/home/u/looks.rsr");
}

// The paper library's whole path has a record of its own: the seven remembered paths keep the
// size other runs read them at, and a path that runs past its field names no file.
TEST_F(PreferencesTest, ThePaperLibraryPathIsKeptInARecordOfItsOwn) {
  std::string unterminated(kLibraryEntrySize, 'p');
  store(kLibraryPreferenceType, kPaperLibraryPathId, unterminated.data(), kLibraryEntrySize);
  std::strcpy(paper_library_path_record().path, "/home/u/Older Papers");
  load_library_preference_record();
  EXPECT_EQ(paper_library_path_record().path[0], 0);

  std::memset(&library_preference_record(), 0, sizeof(LibraryPreferenceRecord));
  std::strcpy(paper_library_path_record().path, "/home/u/Studio Papers");
  save_preference_records();
  EXPECT_EQ(stored_size(kLibraryPreferenceType, kLibraryPreferenceId), 3598);
  EXPECT_EQ(stored_size(kLibraryPreferenceType, kPaperLibraryPathId), kLibraryEntrySize);
  std::memset(&paper_library_path_record(), 0, sizeof(PaperLibraryPathRecord));
  load_library_preference_record();
  EXPECT_STREQ(paper_library_path_record().path, "/home/u/Studio Papers");
}

TEST_F(PreferencesTest, ResourcesLoadOnlyWhenTheTileMemoryCanHoldThem) {
  std::string data(64, 'd');
  store(fourcc("PIKT"), 900, data.data(), 64);
  tbx_select_resource_file(g_contents_file);
  TbxHandle small = load_resource_within_tile_memory(fourcc("PIKT"), 900);
  EXPECT_EQ(small == nullptr, !IRIP::GetTileManager().memory_prep(64));
  EXPECT_EQ(load_resource_within_tile_memory(fourcc("PIKT"), 901), nullptr);
}

}  // namespace

namespace {

TEST_F(PreferencesTest, LowColourDrawingFollowsTheFlagOrTheDisplay) {
  load_preference_record();  // defaults: flag clear, a full-colour display
  EXPECT_EQ(tbx_option_word(1) & 0x1054u, 0x14u);
  preference_record().flags68 |= 0x20;
  save_preference_records();
  load_preference_record();
  EXPECT_EQ(tbx_option_word(1) & 0x1054u, 0x1014u);
  preference_record().flags68 &= static_cast<uint16_t>(~0x20);
  save_preference_records();
  get_screen_geometry().low_colour_display = 1;
  load_preference_record();
  EXPECT_EQ(tbx_option_word(1) & 0x1054u, 0x1014u);
  get_screen_geometry().low_colour_display = 0;
}

TEST_F(PreferencesTest, QuitStoresTheUndoLevelsAndBothRecords) {
  int16_t levels = undo_levels;
  set_undo_levels(12);
  save_preference_resources();
  tbx_select_resource_file(g_contents_file);
  TbxHandle stored = tbx_find_resource_in_current_file(0x554E5052, 0);  // 'UNPR'
  ASSERT_NE(stored, nullptr);
  tbx_load_resource_data(stored);
  EXPECT_EQ(tbx_resource_data_size(stored), 1);
  EXPECT_EQ(static_cast<unsigned char>(**stored), 12);
  EXPECT_EQ(stored_size(0x42525351, 2), 712);   // 'BRSQ'
  EXPECT_EQ(stored_size(0x504C4942, 2), 3598);  // 'PLIB'
  set_undo_levels(levels);
}

// A record stored under a new (type, id) reaches the file as the record itself: the file flips
// its copy by the counts inside it, so those must already be the record's when it is added.
std::vector<uint8_t>& flipped_on_add() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

int capturing_flipper(int direction, int16_t type_index, int32_t byte_count, void* data) {
  if (direction == 0 && type_index >= 0 && type_index < kFlipperTypeCount &&
      kFlipperTypeList[type_index] == 0x504C4F43 && flipped_on_add().empty()) {  // 'PLOC'
    const auto* b = static_cast<const uint8_t*>(data);
    flipped_on_add().assign(b, b + byte_count);
  }
  return flipper_callback(direction, type_index, byte_count, data);
}

TEST_F(PreferencesTest, ANewRecordIsWhatTheFileFlipsWhenItIsAdded) {
  static TbxInitRecord capturing;
  capturing.resourceFlipper = capturing_flipper;
  capturing.flipperTypeList = kFlipperTypeList;
  tbxtest::install_hand_over(&capturing);
  // A stale block of the same size, full of ones, is what a fresh handle may well reuse.
  std::vector<uint8_t> record(34 + 492, 0);
  record[0] = 7;
  record[2] = 1;  // one entry
  record[34] = 3;
  TbxHandle stale = tbx_alloc_handle(static_cast<int32_t>(record.size()));
  std::memset(*stale, 0xFF, record.size());
  tbx_free_handle(stale);
  flipped_on_add().clear();
  store_preference_resource(0x504C4F43, 2, record.data(), static_cast<int32_t>(record.size()));
  ASSERT_EQ(flipped_on_add().size(), record.size());
  EXPECT_EQ(flipped_on_add(), record);
  EXPECT_EQ(read_preference_resource(0x504C4F43, 2), record);
}

// The document grid travels with the preference records, in the contents manager's own
// preference file.
TEST_F(PreferencesTest, TheGridIsStoredAtQuitAndReadWithTheRecords) {
  tbxtest::remove_tree(preference_file_path());
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  current_grid().spacing_x = 33.0f;
  current_grid().kind = 2;
  save_preference_resources();
  current_grid() = GridSettings{};
  load_preference_record();
  EXPECT_EQ(current_grid().spacing_x, 33.0f);
  EXPECT_EQ(current_grid().kind, 2);
  current_grid() = GridSettings{};
  save_preference_records();  // the plain store of the records writes it too
  current_grid().kind = 3;
  load_preference_record();
  EXPECT_EQ(current_grid().kind, 1);
  delete_contents_manager();
  current_grid() = GridSettings{};
}

}  // namespace

// A record that holds the volume chosen in the memory preferences ("/" here) puts the temp file
// in a folder the user can write, never at the volume's top, and keeps the name for older files.
TEST_F(PreferencesTest, AStoredVolumeHandsTheEngineAWritableFolderOnIt) {
  PreferenceRecord r;
  set_default_preference_record(r);
  std::memset(r.temp_folder, 0, sizeof r.temp_folder);
  std::strcpy(r.temp_folder, "/");
  store(kPreferenceType, kPreferenceId, &r, sizeof r);
  load_preference_record();
  EXPECT_STREQ(preference_record().temp_folder, "/");
  const unsigned char* handed = RIP::engine_settings().temp_folder;
  const std::string folder(reinterpret_cast<const char*>(handed + 1), handed[0]);
  EXPECT_NE(folder, "/");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

std::vector<int16_t> g_told;
std::string g_told_name;
void record_told(int16_t, int16_t item, const unsigned char* name) {
  g_told.push_back(item);
  g_told_name = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// A scratch folder that cannot be made is told at once with the temp-file message, naming the
// file that could not go there.
TEST_F(PreferencesTest, AScratchFolderThatCannotBeMadeIsTold) {
  load_preference_record();
  tbxtest::write_file(dir + "/taken", "a file, not a folder");
  const std::string folder = dir + "/taken/scratch/";
  std::memset(preference_record().temp_folder, 0, sizeof preference_record().temp_folder);
  std::strcpy(preference_record().temp_folder, folder.c_str());
  g_told.clear();
  set_startup_message_proc(record_told);
  hand_scratch_folder_to_engine(true);
  hand_scratch_folder_to_engine(false);  // at start-up the engine's own report stays the one
  set_startup_message_proc(nullptr);
  EXPECT_EQ(g_told, std::vector<int16_t>{603});
  const std::string named = g_told_name;
  EXPECT_EQ(named.rfind(folder, 0), 0u) << named;
  EXPECT_GT(named.size(), folder.size());
}

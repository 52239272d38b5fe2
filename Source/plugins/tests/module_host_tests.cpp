// The host of third-party modules with the test modules built beside these tests (an inverting
// filter and its failing, stopping and questioning variants, an acquire module, an export module):
// discovery from the chosen plug-in folder, the menus, a filter run on a selection and its undo,
// the error, cancel and host-question paths with what the user is told, an acquire into a new
// document and an export of the visible image. The callbacks' arithmetic and the bridge's pixel
// conversions are checked on their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/tests/document_window_test.h"
#include "QZFile.h"
#include "kernel_memory.h"
#include "plugins/modules/module_bridge.h"
#include "plugins/modules/module_callbacks.h"
#include "plugins/modules/module_list.h"
#include "plugins/modules/module_menus.h"
#include "plugins/modules/module_runs.h"
#include "plugins/plugin_filter_script.h"
#include "plugins/plugin_runs.h"
#include "plugins/plugin_host.h"
#include "program_alerts.h"
#include "selection/shape_selections.h"
#include "tbx_menu.h"

namespace {

namespace fs = std::filesystem;

// Height and width differ, so swapped coordinates show up in the checks. Both are small enough for
// the fixture's colour ramp: the largest red is 11 * 20 = 220 and the largest green 7 * 30 = 210,
// each within one byte.
constexpr int16_t kHeight = 8, kWidth = 12;
constexpr char kFeatureMessage[] = "This plug-in requires Photoshop to run.";

// The iterator hands each handle over to the caller, who must delete it. The name is copied out
// first, and next() runs after the delete, so it must not depend on the handle it gave before.
std::vector<std::string> names_of(uint32_t mask) {
  std::vector<std::string> names;
  ThirdPartyModuleIterator it(mask);
  for (ThirdPartyModuleHandle* h = it.first(); h; h = it.next()) {
    names.push_back(h->record->name);
    delete h;
  }
  return names;
}

// The menu call fills a Pascal string: byte 0 holds the length and the text starts at byte 1. A
// length byte reaches at most 255, so 256 bytes hold the longest text.
std::string menu_text(TbxMenuHandle menu, int16_t item) {
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Gives each test its own plug-in folder filled with the test modules, a freshly loaded host and a
// document with a known colour at every position. The host's lists, menus and run records are
// reached through free functions and shared by the whole process, so they are reset on both sides
// of a test.
class ModuleHost : public effectstest::DocumentWindowTest {
 protected:
  ModuleHost() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}

  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    // The process number keeps test programs running at the same time apart. Tests in one process
    // share the path, so anything left there is removed before the folder is built.
    root_ = fs::temp_directory_path() / ("brisal-modules-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "Plugins";
    fs::create_directories(folder_ / "More");
    for (const auto& e : fs::directory_iterator(BRISAL_TEST_MODULES)) {
      const std::string name = e.path().filename().string();
      // The export module lies one folder down: the folder walk goes into sub-folders.
      const fs::path to = (name.rfind("Export", 0) == 0 ? folder_ / "More" : folder_) / name;
      // Only files ending in .d stay behind. The .rsr file that stands beside a module is copied
      // with it.
      if (e.path().extension() != ".d") fs::copy_file(e.path(), to);
    }
    // Comes after the copying, because the module list is filled from what lies in the folder at
    // this moment.
    load_module_plugins(folder_.string() + "/");
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        // Red grows with the column and green with the row, so every pixel is unique and a shifted
        // or transposed result cannot pass. At v = 2, h = 3 the value is 0xFF3C3C40.
        const uint32_t value = 0xFF000000u | static_cast<uint32_t>(h * 20) << 16 | static_cast<uint32_t>(v * 30) << 8 | 0x40;
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    // The host is reset while the document and the module files still exist; the folder goes last.
    reset_plugin_host();
    DocumentWindowTest::TearDown();
    fs::remove_all(root_);
  }

  // Slot 1 belongs to the submenu whose ID is kModuleCategoryMenu + 1, the same ID that run_filter
  // passes.
  ModuleCategorySlot& test_filters() { return module_menus().slots[1]; }
  // The item number of the filter in its submenu.
  int16_t filter_item(const std::string& name) {
    // Menu items count from 1, which leaves 0 to mean that no filter has this name.
    int16_t n = 1;
    for (PluginEntry* e = test_filters().list.first; e; e = e->next, ++n)
      if (e->module_handle->record->name == name) return n;
    return 0;
  }
  // The record stays owned by the list. The result is null for an unknown name, and several
  // callers use it without a check, so a renamed test module must be renamed in them too.
  ThirdPartyModuleRecord* record_named(const std::string& name) {
    for (ThirdPartyModuleRecord* r : ThirdPartyModuleList())
      if (r->name == name) return r;
    return nullptr;
  }
  // The first argument selects the type of module: 0 for acquire, 1 for export and 2 for filter.
  // The menu ID then tells which category's submenu the item number refers to.
  int32_t run_filter(const std::string& name) {
    return invoke_plugin_command(2, filter_item(name), kModuleCategoryMenu + 1);
  }
  // Stored row by row, so the pixel at (v, h) is found at index v * width + h.
  std::vector<uint32_t> pixels(picture* p) {
    std::vector<uint32_t> out;
    for (int16_t v = 0; v < p->height; ++v)
      for (int16_t h = 0; h < p->width; ++h) out.push_back(at(p, h, v));
    return out;
  }

  fs::path root_, folder_;
};

TEST_F(ModuleHost, TheModulesOfThePluginFolderAreFoundInDiscoveryOrderWithTheirProperties) {
  // Discovery order puts Invert ahead of the other filters; the submenu sorts them by name
  // instead. The mask selects the classes, so with the acquire class alone just the first two
  // names remain.
  EXPECT_EQ(names_of(kModuleClassesOffered),
            (std::vector<std::string>{"Test Image", "Test CMYK Image", "Invert", "Fail to Start", "Stop at Once",
                                      "Ask the Host", "Test Writer"}));
  EXPECT_EQ(names_of(kModuleClassAcquire), (std::vector<std::string>{"Test Image", "Test CMYK Image"}));
  ThirdPartyModuleRecord* invert = record_named("Invert");
  ASSERT_NE(invert, nullptr);
  EXPECT_EQ(invert->kind, kModuleKindFilter);
  EXPECT_EQ(invert->category, "Test Filters");
  EXPECT_EQ(invert->entry_name, "InvertEntry");
  EXPECT_EQ(invert->image_modes, kModuleModesRGB);
  EXPECT_EQ(invert->menu_classes, kModuleClassFilter);
  EXPECT_EQ(invert->path, (folder_ / "Invert.8bf").string());
  // Four property lists of one file: four records sharing it.
  EXPECT_EQ(record_named("Ask the Host")->path, invert->path);
  // A filter without image modes takes RGB and keeps the default case table.
  ThirdPartyModuleRecord* stop = record_named("Stop at Once");
  EXPECT_EQ(stop->image_modes, kModuleModesRGB);
  EXPECT_EQ(stop->filter_cases[0].input_handling, 1);
  EXPECT_EQ(stop->filter_cases[3].input_handling, 0);
  EXPECT_EQ(stop->filter_cases[5].output_handling, 1);
  // Discovery runs no module: the records are valid and nothing was resolved yet.
  EXPECT_TRUE(invert->valid);
  // A module's code is brought in for a run and not before, so a module that is merely listed
  // costs nothing and cannot act.
  EXPECT_EQ(invert->resolve_count, 0);
  EXPECT_EQ(invert->library, nullptr);
}

TEST_F(ModuleHost, OnlyModuleFilesOfTheChosenFolderAreLoadedAndDuplicatesAreDropped) {
  const size_t before = ThirdPartyModuleList().size();
  // The same module again under another name: every plug-in it declares is a duplicate.
  fs::copy_file(folder_ / "Invert.8bf", folder_ / "Again.8bf");
  // The copy gets its .rsr file as well, which makes it a complete module that differs from the
  // first in its file name alone.
  fs::copy_file(folder_ / "Invert.rsr", folder_ / "Again.rsr");
  register_module_file((folder_ / "Again.8bf").string());
  EXPECT_EQ(ThirdPartyModuleList().size(), before);
  // A module outside the chosen folder is never loaded, even by its full path.
  fs::create_directories(root_ / "Elsewhere");
  fs::copy_file(folder_ / "Invert.8bf", root_ / "Elsewhere" / "Other.8bf");
  fs::copy_file(folder_ / "Invert.rsr", root_ / "Elsewhere" / "Other.rsr");
  register_module_file((root_ / "Elsewhere" / "Other.8bf").string());
  // This path begins with the chosen folder but leaves it through "..", so comparing the start of
  // the text would not be enough to refuse it.
  register_module_file((folder_ / ".." / "Elsewhere" / "Other.8bf").string());
  EXPECT_EQ(ThirdPartyModuleList().size(), before);
  // Of the extensions, only the ten spellings count.
  fs::copy_file(folder_ / "Invert.8bf", folder_ / "Mixed.8Bf");
  // The unique_ptr owns the file object and the vector only borrows it, so the object has to
  // outlive the registration call.
  std::unique_ptr<TQZFile> mixed(TQZFile::Create(TQZStringUTF8((folder_ / "Mixed.8Bf").string())));
  std::vector<TQZFile*> files{mixed.get()};
  // A list in which no file is acceptable is reported as a failure, not passed over in silence.
  EXPECT_EQ(register_module_files(files, kModuleClassesOffered), kModuleGeneralFailure);
  EXPECT_EQ(ThirdPartyModuleList().size(), before);
}

TEST_F(ModuleHost, FiltersStandInTheirCategorySubmenuInNameOrderAndTheOthersInTheirLists) {
  ModuleCategorySlot& slot = test_filters();
  ASSERT_NE(slot.menu, nullptr);
  // All four filters fall into one category, so its submenu ID is also the highest one handed out.
  EXPECT_EQ(module_menus().highest_id, kModuleCategoryMenu + 1);
  EXPECT_EQ(reinterpret_cast<TbxMenuRecord*>(*slot.menu)->menuID, kModuleCategoryMenu + 1);
  ASSERT_EQ(tbx_count_menu_items(slot.menu), 4);
  EXPECT_EQ(menu_text(slot.menu, 1), "Ask the Host|Invoke Filter Plugin");
  EXPECT_EQ(menu_text(slot.menu, 2), "Fail to Start|Invoke Filter Plugin");
  EXPECT_EQ(menu_text(slot.menu, 3), "Invert|Invoke Filter Plugin");
  EXPECT_EQ(menu_text(slot.menu, 4), "Stop at Once|Invoke Filter Plugin");
  // Masked, so other option bits may be set on the item without failing the check.
  EXPECT_EQ(tbx_get_item_options(slot.menu, 3) & kModuleMenuItemOption, kModuleMenuItemOption);
  // The list stands in the menu's order.
  EXPECT_EQ(filter_item("Ask the Host"), 1);
  EXPECT_EQ(filter_item("Stop at Once"), 4);
  int n = 0;
  // Counts by walking the linked list, and checks on the way that each entry is marked as a
  // module.
  for (PluginEntry* e = acquire_plugin_list().first; e; e = e->next, ++n) EXPECT_EQ(e->module_flag, 1);
  EXPECT_EQ(n, 2);
  ASSERT_NE(export_plugin_list().first, nullptr);
  EXPECT_EQ(export_plugin_list().first->module_handle->record->name, "Test Writer");
  // An entry past the list runs nothing; an unknown type is refused.
  EXPECT_EQ(invoke_plugin_command(2, 9, kModuleCategoryMenu + 1), -1);
  EXPECT_EQ(invoke_plugin_command(3, 1, 0), 1);
}

TEST_F(ModuleHost, AFilterInvertsTheSelectedRectangleRecordsItsRunAndIsUndone) {
  // The order is top, left, bottom, right, with bottom and right outside the selection: rows 2 to
  // 5 and columns 3 to 8, or 24 pixels. Four different numbers expose mixed-up fields.
  const ShortRect selected{2, 3, 6, 9};
  make_rectangle_selection(c, selected, kCombineNew);
  const std::vector<uint32_t> before = pixels(c);
  ASSERT_EQ(run_filter("Invert"), 0);
  // The record given to the module can still be read after the run. Its filterRect and floatCoord
  // follow the selection, while imageSize describes the whole document.
  const FilterRecord& f = module_filter_record();
  EXPECT_EQ(f.filterCase, 1);
  EXPECT_EQ(f.filterRect.top, 2);
  EXPECT_EQ(f.filterRect.left, 3);
  EXPECT_EQ(f.filterRect.bottom, 6);
  EXPECT_EQ(f.filterRect.right, 9);
  EXPECT_EQ(f.floatCoord.v, 2);
  EXPECT_EQ(f.floatCoord.h, 3);
  EXPECT_EQ(f.imageSize.v, kHeight);
  EXPECT_EQ(f.imageSize.h, kWidth);
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) {
      const uint32_t was = before[static_cast<size_t>(v * kWidth + h)];
      const bool inside = v >= 2 && v < 6 && h >= 3 && h < 9;
      // The top byte is masked off on both sides, so only the colours are compared. At v = 2, h =
      // 3 the index is 2 * 12 + 3 = 27, and 0x3C3C40 must become 0xC3C3BF.
      EXPECT_EQ(at(c, h, v) & 0x00FFFFFF, inside ? ~was & 0x00FFFFFF : was & 0x00FFFFFF) << v << "," << h;
    }
  UndoRecord* saved = newest_undo_record(c);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->operation, kModuleFilterUndoKind);
  // The module's block is kept for its next run and recorded with the category and the name.
  ThirdPartyModuleRecord* r = record_named("Invert");
  ASSERT_NE(r->parameters, nullptr);
  EXPECT_EQ(GlobalSize(r->parameters), 4u);
  EXPECT_EQ(r->run_count, 1);
  // The library is null again, as it was before the first run: it is held only while the module is
  // running.
  EXPECT_EQ(r->library, nullptr);
  const auto records = recorded_words(kPluginFilterOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][0], 4);  // the block's size
  undo_last_operation(false);
  // Compares all 32 bits, unlike the check after the run, so the top byte has to be restored too.
  EXPECT_EQ(pixels(c), before);
}

TEST_F(ModuleHost, AReplayedRunTakesTheRecordedBlockAndAnEmptyOneShowsNoDialog) {
  // GlobalAlloc with GMEM_MOVEABLE returns a handle, not an address; the content is reached only
  // between GlobalLock and GlobalUnlock.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  *static_cast<int32_t*>(GlobalLock(block)) = 7;
  GlobalUnlock(block);
  // run_filter_module takes a handle where the menu command takes an item number, so the entry is
  // looked up in the list.
  PluginEntry* e = test_filters().list.first;
  while (e && e->module_handle->record->name != "Invert") e = e->next;
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(run_filter_module(e->module_handle, c, block), 0);
  // The parameters selector was not sent: the recorded block stands as it was given.
  EXPECT_EQ(e->module_handle->record->parameters, block);
  EXPECT_EQ(*static_cast<int32_t*>(GlobalLock(block)), 7);
  GlobalUnlock(block);
  // kModuleEmptyReplay stands for a recorded run without a block. Afterwards the record holds no
  // parameters, so the block from the replay above is not carried into a later run.
  ASSERT_EQ(run_filter_module(e->module_handle, c, kModuleEmptyReplay), 0);
  EXPECT_EQ(e->module_handle->record->parameters, nullptr);
}

TEST_F(ModuleHost, AFailedStartUndoesTheRunAndReturnsTheModulesError) {
  const std::vector<uint32_t> before = pixels(c);
  testkit::ProgramAlerts alerts;
  // The command's result is a 16-bit value, so the expected error is cut the same way before
  // comparing.
  EXPECT_EQ(run_filter("Fail to Start"), static_cast<int16_t>(kModuleMemFull));
  EXPECT_EQ(pixels(c), before);
  // A failed run must leave no undo step behind, or the user's next undo would appear to do
  // nothing.
  EXPECT_EQ(newest_undo_record(c), nullptr);
  // The host shows no message of its own here; the error reaches the caller through the return
  // value alone.
  EXPECT_TRUE(alerts.message_texts().empty());
  EXPECT_TRUE(recorded_words(kPluginFilterOpcode).empty());
  // The count covers completed runs, so a failed start does not raise it.
  EXPECT_EQ(record_named("Fail to Start")->run_count, 0);
}

TEST_F(ModuleHost, TheUserStoppingAFilterLeavesThePicture) {
  const std::vector<uint32_t> before = pixels(c);
  // A global flag carries the user's wish to stop. Setting it before the run makes the request
  // already pending when the filter starts.
  user_abort_requested = 1;
  EXPECT_EQ(run_filter("Stop at Once"), 0x0080);
  EXPECT_EQ(pixels(c), before);
  EXPECT_TRUE(recorded_words(kPluginFilterOpcode).empty());
  // The stop is not held against the next run.
  EXPECT_EQ(user_abort_requested, 0);
  EXPECT_EQ(run_filter("Invert"), 0);
}

TEST_F(ModuleHost, AQuestionTheHostDoesNotAnswerTellsTheUserAfterTheRun) {
  testkit::ProgramAlerts alerts({1});
  // The run itself succeeds; an unanswered question leads to a message, not to an error result.
  EXPECT_EQ(run_filter("Ask the Host"), 0);
  EXPECT_EQ(alerts.message_texts(), std::vector<std::string>{kFeatureMessage});
}

TEST_F(ModuleHost, AModuleReplacedOnDiskIsRefusedUntilItsStampsMatch) {
  ThirdPartyModuleRecord* r = record_named("Invert");
  // Flipping the lowest bit always yields a value different from the one recorded at discovery,
  // whatever that was.
  r->file_value_b ^= 1;
  const std::vector<uint32_t> before = pixels(c);
  EXPECT_EQ(run_filter("Invert"), 1);  // 0x80010001 cut to 16 bits
  EXPECT_EQ(pixels(c), before);
  // The refusal applies to this run only. The record stays valid, so the module is not struck from
  // the list.
  EXPECT_TRUE(r->valid);
}

TEST_F(ModuleHost, AnAcquireModuleOpensItsImageInANewDocument) {
  canvas* was = current_canvas;
  ASSERT_EQ(invoke_plugin_command(0, 1, 0), 0);
  canvas* made = current_canvas;
  ASSERT_NE(made, was);
  ASSERT_NE(made, nullptr);
  // The module's image is 6 by 4 and the fixture's document 12 by 8, so these sizes cannot come
  // from the old document.
  EXPECT_EQ(made->width, 6);
  EXPECT_EQ(made->height, 4);
  EXPECT_FLOAT_EQ(made->resolution, 150.0f);
  for (int16_t v = 0; v < 4; ++v)
    for (int16_t h = 0; h < 6; ++h)
      EXPECT_EQ(at(made, h, v) & 0x00FFFFFF, static_cast<uint32_t>(h * 40) << 16 | static_cast<uint32_t>(v * 60) << 8 | 0x22);
  EXPECT_EQ(module_acquire_record().wantFinalize, 1);
}

TEST_F(ModuleHost, AnAcquiredImageTheHostCannotTakeLeavesNoDocument) {
  canvas* was = current_canvas;
  // Item 2 is the CMYK module, since this list keeps discovery order. Sorting by name, as in the
  // filter submenu, would put it first.
  EXPECT_EQ(invoke_plugin_command(0, 2, 0), static_cast<int16_t>(kModuleModeNotSupported & 0xFFFF));
  EXPECT_EQ(current_canvas, was);
}

TEST_F(ModuleHost, AnExportModuleWritesTheVisibleImage) {
  // The module learns where to write from an environment variable. It runs inside this process, so
  // the variable must be set before the command and is removed afterwards.
  const fs::path written = root_ / "exported.bin";
  ::setenv("BRISAL_TEST_EXPORT_FILE", written.c_str(), 1);
  ASSERT_EQ(invoke_plugin_command(1, 1, 0), 0);
  ::unsetenv("BRISAL_TEST_EXPORT_FILE");
  std::ifstream in(written, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Four bytes of header and three per pixel: 4 + 8 * 12 * 3 = 292.
  ASSERT_EQ(bytes.size(), 4u + kHeight * kWidth * 3);
  // The header holds the height and then the width, each as 16 bits with the low byte first.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, kHeight);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, kWidth);
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) {
      // Pixels are interleaved after the header: v = 1, h = 2 starts at 4 + (12 + 2) * 3 = 46.
      const unsigned char* p = bytes.data() + 4 + (v * kWidth + h) * 3;
      EXPECT_EQ(p[0], h * 20);
      EXPECT_EQ(p[1], v * 30);
      EXPECT_EQ(p[2], 0x40);
    }
  EXPECT_EQ(module_export_record().planes, 3);
}

TEST_F(ModuleHost, AnExportModuleThatCannotWriteReportsItsError) {
  ::unsetenv("BRISAL_TEST_EXPORT_FILE");
  // The module's own error number comes back unchanged.
  EXPECT_EQ(invoke_plugin_command(1, 1, 0), -36);
}

// --- The callbacks and the bridge on their own ------------------------------------------------

TEST(ModuleCallbacks, ProgressIsScaledToSixteenBits) {
  // The scale is 65536 for the whole, so half gives 32768. As an int16_t that is negative; the
  // receiver has to read the bits as unsigned.
  EXPECT_EQ(module_progress_value(50, 100), static_cast<int16_t>(32768));
  // The full amount would be 65536, one more than 16 bits hold, so it is capped at 0xFFFF.
  EXPECT_EQ(module_progress_value(100, 100), static_cast<int16_t>(0xFFFF));
  // 5000000 * 65536 does not fit in 32 bits, so the factor is split: times 16 above, total shifted
  // by 12 below. The shift drops the remainder, 10000000 >> 12 = 2441, and the result is 32773,
  // not exactly half.
  EXPECT_EQ(module_progress_value(5000000, 10000000), static_cast<int16_t>(5000000 * 16 / (10000000 >> 12)));
  // The middle range splits the factor as 256 and a shift by 8: 12800000 / 390 = 32820. A change
  // of these thresholds or shifts alters the rounding.
  EXPECT_EQ(module_progress_value(50000, 100000), static_cast<int16_t>(50000 * 256 / (100000 >> 8)));
}

TEST(ModuleCallbacks, ColoursConvertBetweenTheSpacesTheHostKnows) {
  ColorServicesProc convert = module_color_services_proc();
  struct Case {
    int16_t from, to;
    int16_t in[4];
    int16_t out[4];
  };
  // Gray 100 becomes black 255 - 100 = 155. RGB to CMYK takes complements and sets black to 0,
  // ignoring the fourth input; the way back ignores black 40 likewise. The weighted gray is 15350
  // / 100 = 153. Equal red, green and blue have no hue or saturation. Lab receives the numbers
  // unchanged, and HSL gets four zeros, yet both calls return 0.
  const Case cases[] = {
      {kColorSpaceGray, kColorSpaceCMYK, {100, 0, 0, 0}, {0, 0, 0, 155}},
      {kColorSpaceCMYK, kColorSpaceGray, {0, 0, 0, 200}, {55, 0, 0, 0}},
      {kColorSpaceRGB, kColorSpaceCMYK, {10, 20, 30, 9}, {245, 235, 225, 0}},
      {kColorSpaceRGB, kColorSpaceGray, {100, 200, 50, 0}, {(30 * 100 + 59 * 200 + 11 * 50) / 100, 0, 0, 0}},
      {kColorSpaceCMYK, kColorSpaceRGB, {10, 20, 30, 40}, {245, 235, 225, 0}},
      {kColorSpaceGray, kColorSpaceRGB, {77, 0, 0, 0}, {77, 77, 77, 0}},
      {kColorSpaceRGB, kColorSpaceHSB, {90, 90, 90, 0}, {0, 0, 90, 0}},
      {kColorSpaceRGB, kColorSpaceLab, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {kColorSpaceRGB, kColorSpaceHSL, {1, 2, 3, 4}, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    ColorServicesInfo info{};
    info.selector = kConvertColor;
    info.sourceSpace = k.from;
    info.resultSpace = k.to;
    // The conversion works in place: the result overwrites the four input components.
    std::copy(k.in, k.in + 4, info.colorComponents);
    EXPECT_EQ(convert(&info), 0);
    // Vectors compare by content and print all four values on failure; plain arrays would be
    // compared by address.
    EXPECT_EQ(std::vector<int16_t>(info.colorComponents, info.colorComponents + 4), std::vector<int16_t>(k.out, k.out + 4))
        << k.from << " to " << k.to;
  }
  // Pure red goes to hue 0 and back.
  ColorServicesInfo red{};
  red.selector = kConvertColor;
  red.sourceSpace = kColorSpaceRGB;
  red.resultSpace = kColorSpaceHSB;
  red.colorComponents[0] = 255;
  convert(&red);
  EXPECT_EQ(red.colorComponents[0], 0);
  EXPECT_EQ(red.colorComponents[1], 255);
  EXPECT_EQ(red.colorComponents[2], 255);
  // The components still hold the hue, saturation and brightness just computed, so this second
  // call completes the round trip.
  red.sourceSpace = kColorSpaceHSB;
  red.resultSpace = kColorSpaceRGB;
  convert(&red);
  EXPECT_EQ(red.colorComponents[0], 255);
  EXPECT_EQ(red.colorComponents[1], 0);
  EXPECT_EQ(red.colorComponents[2], 0);
}

TEST(ModuleCallbacks, BuffersOfAnotherRunAreNeitherLockedNorFreed) {
  BufferProcs procs;
  fill_buffer_procs(nullptr, &procs);
  ModuleBufferID mine = nullptr;
  ASSERT_EQ(procs.allocateProc(16, &mine), 0);
  EXPECT_NE(procs.lockProc(mine, 0), nullptr);
  procs.unlockProc(mine);
  // With nowhere to store the new buffer's ID, the call has to fail instead of writing through
  // null.
  EXPECT_EQ(procs.allocateProc(16, nullptr), -1);
  HGLOBAL foreign = GlobalAlloc(GMEM_MOVEABLE, 16);
  fill_buffer_procs(nullptr, &procs);  // a new run: the range starts again
  EXPECT_EQ(procs.lockProc(foreign, 0), nullptr);
  // A buffer from the run before counts as foreign too, even though its memory is still allocated.
  EXPECT_EQ(procs.lockProc(mine, 0), nullptr);
  procs.freeProc(foreign);
  EXPECT_EQ(GlobalSize(foreign), 16u);  // still there
  GlobalFree(foreign);
  // The buffer was allocated in the earlier run and the new one does not recognise it, so it is
  // freed directly.
  GlobalFree(mine);
}

// A layer's pixels as a filter's bridge hands them out and takes them back.
class ModuleBridgeRequests : public effectstest::DocumentWindowTest {
 protected:
  ModuleBridgeRequests() : DocumentWindowTest(4, 6, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The layer covers the document in one colour, and the first pixel then gets another. Every
    // byte differs between the two colours, so a wrong position or channel is visible.
    l = add_layer(0, 0, 4, 6, 0x80102030);
    ASSERT_NE(l, nullptr);
    const uint32_t first = 0x40A0B0C0;
    l->plane_database(plane_colour)->pb_put(0, 0, 1, &first);
    setup_module_bridge(&b, ModuleRunKind::filter, c, l->plane_database(plane_colour), l->plane_database(plane_colour), l);
    ASSERT_EQ(b.operations->begin(&b), 0);
  }
  void TearDown() override {
    // The bridge refers to the layer and its plane, so it is disposed of before the document goes
    // away.
    b.operations->dispose(&b);
    DocumentWindowTest::TearDown();
  }
  // A request of one row from left to right, the planes lo to hi interleaved.
  void request(int16_t kind, int32_t left, int32_t right, int16_t lo, int16_t hi) {
    ModulePixelMapDesc& q = b.request;
    // Clearing the whole request drops the data pointer of any earlier one, so a test that brings
    // its own buffer must set it after this call.
    q = ModulePixelMapDesc{};
    q.kind = kind;
    q.top = 0, q.bottom = 1, q.left = left, q.right = right;
    q.width = right - left;
    q.height = 1;
    q.column_bytes = hi - lo + 1;
    // Rows are padded to a multiple of four bytes: two pixels of one byte give (2 + 3) & ~3 = 4.
    q.row_bytes = (q.width * q.column_bytes + 3) & ~3;
    set_request_planes(&b, lo, hi, 0, 0, false);
  }
  // Leaves out the padding at the end of the row, which is right only because a request here is a
  // single row.
  std::vector<uint8_t> bytes() const {
    return std::vector<uint8_t>(b.request.data, b.request.data + b.request.width * b.request.column_bytes);
  }
  layer* l = nullptr;
  ModuleImageBridge b;
};

TEST_F(ModuleBridgeRequests, PixelsLeftOfTheImageTakeTheDummyValueAndTheRestTheDocuments) {
  // Columns -2 and -1 lie outside the image, columns 0 and 1 inside. For the inner two the fourth
  // byte is 255 - 0x40 = 0xBF and 255 - 0x80 = 0x7F.
  request(kModuleRequestInput, -2, 2, 0, 3);
  b.direct = 1;
  ASSERT_EQ(b.operations->transfer(&b), 0);
  // Red, green, blue and the transparency mask (255 opaque): the fourth byte is handed out
  // complemented.
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xA0, 0xB0, 0xC0, 0xBF,
                                           0x10, 0x20, 0x30, 0x7F}));
}

TEST_F(ModuleBridgeRequests, AMaskRequestGivesTheComplementOfTheFourthByte) {
  // One plane, so a pixel takes one byte and the two results stand side by side.
  request(kModuleRequestMask, 0, 2, 0, 0);
  b.direct = 1;
  ASSERT_EQ(b.operations->transfer(&b), 0);
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{0xBF, 0x7F}));
}

TEST_F(ModuleBridgeRequests, WritingOneChannelKeepsTheOthersOfTheDocument) {
  request(kModuleRequestOutput, 0, 2, 0, 0);
  // Two pixels and two bytes of padding, matching the request's row length of four.
  uint8_t red[4] = {0x11, 0x22, 0, 0};
  b.request.data = red;
  b.direct = 0;
  ASSERT_EQ(b.operations->transfer(&b), 0);
  EXPECT_EQ(at(l, 0, 0), 0x4011B0C0u);
  EXPECT_EQ(at(l, 1, 0), 0x80222030u);
  // The request ends before column 2, so the padding bytes must not reach this pixel.
  EXPECT_EQ(at(l, 2, 0), 0x80102030u);
}

}  // namespace

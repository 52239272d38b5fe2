// The weaving libraries over the shipped default library: the user's copy the run starts with,
// the selector it fills, switching to another library and back to the default one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "content/library_prompts.h"
#include "content/weaves/weave_library.h"
#include "content/weaves/weave_selector.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "effects/fill_settings.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "selection/paint_bucket.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"
#include "tile_engine_run.h"

namespace {

std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

const unsigned char* p(const char* text) {
  static unsigned char buffer[2][256];
  static int next = 0;
  unsigned char* b = buffer[next++ % 2];
  b[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(b + 1, text, b[0]);
  return b;
}

class WeaveLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    tbxtest::sandbox();
    folder_ = tbxtest::test_folder("weave-libraries-");
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    delete_contents_manager();
    ASSERT_TRUE(tiles_.start("weave_library_tests"));
    weave_library_item().SetFolder(TQZStringUTF8(std::string(BRISAL_DEFAULT_CONTENT) + "/"));
    // The start-up of the program makes the user's folders before any library opens.
    ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  }
  void TearDown() override {
    destroy_weave_selectors();
    replace_current_weave(nullptr);
    close_weaving_library();
    weaving_library_state() = WeavingLibraryState{};
    current_weave_state() = CurrentWeaveState{};
    weave_library_item() = BrisalContents{};
    delete_contents_manager();
    tiles_.stop();
  }
  std::string user_folder() const { return ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes(); }
  std::vector<std::string> cells() {
    std::vector<std::string> names;
    CWeaveSelector* s = weave_selector();
    for (int32_t i = 0; i < s->cell_count; ++i) names.push_back(text_of(s->GetCellName(i)));
    return names;
  }
  // Another library beside the user's copy, holding one weave, made current.
  void open_other_library() {
    FileLocation at;
    const std::string path = user_folder() + "Other Weaves";
    ASSERT_TRUE(tbx_path_to_file_location(path.c_str(), &at, nullptr) == kTbxNoErr ||
                tbx_path_to_file_location(path.c_str(), &at, nullptr) == kTbxFileNotFoundErr);
    WeaveDraft* w = new_default_weave();
    TbxHandle data = weave_to_resource(w);
    free_weave(w);
    ASSERT_TRUE(store_weave_in_library(false, p("Other Weaves"), at.volume, at.parentId, p("Stripes"), data));
    tbx_free_handle(data);
    ASSERT_TRUE(switch_weaving_library(p("Other Weaves"), at.volume, at.parentId));
    update_weave_icons();
    refresh_weave_selector();
  }

  plat::test::Desktop desktop_;
  riptest::TileEngineRun tiles_;
  // The program's resource file, which names the default library.
  testkit::ProgramAlerts resources_;
  std::string folder_;
};

TEST_F(WeaveLibraries, TheRunStartsWithTheUsersCopyOfTheShippedWeaves) {
  ASSERT_TRUE(open_startup_weaving_library());
  EXPECT_TRUE(std::filesystem::is_regular_file(user_folder() + "Brisal Weaves"));
  EXPECT_EQ(text_of(weaving_library_name()), "Brisal Weaves");
  EXPECT_EQ(cells(), (std::vector<std::string>{"Twill", "Plain Weave", "Herringbone", "Tartan", "Basket"}));
  // The first cell's weave is current, read from the library.
  EXPECT_EQ(text_of(current_weave_state().name), "Twill");
  ASSERT_NE(current_weave(), nullptr);
  EXPECT_EQ(current_weave()->threading_length, 400);
  select_weave_by_name(p("Tartan"));
  EXPECT_EQ(text_of(current_weave_state().name), "Tartan");
  EXPECT_EQ(current_weave()->warp_gap, 0);
  // The default library's file is the content item's: it counts as an open library.
  EXPECT_EQ(weaving_library_file(), weave_library_item().GetRefNum());
  EXPECT_TRUE(library_file_is_open(weaving_library_file()));
}

// Refilling the list (closing the workspace dialog, switching a library) keeps the weave as the
// user has it, its scale and fibre type and the fill source chosen since, while the library holds
// its entry as it was loaded; an entry changed since is loaded afresh.
TEST_F(WeaveLibraries, RefillingTheListKeepsTheCurrentWeaveUntilItsEntryChanges) {
  ASSERT_TRUE(open_startup_weaving_library());
  select_weave_by_name(p("Tartan"));
  const int32_t h_scale = current_weave_state().h_scale;
  const int16_t fiber = current_weave()->fiber_type;
  set_weave_h_scale(h_scale + 0x20000);
  apply_weave_h_scale();
  set_weave_fiber_type(fiber != kShadedFiber);
  set_bucket_fill_source(kFillWithGradient);
  WeaveDraft* changed = current_weave();
  const int16_t h_cell = current_weave_state().h_cell;

  refresh_weave_selector();
  EXPECT_EQ(text_of(weave_selector()->GetCellName(weave_selector()->selected_index)), "Tartan");
  EXPECT_EQ(current_weave(), changed);
  EXPECT_EQ(current_weave_state().h_scale, h_scale + 0x20000);
  EXPECT_EQ(current_weave_state().h_cell, h_cell);
  EXPECT_NE(current_weave()->fiber_type, fiber);
  EXPECT_EQ(fill_with_setting, kFillWithGradient);

  {
    ResFileScope scope(weaving_library_file());
    TbxHandle stored = tbx_find_named_resource_in_current_file(kWeaveResourceType, p("Tartan"));
    ASSERT_NE(stored, nullptr);
    tbx_load_resource_data(stored);
    WeaveDraft* w = weave_from_resource_data(reinterpret_cast<const uint8_t*>(*stored), tbx_get_handle_size(stored), p("Tartan"));
    ASSERT_NE(w, nullptr);
    w->warp_gap = static_cast<int16_t>(w->warp_gap + 1);
    TbxHandle data = weave_to_resource(w);
    free_weave(w);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(tbx_get_handle_size(data), tbx_get_handle_size(stored));
    std::memcpy(*stored, *data, static_cast<size_t>(tbx_get_handle_size(data)));
    tbx_free_handle(data);
    tbx_mark_resource_changed(stored);
    tbx_save_resource(stored);
    tbx_release_resource_memory(stored);
  }
  refresh_weave_selector();
  EXPECT_EQ(text_of(current_weave_state().name), "Tartan");
  EXPECT_NE(current_weave_state().h_scale, h_scale + 0x20000);
  EXPECT_EQ(current_weave()->fiber_type, fiber);
  EXPECT_EQ(current_weave()->warp_gap, 1);
  EXPECT_EQ(fill_with_setting, kFillWithWeave);
}

// The icons are drawn again after a script stores a weave in the current library and after the
// library mover changed it; the current weave keeps the scale the user gave it and did not save.
TEST_F(WeaveLibraries, DrawingMissingIconsKeepsTheCurrentWeaveAsTheUserHasIt) {
  const std::function<void()> kPaths[] = {
      [] {
        WeaveDraft* w = new_default_weave();
        TbxHandle data = weave_to_resource(w);
        free_weave(w);
        EXPECT_TRUE(store_weave_in_library(false, weaving_library_name(), weaving_library_volume(),
                                           weaving_library_folder(), p("Stripes"), data));
        tbx_free_handle(data);
      },
      [] {
        {
          // The mover brought Basket without its icon.
          ResFileScope scope(weaving_library_file());
          TbxHandle stored = tbx_find_named_resource_in_current_file(kWeaveResourceType, p("Basket"));
          ASSERT_NE(stored, nullptr);
          int16_t id = 0;
          tbx_read_resource_info(stored, &id, nullptr, nullptr);
          TbxHandle icon = tbx_find_resource_in_current_file(kWeaveIconType, id);
          ASSERT_NE(icon, nullptr);
          detach_and_free_resource(icon);
        }
        reload_weave_library();
      },
  };
  for (const auto& path : kPaths) {
    ASSERT_TRUE(open_startup_weaving_library());
    select_weave_by_name(p("Tartan"));
    const int32_t h_scale = current_weave_state().h_scale + 0x20000;
    set_weave_h_scale(h_scale);
    apply_weave_h_scale();
    WeaveDraft* changed = current_weave();
    path();
    EXPECT_EQ(current_weave(), changed);
    EXPECT_EQ(text_of(current_weave_state().name), "Tartan");
    EXPECT_EQ(current_weave_state().h_scale, h_scale);
    EXPECT_EQ(text_of(weave_selector()->GetCellName(weave_selector()->selected_index)), "Tartan");
    destroy_weave_selectors();
    replace_current_weave(nullptr);
    close_weaving_library();
  }
}

TEST_F(WeaveLibraries, TheDefaultLibraryCommandReplacesAnotherLibrary) {
  ASSERT_TRUE(open_startup_weaving_library());
  open_other_library();
  EXPECT_EQ(cells(), std::vector<std::string>{"Stripes"});
  std::strcpy(weaving_library_state().path, "/somewhere/Other Weaves");
  ASSERT_TRUE(open_default_weaving_library());
  EXPECT_EQ(text_of(weaving_library_name()), "Brisal Weaves");
  EXPECT_STREQ(weaving_library_state().path, "");
  EXPECT_EQ(weaving_library_file(), weave_library_item().GetRefNum());
  EXPECT_EQ(cells().size(), 5u);
}

TEST_F(WeaveLibraries, WithoutTheUsersCopyTheDefaultLibraryCommandChangesNothing) {
  ASSERT_TRUE(open_startup_weaving_library());
  open_other_library();
  std::filesystem::remove(user_folder() + "Brisal Weaves");
  const int16_t other = weaving_library_file();
  EXPECT_FALSE(open_default_weaving_library());
  EXPECT_EQ(text_of(weaving_library_name()), "Other Weaves");
  EXPECT_EQ(weaving_library_file(), other);
  EXPECT_EQ(weave_library_item().GetRefNum(), kNoResourceFile);
  EXPECT_FALSE(std::filesystem::exists(user_folder() + "Brisal Weaves"));
  EXPECT_EQ(cells(), std::vector<std::string>{"Stripes"});
}

// An empty name is refused with the name message, which has to fit it as well as a name that is
// too long; the dialog stays up and takes the next name.
TEST_F(WeaveLibraries, SaveWeaveRefusesAnEmptyNameWithAMessageThatFitsIt) {
  ASSERT_TRUE(open_startup_weaving_library());
  open_other_library();
  resources_.answer({1});  // the message
  testkit::DialogAnswer answer(desktop_, 4);
  answer.answer({{0, {}, {-1, -1}, 0, VK_BACK, L'\b'},  // the proposed name, selected whole, deleted
                 {1, {}},
                 {3, L"Mine"},
                 {1, {}}});
  save_weave();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(resources_.message_texts(), std::vector<std::string>{"A name needs at least 1 and at most 31 characters."});
  EXPECT_EQ(resources_.messages(), std::vector<int16_t>{kWeaveNameLengthError});
  EXPECT_EQ(cells(), (std::vector<std::string>{"Mine", "Stripes"}));
}

TEST_F(WeaveLibraries, AFileThatCannotBeOpenedKeepsTheLibraryAndSaysSo) {
  ASSERT_TRUE(open_startup_weaving_library());
  resources_.answer({1});
  EXPECT_FALSE(switch_weaving_library(p("No Such Weaves"), weaving_library_volume(), weaving_library_folder()));
  EXPECT_EQ(resources_.messages(), std::vector<int16_t>{kLibraryCannotOpenError});
  EXPECT_EQ(text_of(weaving_library_name()), "Brisal Weaves");
}

TEST_F(WeaveLibraries, OldLibraryNamesMapToTheCurrentOnesAndBack) {
  unsigned char out[256] = {};
  weaving_library_name_for_opening(p("Weaves"), out);
  EXPECT_EQ(text_of(out), "Brisal Weaves");
  weaving_library_name_for_recording(p("More Brisal Weaves"), out);
  EXPECT_EQ(text_of(out), "More Weaves");
  weaving_library_name_for_opening(p("Mine"), out);
  EXPECT_EQ(text_of(out), "Mine");
}

}  // namespace

// The gradient libraries over the shipped default library: the user's copy the run starts with
// and the selector it fills, choosing a gradient (its options with it), storing gradients that
// scripts carry, the icons kept paired, and the two script records playing against them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "commands/custom/CCustomPalCommand.h"
#include "content/contents_manager.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/library_prompts.h"
#include "desktop.h"
#include "effects/current_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_record.h"
#include "effects/gradients/gradient_records.h"
#include "effects/gradients/gradient_ramp.h"
#include "palettes/small_pixmap.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/library_item_recording.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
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

// A colour table of three colours, spirality 0.
TbxHandle three_colours() {
  TbxHandle h = tbx_alloc_handle_clear(colour_table_gradient_bytes(3));
  GradientRecord* g = gradient_of(h);
  g->kind = kGradientColourTable;
  g->type = 2;
  g->count = 3;
  g->angle = 1234;
  gradient_colours(g)[0] = 0xFF0000;
  gradient_colours(g)[1] = 0x00FF00;
  gradient_colours(g)[2] = 0x0000FF;
  return h;
}

class GradientLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    tbxtest::sandbox();
    folder_ = tbxtest::test_folder("gradient-libraries-");
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    delete_contents_manager();
    ASSERT_TRUE(tiles_.start("gradient_library_tests"));
    gradient_library_item().SetFolder(TQZStringUTF8(std::string(BRISAL_DEFAULT_CONTENT) + "/"));
    ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  }
  void TearDown() override {
    delete_gradient_selector();
    reset_gradient_state();
    close_gradient_library();
    gradient_state() = GradientState{};
    gradient_library_item() = BrisalContents{};
    delete_contents_manager();
    recording_embeds_library_items = 0;
    tiles_.stop();
  }
  std::string user_folder() const { return ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes(); }
  std::vector<std::string> cells() {
    std::vector<std::string> names;
    CGradSelector* s = CGradSelector::Instance();
    for (int32_t i = 0; i < s->cell_count; ++i) names.push_back(text_of(s->GetCellName(i)));
    return names;
  }
  FileLocation beside_user_copy(const char* name) {
    FileLocation at;
    const std::string path = user_folder() + name;
    tbx_path_to_file_location(path.c_str(), &at, nullptr);
    return at;
  }

  // The run's library open and its first gradient's angle turned on the dial, not saved.
  static constexpr int32_t kTurned = 102944 / 2;
  void start_with_sunset_turned() {
    ASSERT_TRUE(open_startup_gradient_library(""));
    ASSERT_EQ(text_of(current_gradient_name()), "Sunset");
    set_current_gradient_angle(kTurned);
  }

  plat::test::Desktop desktop_;
  riptest::TileEngineRun tiles_;
  testkit::ProgramAlerts resources_;
  std::string folder_;
};

TEST_F(GradientLibraries, TheRunStartsWithTheShippedGradientsAndTheFirstOneCurrent) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  EXPECT_TRUE(std::filesystem::is_regular_file(user_folder() + "Brisal Gradients"));
  EXPECT_EQ(text_of(gradient_library_name()), "Brisal Gradients");
  EXPECT_EQ(cells(), (std::vector<std::string>{"Sunset", "Sea", "Spectrum", "Fire", "Metal", "Grass"}));
  EXPECT_EQ(text_of(current_gradient_name()), "Sunset");
  ASSERT_NE(current_gradient_record(), nullptr);
  EXPECT_EQ(current_gradient_record()->kind, kGradientColourTable);
  EXPECT_EQ(current_gradient_record()->count, 5);
  EXPECT_EQ(gradient_colours(current_gradient_record())[4], 0xFFD54Fu);  // read back in memory order
  // A control-point gradient brings its type and angle into the options.
  select_gradient_in_selector(p("Fire"));
  EXPECT_EQ(text_of(current_gradient_name()), "Fire");
  EXPECT_EQ(current_gradient_record()->kind, kGradientControlPoints);
  EXPECT_EQ(gradient_points(current_gradient_record())[1].position, 22938);  // 0.35
  EXPECT_EQ(gradient_state().type, 2);
  EXPECT_EQ(gradient_state().angle, 102944);
  EXPECT_TRUE(library_file_is_open(gradient_library_refnum()));
}

TEST_F(GradientLibraries, AGradientStoredFromAScriptGetsAnIdAboveTheShippedOnesAndAnIcon) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  TbxHandle body = three_colours();
  PStr255 name = {};
  std::memcpy(name, p("Traffic"), 8);
  EXPECT_FALSE(install_gradient_in_library(true, gradient_library_name(), gradient_library_volume(),
                                           gradient_library_folder(), name, body));
  ASSERT_TRUE(install_gradient_in_library(false, gradient_library_name(), gradient_library_volume(),
                                          gradient_library_folder(), name, body));
  // A name the library holds already counts as installed and changes nothing.
  ASSERT_TRUE(install_gradient_in_library(false, gradient_library_name(), gradient_library_volume(),
                                          gradient_library_folder(), name, body));
  tbx_free_handle(body);
  EXPECT_EQ(cells().back(), "Traffic");
  EXPECT_EQ(cells().size(), 7u);
  {
    ResFileScope scope(gradient_library_refnum());
    TbxHandle stored = tbx_find_named_resource_in_current_file(kGradientResourceType, p("Traffic"));
    ASSERT_NE(stored, nullptr);
    int16_t id = 0;
    tbx_read_resource_info(stored, &id, nullptr, nullptr);
    EXPECT_GT(id, 1023);
    EXPECT_NE(tbx_find_resource_in_current_file(kGradientIconType, id), nullptr);
    tbx_release_resource_memory(stored);
  }
  // Chosen, its spirality 0 is read as 1.0 and written into the record.
  select_gradient_in_selector(p("Traffic"));
  EXPECT_EQ(text_of(current_gradient_name()), "Traffic");
  EXPECT_EQ(gradient_state().spirality, 0x10000);
  EXPECT_EQ(current_gradient_record()->spirality, 0x10000);
  EXPECT_EQ(gradient_state().type, 2);
}

TEST_F(GradientLibraries, AScriptsLibraryThatDoesNotExistIsMadeWhenAGradientIsStoredInIt) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  const FileLocation at = beside_user_copy("Script Gradients");
  TbxHandle body = three_colours();
  PStr255 name = {};
  std::memcpy(name, p("Traffic"), 8);
  EXPECT_FALSE(install_gradient_in_library(true, p("Script Gradients"), at.volume, at.parentId, name, body));
  EXPECT_FALSE(std::filesystem::exists(user_folder() + "Script Gradients"));
  ASSERT_TRUE(install_gradient_in_library(false, p("Script Gradients"), at.volume, at.parentId, name, body));
  tbx_free_handle(body);
  EXPECT_TRUE(std::filesystem::is_regular_file(user_folder() + "Script Gradients"));
  // The open library stays as it was.
  EXPECT_EQ(text_of(gradient_library_name()), "Brisal Gradients");
  ASSERT_TRUE(switch_gradient_library(p("Script Gradients"), at.volume, at.parentId));
  rebuild_gradient_icons();
  refresh_gradient_selector();
  EXPECT_EQ(cells(), std::vector<std::string>{"Traffic"});
  EXPECT_EQ(text_of(current_gradient_name()), "Traffic");
  // Back to the default library by its name.
  ASSERT_TRUE(switch_gradient_library(p("Gradients"), at.volume, at.parentId));
  EXPECT_EQ(text_of(gradient_library_name()), "Brisal Gradients");
}

TEST_F(GradientLibraries, IconsWithoutAGradientGoAndTheCurrentGradientStays) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  const TbxHandle current = gradient_state().current;
  {
    ResFileScope scope(gradient_library_refnum());
    TbxHandle gone = tbx_find_named_resource_in_current_file(kGradientResourceType, p("Metal"));
    ASSERT_NE(gone, nullptr);
    detach_and_free_resource(gone);
  }
  rebuild_gradient_icons();
  EXPECT_EQ(gradient_state().current, current);
  EXPECT_EQ(current_gradient_record()->kind, kGradientColourTable);  // still Sunset
  refresh_gradient_selector();
  EXPECT_EQ(cells(), (std::vector<std::string>{"Sunset", "Sea", "Spectrum", "Fire", "Grass"}));
}

// A custom palette's gradient button chooses its gradient and shows the gradient's icon.
// The shipped Spectrum goes once round the hue circle: green a third of the way, blue two thirds.
TEST_F(GradientLibraries, TheShippedSpectrumGoesRoundTheHueCircle) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  select_gradient_in_selector(p("Spectrum"));
  ASSERT_EQ(text_of(current_gradient_name()), "Spectrum");
  auto channel = [](uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); };
  const uint32_t third = gradient_color_at(0x5555), two_thirds = gradient_color_at(0xAAAA);
  EXPECT_GT(channel(third, 8), channel(third, 16) + 128);
  EXPECT_GT(channel(third, 8), channel(third, 0) + 128);
  EXPECT_GT(channel(two_thirds, 0), channel(two_thirds, 16) + 128);
  EXPECT_GT(channel(two_thirds, 0), channel(two_thirds, 8) + 128);
}

// Drawing the picker's cell pictures leaves the current gradient as the user left it: an angle
// turned on the dial and not saved, and the record itself, stay; nothing is recorded.
TEST_F(GradientLibraries, MakingACellPictureKeepsTheCurrentGradientAndItsTurnedAngle) {
  ASSERT_NO_FATAL_FAILURE(start_with_sunset_turned());
  const TbxHandle current = gradient_state().current;
  const int16_t type = gradient_state().type;
  CGradSelector* selector = CGradSelector::Instance();
  for (int32_t i = 0; i < selector->cell_count; ++i) {
    CDropDownListControl::CellInfo* cell = selector->GetCell(i);
    ASSERT_NE(cell, nullptr);
    if (cell->picture) tbx_free_handle(cell->picture);
    cell->picture = nullptr;
    selector->MakeCellPicture(cell);
    EXPECT_NE(cell->picture, nullptr) << text_of(cell->name);
    EXPECT_EQ(gradient_state().current, current) << text_of(cell->name);
    EXPECT_EQ(gradient_state().angle, kTurned) << text_of(cell->name);
    EXPECT_EQ(current_gradient_record()->angle, kTurned) << text_of(cell->name);
    EXPECT_EQ(gradient_state().type, type) << text_of(cell->name);
    EXPECT_EQ(text_of(current_gradient_name()), "Sunset");
  }
  // Fire's picture is drawn with Fire's own type and angle, as Fire draws when it is current.
  CDropDownListControl::CellInfo* fire = selector->GetCell(3);
  ASSERT_EQ(text_of(fire->name), "Fire");
  select_gradient_in_selector(p("Fire"));
  TbxHandle own = new_small_pixmap(64, 64);
  render_gradient_preview(own, nullptr, kGradientDrawMode);
  EXPECT_EQ(std::memcmp(small_pixmap_pixels(own), small_pixmap_pixels(fire->picture), 4 * 64 * 64), 0);
  tbx_free_handle(own);
}

// Filling the list again (as closing the workspace dialog does) keeps the current gradient as
// the user has it while the library still holds it as it was loaded; a changed entry is loaded.
TEST_F(GradientLibraries, RefillingTheListKeepsATurnedAngleUntilTheLibrarysEntryChanges) {
  ASSERT_NO_FATAL_FAILURE(start_with_sunset_turned());
  const TbxHandle current = gradient_state().current;
  refresh_gradient_selector();
  EXPECT_EQ(gradient_state().current, current);
  EXPECT_EQ(gradient_state().angle, kTurned);
  EXPECT_EQ(current_gradient_record()->angle, kTurned);
  EXPECT_EQ(cells(), (std::vector<std::string>{"Sunset", "Sea", "Spectrum", "Fire", "Metal", "Grass"}));
  EXPECT_EQ(text_of(CGradSelector::Instance()->GetCellName(CGradSelector::Instance()->selected_index)), "Sunset");

  // Sunset's colours changed in the library: the new entry becomes current, its own angle with it.
  {
    ResFileScope scope(gradient_library_refnum());
    TbxHandle stored = tbx_find_named_resource_in_current_file(kGradientResourceType, p("Sunset"));
    ASSERT_NE(stored, nullptr);
    tbx_load_resource_data(stored);
    (*stored)[tbx_get_handle_size(stored) - 1] ^= 0x5A;
    tbx_mark_resource_changed(stored);
    tbx_save_resource(stored);
    tbx_release_resource_memory(stored);
  }
  refresh_gradient_selector();
  EXPECT_EQ(text_of(current_gradient_name()), "Sunset");
  EXPECT_NE(gradient_state().angle, kTurned);
  EXPECT_EQ(gradient_state().angle, current_gradient_record()->angle);
}

// The icons are drawn again after a script stores a gradient in the open library and after the
// library mover changed it; the gradients drawn only stand in for the current one, which keeps
// the angle turned on the dial and not saved.
TEST_F(GradientLibraries, RebuildingTheIconsKeepsTheCurrentGradientAndItsTurnedAngle) {
  const auto drop_icon_of = [](const char* name) {
    ResFileScope scope(gradient_library_refnum());
    TbxHandle stored = tbx_find_named_resource_in_current_file(kGradientResourceType, p(name));
    ASSERT_NE(stored, nullptr);
    int16_t id = 0;
    tbx_read_resource_info(stored, &id, nullptr, nullptr);
    TbxHandle icon = tbx_find_resource_in_current_file(kGradientIconType, id);
    ASSERT_NE(icon, nullptr);
    detach_and_free_resource(icon);
  };
  const std::function<void()> kPaths[] = {
      [] {
        TbxHandle body = three_colours();
        PStr255 name = {};
        std::memcpy(name, p("Traffic"), 8);
        EXPECT_TRUE(install_gradient_in_library(false, gradient_library_name(), gradient_library_volume(),
                                                gradient_library_folder(), name, body));
        tbx_free_handle(body);
      },
      [&] {
        drop_icon_of("Fire");  // the mover brought Fire without its icon
        reload_gradient_library();
      },
  };
  for (const auto& path : kPaths) {
    ASSERT_NO_FATAL_FAILURE(start_with_sunset_turned());
    const TbxHandle current = gradient_state().current;
    const int16_t type = gradient_state().type;
    path();
    EXPECT_EQ(gradient_state().current, current);
    EXPECT_EQ(text_of(current_gradient_name()), "Sunset");
    EXPECT_EQ(gradient_state().angle, kTurned);
    EXPECT_EQ(current_gradient_record()->angle, kTurned);
    EXPECT_EQ(gradient_state().type, type);
    EXPECT_NE(gradient_state().library_entry, 0u);
    EXPECT_EQ(text_of(CGradSelector::Instance()->GetCellName(CGradSelector::Instance()->selected_index)), "Sunset");
    delete_gradient_selector();
    reset_gradient_state();
    close_gradient_library();
  }
}

TEST_F(GradientLibraries, AGradientButtonOfTheOpenLibraryChoosesItsGradient) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  Vantyr::Brisal::Commands::CCmdSetGrad button(p("Brisal Gradients"), p("Metal"), p("Metal"));
  ASSERT_TRUE(button.Execute());
  EXPECT_EQ(text_of(current_gradient_name()), "Metal");
  EXPECT_EQ(current_gradient_record()->order, 1);
  TbxHandle icon = button.GetIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(tbx_get_handle_size(icon), 8 + 4 * 30 * 30);
}

TEST_F(GradientLibraries, AFileThatCannotBeOpenedKeepsTheLibraryAndSaysSo) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  resources_.answer({1});
  EXPECT_FALSE(open_gradient_library(p("No Such Gradients"), gradient_library_volume(), gradient_library_folder()));
  EXPECT_EQ(resources_.messages(), std::vector<int16_t>{kGradientLibraryError});
  EXPECT_EQ(text_of(gradient_library_name()), "Brisal Gradients");
}

// A recording that stores library items carries the gradient's body before its "gradation";
// played on a machine whose library lacks the gradient, the body puts it there and the
// "gradation" makes it current.
TEST_F(GradientLibraries, ARecordedBodyPutsAMissingGradientIntoTheLibraryOnPlayback) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  ASSERT_TRUE(register_builtin_script_commands());
  TbxHandle body = three_colours();
  PStr255 name = {};
  std::memcpy(name, p("Traffic"), 8);
  ASSERT_TRUE(install_gradient_in_library(false, gradient_library_name(), gradient_library_volume(),
                                          gradient_library_folder(), name, body));
  tbx_free_handle(body);
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  recording_embeds_library_items = 1;
  select_gradient_in_selector(p("Traffic"));
  detach_recording_session(&recording);
  std::string printed;
  ASSERT_TRUE(session_seek(&recording, 0));
  ASSERT_TRUE(print_session(&recording, &printed));
  EXPECT_NE(printed.find("gradation_body \"Gradients\" \"Traffic\" size 44\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("gradation \"Gradients\" \"Traffic\"\n"), std::string::npos);

  // The gradient goes from the library; the script brings it back and chooses it.
  {
    ResFileScope scope(gradient_library_refnum());
    TbxHandle gone = tbx_find_named_resource_in_current_file(kGradientResourceType, p("Traffic"));
    ASSERT_NE(gone, nullptr);
    detach_and_free_resource(gone);
  }
  select_gradient_in_selector(p("Sea"));
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(printed.substr(printed.find("gradation_body")), &compiled));
  ASSERT_TRUE(session_seek(&compiled, 0));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(text_of(current_gradient_name()), "Traffic");
  EXPECT_EQ(current_gradient_record()->count, 3);
  EXPECT_EQ(gradient_colours(current_gradient_record())[1], 0x00FF00u);
}

// A library file can hold a gradient without the icon the list shows it by (another program
// wrote it, or its icon was lost). A script that chooses it says which gradient of which library
// is missing from the list and goes on with the list's second cell (index 1), as before.
TEST_F(GradientLibraries, AScriptChoosingAGradientTheListDoesNotShowNamesItAndItsLibrary) {
  ASSERT_TRUE(open_startup_gradient_library(""));
  ASSERT_TRUE(register_builtin_script_commands());
  {
    ResFileScope scope(gradient_library_refnum());
    tbx_add_resource_to_file(three_colours(), kGradientResourceType, tbx_unique_resource_id(kGradientResourceType),
                             p("Traffic"));
  }
  select_gradient_in_selector(p("Fire"));
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("gradation \"Gradients\" \"Traffic\"\n", &compiled));
  ASSERT_TRUE(session_seek(&compiled, 0));
  resources_.answer({1});
  PlaybackState state;
  play_session(&compiled, &state);
  EXPECT_EQ(resources_.message_texts(),
            std::vector<std::string>{"The gradient \"Traffic\" is not in the gradient library \"Brisal Gradients\": the "
                                     "library's second gradient is used instead."});
  EXPECT_EQ(text_of(current_gradient_name()), "Sea");
}

}  // namespace

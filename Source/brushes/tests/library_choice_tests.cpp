// Switching the brush library, choosing categories and variants, and the files each step leaves:
// the remembered variant, the current-settings file of the variant left, the pictures made for
// variants that lack them, and the variant and its differences recorded into a session.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/files/preferences.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/BLBrushController.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_library_startup.h"
#include "brushes/library/category_data.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "brushes/brush_building.h"
#include "brushes/brush_controls.h"
#include "content/contents_manager.h"
#include "brushes/brush_opacity.h"
#include "dabworks.h"
#include "engine.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/captured_dab.h"
#include "paint/clone_points.h"
#include "paint/dab_rebuild.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class LibrarySwitching : public LibraryTest {};

TEST_F(LibrarySwitching, EachUnusableLibraryGivesItsAlertAndLeavesTheCurrentOne) {
  use_test_library();
  forget_alerts();
  answer({1, 1, 1, 1});
  // No such library in either copy.
  EXPECT_FALSE(switch_brush_library(PStr("Missing").bytes, false, true));
  // A library without category folders.
  fs::create_directories(root(false) + "Empty Brushes");
  EXPECT_FALSE(switch_brush_library(PStr("Empty Brushes").bytes, false, true));
  // A library whose first category holds no definition.
  add_category("Bare Brushes", "Nothing", false);
  EXPECT_FALSE(switch_brush_library(PStr("Bare Brushes").bytes, false, true));
  // Without alerts nothing is shown.
  EXPECT_FALSE(switch_brush_library(PStr("Missing").bytes, false, false));
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kNoLibraryAlert, kNoCategoryFolderAlert, kEmptyFirstCategoryAlert}));
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
  EXPECT_STREQ(preference_record().brush_library_name, "Test Brushes");
  // Without the application copy's root no library is usable.
  fs::rename(root(false), folder_ + "/moved");
  forget_alerts();
  EXPECT_FALSE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kNoLibraryRootAlert}));
}

TEST_F(LibrarySwitching, TheUserCopyGetsTheApplicationCopysCategoryFolders) {
  add_category("Oils Brushes", "Thick", false);
  add_category("Oils Brushes", "Thin", false);
  add_variant("Oils Brushes", "Thick", "Impasto", false);
  add_variant("Oils Brushes", "Thin", "Glaze", false);
  fs::remove_all(folder_ + "/cfg");  // a new user: even the library root is made
  delete_contents_manager();
  ContentsManager::Instance()->PrepareUserFolders(2, true);
  ASSERT_TRUE(switch_brush_library(PStr("Oils.brushes").bytes, false, true)) << "the name is normalised";
  EXPECT_EQ(text_of(current_brush_library_name), "Oils Brushes");
  EXPECT_TRUE(fs::is_directory(category_folder("Oils Brushes", "Thick", true)));
  EXPECT_TRUE(fs::is_directory(category_folder("Oils Brushes", "Thin", true)));
  EXPECT_STREQ(preference_record().brush_library_name, "Oils Brushes");
  EXPECT_TRUE(shown_alerts().empty());
}

TEST_F(LibrarySwitching, ALibraryOnlyTheUserHasIsUsable) {
  add_category("Mine", "Scribbles", true);
  add_variant("Mine", "Scribbles", "Wobble", true);
  EXPECT_TRUE(switch_brush_library(PStr("Mine").bytes, false, true));
  EXPECT_FALSE(fs::exists(library_folder("Mine", false)));
  EXPECT_TRUE(shown_alerts().empty());
}

TEST_F(LibrarySwitching, UsingALibraryThatFailsSwitchesBackAndSaysSoTwice) {
  use_test_library();
  forget_alerts();
  answer({1, 1});
  EXPECT_TRUE(use_brush_library(PStr("Test Brushes").bytes, true));  // already current
  EXPECT_FALSE(use_brush_library(PStr("Gone.brushes").bytes, true));
  // Once from the switch with the name given, once with the normalised name.
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kNoLibraryAlert, kNoLibraryAlert}));
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
}

TEST_F(LibrarySwitching, StartUpFallsBackToTheDefaultLibraryAndItsFirstCategory) {
  add_category("Brisal Brushes", "Acrylics", false);
  add_variant("Brisal Brushes", "Acrylics", "Flat", false);
  std::strcpy(preference_record().brush_library_name, "Nowhere");
  answer({1});
  ASSERT_TRUE(switch_to_remembered_brush_library());
  ASSERT_TRUE(start_brush_library());
  EXPECT_EQ(text_of(current_brush_library_name), "Brisal Brushes");
  EXPECT_EQ(text_of(current_category_name), "Acrylics");
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kNoLibraryAlert}));
}

TEST_F(LibrarySwitching, FindingAVariantByItsLabelsSwitchesLibraryAndGivesItsName) {
  use_test_library();
  add_category("Other Brushes", "Chalk", false);
  add_variant("Other Brushes", "Chalk", "Soft Chalk", false);
  write(root(false) + "Other Brushes.xml",
        "<brush-category-lookup>\n\t<category list=\"1010\" index=\"3\" folder=\"Chalk\"/>\n");
  unsigned char category[256], variant[256];
  std::memcpy(category, PStr("Chalk and Pastels").bytes, 256);
  std::memcpy(variant, PStr("Soft Chalk").bytes, 256);
  current_brush_variant.opacity = 0.375f;  // the artist's change to the pencil
  ASSERT_TRUE(find_variant_by_labels(PStr("Other Brushes").bytes, category, variant));
  EXPECT_EQ(text_of(category), "Chalk");
  EXPECT_EQ(text_of(variant), "Soft Chalk");
  EXPECT_EQ(text_of(current_brush_library_name), "Other Brushes");
  // The pencil left was saved into its own library.
  EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", true) + "c_2B Pencil.xml"));
  std::memcpy(category, PStr("No Such Label").bytes, 256);
  EXPECT_FALSE(find_variant_by_labels(PStr("Other Brushes").bytes, category, variant));
}

TEST_F(LibrarySwitching, AVariantLabelTheCategoryLacksLeavesTheBrushAsItWas) {
  // The lookup's label of list 1010 item 3 is "Chalk and Pastels"; here it names the Pens folder.
  write(root(false) + "Test Brushes.xml",
        "<brush-category-lookup>\n\t<category list=\"1010\" index=\"3\" folder=\"Pens\"/>\n");
  use_test_library();
  unsigned char category[256], variant[256];
  std::memcpy(category, PStr("Chalk and Pastels").bytes, 256);
  std::memcpy(variant, PStr("No Such Pen").bytes, 256);
  EXPECT_FALSE(find_variant_by_labels(PStr("Test Brushes").bytes, category, variant));
  EXPECT_EQ(text_of(current_category_name), "Pencils");
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  // A label the category has is found as before.
  std::memcpy(category, PStr("Chalk and Pastels").bytes, 256);
  std::memcpy(variant, PStr("Ink Pen").bytes, 256);
  ASSERT_TRUE(find_variant_by_labels(PStr("Test Brushes").bytes, category, variant));
  EXPECT_EQ(text_of(category), "Pens");
  EXPECT_EQ(text_of(variant), "Ink Pen");
}

class VariantChoosing : public LibraryTest {};

TEST_F(VariantChoosing, ChoosingACategoryMakesItsVariantsAndTheirMissingPictures) {
  use_test_library();
  EXPECT_EQ(text_of(current_category_name), "Pencils");
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  CVariantSelector* variants = get_variant_selector();
  ASSERT_EQ(variants->cell_count, 2);
  EXPECT_EQ(text_of(variants->GetCellName(0)), "2B Pencil");
  EXPECT_EQ(text_of(variants->GetCellName(1)), "HB Pencil");
  // Pictures are made in the user copy, for every variant of the category.
  for (const char* name : {"2B Pencil", "HB Pencil"}) {
    EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", true) + name + ".nib")) << name;
    EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", true) + name + ".stk")) << name;
    EXPECT_FALSE(exists(category_folder("Test Brushes", "Pencils", false) + name + ".nib")) << name;
  }
  // Making them did not change the current variant.
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  EXPECT_TRUE(shown_alerts().empty());
}

TEST_F(VariantChoosing, ChoosingAVariantRemembersItAndSavesTheSettingsOfTheOneLeft) {
  use_test_library();
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  ASSERT_TRUE(select_variant_by_number(1));
  current_brush_variant.opacity = 0.375f;  // the user's change
  ASSERT_TRUE(select_variant_by_number(2));
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  EXPECT_NEAR(current_brush_variant.radius, 3.0f, 0.01f);
  EXPECT_NE(read(pencils + "c_2B Pencil.xml").find("0.375"), std::string::npos);
  unsigned char remembered[256] = {};
  ASSERT_TRUE(category_remembered_variant(remembered));
  EXPECT_EQ(text_of(remembered), "HB Pencil");
  // Coming back gives the saved settings.
  ASSERT_TRUE(select_variant_by_number(1));
  EXPECT_NEAR(current_brush_variant.opacity, 0.375f, 0.001f);
  // A change of the dab's shape is not saved before the dab is built again.
  current_brush_variant.radius = 17.0f;
  EXPECT_FALSE(save_current_variant());
  EXPECT_FALSE(select_variant_by_number(3));
  EXPECT_FALSE(select_variant_by_number(0));
}

// The brush creator redraws its preview on the controller's notice: a variant chosen in the Brush
// Selector (or its menu) must send it; a refill that selects the same variant again, or a choice
// that fails, must not.
TEST_F(VariantChoosing, AChoiceInTheBrushSelectorTellsTheBrushCreator) {
  struct Heard : BLListener {
    int changes = 0;
    void ListenToMessage(int32_t message, void*) override { changes += message == kBrushChangedMessage; }
  } heard;
  use_test_library();
  BLBrushController::Instance()->AddListener(&heard);
  apply_variant_selection(1);
  const int chosen = heard.changes;
  const float radius = current_brush_variant.radius;
  apply_variant_selection(1);
  apply_variant_selection(7);  // no such cell
  BLBrushController::Instance()->RemoveListener(&heard);
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  EXPECT_NEAR(radius, 3.0f, 0.01f);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(heard.changes, 1);
}

// A Concentration or Penetration commit waits for the next stroke of the brush it was made for:
// choosing another variant first leaves that variant's stroke to its own record.
TEST_F(VariantChoosing, ChoosingAVariantDropsTheGrainAndOpacityCommittedForTheOneLeft) {
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(1));
  dabworks::Engine& engine = dabworks::Engine::instance();
  set_brush_opacity(0, false);
  commit_brush_opacity();
  set_brush_state_grain(0x4000);
  ASSERT_EQ(engine.committed_opacity(), 0);
  ASSERT_EQ(engine.committed_grain(), 0x4000);
  ASSERT_TRUE(select_variant_by_number(2));
  EXPECT_EQ(engine.committed_opacity(), -1);
  EXPECT_EQ(engine.committed_grain(), -1);
  EXPECT_GT(current_brush_variant.opacity, 0.0f);
}

// What the cards' expression and well rows set is part of the variant's settings: saved when
// another variant is chosen and there again when it comes back.
TEST_F(VariantChoosing, TheExpressionAndDryoutChosenOnTheCardsComeBackWithTheVariant) {
  use_test_library();
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  ASSERT_TRUE(select_variant_by_number(1));
  set_expression_angle(2);  // Direction
  set_direction_angle(0x4000);
  commit_direction_angle();
  set_expression_opacity_invert(0, true);
  set_brush_dryout(0x30000);
  commit_brush_dryout();
  ASSERT_TRUE(select_variant_by_number(2));
  EXPECT_NE(current_brush_variant.angle_animator, 3);
  const std::string saved = read(pencils + "c_2B Pencil.xml");
  EXPECT_NE(saved.find("angle-animator=\"Angle\""), std::string::npos) << saved;

  ASSERT_TRUE(select_variant_by_number(1));
  const BrushVariantRecord& b = current_brush_variant;
  EXPECT_EQ(b.angle_animator, 3);
  EXPECT_NEAR(b.direction_angle, 0.25f, 1e-4);
  EXPECT_NE(b.behavior_flags & 0x100, 0u);
  EXPECT_EQ(b.tapering_resat, 1);
  EXPECT_NEAR(b.resat_taper_dist, 20.1f, 0.05f);
}

TEST_F(VariantChoosing, ACategoryComesBackWithTheVariantItRemembers) {
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.375f;
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, PStr("Ink Pen").bytes));
  EXPECT_EQ(text_of(current_variant_name), "Ink Pen");
  EXPECT_EQ(current_brush_variant.pen_type, 1);
  // The variant left was saved under its own category.
  EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", true) + "c_HB Pencil.xml"));
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, nullptr));
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  EXPECT_EQ(text_of(loaded_category_name), "Pencils");
  EXPECT_EQ(text_of(loaded_variant_name), "HB Pencil");
}

TEST_F(VariantChoosing, NothingIsSavedDuringPlaybackOrBeforeTheDabIsRebuilt) {
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(1));
  const std::string saved = category_folder("Test Brushes", "Pencils", true) + "c_2B Pencil.xml";
  fs::remove(saved);
  current_brush_variant.opacity = 0.375f;
  script_playback_flag = 1;
  EXPECT_FALSE(save_current_variant());
  script_playback_flag = 0;
  EXPECT_FALSE(exists(saved));
  EXPECT_TRUE(save_current_variant());
  EXPECT_TRUE(exists(saved));
  current_variant_number = 0;
  fs::remove(saved);
  EXPECT_FALSE(save_current_variant());
  EXPECT_FALSE(exists(saved));
}

// Choices the artist only passed through (as the program's own start does) leave the variants'
// definitions in charge: no settings file is written for a brush nobody changed.
TEST_F(VariantChoosing, VariantsNeverChangedGetNoSettingsFiles) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(1));
  ASSERT_TRUE(select_variant_by_number(2));
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  save_brush_library_at_quit();
  for (const char* category : {"Pencils", "Pens"}) {
    const std::string folder = category_folder("Test Brushes", category, true);
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind("c_", 0), 0u) << entry.path();
  }
  // The category still remembers the variant left in it.
  unsigned char remembered[256] = {};
  ASSERT_TRUE(read_category_current_variant(PStr("Pencils").bytes, remembered));
  EXPECT_EQ(text_of(remembered), "HB Pencil");
}

TEST_F(VariantChoosing, QuittingSavesTheVariantInUse) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.25f;
  save_brush_library_at_quit();
  EXPECT_NE(read(category_folder("Test Brushes", "Pencils", true) + "c_HB Pencil.xml").find("0.25"),
            std::string::npos);
  unsigned char name[256] = {};
  ASSERT_TRUE(read_remembered_category(name));
  EXPECT_EQ(text_of(name), "Pencils");
}

// A size typed or dragged just before quitting leaves the dab to be rebuilt at the next stroke;
// quitting keeps that size all the same.
TEST_F(VariantChoosing, QuittingKeepsASizeChangedBeforeTheDabWasRebuilt) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(2));
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);  // as built
  current_brush_variant.radius = 123.0f;
  current_brush_variant.opacity = 0.25f;
  ASSERT_TRUE(dab_needs_rebuild());
  EXPECT_FALSE(save_current_variant());  // while painting goes on, the dab comes first
  save_brush_library_at_quit();
  BrushVariantRecord back;
  ASSERT_TRUE(read_variant_for_current_category(PStr("HB Pencil").bytes, back));
  EXPECT_NEAR(back.radius, 123.0f, 0.01f);
  EXPECT_FLOAT_EQ(back.opacity, 0.25f);
  // A played-back script's changes are still not the user's.
  current_brush_variant.radius = 7.0f;
  script_playback_flag = 1;
  save_brush_library_at_quit();
  script_playback_flag = 0;
  ASSERT_TRUE(read_variant_for_current_category(PStr("HB Pencil").bytes, back));
  EXPECT_NEAR(back.radius, 123.0f, 0.01f);
}

TEST_F(VariantChoosing, ACapturedDabIsSavedBesideTheSettings) {
  use_test_library();
  ASSERT_TRUE(select_variant_by_number(1));
  current_brush_variant.dab_type = brush::kDabCaptured;
  free_captured_dab();
  the_captured_dab.handle = tbx_alloc_handle(16);
  the_captured_dab.width = 4;
  the_captured_dab.height = 4;
  for (int i = 0; i < 16; ++i) (*the_captured_dab.handle)[i] = static_cast<char>(i * 16);
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);  // as built
  ASSERT_TRUE(save_current_variant());
  EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", true) + "2B Pencil.jpg"));
}

TEST_F(VariantChoosing, ACapturedVariantPaintsWithItsPictureUntilAnotherVariantReleasesIt) {
  add_category("Test Brushes", "Stamps", false);
  add_variant("Test Brushes", "Stamps", "Leaf", false, [](BrushVariantRecord& r) { r.dab_type = brush::kDabCaptured; });
  add_variant("Test Brushes", "Stamps", "Plain", false);
  // Only the application copy has the picture: the user copy's missing one is not taken.
  brushtest::write_jpeg(category_folder("Test Brushes", "Stamps", false) + "Leaf.jpg", 12, 9, 0x00404040);
  use_test_library();
  ASSERT_TRUE(select_brush_category(PStr("Stamps").bytes, PStr("Plain").bytes));
  EXPECT_EQ(the_captured_dab.handle, nullptr);
  ASSERT_TRUE(select_variant_by_number(1));
  ASSERT_EQ(text_of(current_variant_name), "Leaf");
  ASSERT_NE(the_captured_dab.handle, nullptr);
  EXPECT_EQ(the_captured_dab.width, 12);
  EXPECT_EQ(the_captured_dab.height, 9);
  EXPECT_EQ(tbx_get_handle_size(the_captured_dab.handle), 12 * 9);
  // The dab was built from the picture: built again with it, nothing is left to do.
  EXPECT_FALSE(dab_needs_rebuild());
  ASSERT_TRUE(select_variant_by_number(2));
  EXPECT_EQ(the_captured_dab.handle, nullptr);
  EXPECT_EQ(the_captured_dab.width, 0);
  EXPECT_EQ(the_captured_dab.height, 0);
}

TEST_F(VariantChoosing, TheVariantsCloneTypeSetsTheClonePoints) {
  struct Case {
    uint8_t clone_type;
    int16_t points;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 2}, Case{6, 3}, Case{8, 4}}) {
    SCOPED_TRACE(c.clone_type);
    current_brush_variant.clone_type = c.clone_type;
    clone_points.source_index = 3;
    clone_reset_flag = 1;
    build_current_variant(false);
    EXPECT_EQ(current_brush_variant.clone_type, c.clone_type);
    EXPECT_EQ(clone_points.point_count, c.points);
    // A cloning tool's brush starts its points over.
    EXPECT_EQ(clone_points.source_index, 0);
    EXPECT_EQ(clone_points.dest_remaining, c.points);
  }
  clone_reset_flag = 0;
  current_brush_variant.clone_type = 0;
  build_current_variant(false);
}

TEST_F(VariantChoosing, NamesThatAreNotThereGiveTheirAlertsAndTheFirstCell) {
  use_test_library();
  forget_alerts();
  answer({1, 1});
  EXPECT_FALSE(select_category_by_name(PStr("Crayons").bytes, true));
  EXPECT_FALSE(select_variant_by_name(PStr("Pens").bytes, PStr("Quill").bytes, true));
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kCategoryNotFoundAlert, kVariantNotFoundAlert}));
  EXPECT_TRUE(select_brush_variant_by_names(PStr("Test Brushes").bytes, PStr("Pens").bytes, PStr("Ink Pen").bytes,
                                            true));
  EXPECT_EQ(text_of(current_category_name), "Pens");
  EXPECT_EQ(text_of(current_variant_name), "Ink Pen");
  EXPECT_EQ(text_of(loaded_variant_name), "Ink Pen");
}

// "Use Smart Settings" chooses the smart-stroke category only where the library has one; a
// library without it keeps the artist's brush instead of falling back to its first category.
TEST_F(VariantChoosing, SmartSettingsLeaveTheBrushWhenTheLibraryHasNoSmartStrokeCategory) {
  use_test_library();
  ASSERT_EQ(text_of(current_category_name), "Pencils");
  const uint8_t kept = auto_painting_settings().smart_settings;
  forget_alerts();
  set_smart_settings_enabled(true);
  EXPECT_EQ(auto_painting_settings().smart_settings, 1);
  EXPECT_EQ(text_of(current_category_name), "Pencils");
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  EXPECT_TRUE(shown_alerts().empty());
  auto_painting_settings().smart_settings = kept;
}

TEST_F(VariantChoosing, AVariantNeedingAMissingPlugInIsNotChosen) {
  add_category("Test Brushes", "Plug", false);
  add_variant("Test Brushes", "Plug", "Fancy", false, [](BrushVariantRecord& r) {
    r.pen_type = brush::kMethodPluginFirst;
    r.identifier[0] = 4;
    std::memcpy(r.identifier + 1, "zzzz", 4);
  });
  add_variant("Test Brushes", "Plug", "Plain", false);
  answer({1, 1, 1, 1});
  use_test_library();
  ASSERT_TRUE(select_brush_category(PStr("Plug").bytes, PStr("Plain").bytes));
  // Making the plug-in variant's two missing pictures chooses it twice, and bringing back the
  // variant current before once more: each time the plug-in is missing and says so.
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kMissingPluginAlert, kMissingPluginAlert, kMissingPluginAlert}));
  forget_alerts();
  answer({1});
  EXPECT_FALSE(select_variant_by_number(1));
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kMissingPluginAlert}));
  EXPECT_EQ(text_of(current_variant_name), "Plain");
}

// At start-up the remembered variant is read before the plug-ins are started: it is chosen with
// its settings, and only once the plug-ins are started is its plug-in looked for.
TEST_F(VariantChoosing, AVariantReadBeforeThePlugInsStartIsChosenAndLooksForItsPlugInAfter) {
  add_category("Test Brushes", "Plug", false);
  add_variant("Test Brushes", "Plug", "Plain", false);
  add_variant("Test Brushes", "Plug", "Fancy", false, [](BrushVariantRecord& r) {
    r.pen_type = brush::kMethodPluginFirst;
    r.radius = 23.0f;
    r.identifier[0] = 4;
    std::memcpy(r.identifier + 1, "zzzz", 4);
  });
  answer({1, 1, 1, 1});
  use_test_library();
  ASSERT_TRUE(select_brush_category(PStr("Plug").bytes, PStr("Plain").bytes));
  forget_alerts();
  set_brush_plugins_awaited(true);
  const bool chosen = select_variant_by_number(1);
  set_brush_plugins_awaited(false);
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(shown_alerts().empty());
  EXPECT_EQ(text_of(current_variant_name), "Fancy");
  EXPECT_NEAR(current_brush_variant.radius, 23.0f, 0.01f);
  EXPECT_GE(current_brush_variant.pen_type, brush::kMethodPluginFirst);
  answer({1});
  adopt_current_variant_plugin();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kMissingPluginAlert}));
}

TEST_F(VariantChoosing, AChoiceIsRecordedWithTheDifferencesFromTheStoredDefinition) {
  use_test_library();
  ScriptSession session;
  session.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&session);
  current_brush_variant.radius = 12.0f;
  record_current_variant();
  detach_recording_session(&session);
  std::string text;
  ASSERT_TRUE(print_session(&session, &text));
  EXPECT_NE(text.find("variant \"Test Brushes\" \"Pencils\" \"2B Pencil\""), std::string::npos) << text;
  EXPECT_NE(text.find("12"), std::string::npos) << text;
}

}  // namespace

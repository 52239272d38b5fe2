/*
 * Builds and clears away the surroundings of a brush library test. SetUp points the program at a
 * fresh folder tree, then starts the tile engine, alerts and brush engine; TearDown takes them
 * down. The library's state lives in globals, so reset_brush_library runs at both ends to keep
 * tests apart. The path helpers build on each other, from root to library to category, and the
 * add_ helpers write there before use_test_library switches over through the program's own calls.
 */
#include "library_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/files/resource_files.h"
#include "brush_parameters.h"
#include "brushes/definition/definition_writer.h"
#include "brushes/library/brush_library_startup.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "brushes/method_categories.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "content/strokes_file.h"
#include "files/jpeg_files.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "program_flipper.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace brushtest {

namespace fs = std::filesystem;

// Takes width before height, unlike write_pixels_as_jpeg_file. Both are narrowed to 16 bits, so
// neither may exceed 32767.
void write_jpeg(const std::string& path, int w, int h, uint32_t colour) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, colour);
  write_jpeg_file_pixels32(path.c_str(), static_cast<int16_t>(w), static_cast<int16_t>(h), pixels.data());
}

void reset_brush_library() {
  destroy_look_selectors();
  // A look library opened in the test folder would stay open for the next test, whose workspace
  // switch or refill plays its looks again.
  close_look_library();
  destroy_brush_category_selectors();
  destroy_variant_selectors();
  delete_selector_cell_cache();
  close_strokes_resource_file();
  // Labels from the lookup file and overrides are held apart, so each needs its own clearing.
  get_brush_category_lookup()->labels.clear();
  get_brush_category_lookup()->ClearOverrides();
  forget_brush_library_choice();
  free_captured_dab();
  current_brush_variant = default_brush_record();
  current_brush_variant.radius = 5.0f;
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  current_method_category = 1;
  current_submethod_index = 0;
  reset_current_colours();
}

void LibraryTest::SetUp() {
  desktop_ = std::make_unique<plat::test::Desktop>();
  testkit::install_program_flipper();
  folder_ = tbxtest::test_folder("library-");
  fs::create_directories(folder_ + "/app/Resources/Brushes");
  // Set before PrepareUserFolders so that the user's folders land in cfg/; the 1 replaces the
  // value left by an earlier test.
  setenv("XDG_CONFIG_HOME", (folder_ + "/cfg").c_str(), 1);
  set_program_folder(TQZStringUTF8(folder_ + "/app/"));
  delete_contents_manager();
  ContentsManager::Instance()->PrepareUserFolders(2, true);
  // A failed ASSERT leaves SetUp at this point. gtest then skips the test body but still calls
  // TearDown, which has to cope with a half-built fixture.
  ASSERT_TRUE(tiles_.start("brushlib"));
  alerts_ = std::make_unique<testkit::ProgramAlerts>();
  ASSERT_TRUE(alerts_->open());
  init_brush_engine();
  register_brush_library_scripts();
  reset_brush_library();
}

// Library state goes first, while the alerts, contents manager and tile engine still exist; the
// desktop, made first in SetUp, goes last.
void LibraryTest::TearDown() {
  reset_brush_library();
  alerts_.reset();
  delete_contents_manager();
  set_program_folder(TQZStringUTF8());
  tiles_.stop();
  desktop_.reset();
}

// The path already ends in a separator, which is why library_folder appends the name directly.
std::string LibraryTest::root(bool user) const {
  TQZStringUTF8 path;
  brush_library_root_path(path, user ? kUserBase : kApplicationBase);
  return path.Bytes();
}

std::string LibraryTest::library_folder(const std::string& library, bool user) const {
  return root(user) + library + "/";
}

std::string LibraryTest::category_folder(const std::string& library, const std::string& category, bool user) const {
  return library_folder(library, user) + category + "/";
}

void LibraryTest::add_category(const std::string& library, const std::string& category, bool user, int side,
                               bool without_icon) {
  fs::create_directories(category_folder(library, category, user));
  // The icon lies beside the category folder, as Pens.jpg next to Pens/, so the library folder
  // must exist by now; create_directories above made it.
  if (!without_icon) write_jpeg(library_folder(library, user) + category + ".jpg", side, side, 0x00806040);
}

BrushVariantRecord LibraryTest::plain_variant(const std::string& name) {
  BrushVariantRecord r = default_brush_record();
  r.version_number = 10;
  // The name is a length byte followed by its characters, without a terminator, so it may have at
  // most 255 and must fit the field.
  r.variant_name[0] = static_cast<uint8_t>(name.size());
  std::memcpy(r.variant_name + 1, name.data(), name.size());
  r.radius = 6.0f;
  r.dab_type = brush::kDabCircular;
  r.pen_type = brush::kMethodOpacity;
  r.profile = brush::kProfileCubic;
  r.advance = 0.15f;
  r.opacity = 0.8f;
  r.substitution_table = -1;
  r.substitution_index = -1;
  return r;
}

// Makes the category folder itself but no icon. The stream closes on return, so the definition is
// complete on disk when the caller reads it.
void LibraryTest::add_variant(const std::string& library, const std::string& category, const std::string& variant,
                              bool user, const std::function<void(BrushVariantRecord&)>& change) {
  BrushVariantRecord r = plain_variant(variant);
  if (change) change(r);
  fs::create_directories(category_folder(library, category, user));
  std::ofstream out(category_folder(library, category, user) + variant + ".xml");
  write_definition(r, out, false);
}

void LibraryTest::use_test_library() {
  add_category("Test Brushes", "Pencils", false);
  add_category("Test Brushes", "Pens", false);
  add_variant("Test Brushes", "Pencils", "2B Pencil", false);
  add_variant("Test Brushes", "Pencils", "HB Pencil", false, [](BrushVariantRecord& r) { r.radius = 3.0f; });
  add_variant("Test Brushes", "Pens", "Ink Pen", false, [](BrushVariantRecord& r) { r.pen_type = 1; });
  // The files have to be on disk before the switch, and the library has to be current before one
  // of its categories is chosen.
  ASSERT_TRUE(switch_brush_library(tbxtest::PStr("Test Brushes").bytes, false, true));
  ASSERT_TRUE(select_brush_category(tbxtest::PStr("Pencils").bytes, tbxtest::PStr("2B Pencil").bytes));
}

bool LibraryTest::exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string LibraryTest::read(const std::string& path) { return tbxtest::read_file(path); }

void LibraryTest::write(const std::string& path, const std::string& text) { tbxtest::write_file(path, text); }

}  // namespace brushtest

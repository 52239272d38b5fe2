// The brush libraries the Load Brush Library dialog offers: the library folders of both roots,
// each once, sorted, without names too long to be a library's; and the dialog itself, which
// offers the current library selected and loads the row confirmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brushes/commands/library_dialog.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/library_switching.h"
#include "library_fixture.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class LibraryList : public LibraryTest {};

TEST_F(LibraryList, BothRootsGiveEachLibraryOnceInByteOrder) {
  use_test_library();
  fs::create_directories(root(false) + "Acrylic Brushes");
  fs::create_directories(root(true) + "Test Brushes");
  fs::create_directories(root(true) + "Zed Brushes");
  fs::create_directories(root(true) + "acrylic Brushes");
  fs::create_directories(root(true) + std::string(64, 'L'));  // 64 bytes: no library's name
  fs::create_directories(root(true) + std::string(63, 'M'));
  write(root(true) + "Loose File", "x");
  std::vector<std::string> names;
  ASSERT_TRUE(list_brush_libraries(names));
  EXPECT_EQ(names, (std::vector<std::string>{"Acrylic Brushes", std::string(63, 'M'), "Test Brushes", "Zed Brushes",
                                             "acrylic Brushes"}));
}

TEST_F(LibraryList, TheDialogOffersTheCurrentLibraryAndLoadsTheRowConfirmed) {
  use_test_library();
  add_category("Other Brushes", "Chalk", true);
  add_variant("Other Brushes", "Chalk", "Soft Chalk", true);
  ASSERT_TRUE(switch_brush_library(PStr("Other Brushes").bytes, false, true));
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  EXPECT_EQ(load_brush_library_command(), 1);
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, kLoadLibraryDialog);
  EXPECT_EQ(text_of(current_brush_library_name), "Other Brushes");
  // Cancelled, nothing changes.
  tbxtest_push_answer(2);
  EXPECT_EQ(load_brush_library_command(), 0);
  EXPECT_EQ(text_of(current_brush_library_name), "Other Brushes");
}

}  // namespace

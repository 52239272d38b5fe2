// Capture Gradient over a document on the screen: the colours along the longer edge of the area
// (the left column of a square) become a colour-table gradient of the open library, keeping the
// options of the gradient before; a name the library holds is replaced after asking, without
// asking while a script plays; a new capture stays current over the gradient chosen before.
#include <gtest/gtest.h>

#include "program_flipper.h"
#include "shown_document.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/current_gradient.h"
#include "effects/gradients/capture_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"
#include "tile_engine_run.h"

namespace {

std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

class CaptureGradient : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    testkit::install_program_flipper();
    const std::string folder = tbxtest::sandbox() + "/gradients";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/Mine");
    ASSERT_TRUE(tiles_.start("capture_gradient", 0, 50));
    FileLocation at;
    tbx_path_to_file_location((folder + "/Mine").c_str(), &at, nullptr);
    const unsigned char name[] = "\x04Mine";
    ASSERT_EQ(create_resource_file(name, at.volume, at.parentId, kGradientLibraryFileType, kGradientLibraryCreator,
                                   nullptr),
              kTbxNoErr);
    ASSERT_TRUE(open_gradient_library(name, at.volume, at.parentId));
    reset_gradient_state();
  }
  void TearDown() override {
    current_canvas = nullptr;
    shown_.close();
    delete_gradient_selector();
    reset_gradient_state();
    close_gradient_library();
    gradient_state() = GradientState{};
    tiles_.stop();
  }
  // A document of the size whose pixel (x, y) is x << 16 | y, shown and current.
  canvas* document(int16_t width, int16_t height) {
    canvas* c = create_canvas(height, width, "/tmp/capture-gradient.rif", 0x00FFFFFF, false);
    if (!c) return nullptr;
    for (int16_t y = 0; y < height; ++y)
      for (int16_t x = 0; x < width; ++x) {
        uint32_t v = static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y);
        c->plane_database(plane_colour)->pb_put_nomask(y, x, 1, &v);
      }
    if (!shown_.show(c)) return nullptr;
    current_canvas = c;
    return c;
  }
  riptest::TileEngineRun tiles_;
  testkit::ProgramAlerts strings_;
};

TEST_F(CaptureGradient, ASquareAreaGivesItsLeftColumnAndAWiderOneItsTopRow) {
  ASSERT_NE(document(10, 10), nullptr);
  tbxtest_push_answer(1);  // the proposed name: OK
  ASSERT_TRUE(capture_gradient_command());
  EXPECT_EQ(text_of(current_gradient_name()), "Captured Gradient");
  GradientRecord* g = current_gradient_record();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, kGradientColourTable);
  ASSERT_EQ(g->count, 10);
  EXPECT_EQ(gradient_colours(g)[9] & 0x00FFFFFF, 9u);  // x 0, y 9
  // Without a gradient before: linear, order 0; chosen through the selector, spirality 1.0.
  EXPECT_EQ(g->type, 0);
  EXPECT_EQ(gradient_state().spirality, 0x10000);
  EXPECT_EQ(CGradSelector::Instance()->cell_count, 1);

  shown_.close();
  ASSERT_NE(document(11, 10), nullptr);
  current_gradient_record()->order = 3;
  PStr255 name = {};
  std::memcpy(name, "\x04Wide", 5);
  tbxtest_push_answer(1);  // the name
  tbxtest_push_answer(1);  // Replace
  ASSERT_TRUE(capture_gradient_from_selection(name));
  g = current_gradient_record();
  ASSERT_EQ(g->count, 11);
  EXPECT_EQ(gradient_colours(g)[10] & 0x00FFFFFF, 10u << 16);  // x 10, y 0
  EXPECT_EQ(g->order, 3);  // the options of the gradient before
}

// The selector had the first capture chosen when the second one is stored: the second stays
// current and chosen, not the one the selector kept.
TEST_F(CaptureGradient, TheNewCaptureStaysCurrentOverTheGradientTheSelectorHadChosen) {
  ASSERT_NE(document(10, 10), nullptr);
  tbxtest_push_text_answer(1, "First");
  ASSERT_TRUE(capture_gradient_command());
  ASSERT_EQ(text_of(current_gradient_name()), "First");
  tbxtest_push_text_answer(1, "Second");
  ASSERT_TRUE(capture_gradient_command());
  EXPECT_EQ(text_of(current_gradient_name()), "Second");
  CGradSelector* selector = CGradSelector::Instance();
  ASSERT_NE(selector->GetCellName(selector->selected_index), nullptr);
  EXPECT_EQ(text_of(selector->GetCellName(selector->selected_index)), "Second");
}

// A library the program could open only for reading (a locked file or disk) cannot take the
// gradient: the user is told, the capture stays the gradient to fill with, and the command does
// not count as done; Save Gradient says the same.
TEST_F(CaptureGradient, ALibraryOpenedForReadingOnlySaysTheGradientCannotBeStored) {
  close_gradient_library();
  FileLocation at;
  tbx_path_to_file_location((tbxtest::sandbox() + "/gradients/Mine").c_str(), &at, nullptr);
  const unsigned char library[] = "\x04Mine";
  const int16_t read_only = open_resource_file(at.volume, at.parentId, library, 1);
  ASSERT_NE(read_only, kNoResourceFile);
  gradient_state().library_file = read_only;
  ASSERT_NE(document(10, 10), nullptr);
  ASSERT_TRUE(strings_.open());
  strings_.clear();
  tbxtest_push_text_answer(1, "First");
  tbxtest_push_answer(1);  // the message
  EXPECT_FALSE(capture_gradient_command());
  EXPECT_EQ(strings_.messages(), std::vector<int16_t>{20});
  EXPECT_EQ(text_of(current_gradient_name()), "First");
  ASSERT_NE(current_gradient_record(), nullptr);
  EXPECT_EQ(current_gradient_record()->count, 10);

  strings_.clear();
  tbxtest_push_text_answer(1, "Second");
  tbxtest_push_answer(1);
  save_gradient_command();
  EXPECT_EQ(strings_.messages(), std::vector<int16_t>{20});
  EXPECT_EQ(text_of(current_gradient_name()), "First");
}

}  // namespace

// Fade on a document in its window: the pixels the newest undo record saved move back toward
// their earlier values by the percentage, on the canvas (its selection byte kept) and on a layer
// (its mask byte fading too); the changed rectangle; the records Fade cannot work on; the script
// command.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <string>
#include <vector>

#include "command_rows.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/fade/fade.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF;

class Fade : public effectstest::DocumentWindowTest {
 protected:
  Fade() : DocumentWindowTest(300, 500, kRed) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    fade_percent() = 50;
  }
  void TearDown() override {
    fade_percent() = 50;
    DocumentWindowTest::TearDown();
  }
  // An empty 100 x 100 layer at (h, v) of the canvas, on top and current.
  layer* current_empty_layer(int16_t h, int16_t v) {
    layer* l = create_layer(100, 100, 0xFF000000);
    EXPECT_NE(l, nullptr);
    if (!l) return nullptr;
    l->origin_h = h;
    l->origin_v = v;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + 100), static_cast<int16_t>(h + 100)};
    c->append_child(l);
    make_layer_current(c, l);
    return l;
  }
  // The canvas's area painted blue after it was saved for undo.
  void blue_over_red(ShortRect r) {
    checkpoint_canvas_pixels(c, r, 48);
    paint(c, r, kBlue);
  }
};

TEST(FadeWeight, TheFractionScalesTheFullWeightRounded) {
  EXPECT_EQ(fade_blend_weight(0.0), 0u);
  EXPECT_EQ(fade_blend_weight(1.0), 65535u);
  EXPECT_EQ(fade_blend_weight(0.5), 32768u);
  EXPECT_EQ(fade_blend_weight(0.25), 16384u);
}

TEST_F(Fade, TheCanvasMovesBackByTheFractionAndKeepsItsSelectionByte) {
  blue_over_red(ShortRect{10, 10, 60, 80});
  uint32_t marked = kBlue | 0x7F000000u;  // a selection byte where the paint went
  c->plane_database(plane_colour)->pb_put(20, 20, 1, &marked);
  fade_last_operation(0.0);
  EXPECT_EQ(at(c, 30, 30) & 0x00FFFFFFu, kBlue) << "0 % keeps the result";
  fade_last_operation(0.5);
  EXPECT_EQ(at(c, 30, 30) & 0x00FFFFFFu, 0x007F007Fu) << "each channel halfway, by the blends' rounding";
  EXPECT_EQ(at(c, 20, 20) >> 24, 0x7Fu) << "the selection byte stays";
  EXPECT_EQ(at(c, 300, 200) & 0x00FFFFFFu, kRed) << "outside the saved tiles nothing moves";
  fade_last_operation(1.0);
  EXPECT_EQ(at(c, 30, 30) & 0x00FFFFFFu, kRed) << "100 % brings the earlier pixels back";
  EXPECT_EQ(c->document_changed.changed, 1);
  // Fade adds no record: undo still goes back to before the painting.
  EXPECT_EQ(newest_undo_record(c)->operation, 48);
}

TEST_F(Fade, ALayersMaskByteFadesTooAndTheRectangleIsItsSavedTiles) {
  layer* l = current_empty_layer(250, 100);
  ASSERT_NE(l, nullptr);
  checkpoint_current_layer(c, nullptr, 48);
  const std::vector<uint32_t> white(50, 0x00FFFFFF);  // opaque white over an empty layer
  for (int16_t y = 0; y < 50; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 50, white.data());
  ShortRect changed{};
  ASSERT_TRUE(fade_changed_rect(&changed));
  EXPECT_EQ(changed.top, 100);
  EXPECT_EQ(changed.left, 250);
  EXPECT_EQ(changed.bottom, 300) << "whole tiles, cut at the canvas";
  EXPECT_EQ(changed.right, 490);
  fade_last_operation(0.5);
  const uint32_t v = at(l, 10, 10);
  EXPECT_EQ(v >> 24, 0x7Fu) << "the mask byte halfway back to empty";
  EXPECT_EQ(v & 0x00FFFFFFu, 0x007F7F7Fu);
}

// Edit > Fade through its row: the dialog over the changed area, Cancel changes nothing, OK fades
// by the percent the dialog shows and records the command.
TEST_F(Fade, TheRowShowsTheDialogAndFadesByItsPercentOnOk) {
  blue_over_red(ShortRect{10, 10, 60, 80});
  testkit::DialogAnswer answer(desktop_, 4);
  answer.clicks({2});
  testkit::run_command_row("MenuEdit|Fade");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 30, 30) & 0x00FFFFFFu, kBlue) << "Cancel";
  answer.clicks({1});
  fade_percent() = 100;
  testkit::run_command_row("MenuEdit|Fade");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 30, 30) & 0x00FFFFFFu, kRed) << "OK at 100 %";
  EXPECT_EQ(recorded_words(kFadeOpcode), (std::vector<std::vector<int16_t>>{{100}})) << "OK alone is recorded";
}

// On a layer placed away from the canvas's corner the dialog's preview shows, pixel for pixel,
// the document as OK then leaves it: the faded layer where it lies over the canvas.
TEST_F(Fade, ThePreviewOfAFadedLayerShowsWhatOkLeaves) {
  layer* l = current_empty_layer(30, 20);
  ASSERT_NE(l, nullptr);
  checkpoint_current_layer(c, nullptr, 48);
  std::vector<uint32_t> row(60);
  for (int16_t y = 0; y < 60; ++y) {
    for (int16_t x = 0; x < 60; ++x) row[static_cast<size_t>(x)] = (x + y) % 3 ? kBlue : 0x00FFFF00u;
    l->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
  }
  ASSERT_TRUE(effectstest::run_row_keeping_preview(desktop_, "MenuEdit|Fade", 4, {1}));
  ASSERT_EQ(at(l, 10, 10) >> 24, 0x7Fu) << "OK faded the layer halfway";
  EXPECT_EQ(effectstest::preview_differs_from_document(c, l), 0);
}

// A faded layer that already is the current one is shown again in the window at once, also when
// the record faded is the one below a step taken back.
TEST_F(Fade, AFadedLayerIsShownAgainInTheWindow) {
  layer* l = current_empty_layer(0, 0);
  ASSERT_NE(l, nullptr);
  const std::vector<uint32_t> white(50, 0x00FFFFFF), black(50, 0x00000000);
  checkpoint_current_layer(c, nullptr, 48);
  for (int16_t y = 0; y < 50; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 50, white.data());
  checkpoint_current_layer(c, nullptr, 48);
  for (int16_t y = 0; y < 50; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 50, black.data());
  undo_last_operation(false);
  ASSERT_EQ(at(l, 10, 10), 0x00FFFFFFu);
  HWND native = tbx_get_native_window(c->port);
  ASSERT_NE(native, nullptr);
  desktop_.run_until_idle();
  ValidateRect(native, nullptr);
  EXPECT_TRUE(fade_last_operation(0.5));
  EXPECT_EQ(at(l, 10, 10) >> 24, 0x7Fu);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
}

TEST_F(Fade, RecordsOfOtherKindsAreLeftAlone) {
  fade_last_operation(1.0);  // no record at all
  ShortRect changed{};
  EXPECT_FALSE(fade_changed_rect(&changed));
  blue_over_red(ShortRect{0, 0, 10, 10});
  // A layer-list record on top.
  layer* l = create_layer(10, 10, 0xFF000000);
  c->append_child(l);
  begin_layer_list_undo(7, c);
  fade_last_operation(1.0);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, kBlue);
}

TEST_F(Fade, TheScriptCommandClampsItsPercentAndFadesOnPlayback) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("fade 150\n", &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kFadeOpcode);
  EXPECT_EQ(h.length, 10);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(fade_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "fade 100\n");
  blue_over_red(ShortRect{0, 0, 10, 10});
  read.read_position = body;
  EXPECT_TRUE(fade_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(fade_percent(), 100);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, kRed);
}

}  // namespace

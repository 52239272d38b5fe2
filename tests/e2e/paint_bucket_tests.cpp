// The paint bucket through the whole program: with a rectangle dragged out by the rectangle
// selection tool, a click outside it fills everything but the rectangle, Undo takes it back, and
// a click inside fills only the rectangle; the tolerance set as the property bar sets it decides
// how far a colour fill reaches; with the clone source as the fill source the region takes its
// colours. With a new mask channel selected in the Channels palette the bucket fills the
// channel instead of the picture, only where the selection is.
#include <cstdint>
#include <string>
#include <vector>

#include "color/current_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "view_events.h"
#include "selection/seed_fill.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/paint_bucket.h"
#include "selection/select_none.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

constexpr uint32_t kPaper = 0xFFFFFF, kBlue = 0x1040D0, kGrey = 0xF0F0F0;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

uint8_t channel_value(int16_t h, int16_t v) {
  const ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, 1);
  uint8_t out = 0xAA;
  if (e && e->mask) e->mask->mask_plane.database()->pb_get_mask_packed(v, h, 1, &out, false);
  return out;
}

void undo() {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name("MenuEdit|Undo", &invocation);
}

class PaintBucketRun : public ProgramRun {
 protected:
  void queue_drag(BrslEditArea* area, int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, h0, v0), e2e::screen_of(area, h1, v1));
  }
  void queue_click(BrslEditArea* area, int16_t h, int16_t v) { e2e::queue_click(desktop->input(), e2e::screen_of(area, h, v)); }
  // A new document in its window, the current colour set and a rectangle selection dragged out
  // from (40, 30) to (100, 80).
  void open_with_rectangle(const std::string& path, uint32_t colour) {
    c = create_canvas(120, 160, path, kPaper, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    current_colours().current = colour;
    set_tool_by_index(tools::kRectSelectionTool - 1);
    queue_drag(area, 40, 30, 100, 80);
  }
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
};

TEST_F(PaintBucketRun, ARectangleSelectionSteersTheFillAndTheToleranceItsReach) {
  int step = 0;
  uint32_t outside_filled = 0, inside_after_outside = 0, outside_after_undo = 0;
  uint32_t inside_filled = 0, outside_after_inside = 0;
  uint32_t grey_at_low = 0, grey_at_high = 0, cloned = 0;
  layer* clone = nullptr;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        open_with_rectangle(e2e::scratch_document("paint-bucket"), kBlue);
        return;
      case 2:
        set_tool_by_index(tools::kFillTool - 1);
        queue_click(area, 10, 10);
        return;
      case 3:
        outside_filled = colour_at(c, 10, 10);
        inside_after_outside = colour_at(c, 60, 50);
        undo();
        outside_after_undo = colour_at(c, 10, 10);
        queue_click(area, 60, 50);
        return;
      case 4:
        inside_filled = colour_at(c, 60, 50);
        outside_after_inside = colour_at(c, 10, 10);
        undo();
        select_none(c);
        {
          // A grey band beside the paper, 15 away from it.
          std::vector<uint32_t> row(20, kGrey);
          for (int16_t y = 0; y < 120; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 140, 20, row.data());
        }
        set_bucket_antialias(false);
        set_bucket_feather(0);
        set_bucket_tolerance(10 << 16);
        queue_click(area, 10, 10);
        return;
      case 5:
        grey_at_low = colour_at(c, 150, 60);
        undo();
        set_bucket_tolerance(20 << 16);
        queue_click(area, 10, 10);
        return;
      case 6: {
        grey_at_high = colour_at(c, 150, 60);
        undo();
        // A clone source of one colour: the region takes its colours.
        clone = create_layer(120, 160, 0x00336699);
        ASSERT_NE(clone, nullptr);
        clone_source = clone;
        set_bucket_fill_source(2);
        queue_click(area, 10, 10);
        return;
      }
      case 7:
        cloned = colour_at(c, 10, 10);
        set_bucket_fill_source(0);
        clone_source = nullptr;
        release_cruiser(clone);
        return;
      default:
        step = 100;
        bucket_settings() = BucketSettings{};
        fill_state().tolerance = 32;
        fill_state().feather = 0;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(outside_filled, kBlue);
  EXPECT_EQ(inside_after_outside, kPaper);
  EXPECT_EQ(outside_after_undo, kPaper);
  EXPECT_EQ(inside_filled, kBlue);
  EXPECT_EQ(outside_after_inside, kPaper);
  EXPECT_EQ(grey_at_low, kGrey);
  EXPECT_EQ(grey_at_high, kBlue);
  EXPECT_EQ(cloned, 0x336699u);
}

TEST_F(PaintBucketRun, WithAMaskChannelSelectedTheSelectionIsFilledIntoTheChannel) {
  int step = 0;
  uint8_t outside_click_inside = 0xAA, outside_click_outside = 0xAA;
  uint8_t inside = 0xAA, outside = 0xAA, after_undo = 0xAA;
  uint32_t picture_inside = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        open_with_rectangle(e2e::scratch_document("paint-bucket-channel"), 0xFFFFFF);  // white: full strength in a mask
        return;
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuMasksPal|New", &invocation);
        set_tool_by_index(tools::kFillTool - 1);
        queue_click(area, 10, 10);
        return;
      }
      case 3:
        outside_click_inside = channel_value(60, 50);
        outside_click_outside = channel_value(10, 10);
        queue_click(area, 60, 50);
        return;
      case 4:
        inside = channel_value(60, 50);
        outside = channel_value(10, 10);
        picture_inside = colour_at(c, 60, 50);
        undo();
        after_undo = channel_value(60, 50);
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(outside_click_inside, 0);  // a click outside the selection fills nothing
  EXPECT_EQ(outside_click_outside, 0);
  EXPECT_EQ(inside, 255);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(picture_inside, kPaper);  // the picture is left alone
  EXPECT_EQ(after_undo, 0);
}

}  // namespace

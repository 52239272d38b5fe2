// The masks palette's Invert and Clear through the whole program: a mask channel of a new
// document selected, Invert turns its values round and Undo takes that back, Clear empties it.
#include <cstdint>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_dialog_answers.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// The database takes the row before the column, so v goes ahead of h. The row must already have a
// mask, as nothing here checks for null.
uint8_t mask_value(const ChannelEntry* row, int16_t h, int16_t v) {
  uint8_t out = 0;
  row->mask->mask_plane.database()->pb_get_mask_packed(v, h, 1, &out, false);
  return out;
}

using MaskEditsRun = ProgramRun;

TEST_F(MaskEditsRun, InvertAndClearOfTheMasksPaletteChangeTheSelectedMask) {
  int step = 0;
  canvas* c = nullptr;
  ChannelEntry* row = nullptr;
  // No byte reads as -1, so a value the ticker never filled in fails its check below.
  int inverted = -1, undone = -1, cleared = -1;
  Ticker::start(300, [&] {
    HWND main = main_window();
    // Ticks do nothing until the main window is up, while the left button is held, or once step
    // has reached 100.
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    // The step advances before its case runs. A failed ASSERT returns only from this lambda, so
    // the next tick still reaches default and closes the program.
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(100, 140, e2e::scratch_document("mask-edits"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        row = add_canvas_channel(c, nullptr);
        ASSERT_NE(row, nullptr);
        select_channel(c, row);
        run_menu_command("MenuMasksPal|Invert");
        inverted = mask_value(row, 50, 50);
        run_menu_command("MenuEdit|Undo");
        undone = mask_value(row, 50, 50);
        // After the undo the mask reads 0 at 50, 50; the 7 written at 20, 20 differs from the 255
        // expected after Clear.
        const uint32_t some = 7;
        row->mask->mask_plane.database()->pb_put_mask(20, 20, 1, &some, 0, false);
        run_menu_command("MenuMasksPal|Clear");
        cleared = mask_value(row, 20, 20);
        return;
      }
      default:
        step = 100;
        // Queued before the close is posted, so the answer is waiting when the save question
        // comes.
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(inverted, 255);
  EXPECT_EQ(undone, 0);
  EXPECT_EQ(cleared, 255);
}

}  // namespace

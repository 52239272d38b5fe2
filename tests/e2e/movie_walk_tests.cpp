// A movie as an artist makes one, by the pointer: File > New with the Movie choice, a brush stroke
// dragged on the frame, the Frames window's buttons clicked to step forward onto a new frame, back
// and to the last frame, a stroke on the new frame undone. Pictures of the screen are written for
// people to look at (BRISAL_SCREENSHOT_DIR, else the test's scratch folder).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "color/working_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "win32_comdlg.h"
#include "win32_strings.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;

// The item number the test answers for the first dialog of File > New, to pick the movie choice.
constexpr int16_t kNewImageMovieRadio = 13;

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// The dialog manager hands text back as a Pascal string: text[0] is the length and the characters
// start at text + 1, so "2/2" style counts are built from at most 255 characters an item. A closed
// window or an item without a handle gives an empty string.
std::string item_text(int16_t item) {
  TbxDialogPtr window = frame_stack_window_state().window;
  void* handle = nullptr;
  if (!window) return "";
  tbx_get_dialog_item(window, item, nullptr, &handle, nullptr);
  unsigned char text[256] = {};
  if (handle) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The screen point at the middle of an item of the Frames window.
POINT frames_item_point(int16_t item) {
  FrameStackWindowState& s = frame_stack_window_state();
  const ShortRect& r = s.item_rects[item];
  // ShortPoint takes the vertical value first, while the POINT returned below takes the horizontal
  // first, hence p.h before p.v.
  ShortPoint p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  // The conversion works from the current port, so the Frames window's port is made current for it
  // and the earlier one is put back afterwards.
  tbx_set_current_port(&s.window->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return POINT{p.h, p.v};
}

// Pixels of the frame that are not the paper.
int painted(canvas* c) {
  int n = 0;
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
    // The top byte is masked off, so only red, green and blue decide: 0x80FFFFFF still counts as
    // white paper, 0x00C02020 counts as paint.
    for (uint32_t p : row) n += (p & 0x00FFFFFF) != 0x00FFFFFF;
  }
  return n;
}

void save_screen(plat::test::Desktop& desktop, const std::string& name) {
  const plat::headless::Image screen = desktop.screen_image();
  plat::test::RgbImage out;
  out.width = screen.width;
  out.height = screen.height;
  // Each pixel is unpacked as red, green, blue: 0x00C02020 becomes the bytes C0, 20, 20.
  for (uint32_t p : screen.pixels) {
    out.rgb.push_back(static_cast<uint8_t>(p >> 16));
    out.rgb.push_back(static_cast<uint8_t>(p >> 8));
    out.rgb.push_back(static_cast<uint8_t>(p));
  }
  // A variable that is set but empty is treated like one that is not set.
  const char* folder = std::getenv("BRISAL_SCREENSHOT_DIR");
  plat::test::write_png((folder && *folder ? std::string(folder) + "/" : ::testing::TempDir()) + name, out);
}

using MovieWalk = ProgramRun;

// Each step returns true when it is done and false to be called again. Pointer input is only
// queued by a step, so its effect is measured in the following one.
TEST_F(MovieWalk, StrokesOnFramesSteppedThroughTheFramesWindowAndUndone) {
  const std::string folder = e2e::fresh_folder("movie-walk");
  const std::string path = folder + "/walk.frm";
  std::vector<std::function<bool()>> steps;
  int first_painted = 0, second_painted = 0, after_undo = 0, back_painted = 0, last_painted = 0;
  // Frame numbers count from 0, so -1 can't pass for a real frame if a step never stored its
  // value.
  int16_t after_forward = -1, after_back = -1, after_last = -1;
  std::string counts;
  auto count_shown = [&] { counts += item_text(kFrameNumberItem) + "/" + item_text(kFrameCountItem) + " "; };
  bool asked = false;
  steps.push_back([&] {
    // The command must run only once; later calls just wait until the new canvas is current and
    // has its frame stack.
    if (asked) return current_canvas && current_canvas->frame_stack;
    asked = true;
    // The answers are queued before the command that uses them, and their order matters: the movie
    // radio, OK, the file to save to, then item 1 once more.
    tbxtest_push_answer(kNewImageMovieRadio);
    tbxtest_push_answer(1);
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = plat::from_utf8(path);
    plat::common_dialog_answers().push(file);
    tbxtest_push_answer(1);
    run_menu_command("MenuFile|New");
    return false;
  });
  steps.push_back([&] {
    // The tool is chosen by an index one below its tool number.
    set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
    set_active_color(0x00C02020, true);
    BrslEditArea* area = current_edit_area();
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, 30, 30), e2e::screen_of(area, 150, 90), 12);
    return true;
  });
  steps.push_back([&] {
    // Counted before the click is queued, while the first frame is still the one shown.
    first_painted = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kStepForwardButton));
    return true;
  });
  steps.push_back([&] {
    // The frame's index is from 0 but the window shows it from 1: index 1 reads as "2".
    after_forward = current_movie->current_frame;
    count_shown();
    set_active_color(0x002040C0, true);
    BrslEditArea* area = current_edit_area();
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, 40, 100), e2e::screen_of(area, 160, 40), 12);
    return true;
  });
  steps.push_back([&] {
    second_painted = painted(current_canvas);
    save_screen(*desktop, "movie_walk_second.png");
    // Undo is run directly, not through queued input, so its result can be counted in the same
    // step.
    run_menu_command("MenuEdit|Undo");
    after_undo = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kStepBackButton));
    return true;
  });
  steps.push_back([&] {
    after_back = current_movie->current_frame;
    count_shown();
    back_painted = painted(current_canvas);
    e2e::queue_click(desktop->input(), frames_item_point(kLastFrameButton));
    return true;
  });
  steps.push_back([&] {
    after_last = current_movie->current_frame;
    count_shown();
    last_painted = painted(current_canvas);
    save_screen(*desktop, "movie_walk_last.png");
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_GT(first_painted, 100);
  EXPECT_EQ(after_forward, 1);
  EXPECT_GT(second_painted, 100);
  EXPECT_EQ(after_undo, 0);
  EXPECT_EQ(after_back, 0);
  // Equal counts show that the first frame's stroke came through the stepping and the undo on the
  // other frame.
  EXPECT_EQ(back_painted, first_painted);
  EXPECT_EQ(after_last, 1);
  EXPECT_EQ(last_painted, 0);
  // One entry per move, each with a trailing space: forward onto the new frame 2/2, back 1/2, last
  // 2/2. Undoing the stroke does not remove the added frame, so the total stays 2.
  EXPECT_EQ(counts, "2/2 1/2 2/2 ");
}

}  // namespace

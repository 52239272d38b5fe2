// An artist's patterns in a running program: a library pattern given a tiling, an offset and a
// scale in the Patterns palette, and a canvas filled with it while a session records. Undo gives
// the picture back, and the session played back in a program that has moved on to another
// pattern, as recorded and through its text, paints the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "content/pattern_check_out.h"
#include "content/pattern_controls.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "selection/shape_selections.h"
#include "tbx_dialog_answers.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

constexpr uint32_t kPaper = 0xFFFFFF;

std::vector<uint32_t> pixels_of(canvas* c) {
  std::vector<uint32_t> out;
  for (int16_t v = 0; v < c->height; ++v)
    for (int16_t h = 0; h < c->width; ++h) out.push_back(c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF);
  return out;
}

void undo() {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name("MenuEdit|Undo", &invocation);
}

// The program moves on before a playback: another pattern, rectangular, at full size.
void move_on() {
  choose_pattern_cell(1);
  set_pattern_type(0);
}

struct Replayed {
  std::vector<uint32_t> before, made, undone, played, from_text;
  bool compiled = false;
  std::string text;
};

// The session is recorded from the tool state on, as Record Script does, around the change.
Replayed record_and_replay(canvas* c, const std::function<void()>& change) {
  Replayed r;
  r.before = pixels_of(c);
  ScriptSession session;
  session.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&session);
  session_put_tool_state(&session);
  change();
  detach_recording_session(&session);
  r.made = pixels_of(c);
  undo();
  r.undone = pixels_of(c);
  move_on();
  PlaybackState state;
  session.read_position = 0;
  play_session(&session, &state);
  r.played = pixels_of(c);
  undo();
  session.read_position = 0;
  print_session(&session, &r.text);
  ScriptSession compiled;
  r.compiled = compile_script_string(r.text, &compiled);
  move_on();
  PlaybackState again;
  play_session(&compiled, &again);
  r.from_text = pixels_of(c);
  undo();
  return r;
}

void expect_replayed(const Replayed& r) {
  SCOPED_TRACE(r.text);
  EXPECT_NE(r.made, r.before);
  EXPECT_EQ(r.undone, r.before);
  EXPECT_TRUE(r.compiled);
  EXPECT_EQ(r.played, r.made);
  EXPECT_EQ(r.from_text, r.made);
}

void fill_with_pattern() { run_fill(kFillWithCloneSource, true); }

// Bricks brick-laid by rows a quarter over at half size; Dots as shipped at one and a half times
// its size; Checks dropped by columns by a third: each set while the session records, and each
// set before it starts, so that only the tool state carries it.
TEST_F(ProgramRun, PatternFillsWithTheirTilingAndScaleUndoAndPlayBackTheSamePixels) {
  struct Setting {
    int16_t cell, type;
    int32_t offset, scale;
  };
  const Setting settings[] = {{0, 1, 0x4000, 0x8000}, {2, 2, 0x8000, 0x18000}, {1, 2, 0x5555, 0x10000}};
  const auto apply = [](const Setting& s) {
    choose_pattern_cell(s.cell);
    set_pattern_scale(s.scale);
    reload_pattern_at_scale();
    set_pattern_type(s.type);
    set_pattern_offset(s.offset);
    finish_pattern_offset();
  };
  std::vector<Replayed> during, before;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        canvas* c = create_canvas(70, 110, e2e::scratch_document("pattern-walk"), kPaper, false);
        if (!c || !open_document_window(c, false, "") || pattern_selector()->cell_count < 3) return;
        for (const Setting& s : settings) {
          during.push_back(record_and_replay(c, [&] {
            apply(s);
            fill_with_pattern();
          }));
          apply(s);
          before.push_back(record_and_replay(c, fill_with_pattern));
        }
        tbxtest_push_answer(3);  // the changed document is not saved
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_EQ(during.size(), std::size(settings));
  ASSERT_EQ(before.size(), std::size(settings));
  for (size_t i = 0; i < std::size(settings); ++i) {
    SCOPED_TRACE("setting " + std::to_string(i));
    {
      SCOPED_TRACE("set while recording");
      expect_replayed(during[i]);
    }
    SCOPED_TRACE("set before recording");
    expect_replayed(before[i]);
  }
}

// A pattern checked out, worked on and added to the library under a name of the artist's own
// while part of it is selected: the selection is the document's, not the pattern's, so the
// pattern chosen again is opaque throughout in the document's colours and its tiling.
TEST_F(ProgramRun, APatternAddedToTheLibraryWithASelectionIsOpaqueAndKeepsItsTiling) {
  std::vector<uint32_t> document_pixels, stored_pixels;
  std::string chosen;
  int16_t tiling = 0, offset = 0;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        choose_pattern_cell(1);  // Checks
        check_out_pattern();
        canvas* c = current_canvas;
        if (!c) return;
        c->wrap_values[0] = 2;
        c->wrap_values[1] = 16;
        make_rectangle_selection(c, ShortRect{8, 8, 40, 56}, 0);
        tbxtest_push_text_answer(1, "Own Checks");
        add_image_to_pattern_library();
        chosen = std::string(reinterpret_cast<const char*>(current_pattern_name() + 1), current_pattern_name()[0]);
        picture* stored = current_pattern_picture();
        if (stored && stored->height == c->height && stored->width == c->width) {
          tiling = stored->wrap_values[0];
          offset = stored->wrap_values[1];
          for (int16_t v = 0; v < c->height; ++v)
            for (int16_t h = 0; h < c->width; ++h) {
              document_pixels.push_back(c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF);
              stored_pixels.push_back(stored->plane_database(plane_colour)->GetPixel(v, h));
            }
        }
        close_all_documents(false);
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(chosen, "Own Checks");
  EXPECT_EQ(tiling, 2);
  EXPECT_EQ(offset, 16);
  ASSERT_FALSE(document_pixels.empty());
  EXPECT_EQ(stored_pixels, document_pixels);
}

}  // namespace

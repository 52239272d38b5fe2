// An artist's gradients in a running program. The palette's options (type, order, angle,
// spirality) set on a library gradient and the canvas filled with it, and Express in Image with a
// bias, while a session records: Undo gives the picture back, and the session played back in a
// program that has moved on, as recorded and through its text, paints the same pixels. An edited
// gradient saved into a library of the artist's own comes back whole once the library is opened
// again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/current_gradient.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/gradients/capture_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/express_in_image.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/gradients/gradient_records.h"
#include "palettes/CDropDownListControl.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "TbxFileLocation.h"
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

// The program moves on before a playback: another gradient, linear, in order, unturned.
void move_on(CDropDownListControl* selector) {
  select_gradient_in_selector(selector->GetCellName(0));
  set_gradient_type(kGradientLinear);
  set_gradient_order(0);
  set_current_gradient_angle(0);
}

// What a recorded change left, and what its playbacks painted.
struct Replayed {
  std::vector<uint32_t> before, made, undone, played, from_text;
  bool compiled = false;
};

// The session is recorded from the tool state on, as Record Script does, around the change; the
// change is undone, then played back as recorded and through its text, each undone again.
Replayed record_and_replay(canvas* c, CDropDownListControl* selector, const std::function<void()>& change) {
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
  move_on(selector);
  PlaybackState state;
  session.read_position = 0;
  play_session(&session, &state);
  r.played = pixels_of(c);
  undo();
  std::string text;
  session.read_position = 0;
  print_session(&session, &text);
  ScriptSession compiled;
  r.compiled = compile_script_string(text, &compiled);
  move_on(selector);
  PlaybackState again;
  play_session(&compiled, &again);
  r.from_text = pixels_of(c);
  undo();
  return r;
}

void expect_replayed(const Replayed& r) {
  EXPECT_NE(r.made, r.before);
  EXPECT_EQ(r.undone, r.before);
  EXPECT_TRUE(r.compiled);
  EXPECT_EQ(r.played, r.made);
  EXPECT_EQ(r.from_text, r.made);
}

TEST_F(ProgramRun, GradientFillsAndExpressInImageUndoAndTheirRecordingsPlayBackTheSamePixels) {
  struct Options {
    int16_t type, order;
    int32_t angle, spirality;  // 16.16 radians, 16.16
  };
  // Radial turned a quarter, spiral of two turns forward and back, linear at 45 degrees
  // reversed, circular twice.
  const Options fills[] = {{kGradientRadial, 0, 102944, 0x10000},
                           {kGradientSpiral, 1, 0, 0x20000},
                           {kGradientLinear, 3, 51472, 0x10000},
                           {kGradientCircular, 2, 0, 0x10000}};
  std::vector<Replayed> seen;
  Replayed expressed;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        canvas* c = create_canvas(40, 90, e2e::scratch_document("gradient-walk"), kPaper, false);
        CDropDownListControl* selector = CGradSelector::Instance();
        if (!c || !open_document_window(c, false, "") || !selector || selector->cell_count < 4) return;
        for (const Options& o : fills) {
          select_gradient_in_selector(selector->GetCellName(1));
          seen.push_back(record_and_replay(c, selector, [&] {
            set_gradient_type(o.type);
            set_gradient_order(o.order);
            set_current_gradient_angle(o.angle);
            gradient_state().spirality = o.spirality;
            record_gradation_options();
            run_fill(kFillWithGradient, true);
          }));
        }
        // A grey ramp from black to white for Express in Image to recolour.
        for (int16_t y = 0; y < c->height; ++y)
          for (int16_t x = 0; x < c->width; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 255 / (c->width - 1)), p = v << 16 | v << 8 | v;
            c->plane_database(plane_colour)->pb_put_nomask(y, x, 1, &p);
          }
        select_gradient_in_selector(selector->GetCellName(3));
        expressed = record_and_replay(c, selector, [] {
          express_bias() = 0.25;
          express_in_image_command(true);
          express_bias() = 0;
        });
        tbxtest_push_answer(3);  // the changed document is not saved
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_EQ(seen.size(), std::size(fills));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("fill " + std::to_string(i));
    expect_replayed(seen[i]);
  }
  SCOPED_TRACE("Express in Image");
  expect_replayed(expressed);
}

// A gradient edited into control points with both hue blends, its options set, saved under a new
// name into a library of the artist's own; with the shipped library open in between, the library
// is opened again and the gradient chosen: it is the one saved, byte for byte.
TEST_F(ProgramRun, AnEditedGradientSavedInALibraryOfOnesOwnComesBackWhole) {
  std::vector<uint8_t> saved, reopened;
  std::string failed;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        CDropDownListControl* selector = CGradSelector::Instance();
        if (!selector || selector->cell_count < 2 || !ensure_gradient_edit_arrays()) return;
        select_gradient_in_selector(selector->GetCellName(1));
        GradientEditCopy& w = gradient_edit_copy();
        w.count = 3;
        w.points[0] = GradientPoint{0, 0, 0, 0x00FF0000, 0x10000};
        w.points[1] = GradientPoint{0, 0, 0x6000, 0x0000FF00, 0x28000};
        w.points[2] = GradientPoint{0, 0, 0x10000, 0x000000FF, 0x8000};
        w.segments[0] = GradientSegment{0, kBlendHueForward, 0x8000};
        w.segments[1] = GradientSegment{0, kBlendHueBackward, 0x4000};
        store_gradient_edit_points();
        set_gradient_type(kGradientSpiral);
        set_gradient_order(4);
        set_current_gradient_angle(51472);
        const std::string folder = e2e::fresh_folder("gradient-walk");
        FileLocation at;
        tbx_path_to_file_location((folder + "/Mine").c_str(), &at, nullptr);
        const unsigned char mine[] = "\x04Mine";
        PStr255 shipped = {};
        std::memcpy(shipped, gradient_library_name(), gradient_library_name()[0] + 1u);
        const int16_t volume = gradient_state().library_volume;
        const uint32_t dir = gradient_state().library_folder;
        auto open = [&](const unsigned char* name, int16_t v, uint32_t d, const char* step) {
          if (!switch_gradient_library(name, v, d)) failed = step;
          refresh_gradient_selector();
        };
        if (create_resource_file(mine, at.volume, at.parentId, kGradientLibraryFileType, kGradientLibraryCreator,
                                 nullptr) != kTbxNoErr)
          failed = "make the library";
        open(mine, at.volume, at.parentId, "open the library");
        const GradientRecord* g = current_gradient_record();
        saved.assign(reinterpret_cast<const uint8_t*>(g),
                     reinterpret_cast<const uint8_t*>(g) + tbx_get_handle_size(gradient_state().current));
        tbxtest_push_text_answer(1, "Edited");
        save_gradient_command();
        open(shipped, volume, dir, "open the shipped library");
        open(mine, at.volume, at.parentId, "open the library again");
        select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x06" "Edited"));
        if ((g = current_gradient_record()))
          reopened.assign(reinterpret_cast<const uint8_t*>(g),
                          reinterpret_cast<const uint8_t*>(g) + tbx_get_handle_size(gradient_state().current));
        open(shipped, volume, dir, "open the shipped library at the end");
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(failed, "");
  ASSERT_EQ(saved.size(), static_cast<size_t>(control_point_gradient_bytes(3)));
  EXPECT_EQ(reopened, saved);
}

}  // namespace

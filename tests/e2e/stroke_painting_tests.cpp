// A brush stroke through the whole program: started headless, a new document, tablet samples
// through the stroke calls with the program's own engine hand-over, the canvas compared with a
// reference picture, and the recorded session played back to the same pixels.
// Set BRISAL_UPDATE_GOLDENS=1 to write the reference anew.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "program_run.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kW = 160, kH = 120;
// Compositing and the engine's arithmetic are integer, but a reference written on another
// machine may differ in the last bit of coverage: each channel may be off by this much.
constexpr int kTolerance = 2;

std::string golden_path() {
  return (std::filesystem::path(BRISAL_TEST_DATA) / "stroke_golden.png").string();
}

std::vector<uint8_t> canvas_rgb(canvas* c) {
  std::vector<uint8_t> rgb;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
    for (uint32_t px : row) {
      rgb.push_back(static_cast<uint8_t>(px >> 16));
      rgb.push_back(static_cast<uint8_t>(px >> 8));
      rgb.push_back(static_cast<uint8_t>(px));
    }
  }
  return rgb;
}

// Pen-down, an S-shaped pen movement with rising then falling pressure and some tilt, pen-up.
void paint_tablet_stroke() {
  constexpr int kSamples = 48;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    BrushSavePnt p{static_cast<int32_t>(std::lround((20 + 120 * t) * 65536)),
                   static_cast<int32_t>(std::lround((60 + 35 * std::sin(t * 6.283)) * 65536)), i * 2,
                   static_cast<int32_t>(std::lround((0.3 + 0.7 * std::sin(t * 3.1416)) * 65536)),
                   static_cast<int32_t>(std::lround(0.2 * t * 65536)), 0x4000, 0x10000, 0};
    if (i == 0)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
}

class StrokePainting : public ProgramRun {};

TEST_F(StrokePainting, ATabletStrokePaintsTheReferenceAndItsRecordingPaintsItAgain) {
  bool done = false, waited = false;
  std::vector<uint8_t> painted, undone, replayed;
  std::vector<int16_t> recorded_opcodes;
  bool played = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    if (!waited) {
      waited = true;
      return;
    }
    done = true;
    canvas* c = create_canvas(kH, kW, e2e::scratch_document("stroke"), 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    canvas* previous = current_canvas;
    current_canvas = c;
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.radius = 7.0f;
    current_brush_variant.profile = brush::kProfileCubic;
    current_brush_variant.advance = 0.2f;
    current_brush_variant.min_advance = 0.1f;
    brush_host_globals.painting_colour[0] = 0x00204090;
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);

    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    paint_tablet_stroke();
    detach_recording_session(&session);
    painted = canvas_rgb(c);

    ScriptSession copy = session;
    ScriptRecordHeader h;
    while (session_get_bytes(&copy, &h, sizeof h, kScriptHeader) == 0 && h.length >= 8) {
      recorded_opcodes.push_back(h.opcode);
      copy.read_position += static_cast<size_t>(h.length - 8);
    }

    undo_last_operation(false);
    undone = canvas_rgb(c);
    PlaybackState state;
    session.read_position = 0;
    played = play_session(&session, &state);
    replayed = canvas_rgb(c);

    clear_paint_target();
    current_canvas = previous;
    release_cruiser(c);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_TRUE(done);
  ASSERT_EQ(painted.size(), static_cast<size_t>(kW) * kH * 3);
  // The start-up registered the stroke records: start, two runs of twenty and the rest, end.
  ASSERT_GE(recorded_opcodes.size(), 4u);
  EXPECT_EQ(recorded_opcodes.front(), 1);
  EXPECT_EQ(recorded_opcodes[1], 335);
  EXPECT_EQ(recorded_opcodes.back(), 3);

  if (std::getenv("BRISAL_UPDATE_GOLDENS")) {
    ASSERT_TRUE(plat::test::write_png(golden_path(), plat::test::RgbImage{kW, kH, painted}));
  }
  plat::test::RgbImage golden;
  ASSERT_TRUE(plat::test::read_png(golden_path(), golden)) << golden_path() << " (BRISAL_UPDATE_GOLDENS=1 writes it)";
  ASSERT_EQ(golden.width, kW);
  ASSERT_EQ(golden.height, kH);
  EXPECT_LE(plat::test::compare_rgb(painted, golden.rgb, kTolerance).worst, kTolerance);
  size_t coloured = 0;
  for (uint8_t byte : painted)
    if (byte != 0xFF) ++coloured;
  EXPECT_GT(coloured, 1500u);  // the stroke is there, not a blank reference

  // Undo gives the paper back; the played recording paints what the pen painted (its points are
  // packed to 1/256 pixel, which the dab positions follow within the tolerance).
  EXPECT_EQ(undone, std::vector<uint8_t>(painted.size(), 0xFF));
  EXPECT_TRUE(played);
  ASSERT_EQ(replayed.size(), painted.size());
  EXPECT_LE(plat::test::compare_rgb(replayed, painted, kTolerance).worst, kTolerance);
}

}  // namespace

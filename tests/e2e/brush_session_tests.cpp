// A brush choice through the whole program: started headless with its shipped brush library, a
// recording that chooses a variant, changes two of its settings and paints; then another variant
// is chosen and the paint undone, and the played recording brings back the same variant, the
// same settings and the same pixels. The choice left the user's copy its remembered variant.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brushes/brush_building.h"
#include "brushes/brush_controls.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/sessions/variant_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using tbxtest::PStr;

constexpr int16_t kW = 160, kH = 120;
constexpr int16_t kOpacitySetting = 2;
constexpr int16_t kSizeSetting = 105;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::vector<uint32_t> canvas_pixels(canvas* c) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    c->plane_database(plane_colour)->pb_get(y, 0, kW, pixels.data() + static_cast<size_t>(y) * kW);
  for (uint32_t& px : pixels) px &= 0x00FFFFFF;
  return pixels;
}

// The brush tool rebuilds a dab whose shape changed before it paints.
void paint_stroke() {
  if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
  constexpr int kSamples = 40;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    BrushSavePnt p{static_cast<int32_t>(std::lround((25 + 110 * t) * 65536)),
                   static_cast<int32_t>(std::lround((60 + 30 * std::sin(t * 6.283)) * 65536)), i * 3,
                   static_cast<int32_t>(std::lround((0.4 + 0.6 * std::sin(t * 3.1416)) * 65536)), 0, 0x4000, 0x10000, 0};
    if (i == 0)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
}

struct BrushState {
  std::string library, category, variant;
  float radius = 0, opacity = 0;
};

BrushState brush_state() {
  return {text_of(current_brush_library_name), text_of(current_category_name), text_of(current_variant_name),
          current_brush_variant.radius, current_brush_variant.opacity};
}

// Plays a recorded session back from its start, as the Scripts palette's play does.
bool play_back(ScriptSession& session) {
  PlaybackState state;
  state.script_version = 10;
  session.read_position = 0;
  return play_session(&session, &state);
}

class BrushSession : public ProgramRun {
 protected:
  // Once the program is up, runs `work` on a new white canvas made current with the painting
  // colour set, then closes the program; what the program started with comes back in `at_start`.
  bool run_on_new_canvas(const std::string& path, BrushState& at_start, const std::function<void(canvas*)>& work) {
    bool done = false, waited = false;
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || done) return;
      if (!waited) {
        waited = true;
        return;
      }
      done = true;
      at_start = brush_state();
      canvas* c = create_canvas(kH, kW, path, 0x00FFFFFF, false);
      if (!c) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
      }
      canvas* previous = current_canvas;
      current_canvas = c;
      brush_host_globals.painting_colour[0] = 0x00305080;
      work(c);
      clear_paint_target();
      current_canvas = previous;
      release_cruiser(c);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run("");
    return done;
  }
};

TEST_F(BrushSession, ARecordedVariantChoiceWithTwoChangedSettingsPlaysBackIntoTheSameBrushAndPixels) {
  BrushState at_start, recorded, after_other, replayed_state;
  std::vector<uint32_t> painted, undone, replayed;
  std::string script;
  bool played = false;
  std::string remembered_file;
  bool saved_settings_existed = false;
  const bool done = run_on_new_canvas(e2e::scratch_document("brush-session"), at_start, [&](canvas* c) {
    // A recording starts with the brush in use; then the user chooses, changes and paints.
    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    record_current_variant_state(&session);
    select_brush_variant_by_names(current_brush_library_name, PStr("Pens").bytes, PStr("Felt Pen").bytes, true);
    change_brush_control_setting(kSizeSetting, 9 * 65536);
    change_brush_control_setting(kOpacitySetting, 0xB000);
    paint_stroke();
    detach_recording_session(&session);
    recorded = brush_state();
    painted = canvas_pixels(c);
    print_session(&session, &script);

    // Another brush, the paint undone: the recording must bring everything back.
    undo_last_operation(false);
    undone = canvas_pixels(c);
    select_brush_variant_by_names(current_brush_library_name, PStr("Pencils").bytes, PStr("Hard Pencil").bytes, true);
    after_other = brush_state();
    TQZStringUTF8 data, saved;
    category_data_path(PStr("Pens").bytes, data);
    remembered_file = data.Bytes();
    // Leaving the pen saved its changed settings; without them the variant reads as it ships, so
    // only the recorded settings can give it its size and opacity again.
    variant_current_settings_path(PStr("Pens").bytes, PStr("Felt Pen").bytes, saved);
    saved_settings_existed = std::filesystem::remove(saved.Bytes());

    played = play_back(session);
    replayed_state = brush_state();
    replayed = canvas_pixels(c);
  });
  ASSERT_TRUE(done);
  // The program started with its default variant.
  EXPECT_EQ(at_start.library, "Brisal Brushes");
  EXPECT_EQ(at_start.category, "Pencils");
  EXPECT_EQ(at_start.variant, "2B Pencil");
  ASSERT_EQ(painted.size(), static_cast<size_t>(kW) * kH);

  EXPECT_EQ(recorded.category, "Pens");
  EXPECT_EQ(recorded.variant, "Felt Pen");
  EXPECT_NEAR(recorded.radius, 9.0f, 0.01f);
  EXPECT_NEAR(recorded.opacity, 0xB000 / 65536.0f, 0.001f);
  // The script names the variant chosen and the two settings after it.
  const size_t chosen = script.find("variant \"Brisal Brushes\" \"Pens\" \"Felt Pen\"");
  ASSERT_NE(chosen, std::string::npos) << script;
  EXPECT_NE(script.find("max_size_slider", chosen), std::string::npos) << script;
  EXPECT_NE(script.find("concentration_slider", chosen), std::string::npos) << script;
  size_t coloured = 0;
  for (uint32_t px : painted)
    if (px != 0x00FFFFFF) ++coloured;
  EXPECT_GT(coloured, 400u);
  EXPECT_EQ(undone, std::vector<uint32_t>(painted.size(), 0x00FFFFFF));
  EXPECT_EQ(after_other.variant, "Hard Pencil");
  EXPECT_TRUE(std::filesystem::exists(remembered_file)) << remembered_file;
  EXPECT_TRUE(saved_settings_existed);
  EXPECT_NE(after_other.radius, recorded.radius);

  EXPECT_TRUE(played);
  EXPECT_EQ(replayed_state.library, recorded.library);
  EXPECT_EQ(replayed_state.category, recorded.category);
  EXPECT_EQ(replayed_state.variant, recorded.variant);
  EXPECT_FLOAT_EQ(replayed_state.radius, recorded.radius);
  EXPECT_FLOAT_EQ(replayed_state.opacity, recorded.opacity);
  // The played points are packed to 1/256 pixel.
  ASSERT_EQ(replayed.size(), painted.size());
  int worst = 0;
  for (size_t i = 0; i < painted.size(); ++i)
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(static_cast<int>((painted[i] >> shift) & 0xFF) -
                                       static_cast<int>((replayed[i] >> shift) & 0xFF)));
  // A felt pen's soft edge moves a few levels where a point moved by that packing; most of the
  // stroke is the same to the bit.
  size_t differing = 0;
  for (size_t i = 0; i < painted.size(); ++i) differing += painted[i] != replayed[i];
  EXPECT_LE(worst, 4);
  EXPECT_LT(differing, coloured / 4);
}


// Colour variability varies each dab by the brush's random sequence, which a recording starts by
// stating: strokes painted since with the sequence moved on do not change what the played
// recording paints, dab for dab in the same colours.
TEST_F(BrushSession, StrokesWithColourVariabilityPlayBackInTheSameColours) {
  BrushState at_start;
  std::vector<uint32_t> painted, replayed;
  bool played = false;
  std::string script;
  const bool done = run_on_new_canvas(e2e::scratch_document("variability-session"), at_start, [&](canvas* c) {
    select_brush_variant_by_names(current_brush_library_name, PStr("Pens").bytes, PStr("Felt Pen").bytes, true);
    change_brush_control_setting(kSizeSetting, 6 * 65536);
    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    session_put_random_seeds(&session);
    record_current_variant_state(&session);
    set_color_variability_type(0);
    // As the sliders do: the value while dragged, then the release.
    set_color_variability_hue(0x4000);
    commit_color_variability_hue();
    set_color_variability_value(0x2000);
    commit_color_variability_value();
    paint_stroke();
    paint_stroke();
    detach_recording_session(&session);
    painted = canvas_pixels(c);
    print_session(&session, &script);
    undo_last_operation(false);
    undo_last_operation(false);
    paint_stroke();  // the sequence moves on
    undo_last_operation(false);
    set_color_variability_hue(0);
    set_color_variability_value(0);
    played = play_back(session);
    replayed = canvas_pixels(c);
    set_color_variability_hue(0);
    set_color_variability_value(0);
  });
  ASSERT_TRUE(done);
  EXPECT_NE(script.find("hue_variability_slider"), std::string::npos) << script;
  std::vector<uint32_t> colours;
  for (uint32_t px : painted)
    if (px != 0x00FFFFFF) colours.push_back(px);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 50u);  // the dabs took many colours, not the painting colour alone
  EXPECT_TRUE(played);
  ASSERT_EQ(replayed.size(), painted.size());
  size_t differing = 0;
  for (size_t i = 0; i < painted.size(); ++i) differing += painted[i] != replayed[i];
  EXPECT_LT(differing, painted.size() / 100) << differing;
}

// A recording begun with a variant as stored paints with it, then changes its size, paints again
// and leaves it for another: leaving saved the changed size as the variant's remembered settings, and the
// played choice must still paint the first stroke at the size it was recorded with.
TEST_F(BrushSession, AVariantChangedAndLeftDuringTheRecordingPlaysBackAsItWasWhenChosen) {
  bool played = false;
  BrushState at_start, replayed_first;
  std::vector<uint32_t> painted, replayed;
  std::string script;
  const bool done = run_on_new_canvas(e2e::scratch_document("brush-session-left"), at_start, [&](canvas* c) {
    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    record_current_variant_state(&session);
    paint_stroke();
    change_brush_control_setting(kSizeSetting, 14 * 65536);
    paint_stroke();
    select_brush_variant_by_names(current_brush_library_name, PStr("Pens").bytes, PStr("Felt Pen").bytes, true);
    detach_recording_session(&session);
    painted = canvas_pixels(c);
    print_session(&session, &script);

    undo_last_operation(false);
    undo_last_operation(false);
    played = play_back(session);
    replayed = canvas_pixels(c);
    // The played choice of the first variant again, alone, gives the brush the recording began with.
    select_brush_variant_by_names(current_brush_library_name, PStr("Pencils").bytes, PStr("2B Pencil").bytes, true);
    ScriptSession first;
    first.flags = kSessionOpen | kSessionRecording;
    write_variant_record(&first, current_brush_library_name, PStr("Pencils").bytes, PStr("2B Pencil").bytes);
    play_back(first);
    replayed_first = brush_state();
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(at_start.variant, "2B Pencil");
  EXPECT_TRUE(played) << script;
  EXPECT_EQ(replayed_first.variant, "2B Pencil");
  EXPECT_FLOAT_EQ(replayed_first.radius, at_start.radius);
  ASSERT_EQ(replayed.size(), painted.size());
  size_t coloured = 0, differing = 0;
  for (size_t i = 0; i < painted.size(); ++i) {
    coloured += painted[i] != 0x00FFFFFF;
    differing += painted[i] != replayed[i];
  }
  EXPECT_GT(coloured, 100u);
  EXPECT_LT(differing, coloured / 4) << script;
}

}  // namespace

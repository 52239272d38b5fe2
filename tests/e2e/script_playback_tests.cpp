// A recorded session through the whole program: a person's strokes with three variants of the
// shipped brush library and an undo, recorded with the Record Script command and stored in the
// script library under the name they give it, then played back in a fresh run into a new
// document of the same size, as stored and after a trip through its text; the same session played
// twice, its windows drawn on one thread and then on every core, paints the same pixels bit for
// bit.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "files/file_commands.h"
#include "files/new_image_settings.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "paint/stroke_loop.h"
#include "paint/water_color_layer.h"
#include "paint/water_color_random.h"
#include "PicDB/picture_database.h"
#include "pixel_difference.h"
#include "program_run.h"
#include "clock.h"
#include "recovery_core.h"
#include "windows/document_lifecycle.h"
#include "document/compositing/compositor_settings.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "paint/captured_dab.h"
#include "paint/paint_target.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_size.h"
#include "commands/control_binding.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "tbx_event.h"
#include "color/working_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "content/gradients/gradient_library.h"
#include "effects/gradients/control_point_gradients.h"
#include "input_script.h"
#include "tools/tool.h"
#include "transform/transform_commands.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::worst_difference;
using e2e::Ticker;
using tbxtest::PStr;

constexpr int16_t kW = 160, kH = 120;

std::vector<uint32_t> pixels(canvas* c) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    c->plane_database(plane_colour)->pb_get(y, 0, kW, out.data() + static_cast<size_t>(y) * kW);
  return out;
}

// The recorded points are packed to 1/256 pixel and the text keeps two decimals: the dabs of the
// grainier variants follow them within a few levels of coverage.
constexpr int kTolerance = 4;

// The round brush every run starts painting with.
bool prepare_brush() {
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = brush::kDabCircular;
  current_brush_variant.pen_type = brush::kMethodOpacity;
  current_brush_variant.radius = 6.0f;
  current_brush_variant.profile = brush::kProfileCubic;
  current_brush_variant.advance = 0.2f;
  current_brush_variant.min_advance = 0.1f;
  brush_host_globals.painting_colour[0] = 0x00903020;
  if (build_brush(nullptr, nullptr) != kBuildOk) return false;
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  return true;
}

canvas* make_document() {
  // The document in a window of its own, the program's current one.
  canvas* c = create_canvas(kH, kW, e2e::scratch_document("script"), 0x00FFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  return prepare_brush() ? c : nullptr;
}

// The pixels of a saved document, opened in a window of its own and closed again.
std::vector<uint32_t> saved_pixels(const std::string& path) {
  FileLocation location;
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != 0) return {};
  if (open_document_file(location.name, location.volume, location.parentId, false) != 1 || !current_canvas) return {};
  std::vector<uint32_t> out =
      current_canvas->width == kW && current_canvas->height == kH ? pixels(current_canvas) : std::vector<uint32_t>{};
  close_all_documents(false);
  return out;
}

// A pen stroke along a wave at height v, its pressure rising and falling, with the brush as it
// stands. A pen whose pressure moves in steps of 1/256 gives the pressures that a stroke record
// keeps exactly (it stores one byte of each).
void paint_wave(double v, double phase, bool pressure_in_steps = false) {
  constexpr int kSamples = 40;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    const double pressure = 0.3 + 0.6 * std::sin(t * 3.1416);
    BrushSavePnt p{static_cast<int32_t>(std::lround((15 + 130 * t) * 65536)),
                   static_cast<int32_t>(std::lround((v + 12 * std::sin(t * 6.283 + phase)) * 65536)), i * 2,
                   pressure_in_steps ? static_cast<int32_t>(std::lround(pressure * 256)) * 256
                                     : static_cast<int32_t>(std::lround(pressure * 65536)),
                   0, 0x4000,
                   0x10000, 0};
    if (i == 0)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
  clear_paint_target();
}

// The wave with the variant of the shipped library named (the choice is recorded); the brush is
// rebuilt when its dab changed.
void stroke(const char* category, const char* variant, double v, double phase, bool pressure_in_steps = false) {
  select_brush_variant_by_names(current_brush_library_name, PStr(category).bytes, PStr(variant).bytes, true);
  if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
  paint_wave(v, phase, pressure_in_steps);
}

size_t painted(const std::vector<uint32_t>& picture) {
  return static_cast<size_t>(std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p & 0x00FFFFFF) != 0x00FFFFFF; }));
}

std::vector<ScriptParamDescription> listed_rows;
void keep_listed_row(ScriptParamDescription* row, int16_t) { listed_rows.push_back(*row); }

std::string row_label(const ScriptParamDescription& d) { return std::string(reinterpret_cast<const char*>(d.label + 1), d.label[0]); }

// A menu command as the person chooses it.
void command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

class ScriptPlayback : public ProgramRun {
 protected:
  // One run: each tick calls step with its number until step says it is done.
  void run_steps(const std::function<bool(int)>& step) {
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    int n = 0;
    bool done = false;
    Ticker::start(100, [&] {
      HWND main = main_window();
      if (!main || done) return;
      if (n == 0) {
        ++n;
        return;  // the start-up finishes
      }
      if (step(n++)) {
        done = true;
        PostMessageA(main, WM_CLOSE, 0, 0);
      }
    });
    run("");
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    ASSERT_TRUE(done);
  }

  // The script stored under the name the naming dialog offers, played in a fresh run onto a new
  // picture: the picture's pixels, and the script's text when asked for.
  std::vector<uint32_t> play_untitled_script(std::string* text = nullptr) {
    std::vector<uint32_t> played;
    canvas* c = nullptr;
    int phase = 0;
    run_steps([&](int) {
      if (script_playing()) return false;
      switch (phase++) {
        case 0: {
          const int16_t id = find_script_resource_by_name("Untitled Script");
          EXPECT_GE(id, 0);
          ScriptSession* stored =
              id < 0 || !text ? nullptr : open_session(kSessionInChunks, id, kScriptStream, nullptr);
          if (stored) {
            detach_recording_session(stored);
            print_session(stored, text);
            free_session(stored);
          }
          c = make_document();
          return id < 0 || !c || !play_stored_script(id);
        }
        default:
          played = pixels(c);
          close_all_documents(false);
          return true;
      }
    });
    return played;
  }
};

TEST_F(ScriptPlayback, ARecordedSessionPlaysBackInAFreshRunAsStoredAndThroughItsText) {
  std::vector<uint32_t> recorded, blank;
  bool recording_started = false;
  run_steps([&](int) {
    canvas* c = make_document();
    EXPECT_NE(c, nullptr);
    if (!c) return true;
    blank = pixels(c);
    recording_started = toggle_script_recording();
    stroke("Pens", "Felt Pen", 30, 0.0);
    stroke("Pencils", "Hard Pencil", 60, 1.0);
    stroke("Pens", "Calligraphy", 90, 2.0);
    undo_last_operation(false);  // the third stroke goes again
    tbxtest_push_answer(1);     // the naming dialog: OK, with the name it offers
    toggle_script_recording();
    recorded = pixels(c);
    close_all_documents(false);
    return true;
  });
  ASSERT_TRUE(recording_started);
  ASSERT_EQ(recorded.size(), blank.size());
  ASSERT_NE(recorded, blank);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);

  std::vector<uint32_t> played, played_again, from_text;
  std::string text;
  ScriptSession compiled;
  int phase = 0;
  canvas* c = nullptr;
  run_steps([&](int) {
    // Each playback runs one record per idle event; the ticks wait for it to end.
    if (script_playing()) return false;
    switch (phase++) {
      case 0: {
        const int16_t id = find_script_resource_by_name("Untitled Script");
        EXPECT_GE(id, 0);
        // The first playback draws its windows on one thread, the second on every core.
        compositor_settings().threads = 1;
        c = make_document();
        return id < 0 || !c || !play_stored_script(id);
      }
      case 1: {
        played = pixels(c);
        compositor_settings().threads = 0;
        c = make_document();
        return !c || !play_stored_script(find_script_resource_by_name("Untitled Script"));
      }
      case 2: {
        played_again = pixels(c);
        // The stored script as text, compiled back into a session in memory and played.
        ScriptSession* stored =
            open_session(kSessionInChunks, find_script_resource_by_name("Untitled Script"), kScriptStream, nullptr);
        EXPECT_NE(stored, nullptr);
        if (!stored) return true;
        detach_recording_session(stored);
        EXPECT_TRUE(print_session(stored, &text));
        free_session(stored);
        EXPECT_TRUE(compile_script_string(text, &compiled)) << script_error_code << " " << script_error_detail;
        c = make_document();
        return !c || !start_session_playback(&compiled, kOrdinaryPlayback);
      }
      default:
        from_text = pixels(c);
        close_all_documents(false);
        return true;
    }
  });
  ASSERT_EQ(played.size(), recorded.size());
  // The same session played twice is bit-identical.
  EXPECT_LE(worst_difference(played, recorded), kTolerance);
  EXPECT_EQ(played_again, played);
  EXPECT_LE(worst_difference(from_text, played), kTolerance);
  EXPECT_GT(worst_difference(played, blank), 100);
  EXPECT_NE(text.find("script_version_number version 11\n"), std::string::npos);
  EXPECT_NE(text.find("stroke_start"), std::string::npos);
  EXPECT_NE(text.find("\nundo\n"), std::string::npos);
  // Three variants were chosen; the recording starts with the one in use.
  EXPECT_NE(text.find("variant \"Brisal Brushes\" \"Pens\" \"Felt Pen\""), std::string::npos) << text;
  EXPECT_NE(text.find("variant \"Brisal Brushes\" \"Pencils\" \"Hard Pencil\""), std::string::npos);
  EXPECT_NE(text.find("variant \"Brisal Brushes\" \"Pens\" \"Calligraphy\""), std::string::npos);
  EXPECT_NE(text.find("end_time date "), std::string::npos);
}

// The watercolour layer's pixels over the document, canvas rows and columns.
std::vector<uint32_t> water_color_pixels(canvas* c) {
  water_color_layer* l =
      c && c->current_layer ? as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer))) : nullptr;
  if (!l) return {};
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    l->plane_database(plane_colour)
        ->pb_get_extended(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(-l->origin_h), kW,
                          out.data() + static_cast<size_t>(y) * kW);
  return out;
}

// A watercolour stroke recorded with its paint running as it goes: each step of the running is
// recorded after the points painted before it, and a playing script runs the recorded steps
// alone, neither stepping as it paints the stroke nor at idle between its records. With the
// spreading's random values restarted by the script's seeds, the replay lays the recorded wash.
TEST_F(ScriptPlayback, ARecordedWatercolourStrokeKeepsItsStepsInPlaceAndPlaysOnlyThose) {
  std::vector<uint32_t> recorded, played;
  canvas* c = nullptr;
  run_steps([&](int n) {
    // The stroke is painted over several ticks, as a hand moves, and then the paint runs on at idle.
    constexpr int kPointsPerTick = 4, kSamples = 40;
    if (n == 1) {
      if (const int16_t kept = find_script_resource_by_name("Untitled Script"); kept >= 0) delete_stored_script(kept);
      c = make_document();
      EXPECT_NE(c, nullptr);
      if (!c) return true;
      EXPECT_TRUE(toggle_script_recording());
      command("MenuLayers|New_Watercolor_Layer");
      select_brush_variant_by_names(current_brush_library_name, PStr("Watercolor").bytes, PStr("Detail Round").bytes, true);
      if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
      set_delayed_diffuse(0, false);  // the paint runs as the stroke goes
    }
    const int first = (n - 1) * kPointsPerTick;
    for (int i = first; i < first + kPointsPerTick && i <= kSamples; ++i) {
      const double t = static_cast<double>(i) / kSamples;
      BrushSavePnt p{static_cast<int32_t>(std::lround((15 + 130 * t) * 65536)),
                     static_cast<int32_t>(std::lround((50 + 12 * std::sin(t * 6.283)) * 65536)), i * 2, 0xC000, 0, 0x4000,
                     0x10000, 0};
      if (i == 0)
        stroke_first_point(&p);
      else
        stroke_next_point(&p);
      if (i == kSamples) {
        finish_stroke();
        clear_paint_target();
      }
    }
    water_color_layer* l = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
    EXPECT_NE(l, nullptr);
    if (!l) return true;
    if (first <= kSamples) return false;
    // The paint runs on at idle until a second after the layer was made.
    if (tbx_ticks_since_start() - l->last_paint_time < 60) return false;
    command("MenuLayers|Dry_Watercolor_Layer");
    tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
    toggle_script_recording();
    recorded = water_color_pixels(c);
    close_all_documents(false);
    return true;
  });
  ASSERT_FALSE(recorded.empty());
  ASSERT_GT(painted(recorded), 200u);
  std::string text;
  ScriptSession compiled;
  ScriptSession whole;
  std::vector<uint32_t> replayed, replayed_from_text;
  int32_t cursor_after = -2, random_count = 0;
  int phase = 0;
  run_steps([&](int) {
    if (script_playing()) return false;
    switch (phase++) {
      case 0: {
        ScriptSession* stored =
            open_session(kSessionInChunks, find_script_resource_by_name("Untitled Script"), kScriptStream, nullptr);
        EXPECT_NE(stored, nullptr);
        if (!stored) return true;
        detach_recording_session(stored);
        EXPECT_TRUE(print_session(stored, &text));
        free_session(stored);
        // The script without its steps: playing it must not run the paint at all.
        std::string stroke_only;
        for (size_t at = 0; at < text.size();) {
          const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
          const std::string line = text.substr(at, end - at);
          if (line != "diffuse_water_color_layer\n") stroke_only += line;
          at = end;
        }
        EXPECT_TRUE(compile_script_string(stroke_only, &compiled)) << script_error_code << " " << script_error_detail;
        c = make_document();
        return !c || !start_session_playback(&compiled, kOrdinaryPlayback);
      }
      case 1: {
        cursor_after = water_color_random_cursor();
        random_count = water_color_random_count();
        played = water_color_pixels(c);
        close_all_documents(false);
        // The stored script, steps and all, into a fresh document.
        c = make_document();
        return !c || !start_playback(find_script_resource_by_name("Untitled Script"), kOrdinaryPlayback);
      }
      case 2:
        replayed = water_color_pixels(c);
        close_all_documents(false);
        // Its whole text, compiled back, into another: the text carries the points as they are.
        EXPECT_TRUE(compile_script_string(text, &whole)) << script_error_code << " " << script_error_detail;
        c = make_document();
        return !c || !start_session_playback(&whole, kOrdinaryPlayback);
      default:
        replayed_from_text = water_color_pixels(c);
        close_all_documents(false);
        return true;
    }
  });
  // The stroke's first record after its start is a run of points, and steps follow points.
  const size_t start = text.find("stroke_start\n");
  ASSERT_NE(start, std::string::npos) << text;
  EXPECT_EQ(text.compare(start + 13, 3, "pnt"), 0) << text.substr(start, 200);
  EXPECT_NE(text.find("diffuse_water_color_layer\n", start), std::string::npos);
  // The script's seeds place the spreading's random cursor; no step moved it on from there.
  const size_t seeds = text.find("start_random ");
  ASSERT_NE(seeds, std::string::npos) << text;
  const long long program_seed = std::atoll(text.c_str() + seeds + 13);
  ASSERT_GT(random_count, 0);
  EXPECT_EQ(cursor_after, static_cast<int32_t>(program_seed % random_count))
      << "the paint ran while the script played";
  EXPECT_GT(painted(played), 200u);
  // With its steps, where they ran and drawing the values they drew, the replay lays the
  // recorded wash pixel for pixel, from the stored script and from its text alike.
  ASSERT_EQ(replayed.size(), recorded.size());
  EXPECT_EQ(worst_difference(replayed, recorded), 0);
  ASSERT_EQ(replayed_from_text.size(), recorded.size());
  EXPECT_EQ(worst_difference(replayed_from_text, recorded), 0);
}

// The whole of a person's session recorded into a script library data file: File > New through
// its dialog, three strokes with three variants, an undo and File > Save As. Played back in a
// fresh run, the script makes the document again and saves it to the same file, whose pixels are
// those of the file the person saved.
TEST_F(ScriptPlayback, ASessionFromNewToSaveRecordedInALibraryFileSavesTheSamePicture) {
  const std::string folder = tbxtest::test_folder("e2e-session-");
  const std::string library = folder + "/Session Scripts.ssd";
  const std::string saved = folder + "/painting.rif";
  std::vector<uint32_t> recorded, reread, replayed;
  bool recording_started = false, stored_in_file = false, saved_again = false;
  run_steps([&](int) {
    if (!load_script_library(library) || !prepare_brush()) return true;
    NewImageSettings& s = new_image_settings();
    s.width = kW;
    s.height = kH;
    s.width_unit = s.height_unit = s.resolution_unit = 1;
    s.paper_color = 0xFFFFFFFF;
    recording_started = toggle_script_recording();
    tbxtest_push_answer(1);  // New Image: OK with the size set
    file_new_command();
    canvas* c = current_canvas;
    EXPECT_NE(c, nullptr);
    if (!c) return true;
    stroke("Pens", "Felt Pen", 30, 0.0);
    stroke("Pencils", "Hard Pencil", 60, 1.0);
    stroke("Pens", "Calligraphy", 90, 2.0);
    undo_last_operation(false);
    tbxtest_push_file_answer(1, saved.c_str());
    save_as_command();
    recorded = pixels(c);
    tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
    toggle_script_recording();
    stored_in_file = script_storage_kind == kSessionInLibrary && find_script_resource_by_name("Untitled Script") >= 0;
    close_all_documents(false);
    reread = saved_pixels(saved);
    return true;
  });
  ASSERT_TRUE(recording_started);
  ASSERT_TRUE(stored_in_file);
  ASSERT_EQ(reread.size(), static_cast<size_t>(kW) * kH);
  EXPECT_EQ(reread, recorded);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);

  std::filesystem::remove(saved);
  std::vector<uint32_t> from_text;
  bool saved_from_text = false;
  std::string text;
  ScriptSession compiled;
  int phase = 0;
  run_steps([&](int) {
    if (script_playing()) return false;
    switch (phase++) {
      case 0: {
        if (!load_script_library(library) || !prepare_brush()) return true;
        const int16_t id = find_script_resource_by_name("Untitled Script");
        EXPECT_GE(id, 0);
        return id < 0 || !play_stored_script(id);
      }
      case 1: {
        saved_again = std::filesystem::exists(saved);
        close_all_documents(false);
        replayed = saved_pixels(saved);
        std::filesystem::remove(saved);
        // The stored script exported as text, compiled back and played: it makes and saves the
        // picture again.
        ScriptSession* stored =
            open_session(kSessionInLibrary, find_script_resource_by_name("Untitled Script"), kScriptStream, nullptr);
        EXPECT_NE(stored, nullptr);
        if (!stored) return true;
        detach_recording_session(stored);
        EXPECT_TRUE(print_session(stored, &text));
        free_session(stored);
        EXPECT_TRUE(compile_script_string(text, &compiled)) << script_error_code << " " << script_error_detail;
        return !start_session_playback(&compiled, kOrdinaryPlayback);
      }
      default:
        saved_from_text = std::filesystem::exists(saved);
        close_all_documents(false);
        from_text = saved_pixels(saved);
        return true;
    }
  });
  ASSERT_TRUE(saved_again);
  ASSERT_EQ(replayed.size(), recorded.size());
  EXPECT_LE(worst_difference(replayed, recorded), kTolerance);
  EXPECT_GT(worst_difference(replayed, std::vector<uint32_t>(recorded.size(), 0x00FFFFFF)), 100);
  EXPECT_NE(text.find("\nnew"), std::string::npos) << text;
  EXPECT_NE(text.find("\nsave_as"), std::string::npos) << text;
  ASSERT_TRUE(saved_from_text);
  ASSERT_EQ(from_text.size(), recorded.size());
  EXPECT_LE(worst_difference(from_text, replayed), kTolerance);
}

}  // namespace

// A recorded script's rows in the Scripts palette: the brush size the person set is a row of its
// own; opened with its box and double-clicked, its value changes in place in the stored script,
// and the script then paints its stroke with the new size.
TEST_F(ScriptPlayback, TheScriptsPaletteShowsARecordedScriptWhoseValueChangedInPlacePlaysBack) {
  constexpr int16_t kBrushSizeSetting = 105;
  std::vector<uint32_t> recorded;
  run_steps([&](int) {
    // The naming below takes the name it offers: a script of that name kept from before would
    // bring the question whether to replace it, which this test does not answer.
    if (const int16_t kept = find_script_resource_by_name("Untitled Script"); kept >= 0) delete_stored_script(kept);
    canvas* c = make_document();
    EXPECT_NE(c, nullptr);
    if (!c) return true;
    EXPECT_TRUE(toggle_script_recording());
    const int32_t size = 2 << 16;
    set_brush_size(size, false);
    record_long_setting(kBrushSizeSetting, size);
    if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
    paint_wave(60, 0.5);
    tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
    toggle_script_recording();
    recorded = pixels(c);
    close_all_documents(false);
    return true;
  });
  ASSERT_GT(painted(recorded), 0u);

  std::vector<std::string> labels;
  std::vector<uint32_t> edited;
  std::string value_label;
  int phase = 0;
  canvas* c = nullptr;
  run_steps([&](int) {
    if (script_playing()) return false;
    switch (phase++) {
      case 0: {
        const int16_t id = find_script_resource_by_name("Untitled Script");
        EXPECT_GE(id, 0);
        toggle_palette(kScriptsPaletteNumber);  // Window > Show Scripts Palette
        EXPECT_TRUE(id >= 0 && show_stored_script(id));
        auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kScriptListControl));
        EXPECT_NE(area, nullptr);
        if (id < 0 || !area) return true;
        listed_rows.clear();
        walk_session_parameters(id, keep_listed_row, 1, false);
        int size_row = -1;
        for (size_t i = 0; i < listed_rows.size(); ++i) {
          labels.push_back(row_label(listed_rows[i]));
          if (labels.back() == "Max size slider") size_row = static_cast<int>(i);
        }
        EXPECT_GE(size_row, 0);
        if (size_row < 0) return true;
        // The row scrolled into view; a click in its box opens it; a double-click on the value
        // row below edits it.
        draw_script_list(area);
        scroll_script_list_to_row(static_cast<int16_t>(size_row + 1));
        const ShortRect& list = area->content_rect;
        uint32_t when = tbx_ticks_since_start();
        auto click = [&](int row, int16_t h, uint32_t later) {
          TbxEventRecord e{};
          e.what = kTbxMouseDown;
          e.when = when += later;
          const int32_t shown = row - script_list_state().top_row;
          e.where = ShortPoint{static_cast<int16_t>(list.top + shown * kScriptRowHeight + 10), static_cast<int16_t>(list.left + h)};
          script_list_click(area, &e);
        };
        click(size_row, 5, 0);
        listed_rows.clear();
        walk_session_parameters(id, keep_listed_row, 1, false);
        if (static_cast<size_t>(size_row + 1) < listed_rows.size()) value_label = row_label(listed_rows[static_cast<size_t>(size_row + 1)]);
        tbxtest_push_text_answer(1, "9");
        click(size_row + 1, 120, 100);
        click(size_row + 1, 120, 5);
        c = make_document();
        return !c || !play_stored_script(id);
      }
      default:
        edited = pixels(c);
        close_all_documents(false);
        return true;
    }
  });
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Stroke start"), labels.end());
  EXPECT_EQ(value_label, "Value");
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  ASSERT_EQ(edited.size(), recorded.size());
  // The same stroke with a radius of 9 instead of 2 covers far more of the picture.
  EXPECT_GT(painted(edited), 2 * painted(recorded));
}

// A long session as an artist paints it: strokes with several variants and colours, a new layer,
// a rectangle dragged out with the selection tool, Negative inside it, a stroke undone, redone and
// undone again, a rectangle shape and the layers dropped. Played back into a fresh document it
// makes the same picture. The pen's pressure moves in the steps that the stroke records keep,
// so that what is compared is what every command records.
TEST_F(ScriptPlayback, ALongMixedSessionPlaysBackIntoTheSamePicture) {
  namespace tools = Vantyr::Brisal::Tools;
  const auto drag = [this](int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    BrslEditArea* area = current_edit_area();
    ASSERT_NE(area, nullptr);
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, h1, v1), e2e::screen_of(area, h2, v2));
  };
  struct Painted {
    const char* category;
    const char* variant;
    uint32_t colour;
  };
  const Painted first[] = {{"Pens", "Felt Pen", 0x00C02010}, {"Pencils", "Hard Pencil", 0x001040C0},
                           {"Pens", "Calligraphy", 0x0020A040}, {"Pens", "Felt Pen", 0x00E0A000},
                           {"Pencils", "Hard Pencil", 0x00600080}, {"Pens", "Calligraphy", 0x00008080}};
  std::vector<uint32_t> recorded, blank;
  canvas* c = nullptr;
  int phase = 0;
  run_steps([&](int) {
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
    switch (phase++) {
      case 0: {
        c = make_document();
        EXPECT_NE(c, nullptr);
        if (!c) return true;
        blank = pixels(c);
        EXPECT_TRUE(toggle_script_recording());
        double v = 12;
        for (const Painted& p : first) {
          set_active_color(p.colour, true);
          stroke(p.category, p.variant, v, v / 10, true);
          v += 16;
        }
        command("MenuLayers|New_Layer");
        set_active_color(0x00D06060, true);
        stroke("Pens", "Felt Pen", 50, 0.4, true);
        stroke("Pencils", "Hard Pencil", 75, 1.9, true);
        set_tool_by_index(tools::kRectSelectionTool - 1);
        drag(20, 30, 120, 80);
        return false;
      }
      case 1:
        command("MenuTonalControl|Negative");
        set_tool_by_index(tools::kBrushTool - 1);
        set_active_color(0x00205020, true);
        stroke("Pens", "Calligraphy", 55, 2.5, true);
        command("MenuEdit|Undo");
        command("MenuEdit|Redo");
        command("MenuEdit|Undo");
        command("MenuSelect|None");
        set_active_color(0x004080F0, true);
        set_tool_by_index(tools::kRectShapeTool - 1);
        drag(100, 20, 140, 100);
        return false;
      case 2:
        set_tool_by_index(tools::kBrushTool - 1);
        command("MenuLayers|Drop_All");
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        recorded = pixels(c);
        close_all_documents(false);
        return true;
      default:
        return true;
    }
  });
  ASSERT_EQ(recorded.size(), blank.size());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);

  std::string text;
  const std::vector<uint32_t> played = play_untitled_script(&text);
  ASSERT_EQ(played.size(), recorded.size());
  EXPECT_GT(worst_difference(recorded, blank), 100);
  // The pen's positions are kept to 1/256 pixel: an edge pixel of a hard dab may move a little.
  EXPECT_LE(worst_difference(played, recorded), 2 * kTolerance) << text;
}

// Transform Duplicate scales a copy of a painted layer to half its size and leaves the painting as
// it was under it; the recorded session, played back onto a new picture, paints both again.
TEST_F(ScriptPlayback, ATransformedCopyPlaysBackIntoTheSamePicture) {
  std::vector<uint32_t> recorded, blank;
  canvas* c = nullptr;
  int phase = 0;
  run_steps([&](int) {
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
    switch (phase++) {
      case 0: {
        c = make_document();
        EXPECT_NE(c, nullptr);
        if (!c) return true;
        blank = pixels(c);
        EXPECT_TRUE(toggle_script_recording());
        command("MenuLayers|New_Layer");
        set_active_color(0x00C02010, true);
        stroke("Pens", "Felt Pen", 30, 0.5, true);
        command("MenuOther|TransformDuplicate");
        BrslEditArea* area = current_edit_area();
        EXPECT_NE(area, nullptr);
        if (!area) return true;
        apply_numeric_scale(area, 0.5, 0.5);  // as the Scale dialog's OK gives it
        return false;
      }
      case 1:
        command("MenuOrientation|Commit");
        set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
        command("MenuLayers|Drop_All");
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        recorded = pixels(c);
        close_all_documents(false);
        return true;
      default:
        return true;
    }
  });
  ASSERT_EQ(recorded.size(), blank.size());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_GT(worst_difference(recorded, blank), 100);

  const std::vector<uint32_t> played = play_untitled_script();
  ASSERT_EQ(played.size(), recorded.size());
  EXPECT_LE(worst_difference(played, recorded), 2 * kTolerance);
}

// A gradient edited in the gradient editor and never saved to a library is in the script whole: a
// fill with it plays back with the edited gradient, not with the library's gradient of its name.
TEST_F(ScriptPlayback, AGradientEditedAndNeverSavedPlaysBackIntoTheFillItMade) {
  const auto* fire = reinterpret_cast<const unsigned char*>("\x04" "Fire");
  std::vector<uint32_t> recorded, library_fill;
  canvas* c = nullptr;
  int phase = 0;
  run_steps([&](int) {
    switch (phase) {
      case 0:
        select_gradient_in_selector(fire);
        c = make_document();
        EXPECT_NE(c, nullptr);
        if (!c) return true;
        // The library's gradient as it fills, for telling the edited one from it.
        tbxtest_push_answer(1);
        command("MenuEffects|Fill");
        library_fill = pixels(c);
        command("MenuEdit|Undo");
        EXPECT_TRUE(toggle_script_recording());
        phase = 1;
        // Runs until Return ends it: the ticks meanwhile are the person at work in it.
        command("MenuGradientsPal|Edit_Gradient");
        tbxtest_push_answer(1);
        command("MenuEffects|Fill");
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        recorded = pixels(c);
        close_all_documents(false);
        // The library's gradient is current again when the script starts to play.
        select_gradient_in_selector(fire);
        return true;
      case 1: {
        // With the editor up: every point of the strip recoloured, then OK.
        GradientEditCopy& points = gradient_edit_copy();
        for (int16_t i = 0; i < points.count; ++i) points.points[i].colour = 0x0020A040 + 0x00100000 * i;
        store_gradient_edit_points();
        desktop->input().at(plat::test::ms(10)).key(VK_RETURN);
        phase = 2;
        return false;
      }
      default:
        return false;
    }
  });
  ASSERT_EQ(recorded.size(), library_fill.size());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_GT(worst_difference(recorded, library_fill), 100);

  std::string text;
  const std::vector<uint32_t> played = play_untitled_script(&text);
  ASSERT_EQ(played.size(), recorded.size());
  const size_t body = text.find("gradation_body \"Gradients\" \"Fire\" size ");
  ASSERT_NE(body, std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find('\n', body) - 8, 8), " current") << text;
  EXPECT_LE(worst_difference(played, recorded), kTolerance) << text;
}

// The recovery library keeps copies of changed documents every two minutes, also while a session
// is recorded or played; a copy is no command of the user's, so the script holds what was done
// once each; a playback paints what it paints without them, and the first round after it keeps
// the played document.
TEST_F(ScriptPlayback, RecoveryCopiesSavedWhileASessionIsRecordedAndPlayedChangeNothingInIt) {
  namespace fs = std::filesystem;
  // A round falls due; it runs when the run loop next waits, after the step.
  const auto make_round_due = [] { plat::Clock::instance().advance(rcv::kDefaultRoundPeriodMs); };
  size_t rounds = 0, copies = 0, waited = 0;
  std::vector<std::string> listed;
  // A round that gave the library new copies (one that only drops the copy of a closed document
  // keeps none).
  const auto count_round = [&] {
    const std::vector<std::string>& now = rcv::current_state().copies;
    if (now == listed) return false;
    listed = now;
    if (now.empty()) return false;
    ++rounds;
    copies += now.size();
    waited = 0;
    return true;
  };
  // Until the round came (or clearly will not). A round that fell due right after the stroke is
  // asked for again a little later, once the artist has been still: that time goes by too.
  const auto round_came = [&] {
    if (count_round()) return true;
    if (waited % 10 == 0) plat::Clock::instance().advance(rcv::kRetryPeriodMs);
    return ++waited > 30;
  };
  std::vector<uint32_t> recorded, blank;
  canvas* c = nullptr;
  std::string folder, name_before;
  int phase = 0;
  run_steps([&](int) {
    switch (phase) {
      case 0:
        c = make_document();
        EXPECT_NE(c, nullptr);
        if (!c) return true;
        folder = recovery_folder();
        name_before = c->full_path();
        blank = pixels(c);
        EXPECT_TRUE(toggle_script_recording());
        stroke("Pens", "Felt Pen", 30, 0.0, true);
        break;
      case 1:
        if (!round_came()) return false;
        stroke("Pencils", "Hard Pencil", 60, 1.0, true);
        break;
      case 2:
        if (!round_came()) return false;
        stroke("Pens", "Felt Pen", 90, 2.0, true);
        break;
      default:
        if (!round_came()) return false;
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        recorded = pixels(c);
        EXPECT_EQ(c->full_path(), name_before);
        EXPECT_EQ(c->document_changed.changed, 1);  // a copy is no save of the user's
        close_all_documents(false);
        return true;
    }
    ++phase;
    make_round_due();
    return false;
  });
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(rounds, 3u);
  EXPECT_EQ(copies, 3u);
  ASSERT_EQ(recorded.size(), blank.size());

  std::vector<uint32_t> played, played_with_copies;
  std::string text;
  size_t played_rounds = 0;
  std::vector<std::string> copies_after;
  phase = 0;
  run_steps([&](int) {
    switch (phase++) {
      case 0: {
        const int16_t id = find_script_resource_by_name("Untitled Script");
        EXPECT_GE(id, 0);
        ScriptSession* stored = id < 0 ? nullptr : open_session(kSessionInChunks, id, kScriptStream, nullptr);
        if (stored) {
          detach_recording_session(stored);
          print_session(stored, &text);
          free_session(stored);
        }
        c = make_document();
        return id < 0 || !c || !play_stored_script(id);
      }
      case 1:
        if (script_playing()) return --phase, false;
        played = pixels(c);
        close_all_documents(false);
        c = make_document();
        if (!c || !play_stored_script(find_script_resource_by_name("Untitled Script"))) return true;
        // A round falls due while it plays.
        listed = rcv::current_state().copies;
        rounds = 0;
        make_round_due();
        return false;
      case 2:
        if (script_playing()) {
          count_round();
          return --phase, false;
        }
        played_rounds = rounds;
        // The round after the playback keeps what it painted.
        make_round_due();
        return false;
      default:
        if (!round_came()) return false;
        copies_after = rcv::current_state().copies;
        played_with_copies = pixels(c);
        EXPECT_EQ(c->full_path(), name_before);
        close_all_documents(false);
        return true;
    }
  });
  // Each command is in the script once.
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  };
  EXPECT_EQ(count("\nstroke_start"), 3u) << text;
  EXPECT_EQ(count("\nsave"), 0u) << text;
  // Playback greys the File menu, as a dialog does: the copies wait for its end.
  EXPECT_EQ(played_rounds, 0u);
  EXPECT_EQ(copies_after.size(), 1u);
  ASSERT_EQ(played.size(), recorded.size());
  EXPECT_GT(worst_difference(recorded, blank), 100);
  EXPECT_LE(worst_difference(played, recorded), kTolerance) << text;
  EXPECT_EQ(played_with_copies, played);
  // The copies went with the documents: the folder keeps none of this run's.
  size_t left = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".RIF") ++left;
  EXPECT_EQ(left, 0u);
}

namespace {

// The stored script of that name as text, or empty.
std::string stored_script_text(const char* name) {
  const int16_t id = find_script_resource_by_name(name);
  ScriptSession* stored = id < 0 ? nullptr : open_session(kSessionInChunks, id, kScriptStream, nullptr);
  if (!stored) return {};
  detach_recording_session(stored);
  std::string text;
  print_session(stored, &text);
  free_session(stored);
  return text;
}

// The script's brush choices and strokes in their order, one entry a line.
std::vector<std::string> choices_and_strokes(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind("variant ", 0) == 0) out.push_back(line);
    if (line.rfind("stroke_start", 0) == 0) out.push_back("stroke_start");
    at = end + 1;
  }
  return out;
}

}  // namespace

// One choice of a brush is one "variant" record, however many steps it takes inside (a library,
// a category that opens on its own remembered variant, the variant): by name as a command does,
// a category and a variant at once as the brush library list does, and the same variant chosen
// twice. The played session ends on the brush it was recorded with and paints the same picture.
TEST_F(ScriptPlayback, EachBrushChoiceIsRecordedOnceAndItsReplayEndsOnTheSameBrush) {
  std::vector<uint32_t> recorded, blank;
  std::string start_variant, recorded_category, recorded_variant;
  run_steps([&](int) {
    canvas* c = make_document();
    EXPECT_NE(c, nullptr);
    if (!c) return true;
    blank = pixels(c);
    start_variant = "variant \"Brisal Brushes\" \"" + pstr_bytes(current_category_name) + "\" \"" +
                    pstr_bytes(current_variant_name) + "\"";
    EXPECT_TRUE(toggle_script_recording());
    stroke("Pens", "Felt Pen", 20, 0.0, true);
    stroke("Pencils", "Hard Pencil", 45, 1.0, true);
    stroke("Pens", "Felt Pen", 70, 2.0, true);
    stroke("Pens", "Felt Pen", 85, 3.0, true);
    select_brush_category(PStr("Pencils").bytes, PStr("Hard Pencil").bytes);
    if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
    paint_wave(105, 4.0, true);
    tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
    toggle_script_recording();
    recorded = pixels(c);
    recorded_category = pstr_bytes(current_category_name);
    recorded_variant = pstr_bytes(current_variant_name);
    close_all_documents(false);
    return true;
  });
  std::vector<uint32_t> played;
  std::string text, played_category, played_variant;
  int phase = 0;
  canvas* c = nullptr;
  run_steps([&](int) {
    if (script_playing()) return false;
    switch (phase++) {
      case 0: {
        text = stored_script_text("Untitled Script");
        c = make_document();
        if (!c) return true;
        return !play_stored_script(find_script_resource_by_name("Untitled Script"));
      }
      default:
        played = pixels(c);
        played_category = pstr_bytes(current_category_name);
        played_variant = pstr_bytes(current_variant_name);
        close_all_documents(false);
        return true;
    }
  });
  const std::string felt = "variant \"Brisal Brushes\" \"Pens\" \"Felt Pen\"";
  const std::string hard = "variant \"Brisal Brushes\" \"Pencils\" \"Hard Pencil\"";
  EXPECT_EQ(choices_and_strokes(text),
            (std::vector<std::string>{start_variant, felt, "stroke_start", hard, "stroke_start", felt, "stroke_start",
                                      felt, "stroke_start", hard, "stroke_start"}))
      << text;
  EXPECT_EQ(recorded_category, "Pencils");
  EXPECT_EQ(recorded_variant, "Hard Pencil");

  EXPECT_EQ(played_category, recorded_category);
  EXPECT_EQ(played_variant, recorded_variant);
  ASSERT_EQ(played.size(), recorded.size());
  EXPECT_GT(worst_difference(recorded, blank), 100);
  EXPECT_LE(worst_difference(played, recorded), kTolerance) << text;
}

/*
 * Both runs here commit the open frame, reset the grain, settle the clone source's offset against
 * the starting frame, and then loop: go to a frame, move the clone source, paint, commit, step the
 * grain. One run paints by playing a script, the other by replaying a stretch of the stored
 * stroke. The grain state is a single shared object: the dialog sets its mode and steps, the runs
 * advance its offsets, and the paper sees them through the installed grain origin. Unless storing
 * a frame fails, a run goes back to the frame it began on.
 */
#include "files/movies/painting_across_frames.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "commands/menu_state.h"
#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_dialog_loop.h"
#include "files/movies/movie_frames.h"
#include "app/dialogs/alerts.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "scripts/script_player.h"
#include "selection/commands/select_all.h"
#include "selection/selection_readouts.h"
#include "selection/selection_state.h"
#include "tbx_fixed.h"

// One object for the whole program, so the mode and steps chosen in the dialog last from run to
// run; resetting the offsets leaves them alone.
GrainPositionState& grain_position_state() {
  static GrainPositionState state;
  return state;
}

namespace {

void give_offsets_to_paper() {
  const GrainPositionState& g = grain_position_state();
  PaperGrainOrigin& origin = installed_grain_origin();
  origin.column = g.horizontal_offset;
  origin.row = g.vertical_offset;
}

// The movie clone source's pending frame offset, taken against the frame the run began on.
void complete_clone_offset(int16_t start) {
  // Settled once: clearing the pending mark keeps a later run from taking the offset again against
  // another frame. A source set on frame 2 with a run that begins on frame 5 gives 2 - 5 = -3.
  MovieCloneSync& sync = movie_clone_sync();
  if (!sync.active || !sync.offset_pending) return;
  sync.frame_offset = static_cast<int16_t>(sync.source_frame_at_set - start);
  sync.offset_pending = 0;
}

// The clone source follows the move; false (after the alert) when it would leave its frames.
bool clone_source_follows(int16_t from, int16_t to) {
  if (sync_movie_clone_source(from, to)) return true;
  error_alert(kAlertCloneSourceCannotFollow);
  return false;
}

// Null is accepted because a script or a stroke may leave the movie without its document, and the
// runs redraw before or apart from testing for that.
void redraw_document(canvas* c) {
  if (c) update_canvas_rect(c, nullptr, nullptr, true, true);
}

}  // namespace

void reset_grain_offsets() {
  GrainPositionState& g = grain_position_state();
  g.horizontal_offset = g.vertical_offset = 0;
  give_offsets_to_paper();
}

// Called after a frame is committed, so with the reset before the loop the first frame is painted
// at offset 0 and the new offsets first count on the next one.
void grain_step() {
  GrainPositionState& g = grain_position_state();
  if (g.mode == 1) {
    const PaperTexture paper = current_paper_texture();
    const uint32_t across = random16(), down = random16();
    // The 16-bit random number is scaled to the paper's size: 32768 on a paper 512 wide gives
    // 32768 * 512 >> 16 = 256, and the result stays below the width. A negative size counts as 0,
    // which would otherwise become a huge unsigned factor.
    g.horizontal_offset = static_cast<int16_t>(across * static_cast<uint32_t>(std::max<int16_t>(paper.width, 0)) >> 16);
    g.vertical_offset = static_cast<int16_t>(down * static_cast<uint32_t>(std::max<int16_t>(paper.height, 0)) >> 16);
  } else if (g.mode == 2) {
    // The steps add up over the run: with a vertical step of 3 the first frames lie at 0, 3 and 6.
    g.horizontal_offset = static_cast<int16_t>(g.horizontal_offset + g.horizontal_step);
    g.vertical_offset = static_cast<int16_t>(g.vertical_offset + g.vertical_step);
  } else {
    return;
  }
  give_offsets_to_paper();
}

// Divides the stroke so that neighbouring stretches overlap by u, an eighth of a span, and the
// last one ends at the last point: frames * step + u = points. For 57 points over 8 frames u is
// 14.25 / 14.25 = 1, step is 7 and span 8; the last frame starts at 49 and ends at 57. Without
// frames both values stay 0, which also avoids the division.
StrokeSpread stroke_spread(double points, double frames) {
  StrokeSpread s;
  if (frames <= 0) return s;
  const double u = 0.25 * points / (1.75 * frames + 0.25);
  s.step = (points - u) / frames;
  s.span = s.step + u;
  return s;
}

// Starts one point early, so that the segment leading into the stretch is there too, and is held
// within the stored points. With span 8 and 57 points, p = 0 gives [0, 8) and p = 7 gives [6, 15).
void stroke_stretch(double p, double span, int32_t points, int32_t* first, int32_t* end) {
  *first = std::max<int32_t>(static_cast<int32_t>(std::trunc(p)) - 1, 0);
  *end = std::min<int32_t>(static_cast<int32_t>(std::trunc(p + span)), points);
}

namespace {

// A run over the frames ends where it started, the clone source following from the frame the run
// left off on.
void return_to_start_frame(MovieRecord* m, int16_t start, int16_t previous) {
  movie_go_to_frame(m, start, false);
  if (previous != start) sync_movie_clone_source(previous, start);
}

}  // namespace

void apply_script_to_movie(int16_t script) {
  MovieRecord* m = current_movie;
  if (!m) return;
  // The progress display takes the events while the script plays on each frame.
  const MovieBusyScope busy;
  // The option is off for the length of the run, so each way out from here on has to put it back.
  const uint8_t saved_frames_option = save_frames;
  save_frames = 0;
  if (!movie_commit_frame(m)) {
    save_frames = saved_frames_option;
    return;
  }
  const int16_t start = m->current_frame;
  uint8_t rectangle = 0;
  // Tested once before the loop: a rectangular selection at the start means that the whole of each
  // frame is selected before the script plays there.
  const bool had_rectangle = canvas_has_selection(m->document, &rectangle) && rectangle;
  reset_grain_offsets();
  complete_clone_offset(start);
  begin_titled_progress(1, kApplyingScriptProgressItem);
  int16_t previous = start;
  // A frame that cannot be stored has been told of once: the run stops on it, keeping what it
  // holds, rather than storing it again on the way back to the first frame.
  bool stored = true;
  const auto frames = static_cast<int32_t>(m->header.frame_count);
  for (int32_t i = 0; i < frames; ++i) {
    if (!movie_go_to_frame(m, static_cast<int16_t>(i), false)) {
      stored = false;
      break;
    }
    if (had_rectangle) {
      select_all_quietly();
      update_menu_state();
      report_selection_bounds(false);
    }
    const bool followed = clone_source_follows(previous, static_cast<int16_t>(i));
    // Updated even when the source could not follow, since the document already stands on frame i
    // and the way back is measured from there.
    previous = static_cast<int16_t>(i);
    if (!followed) break;
    set_frame_number_field(i + 1);
    // The script's own progress displays would cover the run's.
    const uint8_t quiet = progress_state().suppressed;
    // The earlier value is put back rather than 0, so a suppression already in force outlives the
    // script.
    progress_state().suppressed = 1;
    const bool ran = play_session_now(script, 3);
    progress_state().suppressed = quiet;
    redraw_document(m->document);
    if (!ran || !m->document) break;
    // Marked here whether or not the script did so itself, and before the commit that stores the
    // frame.
    set_document_changed(m->document->document_changed, true);
    if (!movie_commit_frame(m)) {
      stored = false;
      break;
    }
    grain_step();
    // The ratio is 16.16 fixed point; as i is below frames it stays under 1 and fits 16 bits: 5 of
    // 10 gives 32768. A stop asked for here comes after the commit, so the frame just painted is
    // kept.
    const bool abort = set_progress(static_cast<uint16_t>(tbx_fixed_ratio(i, frames)), true);
    if (abort) break;
  }
  end_progress();
  if (stored) return_to_start_frame(m, start, previous);
  save_frames = saved_frames_option;
}

void apply_stroke_to_movie() {
  MovieRecord* m = current_movie;
  // The commit comes before the replay state is touched, so this early return has nothing to
  // restore.
  if (!m || !movie_commit_frame(m)) return;
  const MovieBusyScope busy;
  const int16_t start = m->current_frame;
  const StrokeReplayState saved = stroke_replay_state();
  set_paint_target();
  set_stroke_replay_mode(true);
  // The kept points are relative to the stroke's centre: each stretch goes where it was drawn.
  stroke_params.stroke_offset_h = stored_stroke.centre_h;
  stroke_params.stroke_offset_v = stored_stroke.centre_v;
  reset_stroke_update_state();
  init_stored_stroke_wells(brush_host_globals.painting_colour[0], false, false, stored_stroke.centre_h,
                           stored_stroke.centre_v);
  reset_grain_offsets();
  complete_clone_offset(start);
  // Without stored points the count is 0, the spread is 0 and nothing is replayed, though the
  // frames are still visited.
  const int32_t points = stored_stroke.points ? stored_stroke.count : 0;
  const auto frames = static_cast<int32_t>(m->header.frame_count);
  const StrokeSpread spread = stroke_spread(points, frames);
  double p = 0;
  int16_t previous = start;
  // As in apply_script_to_movie: the run stops on the first frame that cannot be stored.
  bool stored = true;
  for (int32_t i = 0; i < frames; ++i) {
    if (!movie_go_to_frame(m, static_cast<int16_t>(i), false)) {
      stored = false;
      break;
    }
    // Set again after the move, so that the stroke paints into the frame now loaded.
    set_paint_target();
    clone_source_follows(previous, static_cast<int16_t>(i));
    previous = static_cast<int16_t>(i);
    set_frame_number_field(i + 1);
    redraw_document(m->document);
    int32_t first = 0, end = 0;
    stroke_stretch(p, spread.span, points, &first, &end);
    // A short stroke leaves some frames with an empty stretch: 1 point over 4 frames has a span of
    // about 0.28, so the first three frames end at point 0 and replay nothing.
    if (first < end) replay_stored_stroke_points(first, end, true);
    if (!m->document) break;
    set_document_changed(m->document->document_changed, true);
    if (!movie_commit_frame(m)) {
      stored = false;
      break;
    }
    grain_step();
    // Moves on by the step, not the span; the difference is the overlap with the next frame.
    p += spread.step;
  }
  if (stored) return_to_start_frame(m, start, previous);
  // Reached after a failed store as well, so the brush gets its own state back however the loop
  // ended.
  set_stroke_replay_mode(false);
  restore_stroke_replay_state(saved);
}

// Works on local copies of the mode and steps and writes them to the shared state on OK alone, so
// Cancel changes nothing. The loop's handler returns true to close the dialog and false to go on.
void run_grain_position_dialog() {
  enum : int16_t {
    kOk = 1,
    kCancel = 2,
    kFixedRadio = 3,
    kLinearRadio = 5,
    kVerticalField = 6,
    kHorizontalField = 7,
    kLastLinearItem = 12,
  };
  MovieDialog dialog(kGrainPositionDialog, false);
  if (!dialog) return;
  GrainPositionState& g = grain_position_state();
  // The mode doubles as an index into the three radio items (3, 4, 5), so it must lie within 0 to
  // 2.
  int16_t mode = std::clamp<int16_t>(g.mode, 0, 2);
  int16_t horizontal = g.horizontal_step, vertical = g.vertical_step;
  dialog.set_radio(kFixedRadio, kLinearRadio, static_cast<int16_t>(kFixedRadio + mode));
  auto show_linear = [&](bool shown) {
    dialog.show_items(kVerticalField, kLastLinearItem, shown);
    if (!shown) return;
    dialog.set_number(kVerticalField, vertical);
    dialog.set_number(kHorizontalField, horizontal);
    dialog.select_text(kVerticalField);
  };
  show_linear(mode == 2);
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord&) {
    switch (item) {
      case kOk:
        // The step fields are shown in linear mode only; in the other modes the local copies
        // already hold the values last typed.
        if (mode == 2) {
          horizontal = static_cast<int16_t>(dialog.number(kHorizontalField));
          vertical = static_cast<int16_t>(dialog.number(kVerticalField));
        }
        g.horizontal_step = horizontal;
        g.vertical_step = vertical;
        g.mode = mode;
        return true;
      case kCancel: return true;
      case 9:
      case 10: dialog.select_text(kVerticalField, 32767); return false;
      case 11:
      case 12: dialog.select_text(kHorizontalField, 32767); return false;
      default:
        if (item >= kFixedRadio && item <= kLinearRadio) {
          const auto chosen = static_cast<int16_t>(item - kFixedRadio);
          // Read before the fields are hidden, so that going back to linear shows the typed
          // numbers again.
          if (mode == 2 && chosen != 2) {
            horizontal = static_cast<int16_t>(dialog.number(kHorizontalField));
            vertical = static_cast<int16_t>(dialog.number(kVerticalField));
          }
          dialog.set_radio(kFixedRadio, kLinearRadio, item);
          if (chosen == 2 && mode != 2) show_linear(true);
          if (chosen != 2 && mode == 2) show_linear(false);
          mode = chosen;
        }
        return false;
    }
  });
}

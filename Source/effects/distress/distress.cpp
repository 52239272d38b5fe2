/*
 * Turns a picture into a rough, thresholded print. distress_effect reduces the area to luminance
 * in a work plane, optionally emphasizes its edges, smooths it, adds paper grain or clone-source
 * luminance, thresholds the sum and composes the rows into the picture or the preview pixmap.
 * run_distress wraps this in target choice, dialog, undo checkpoint and recording, and the script
 * handler feeds it stored values. All of them share the settings behind distress_settings, so
 * these must be filled in before the effect runs.
 */
#include "effects/distress/distress.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/imaging/AtrousBlur.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "document/undo/undo_redo.h"
#include "effects/cascade_filters.h"
#include "effects/float_planes.h"
#include "effects/focus/focus_target.h"
#include "effects/staged_progress.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kDistressingTitle = 609;
constexpr uint32_t kPlaneFill = 0xFF000000u;
enum : int16_t { kEdgeSizeLabel = 476, kEdgeAmountLabel = 477, kSmoothingLabel = 461, kVarianceLabel = 462,
                 kThresholdLabel = 463 };

// The planes of one run, as large as the whole target so that the picture's own coordinates work
// in all of them. make stops at the first plane it cannot get, and copy is made only for a run
// with an edge stage.
struct DistressPlanes {
  picture_database work, scratch, copy;
  bool make(picture* target, bool with_copy) {
    const auto plane = [target](picture_database& into) {
      IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, kPlaneFill, tdt_pixel32, 0.0, 0.0);
      return db && into.adopt(db, nullptr);
    };
    return plane(work) && plane(scratch) && (!with_copy || plane(copy));
  }
};

// The weights add up to 1, so the result stays within 0 to 255: pure red gives 76.5 and white 255.
// The top byte is ignored.
float luminance_of(uint32_t v) {
  return static_cast<float>(0.3 * (v >> 16 & 0xFF) + 0.59 * (v >> 8 & 0xFF) + 0.11 * (v & 0xFF));
}

// s is assigned only after both reads have succeeded. Playback passes the live settings, and a
// short record must not leave them half changed.
bool read_values(ScriptSession* session, DistressSettings* s) {
  float values[5] = {};
  if (session_get_bytes(session, values, sizeof values, kScriptFloats) != kSessionDelivered) return false;
  int16_t using_source = 0;
  if (session_get_bytes(session, &using_source, sizeof using_source, kScriptWords) != kSessionDelivered) return false;
  *s = DistressSettings{values[0], values[1], values[2], values[3], values[4], using_source};
  return true;
}

// Writes the header, five floats and the source word; read_values expects the floats and the word
// in this same order. record_distress passes a null session, the parser a real one.
void put_values(ScriptSession* session, const DistressSettings& s) {
  const ScriptRecordHeader h{kDistressOpcode, 0, kDistressRecordLength};
  const float values[5] = {s.edge_size, s.edge_amount, s.smoothing, s.variance, s.threshold};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, values, sizeof values, kScriptFloats);
  put_or_record(session, &s.using_source, sizeof s.using_source, kScriptWords);
}

}  // namespace

DistressSettings& distress_settings() {
  static DistressSettings settings;
  return settings;
}

// An empty area counts as success and a missing target as failure. The target's pixels are not
// written before the last loop, so a stop in an earlier stage leaves them alone.
bool distress_effect(picture* target, const ShortRect& rect, bool use_mask, bool preview, const ShortRect* shown) {
  if (!target) return false;
  const DistressSettings& s = distress_settings();
  const int16_t width = static_cast<int16_t>(rect.right - rect.left), height = static_cast<int16_t>(rect.bottom - rect.top);
  if (width <= 0 || height <= 0) return true;
  // The rows and columns that are composed: the shown part of a preview, else all.
  const ShortRect out = preview_shown_part(rect, preview ? shown : nullptr);
  // Only the composing loop is narrowed to out. The stages before it work on all of rect, because
  // blurring and contour read pixels around the shown part.
  const auto out_width = static_cast<int16_t>(out.right - out.left), out_height = static_cast<int16_t>(out.bottom - out.top);
  if (out_width <= 0 || out_height <= 0) return true;
  const bool edges = s.edge_amount != 0.0f;
  DistressPlanes planes;
  std::vector<uint8_t> grain;
  std::vector<uint32_t> row, kept;
  bool made = planes.make(target, edges);
  // The row buffers throw when memory runs out while the planes report false; both end in the one
  // alert below.
  try {
    grain.resize(static_cast<size_t>(width));
    row.resize(static_cast<size_t>(width));
    kept.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    made = false;
  }
  if (!made) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  uint32_t* preview_row = nullptr;
  if (preview && !(preview_row = fill_preview_source_pixmap())) return false;
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  IPictureDatabase* work = planes.work.database();
  // The count has to match the calls of progress.next: copy, luminance, smoothing, roughening,
  // threshold and composing make 6, the edge stage 7.
  StagedProgress progress(!preview, edges ? 7 : 6, kDistressingTitle);

  copy_database_rect(pixels, work, rect, progress.next(), false);
  if (progress.stopped()) return false;
  convert_rect_to_luminance(planes.work, rect, progress.next());
  if (progress.stopped()) return false;
  if (edges) {
    // The edge stage keeps the luminance in the copy plane too, but not at a size of 0.
    copy_database_rect(work, planes.copy.database(), rect, nullptr, false);
    emphasize_edges(planes.work, planes.scratch, planes.copy, &rect, s.edge_size, s.edge_amount, progress.next());
    if (progress.stopped()) return false;
  }
  {
    AtrousBlur blur;
    blur.run(planes.work, planes.scratch, &rect, s.smoothing, progress.next());
  }
  if (progress.stopped()) return false;

  // Roughening: the source's value at each canvas position, weighted by the variance.
  void (*rough_progress)(float) = progress.next();
  // Source values run from 0 to 255, so the division makes the variance the largest amount added:
  // at 0.6 a grain of 255 adds 0.6 and a grain of 51 adds 0.12. The work plane's 32-bit pixels
  // hold the bits of floats at this stage, hence the casts around the sum.
  const float weight = s.variance / 255.0f;
  // Grain and clone source are read at canvas positions, so a layer's origin is added to the
  // picture's coordinates.
  const auto canvas_h = static_cast<int16_t>(rect.left + target->origin_h);
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    const auto canvas_v = static_cast<int16_t>(y + target->origin_v);
    work->pb_get(y, rect.left, width, row.data());
    if (s.using_source == kDistressUsingPaperGrain) {
      read_paper_grain_row(canvas_v, canvas_h, width, grain.data());
      for (int16_t i = 0; i < width; ++i)
        row[i] = std::bit_cast<uint32_t>(std::bit_cast<float>(row[i]) + weight * grain[i]);
    } else if (s.using_source == kDistressUsingCloneLuminance) {
      clone_get(canvas_v, canvas_h, width, kept.data());
      for (int16_t i = 0; i < width; ++i)
        row[i] = std::bit_cast<uint32_t>(std::bit_cast<float>(row[i]) + weight * luminance_of(kept[i]));
    }
    work->pb_put(y, rect.left, width, row.data());
    if (rough_progress) rough_progress(static_cast<float>(y - rect.top + 1) / height);
  }
  if (progress.stopped()) return false;
  // Scaling by variance + 1 keeps the threshold in proportion to the range the roughening has
  // widened: with a variance of 0.6 and a threshold of 0.5 the level is 0.8, half of 1.6.
  const float level = (s.variance + 1.0f) * s.threshold;
  // The edge stage draws every flat stretch toward one half, at the full amount exactly onto it
  // whatever its tone: with no roughening and the threshold at one half that is the level.
  if (edges) settle_level_by_luminance(planes.work, planes.copy, rect, level);
  threshold_to_coverage(planes.work, rect, level, progress.next());
  if (progress.stopped()) return false;

  void (*out_progress)(float) = progress.next();
  const bool layer_target = !target->is_canvas;
  for (int16_t y = out.top; y < out.bottom; ++y) {
    work->pb_get(y, out.left, out_width, row.data());
    // kept holds the picture's pixels from before the write, which the merge needs beside the new
    // row.
    if (use_mask) {
      pixels->pb_get(y, out.left, out_width, kept.data());
      merge_row_by_mask(target, y, out.left, out_width, row.data(), kept.data(), false);
    }
    // A layer keeps its transparency: only the colour bytes are the print.
    if (layer_target) pixels->pb_get(y, out.left, out_width, kept.data());
    // The layer's old pixels are read into kept above, before pb_put replaces the row;
    // pb_put_alpha then puts their transparency back. Swapping these steps would lose it. A
    // preview writes only to the pixmap and moves its pointer on past each row.
    if (preview) {
      std::copy(row.begin(), row.begin() + out_width, preview_row);
      preview_row += fill_row_tail_white(preview_row, out_width);
    } else {
      pixels->pb_put(y, out.left, out_width, row.data());
      if (layer_target) pixels->pb_put_alpha(y, out.left, out_width, kept.data());
    }
    if (out_progress) out_progress(static_cast<float>(y - out.top + 1) / out_height);
  }
  if (preview) copy_preview_source_rows(preview_row, out_height);
  // The composing loop does not break off on a stop. It finishes its rows and the stop shows only
  // in this result, so the caller has to undo pixels already written.
  return !progress.stopped();
}

void render_distress_preview(bool use_mask) {
  // How far a pixel of the print reads the picture around it: the edge stage's and the
  // smoothing's reach, and the contour's right and lower neighbours.
  const DistressSettings& s = distress_settings();
  // Uses the same test as distress_effect: an edge amount of 0 skips that stage there, so it adds
  // no reach here.
  const int32_t edges = s.edge_amount != 0.0f ? smoothing_reach(s.edge_size) : 0;
  const int32_t reach = edges + smoothing_reach(s.smoothing) + 1;
  // The effect computes the wider area and composes only the visible part, so blurs near the
  // border of the preview still have real neighbours to read.
  render_effect_preview(reach, [use_mask](picture* shown, const ShortRect& area, const ShortRect& visible) {
    distress_effect(shown, area, use_mask, true, &visible);
  });
}

void record_distress() { put_values(nullptr, distress_settings()); }

// Leaving at the target choice or the dialog happens before the checkpoint, so there is no step to
// drop. The checkpoint has to precede the effect, which writes straight into the target's plane.
void run_distress(bool from_script) {
  FocusTarget t;
  if (!choose_focus_target(from_script, &t)) return;
  const bool use_mask = !t.plain;
  if (!from_script && !distress_dialog(t.target, t.area, use_mask)) return;
  clear_user_abort();
  checkpoint_focus_target(t, kDistressOpcode);
  if (!distress_effect(t.target, t.area, use_mask, false)) {
    // Stopped, or its planes could not be had: the open step is dropped with whatever it holds,
    // so nothing is left half done and nothing is recorded.
    undo_last_operation(true);
    // Clears the request that may have stopped this run, so it does not linger after the command.
    user_abort_requested = 0;
    return;
  }
  finish_focus_run(t, false, record_distress);
}

void distress_command() { run_distress(false); }

bool distress_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  DistressSettings s;
  if (mode > kScriptDescribe) return true;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Filled in the order of the record's floats. The values are narrowed and put into the
      // session only after the whole line has parsed, so a bad line adds nothing.
      double values[5] = {};
      int16_t using_source = 0;
      if (!script_parse_double_arg(cursor, "edge_size", &values[0], 0.0, 100.0) ||
          !script_parse_double_arg(cursor, "edge_amount", &values[1], 0.0, 100.0) ||
          !script_parse_double_arg(cursor, "smoothing", &values[2], 0.0, 100.0) ||
          !script_parse_double_arg(cursor, "variance", &values[3], 0.0, 2.0) ||
          !script_parse_double_arg(cursor, "threshold", &values[4], 0.0, 3.0) ||
          !script_parse_short_arg(cursor, "using", &using_source, 1, 2) || !script_expect_end_of_line(cursor))
        return false;
      put_values(session, DistressSettings{static_cast<float>(values[0]), static_cast<float>(values[1]),
                                           static_cast<float>(values[2]), static_cast<float>(values[3]),
                                           static_cast<float>(values[4]), using_source});
      return true;
    }
    case kScriptPrint: {
      if (!read_values(session, &s)) return false;
      char line[192];
      std::snprintf(line, sizeof line,
                    "distress edge_size %8.5f edge_amount %8.5f smoothing %8.5f variance %8.5f threshold %8.5f using %d\n",
                    s.edge_size, s.edge_amount, s.smoothing, s.variance, s.threshold, s.using_source);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // Reads straight into the shared settings, which therefore keep the played values after the
      // run. The result is true once the record is read, even if the run was stopped.
      if (!read_values(session, &distress_settings())) return false;
      run_distress(true);
      return true;
    case kScriptDescribe: {
      struct Described {
        int16_t label;
        float upper, step;
        int16_t display;
      };
      static constexpr Described kFields[5] = {{kEdgeSizeLabel, 100.0f, 0.1f, 3},
                                               {kEdgeAmountLabel, 1.0f, 0.01f, 0},
                                               {kSmoothingLabel, 100.0f, 0.1f, 3},
                                               {kVarianceLabel, 2.0f, 0.003f, 0},
                                               {kThresholdLabel, 3.0f, 0.003f, 0}};
      // The table follows the order of the record. Each value is described at the current session
      // position and then read only to move on to the next, so the describe call has to come
      // first.
      for (const Described& f : kFields) {
        describe_script_fixed_float_param(f.label, session_tell(session), 0.0f, f.upper, f.step, f.display);
        float skipped = 0.0f;
        if (session_get_bytes(session, &skipped, sizeof skipped, kScriptFloats) != kSessionDelivered) return false;
      }
      describe_script_menu_param(kDistressSourceMenu, session_tell(session), 0);
      int16_t using_source = 0;
      return session_get_bytes(session, &using_source, sizeof using_source, kScriptWords) == kSessionDelivered;
    }
    default:
      return true;
  }
}

/*
 * Runs the tile effect interactively or from a script, and converts its settings to and from
 * session records. A run chooses the target, grows the area, sets up the gradient geometry, asks
 * the dialog unless it is playing back, takes a checkpoint and renders; then it either finishes
 * and records or undoes. Parsing only writes a record, while playing loads the record into the
 * shared settings and makes the same run. The writing, reading and describing functions all rely
 * on one field order, so a change to it has to be made in each.
 */
#include "effects/custom_tile/custom_tile.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/custom_tile/custom_tile_render.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "effects/effect_entries.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/focus/focus_target.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/seed_fill.h"

namespace {

enum : int16_t { kColourLabel = 414, kUseGroutLabel = 415, kBlurRadiusLabel = 416, kBlurPassesLabel = 417,
                 kThicknessLabel = 418, kBrickWidthLabel = 419, kBrickHeightLabel = 420, kAngleLabel = 55,
                 kScaleLabel = 231, kThresholdLabel = 297 };
// A tenth in 16.16, with 6553.6 cut to a whole number.
constexpr int32_t kScaleStep = 6553;

// The fields of a record in their order: the whole-number ones as words.
struct CustomTileFields {
  // The fields put 28 bytes after the header (2 + 4 + 12 + 8 + 2), so kCustomTileRecordLength has
  // to grow with any field added here.
  int16_t using_source = 0;
  uint32_t colour = 0;
  int16_t use_grout = 0, blur_radius = 0, blur_passes = 0, thickness = 0, brick_width = 0, brick_height = 0;
  int32_t angle = 0, scale = 0;
  int16_t threshold = 0;
};

CustomTileFields fields_of(const CustomTileSettings& s) {
  // The sliders' 16.16 values lose their fractions in a record: 0x30000 is stored as 3. Angle and
  // scale stay in 16.16.
  const auto whole = [](int32_t v) { return static_cast<int16_t>(rounded_fixed(v)); };
  return CustomTileFields{s.using_source, s.grout_color & 0x00FFFFFFu, static_cast<int16_t>(s.use_grout),
                          whole(s.blur_radius), whole(s.blur_passes), whole(s.thickness), whole(s.brick_width),
                          whole(s.brick_height), s.angle, s.scale, whole(s.threshold)};
}

// A null session sends the record to the sessions that are recording, as record_custom_tile does;
// otherwise it goes to the given one. The fields are written piece by piece because the struct may
// hold padding, which must not get into the record.
void put_fields(ScriptSession* session, const CustomTileFields& f) {
  const ScriptRecordHeader h{kCustomTileOpcode, 0, kCustomTileRecordLength};
  const int16_t words[6] = {f.use_grout, f.blur_radius, f.blur_passes, f.thickness, f.brick_width, f.brick_height};
  const int32_t reals[2] = {f.angle, f.scale};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &f.using_source, sizeof f.using_source, kScriptWords);
  put_or_record(session, &f.colour, sizeof f.colour, kScriptColours);
  put_or_record(session, words, sizeof words, kScriptWords);
  put_or_record(session, reals, sizeof reals, kScriptLongs);
  put_or_record(session, &f.threshold, sizeof f.threshold, kScriptWords);
}

bool read_fields(ScriptSession* session, CustomTileFields* f) {
  int16_t words[6] = {};
  int32_t reals[2] = {};
  // Reading starts at the first field, past the header, and stops at the first failure. The single
  // values may then be partly filled, so callers drop the fields on false.
  if (session_get_bytes(session, &f->using_source, sizeof f->using_source, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, &f->colour, sizeof f->colour, kScriptColours) != kSessionDelivered ||
      session_get_bytes(session, words, sizeof words, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, reals, sizeof reals, kScriptLongs) != kSessionDelivered ||
      session_get_bytes(session, &f->threshold, sizeof f->threshold, kScriptWords) != kSessionDelivered)
    return false;
  f->use_grout = words[0];
  f->blur_radius = words[1];
  f->blur_passes = words[2];
  f->thickness = words[3];
  f->brick_width = words[4];
  f->brick_height = words[5];
  f->angle = reals[0];
  f->scale = reals[1];
  return true;
}

// Recorded whole numbers come back as 16.16, read as unsigned.
int32_t fixed_of(int16_t word) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(word)) << 16); }

// Overwrites the program-wide settings, so they keep the played values after the run. A recorded
// grout switch of any value but 0 becomes 1.
void play_fields(const CustomTileFields& f) {
  CustomTileSettings& s = custom_tile_settings();
  s.using_source = f.using_source;
  s.grout_color = f.colour;
  s.use_grout = f.use_grout != 0 ? 1 : 0;
  s.blur_radius = fixed_of(f.blur_radius);
  s.blur_passes = fixed_of(f.blur_passes);
  s.thickness = fixed_of(f.thickness);
  s.brick_width = fixed_of(f.brick_width);
  s.brick_height = fixed_of(f.brick_height);
  s.angle = f.angle;
  s.scale = f.scale;
  s.threshold = fixed_of(f.threshold);
}

// Describes each parameter by its position in the session. The position has to be taken before the
// value is read, and the reads serve only to step to the next field; their values are not used.
bool describe_fields(ScriptSession* session) {
  int16_t word = 0;
  int32_t value = 0;
  const auto word_past = [&] { return session_get_bytes(session, &word, sizeof word, kScriptWords) == kSessionDelivered; };
  const auto long_past = [&](int16_t kind) { return session_get_bytes(session, &value, sizeof value, kind) == kSessionDelivered; };
  describe_script_menu_param(kCustomTileSourceMenu, session_tell(session), 0);
  if (!word_past()) return false;
  describe_script_color_param(kColourLabel, session_tell(session));
  if (!long_past(kScriptColours)) return false;
  // Must stay in the order in which put_fields writes its six words, or a label would be tied to
  // another parameter's position.
  const struct {
    int16_t label, lower, upper;
  } words[6] = {{kUseGroutLabel, 0, 1},   {kBlurRadiusLabel, 1, 20},   {kBlurPassesLabel, 0, 5},
                {kThicknessLabel, 1, 20}, {kBrickWidthLabel, 2, 100}, {kBrickHeightLabel, 2, 100}};
  for (const auto& w : words) {
    describe_script_short_param(w.label, session_tell(session), w.lower, w.upper);
    if (!word_past()) return false;
  }
  // Whole degrees from 0 to 180; the scale below runs from 1 to 100 in steps of about a tenth.
  describe_script_fixed_param(kAngleLabel, session_tell(session), 0, 180 << 16, 1 << 16, 1);
  if (!long_past(kScriptLongs)) return false;
  describe_script_fixed_param(kScaleLabel, session_tell(session), 1 << 16, 100 << 16, kScaleStep, 2);
  if (!long_past(kScriptLongs)) return false;
  describe_script_short_param(kThresholdLabel, session_tell(session), 1, 255);
  return word_past();
}

// The operation rectangle grown by the margin, kept inside the target.
ShortRect grown_area(const ShortRect& area, const picture* target) {
  // The sums are made in int and clipped before narrowing, so they cannot overflow a short. In a
  // target 100 high, an area from 10 to 90 would reach from -10 to 110 and becomes 0 to 100.
  return ShortRect{static_cast<int16_t>(std::max(0, area.top - kCustomTileAreaMargin)),
                   static_cast<int16_t>(std::max(0, area.left - kCustomTileAreaMargin)),
                   static_cast<int16_t>(std::min<int32_t>(target->height, area.bottom + kCustomTileAreaMargin)),
                   static_cast<int16_t>(std::min<int32_t>(target->width, area.right + kCustomTileAreaMargin))};
}

}  // namespace

void record_custom_tile() { put_fields(nullptr, fields_of(custom_tile_settings())); }

void run_custom_tile(int16_t playback) {
  canvas* c = current_canvas;
  if (!c) return;
  FillState& fill = fill_state();
  fill.fill_canvas = c;
  fill.fill_target = c;
  FocusTarget t;
  // Leaving here or at the dialog comes before the checkpoint, so neither adds an undo step.
  if (!choose_focus_target(playback != 0, &t)) return;
  // A layer's area is in the layer's coordinates, so the layer is the picture measured.
  fill.fill_target = t.target;
  // Takes the area before it is grown: the gradient geometry is set up for the operation
  // rectangle, while the dialog and the rendering get the wider one.
  fill.fill_bounds = t.area;
  t.area = grown_area(t.area, t.target);
  if (t.plain)
    setup_gradient_geometry();
  else
    setup_gradient_geometry_from_mask();
  // Playback skips the dialog because play_fields has already put the recorded values into the
  // settings.
  if (!playback && !custom_tile_dialog(t.target, t.area)) return;
  // An abort left over from before, such as from the preview, would otherwise make the finished
  // rendering be undone.
  clear_user_abort();
  // Has to come before the first pixel is changed, since an aborted run returns to this state.
  checkpoint_focus_target(t, kCustomTileOpcode);
  render_custom_tile(t.target, t.area, false);
  if (user_abort_requested) {
    // A stop can come between the tiles' fill and their blur, or halfway down the blur: what was
    // drawn is taken back, as nothing of it is recorded or marks the document changed.
    user_abort_requested = 0;
    // Undone before the update, so that the whole owner is redrawn from the restored pixels.
    undo_last_operation(true);
    update_canvas_area(t.owner, ShortRect{0, 0, t.owner->height, t.owner->width});
    return;
  }
  // The recorder is handed over as a callback, and an aborted run returns before reaching it.
  finish_focus_run(t, false, record_custom_tile);
}

bool custom_tile_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      CustomTileFields f;
      int16_t red = 0, green = 0, blue = 0;
      // The arguments must come in this order and within these limits. Nothing is written until
      // all have been read and the line has ended, so a bad line leaves no partial record.
      if (!script_parse_short_arg(cursor, "using", &f.using_source, 1, 42) ||
          !script_parse_short_arg(cursor, "red1", &red, 0, 255) ||
          !script_parse_short_arg(cursor, "green1", &green, 0, 255) ||
          !script_parse_short_arg(cursor, "blue1", &blue, 0, 255) ||
          !script_parse_short_arg(cursor, "use_grout", &f.use_grout, 0, 1) ||
          !script_parse_short_arg(cursor, "blur_radius", &f.blur_radius, 1, 20) ||
          !script_parse_short_arg(cursor, "blur_passes", &f.blur_passes, 0, 5) ||
          !script_parse_short_arg(cursor, "thickness", &f.thickness, 1, 20) ||
          !script_parse_short_arg(cursor, "brick_width", &f.brick_width, 2, 100) ||
          !script_parse_short_arg(cursor, "brick_height", &f.brick_height, 2, 100) ||
          !script_parse_fixed_arg(cursor, "angle", &f.angle, 0.0, 180.0) ||
          !script_parse_fixed_arg(cursor, "scale", &f.scale, 1.0, 100.0) ||
          !script_parse_short_arg(cursor, "threshold", &f.threshold, 1, 255) || !script_expect_end_of_line(cursor))
        return false;
      // The limits of 0 to 255 keep each part in its own byte: red 255, green 128, blue 0 gives
      // 0xFF8000.
      f.colour = static_cast<uint32_t>(red << 16 | green << 8 | blue);
      put_fields(session, f);
      return true;
    }
    case kScriptPrint: {
      CustomTileFields f;
      if (!read_fields(session, &f)) return false;
      char line[320];
      // Uses the names and order that the parser expects, so a printed line can be read back.
      // Angle and scale keep one decimal: 45.26 prints as 45.3.
      std::snprintf(line, sizeof line,
                    "custom_tile using %d red1 %d green1 %d blue1 %d use_grout %d blur_radius %d blur_passes %d "
                    "thickness %d brick_width %d brick_height %d angle %4.1f scale %4.1f threshold %d\n",
                    f.using_source, static_cast<int>(f.colour >> 16 & 0xFF), static_cast<int>(f.colour >> 8 & 0xFF),
                    static_cast<int>(f.colour & 0xFF), f.use_grout, f.blur_radius, f.blur_passes, f.thickness,
                    f.brick_width, f.brick_height, f.angle / 65536.0, f.scale / 65536.0, f.threshold);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      CustomTileFields f;
      // The whole record is read before any setting is touched, so a short one leaves the settings
      // alone.
      if (!read_fields(session, &f)) return false;
      play_fields(f);
      run_custom_tile(1);
      // Reports that the record was read, not that the effect was applied: an aborted run, or one
      // without a canvas, gives true as well.
      return true;
    }
    case kScriptDescribe: return describe_fields(session);
    default: return true;
  }
}

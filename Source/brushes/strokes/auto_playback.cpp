/*
 * Paints a stored, random or smart stroke many times over as one undoable run, and serves the
 * script commands for recording and replaying strokes. A run begins in run_auto_playback, which
 * readies a layer and chooses the area; paint_auto_playback_strokes then does the painting and
 * returns a count, which is recorded for scripts. Menu commands and script handlers change the
 * same switches in stroke_state, but only the menu commands record an opcode. The layer must be
 * ready before the area is painted, and the undo step must be open before the first stroke.
 */
#include "brushes/strokes/auto_playback.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/random_numbers.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "content/loaded_nozzle.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/impasto_surface.h"
#include "effects/liquid_ink_layer.h"
#include "effects/smart_strokes/smart_strokes.h"
#include "paint/auto_clone.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/water_color_layer.h"
#include "plugins/plugin_flags.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/operation_rect.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kRestoreCursor = -1;
// Shared by live recording and script parsing, so both write the same header in front of the
// count.
constexpr ScriptRecordHeader kAutoPlaybackHead{kAutoPlaybackOpcode, 0, kAutoPlaybackRecordLength};

// Either the dab type alone decides, or a dab type below 4 together with pen type 22, 23 or 24:
// dab type 2 with pen type 23 counts, dab type 5 with pen type 23 does not unless
// is_water_colour_dab accepts it.
bool is_watercolour_variant(const BrushVariantRecord& b) {
  if (brush::is_water_colour_dab(b.dab_type)) return true;
  return b.dab_type < 4 && (b.pen_type == 22 || b.pen_type == 23 || b.pen_type == 24);
}

// Kinds 1 to 4 of the selected channel entry send the paint somewhere no wet layer can take.
bool paint_is_redirected() {
  return paint_channel_entry && paint_channel_entry->kind >= 1 && paint_channel_entry->kind <= 4;
}

// Arming the recording also turns playback off. Nothing is recorded here, so script playback can
// use this too without writing the command again.
void set_stroke_record_switches() {
  stroke_state.record_stroke_armed = 1;
  stroke_state.playback_stroke_on = 0;
  update_menu_state();
}

void set_playback_switch(bool on) {
  stroke_state.playback_stroke_on = on ? 1 : 0;
  update_menu_state();
}

// The header goes first and the count second, the layout that auto_playback_command writes when it
// parses and relies on when it reads.
void record_painted_count(int32_t count) {
  record_to_all_sessions(&kAutoPlaybackHead, static_cast<int32_t>(sizeof kAutoPlaybackHead), kScriptHeader);
  record_to_all_sessions(&count, static_cast<int32_t>(sizeof count), kScriptLongs);
}

// A random point of the area in canvas coordinates (16.16), h drawn before v.
EnginePoint random_point_in(const ShortRect& area) {
  // The random number scales the width: with left 100, right 300 and a draw of 0x8000 (one half),
  // x is 100 + 200 / 2 = 200, held as 16.16.
  const int32_t x = (int32_t{area.left} << 16) + tbx_fixed_mul(random16(), (area.right - area.left) << 16);
  const int32_t y = (int32_t{area.top} << 16) + tbx_fixed_mul(random16(), (area.bottom - area.top) << 16);
  // EnginePoint takes the vertical value first. The shift drops the fraction, so 200.75 becomes
  // 200.
  return EnginePoint{static_cast<int16_t>(y >> 16), static_cast<int16_t>(x >> 16)};
}

// A recorded stroke replays every point; a random stroke of a run every third, so a run covers the
// canvas at the pace the artist set rather than in dense, slow strokes.
constexpr int16_t kRecordedStrokeStep = 1;
constexpr int16_t kRandomStrokeStep = 3;

// The artist's stop keys end an interactive stroke where it is; a script replays its count whole.
bool replay_centred_at(const EnginePoint& p, bool check_keys, int16_t step) {
  return play_stored_stroke_at(p, true, check_keys, step, 0);
}

// The layer the strokes go into, made ready; null ends the routine without painting.
bool prepare_layer_target(bool scripted, bool watercolour, bool liquid_ink, picture** locked) {
  picture* p = current_paint_picture();
  cruiser* item = p;
  canvas* c = current_canvas;
  // When the paint picture is the canvas itself, a current layer that is not a picture is judged
  // in its place.
  if (p == static_cast<picture*>(c) && c->current_layer && !dynamic_cast<picture*>(c->current_layer))
    item = c->current_layer;
  const int16_t kind = item ? item->kind : -1;
  // These layers take the strokes as they are: an image layer for any variant, a wet layer only
  // for a variant of its own sort.
  if (kind == kind_image_layer || (watercolour && kind == kind_watercolour_layer) ||
      (liquid_ink && kind == kind_liquid_ink_layer))
    return true;
  if (kind == kind_group) return false;
  if (kind == kind_dynamic_layer && dynamic_layer_painted_by_plugin) {
    if (auto* d = dynamic_cast<cruiser_plugin*>(item)) lock_layer_plugin(d);
    *locked = p;
    return true;
  }
  if (!item) return false;
  // Any other kind has to be committed first, and the result decides whether the run goes on. Only
  // an interactive run goes through the confirming call.
  return scripted ? commit_layer(item) : confirm_commit_layer(item);
}

}  // namespace

// Returns the number of strokes painted, 0 when the run could not start or was taken back. The
// count argument matters only to a scripted run. On the early exits changed is left empty, so the
// caller redraws nothing.
int32_t paint_auto_playback_strokes(canvas* c, const ShortRect& area, ShortRect* changed, bool scripted,
                                    int32_t count) {
  *changed = ShortRect{};
  if (clone_source_applies()) reset_clone_points();
  if (current_brush_variant.stroke_type == brush::kStrokeImageHose && !nozzle_params.nozzle) {
    // All three must hold: the alert is answered with 1, the load succeeds, and a nozzle is then
    // present. Nothing has been set up yet, so leaving here needs no cleanup.
    const bool loaded = show_alert_style2(kAlertImageHoseNoNozzle) == 1 && load_current_nozzle() && nozzle_params.nozzle;
    if (!loaded) return 0;
  }
  // From here on every exit has to put the cursor back.
  set_cursor_by_id(kBusyCursorId, 0);
  if (!set_paint_target()) {
    set_cursor_by_id(kRestoreCursor, 0);
    return 0;
  }
  // Comes after set_paint_target because it works on paint_target.
  if (current_brush_variant.z_drawing_mask & kDrawsDepth) ensure_depth_database(paint_target);

  AutoPaintingSettings& settings = auto_painting_settings();
  ShortRect margins{};
  // Replaying the stored stroke can paint outside the area, so its bounds widen the changed
  // rectangle. With area left 0 and right 100, and margins of -20 and 30, changed runs from -21 to
  // 131, including one extra pixel at each side.
  if (!settings.running && stored_stroke.count > 0) stored_stroke_bounds(&margins);
  *changed = ShortRect{static_cast<int16_t>(area.top + margins.top - 1), static_cast<int16_t>(area.left + margins.left - 1),
                       static_cast<int16_t>(area.bottom + margins.bottom + 1),
                       static_cast<int16_t>(area.right + margins.right + 1)};

  // The run's strokes share one undo step: a stroke the tile engine could not hold whole ends the
  // run, and the step takes the whole run back, since nothing holds the picture between strokes.
  const TileLossWatch watch;
  begin_stroke_undo(kAutoPlaybackOpcode);
  if (!stroke_undo_open) {
    set_cursor_by_id(kRestoreCursor, 0);
    *changed = ShortRect{};
    return 0;
  }
  // Held while the strokes play, so that they stay in the step opened above; the earlier value is
  // put back afterwards.
  const uint8_t was_held = stroke_undo_held;
  stroke_undo_held = 1;
  c->being_painted = 1;
  // Playback is forced on for the run only, and the user's own switch returns at the end.
  const uint8_t saved_playback = stroke_state.playback_stroke_on;
  stroke_state.playback_stroke_on = 1;

  int32_t painted = 0;
  // Tested first, so a scripted run ignores the smart-stroke and running settings. A count of zero
  // or less paints nothing.
  if (scripted) {
    for (int32_t i = 0; i < count && !watch.tiles_lost(); ++i) {
      replay_centred_at(random_point_in(area), false, kRecordedStrokeStep);
      ++painted;
    }
  } else if (settings.smart_stroke) {
    SmartStrokeEngine engine;
    painted = engine.paint(settings.smart_settings != 0);
  } else {
    // The limit is tested after each stroke, so at least one is tried, and a fraction rounds up: a
    // limit of 2.5 ends the run at 3 strokes.
    const float limit = random_stroke_count();
    for (;;) {
      const EnginePoint at = random_point_in(area);
      if (settings.running) make_random_stroke(settings);
      // A stroke that reports failure ends the run and is not counted.
      if (!replay_centred_at(at, true, settings.running ? kRandomStrokeStep : kRecordedStrokeStep)) break;
      if (watch.tiles_lost()) break;
      ++painted;
      if (static_cast<float>(painted) >= limit) break;
      // Follows the limit test, so there is no wait after the last stroke.
      if (settings.running && !wait_auto_painting_delay(settings)) break;
      if (auto_painting_abort_requested()) break;
    }
  }

  // Every way out of the three branches comes through here, so the cursor and flags are restored
  // whether the run finished, was stopped or lost tiles.
  set_cursor_by_id(kRestoreCursor, 0);
  c->being_painted = 0;
  stroke_undo_held = was_held;
  if (watch.tiles_lost()) {
    // The step is either taken back or closed, never both. The count drops to 0, but changed keeps
    // its area, so the caller redraws what was undone.
    watch.take_back();
    // Smart strokes read the whole clone source before they trace: a run that could not read it
    // laid no stroke and has already said so.
    if (painted > 0 || scripted || !settings.smart_stroke) error_alert(kOutOfMemoryAlert);
    painted = 0;
  } else {
    end_undo_checkpoint();
  }
  stroke_undo_open = 0;
  stroke_state.playback_stroke_on = saved_playback;
  return painted;
}

// Shared by script playback and interactive use: scripted selects the fixed count and the
// unprompted layer commit.
void run_auto_playback(bool scripted, int32_t count) {
  canvas* c = current_canvas;
  if (!c) return;
  stroke_engine().set_pen_type();
  const BrushVariantRecord& b = current_brush_variant;
  const bool watercolour = is_watercolour_variant(b);
  // Watercolour wins when both tests would match, so at most one of the two flags is set.
  const bool liquid_ink = !watercolour && brush::is_liquid_ink_dab(b.dab_type);
  if (watercolour || liquid_ink) {
    set_paint_target();
    if (paint_is_redirected()) {
      if (watercolour) show_alert(kAlertWatercolourNoTarget);
      else error_alert(kErrorLiquidInkNoTarget);
      return;
    }
    const int16_t wanted = watercolour ? kind_watercolour_layer : kind_liquid_ink_layer;
    // A new wet layer is made only when the current one is of another kind. This precedes
    // compute_operation_rect and prepare_layer_target so that both see the layer that will be
    // painted.
    if (!c->current_layer || c->current_layer->kind != wanted) {
      if (watercolour) new_water_color_layer(true);
      else new_liquid_ink_layer(true, true);
    }
  }

  uint8_t rectangular = 0, on_layer = 0;
  compute_operation_rect(c, &rectangular, &on_layer, nullptr, nullptr, false);
  picture* locked = nullptr;
  if (on_layer && !prepare_layer_target(scripted, watercolour, liquid_ink, &locked)) return;

  const uint8_t draw_mode = c->selection_state.draw_mode;
  // When drawing inside or outside a selection, the points are spread over the whole canvas: one
  // 600 high and 800 wide gives {0, 0, 600, 800}, in the order top, left, bottom, right.
  const ShortRect area = draw_mode == kDrawInsideSelection || draw_mode == kDrawOutsideSelection
                             ? ShortRect{0, 0, c->height, c->width}
                             : c->operation_rect;
  ShortRect changed;
  const int32_t painted = paint_auto_playback_strokes(c, area, &changed, scripted, count);
  if (locked) {
    if (auto* d = dynamic_cast<cruiser_plugin*>(locked)) unlock_layer_plugin(d);
    dynamic_layer_painted_by_plugin = 0;
  }
  // Only the smart-stroke engine could supply a negative count; such a run is neither recorded nor
  // redrawn.
  if (painted < 0) return;
  // Records what was really painted, so a run stopped after 12 strokes plays back as 12. A run of
  // 0 is recorded too.
  record_painted_count(painted);
  if (!tbx_empty_rect(changed)) update_canvas_area(c, changed);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

void record_stroke_command() {
  set_stroke_record_switches();
  record_opcode(kStrokeRecordOpcode);
}

void toggle_stroke_playback_command() {
  const bool on = stroke_state.playback_stroke_on == 0;
  set_playback_switch(on);
  // Records the state reached rather than a toggle, so playing the script gives the same result
  // whatever the switch was before.
  record_opcode(on ? kStrokePlaybackOnOpcode : kStrokeStopPlaybackOpcode);
  set_menu_condition(kStrokePlaybackCondition, on);
}

namespace {

// Common body of the three commands that have no arguments; they differ in keyword, opcode and
// play action. The handler passes itself as self because registration needs its address. Modes not
// listed succeed without doing anything.
template <typename Play>
bool header_only_command(int16_t mode, ScriptSession* session, void* argument, const char* keyword,
                         int16_t opcode, ScriptCommandHandler self, Play play) {
  switch (mode) {
    case kScriptRegister:
      // Registration calls return 0 for success, and the opcode is registered only once the name
      // has been accepted.
      return register_script_command_name(keyword, self) == 0 &&
             register_script_opcode(opcode, self, kAutoPlaybackOpcodeFlags) == 0;
    case kScriptParse:
      // Checked before anything is written, so a line with trailing text leaves no opcode in the
      // session.
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, opcode);
      return true;
    case kScriptPrint: {
      const std::string line = std::string(keyword) + "\n";
      script_print_line(line.c_str());
      return true;
    }
    case kScriptPlay:
      play();
      return true;
    default:
      return true;
  }
}

}  // namespace

bool stroke_record_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return header_only_command(mode, session, argument, "stroke_record", kStrokeRecordOpcode, stroke_record_command,
                             set_stroke_record_switches);
}

bool stroke_playback_on_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return header_only_command(mode, session, argument, "stroke_playback", kStrokePlaybackOnOpcode,
                             stroke_playback_on_command, [] { set_playback_switch(true); });
}

bool stroke_stop_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return header_only_command(mode, session, argument, "stroke_stop_playback", kStrokeStopPlaybackOpcode,
                             stroke_stop_playback_command, [] { set_playback_switch(false); });
}

// Unlike the header-only commands, this one carries a count after its header. Printing, playing
// and describing each read that count from the session and fail if it cannot be read.
bool auto_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t count = 0;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("auto_playback", auto_playback_command) == 0 &&
             register_script_opcode(kAutoPlaybackOpcode, auto_playback_command, kAutoPlaybackOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // A maximum below the minimum: the count is taken as written.
      if (!script_parse_long_arg(cursor, nullptr, &count, 1, 0) || !script_expect_end_of_line(cursor)) return false;
      ScriptRecordHeader head = kAutoPlaybackHead;
      // session_put_bytes returns true on success, whereas session_get_bytes below returns 0 on
      // success, so the two tests are not interchangeable.
      return session_put_bytes(session, &head, static_cast<int32_t>(sizeof head), kScriptHeader) &&
             session_put_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs);
    }
    case kScriptPrint: {
      if (session_get_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs) != 0) return false;
      // Large enough for any count: 14 characters of keyword and space, at most 11 for the number,
      // then the newline and the terminator make 27.
      char line[40];
      std::snprintf(line, sizeof line, "auto_playback %ld\n", static_cast<long>(count));
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (session_get_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs) != 0) return false;
      run_auto_playback(true, count);
      return true;
    case kScriptDescribe:
      // The position is taken before the read below, so it points at the count itself; the read
      // then moves past it.
      describe_script_long_param(kAutoPlaybackParamLabel, static_cast<int32_t>(session_tell(session)), 1,
                                 kAutoPlaybackMostStrokes);
      return session_get_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs) == 0;
    default:
      return true;
  }
}

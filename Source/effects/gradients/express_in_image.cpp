/*
 * Recolours an area by brightness: a pixel's luminance, shifted by a bias, picks its colour from
 * the current gradient's ramp, and where a mask applies the new row is merged with the old one.
 * One command can run a dialog, whose callbacks reach the target, slider value and bias through
 * state shared in this file; its preview and its final pass use the same row routine. The other
 * has neither bias nor dialog and loops over the rows itself. Both open an undo checkpoint before
 * writing and are recorded for scripts only after the abort and tile-loss checks.
 */
#include "effects/gradients/express_in_image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/current_gradient.h"
#include "effects/effect_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/gradients/gradient_ramp.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kPreviewItem = 3, kSliderItem = 4;
constexpr int16_t kSliderTitle = 101;    // of the slider titles
constexpr int16_t kProgressTitle = 112;  // of the messages
constexpr int16_t kBiasLabel = 134;      // of the script parameter labels
constexpr int32_t kBusyCursor = 4;
constexpr int16_t kOpcodeFlags = 2;
constexpr int16_t kExtendedDisplay = 0;

int32_t bias_fixed(double bias) { return static_cast<int32_t>(bias * 65536.0 + 0.5); }

// Kept in a static because the preview and draw callbacks are handed no run of their own; the
// command fills it before the dialog opens.
struct ExpressRun {
  EffectTarget target;
  bool masked = true;
};
ExpressRun& current_run() {
  static ExpressRun run;
  return run;
}

int32_t slider_value = 0;  // 16.16, linked to the slider
// Set only while run_dialog has its frame open. The frame is a local there, so each way out clears
// this pointer before the frame is gone.
SliderEffectDialog* open_dialog = nullptr;

void map_row(uint32_t* row, int16_t count, int32_t bias, const uint32_t* ramp) {
  for (int16_t i = 0; i < count; ++i) row[i] = (row[i] & 0xFF000000u) | ramp[express_ramp_index(row[i], bias)];
}

void rerender_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    express_in_image_rows(shown, rect, current_run().masked, express_bias(), true);
  });
}

void express_item_draw(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    rerender_preview();
  else if (item == kSliderItem && open_dialog)
    open_dialog->sync_slider(item);
}

int express_bias_slider_action() {
  express_bias() = slider_value / 65536.0;
  rerender_preview();
  return 0;
}

// The dialog; false when it is cancelled or cannot open.
bool run_dialog() {
  ExpressRun& run = current_run();
  SliderEffectDialog frame;
  set_cursor_by_id(kDefaultCursorId, 0);
  if (!frame.open(kExpressInImageDialog, run.target.target, run.target.area, kPreviewItem, 0, express_item_draw))
    return false;
  open_dialog = &frame;
  // Moving the slider changes the shared bias at once, so Cancel needs the earlier value to put
  // back.
  const double kept = express_bias();
  slider_value = bias_fixed(express_bias());
  const std::vector<EffectSliderRow> sliders = {
      {kSliderItem, kSliderTitle, 0, 0x10000, 256, slider_text_percent, express_bias_slider_action, &slider_value},
  };
  if (!frame.add_sliders(sliders, {kSliderTitle}, "99.00")) {
    open_dialog = nullptr;
    return false;
  }
  frame.show();
  GradientRampState& ramp = gradient_ramp_state();
  for (;;) {
    // The gradient or the colours may change in the palettes meanwhile: the preview follows.
    ramp.stale = 0;
    ramp.built = 0;
    const int16_t item = frame.next_item();
    if (ramp.stale || ramp.built) {
      build_gradient_ramp();
      invalidate_effect_preview();
    }
    if (item == SliderEffectDialog::kOk) {
      express_bias() = slider_value / 65536.0;
      frame.close();
      open_dialog = nullptr;
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      express_bias() = kept;
      frame.close();
      open_dialog = nullptr;
      return false;
    }
    if (item == kSliderItem && frame.track_slider(item)) {
      express_bias() = slider_value / 65536.0;
      invalidate_effect_preview();
    }
  }
}

// The header goes first, then the bias, with the same length as the parse case writes, so that
// recorded and parsed commands read back alike.
void record_new_express() {
  const ScriptRecordHeader header{kNewExpressInImageOpcode, 0, kRecordHeaderBytes + 12};
  const double bias = express_bias();
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&bias, sizeof bias, kScriptExtended);
}

void open_checkpoint(canvas* c, const EffectTarget& t, int16_t opcode) {
  if (t.on_layer)
    checkpoint_current_layer(c, &t.area, opcode);
  else
    checkpoint_canvas_pixels(c, t.area, opcode);
}

}  // namespace

// Lasts between runs: the dialog starts from the last accepted or played value, and recording
// reads it from here.
double& express_bias() {
  static double bias = 0.0;
  return bias;
}

// The weights add up to 100, so s reaches 25500 for white, l runs from 0 to 65536 and the product
// still fits 32 bits. Grey 128 gives l = 32896 and index 2056; a bias of 0.75 (49152) makes the
// sum 82048, which wraps to 16512, index 1032.
int32_t express_ramp_index(uint32_t p, int32_t bias) {
  const int32_t s = 30 * static_cast<int32_t>((p >> 16) & 0xFF) + 59 * static_cast<int32_t>((p >> 8) & 0xFF) +
                    11 * static_cast<int32_t>(p & 0xFF);
  const int32_t l = s * 65536 / 25500;
  // Without a bias white gives index 4096, so the ramp must hold 4097 entries. With one the sum
  // wraps and the index stays at 4095 or below: at 1.0 white falls to 0 while the other levels
  // come out as without a bias. The bias must not be negative, since the remainder, and so the
  // index, could be too.
  return bias != 0 ? ((l + bias) % 65536) >> 4 : l >> 4;
}

// Without preview the caller must have opened an undo checkpoint, because a stop by the user
// undoes the last operation.
void express_in_image_rows(picture* target, const ShortRect& rect, bool masked, double bias, bool preview) {
  const int32_t b = bias_fixed(bias);
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!target || width <= 0) return;
  std::vector<uint32_t> row, kept;
  try {
    row.resize(static_cast<size_t>(width));
    if (masked) kept.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  build_gradient_ramp();
  const uint32_t* ramp = gradient_ramp();
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  if (!ramp || !pixels) return;
  uint32_t* out = preview ? fill_preview_source_pixmap() : nullptr;
  if (preview && !out) return;
  // Progress starts only after the checks that can return early, so none of them leaves it open.
  if (!preview) {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, 1, kProgressTitle);
    begin_progress(title);
  }
  const int32_t height = rect.bottom - rect.top;
  int16_t written = 0;
  for (int16_t y = rect.top; y < rect.bottom; ++y, ++written) {
    pixels->pb_get(y, rect.left, width, row.data());
    // Copied before map_row overwrites the row, as the merge needs the old pixels beside the new.
    if (masked) kept = row;
    map_row(row.data(), width, b, ramp);
    if (masked) merge_row_by_mask(target, y, rect.left, width, row.data(), kept.data(), false);
    if (preview) {
      std::copy(row.begin(), row.end(), out);
      // The copy itself does not move out; the value returned by the tail filler does, so this
      // runs once for each row.
      out += fill_row_tail_white(out, width);
      continue;
    }
    pixels->pb_put(y, rect.left, width, row.data());
    // Widened to 64 bits because 32768 rows or more would overflow 32. The last of 4 rows reports
    // 49152.
    const auto done = static_cast<uint16_t>(std::min<int64_t>(int64_t{y - rect.top} * 65536 / height, 0xFFFF));
    if (set_progress(done, true)) {
      end_progress();
      undo_last_operation(true);
      set_cursor_by_id(kDefaultCursorId, 0);
      return;
    }
  }
  if (preview) {
    copy_preview_source_rows(out, written);
  } else {
    end_progress();
    set_cursor_by_id(kDefaultCursorId, 0);
  }
}

void express_in_image_command(bool playback) {
  canvas* c = current_canvas;
  if (!c) return;
  ExpressRun& run = current_run();
  if (!choose_effect_target(c, playback, &run.target)) return;
  run.masked = !run.target.plain;
  if (!ensure_default_gradient()) return;
  // Must come before the dialog: its loop starts by clearing the stale mark, so a ramp still
  // waiting to be rebuilt would be forgotten there.
  build_gradient_ramp();
  if (!playback && !run_dialog()) return;
  // A request left over from earlier would look like a stop of this run, and the finished rows
  // would go unrecorded.
  user_abort_requested = 0;
  const TileLossWatch watch;
  open_checkpoint(c, run.target, kNewExpressInImageOpcode);
  express_in_image_rows(run.target.target, run.target.area, run.masked, express_bias(), false);
  if (user_abort_requested) {
    user_abort_requested = 0;
    return;
  }
  // Rows the tile engine could not hold would leave the gradient in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  record_new_express();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// The bias is 0 here whatever the dialog last left, so no level wraps. The target is chosen as in
// playback, and short memory ends the command without a message, before the checkpoint.
void express_in_image_apply() {
  build_gradient_ramp();
  canvas* c = current_canvas;
  if (!c) return;
  EffectTarget t;
  if (!choose_effect_target(c, true, &t)) return;
  const uint32_t* ramp = gradient_ramp();
  IPictureDatabase* pixels = t.target->plane_database(plane_colour);
  const int16_t width = static_cast<int16_t>(t.area.right - t.area.left);
  if (!ramp || !pixels || width <= 0) return;
  std::vector<uint32_t> row, kept;
  try {
    row.resize(static_cast<size_t>(width));
    kept.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return;
  }
  stop_all_playback = 0;
  const TileLossWatch watch;
  open_checkpoint(c, t, kExpressInImageOpcode);
  for (int16_t y = t.area.top; y < t.area.bottom; ++y) {
    pixels->pb_get(y, t.area.left, width, row.data());
    if (!t.plain) kept = row;
    map_row(row.data(), width, 0, ramp);
    if (!t.plain) merge_row_by_mask(t.target, y, t.area.left, width, row.data(), kept.data(), false);
    pixels->pb_put(y, t.area.left, width, row.data());
    if (check_user_abort()) {
      // The rows done so far are undone with the step, so that an abort leaves the picture
      // as it was.
      stop_all_playback = 0;
      end_undo_checkpoint();
      undo_last_operation(true);
      update_menu_state();
      return;
    }
  }
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  record_opcode(kExpressInImageOpcode);
  update_menu_state();
}

// A record is a header followed by the bias, which print, play and describe each fetch from the
// session; they return false when it cannot be had.
bool new_express_in_image_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("new_express_in_image", new_express_in_image_handler) == 0 &&
             register_script_opcode(kNewExpressInImageOpcode, new_express_in_image_handler, kOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double bias = 0.0;
      if (!script_parse_double_arg(cursor, "bias", &bias, 0.0, 1.0) || !script_expect_end_of_line(cursor)) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      const ScriptRecordHeader header{kNewExpressInImageOpcode, 0, kRecordHeaderBytes + 12};
      session_put_bytes(target, &header, sizeof header, kScriptHeader);
      session_put_bytes(target, &bias, sizeof bias, kScriptExtended);
      return true;
    }
    case kScriptPrint: {
      double bias = 0.0;
      if (session_get_bytes(session, &bias, sizeof bias, kScriptExtended) != kSessionDelivered) return false;
      char line[64];
      // Five decimals are enough to bring a slider value back: the rounding error is at most
      // 0.000005, about a third of a 1/65536 step, so bias_fixed gives the same number after the
      // text is parsed.
      std::snprintf(line, sizeof line, "new_express_in_image bias %8.5f\n", bias);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      double bias = 0.0;
      if (session_get_bytes(session, &bias, sizeof bias, kScriptExtended) != kSessionDelivered) return false;
      // Stays set after the script, so the next dialog opens with it. The case returns true even
      // when the command finds no target.
      express_bias() = bias;
      express_in_image_command(true);
      return true;
    }
    case kScriptDescribe: {
      describe_script_extended_param(kBiasLabel, session_tell(session), 0.0, 1.0, 0.00390625, kExtendedDisplay);
      double bias = 0.0;
      return session_get_bytes(session, &bias, sizeof bias, kScriptExtended) == kSessionDelivered;
    }
    default:
      return true;
  }
}

// The record is the opcode alone, so printing needs nothing from the session, and anything more on
// the script line makes parsing fail.
bool express_in_image_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("express_in_image", express_in_image_handler) == 0 &&
             register_script_opcode(kExpressInImageOpcode, express_in_image_handler, kOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      session_put_opcode(cursor->session ? cursor->session : session, kExpressInImageOpcode);
      return true;
    }
    case kScriptPrint:
      script_print_line("express_in_image\n");
      return true;
    case kScriptPlay:
      express_in_image_apply();
      return true;
    default:
      return true;
  }
}

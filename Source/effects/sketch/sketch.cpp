/*
 * Runs Sketch as a command and carries its settings to and from scripts. The command chooses a
 * target, asks the dialog when it comes from the menu, opens an undo step and renders; the step is
 * then either taken back whole or closed, recorded and shown. On the script side one field table
 * drives parsing, recording, playing and describing, so these agree on the order of the five
 * floats. Playing a record writes the shared settings and then runs the same command without the
 * dialog.
 */
#include "effects/sketch/sketch.h"

#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

enum : int16_t { kGrainLabel = 461, kHighLabel = 462, kLowLabel = 463, kSensitivityLabel = 476, kSmoothingLabel = 477 };

// The record's fields in their order, with the ranges the parser and the describer give them.
struct SketchField {
  const char* keyword;
  float SketchSettings::*member;
  double lower, upper;
  int16_t label, display;
};
// The row order is the order of the floats in a record. Moving a row would make records already
// stored read back into the wrong settings.
constexpr SketchField kFields[5] = {
    {"sensitivity", &SketchSettings::sensitivity, 1.0, 4.0, kSensitivityLabel, 3},
    {"smoothing", &SketchSettings::smoothing, 1.0, 6.0, kSmoothingLabel, 3},
    {"grain", &SketchSettings::grain, 0.0, 2.0, kGrainLabel, 3},
    {"threshold_high", &SketchSettings::threshold_high, 0.0, 1.0, kHighLabel, 0},
    {"threshold_low", &SketchSettings::threshold_low, 0.0, 1.0, kLowLabel, 0},
};
constexpr float kDescribeStep = 0.004f;

// With a null session, as record_sketch calls it, the record goes to the sessions that are
// recording; parse passes the session it is filling.
void put_record(ScriptSession* session, const SketchSettings& s) {
  const ScriptRecordHeader h{kSketchOpcode, 0, kSketchRecordLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  for (const SketchField& f : kFields) put_or_record(session, &(s.*f.member), sizeof(float), kScriptFloats);
}

bool get_float(ScriptSession* session, float* out) {
  return session_get_bytes(session, out, sizeof *out, kScriptFloats) == kSessionDelivered;
}

// The values gather in a local copy and the record is written only after all five fields and the
// end of the line have been accepted, so a bad line leaves no partial record and does not touch
// the current settings.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  SketchSettings parsed;
  for (const SketchField& f : kFields) {
    double v = 0;
    if (!script_parse_double_arg(cursor, f.keyword, &v, f.lower, f.upper)) return false;
    parsed.*f.member = static_cast<float>(v);
  }
  if (!script_expect_end_of_line(cursor)) return false;
  put_record(session, parsed);
  return true;
}

bool print(ScriptSession* session) {
  SketchSettings s;
  for (const SketchField& f : kFields)
    if (!get_float(session, &(s.*f.member))) return false;
  char line[256];
  // The words are the keywords of kFields written out again, in the same order; a keyword changed
  // in only one place would give printed lines that parse refuses.
  std::snprintf(line, sizeof line,
                "sketch sensitivity %8.5f smoothing %8.5f grain %8.5f threshold_high %8.5f threshold_low %8.5f\n",
                static_cast<double>(s.sensitivity), static_cast<double>(s.smoothing), static_cast<double>(s.grain),
                static_cast<double>(s.threshold_high), static_cast<double>(s.threshold_low));
  script_print_line(line);
  return true;
}

bool play(ScriptSession* session) {
  // Straight into the settings: the fields read before a failed one keep their new values.
  SketchSettings& s = sketch_settings();
  for (const SketchField& f : kFields)
    if (!get_float(session, &(s.*f.member))) return false;
  sketch_command(1);
  return true;
}

bool describe(ScriptSession* session) {
  for (const SketchField& f : kFields) {
    // The session's position is taken before the value is read, so it points at the float being
    // described; reading first would give the position of the next field.
    describe_script_fixed_float_param(f.label, session_tell(session), static_cast<float>(f.lower),
                                      static_cast<float>(f.upper), kDescribeStep, f.display);
    float v = 0;
    if (!get_float(session, &v)) return false;
  }
  return true;
}

}  // namespace

SketchSettings& sketch_settings() {
  static SketchSettings settings;
  return settings;
}

bool& sketch_mask_flag() {
  static bool flag = false;
  return flag;
}

void record_sketch() { put_record(nullptr, sketch_settings()); }

void sketch_command(int16_t playback) {
  canvas* c = current_canvas;
  EffectTarget chosen;
  if (!c || !choose_effect_target(c, playback != 0, &chosen)) return;
  // Set before the dialog opens, because the preview rendering reads this flag as well as the
  // final pass.
  sketch_mask_flag() = !chosen.plain;
  // A cancelled dialog leaves here, before the checkpoint, so it adds no undo step.
  if (playback == 0 && !run_sketch_dialog(chosen.target, chosen.area)) return;
  // An abort request left from earlier would otherwise make the test after the rendering take back
  // a finished sketch.
  clear_user_abort();
  const TileLossWatch watch;
  if (chosen.on_layer) checkpoint_current_layer(c, &chosen.area, kSketchOpcode);
  else checkpoint_canvas_pixels(c, chosen.area, kSketchOpcode);
  sketch_picture(chosen.target, &chosen.area, sketch_mask_flag(), false);
  if (user_abort_requested) {
    // A stopped run leaves no half-drawn area behind and no open undo step.
    undo_last_operation(true);
    clear_user_abort();
    return;
  }
  // Rows the tile engine could not hold would leave the sketch in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  // The step is closed and the command recorded only once both ways of taking it back are behind,
  // so a stopped run never reaches a script.
  end_undo_checkpoint();
  record_sketch();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

bool sketch_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    // Modes not handled here count as success.
    default:
      return true;
  }
}

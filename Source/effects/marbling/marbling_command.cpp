/*
 * Runs one marbling operation, started from a dialog or from a script record, and converts its
 * settings between script text, record bytes and the pass that is rendered. Both ways meet in
 * run_marbling, which takes an undo checkpoint, renders the shared recipe and hands over
 * record_apply_marbling as a callback for the end of the run. The script handler fills that same
 * recipe before it calls run_marbling, so playback and dialog work on one state. Records hold
 * 16.16 fixed-point numbers, passes hold floats.
 */
#include <cmath>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/marbling/marbling.h"

#include <cmath>
#include "effects/marbling/marbling_dialog.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kUndoNotTakenMessage = 249;
enum : int16_t { kSpacingLabel = 205, kOffsetLabel = 206, kDirectionLabel = 207, kPullLabel = 209,
                 kWavinessLabel = 210, kWavelengthLabel = 211, kPhaseLabel = 212, kQualityLabel = 213 };

// The record's fields in their order.
struct MarblingFields {
  // The longs are 16.16 fixed point, so 0x8000 is 0.5; direction is 1 for horizontal and 0 for
  // vertical. Six longs and two words make 28 bytes after the header. Fields are read and written
  // one at a time, so padding in this struct does not reach a record.
  int32_t spacing = 0, offset = 0;
  int16_t direction = 1;
  int32_t pull = 0, waviness = 0, wavelength = 0, phase = 0;
  int16_t quality = 1;
};

bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

// Stops at the first field that can't be delivered, and callers drop the whole set on false. The
// order must match put_fields, because nothing in the record names a field.
bool read_fields(ScriptSession* s, MarblingFields* f) {
  return get(s, &f->spacing, 4, kScriptLongs) && get(s, &f->offset, 4, kScriptLongs) &&
         get(s, &f->direction, 2, kScriptWords) && get(s, &f->pull, 4, kScriptLongs) &&
         get(s, &f->waviness, 4, kScriptLongs) && get(s, &f->wavelength, 4, kScriptLongs) &&
         get(s, &f->phase, 4, kScriptLongs) && get(s, &f->quality, 2, kScriptWords);
}

// The parser passes its own session here, while record_apply_marbling passes null after a run;
// both produce the same sequence of fields.
void put_fields(ScriptSession* s, const MarblingFields& f) {
  const ScriptRecordHeader h{kMarblingOpcode, 0, kMarblingRecordLength};
  put_or_record(s, &h, sizeof h, kScriptHeader);
  put_or_record(s, &f.spacing, 4, kScriptLongs);
  put_or_record(s, &f.offset, 4, kScriptLongs);
  put_or_record(s, &f.direction, 2, kScriptWords);
  for (const int32_t* v : {&f.pull, &f.waviness, &f.wavelength, &f.phase}) put_or_record(s, v, 4, kScriptLongs);
  put_or_record(s, &f.quality, 2, kScriptWords);
}

float from_fixed(int32_t v) { return static_cast<float>(v / 65536.0); }

// A played-back record is a recipe of its one pass.
MarblingPass pass_of(const MarblingScriptSettings& s) {
  MarblingPass p;
  p.horizontal = s.horizontal;
  p.spacing = from_fixed(s.spacing);
  p.offset = from_fixed(s.offset);
  p.pull = from_fixed(s.pull);
  p.waviness = from_fixed(s.waviness);
  p.wavelength = from_fixed(s.wavelength);
  p.phase = from_fixed(s.phase);
  return p;
}

// Rounds to the nearest 1/65536 where a plain cast would cut toward zero: 0.1 gives 6553.6 and so
// 6554, and -0.1 gives -6554.
int32_t to_fixed(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * 65536.0)); }

MarblingScriptSettings settings_of(const MarblingPass& p) {
  return MarblingScriptSettings{to_fixed(p.spacing), to_fixed(p.offset), static_cast<uint8_t>(p.horizontal ? 1 : 0),
                                to_fixed(p.pull),    to_fixed(p.waviness), to_fixed(p.wavelength), to_fixed(p.phase)};
}

}  // namespace

MarblingScriptSettings& marbling_script_settings() {
  static MarblingScriptSettings settings;
  return settings;
}

// Lives as long as the program, so the dialog opens with the passes of the last accepted or
// played-back run.
MarblingRecipe& current_marbling_recipe() {
  static MarblingRecipe recipe;
  return recipe;
}

void record_apply_marbling() {
  // The record carries one pass, and its playback draws that pass alone: it is the pass of the
  // recipe the run drew (its first when it has several), not what an earlier playback left.
  const MarblingRecipe& recipe = current_marbling_recipe();
  // With an empty recipe the settings stay as they were and are recorded in that state. Quality
  // belongs to the recipe and not to the settings, so it is fetched separately below.
  if (!recipe.passes.empty()) marbling_script_settings() = settings_of(recipe.passes.front());
  const MarblingScriptSettings& s = marbling_script_settings();
  put_fields(nullptr, MarblingFields{s.spacing, s.offset, static_cast<int16_t>(s.horizontal ? 1 : 0), s.pull,
                                     s.waviness, s.wavelength, s.phase, current_marbling_recipe().quality});
}

void run_marbling(int16_t from_script) {
  FocusTarget t;
  if (!choose_focus_target(from_script != 0, &t)) return;
  MarblingRecipe& recipe = current_marbling_recipe();
  // Cancel leaves before the checkpoint, so it adds no undo record. The dialog writes to the
  // recipe on OK alone, which makes it fine to pass the shared one.
  if (!from_script && !marbling_dialog(t.target, t.owner, t.area, recipe.passes, &recipe.quality)) return;
  clear_user_abort();
  t.watch = TileLossWatch();
  if (t.on_layer) checkpoint_current_layer(t.owner, &t.area, kMarblingOpcode);
  else checkpoint_canvas_pixels(t.owner, t.area, kMarblingOpcode);
  // An abort below undoes the newest operation. If the checkpoint had not become the newest
  // record, that undo would take back some earlier work, so the run stops here while no pixel has
  // been changed.
  const UndoRecord* r = newest_undo_record(t.owner);
  if (!r || r->operation != kMarblingOpcode) {
    error_alert(kUndoNotTakenMessage);
    return;
  }
  render_marbling(t.target, t.owner, t.area, recipe.passes, recipe.quality, !t.plain);
  // Pixels may be half drawn at this point. The checkpoint brings them back, and returning before
  // finish_focus_run keeps an aborted run from being handed on for recording.
  if (user_abort_requested) {
    clear_user_abort();
    undo_last_operation(true);
    return;
  }
  finish_focus_run(t, false, record_apply_marbling);
}

bool apply_marbling_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  MarblingFields f;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Arguments are matched in this fixed order, and the direction keyword comes last in the
      // text although it is the third field of the record.
      if (!script_parse_fixed_arg(cursor, "spacing", &f.spacing, 0.001, 1.0) ||
          !script_parse_fixed_arg(cursor, "offset", &f.offset, 0.0, 1.0) ||
          !script_parse_fixed_arg(cursor, "pull", &f.pull, -10.0, 10.0) ||
          !script_parse_fixed_arg(cursor, "waviness", &f.waviness, 0.0, 10.0) ||
          !script_parse_fixed_arg(cursor, "wavelength", &f.wavelength, 0.0, 1.0) ||
          !script_parse_fixed_arg(cursor, "phase", &f.phase, 0.0, 1.0) ||
          !script_parse_short_arg(cursor, "quality", &f.quality, 1, 4))
        return false;
      if (script_match_keyword(cursor, "horizontal")) {
        f.direction = 1;
      } else if (script_match_keyword(cursor, "vertical")) {
        f.direction = 0;
      } else {
        set_script_error(kScriptErrorMissingKeyword, "vertical");
        return false;
      }
      // The record is written after the whole line has been accepted, so a faulty line leaves no
      // partial record in the session.
      if (!script_expect_end_of_line(cursor)) return false;
      put_fields(session, f);
      return true;
    }
    case kScriptPrint: {
      if (!read_fields(session, &f)) return false;
      char line[256];
      // The words and their order are those the parse case expects, so a printed line can be
      // parsed again. Five decimals show 0x2AAB, or 10923/65536, as 0.16667.
      std::snprintf(line, sizeof line,
                    "apply_marbling spacing %10.5f offset %10.5f pull %10.5f waviness %10.5f wavelength %10.5f phase "
                    "%10.5f quality %d %s\n",
                    f.spacing / 65536.0, f.offset / 65536.0, f.pull / 65536.0, f.waviness / 65536.0,
                    f.wavelength / 65536.0, f.phase / 65536.0, f.quality, f.direction != 0 ? "horizontal" : "vertical");
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read_fields(session, &f)) return false;
      MarblingScriptSettings& s = marbling_script_settings();
      s = MarblingScriptSettings{f.spacing, f.offset, static_cast<uint8_t>(f.direction != 0 ? 1 : 0), f.pull,
                                 f.waviness, f.wavelength, f.phase};
      MarblingRecipe& recipe = current_marbling_recipe();
      recipe.quality = f.quality;
      // Replaces the whole recipe, including passes from the dialog. It must be set before
      // run_marbling(1), which skips the dialog and renders whatever the recipe holds.
      recipe.passes = {pass_of(s)};
      run_marbling(1);
      return true;
    }
    case kScriptDescribe: {
      const int32_t hundredth = tbx_fixed_ratio(1, 100);
      // Each description is given the session position of its field, so session_tell has to come
      // before the get that moves past it. The sequence follows read_fields.
      describe_script_fixed_param(kSpacingLabel, session_tell(session), 0x100, 0x10000, tbx_fixed_ratio(1, 256), 3);
      if (!get(session, &f.spacing, 4, kScriptLongs)) return false;
      describe_script_fixed_param(kOffsetLabel, session_tell(session), 0, 0x10000, hundredth, 3);
      if (!get(session, &f.offset, 4, kScriptLongs)) return false;
      describe_script_choice_param(kDirectionLabel, session_tell(session), 2);
      if (!get(session, &f.direction, 2, kScriptWords)) return false;
      struct Fixed {
        int16_t label;
        int32_t upper;
      };
      for (const Fixed& d : {Fixed{kPullLabel, 0xA0000}, Fixed{kWavinessLabel, 0xA0000}, Fixed{kWavelengthLabel, 0x10000},
                             Fixed{kPhaseLabel, 0x10000}}) {
        describe_script_fixed_param(d.label, session_tell(session), 0, d.upper, hundredth, 3);
        // The value is dropped; reading it moves the session on to the next field.
        int32_t v = 0;
        if (!get(session, &v, 4, kScriptLongs)) return false;
      }
      describe_script_short_param(kQualityLabel, session_tell(session), 1, 4);
      return get(session, &f.quality, 2, kScriptWords);
    }
    default:
      return true;
  }
}
